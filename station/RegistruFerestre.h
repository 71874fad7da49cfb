#pragma once

// The child windows of the station: each exists at most once, is created when its settings box
// is ticked (the questionnaire when the station has questions), keeps its place and size in the
// station's registry key, and is told about the scans through the hooks below.
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QMdiArea;

namespace zr {

class Registry;

// A child window as the main window drives it; the windows themselves override what they need.
class TFereastraCopil : public QWidget {
public:
    using QWidget::QWidget;
    // Every display is cleared (a new code or a log-off).
    virtual void ReseteazaAfisarea() {}
    // An element was found: show what belongs to it.
    virtual void AfiseazaElementul() {}
    // After each handled code: tables bound again, the questionnaire rebuilt when the element
    // changed, the pending window code shown.
    virtual void DupaCod(bool AElementSchimbat) { (void)AElementSchimbat; }
    // The questionnaire: false while questions wait for their answers.
    virtual bool RaspunsuriComplete() const { return true; }
    // The language changed: texts the window made itself (list items) are made again.
    virtual void DupaTraducere() {}
};

// Where a window with no stored place opens in an area of size AZona: the area is cut into
// three columns and two rows, one cell for each window in the order of the settings boxes; a
// window keeps its own size where the area allows it.
QRect LocImplicitFereastra(int AIndex, const QSize& AMarime, const QSize& AZona);
// A place partly or wholly outside the area comes back onto it, smaller where it is larger than
// the area (never below AMinim).
QRect LocPeZona(const QRect& ALoc, const QSize& AZona, const QSize& AMinim);

// "_Hieght" is the stored spelling of the height value; stations read what they wrote.
void CitestePozitiaFerestrei(Registry& AReg, QWidget* AFereastra);
void SalveazaPozitiaFerestrei(Registry& AReg, const QWidget* AFereastra);

class TRegistruFerestre {
public:
    // Builds a window by its component name, owned by AParinte; null when the program has none.
    using TFabrica = std::function<TFereastraCopil*(const QString& ANume, QWidget* AParinte)>;

    // The thirteen windows of the settings boxes in creation order, then "FormFormular".
    static const QStringList& Nume();
    // The order in which the windows are saved and freed at close.
    static const QStringList& OrdineInchidere();

    TFabrica Fabrica;
    QMdiArea* Zona = nullptr; // where the windows live

    TFereastraCopil* Fereastra(const QString& ANume) const;
    bool Exista(const QString& ANume) const { return Fereastra(ANume) != nullptr; }
    // Box ticked: creates the window once and restores its place; cleared: saves the place and
    // frees it. Nothing when there is nothing to do. True when a window was created.
    bool Comuta(const QString& ANume, bool ABifat);
    // Saves the place of each window and frees it, in the closing order.
    void InchideToate();
    // Every existing window, in creation order.
    std::vector<TFereastraCopil*> Existente() const;

private:
    struct TIntrare {
        QString Nume;
        QPointer<TFereastraCopil> Fereastra;
    };
    TIntrare* Intrare(const QString& ANume);
    const TIntrare* Intrare(const QString& ANume) const;
    std::vector<TIntrare> FIntrari = initiale();
    static std::vector<TIntrare> initiale();
};

} // namespace zr
