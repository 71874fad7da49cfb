/*
 * Checks how the database grid and its filter bar draw and rebuild themselves while a dataset
 * opens, closes and changes its fields. The tests fill a small dataset, attach it to a widget,
 * then look at pixels, columns or editors. The dataset is declared before the widget, so it is
 * destroyed after the widget that points at it.
 */
#include "graphics/widgets/DBGridPatch.h"

#include "graphics/widgets/DBGridFilter.h"
#include "platform/dataset/ClientDataSet.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace zr;

namespace {

void oneText(ClientDataSet& ds, const QString& text) {
    ds.FieldDefs().Add("Nota", FieldType::WideString, 40);
    ds.CreateDataSet();
    ds.Append();
    ds.Fields(0)->SetAsString(text);
    ds.Post();
}

// Selection and current index are cleared first, since a highlight in one grid alone would make
// two equal cells compare as different images.
QImage firstCell(TDBGrid& grid) {
    grid.clearSelection();
    grid.setCurrentIndex(QModelIndex());
    const QRect r = grid.visualRect(grid.model()->index(0, 0));
    return grid.viewport()->grab(r).toImage();
}

// A text with line breaks shows on one line, exactly as the same text with ", " would.
TEST(PatchedGrid, LineBreaksShowAsCommas) {
    ClientDataSet a, b;
    // The \r\n pair counts as one break, so it must give one comma, not two.
    oneText(a, QStringLiteral("Rama\r\nCanat\nSticla"));
    oneText(b, QStringLiteral("Rama, Canat, Sticla"));
    TDBGrid ga, gb;
    for (auto [g, ds] : {std::pair{&ga, &a}, std::pair{&gb, &b}}) {
        g->resize(300, 100);
        g->SetDataSet(ds);
        g->setColumnWidth(0, 250);
        g->show();
    }
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&gb));
    EXPECT_EQ(firstCell(ga), firstCell(gb));
}

TEST(PatchedGrid, OpeningLaysColumnsOutAndKeepsTheWidth) {
    ClientDataSet ds;
    oneText(ds, QStringLiteral("x"));
    TDBGrid grid;
    grid.resize(321, 120);
    grid.SetDataSet(&ds);
    ds.Close();
    EXPECT_EQ(grid.model()->rowCount(), 0);
    // Close leaves the definition of Nota in place, so this reopens the same single column.
    ds.CreateDataSet();
    EXPECT_EQ(grid.width(), 321);
    EXPECT_EQ(grid.ColumnCount(), 1);
    EXPECT_EQ(grid.ColumnFieldName(0), "Nota");
}

// The query of a bar gains a field: the bar builds its editors when the title row is laid out.
TEST(PatchedGrid, FilterBarGetsEditorsForNewColumns) {
    ClientDataSet ds;
    oneText(ds, QStringLiteral("x"));
    TDBGridFilter bar;
    bar.AfiseazaEroare = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
    bar.resize(600, 300);
    bar.SetCDS(&ds);
    bar.show();
    bar.Open();
    EXPECT_EQ(bar.EditorJos("Cod"), nullptr);
    ds.Close();
    ds.FieldDefs().Add("Cod", FieldType::String, 5);
    ds.CreateDataSet();
    // Events run before the lookup, so that layout work still queued by the reopening is done by
    // then.
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_NE(bar.EditorJos("Cod"), nullptr);
    EXPECT_TRUE(bar.EditorJos("Cod")->isVisible());
}

} // namespace
