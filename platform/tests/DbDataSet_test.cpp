/*
 * Feeds a hand-made query result through loadDbResult into a ClientDataSet and reads it back
 * through the data set's own interface. One data set is used throughout, so each step starts from
 * the cursor, order and rows the previous one left. It is loaded, searched, sorted, reloaded with
 * another structure, then closed and loaded twice more to see what happens to the sort order.
 */
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbDataSet.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

DbResult sampleResult() {
    DbResult r;
    auto add = [&](const char* name, FieldType type, int size = 0, int precision = 0) {
        FieldDef f;
        f.Name = QString::fromLatin1(name);
        f.DataType = type;
        f.Size = size;
        f.Precision = precision;
        r.fields.push_back(f);
    };
    add("Cod", FieldType::WideString, 20);
    add("Cant", FieldType::Integer);
    add("Pret", FieldType::BCD, 4, 18);
    add("Data", FieldType::DateTime);
    add("Poza", FieldType::Blob);
    add("Activ", FieldType::Boolean);
    const QDateTime when(QDate(2025, 3, 1), QTime(8, 30));
    // The byte array gets its length explicitly because the text begins with a zero byte, where a
    // plain C string would end.
    r.rows.append({QStringLiteral("B-2"), 5, 12.5, when, QByteArray("\x00\xff", 2), true});
    r.rows.append({QStringLiteral("a-1"), QVariant(), QVariant(), QVariant(), QVariant(), false});
    r.rows.append({QStringLiteral("Ţ-3"), -1, 0.0001, when.addDays(1), QByteArray(), QVariant()});
    return r;
}

TEST(DbDataSet, ResultBecomesAnUnchangedTableOnItsFirstRow) {
    ClientDataSet ds;
    loadDbResult(sampleResult(), ds);
    ASSERT_TRUE(ds.Active());
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.ChangeCount(), 0) << "loaded rows are data, not changes";
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_EQ(ds.FieldByName(u"COD")->AsString(), QStringLiteral("B-2"));
    EXPECT_EQ(ds.FieldByName(u"pret")->AsFloat(), 12.5);
    EXPECT_EQ(ds.FieldByName(u"Poza")->AsBytes(), QByteArray("\x00\xff", 2));
    EXPECT_TRUE(ds.FieldByName(u"Activ")->AsBoolean());

    // Finds the second row, stored as "a-1", only because case is ignored. That row holds the
    // nulls.
    ASSERT_TRUE(ds.Locate(QStringLiteral("Cod"), QStringLiteral("A-1"), loCaseInsensitive));
    EXPECT_TRUE(ds.FieldByName(u"Cant")->IsNull());
    EXPECT_TRUE(ds.FieldByName(u"Data")->IsNull());
    EXPECT_FALSE(ds.FieldByName(u"Activ")->AsBoolean());

    ds.SetIndexFieldNames(QStringLiteral("Cant"));
    ds.First();
    EXPECT_TRUE(ds.FieldByName(u"Cant")->IsNull()) << "nulls sort first";
    ds.Next();
    EXPECT_EQ(ds.FieldByName(u"Cant")->AsInteger(), -1);

    // A second load replaces structure and rows.
    DbResult other;
    FieldDef f;
    f.Name = QStringLiteral("X");
    f.DataType = FieldType::LargeInt;
    other.fields.push_back(f);
    // This is 2^53 + 1, which a double cannot hold, so the value survives only if it stays an
    // integer all the way.
    other.rows.append(QVector<QVariant>{QVariant(Q_INT64_C(9007199254740993))});
    loadDbResult(other, ds);
    EXPECT_EQ(ds.FieldCount(), 1);
    EXPECT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName(u"x")->AsLargeInt(), Q_INT64_C(9007199254740993));
    EXPECT_TRUE(ds.IndexFieldNames().isEmpty()) << "an order on a field that is gone is dropped";

    // An order the new fields still hold is kept.
    ds.Close();
    // Removes any order first, so that the order seen at the end can only come from the "Cod" set
    // between the two loads.
    ds.SetIndexFieldNames(QString());
    loadDbResult(sampleResult(), ds);
    ds.SetIndexFieldNames(QStringLiteral("Cod"));
    loadDbResult(sampleResult(), ds);
    EXPECT_EQ(ds.IndexFieldNames(), QStringLiteral("Cod"));
    EXPECT_EQ(ds.RecordCount(), 3);
}

} // namespace
} // namespace zr
