/*
 * Checks that CreeazaStructuraValuta leaves a ClientDataSet open, empty and laid out with three
 * fixed columns, both for a new set and for one already open with other columns. A shared checker
 * compares columns, indexes, order and change logging with the expected layout, then posts one row
 * to show that the set accepts data. That row stays in the set, so the next rebuild has to clear
 * it.
 */
#include "foundation/FunctiiGeneraleZR.h"

#include "platform/dataset/ClientDataSet.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

void VerificaStructuraValuta(ClientDataSet& ds) {
    // A failed ASSERT leaves only this helper; the calling test goes on with its next statement.
    ASSERT_TRUE(ds.Active());
    EXPECT_TRUE(ds.IsEmpty());
    const struct {
        const char16_t* nume;
        FieldType tip;
        int marime;
    } asteptat[] = {{u"Categorie", FieldType::WideString, 30},
                    {u"Valuta", FieldType::WideString, 3},
                    {u"PretCuTaxe", FieldType::Float, 0}};
    // The counts are fatal checks because the loop below indexes the field definitions up to 2.
    ASSERT_EQ(ds.FieldDefs().Count(), 3);
    ASSERT_EQ(ds.FieldCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ds.FieldDefs()[i].Name, QString::fromUtf16(asteptat[i].nume));
        EXPECT_EQ(ds.FieldDefs()[i].DataType, asteptat[i].tip) << i;
        EXPECT_EQ(ds.FieldDefs()[i].Size, asteptat[i].marime) << i;
    }
    EXPECT_TRUE(ds.IndexDefs().empty());
    EXPECT_TRUE(ds.IndexName().isEmpty());
    EXPECT_TRUE(ds.IndexFieldNames().isEmpty());
    EXPECT_FALSE(ds.LogChanges());

    ds.Append();
    ds.FieldByName(u"Categorie")->SetAsString(QStringLiteral("Standard"));
    ds.FieldByName(u"Valuta")->SetAsString(QStringLiteral("EUR"));
    ds.FieldByName(u"PretCuTaxe")->SetAsFloat(12.5);
    ds.Post();
    EXPECT_EQ(ds.RecordCount(), 1);
    // With logging off, the posted row is stored but adds nothing to the change count.
    EXPECT_EQ(ds.ChangeCount(), 0);
    EXPECT_DOUBLE_EQ(ds.FieldByName(u"PretCuTaxe")->AsFloat(), 12.5);
}

TEST(CreeazaStructuraValuta, ANewSetGetsTheLayout) {
    ClientDataSet ds;
    CreeazaStructuraValuta(ds);
    VerificaStructuraValuta(ds);
}

TEST(CreeazaStructuraValuta, AnOpenSetLosesItsColumnsRowsIndexesAndOrder) {
    const struct {
        const char* caz;
        bool cuIndexName;
    } cazuri[] = {{"ordered by a named index", true}, {"ordered by field names", false}};
    for (const auto& c : cazuri) {
        SCOPED_TRACE(c.caz);
        ClientDataSet ds;
        ds.FieldDefs().Add(QStringLiteral("Cod"), FieldType::Integer);
        // Same name as a new column but another type and size, so a leftover definition would fail
        // the check.
        ds.FieldDefs().Add(QStringLiteral("Valuta"), FieldType::String, 10);
        ds.AddIndex(QStringLiteral("ixCod"), QStringLiteral("Cod"), ixPrimary);
        ds.CreateDataSet();
        if (c.cuIndexName)
            ds.SetIndexName(QStringLiteral("ixCod"));
        else
            ds.SetIndexFieldNames(QStringLiteral("Cod"));
        ds.Append();
        ds.FieldByName(u"Cod")->SetAsInteger(1);
        ds.Post();
        // Logging must be on here, or the checker could not show that the call turns it off.
        ASSERT_TRUE(ds.LogChanges());

        CreeazaStructuraValuta(ds);
        VerificaStructuraValuta(ds);

        // Made again over itself: still the same layout, emptied.
        CreeazaStructuraValuta(ds);
        VerificaStructuraValuta(ds);
    }
}

} // namespace
} // namespace zr
