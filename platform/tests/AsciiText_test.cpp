/*
 * Compares the ASCII text helpers with fixed expected results, from comparison and case copies to
 * trimming and line splitting. A table of pairs drives the comparison test, where one expected
 * order also settles what the equality and less-than helpers must return. The other tests call the
 * helpers directly with values at the edges of their ranges, with empty input and with characters
 * outside ASCII, which must neither fold nor count as blanks or digits.
 */
#include "platform/AsciiText.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

struct CompareCase {
    const char16_t* a;
    const char16_t* b;
    int order; // compareTextAscii(a, b)
};

// Only A-Z fold; letters outside ASCII and the signs between 'Z' and 'a' keep their own code.
// clang-format off
const CompareCase kCompareCases[] = {
    {u"", u"", 0},
    {u"Nume", u"nUME", 0},
    {u"abc", u"abd", -1},
    {u"ab", u"ABC", -1},
    {u"ABC", u"ab", 1},
    {u"\u00e2", u"\u00c2", 1}, // a-circumflex is not folded
    {u"_", u"a", 1},           // '_' sorts after A..Z once upper-cased
    {u"Z", u"_", -1},
    {u"@", u"`", -1},          // neighbours of the letter ranges stay apart
    {u"[", u"{", -1},
};
// clang-format on

TEST(AsciiText, CompareAndSameFoldOnlyAsciiLetters) {
    for (const CompareCase& c : kCompareCases) {
        const QStringView a(c.a), b(c.b);
        SCOPED_TRACE((a.toString() + QStringLiteral(" / ") + b.toString()).toStdString());
        EXPECT_EQ(compareTextAscii(a, b), c.order);
        // Swapped arguments must give the negated order, so the results are exactly -1, 0 and 1
        // and not just any negative or positive number.
        EXPECT_EQ(compareTextAscii(b, a), -c.order);
        EXPECT_EQ(sameTextAscii(a, b), c.order == 0);
        EXPECT_EQ(lessTextAscii(a, b), c.order < 0);
    }
}

TEST(AsciiText, StartsAndEndsWith) {
    EXPECT_TRUE(startsWithTextAscii(u"Arhiva\\Sub", u"ARHIVA"));
    EXPECT_TRUE(startsWithTextAscii(u"abc", u""));
    EXPECT_FALSE(startsWithTextAscii(u"ab", u"abc"));
    EXPECT_FALSE(startsWithTextAscii(u"\u00e2b", u"\u00c2b"));
    EXPECT_TRUE(endsWithTextAscii(u"date.ZR17B", u".zr17b"));
    // A suffix longer than the text is a plain no, like the prefix "abc" of "ab" above.
    EXPECT_FALSE(endsWithTextAscii(u"b", u"ab"));
    EXPECT_FALSE(endsWithTextAscii(u"date.zr17c", u".zr17b"));
}

TEST(AsciiText, UpperAndLowerCopies) {
    EXPECT_EQ(asciiUpper(u"Camp_1 \u00e2z"), QString::fromUtf16(u"CAMP_1 \u00e2Z"));
    EXPECT_EQ(asciiLower(u"Camp_1 \u00c2Z"), QString::fromUtf16(u"camp_1 \u00c2z"));
    EXPECT_EQ(asciiUpper(QStringView()), QString());
    // As a static_assert this also needs the one-character overloads to be constexpr; '{' follows
    // 'z' and '@' precedes 'A', so a range one too wide fails to compile.
    static_assert(asciiUpper(u'q') == u'Q' && asciiUpper(u'{') == u'{' && asciiLower(u'@') == u'@');
}

TEST(AsciiText, HexDigits) {
    const QString digits = QStringLiteral("0123456789ABCDEFabcdef");
    const int values[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
    for (qsizetype i = 0; i < digits.size(); ++i)
        EXPECT_EQ(asciiHexDigit(digits[i].unicode()), values[i]) << i;
    // Direct neighbours of the three digit ranges, then the fullwidth zero and NUL; the answer is
    // -1 because 0 is a valid digit value.
    for (char16_t c : {u'/', u':', u'@', u'G', u'`', u'g', u'\uff10', u'\0'})
        EXPECT_EQ(asciiHexDigit(c), -1) << int(c);
}

TEST(AsciiText, TrimTakesCodes32AndBelowOnly) {
    EXPECT_EQ(trimBlanks(u" \t\r\n\u0001a b\u001f "), QStringLiteral("a b"));
    EXPECT_EQ(trimBlanks(u" \t "), QString());
    EXPECT_EQ(trimBlanks(u"\u00a0x\u00a0"), QString::fromUtf16(u"\u00a0x\u00a0")); // no-break space stays
    EXPECT_EQ(trimmedBlanks(u"x").size(), 1);
}

TEST(AsciiText, SplitLinesAtEveryKindOfBreak) {
    const struct {
        const char* text;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"a\r\n", {"a"}},           // a break at the end adds no line
        {"a\n\rb", {"a", "", "b"}}, // LF CR is two breaks
        {"\r\n\r\n", {"", ""}},
        {"a\r\r\nb", {"a", "", "b"}},
    };
    // In "a\r\r\nb" the first CR ends "a", then CR LF together end an empty line, which leaves
    // "b".
    for (const auto& c : cases)
        EXPECT_EQ(splitLines(QString::fromLatin1(c.text)), c.lines) << c.text;
}

} // namespace
} // namespace zr
