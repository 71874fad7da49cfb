/*
 * Restores and saves a window's place, size and state under keys that start with its object name.
 * The decision is a separate calculation on plain sizes and an IniFile, so it needs no window or
 * screen; IncarcaPozitiaFormei gathers the inputs and applies the result. SalveazaPozitiaFormei
 * writes the same keys, so the two must change together.
 */
#include "desktop/PozitiaFormei.h"

#include "desktop/SetariFisier.h"
#include "platform/IniFile.h"

#include <QDialog>
#include <QScreen>
#include <QWidget>

namespace zr {

PozitiaFormei CalculeazaPozitiaFormei(const IniFile& AIni, const QString& ASectiune, const QString& ANume,
                                      QSize AForma, QSize AEcran, QSize ADesktop, bool AChenarDialog,
                                      bool AMaximizataAcum) {
    PozitiaFormei r;
    // Without a stored key the form is centred: height 300 on a 1080 screen gives (1080 - 300) / 2
    // = 390.
    int top =
        AIni.ReadInteger(ASectiune, ANume + QStringLiteral("Top"), (AEcran.height() - AForma.height()) / 2);
    int left =
        AIni.ReadInteger(ASectiune, ANume + QStringLiteral("Left"), (AEcran.width() - AForma.width()) / 2);
    int width = AForma.width();
    int height = AForma.height();
    if (!AChenarDialog) {
        width = AIni.ReadInteger(ASectiune, ANume + QStringLiteral("Width"), width);
        height = AIni.ReadInteger(ASectiune, ANume + QStringLiteral("Height"), height);
        r.Stare = AIni.ReadInteger(ASectiune, ANume + QStringLiteral("WindowState"), -1);
        // A window never comes back minimised: it would open where nobody sees it.
        if (r.Stare == 1)
            r.Stare = 2;
        // Any other number counts as nothing stored, so a 7 in the file leaves the state alone.
        if (r.Stare != -1 && r.Stare != 0 && r.Stare != 2)
            r.Stare = -1;
    }
    // With no stored state, the window's present state decides whether the off-desktop check
    // applies.
    const bool maximizata = r.Stare == 2 || (r.Stare == -1 && AMaximizataAcum);
    if (!maximizata) {
        // On a desktop 1920 wide, 1900 and -20 are kept, while 1901 and -21 are centred. Centring
        // uses the stored width, so a 1000 wide window lands at 460.
        if (left > ADesktop.width() - 20 || left < -20)
            left = (AEcran.width() - width) / 2;
        if (top > ADesktop.height() - 20 || top < -20)
            top = (AEcran.height() - height) / 2;
    }
    r.Geometrie = QRect(left, top, width, height);
    return r;
}

namespace {
bool chenarDialog(QWidget* AForma) {
    return qobject_cast<QDialog*>(AForma) != nullptr;
}
} // namespace

void IncarcaPozitiaFormei(QWidget* AForma, const QString& ASectiune, const QString& AFisier) {
    if (FolderRadacinaSetari().isEmpty() || !AForma)
        return;
    const IniFile ini(AFisier);
    QScreen* ecran = AForma->screen();
    const QSize marimeEcran = ecran ? ecran->geometry().size() : QSize(1024, 768);
    // The virtual size spans all the monitors of the desktop, so a place beyond the first screen
    // can still be valid.
    const QSize desktop = ecran ? ecran->virtualSize() : marimeEcran;
    const bool dialog = chenarDialog(AForma);
    const PozitiaFormei p = CalculeazaPozitiaFormei(ini, ASectiune, AForma->objectName(), AForma->size(),
                                                    marimeEcran, desktop, dialog, AForma->isMaximized());
    if (dialog) {
        AForma->move(p.Geometrie.topLeft());
        return;
    }
    // Changing a window flag hides a window that is already visible, so load the place before
    // showing it.
    if (p.Stare == 2)
        AForma->setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    if (p.Stare != -1)
        AForma->setWindowState(p.Stare == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
    AForma->setGeometry(p.Geometrie);
}

void SalveazaPozitiaFormei(QWidget* AForma, const QString& ASectiune, const QString& AFisier) {
    if (FolderRadacinaSetari().isEmpty() || !AForma)
        return;
    IniFile ini(AFisier);
    const QString n = AForma->objectName();
    // A maximised window keeps the place it goes back to.
    const QRect g =
        AForma->isMaximized() || AForma->isMinimized() ? AForma->normalGeometry() : AForma->geometry();
    ini.WriteInteger(ASectiune, n + QStringLiteral("Top"), g.top());
    ini.WriteInteger(ASectiune, n + QStringLiteral("Left"), g.left());
    if (!chenarDialog(AForma)) {
        ini.WriteInteger(ASectiune, n + QStringLiteral("Width"), g.width());
        ini.WriteInteger(ASectiune, n + QStringLiteral("Height"), g.height());
        // Minimised is tested first because a window can be both; the stored 1 comes back as 2 on
        // loading.
        ini.WriteInteger(ASectiune, n + QStringLiteral("WindowState"),
                         AForma->isMinimized() ? 1 : (AForma->isMaximized() ? 2 : 0));
    }
    ini.UpdateFile();
}

} // namespace zr
