/*
 * Checks how column layouts, sizes and filter bar settings are saved to an ini file and applied
 * again. The fixture points two global settings at a temporary folder, and the save and load
 * functions work out their file from them. Most checks save from one widget, then read the keys or
 * restore into a second widget whose object name is the same, because that name is part of the
 * keys. For a filter bar the order matters: open it, restore, change, save.
 */
#include "graphics/widgets/FunctiiSalvareSetariWidgets.h"

#include "graphics/widgets/DBGridFilter.h"
#include "platform/IniFile.h"
#include "platform/dataset/ClientDataSet.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace zr;

namespace {

// Creates the table with one record, whose first field alone is given a value. Definitions added
// by the caller beforehand are kept and come first.
void table(ClientDataSet& ds, const QStringList& fields) {
    for (const QString& f : fields)
        ds.FieldDefs().Add(f, FieldType::String, 10);
    ds.CreateDataSet();
    ds.Append();
    ds.Fields(0)->SetAsString(QStringLiteral("x"));
    ds.Post();
}

// The folder and file name are globals shared by the whole test program. They are set before a
// test and cleared after it, so that a later test cannot use a folder that has already been
// removed.
class GridLayout : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        CaleSetariGriduri = dir.path() + u'/';
        NumeFisierSetariGriduri = QStringLiteral("ZROrvellClient.INI");
    }
    void TearDown() override {
        CaleSetariGriduri.clear();
        NumeFisierSetariGriduri.clear();
    }
    // Opens the file anew at each call, so a test sees what the last save left on disk.
    IniFile ini() const { return IniFile(FisierSetariGriduri(QString())); }
    QTemporaryDir dir;
};

TEST_F(GridLayout, ColumnsRoundTripAndGoneOrNewFields) {
    ClientDataSet ds;
    table(ds, {"A", "B", "C"});
    TDBGrid grid;
    grid.setObjectName(QStringLiteral("dbgTabel"));
    grid.resize(600, 300);
    grid.SetDataSet(&ds);
    // The order becomes C, A, B, and the width then goes to C, now at position 0.
    grid.MoveColumn("C", 0);
    grid.SetColumnWidth(0, 120);
    SalveazaColoaneDbGridImplicit(&grid, QStringLiteral("dbgTabel_TermFer"));
    const IniFile f = ini();
    EXPECT_EQ(f.ReadString("dbgTabel_TermFer", "dbgTabelColumn0FieldName", ""), "C");
    EXPECT_EQ(f.ReadInteger("dbgTabel_TermFer", "dbgTabelColumn0Width", 0), 120);
    EXPECT_EQ(f.ReadString("dbgTabel_TermFer", "dbgTabelColumn2FieldName", ""), "B");

    // The next time the query has lost B and gained D.
    ClientDataSet ds2;
    table(ds2, {"A", "C", "D"});
    TDBGrid grid2;
    grid2.setObjectName(QStringLiteral("dbgTabel"));
    grid2.resize(600, 300);
    grid2.SetDataSet(&ds2);
    // Stored order C, A, B meets fields A, C, D: B is skipped, A moves up to position 1, and D,
    // having no entry, goes last with its default width.
    IncarcaColoaneDbGridImplicit(&grid2, QStringLiteral("dbgTabel_TermFer"));
    EXPECT_EQ(grid2.ColumnFieldName(0), "C");
    EXPECT_EQ(grid2.ColumnWidth(0), 120);
    EXPECT_EQ(grid2.ColumnFieldName(1), "A");
    EXPECT_EQ(grid2.ColumnFieldName(2), "D");
    EXPECT_EQ(grid2.ColumnWidth(2), LatimeImplicitaColoana(ds2.FieldByName(u"D"), &grid2));

    // Saving the smaller grid keeps B's place and width for when it comes back.
    SalveazaColoaneDbGridImplicit(&grid2, QStringLiteral("dbgTabel_TermFer"));
    const IniFile g = ini();
    QStringList names;
    // Four entries are read although the grid has three columns. B keeps its slot after A, and the
    // new D is written behind it.
    for (int i = 0; i < 4; ++i)
        names << g.ReadString("dbgTabel_TermFer", QStringLiteral("dbgTabelColumn%1FieldName").arg(i), "");
    EXPECT_EQ(names, (QStringList{"C", "A", "B", "D"}));
}

TEST_F(GridLayout, WidthsCutToTheClientAndTinyOnesReplaced) {
    ClientDataSet ds;
    table(ds, {"A", "B"});
    // The bare name is resolved here the same way as in the load below, so both reach one file in
    // the temporary folder.
    IniFile f(FisierSetariGriduri(QStringLiteral("x.ini")));
    f.WriteString("s", "gColumn0FieldName", "A");
    f.WriteInteger("s", "gColumn0Width", 5000);
    f.WriteString("s", "gColumn1FieldName", "b");
    f.WriteInteger("s", "gColumn1Width", 3);
    f.UpdateFile();
    TDBGrid grid;
    grid.setObjectName(QStringLiteral("g"));
    grid.resize(400, 300);
    grid.show();
    grid.SetDataSet(&ds);
    IncarcaColoaneDbGrid(&grid, "s", "x.ini");
    // A stored 5000 is cut to the client width less 80, so one column cannot fill the whole grid.
    // A width of 3 is too small to use and gives way to the field's default.
    EXPECT_EQ(grid.ColumnWidth(0), grid.ClientWidth() - 80);
    EXPECT_EQ(grid.ColumnWidth(1), LatimeImplicitaColoana(ds.FieldByName(u"B"), &grid));
}

TEST_F(GridLayout, SizeOfTheAlignedParent) {
    ClientDataSet ds;
    table(ds, {"A"});
    QWidget panel;
    panel.setProperty("align", "top");
    panel.resize(500, 150);
    auto* grid = new TDBGrid(&panel);
    grid->setProperty("align", "client");
    grid->setObjectName(QStringLiteral("g"));
    grid->resize(480, 140);
    grid->SetDataSet(&ds);
    SalveazaSetariDbGrid(grid, "s", "", true, true);
    // The grid fills a panel aligned to the top, so the panel's height of 150 is stored under the
    // grid's name instead of the grid's 140.
    EXPECT_EQ(ini().ReadInteger("s", "gHeight", 0), 150);
    IniFile f = ini();
    f.WriteInteger("s", "gHeight", 222);
    f.UpdateFile();
    IncarcaSetariDbGrid(grid, "s", "", false, true, false);
    EXPECT_EQ(panel.height(), 222);
    // Only the panel is resized by the restore; no layout runs here that would stretch the grid
    // after it.
    EXPECT_EQ(grid->height(), 140);
}

TEST_F(GridLayout, FilterBarRoundTripsSortHiddenColumnsAndFilterRow) {
    ClientDataSet ds;
    table(ds, {"Cod", "Denumire", "Pret"});
    TDBGridFilter bar;
    bar.setObjectName(QStringLiteral("dbgfOferte"));
    // An error reported by the bar fails the test instead of waiting for someone to see it.
    bar.AfiseazaEroare = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
    bar.resize(700, 300);
    bar.SetCDS(&ds);
    bar.Open();
    // Never restored: nothing is saved over the stored settings.
    SalveazaSetariDBGridFilter(&bar, QStringLiteral("dbgfOferte_2"), QString());
    EXPECT_FALSE(ini().SectionExists("dbgfOferte_2"));

    // Nothing is stored yet, but the restore still counts as done, and that is what permits the
    // first save.
    IncarcaSetariDBGridFilter(&bar, QStringLiteral("dbgfOferte_2"), QString());
    EXPECT_TRUE(bar.SetariRefacute());
    bar.SetIndexFieldNames(QStringLiteral("Denumire;Cod"));
    bar.SetUserHidenColumns(QStringLiteral("Pret"));
    bar.SetFilterVisible(false);
    SalveazaSetariDBGridFilter(&bar, QStringLiteral("dbgfOferte_2"), QString());
    const IniFile f = ini();
    EXPECT_EQ(f.ReadString("dbgfOferte_2", "dbgfOferteColOrdonare", ""), "Denumire;Cod");
    EXPECT_EQ(f.ReadString("dbgfOferte_2", "dbgfOferteUserHidenColumns", ""), "Pret");
    EXPECT_EQ(f.ReadString("dbgfOferte_2", "dbgfOferte_FilterVisible", ""), "0");
    // The columns of the grid inside the bar are stored under the bar's name followed by DBGrid.
    EXPECT_EQ(f.ReadString("dbgfOferte_2", "dbgfOferteDBGridColumn0FieldName", ""), "Cod");
    // A save uses up the restore: a second one writes nothing until the settings are applied again.
    EXPECT_FALSE(bar.SetariRefacute());
    bar.SetIndexFieldNames(QStringLiteral("Pret"));
    SalveazaSetariDBGridFilter(&bar, QStringLiteral("dbgfOferte_2"), QString());
    EXPECT_EQ(ini().ReadString("dbgfOferte_2", "dbgfOferteColOrdonare", ""), "Denumire;Cod");

    ClientDataSet ds2;
    table(ds2, {"Cod", "Denumire", "Pret"});
    TDBGridFilter bar2;
    bar2.setObjectName(QStringLiteral("dbgfOferte"));
    bar2.SetCDS(&ds2);
    bar2.Open();
    IncarcaSetariDBGridFilter(&bar2, QStringLiteral("dbgfOferte_2"), QString());
    EXPECT_EQ(bar2.IndexFieldNames(), "Denumire;Cod");
    EXPECT_EQ(bar2.GetUserHidenColumns(), "Pret");
    // Pret is the third field, so hiding it by name must hide column 2.
    EXPECT_TRUE(bar2.DBGrid()->isColumnHidden(2));
    EXPECT_FALSE(bar2.FilterVisible());
    // A new activation clears the flag until the settings are applied again.
    bar2.Open();
    EXPECT_FALSE(bar2.SetariRefacute());
}

// A stored sort order is taken over only when the table can sort by all its fields; otherwise the
// bar keeps the order it had. Spaces around a name are ignored in that check, but an accepted text
// is kept as it was stored, so "Denumire; Cod" comes back with its space.
TEST_F(GridLayout, FilterBarRestoresOnlyASortOrderTheTableCanTake) {
    struct Case {
        const char* stored;
        const char* order; // the bar's order after the restore, which starts as "Pret"
    } cases[] = {
        {"Denumire; Cod", "Denumire; Cod"},
        {"Cod;Lipsa", "Pret"}, // a field the table lacks
        {"Nota;Cod", "Pret"},  // a blob the table cannot sort
        {" ; ", ""},           // nothing stored clears the order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        IniFile f = ini();
        f.WriteString("s", "dbgfOferteColOrdonare", c.stored);
        f.UpdateFile();
        ClientDataSet ds;
        // Nota is defined before table() adds the rest, so it is created with them and is the
        // field that receives the record's value.
        ds.FieldDefs().Add(QStringLiteral("Nota"), FieldType::Memo, 0);
        table(ds, {"Cod", "Denumire", "Pret"});
        TDBGridFilter bar;
        bar.setObjectName(QStringLiteral("dbgfOferte"));
        bar.SetCDS(&ds);
        // An inactive bar is left alone.
        IncarcaSetariDBGridFilter(&bar, QStringLiteral("s"), QString());
        EXPECT_FALSE(bar.SetariRefacute());
        bar.Open();
        // Starting from Pret tells a refused order, which leaves it alone, from an empty one,
        // which clears it.
        bar.SetIndexFieldNames(QStringLiteral("Pret"));
        IncarcaSetariDBGridFilter(&bar, QStringLiteral("s"), QString());
        EXPECT_EQ(bar.IndexFieldNames(), QLatin1String(c.order));
        // The flag is set even when the order was refused, so the bar may save again.
        EXPECT_TRUE(bar.SetariRefacute());
    }
}

} // namespace
