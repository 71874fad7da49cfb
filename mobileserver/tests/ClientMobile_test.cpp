// The rules of the scan operations that need no database: place codes, colour names in the
// log, the configuration's options as the app reads them.
#include "mobileserver/ZROrvellClientMobile.h"
#include "mobileserver/ZROrvellDSServerClasses.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(ClientMobile, PlaceCodesPassTheirPrefixesOrTheirSuffixesAndAnEmptyListPassesAll) {
    struct Caz {
        QStringList prefixe, sufixe;
        const char* cod;
        bool valid;
    };
    const QStringList AB{QStringLiteral("A"), QStringLiteral(" B ")}, S9{QStringLiteral("9")};
    const Caz cazuri[] = {
        {{}, {}, "X12", true}, // no lists: every code
        {{}, {}, "", false},   // but never an empty one
        {AB, {}, "X12", true}, // an empty suffix list passes every code
        {AB, {}, "B7", true},  // entries are trimmed
        {AB, S9, "X9", true},
        {AB, S9, "X7", false},
        {AB, S9, "b7", false}, // letter case counts
        {{}, S9, "R19", true},
        {{}, S9, "R91", true},                    // and so does an empty prefix list
        {{QStringLiteral("  ")}, {}, "X1", true}, // a list of blanks is no list
    };
    for (const Caz& c : cazuri)
        EXPECT_EQ(EsteLocatieValida(c.prefixe, c.sufixe, QLatin1String(c.cod)), c.valid)
            << c.cod << " prefixes " << c.prefixe.join(u',').toStdString();
}

TEST(ClientMobile, ColourNamesAndOptionText) {
    const char* nume[] = {"GREEN", "CYAN", "RED", "WHITE", "???", "???"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ColorCodeName(i == 5 ? -1 : i), QLatin1String(nume[i])) << i;
    EXPECT_EQ(OptionSetToText(OptiuniPendarDinNumere({10, 2})), QStringLiteral("2,10,"));
    EXPECT_EQ(OptionSetToText(OptiuniPendarDinNumere({1, 4, 6})), QStringLiteral("1,4,6,"));
    EXPECT_EQ(OptionSetToText(TSetOfOptiuniPendar()), QString());
}

TEST(ClientMobile, ElementKeysNameTheirRowWithBoundValues) {
    TCheieElement term{QStringLiteral("t"), QStringLiteral("T2600003010"), QString(), QVariant()};
    TCheieElement fer{QStringLiteral("f"), QString(), QStringLiteral("20260310-00003"), 2};
    SqlParams p;
    EXPECT_EQ(term.Where(QStringLiteral("K"), p), QStringLiteral("CodBare=:KB"));
    EXPECT_EQ(fer.Where(QStringLiteral("K"), p), QStringLiteral("IDUnicOferta=:KI AND CodUnicElement=:KE"));
    EXPECT_EQ(p.find(QStringLiteral("KB"))->toString(), QStringLiteral("T2600003010"));
    EXPECT_EQ(p.find(QStringLiteral("KE"))->toInt(), 2);
    EXPECT_FALSE(term == fer);
}

} // namespace
} // namespace zr
