/*
 * Checks the grouped grid model in two layers: the free functions that compute and format a
 * summary, then the model itself over a small in-memory table. The fixture fills the table, gives
 * it to the model and then hands over the column definitions that say what to group, sort and
 * total. The tests read the result back through model indexes, as a view would, and reach a data
 * row through the index of its group. Changes to the table show up in the model by themselves,
 * while a changed column list has to be passed in again.
 */
#include "graphics/ZRGroupedGridModel.h"

#include "platform/RegionalSettings.h"
#include "platform/dataset/ClientDataSet.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(GroupedGridSummary, KindsAndFormats) {
    // The null takes no part in the arithmetic: the sum is 3 + 1.5 + 10 = 14.5 and the average
    // divides it by 3, not by 4. With nothing but nulls the sum is an invalid QVariant, not 0.
    const QList<QVariant> v = {3, QVariant(), 1.5, 10};
    EXPECT_EQ(CalculeazaSumar(TcxSummaryKind::skNone, v), QVariant());
    EXPECT_DOUBLE_EQ(CalculeazaSumar(TcxSummaryKind::skSum, v).toDouble(), 14.5);
    EXPECT_DOUBLE_EQ(CalculeazaSumar(TcxSummaryKind::skMin, v).toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(CalculeazaSumar(TcxSummaryKind::skMax, v).toDouble(), 10);
    EXPECT_EQ(CalculeazaSumar(TcxSummaryKind::skCount, v).toInt(), 4); // count counts rows, nulls too
    EXPECT_DOUBLE_EQ(CalculeazaSumar(TcxSummaryKind::skAverage, v).toDouble(), 14.5 / 3);
    EXPECT_EQ(CalculeazaSumar(TcxSummaryKind::skSum, {QVariant()}), QVariant());

    // An empty format shows a whole number without decimals and other numbers with two. Halves
    // round away from zero (-3.25 gives -3.3), and a value that rounds to zero loses its minus
    // sign.
    struct {
        const char* format;
        double value;
        const char* text;
    } cazuri[] = {
        {"", 12, "12"},
        {"", 2.5, "2.50"},
        {"0.00", 1234.5, "1234.50"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"Total = 0", 41.6, "Total = 42"},
        {"'Sum: '0.0 buc", -3.25, "Sum: -3.3 buc"},
        {"0", -0.2, "0"},
    };
    for (const auto& c : cazuri)
        EXPECT_EQ(FormatSumar(c.format, c.value), QString(c.text)) << c.format;
    // The settings are shared by the whole process and current() hands out a reference to them, so
    // they are copied first and put back at the end; otherwise later tests would format with a
    // decimal comma.
    RegionalSettings saved = RegionalSettings::current();
    RegionalSettings::current().decimalSeparator = u',';
    RegionalSettings::current().thousandSeparator = u'.';
    EXPECT_EQ(FormatSumar("#,##0.00", 1234.5), "1.234,50");
    RegionalSettings::current() = saved;
}

class GroupedModel : public ::testing::Test {
protected:
    void SetUp() override {
        ds.FieldDefs().Add("Statie", FieldType::String, 10);
        ds.FieldDefs().Add("User", FieldType::String, 10);
        ds.FieldDefs().Add("Nr", FieldType::Integer);
        ds.CreateDataSet();
        const struct {
            const char* statie;
            const char* user;
            int nr;
        } rows[] = {{"S2", "ana", 5}, {"S1", "ion", 2}, {"S2", "ion", 7}, {"S1", "ana", 1}, {"S3", "ana", 4}};
        for (const auto& r : rows) {
            ds.Append();
            ds.Fields(0)->SetAsString(r.statie);
            ds.Fields(1)->SetAsString(r.user);
            ds.Fields(2)->SetAsInteger(r.nr);
            ds.Post();
        }
        // Statie forms the groups and User orders the rows inside them. Nr carries a different
        // summary kind for the group footer (maximum) than for the group row (sum), so the tests
        // can tell which one was used.
        TcxGridColumnDef statie;
        statie.FieldName = "Statie";
        statie.Caption = QString::fromUtf8("Stație");
        statie.GroupIndex = 0;
        TcxGridColumnDef user;
        user.FieldName = "User";
        user.SortIndex = 0;
        user.SortOrder = TcxSortOrder::soDescending;
        TcxGridColumnDef nr;
        nr.FieldName = "Nr";
        nr.Summary.FooterKind = TcxSummaryKind::skSum;
        nr.Summary.GroupKind = TcxSummaryKind::skSum;
        nr.Summary.GroupFormat = "Total 0";
        nr.Summary.GroupFooterKind = TcxSummaryKind::skMax;
        cols = {statie, user, nr};
        model.SetDataSet(&ds);
        model.SetColumns(cols);
    }
    // col: the view's column, -1 for the group column.
    QString text(int row, int col, const QModelIndex& parent = {}) {
        return model.index(row, TcxGroupedModel::ModelColumnOf(col), parent).data().toString();
    }
    ClientDataSet ds;
    std::vector<TcxGridColumnDef> cols;
    TcxGroupedModel model;
};

TEST_F(GroupedModel, GroupRowsSortedRowsAndSums) {
    ASSERT_EQ(model.rowCount(), 3);
    // S1 adds 2 + 1 and S2 adds 5 + 7. The groups come out in ascending order although S2 was
    // appended first.
    EXPECT_EQ(text(0, -1), QString::fromUtf8("Stație : S1 (Total 3)"));
    EXPECT_EQ(text(1, -1), QString::fromUtf8("Stație : S2 (Total 12)"));
    const QModelIndex s2 = model.index(1, 0);
    EXPECT_EQ(s2.data(TcxGroupedModel::RowKindRole).toInt(), TcxGroupedModel::rkGroup);
    ASSERT_EQ(model.rowCount(s2), 2);
    // Users descending inside the group.
    EXPECT_EQ(text(0, 1, s2), "ion");
    EXPECT_EQ(text(0, 2, s2), "7");
    EXPECT_EQ(text(1, 1, s2), "ana");
    // The second child is ana with Nr 5, the first record appended, so its position in the table
    // is 0 even though sorting put it last in the group.
    EXPECT_EQ(model.index(1, 0, s2).data(TcxGroupedModel::DataRowRole).toInt(), 0);
    EXPECT_EQ(model.FooterText(2), "19");
    EXPECT_EQ(model.FooterText(1), "");
}

TEST_F(GroupedModel, GroupFootersAndGroupsBySummary) {
    model.SetGroupFooters(true);
    const QModelIndex s2 = model.index(1, 0);
    // The footer is one more child after the two data rows. It shows max(5, 7) = 7, while the
    // group row keeps the sum.
    ASSERT_EQ(model.rowCount(s2), 3);
    const QModelIndex footer = model.index(2, TcxGroupedModel::ModelColumnOf(2), s2);
    EXPECT_EQ(footer.data(TcxGroupedModel::RowKindRole).toInt(), TcxGroupedModel::rkGroupFooter);
    EXPECT_EQ(footer.data().toString(), "7");
    cols[2].Summary.SortByGroupSummary = true;
    cols[0].SortOrder = TcxSortOrder::soDescending;
    model.SetColumns(cols);
    // Groups by their total, largest first: S2 (12), S3 (4), S1 (3).
    EXPECT_TRUE(text(0, -1).contains("S2"));
    EXPECT_TRUE(text(1, -1).contains("S3"));
    EXPECT_TRUE(text(2, -1).contains("S1"));
}

TEST_F(GroupedModel, FollowsTheTable) {
    ds.Append();
    ds.Fields(0)->SetAsString("S4");
    ds.Fields(2)->SetAsInteger(100);
    ds.Post();
    // The new station opens a fourth group and lifts the grand total from 19 to 119. The filter
    // then leaves the two S1 rows, 2 + 1 = 3, so footers count what the filter lets through.
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.FooterText(2), "119");
    ds.SetFilter("Statie = 'S1'");
    ds.SetFiltered(true);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.FooterText(2), "3");
    ds.Close();
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
} // namespace zr
