/*
 * Checks how field names become captions and how captions lead back to names. Each test builds its
 * own translator, so cached rows and added captions stay inside that test. Within a test the order
 * of calls matters: a lookup fills the cache, later lookups answer from it, and only emptying it
 * lets a changed caption member show.
 */
#include "platform/dataset/ClientDataSet.h"
#include "translation/TZRTrsFieldNameV2.h"

#include "support/QtPrint.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(TZRTrsFieldNameV2, CaptionsAreCachedByTheUpperCaseName) {
    TZRTrsFieldNameV2 fn;
    for (const char* name : {"CodBare", "CODBARE", "codbare"})
        EXPECT_EQ(fn.TranslateFieldName(QString::fromLatin1(name)), QStringLiteral("Cod bare")) << name;
    // The three spellings leave one row, because the cache key ignores case.
    EXPECT_EQ(fn.CacheCount(), 1);

    // No caption field: the name itself, cached.
    EXPECT_EQ(fn.TranslateFieldName(QStringLiteral("Post7Statie")), QStringLiteral("Post7Statie"));
    EXPECT_EQ(fn.CacheCount(), 2);

    // A caption field changed after the caption was cached is seen only after the cache empties.
    fn.rsNC_CodBare = QStringLiteral("Barcode");
    EXPECT_EQ(fn.TranslateFieldName(QStringLiteral("CodBare")), QStringLiteral("Cod bare"));
    fn.ClearCache();
    EXPECT_EQ(fn.TranslateFieldName(QStringLiteral("CodBare")), QStringLiteral("Barcode"));
    // InitStrings puts the Romanian default back into the member that was set to "Barcode" above.
    fn.InitStrings();
    EXPECT_EQ(fn.rsNC_CodBare, QStringLiteral("Cod bare"));
}

TEST(TZRTrsFieldNameV2, AddedCaptionsAndTheWayBack) {
    TZRTrsFieldNameV2 fn;
    fn.AddFieldName(QStringLiteral("Locatie"), QStringLiteral("Loc"));
    EXPECT_EQ(fn.TranslateFieldName(QStringLiteral("locatie")), QStringLiteral("Loc"));
    // Adding the same name in another case replaces the caption: "Loc" gives way to "Raft".
    fn.AddFieldName(QStringLiteral("LOCATIE"), QStringLiteral("Raft"));
    EXPECT_EQ(fn.TranslateFieldName(QStringLiteral("Locatie")), QStringLiteral("Raft"));

    EXPECT_EQ(fn.TranslateFieldName(QStringLiteral("DataLocatie")), QStringLiteral("Dată Locație"));
    // The way back yields the cache key in upper case, not the spelling "DataLocatie" used in the
    // lookup.
    EXPECT_EQ(fn.FieldName(QStringLiteral("Dată Locație")), QStringLiteral("DATALOCATIE"));
    EXPECT_EQ(fn.FieldName(QStringLiteral("dată locație")), QStringLiteral("dată locație")); // exact
    EXPECT_EQ(fn.FieldName(QStringLiteral("Cod bare")), QStringLiteral("Cod bare")); // never asked for
    // Emptying the cache also drops added captions, so the name returns to its built-in "Locație"
    // instead of "Raft".
    fn.ClearCache();
    EXPECT_EQ(fn.TranslateFieldName(QStringLiteral("Locatie")), QStringLiteral("Locație"));
}

TEST(TZRTrsFieldNameV2, LongNamesDoNotShareACacheRow) {
    TZRTrsFieldNameV2 fn;
    const QString prefix(50, u'A');
    fn.AddFieldName(prefix + QStringLiteral("One"), QStringLiteral("first"));
    // Both names agree in their first 50 characters. A key cut at that length would answer "first"
    // here.
    EXPECT_EQ(fn.TranslateFieldName(prefix + QStringLiteral("Two")), prefix + QStringLiteral("Two"));
    EXPECT_EQ(fn.TranslateFieldName(prefix + QStringLiteral("one")), QStringLiteral("first"));
}

TEST(TZRTrsFieldNameV2, DataSetFieldsGetTheirCaptions) {
    TZRTrsFieldNameV2 fn;
    ClientDataSet cds;
    cds.FieldDefs().Add(QStringLiteral("CODBARE"), FieldType::WideString, 50);
    cds.FieldDefs().Add(QStringLiteral("Post3Data"), FieldType::DateTime);
    cds.CreateDataSet();
    fn.TranslateDataSetFields(cds);
    EXPECT_EQ(cds.Fields(0)->DisplayLabel(), QStringLiteral("Cod bare"));
    EXPECT_EQ(cds.Fields(1)->DisplayLabel(), QStringLiteral("Post3Data"));

    // The callback writes by index, so the vector needs its three places before the call.
    std::vector<QString> labels(3);
    fn.TranslateDataSetFields(
        {QStringLiteral("CodBare"), QStringLiteral("X"), QStringLiteral("Pachet")},
        [&](int i, const QString& caption) { labels[static_cast<std::size_t>(i)] = caption; });
    EXPECT_EQ(labels, (std::vector<QString>{QStringLiteral("Cod bare"), QStringLiteral("X"),
                                            QStringLiteral("Pachet")}));
}

} // namespace
} // namespace zr
