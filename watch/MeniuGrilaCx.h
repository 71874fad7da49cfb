#pragma once

// The header and footer menus of a grouped grid's table view: sorting, grouping, the group-by
// box and the footer, hiding and choosing columns and fitting their width on the header; the
// summary kind of a column on the footer. Elsewhere the view shows the grid's own menu. What
// the menus change goes into the view's columns, so a saved layout keeps it.
#include <QObject>
#include <QPoint>

class QAction;
class QMenu;

namespace zr {

class TcxGridDBTableView;

// The width that shows a column's header text, footer text and values whole.
int LatimeOptimaColoana(const TcxGridDBTableView& AView, int AColoana);

class TcxGridPopupMenu : public QObject {
    Q_OBJECT
public:
    // AMeniuGrila: shown on the rows (may be null).
    TcxGridPopupMenu(TcxGridDBTableView* AView, QMenu* AMeniuGrila);

    // The menu for a point of the view, with the column under it taken and the checks set;
    // null where no menu belongs.
    QMenu* MeniuLa(QPoint APunct);
    int Coloana() const { return FColoana; }

    QMenu* HeaderMenu = nullptr;
    QMenu* FooterMenu = nullptr;
    QMenu* MeniuColoane = nullptr; // the field chooser, inside the header menu

private:
    QAction* actiune(QMenu* AMeniu, const char* ANume, const char* AText, bool ABifabil);
    void sorteaza(int AOrdine);
    void grupeaza();
    void anuleazaGruparea();
    void latimeOptima(bool AToate);
    void pregatesteHeader();
    void pregatesteFooter();

    TcxGridDBTableView* FView;
    QMenu* FMeniuGrila;
    int FColoana = -1;
    QAction* FGrupeaza = nullptr;
    QAction* FAnuleazaGruparea = nullptr;
    QAction* FCasetaGrupare = nullptr;
    QAction* FSubsol = nullptr;
    QList<QAction*> FSumare; // in the order of the summary kinds
};

} // namespace zr
