/*
 * Checks that the layout of a grouped grid survives a trip through an ini file, including when the
 * dataset's fields have changed in between. A test builds a grid with one view over a dataset,
 * loads settings so that the view gets its columns, changes them, saves, and then reads either the
 * raw keys or a second grid loaded from the same file. The stored keys are tied together by
 * section, view name and field name, so the second grid and view must carry the same names as the
 * first.
 */
#include "graphics/widgets/FunctiiGeneraleCXGrid.h"

#include "graphics/widgets/ZRGroupedGrid.h"
#include "platform/IniFile.h"
#include "platform/dataset/ClientDataSet.h"

#include "support/Screenshot.h"

#include <QApplication>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace zr;

namespace {

// Readings per station and user, as the watch's counter grids show them.
void readings(ClientDataSet& ds, const QStringList& fields) {
    // The field list decides the shape of the table, and the rows fill only the fields they know.
    // Vechi and Nou therefore exist as columns but get no value.
    for (const QString& f : fields)
        ds.FieldDefs().Add(f, f == QLatin1String("Nr") ? FieldType::Integer : FieldType::String, 12);
    ds.CreateDataSet();
    const struct {
        const char* statie;
        const char* user;
        int nr;
    } rows[] = {{"Debitare", "Ana", 120}, {"Debitare", "Ion", 80},  {"Sudura", "Ana", 45},
                {"Sudura", "Maria", 60},  {"Asamblare", "Ion", 33}, {"Asamblare", "Maria", 12}};
    for (const auto& r : rows) {
        ds.Append();
        if (Field* f = ds.FindField(u"Statie"))
            f->SetAsString(r.statie);
        if (Field* f = ds.FindField(u"User"))
            f->SetAsString(r.user);
        if (Field* f = ds.FindField(u"Nr"))
            f->SetAsInteger(r.nr);
        ds.Post();
    }
}

// Gives a test its own temporary folder, removed with the fixture. The ini file does not exist
// until something is saved, so a first load runs on defaults.
class CxLayout : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        file = dir.path() + QStringLiteral("/ZROrvellMonitor.ini");
    }
    QTemporaryDir dir;
    QString file;
};

TEST_F(CxLayout, RoundTripWithNewAndGoneFields) {
    ClientDataSet ds;
    readings(ds, {"Statie", "User", "Nr", "Vechi"});
    TcxGrid grid;
    grid.setObjectName(QStringLiteral("cxContor"));
    grid.resize(640, 360);
    TcxGridDBTableView* view = grid.CreateView(QStringLiteral("tvContor"));
    view->SetDataSet(&ds);
    IncarcaSetariCxGrid(&grid, "Contoare", file, false, false);
    ASSERT_EQ(view->ColumnCount(), 4);
    // The user groups by station, sorts by user, sums the readings and moves Nr first.
    view->Column(0).GroupIndex = 0;
    // Index 0 makes User the first sort key; the grouping on Statie is kept apart in GroupIndex.
    view->Column(1).SortIndex = 0;
    view->Column(1).SortOrder = TcxSortOrder::soAscending;
    view->Column(2).Summary.FooterKind = TcxSummaryKind::skSum;
    view->Column(2).Summary.GroupKind = TcxSummaryKind::skSum;
    view->Column(2).Summary.GroupFormat = "Total 0";
    // A position of -1 sorts before the others, which start at 0. The save writes the resulting
    // place, so the file holds 0 for Nr. Column(i) still counts in field order, so Column(1) below
    // remains User.
    view->Column(2).Index = -1;
    view->Column(3).Visible = false;
    view->OptionsView().Footer = true;
    view->OptionsView().GroupFooters = 2;
    view->ApplyOptions();
    view->ApplyColumns();
    // The width is changed on the header, as a user's drag would do, and not on the column object.
    // The save has to pick up 150 from there.
    view->Tree()->header()->resizeSection(TcxGroupedModel::ModelColumnOf(1), 150);
    SalveazaSetariCxGrid(&grid, "Contoare", file, false, false);
    {
        const IniFile ini(file);
        EXPECT_EQ(ini.ReadString("Contoare", "tvContor.Column.User.Width", ""), "150");
        EXPECT_EQ(ini.ReadString("Contoare", "tvContor.Column.Statie.GroupIndex", ""), "0");
        EXPECT_EQ(ini.ReadString("Contoare", "tvContor.Column.Nr.Summary.FooterKind", ""), "1");
        EXPECT_EQ(ini.ReadString("Contoare", "tvContor.Column.Nr.Index", ""), "0");
        EXPECT_EQ(ini.ReadString("Contoare", "tvContor.Column.Vechi.Visible", ""), "0");
        EXPECT_EQ(ini.ReadString("Contoare", "tvContor.OptionsView.Footer", ""), "1");
        EXPECT_EQ(ini.ReadString("Contoare", "tvContor.Column.Nr.FieldName", ""), "Nr");
    }

    // The query lost "Vechi" and gained "Nou".
    ClientDataSet ds2;
    readings(ds2, {"Statie", "User", "Nr", "Nou"});
    TcxGrid grid2;
    grid2.setObjectName(QStringLiteral("cxContor"));
    grid2.resize(640, 360);
    TcxGridDBTableView* v2 = grid2.CreateView(QStringLiteral("tvContor"));
    v2->SetDataSet(&ds2);
    grid2.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid2));
    IncarcaSetariCxGrid(&grid2, "Contoare", file, false, false);
    ASSERT_EQ(v2->ColumnCount(), 4);
    // Statie is absent because the view is grouped by it. Nr keeps its stored first place, and
    // Nou, which has no stored entry, goes last.
    EXPECT_EQ(v2->VisibleColumnOrder(), (QStringList{"Nr", "User", "Nou"}));
    EXPECT_EQ(v2->ColumnByFieldName("User")->Width, 150);
    // Without a stored width the column gets a default of 7 * 12 = 84, where 12 is the field size
    // set in readings.
    EXPECT_EQ(v2->ColumnByFieldName("Nou")->Width, 7 * 12);
    EXPECT_TRUE(v2->OptionsView().Footer);
    // The footer sums all six readings: 120 + 80 + 45 + 60 + 33 + 12 = 350.
    EXPECT_EQ(v2->FooterText(2), "350");
    const QModelIndex first = v2->Model()->index(0, 0);
    // Groups come out sorted, so Asamblare leads although its rows were added last. Its total is
    // 33 + 12 = 45.
    EXPECT_EQ(first.data().toString(), "Statie : Asamblare (Total 45)");
    SalveazaSetariCxGrid(&grid2, "Contoare", file, false, false);
    // Saving leaves the keys of a field the grid no longer has, so its width is still there if the
    // field returns.
    EXPECT_TRUE(IniFile(file).ValueExists("Contoare", "tvContor.Column.Vechi.Width"));

    QApplication::processEvents();
    test::saveScreenshot(grid2, QStringLiteral("GroupedGrid"));
}

TEST_F(CxLayout, ClosedDatasetKeepsNoColumnsAndSavesNothing) {
    ClientDataSet ds;
    readings(ds, {"Statie", "Nr"});
    TcxGrid grid;
    grid.setObjectName(QStringLiteral("g"));
    TcxGridDBTableView* view = grid.CreateView(QStringLiteral("tv"));
    view->SetDataSet(&ds);
    IncarcaSetariCxGrid(&grid, "s", file, false, false);
    EXPECT_EQ(view->ColumnCount(), 2);
    ds.Close();
    // Loading over a closed dataset drops the columns but keeps the link to the dataset.
    IncarcaSetariCxGrid(&grid, "s", file, false, false);
    EXPECT_EQ(view->ColumnCount(), 0);
    EXPECT_EQ(view->DataSet(), &ds);
    // With no columns the save writes nothing, not even the view options, so an empty grid cannot
    // replace a stored layout.
    SalveazaSetariCxGrid(&grid, "s", file, false, false);
    EXPECT_FALSE(IniFile(file).ValueExists("s", "tv.OptionsView.Footer"));
}

TEST_F(CxLayout, PanelAlignedToTheTopKeepsItsHeight) {
    QWidget panel;
    panel.setProperty("align", "top");
    panel.resize(500, 180);
    auto* grid = new TcxGrid(&panel);
    grid->setObjectName(QStringLiteral("g"));
    grid->setProperty("align", "client");
    grid->resize(490, 170);
    // The grid fills its panel, so the size stored under the grid's name is the panel's 500 by
    // 180, not the grid's own 490 by 170.
    SalveazaSetariCxGrid(grid, "s", file, true, true);
    EXPECT_EQ(IniFile(file).ReadInteger("s", "g.Height", 0), 180);
    EXPECT_EQ(IniFile(file).ReadInteger("s", "g.Width", 0), 500);
    IniFile ini(file);
    // The stored height is changed to 90, because loading back 180 would leave the panel as it is
    // and prove nothing. UpdateFile must come before the load, which opens the file by its path.
    ini.WriteInteger("s", "g.Height", 90);
    ini.UpdateFile();
    IncarcaSetariCxGrid(grid, "s", file, false, true);
    EXPECT_EQ(panel.height(), 90);
}

} // namespace
