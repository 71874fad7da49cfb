// The header and footer menus of a counters grid over three users at three stations: the menu
// that belongs where the user clicks, what each item changes, and a saved layout keeping it.
#include "graphics/widgets/FunctiiGeneraleCXGrid.h"
#include "graphics/widgets/ZRGroupedGrid.h"
#include "platform/dataset/ClientDataSet.h"
#include "watch/MeniuGrilaCx.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

namespace zr {
namespace {

// The cases share this fixture, and SetUp builds it anew for each of them, so a sort or a hidden
// column never leaks into the next case. The data set is declared before the grid, so it is
// destroyed after the view that reads from it.
class MeniuGrilaCxTest : public ::testing::Test {
protected:
    ClientDataSet ds;
    TcxGrid grila;
    TcxGridDBTableView* v = nullptr;
    // Given to the popup menu as the one for the rows; the cases only compare its address with
    // what MeniuLa() returns.
    QMenu export_;
    TcxGridPopupMenu* meniu = nullptr;

    void SetUp() override {
        ds.FieldDefs().Add(QStringLiteral("User"), FieldType::String, 20);
        for (int n = 1; n <= 3; ++n)
            ds.FieldDefs().Add(QStringLiteral("Post%1").arg(n), FieldType::Float);
        ds.CreateDataSet();
        const std::tuple<const char*, double, double, double> randuri[] = {
            {"ana", 1, 5, 0}, {"ion", 3, 2, 7}, {"maria", 2, 0, 1}};
        // The numbers give each place column its own descending order: Post2 (5, 2, 0) gives ana,
        // ion, maria and Post3 (0, 7, 1) gives ion, maria, ana.
        for (const auto& [u, a, b, c] : randuri) {
            ds.Append();
            ds.FieldByName(QStringLiteral("User"))->SetValue(QLatin1String(u));
            ds.FieldByName(QStringLiteral("Post1"))->SetValue(a);
            ds.FieldByName(QStringLiteral("Post2"))->SetValue(b);
            ds.FieldByName(QStringLiteral("Post3"))->SetValue(c);
            ds.Post();
        }
        grila.setObjectName(QStringLiteral("cxgFerCitite"));
        v = grila.CreateView(QStringLiteral("cxgFerCititeDBTableView1"));
        v->OptionsView().Footer = true;
        v->OptionsView().GroupByBox = false;
        v->ApplyOptions();
        v->SetDataSet(&ds);
        const char* titluri[] = {"User", "Debitare profile PVC", "Sudură", "Feronerie"};
        for (int i = 0; i < ds.FieldCount(); ++i) {
            TcxGridColumnDef& c = v->CreateColumn(ds.Fields(i)->FieldName());
            c.Caption = QString::fromUtf8(titluri[i]);
            if (i > 0)
                c.Summary.FooterKind = TcxSummaryKind::skSum;
        }
        v->ApplyColumns();
        meniu = new TcxGridPopupMenu(v, &export_);
        grila.resize(700, 300);
        grila.show();
        // punct() reads section positions and the view's height, so the grid has to be shown and
        // laid out before a case asks for a point.
        QApplication::processEvents();
    }

    // A point of the view over column AColoana: on its header, or on the footer.
    QPoint punct(int AColoana, bool AFooter) const {
        const QHeaderView* h = v->Tree()->header();
        // The grid's column index is not the tree's section index; ModelColumnOf() turns one into
        // the other. Five pixels in keeps the point inside the section.
        const int x = h->sectionViewportPosition(TcxGroupedModel::ModelColumnOf(AColoana)) + 5;
        // The footer point is three pixels above the view's bottom edge, and it is given whether
        // or not a footer is shown there.
        return AFooter ? QPoint(h->mapTo(v, QPoint(x, 0)).x(), v->height() - 3) : h->mapTo(v, QPoint(x, 3));
    }

    // Triggers the item by its object name without opening the menu. The item works on the column
    // of the last MeniuLa() call, so the menu has to be asked for at the wanted point just before.
    // A missing item ends only this helper, not the case that called it.
    void alege(QMenu* AMeniu, const char* AActiune) {
        QAction* a = AMeniu->findChild<QAction*>(QLatin1String(AActiune));
        ASSERT_NE(a, nullptr) << AActiune;
        a->trigger();
        QApplication::processEvents();
    }

    // The users in the order the grid shows them.
    QStringList utilizatori() const {
        // Goes over the top-level rows only, so the result is a list of users just while the grid
        // is not grouped.
        QStringList r;
        const TcxGroupedModel* m = v->Model();
        for (int i = 0; i < m->rowCount(); ++i)
            r << m->data(m->index(i, TcxGroupedModel::ModelColumnOf(0))).toString();
        return r;
    }
};

TEST_F(MeniuGrilaCxTest, EachPlaceOfTheGridHasItsMenu) {
    EXPECT_EQ(meniu->MeniuLa(punct(2, false)), meniu->HeaderMenu);
    // MeniuLa() also records the column under the point, so Coloana() is read after it.
    EXPECT_EQ(meniu->Coloana(), 2);
    EXPECT_EQ(meniu->MeniuLa(punct(3, true)), meniu->FooterMenu);
    EXPECT_EQ(meniu->Coloana(), 3);
    // The tree's viewport holds the rows without the header; its rectangle is moved into the
    // view's coordinates, which MeniuLa() expects.
    const QRect randuri(v->Tree()->viewport()->mapTo(v, QPoint(0, 0)), v->Tree()->viewport()->size());
    EXPECT_EQ(meniu->MeniuLa(randuri.center()), &export_);
    // Without a footer the bottom of the grid is rows.
    alege(meniu->MeniuLa(punct(1, false)), "actSubsol");
    EXPECT_FALSE(v->OptionsView().Footer);
    EXPECT_NE(meniu->MeniuLa(QPoint(punct(1, true).x(), v->height() - 3)), meniu->FooterMenu);
}

TEST_F(MeniuGrilaCxTest, HeaderMenuSortsHidesShowsAndFits) {
    struct Caz {
        const char* actiune;
        QStringList ordine;
    } cazuri[] = {
        {"actSortareDescrescatoare", {"ana", "ion", "maria"}},
        {"actSortareCrescatoare", {"maria", "ion", "ana"}},
    };
    // Column 2 is Post2 with 5, 2, 0, so ascending turns the rows to maria, ion, ana.
    for (const Caz& c : cazuri) {
        alege(meniu->MeniuLa(punct(2, false)), c.actiune);
        EXPECT_EQ(utilizatori(), c.ordine) << c.actiune;
    }
    // A second sorted column replaces the first, as a click on its header would.
    alege(meniu->MeniuLa(punct(3, false)), "actSortareDescrescatoare");
    EXPECT_EQ(utilizatori(), (QStringList{"ion", "maria", "ana"}));
    EXPECT_EQ(v->Column(2).SortOrder, TcxSortOrder::soNone);
    alege(meniu->MeniuLa(punct(3, false)), "actFaraSortare");
    // A sort index of -1 means the column has no place in the sorting.
    EXPECT_EQ(v->Column(3).SortIndex, -1);

    alege(meniu->MeniuLa(punct(2, false)), "actAscundeColoana");
    EXPECT_FALSE(v->VisibleColumnOrder().contains(QStringLiteral("Post2")));
    // The field chooser lists every column, the hidden one unchecked, and brings it back.
    meniu->MeniuLa(punct(1, false));
    // The chooser's items are named after the fields, not the captions, so the hidden column is
    // found as Post2.
    QAction* post2 = meniu->MeniuColoane->findChild<QAction*>(QStringLiteral("Post2"));
    ASSERT_NE(post2, nullptr);
    EXPECT_FALSE(post2->isChecked());
    // Four items: User and the three Post columns.
    EXPECT_EQ(meniu->MeniuColoane->actions().size(), 4);
    post2->trigger();
    EXPECT_TRUE(v->VisibleColumnOrder().contains(QStringLiteral("Post2")));

    // Starts far narrower than the caption, so the width checked below can only come from the best
    // fit.
    v->Column(1).Width = 20;
    v->ApplyColumns();
    alege(meniu->MeniuLa(punct(1, false)), "actLatimeOptima");
    const int text = v->Tree()->header()->fontMetrics().horizontalAdvance(v->Column(1).Caption);
    EXPECT_GT(v->Column(1).Width, text);
    // The column definition and the tree keep a width each, and both have to hold the new one.
    EXPECT_EQ(v->Tree()->columnWidth(TcxGroupedModel::ModelColumnOf(1)), v->Column(1).Width);
}

TEST_F(MeniuGrilaCxTest, FooterMenuChangesTheSummaryOfTheColumn) {
    struct Caz {
        const char* actiune;
        const char* text;
    } cazuri[] = {
        {"actSumarMaxim", "7"}, {"actSumarMinim", "0"}, {"actSumarNumar", "3"}, {"actSumarFara", ""}};
    // Post3 holds 0, 7, 1: maximum 7, minimum 0, count 3, and no text without a summary. The sum
    // it starts with is 8, so none of these results can be a leftover of it.
    for (const Caz& c : cazuri) {
        QMenu* m = meniu->MeniuLa(punct(3, true));
        ASSERT_EQ(m, meniu->FooterMenu);
        alege(m, c.actiune);
        EXPECT_EQ(v->FooterText(3), QLatin1String(c.text)) << c.actiune;
        // The menu is asked for again, as on a second click, and the checked item has to be the
        // kind now in use.
        meniu->MeniuLa(punct(3, true));
        EXPECT_TRUE(m->findChild<QAction*>(QLatin1String(c.actiune))->isChecked()) << c.actiune;
    }
    // Post2 still adds up 5 + 2 + 0.
    EXPECT_EQ(v->FooterText(2), QStringLiteral("7")) << "the other columns keep their sums";
}

TEST_F(MeniuGrilaCxTest, GroupingShowsTheBoxAndIsUndone) {
    alege(meniu->MeniuLa(punct(0, false)), "actGrupeaza");
    EXPECT_EQ(v->Column(0).GroupIndex, 0);
    // SetUp turned the box off, so it is the grouping that shows it.
    EXPECT_TRUE(v->OptionsView().GroupByBox);
    EXPECT_FALSE(v->VisibleColumnOrder().contains(QStringLiteral("User")));
    // User has left the visible columns, so the grouping is undone from the header of another
    // column.
    QMenu* m = meniu->MeniuLa(punct(1, false));
    QAction* anuleaza = m->findChild<QAction*>(QStringLiteral("actAnuleazaGruparea"));
    ASSERT_TRUE(anuleaza->isEnabled());
    alege(m, "actAnuleazaGruparea");
    EXPECT_EQ(v->Column(0).GroupIndex, -1);
    EXPECT_TRUE(v->VisibleColumnOrder().contains(QStringLiteral("User")));
}

TEST_F(MeniuGrilaCxTest, ASavedLayoutKeepsWhatTheMenusChanged) {
    // One change on each of three columns, so each can be looked for separately after loading.
    alege(meniu->MeniuLa(punct(2, false)), "actSortareDescrescatoare");
    alege(meniu->MeniuLa(punct(3, true)), "actSumarMaxim");
    alege(meniu->MeniuLa(punct(1, false)), "actAscundeColoana");
    QTemporaryDir d;
    const QString fisier = d.path() + QStringLiteral("/ZROrvell_Admin.XML");
    SalveazaSetariCxGrid(&grila, grila.objectName(), fisier, false, false);

    // Nothing here sets a sort, a maximum or a hidden column on the second grid, so what is found
    // below comes from the file.
    TcxGrid alta;
    TcxGridDBTableView* w = alta.CreateView(v->objectName());
    w->SetDataSet(&ds);
    // The layout is looked up under the first grid's name, the one it was saved with; the second
    // grid has no name of its own.
    IncarcaSetariCxGridView(w, &alta, grila.objectName(), fisier);
    EXPECT_EQ(w->ColumnByFieldName(QStringLiteral("Post2"))->SortOrder, TcxSortOrder::soDescending);
    EXPECT_EQ(w->ColumnByFieldName(QStringLiteral("Post3"))->Summary.FooterKind, TcxSummaryKind::skMax);
    EXPECT_FALSE(w->ColumnByFieldName(QStringLiteral("Post1"))->Visible);
}

} // namespace
} // namespace zr
