/*
 * Builds rights blobs by running a prefix plus one character per right through XorCuCheie, then
 * asks AreDreptDinBlob about a single right. A right is granted only when the key and prefix fit
 * and the character at its position says so; short, empty or foreign blobs give false.
 */
#include "webwatch/DrepturiWeb.h"

#include "foundation/FunctiiGenerale.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

const TCheieDrepturi kCheie{QStringLiteral("K3y-of-13-chr"), QStringLiteral("ZR")};

QByteArray cifrat(const QString& text, const QString& cheie = kCheie.Cheie) {
    return XorCuCheie(TextInOcteti(text), cheie);
}

TEST(AreDreptDinBlob, DecidesFromThePrefixAndTheRightsPosition) {
    const QString treisprezece = QStringLiteral("0000000000001");
    struct Caz {
        const char* nume;
        QByteArray blob;
        int drept;
        bool acordat;
    };
    // The prefix fills indexes 0 and 1, so right n sits at n + 2. Right 12 is index 14, the
    // closing '1' of the 15-character text; cut to 12 rights, the text ends at index 13.
    const Caz cazuri[] = {
        {"right 12 with 13 rights", cifrat(QStringLiteral("ZR") + treisprezece), 12, true},
        {"right 12 with 12 rights", cifrat(QStringLiteral("ZR") + treisprezece.left(12)), 12, false},
        {"right 0 is the first after the prefix", cifrat(QStringLiteral("ZR1")), 0, true},
        {"a denied right", cifrat(QStringLiteral("ZR") + treisprezece), 3, false},
        {"bad prefix", cifrat(QStringLiteral("XR") + treisprezece), 12, false},
        {"another key", cifrat(QStringLiteral("ZR") + treisprezece, QStringLiteral("other")), 12, false},
        {"empty blob", QByteArray(), 0, false},
        {"negative right", cifrat(QStringLiteral("ZR1111")), -1, false},
    };
    for (const Caz& c : cazuri)
        EXPECT_EQ(AreDreptDinBlob(QStringLiteral("ion"), c.drept, c.blob, kCheie), c.acordat) << c.nume;
}

TEST(AreDreptDinBlob, UnsetKeyOrPrefixGrantsNothing) {
    const QByteArray blob = cifrat(QStringLiteral("ZR1111"));
    // Right 1 is a '1' in this blob, so the refusal comes from the unset key.
    EXPECT_FALSE(AreDreptDinBlob({}, 1, blob, TCheieDrepturi{{}, kCheie.Prefix}));
    // With no prefix every blob would pass the validity check.
    EXPECT_FALSE(
        AreDreptDinBlob({}, 1, TextInOcteti(QStringLiteral("1111")), TCheieDrepturi{kCheie.Cheie, {}}));
}

} // namespace
} // namespace zr
