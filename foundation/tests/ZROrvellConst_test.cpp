/*
 * Checks the fixed names and numbers that other code relies on: table names with a database
 * prefix, field types found by name, and option sets turned into numbers and back. The tests call
 * free functions on local values, so they share no state and can run in any order.
 */
#include "foundation/ZROrvellConst.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(ZROrvellConst, TableNamesCarryThePrefix) {
    TZROrvellTableNames t;
    SeteazaNumeTabele(t, QStringLiteral("shop_zrorvell."));
    EXPECT_EQ(t.Posturi, QStringLiteral("shop_zrorvell.Posturi"));
    EXPECT_EQ(t.ferestre, QStringLiteral("shop_zrorvell.ferestre"));
    EXPECT_EQ(t.SetariZROrvell, QStringLiteral("shop_zrorvell.SetariZROrvell"));
    EXPECT_EQ(t.ZR_Ver, QStringLiteral("shop_zrorvell.ZR_Ver"));
    // Every one of the 28 fields is filled, in record order, with its own base name.
    const QStringList& baze = NumeTabeleOrvell();
    ASSERT_EQ(baze.size(), 28);
    // Walks the record as an array of strings from its first field. That holds only while the
    // record contains nothing but 28 QString fields, which the static_assert checks, and while the
    // list of names follows the order of declaration.
    const QString* campuri = &t.ferestre;
    static_assert(sizeof(TZROrvellTableNames) == 28 * sizeof(QString));
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(campuri[i], QStringLiteral("shop_zrorvell.") + baze.at(i)) << i;
    SeteazaNumeTabele(t, QString());
    EXPECT_EQ(t.CentrComenzi_Numar, QStringLiteral("CentrComenzi_Numar"));
    EXPECT_EQ(t.log, QStringLiteral("log"));
}

TEST(ZROrvellConst, SummaryFieldTypeNames) {
    struct Case {
        const char* name;
        std::optional<FieldType> type;
    };
    // Case does not matter but the whole name must match: "DATETIME" is found, while "Date " with
    // its trailing blank gives no type.
    const Case cases[] = {
        {"String", FieldType::WideString},
        {"binary", FieldType::Blob},
        {"INTEGER", FieldType::Integer},
        {"Decimal", FieldType::BCD},
        {"Date", FieldType::Date},
        {"datetime", FieldType::DateTime},
        {"DATETIME", FieldType::DateTime},
        {"Boolean", FieldType::Boolean},
        {"Text", std::nullopt},
        {"", std::nullopt},
        {"Date ", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TipCampDinNume(QLatin1String(c.name)), c.type) << c.name;
}

TEST(ZROrvellConst, MobileOptionNumbersAreTheWireFormat) {
    // The members stand for 1, 6 and 10, and the list comes out in ascending order.
    TSetOfOptiuniPendar s{TOptiunePendar::InregLocatie, TOptiunePendar::LivrareDupaNumar,
                          TOptiunePendar::LocatiiTocCcv};
    EXPECT_EQ(NumereOptiuniPendar(s), (QList<int>{1, 6, 10}));
    // Member 0 never travels; numbers outside 1..10 are dropped.
    EXPECT_EQ(OptiuniPendarDinNumere({0, 1, 6, 10, 11, -1}), s);
    s.insert(TOptiunePendar::Nimic);
    EXPECT_EQ(NumereOptiuniPendar(s), (QList<int>{1, 6, 10}));
    EXPECT_EQ(TipuriCitiriText().size(), 5);
    EXPECT_EQ(TipuriContorText().at(2), QStringLiteral("OreCititePerTotal"));
}

} // namespace
} // namespace zr
