/*
 * Creates, places, shows and frees the station's child windows by name, and stores their geometry
 * in the registry between runs. Comuta drives it: the factory builds a window, the window goes
 * into the MDI area at a default cell, and then any stored geometry is applied and pulled back
 * into the area. Switching off runs the other way: the geometry is saved first, then the frame is
 * deleted together with the window. The entries hold guarded pointers, so a window destroyed
 * elsewhere simply counts as absent.
 */
#include "station/RegistruFerestre.h"

#include "foundation/ZRConnection.h"
#include "platform/Registry.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace zr {

namespace {

// Reading, saving and deleting all go through this frame; without an MDI sub-window around it, the
// window is its own frame.
QWidget* cadru(QWidget* AFereastra) {
    // In the MDI area the place and size are those of the sub-window around the child.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(AFereastra->parentWidget()))
        return sub;
    return AFereastra;
}

} // namespace

// Indexes wrap after six cells and a negative one counts as 0. In a 1200 x 800 area, index 4 is
// column 1, row 1, so its corner is (400, 400); index 13 wraps to cell 1, at (400, 0).
QRect LocImplicitFereastra(int AIndex, const QSize& AMarime, const QSize& AZona) {
    constexpr int kColoane = 3;
    constexpr int kRanduri = 2;
    const int celula = qMax(0, AIndex) % (kColoane * kRanduri);
    const QPoint colt((celula % kColoane) * AZona.width() / kColoane,
                      (celula / kColoane) * AZona.height() / kRanduri);
    // The invalid QSize() is -1 x -1, so it sets no lower limit here.
    return LocPeZona(QRect(colt, AMarime), AZona, QSize());
}

// Size is settled before position, because the furthest allowed corner depends on it. A stored 800
// x 600 at (1500, 100) in a 1280 x 720 area keeps its size and moves to (480, 100). If AMinim
// exceeds the area, the corner stays at 0 and the window overhangs to the right or below.
QRect LocPeZona(const QRect& ALoc, const QSize& AZona, const QSize& AMinim) {
    const int w = qMax(qMin(ALoc.width(), AZona.width()), AMinim.width());
    const int h = qMax(qMin(ALoc.height(), AZona.height()), AMinim.height());
    const int x = qMax(0, qMin(ALoc.x(), AZona.width() - w));
    const int y = qMax(0, qMin(ALoc.y(), AZona.height() - h));
    return QRect(x, y, w, h);
}

void CitestePozitiaFerestrei(Registry& AReg, QWidget* AFereastra) {
    if (!AFereastra || !AReg.OpenKeyReadOnly(kCheieRegistryVeche))
        return;
    QWidget* w = cadru(AFereastra);
    const QString n = AFereastra->objectName();
    // The current geometry is the fallback for each value separately, so a partly stored place
    // still gives a full rectangle.
    const QRect g = w->geometry();
    w->setGeometry(AReg.ReadInteger(n + QStringLiteral("_Left"), g.x()),
                   AReg.ReadInteger(n + QStringLiteral("_Top"), g.y()),
                   AReg.ReadInteger(n + QStringLiteral("_Width"), g.width()),
                   AReg.ReadInteger(n + QStringLiteral("_Hieght"), g.height()));
}

void SalveazaPozitiaFerestrei(Registry& AReg, const QWidget* AFereastra) {
    if (!AFereastra || !AReg.OpenKey(kCheieRegistryVeche, true))
        return;
    const QWidget* w = cadru(const_cast<QWidget*>(AFereastra));
    // The object name prefixes the value names, so changing it loses the stored place.
    const QString n = AFereastra->objectName();
    const QRect g = w->geometry();
    AReg.WriteInteger(n + QStringLiteral("_Left"), g.x());
    AReg.WriteInteger(n + QStringLiteral("_Top"), g.y());
    AReg.WriteInteger(n + QStringLiteral("_Width"), g.width());
    AReg.WriteInteger(n + QStringLiteral("_Hieght"), g.height());
}

// The position in this list also picks the default cell in Comuta, so reordering it moves windows
// that have no stored place.
const QStringList& TRegistruFerestre::Nume() {
    static const QStringList n = {
        QStringLiteral("FormImagine1"),      QStringLiteral("FormImagine2"),
        QStringLiteral("FormDocument"),      QStringLiteral("FormTabel"),
        QStringLiteral("FormTabel3Acc"),     QStringLiteral("FormTabelBuffer"),
        QStringLiteral("FormText"),          QStringLiteral("FormModifText20"),
        QStringLiteral("FormTabFerRamase"),  QStringLiteral("FormUrmarire"),
        QStringLiteral("FormCentralizator"), QStringLiteral("FormTabelContorCitiri"),
        QStringLiteral("FormWndCode"),       QStringLiteral("FormFormular")};
    return n;
}

// InchideToate walks only this list, so a name added to Nume must be added here too or its window
// is neither saved nor freed there.
const QStringList& TRegistruFerestre::OrdineInchidere() {
    static const QStringList n = {
        QStringLiteral("FormImagine1"),      QStringLiteral("FormImagine2"),
        QStringLiteral("FormTabel"),         QStringLiteral("FormTabel3Acc"),
        QStringLiteral("FormTabelBuffer"),   QStringLiteral("FormDocument"),
        QStringLiteral("FormText"),          QStringLiteral("FormModifText20"),
        QStringLiteral("FormTabFerRamase"),  QStringLiteral("FormUrmarire"),
        QStringLiteral("FormCentralizator"), QStringLiteral("FormTabelContorCitiri"),
        QStringLiteral("FormWndCode"),       QStringLiteral("FormFormular")};
    return n;
}

std::vector<TRegistruFerestre::TIntrare> TRegistruFerestre::initiale() {
    std::vector<TIntrare> r;
    for (const QString& n : Nume())
        r.push_back({n, nullptr});
    return r;
}

TRegistruFerestre::TIntrare* TRegistruFerestre::Intrare(const QString& ANume) {
    for (TIntrare& i : FIntrari) {
        if (i.Nume == ANume)
            return &i;
    }
    return nullptr;
}

const TRegistruFerestre::TIntrare* TRegistruFerestre::Intrare(const QString& ANume) const {
    return const_cast<TRegistruFerestre*>(this)->Intrare(ANume);
}

TFereastraCopil* TRegistruFerestre::Fereastra(const QString& ANume) const {
    const TIntrare* i = Intrare(ANume);
    return i ? i->Fereastra.data() : nullptr;
}

// The result reports creation only: a successful close also returns false, as do an unknown name
// and a window that already exists.
bool TRegistruFerestre::Comuta(const QString& ANume, bool ABifat) {
    TIntrare* i = Intrare(ANume);
    if (!i)
        return false;
    Registry reg(RegistryRoot::CurrentUser);
    if (!ABifat) {
        if (i->Fereastra) {
            SalveazaPozitiaFerestrei(reg, i->Fereastra);
            // The frame is looked up while the pointer is still set, and the pointer is cleared
            // before the delete, so lookups made during destruction already find no window.
            // Deleting the sub-window deletes its child.
            QWidget* w = cadru(i->Fereastra);
            i->Fereastra = nullptr;
            delete w;
        }
        return false;
    }
    if (i->Fereastra || !Fabrica)
        return false;
    TFereastraCopil* f = Fabrica(ANume, Zona);
    if (!f)
        return false;
    // The name must be set before CitestePozitiaFerestrei, which builds the registry value names
    // from it.
    f->setObjectName(ANume);
    i->Fereastra = f;
    if (Zona) {
        // A window that chose its own border (no border icons) keeps it in the area.
        const Qt::WindowFlags fl = f->windowFlags();
        // Taken before addSubWindow puts the window inside a frame that controls its size.
        const QSize marime = f->size();
        QMdiSubWindow* sub =
            Zona->addSubWindow(f, fl.testFlag(Qt::CustomizeWindowHint) ? fl : Qt::WindowFlags());
        // The window's own size in its cell of the area until a stored place is read; a stored
        // place from a larger screen comes back onto this one.
        const QSize zona = Zona->viewport()->size();
        const QSize minim = sub->minimumSizeHint();
        sub->setGeometry(
            LocImplicitFereastra(static_cast<int>(Nume().indexOf(ANume)), marime.expandedTo(minim), zona));
        f->show();
        CitestePozitiaFerestrei(reg, f);
        sub->setGeometry(LocPeZona(sub->geometry(), zona, minim));
        return true;
    }
    f->show();
    CitestePozitiaFerestrei(reg, f);
    return true;
}

void TRegistruFerestre::InchideToate() {
    for (const QString& n : OrdineInchidere())
        Comuta(n, false);
}

std::vector<TFereastraCopil*> TRegistruFerestre::Existente() const {
    std::vector<TFereastraCopil*> r;
    for (const TIntrare& i : FIntrari) {
        if (i.Fereastra)
            r.push_back(i.Fereastra.data());
    }
    return r;
}

} // namespace zr
