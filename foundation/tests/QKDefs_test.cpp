/*
 * Pins down the value types used across the program: dotted version numbers, four-part colour
 * codes, borders written as four integers, and the numbers behind the enums. The tests share no
 * state. Those built on tables loop over local rows and usually stream the input into the
 * expectation, so a failing row can be told from its neighbours. Text goes in and comes out
 * through the types' own parse and format functions, and several tests run both directions to
 * prove that nothing is lost on the way.
 */
#include "foundation/QKDefs.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace zr {
namespace {

QString S(const char* t) {
    return QString::fromUtf8(t);
}

TEST(TQKVersion, FromStringTable) {
    struct Case {
        const char* text;
        std::optional<TQKVersion> expected; // nullopt: conversion error
    };
    // Pieces between dots fill Major, Minor, Release and Build in order, and parts without a piece
    // become 0. Dropping empty pieces shifts the later ones: "17..61" leaves the pieces 17 and 61,
    // so 61 lands in Minor and not in Release. A piece that is read must be a whole 32-bit number,
    // with an optional sign, or the conversion raises.
    const Case cases[] = {
        {"", TQKVersion{0, 0, 0, 0}},
        {"2026", TQKVersion{2026, 0, 0, 0}}, // no mapping back
        {"17.1.61.5", TQKVersion{17, 1, 61, 5}},
        {"17.1.61.5.9", TQKVersion{17, 1, 61, 5}}, // fifth piece ignored
        {"17..61", TQKVersion{17, 61, 0, 0}},      // empty pieces dropped
        {"...", TQKVersion{0, 0, 0, 0}},
        {"-1.+2", TQKVersion{-1, 2, 0, 0}},
        {"17.1a", std::nullopt},
        {"17. 1", std::nullopt},                   // no trimming
        {"99999999999", std::nullopt},             // beyond 32 bits
        {"17.1.61.5.x", TQKVersion{17, 1, 61, 5}}, // pieces after the fourth are not read
    };
    for (const auto& c : cases) {
        if (c.expected) {
            EXPECT_EQ(TQKVersion::FromString(S(c.text)), *c.expected) << c.text;
        } else {
            EXPECT_THROW(TQKVersion::FromString(S(c.text)), EConvertError) << c.text;
        }
    }
    // Parsing does not translate the displayed number back: 2026 stays the Major instead of
    // turning into 17.1. Three pieces leave Build at 0.
    EXPECT_EQ(TQKVersion::TavermoFromString(S("2026.0.5")), (TQKVersion{2026, 0, 5, 0}));
}

TEST(TQKVersion, LowerThanTable) {
    struct Case {
        TQKVersion a, b;
        bool lower;
    };
    const Case cases[] = {
        {{17, 1, 61, 0}, {17, 1, 61, 3}, false}, // build 0: builds not compared
        {{17, 1, 61, 2}, {17, 1, 61, 3}, true},  {{17, 1, 61, 3}, {17, 1, 61, 0}, false},
        {{17, 1, 60, 9}, {17, 1, 61, 0}, true},  {{17, 1, 61, 4}, {17, 1, 61, 3}, false},
        {{16, 9, 99, 9}, {17, 0, 0, 0}, true},   {{18, 0, 0, 0}, {17, 9, 9, 9}, false},
        {{17, 2, 0, 0}, {17, 1, 99, 0}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.LowerThan(c.b), c.lower)
            << c.a.ToStringComplete().toStdString() << " < " << c.b.ToStringComplete().toStdString();
        // The overload taking four integers has to give the same answer as the one taking a
        // version, including the build 0 rule.
        EXPECT_EQ(c.a.LowerThan(c.b.Major, c.b.Minor, c.b.Release, c.b.Build), c.lower);
    }
    EXPECT_TRUE((TQKVersion{17, 1, 99, 9}).MajorMinorLowerThan({17, 2, 0, 0}));
    EXPECT_FALSE((TQKVersion{17, 2, 0, 0}).MajorMinorLowerThan({17, 2, 99, 0}));
    // The three-number comparison leaves the build out, so build 7 still matches.
    EXPECT_TRUE((TQKVersion{17, 1, 61, 7}).IsEqualTo(17, 1, 61));
}

TEST(TQKVersion, ToIntegerSaturatesOnOverflow) {
    struct Case {
        TQKVersion v;
        int expected;
    };
    // The number is Major * 1000000 + Minor * 1000 + Release, without the build: 17000000 + 1000 +
    // 61 = 17001061. The limits are hit exactly at 2147.483.647, which gives 2147483647. The sum
    // therefore has to be formed in a wider type than int before it is clamped; the last row comes
    // to -2147483649, one below INT_MIN.
    const Case cases[] = {
        {{17, 1, 61, 5}, 17001061},
        {{0, 0, 0, 0}, 0},
        {{2147, 483, 647, 0}, INT_MAX},
        {{2147, 483, 648, 0}, INT_MAX}, // one past: saturated, not wrapped
        {{INT_MAX, INT_MAX, INT_MAX, 0}, INT_MAX},
        {{INT_MIN, 0, 0, 0}, INT_MIN},
        {{-2147, -483, -649, 0}, INT_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.v.ToInteger(), c.expected) << c.v.ToStringComplete().toStdString();
}

TEST(TQKVersion, DisplayedTexts) {
    struct Case {
        TQKVersion v;
        const char *complete, *faraZero, *majorMinor, *release;
    };
    const Case cases[] = {
        {{17, 1, 61, 5}, "2026.0.61.5", "2026.0.61.5", "2026.0", "2026.0.61"},
        {{17, 1, 0, 7}, "2026.0.0.7", "2026.0", "2026.0", "2026.0.0"},
        {{17, 2, 3, 0}, "2027.0.3.0", "2027.0.3", "2027.0", "2027.0.3"},
        {{17, 27, 1, 1}, "2027.0.1.1", "2027.0.1.1", "2027.0", "2027.0.1"},
        {{16, 5, 2, 0}, "16.5.2.0", "16.5.2", "16.5", "16.5.2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.v.ToStringComplete_TavermoAfisata(), S(c.complete));
        EXPECT_EQ(c.v.ToStringComplete_TavermoAfisata_FaraZero(), S(c.faraZero));
        EXPECT_EQ(c.v.ToStringMajorMinor_TavermoAfisata(), S(c.majorMinor));
        EXPECT_EQ(c.v.ToString_TavermoAfisata(), S(c.release));
    }
    // The plain forms keep the internal numbers; the mapping applies to the _TavermoAfisata
    // functions alone.
    EXPECT_EQ((TQKVersion{17, 1, 61, 5}).ToString(), S("17.1.61"));
    EXPECT_EQ((TQKVersion{17, 1, 61, 5}).ToStringComplete(), S("17.1.61.5"));
}

TEST(TQKVersion, MappingBetweenInternalAndDisplayed) {
    struct Case {
        int major, minor;
        int toDisplayedMajor, toDisplayedMinor;
        int toInternalMajor, toInternalMinor;
    };
    // Each row holds the input pair, then the pair expected from the mapping to displayed numbers,
    // then the pair expected from the mapping back. Going back ignores the displayed minor, so
    // 2026.9 gives 17.1. The trip is not lossless: 17.27 displays as 2027.0, and a Major of 2027
    // comes back as 17.2.
    const Case cases[] =
        {
            {17, 1, 2026, 0, 17, 1},   {17, 2, 2027, 0, 17, 2}, {17, 27, 2027, 0, 17, 27},
            {17, 3, 17, 3, 17, 3},     {16, 5, 16, 5, 16, 5},   {2026, 9, 2026, 9, 17, 1},
            {2027, 9, 2027, 9, 17, 2}, // the third row no longer matches once the major changed
        };
    for (const auto& c : cases) {
        // Both functions overwrite their arguments, so the pair is copied from the row again
        // before the second call.
        int ma = c.major, mi = c.minor;
        TQKVersion::VerTavermo2VerAfisata(ma, mi);
        EXPECT_EQ(ma, c.toDisplayedMajor) << c.major << "." << c.minor;
        EXPECT_EQ(mi, c.toDisplayedMinor) << c.major << "." << c.minor;
        ma = c.major, mi = c.minor;
        TQKVersion::VerAfisata2VerTavermo(ma, mi);
        EXPECT_EQ(ma, c.toInternalMajor) << c.major << "." << c.minor;
        EXPECT_EQ(mi, c.toInternalMinor) << c.major << "." << c.minor;
    }
}

TEST(TCuloareSimplu, TextFormAndParsing) {
    struct Case {
        TCuloareSimplu c;
        const char* text;
    };
    // The parts are joined with semicolons. When just the base is set no separator is written, but
    // one filled part after it brings in the three separators: {"1015", "", "9016", ""} gives
    // "1015;;9016;". Parsing must keep empty pieces, or 9016 would move one place to the left.
    const Case cases[] = {
        {{"1015", "", "", ""}, "1015"},
        {{"1015", "", "9016", ""}, "1015;;9016;"},
        {{"1015", "7016", "9016", "9001"}, "1015;7016;9016;9001"},
        {{"", "", "", "9001"}, ";;;9001"},
        {{"", "", "", ""}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.c.CuloareCompleta(), S(c.text));
        EXPECT_EQ(c.c.ToString(), S(c.text));
        EXPECT_EQ(TCuloareSimplu::FromStr(S(c.text)), c.c) << c.text;
    }
    struct Parse {
        const char* text;
        TCuloareSimplu expected;
    };
    // Missing pieces become empty parts and pieces after the fourth are ignored.
    const Parse parses[] = {
        {" 1015 ; ; 9016", {"1015", " ", " 9016", ""}}, // only the base is trimmed
        {"a;b;c;d;e;f", {"a", "b", "c", "d"}},
        {"\t1015\r\n", {"1015", "", "", ""}},
    };
    for (const auto& p : parses)
        EXPECT_EQ(TCuloareSimplu::FromStr(S(p.text)), p.expected) << p.text;
    TCuloareSimplu c;
    c.LoadFromStr(S("x;y"));
    EXPECT_EQ(c, (TCuloareSimplu{"x", "y", "", ""}));
}

TEST(TCuloareSimplu, TranslatedFormsDecideOnUntranslatedCodes) {
    int calls = 0;
    // Answers "X" for an empty text, so an empty code that gets translated is visible in the
    // result, and counts its calls.
    const TProcTraducereBazaDeDate proc = [&](TCategorieTraducereBazaDate cat, const QString& t, bool a,
                                              bool b) {
        ++calls;
        EXPECT_EQ(cat, ttDenCuloare);
        EXPECT_FALSE(a);
        EXPECT_FALSE(b);
        return t.isEmpty() ? QStringLiteral("X") : QStringLiteral("<") + t + u'>';
    };
    const TCuloareSimplu baseOnly{"alb", "", "", ""};
    // Whether separators are needed is decided on the codes before translation. Deciding on the
    // translated ones would give "<alb>;X;X;X", because the function turns empty codes into "X".
    // The single call confirms that the empty parts were not passed on.
    EXPECT_EQ(baseOnly.CuloareCompletaTradusa(proc, ttDenCuloare), S("<alb>"));
    EXPECT_EQ(calls, 1);
    const TCuloareSimplu ext{"alb", "", "stejar", ""};
    // With the third part filled the long form is used, and there the empty parts do go through
    // the function.
    EXPECT_EQ(ext.CuloareCompletaTradusa(proc, ttDenCuloare), S("<alb>;X;<stejar>;X"));
    const TTranslateTextSimple gen = [](const QString& t) { return t.toUpper(); };
    EXPECT_EQ(ext.CuloareCompletaTradusaGeneral(gen), S("ALB;;STEJAR;"));
    // No translation function given: codes stay untranslated instead of failing.
    EXPECT_EQ(ext.CuloareCompletaTradusa({}, ttDenCuloare), S("alb;;stejar;"));
    EXPECT_EQ(ext.CuloareCompletaTradusaGeneral({}), S("alb;;stejar;"));
}

TEST(TCuloareSimplu, Predicates) {
    TCuloareSimplu c{"1015", "7016", "9016", ""};
    EXPECT_TRUE(c.AreCuloriAplicate());
    EXPECT_TRUE(c.AreCuloareAplExt());
    // Swaps the second and third parts; the base and the fourth stay where they are.
    c.InvAplIntExt();
    EXPECT_EQ(c, (TCuloareSimplu{"1015", "9016", "7016", ""}));
    EXPECT_FALSE(c.SameWith({"1015", "9016", "7016", "x"}));
    EXPECT_FALSE(TCuloareSimplu::Same({"a", "", "", ""}, {"A", "", "", ""})); // case-sensitive
    // Empties the three parts after the base, which is why the object is not yet empty until
    // Clear.
    c.ClearApl();
    EXPECT_EQ(c, (TCuloareSimplu{"1015", "", "", ""}));
    EXPECT_FALSE(c.IsEmpty());
    c.Clear();
    EXPECT_TRUE(c.IsEmpty());
}

TEST(TCuloareBaza, LoadTCuloareLeavesOutsideWhite) {
    TCuloare cul{"Stejar", "S1", "Folii", "P2", "-ST", 0x123456, "stejar.png"};
    TCuloareBaza b;
    // Leftovers from an earlier load, so that the check below shows the outside fields being reset
    // and not merely left at their defaults.
    b.RGBExt = 5;
    b.DbImageExt = QStringLiteral("old.png");
    b.LoadTCuloare(cul);
    // The one colour and image of the source go to the inside, while the outside is set to white
    // with no image. The source's "-ST" has no counterpart in the result.
    EXPECT_EQ(b, (TCuloareBaza{"Stejar", "S1", "Folii", "P2", 0x123456, RGBAlb, "stejar.png", ""}));
    cul.Clear();
    // 16777215 is 0xFFFFFF, white.
    EXPECT_EQ(cul.RGB, 16777215);
    EXPECT_TRUE(cul.Culoare.isEmpty());
    b.Clear();
    EXPECT_EQ(b.RGBInt, 16777215);
    EXPECT_TRUE(b.DbImageInt.isEmpty());
}

TEST(TZRBorder, TextForm) {
    struct Case {
        const char* text;
        TZRBorder expected;
    };
    // Pieces are split at single blanks and, unlike version pieces, empty ones keep their place
    // and read as 0: "5  7" gives 5, 0, 7, 0. Unreadable numbers also read as 0 instead of
    // raising.
    const Case cases[] = {
        {"10 10 15 5", {10, 10, 15, 5}},     {"5  7", {5, 0, 7, 0}}, // two blanks give an empty piece
        {"a b c d", {0, 0, 0, 0}},           {"", {0, 0, 0, 0}},      {"-3 4", {-3, 4, 0, 0}},
        {"1 2 3 4 5", {1, 2, 3, 4}},         {"1\t 2", {1, 2, 0, 0}}, // pieces are trimmed
        {"99999999999 1 2 3", {0, 1, 2, 3}},                          // out of range reads as invalid
    };
    for (const auto& c : cases)
        EXPECT_EQ(TZRBorder::Create(S(c.text)), c.expected) << c.text;
    const TZRBorder b = TZRBorder::Create(10, 10, 15, 5);
    EXPECT_EQ(b.AsString(), S("10 10 15 5"));
    EXPECT_EQ(TZRBorder::Create(b.AsString()), b);
    EXPECT_EQ(TZRBorder::Create(-7).AsString(), S("-7 -7 -7 -7"));
    // The two sums are 10 + 10 and 15 + 5.
    EXPECT_EQ(b.Width(), 20);
    EXPECT_EQ(b.Height(), 20);
    // INT_MAX + INT_MAX would overflow a signed int, which is undefined behaviour, so the sum
    // stops at the limit.
    EXPECT_EQ(TZRBorder::Create(INT_MAX).Width(), INT_MAX); // saturated
    EXPECT_EQ(TZRBorder::Create(INT_MIN).Height(), INT_MIN);
}

TEST(QKDefs, CategoriesAndExceptions) {
    // Fixed numbers make an enumerator inserted ahead of these show up as a failure. The last
    // category also has to stay one below the category count.
    EXPECT_EQ(static_cast<int>(ttDenTipGarnituriBataie), 23);
    EXPECT_EQ(static_cast<int>(ttMesajeScript), 28);
    EXPECT_EQ(static_cast<int>(ttDenManopera), NrCategoriiTraducereBazaDate - 1);
    TSetCategorieTraducereBazaDate s{ttNu, ttDenManopera};
    EXPECT_TRUE(s.contains(ttDenManopera));
    EXPECT_FALSE(s.contains(ttTavermo));
    EXPECT_EQ(static_cast<int>(TTipProfilSimplu::RamaSudataAcc), 14);
    EXPECT_EQ(static_cast<int>(TTipCuloriApl::DoarExtOblig), 7);
    EXPECT_EQ(static_cast<int>(tacOptiPtConsum_Manual), 3);
    try {
        throw EDoNotSendException(QStringLiteral("Arhiva deteriorata"));
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), S("Arhiva deteriorata"));
        EXPECT_NE(dynamic_cast<const EDoNotSendException*>(&e), nullptr);
    }
    EXPECT_EQ(TZRNameValuePairStr::Create(S("a"), S("b")), (TZRNameValuePairStr{"a", "b"}));
}

} // namespace
} // namespace zr
