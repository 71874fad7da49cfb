/*
 * Builds the right-click menus of a grouped grid's view and applies what the user picks to the
 * view's columns and options. MeniuLa turns a point into a menu: it stores the column under the
 * point in FColoana, refreshes the checks and enabled states, and returns the header, footer or
 * row menu. The actions run later and read FColoana, so MeniuLa has to come first. Their changes
 * reach the screen only when ApplyColumns or ApplyOptions is called, which each handler does after
 * its edits.
 */
#include "watch/MeniuGrilaCx.h"

#include "graphics/widgets/ZRGroupedGrid.h"

#include <QHeaderView>
#include <QMenu>
#include <QSignalBlocker>
#include <QTreeView>

#include <algorithm>

namespace zr {

// Takes the widest of the header text, the footer text and each value, every one measured in
// pixels with its margin. With a 60 px header, a 50 px footer and a 90 px widest value it gives
// max(84, 62, 102) = 102.
int LatimeOptimaColoana(const TcxGridDBTableView& AView, int AColoana) {
    const QTreeView* t = AView.Tree();
    const TcxGroupedModel* m = AView.Model();
    // AColoana counts the view's column definitions while the model is addressed by its own
    // sections, so the index is converted before any header or cell is read.
    const int sectiune = TcxGroupedModel::ModelColumnOf(AColoana);
    // The header has its own font, so its text is measured apart from the cells.
    const QFontMetrics fh = t->header()->fontMetrics();
    const QFontMetrics fr = t->fontMetrics();
    // Room for the cell margins and the header's sort mark.
    int w = fh.horizontalAdvance(m->headerData(sectiune, Qt::Horizontal).toString()) + 24;
    w = std::max(w, fr.horizontalAdvance(AView.FooterText(AColoana)) + 12);
    for (int r = 0; r < m->rowCount(); ++r)
        w = std::max(w, fr.horizontalAdvance(m->data(m->index(r, sectiune)).toString()) + 12);
    return w;
}

// The view is the parent of this object and of both menus, so they are destroyed with it.
// AMeniuGrila stays with its owner.
TcxGridPopupMenu::TcxGridPopupMenu(TcxGridDBTableView* AView, QMenu* AMeniuGrila)
    : QObject(AView), FView(AView), FMeniuGrila(AMeniuGrila) {
    setObjectName(QStringLiteral("cxGridPopupMenu1"));
    HeaderMenu = new QMenu(AView);
    HeaderMenu->setObjectName(QStringLiteral("cxGridPopupMenu1Header"));
    connect(actiune(HeaderMenu, "actSortareCrescatoare", "Sortare crescătoare", false), &QAction::triggered,
            this, [this] { sorteaza(static_cast<int>(TcxSortOrder::soAscending)); });
    connect(actiune(HeaderMenu, "actSortareDescrescatoare", "Sortare descrescătoare", false),
            &QAction::triggered, this, [this] { sorteaza(static_cast<int>(TcxSortOrder::soDescending)); });
    connect(actiune(HeaderMenu, "actFaraSortare", "Anulează sortarea", false), &QAction::triggered, this,
            [this] { sorteaza(static_cast<int>(TcxSortOrder::soNone)); });
    HeaderMenu->addSeparator();
    FGrupeaza = actiune(HeaderMenu, "actGrupeaza", "Grupează după această coloană", false);
    connect(FGrupeaza, &QAction::triggered, this, [this] { grupeaza(); });
    FAnuleazaGruparea = actiune(HeaderMenu, "actAnuleazaGruparea", "Anulează gruparea", false);
    connect(FAnuleazaGruparea, &QAction::triggered, this, [this] { anuleazaGruparea(); });
    FCasetaGrupare = actiune(HeaderMenu, "actCasetaGrupare", "Caseta de grupare", true);
    // Listens to toggled, which also fires on setChecked; pregatesteHeader therefore blocks the
    // signal when it only shows the current state.
    connect(FCasetaGrupare, &QAction::toggled, this, [this](bool AOn) {
        FView->OptionsView().GroupByBox = AOn;
        FView->ApplyOptions();
    });
    FSubsol = actiune(HeaderMenu, "actSubsol", "Subsol", true);
    connect(FSubsol, &QAction::toggled, this, [this](bool AOn) {
        FView->OptionsView().Footer = AOn;
        FView->ApplyOptions();
        FView->ApplyColumns();
    });
    HeaderMenu->addSeparator();
    connect(actiune(HeaderMenu, "actAscundeColoana", "Ascunde această coloană", false), &QAction::triggered,
            this, [this] {
                if (FColoana < 0)
                    return;
                FView->Column(FColoana).Visible = false;
                FView->ApplyColumns();
            });
    MeniuColoane = HeaderMenu->addMenu(QStringLiteral("Alegere coloane"));
    MeniuColoane->setObjectName(QStringLiteral("cxGridPopupMenu1Coloane"));
    HeaderMenu->addSeparator();
    connect(actiune(HeaderMenu, "actLatimeOptima", "Lățime optimă", false), &QAction::triggered, this,
            [this] { latimeOptima(false); });
    connect(actiune(HeaderMenu, "actLatimeOptimaToate", "Lățime optimă (toate coloanele)", false),
            &QAction::triggered, this, [this] { latimeOptima(true); });

    FooterMenu = new QMenu(AView);
    FooterMenu->setObjectName(QStringLiteral("cxGridPopupMenu1Footer"));
    // In the order of the summary kinds, none first.
    const std::pair<const char*, const char*> sumare[] = {
        {"actSumarFara", "Fără"},   {"actSumarSuma", "Sumă"},   {"actSumarMinim", "Minim"},
        {"actSumarMaxim", "Maxim"}, {"actSumarNumar", "Număr"}, {"actSumarMedie", "Medie"}};
    // k is cast straight to TcxSummaryKind here, and pregatesteFooter compares the same number, so
    // the table above must keep the enum's order.
    for (int k = 0; k < 6; ++k) {
        QAction* a = actiune(FooterMenu, sumare[k].first, sumare[k].second, true);
        FSumare << a;
        // triggered fires on a user's choice but not on setChecked, so preparing the checks needs
        // no signal blocker here.
        connect(a, &QAction::triggered, this, [this, k] {
            if (FColoana < 0)
                return;
            FView->Column(FColoana).Summary.FooterKind = static_cast<TcxSummaryKind>(k);
            FView->ApplyColumns();
        });
    }

    FView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FView, &QWidget::customContextMenuRequested, this, [this](const QPoint& APunct) {
        if (QMenu* m = MeniuLa(APunct))
            m->popup(FView->mapToGlobal(APunct));
    });
}

QAction* TcxGridPopupMenu::actiune(QMenu* AMeniu, const char* ANume, const char* AText, bool ABifabil) {
    QAction* a = AMeniu->addAction(QString::fromUtf8(AText));
    a->setObjectName(QLatin1String(ANume));
    a->setCheckable(ABifabil);
    return a;
}

// Besides choosing the menu, this sets FColoana for the actions that follow. It becomes -1 when
// the point lies over no column, and the column actions then do nothing.
QMenu* TcxGridPopupMenu::MeniuLa(QPoint APunct) {
    const QTreeView* t = FView->Tree();
    const QHeaderView* h = t->header();
    // The x position is read in header coordinates even for a click on the footer or the rows,
    // because the header's sections are what define the columns.
    const QPoint ph = h->mapFrom(FView, APunct);
    const int sectiune = h->logicalIndexAt(ph.x());
    FColoana = sectiune < 0 ? -1 : TcxGroupedModel::DefOfColumn(sectiune);
    if (FColoana >= FView->ColumnCount())
        FColoana = -1;
    if (h->isVisible() && h->rect().contains(ph)) {
        pregatesteHeader();
        return HeaderMenu;
    }
    // Whatever lies below the tree's rectangle counts as footer while the footer option is on. A
    // summary needs a column, so there a point beyond the last one gets no menu.
    const QRect arbore(t->mapTo(FView, QPoint(0, 0)), t->size());
    if (FView->OptionsView().Footer && APunct.y() > arbore.bottom()) {
        if (FColoana < 0)
            return nullptr;
        pregatesteFooter();
        return FooterMenu;
    }
    return FMeniuGrila;
}

void TcxGridPopupMenu::pregatesteHeader() {
    const bool peColoana = FColoana >= 0;
    // Actions that work on a single column are enabled only over one. The submenu, the two view
    // options, the ungrouping and the fit of all columns don't depend on FColoana and are left
    // out.
    for (QAction* a : HeaderMenu->actions())
        if (!a->isSeparator() && a->menu() == nullptr && a != FCasetaGrupare && a != FSubsol &&
            a != FAnuleazaGruparea && a->objectName() != QLatin1String("actLatimeOptimaToate"))
            a->setEnabled(peColoana);
    bool grupat = false;
    for (int i = 0; i < FView->ColumnCount(); ++i)
        grupat = grupat || FView->Column(i).GroupIndex >= 0;
    FAnuleazaGruparea->setEnabled(grupat);
    {
        // Without the blockers, setChecked would run the toggled handlers and apply the layout
        // again just by opening the menu.
        const QSignalBlocker b1(FCasetaGrupare), b2(FSubsol);
        FCasetaGrupare->setChecked(FView->OptionsView().GroupByBox);
        FSubsol->setChecked(FView->OptionsView().Footer);
    }
    // The chooser is rebuilt at each opening so that its checks match the columns as they are now.
    // clear() deletes the old actions and their connections go with them.
    MeniuColoane->clear();
    for (int i = 0; i < FView->ColumnCount(); ++i) {
        const TcxGridColumnDef& c = FView->Column(i);
        QAction* a = MeniuColoane->addAction(c.Caption.isEmpty() ? c.FieldName : c.Caption);
        a->setObjectName(c.FieldName);
        a->setCheckable(true);
        // Set before the connect below, so the initial state doesn't run the handler.
        a->setChecked(c.Visible);
        connect(a, &QAction::toggled, this, [this, i](bool AOn) {
            FView->Column(i).Visible = AOn;
            FView->ApplyColumns();
        });
    }
}

void TcxGridPopupMenu::pregatesteFooter() {
    // Needs a valid FColoana; MeniuLa returns before this call when there is none.
    const int k = static_cast<int>(FView->Column(FColoana).Summary.FooterKind);
    for (int i = 0; i < FSumare.size(); ++i)
        FSumare[i]->setChecked(i == k);
}

// With FColoana 2 and ascending order, column 2 gets SortIndex 0 and all others get soNone and -1.
// With soNone every column is cleared, including a sort set on another column.
void TcxGridPopupMenu::sorteaza(int AOrdine) {
    if (FColoana < 0)
        return;
    // One sorted column, as a plain click on a header does.
    for (int i = 0; i < FView->ColumnCount(); ++i) {
        TcxGridColumnDef& c = FView->Column(i);
        const bool aceasta = i == FColoana && AOrdine != static_cast<int>(TcxSortOrder::soNone);
        c.SortOrder = aceasta ? static_cast<TcxSortOrder>(AOrdine) : TcxSortOrder::soNone;
        c.SortIndex = aceasta ? 0 : -1;
    }
    FView->ApplyColumns();
}

// Adds the column as the innermost level, one past the highest GroupIndex in use: with levels 0
// and 1 taken it gets 2, and with none grouped (all -1) it gets 0. A column already grouped keeps
// its level.
void TcxGridPopupMenu::grupeaza() {
    if (FColoana < 0 || FView->Column(FColoana).GroupIndex >= 0)
        return;
    int urmatorul = 0;
    for (int i = 0; i < FView->ColumnCount(); ++i)
        urmatorul = std::max(urmatorul, FView->Column(i).GroupIndex + 1);
    FView->Column(FColoana).GroupIndex = urmatorul;
    // A grouped column leaves the header: the box is where it shows.
    FView->OptionsView().GroupByBox = true;
    FView->ApplyOptions();
    FView->ApplyColumns();
}

void TcxGridPopupMenu::anuleazaGruparea() {
    for (int i = 0; i < FView->ColumnCount(); ++i)
        FView->Column(i).GroupIndex = -1;
    FView->ApplyColumns();
}

// Fits the visible columns, or only FColoana. An FColoana of -1 matches no index, so no width
// changes.
void TcxGridPopupMenu::latimeOptima(bool AToate) {
    for (int i = 0; i < FView->ColumnCount(); ++i)
        if (AToate ? FView->Column(i).Visible : i == FColoana)
            FView->Column(i).Width = LatimeOptimaColoana(*FView, i);
    FView->ApplyColumns();
}

} // namespace zr
