/*
 * Checks Format and SameFormatPlaceholders with tables of inputs and expected texts. The Format
 * tables go through runCases, which is given the regional settings explicitly, so results do not
 * depend on the machine's locale. Separate tables cover valid placeholders, other separators and
 * faulty formats, and a last one decides whether a translated text asks for the same arguments as
 * the original.
 */
#include "platform/Format.h"

#include <gtest/gtest.h>

#include <limits>

namespace zr {
namespace {

RegionalSettings commaSettings() {
    // Starts from the invariant settings and swaps the two separators, so nothing else can explain
    // a different result.
    RegionalSettings rs = RegionalSettings::invariant();
    rs.decimalSeparator = u',';
    rs.thousandSeparator = u'.';
    return rs;
}

struct FormatCase {
    const char* format;
    // The C++ type of each literal is kept in the QVariant and matters: "%u" of int -1 gives
    // 4294967295, of qint64 -1 gives 18446744073709551615.
    QVariantList args;
    const char* expected;
};

void runCases(const std::vector<FormatCase>& cases, const RegionalSettings& rs) {
    for (const FormatCase& c : cases)
        EXPECT_EQ(Format(QString::fromUtf8(c.format), c.args, rs), QString::fromUtf8(c.expected)) << c.format;
}

TEST(Format, WellFormedPlaceholders) {
    // Halves round away from zero (2.5 gives 3, 2.25 with one decimal gives 2.3), and a value that
    // rounds to zero loses its sign. For "%e" the precision counts all significant digits: 9.999
    // with two becomes 1.0E+001. An explicit index also moves the running position, so after
    // "%1:s" a plain "%s" takes argument 2, here "c".
    const std::vector<FormatCase> cases = {
        {"Cod bare negăsit!", {}, "Cod bare negăsit!"},
        {"%s nerealizat.", {QStringLiteral("Toc")}, "Toc nerealizat."},
        {"%d%%", {42}, "42%"},
        {"[%5d]", {42}, "[   42]"},
        {"[%-5d]", {42}, "[42   ]"},
        {"[%.4d]", {-42}, "[-0042]"},
        {"%d", {std::numeric_limits<qint64>::min()}, "-9223372036854775808"},
        {"%u", {-1}, "4294967295"},
        {"%u", {qint64(-1)}, "18446744073709551615"},
        {"%x", {255}, "FF"},
        {"%.4x", {255}, "00FF"},
        {"%x", {-1}, "FFFFFFFF"},
        {"%p", {255}, "000000FF"},
        {"%f", {1.5}, "1.50"},
        {"%.3f", {2.0}, "2.000"},
        {"%.0f", {2.5}, "3"},
        {"%.2f", {-0.001}, "0.00"},
        {"%.1f", {9.96}, "10.0"},
        {"%.2e", {9.999}, "1.0E+001"},
        {"%f", {7}, "7.00"},
        {"%e", {1234.5}, "1.23450000000000E+003"},
        {"%.3e", {-0.000123}, "-1.23E-004"},
        {"%g", {0.5}, "0.5"},
        {"%g", {1e20}, "1E+020"},
        {"%g", {100.0}, "100"},
        {"%g", {0.000001}, "1E-006"},
        {"%n", {1234567.891}, "1,234,567.89"},
        {"%.0n", {-1234.0}, "-1,234"},
        {"%m", {1000}, "1,000.00"},
        {"%s/%s", {QStringLiteral("a"), QStringLiteral("b")}, "a/b"},
        {"%1:s %0:s", {QStringLiteral("a"), QStringLiteral("b")}, "b a"},
        {"%1:s %s", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, "b c"},
        {"[%*d]", {4, 7}, "[   7]"},
        {"[%-*s]", {3, QStringLiteral("x")}, "[x  ]"},
        {"[%.*f]", {1, 2.25}, "[2.3]"},
        {"[%.2s]", {QStringLiteral("abc")}, "[ab]"},
        {"%f", {std::numeric_limits<double>::quiet_NaN()}, "NAN"},
        {"%f", {-std::numeric_limits<double>::infinity()}, "-INF"},
        {"%s", {QChar(u'ș')}, "ș"},
    };
    runCases(cases, RegionalSettings::invariant());
}

TEST(Format, FloatsUseTheRegionalSeparators) {
    // Only float formats use the separators; "%d" of 1234567 stays without grouping.
    const std::vector<FormatCase> cases = {
        {"%f", {1.5}, "1,50"},  {"%n", {1234567.5}, "1.234.567,50"}, {"%e", {1.5}, "1,50000000000000E+000"},
        {"%g", {0.25}, "0,25"}, {"%d", {1234567}, "1234567"},
    };
    runCases(cases, commaSettings());
}

// Formats come from translation files: nothing may crash, every fault gives a fixed text.
TEST(Format, MalformedFormatsAndArgumentsGiveDefinedTexts) {
    // Two rules cover these rows. A placeholder that is incomplete, too wide or without its
    // argument stays in the text as written, while an argument of the wrong type is shown as its
    // own text. In "%2:s %s" the missing index 2 still moves the position on, so the second
    // placeholder finds nothing either. A negative "*" width aligns left: -3 and 7 give "7" and
    // two spaces.
    const std::vector<FormatCase> cases = {
        {"100%", {}, "100%"},
        {"%", {1}, "%"},
        {"a %q b", {1}, "a %q b"},
        {"%5", {1}, "%5"},
        {"%1:", {1}, "%1:"},
        {"%:s", {QStringLiteral("x")}, "%:s"},
        {"%-s", {QStringLiteral("x")}, "x"},
        {"%s %s", {QStringLiteral("x")}, "x %s"},
        {"%s", {}, "%s"},
        {"%5:s", {QStringLiteral("x")}, "%5:s"},
        {"%2:s %s", {QStringLiteral("a")}, "%2:s %s"},
        {"%d", {QStringLiteral("abc")}, "abc"},
        {"[%4d]", {QStringLiteral("ab")}, "[  ab]"},
        {"%d", {2.5}, "2.5"},
        {"%f", {QStringLiteral("x")}, "x"},
        {"%d", {true}, "True"},
        {"%d", {QVariant()}, ""},
        {"%s", {42}, "42"},
        {"%99999d", {1}, "%99999d"},
        {"%.99999f", {1.0}, "%.99999f"},
        {"%*d", {QStringLiteral("w"), 1}, "%*d"},
        {"%*d", {100000, 1}, "%*d"},
        {"[%*d]", {-3, 7}, "[7  ]"},
        {"%d %d", {1}, "1 %d"},
    };
    runCases(cases, RegionalSettings::invariant());
}

TEST(Format, LargeButAllowedWidthsStayBounded) {
    const QString s = Format(QStringLiteral("%4096s|"), {QStringLiteral("x")}, RegionalSettings::invariant());
    // 4096 characters of padded text plus the "|"; a width of 99999 is refused in the table above.
    EXPECT_EQ(s.size(), 4097);
    const QString f = Format(QStringLiteral("%.4096f"), {1e300}, RegionalSettings::invariant());
    EXPECT_TRUE(f.startsWith(u'1'));
}

TEST(Format, PlaceholderSlotsDecideWhetherATranslationFits) {
    struct Case {
        const char* romanian;
        const char* translated;
        bool same;
    };
    // What counts is which argument slots are used and their kind, not order, width or precision.
    // "%d" and "%x" both take an integer, "%.2f" and "%n" both a float. "%1:s" twice leaves slot 0
    // unused, and "*" takes an argument of its own, so both differ. "% d" in "100% done" is plain
    // text here, unlike in C's printf.
    const Case cases[] = {
        {"%s nerealizat.", "%s not done.", true},
        {"%s nerealizat.", "Not done: %s", true},
        {"%s nerealizat.", "Not done.", false},
        {"%s nerealizat.", "%s not done %s", false},
        {"%s nerealizat.", "%d not done.", false},
        {"%d piese", "%5d pieces", true},
        {"%d piese", "%x pieces", true},
        {"%.2f lei", "%n lei", true},
        {"%.2f lei", "%s lei", false},
        {"Din %s în %s", "From %0:s to %1:s", true},
        {"Din %s în %s", "To %1:s from %0:s", true},
        {"Din %s în %s", "From %1:s to %1:s", false},
        {"100% gata", "100% done", true},
        {"Fără", "None", true},
        {"%%", "", true},
        {"%*d", "%d", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SameFormatPlaceholders(QString::fromUtf8(c.romanian), QString::fromUtf8(c.translated)),
                  c.same)
            << c.romanian << " | " << c.translated;
}

} // namespace
} // namespace zr
