/*
 * Tests general helper functions for number texts, rounding, versions, lists, accents, SQL and XML
 * texts, and files, mostly through tables of inputs and expected results. Several of them depend
 * on process-wide state: regional settings, the ANSI code page, the application version, the
 * accent-free search switch and the wait function. Fixtures reset the regional settings, the code
 * page and the wait function, while the test bodies that change the version or the search switch
 * put them back themselves. File tests work in a temporary folder and record waits instead of
 * sleeping.
 */
#include "foundation/FunctiiGenerale.h"

#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/IniFile.h"
#include "platform/RegionalSettings.h"
#include "platform/Zip.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace zr {
namespace {

// Regional settings changed by a test and restored after it.
class FGRegional : public ::testing::Test {
protected:
    // Assigns the invariant settings rather than a saved copy, so a test that needs another
    // separator has to set it itself.
    void TearDown() override { RegionalSettings::current() = RegionalSettings::invariant(); }
    static void setDecimal(QChar c) { RegionalSettings::current().decimalSeparator = c; }
};

// Builds a local date and time; month and day count from 1, and the time parts left out mean
// midnight.
QDateTime dt(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, n, s, ms));
}

// ---------------------------------------------------------------- number texts

using FGNumberTexts = FGRegional;

TEST_F(FGNumberTexts, ReadersReturnDefaultsOnBadText) {
    struct Case {
        QChar decimal;
        const char* text;
        // It is -1 in each row, a number that no readable row yields, so a default cannot be
        // mistaken for a parsed value.
        double implicit;
        double real;  // TextInReal
        double punct; // TextInRealPunctImplicit
    };
    // Under a comma locale "1.5" is unreadable for TextInReal, which answers the default, while
    // TextInRealPunctImplicit still reads 1.5. A leading space or a second separator makes both
    // answer the default.
    const Case cases[] = {
        {u'.', "1.5", -1, 1.5, 1.5}, {u'.', "", -1, -1, -1},           {u'.', "abc", -1, -1, -1},
        {u'.', "1,5", -1, -1, -1},   {u'.', "-2e3", -1, -2000, -2000}, {u',', "1.5", -1, -1, 1.5},
        {u',', "1,5", -1, 1.5, 1.5}, // a comma text still reads under a comma locale
        {u',', " 1,5", -1, -1, -1},  {u',', "1.5.1", -1, -1, -1},
    };
    for (const auto& c : cases) {
        setDecimal(c.decimal);
        const QString t = QString::fromUtf8(c.text);
        EXPECT_DOUBLE_EQ(TextInReal(t, c.implicit), c.real) << c.text << " sep " << char(c.decimal.unicode());
        EXPECT_DOUBLE_EQ(TextInRealPunctImplicit(t, c.implicit), c.punct) << c.text;
    }
    setDecimal(u',');
    // This reader takes no default and answers 0 for unreadable text, so a caller cannot tell
    // "abc" from "0".
    EXPECT_DOUBLE_EQ(TextInRealPunct(QStringLiteral("1.5")), 1.5);
    EXPECT_DOUBLE_EQ(TextInRealPunct(QStringLiteral("abc")), 0.0);
    EXPECT_TRUE(EsteReal(QStringLiteral("1,5")));
    EXPECT_FALSE(EsteReal(QStringLiteral("1.5")));
}

TEST_F(FGNumberTexts, RealWrittenWithFifteenDigitsAndGivenSeparator) {
    struct Case {
        QChar sep;
        double value;
        const char* expected;
    };
    // The rows mark where plain digits give way to an exponent: 0.0001 stays plain and 1.5e-5 does
    // not; 123456789012345 has 15 digits and stays plain, while 1e15 needs 16 and becomes "1E15".
    // Longer values are rounded to 15 digits, and negative zero loses its sign.
    const Case cases[] = {
        {u',', 1.5, "1,5"},
        {u'.', 0.1 + 0.2, "0.3"}, // 15 digits hide the binary noise
        {u'.', 100.0, "100"},
        {u'.', -0.0, "0"},
        {u'.', 0.0001, "0.0001"},
        {u'.', 1.5e-5, "1.5E-5"},
        {u'.', 1e15, "1E15"},
        {u'.', 123456789012345678.0, "1.23456789012346E17"},
        {u'.', 123456789012345.0, "123456789012345"},
        {u'.', -2.25, "-2.25"},
        {u'.', std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {u'.', -std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RealInTextCuSeparator(c.sep, c.value), QString::fromLatin1(c.expected)) << c.expected;
        setDecimal(u','); // the regional separator does not leak into the result
        EXPECT_EQ(RealInTextCuSeparator(c.sep, c.value), QString::fromLatin1(c.expected)) << c.expected;
        // Puts the point back, so the first check of the next row runs under a regional separator
        // other than the comma.
        setDecimal(u'.');
    }
}

TEST(FGNumberTextsInt, IntegerTexts) {
    // Only an empty text gives the default here. A text that is present but unreadable raises an
    // error, unlike in the real-number readers above.
    EXPECT_EQ(TextInIntregImplicit(QString(), 7), 7);
    EXPECT_EQ(TextInIntregImplicit(QStringLiteral("-12"), 7), -12);
    EXPECT_THROW(TextInIntregImplicit(QStringLiteral("x"), 7), EConvertError);
    // 2147483648 is 2^31, one more than a 32-bit int can hold, so it is refused rather than
    // wrapped to a negative number.
    EXPECT_THROW(TextInIntregImplicit(QStringLiteral("2147483648"), 7), EConvertError);
    struct Case {
        const char* text;
        bool intreg;
    };
    // The test is strict: a leading space, a decimal point, a hex prefix and a value past the int
    // range all answer false, while a minus sign is accepted, even before 0.
    const Case cases[] = {{"12", true}, {"-0", true},         {"1.0", false},        {" 1", false},
                          {"", false},  {"2147483647", true}, {"2147483648", false}, {"0x10", false}};
    for (const auto& c : cases)
        EXPECT_EQ(EsteIntreg(QString::fromLatin1(c.text)), c.intreg) << c.text;
    int a = 5, b = 2;
    // Swaps the two variables in place when they are out of order: 5 and 2 become 2 and 5. The
    // second call finds them in order and leaves a at 2.
    OrdoneazaCrescator(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 5);
    OrdoneazaCrescator(a, b);
    EXPECT_EQ(a, 2);
}

// ---------------------------------------------------------------- rounding

TEST(FGRounding, SafeRoundingIsHalfEvenAndZeroWhenUnconvertible) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        qint64 expected;
    };
    // Ties go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. NaN, infinities and values
    // outside the 64-bit range give 0, which a caller cannot tell from a true zero. The range is
    // lopsided: -2^63 still fits and comes back unchanged.
    const Case cases[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-3.5, -4},
        {0.5, 0},
        {1.5, 2},
        {2.4999, 2},
        {2.5001, 3},
        {-0.4, 0},
        {nan, 0},
        {inf, 0},
        {-inf, 0},
        {1e19, 0},
        {-1e19, 0},
        {9.2e18, 9200000000000000000},
        {-9223372036854775808.0, std::numeric_limits<qint64>::min()},
        {9223372036854775808.0, 0}, // 2^63 is one past the largest 64-bit integer
    };
    for (const auto& c : cases)
        EXPECT_EQ(RotunjireSigura(c.value), c.expected) << c.value;
    // 2.5 and 3.5 are exact in single precision too, so these are true ties and not results of the
    // float conversion.
    EXPECT_EQ(RotunjireSiguraSingle(2.5f), 2);
    EXPECT_EQ(RotunjireSiguraSingle(3.5f), 4);
    EXPECT_EQ(RotunjireSiguraSingle(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(FGRounding, DecimalRoundingIsHalfAwayFromZero) {
    struct Case {
        // The exponent is the power of ten to round to: 1 rounds to tens, 0 to whole numbers and
        // -2 to hundredths.
        int exponent;
        double value;
        double expected;
    };
    // Ties move away from zero, so -2.5 gives -3 where RotunjireSigura gives -2. With exponent 127
    // the unit is 10^127; 1e126 is a tenth of that and rounds to 0.
    const Case cases[] =
        {
            {0, 2.5, 3},     {0, -2.5, -3},     {1, 25, 30},       {1, -25, -30},
            {2, 149, 100},   {2, 150, 200},     {-2, 1.234, 1.23}, {-1, 0.25, 0.3},
            {0, 0.49, 0},    {0, 1e300, 1e300}, {-128, 1.5, 1.5}, // scaled past 2^52: nothing left to round
            {127, 1e126, 0},
        };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RotunjireLaZecimale(c.exponent, c.value), c.expected)
            << c.exponent << " " << c.value;
    // The accepted exponents run from -128 to 127, and these two calls use the first value past
    // each end.
    EXPECT_THROW(RotunjireLaZecimale(128, 1), ERangeError);
    EXPECT_THROW(RotunjireLaZecimale(-129, 1), ERangeError);
}

TEST(FGRounding, DoubleRoundingAndItsRange) {
    // One step of rounding would give 1.00; rounding to 3 decimals first gives 1.005, then 1.01.
    EXPECT_DOUBLE_EQ(RotunjireDubla(-2, 1.0049), 1.01);
    // 2.45 is rounded to one decimal first, giving 2.5, and then to 3; a single step would give 2.
    EXPECT_DOUBLE_EQ(RotunjireDubla(0, 2.45), 3);
    EXPECT_DOUBLE_EQ(RotunjireDubla(0, -2.45), -3);
    // The accepted exponents run from -36 to 37, narrower than for the single rounding. At the
    // limits only acceptance is checked, not the result.
    EXPECT_NO_THROW(RotunjireDubla(-36, 1.0));
    EXPECT_NO_THROW(RotunjireDubla(37, 1.0));
    EXPECT_THROW(RotunjireDubla(-37, 1.0), ERangeError);
    EXPECT_THROW(RotunjireDubla(38, 1.0), ERangeError);
}

TEST(FGRounding, TwoStepRoundingHalfEvenEachStep) {
    struct Case {
        double value;
        qint64 expected;
    };
    // The first step keeps one decimal and the second none: 2.44 becomes 2.4 and then 2, and 2.56
    // becomes 2.6 and then 3. Values that do not fit 64 bits give 0, as in RotunjireSigura.
    const Case cases[] = {
        {1.46, 2}, // 1.5 -> 2 (one step would give 1)
        {2.46, 2}, // 2.5 -> 2
        {3.46, 4}, // 3.5 -> 4
        {2.44, 2}, {2.56, 3},  {-1.46, -2}, {0.0, 0}, {std::numeric_limits<double>::quiet_NaN(), 0},
        {1e20, 0}, {-1e20, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RotunjireInDouaTrepte(c.value), c.expected) << c.value;
}

TEST(FGRounding, TruncWithToleranceLiftsOnlyTinyShortfalls) {
    struct Case {
        double value;
        qint64 expected;
    };
    // A shortfall of 4e-11 is lifted to the next integer and one of 7e-11 is not, so the limit
    // lies between them. Negative values mirror this: -2.99999999999 gives -3, while -2.9999 is
    // cut towards zero to -2.
    const Case cases[] = {
        {2.99999999999, 3},
        {2.9999, 2},
        {2.99999999996, 3},
        {2.99999999993, 2},
        {3.00000000001, 3},
        {-2.99999999999, -3},
        {-2.9999, -2},
        {0.0, 0},
        {0.99999999999, 1},
        {962062.0, 962062},
        {1000000.0, 1000000},
        {123456789.0, 123456789},
        {4503599627370496.0, 4503599627370496},
        {-962063.0, -962063},
        // Defined results where no 64-bit integer fits.
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 0},
        {1e19, 0},
        {-1e19, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TruncCuToleranta(c.value), c.expected) << c.value;
    // Every exact integer gives itself, also where rounding through 11 decimals loses one.
    for (qint64 n = 962000; n < 972000; ++n)
        ASSERT_EQ(TruncCuToleranta(static_cast<double>(n)), n);
    // Steps through 1, 4, 13, 40 and so on, to cover all magnitudes in few steps. Below 2^52 each
    // integer has an exact double, so the cast loses nothing.
    for (qint64 n = 1; n < (qint64(1) << 52); n = n * 3 + 1)
        ASSERT_EQ(TruncCuToleranta(static_cast<double>(n)), n);
}

TEST(FGVersions, DecomposedAndReadFromText) {
    TQKVersion v;
    // The packed number has no place for Build, so this value shows that DescompuneVersiune leaves
    // the field as it was.
    v.Build = 5;
    // The last three digits are the release and the three before them the minor number: 17 001 061
    // reads as 17, 1 and 61.
    DescompuneVersiune(17001061, v);
    EXPECT_EQ(v.Major, 17);
    EXPECT_EQ(v.Minor, 1);
    EXPECT_EQ(v.Release, 61);
    EXPECT_EQ(v.Build, 5);
    VersiuneDinText(QStringLiteral("16.4.2.9"), v);
    EXPECT_EQ(v, (TQKVersion{16, 4, 2, 9}));
}

TEST(FGVersions, RunningProgramVersionComesFromTheApplication) {
    // Only non-fatal checks follow, so the line that puts the saved version back is reached even
    // when one of them fails.
    const QString saved = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("17.1.61.7"));
    TQKVersion v;
    VersiuneExe(v);
    EXPECT_EQ(v, (TQKVersion{17, 1, 61, 7}));
    // Untouched outputs would add up to -4, so the sum of 0 below shows that the function wrote to
    // them although the file carries no version.
    int ma = -1, mi = -1, bu = -1, re = -1;
    VersiuneFisier(QStringLiteral("/etc/hostname"), ma, mi, bu, re);
    EXPECT_EQ(ma + mi + bu + re, 0);
    QCoreApplication::setApplicationVersion(saved);
    EXPECT_GT(MemorieFolosita(), 0);
}

// ---------------------------------------------------------------- texts and lists

TEST(FGTexts, IndexInArrayFoldsOnlyAsciiCase) {
    // The entries differ in case, in outer spaces and in an accented capital, so each option
    // changes which index is found.
    const QStringList arr{QStringLiteral("a"), QStringLiteral("B"), QStringLiteral(" b "),
                          QString::fromUtf8("Ă")};
    struct Case {
        const char* text;
        bool cs;
        bool trim;
        int expected;
    };
    // The first match wins: " B" with trimming and without case fits both entry 1 and entry 2, and
    // 1 is returned. With case and trimming "b" passes over "B" and finds " b " at 2. The small
    // "ă" never matches "Ă".
    const Case cases[] = {
        {"b", false, false, 1},  {"b", true, false, -1},  {"b", true, true, 2},  {" B", false, true, 1},
        {" b ", true, false, 2}, {"ă", false, false, -1}, {"Ă", true, false, 3}, {"z", false, true, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IndexInArray(QString::fromUtf8(c.text), arr, c.cs, c.trim), c.expected) << c.text;
        EXPECT_EQ(TextInArray(QString::fromUtf8(c.text), arr, c.cs, c.trim), c.expected >= 0) << c.text;
    }
    EXPECT_EQ(IndexInArray(QStringLiteral("x"), {}, false, false), -1);
    EXPECT_TRUE(IntregInArray(3, {1, 3}));
    EXPECT_FALSE(IntregInArray(2, {1, 3}));
}

TEST(FGTexts, SplittingAndJoining) {
    struct Case {
        const char* text;
        char delim;
        bool skipEmpty;
        // When true, the spaces around each part are kept.
        bool noTrim;
        QStringList expected;
    };
    // Quotes protect a delimiter, and a doubled quote inside them stands for one quote. A quote
    // left open takes the rest of the text, delimiters included. A delimiter at either end adds an
    // empty part, but an empty text gives an empty list, not a list with one empty part.
    const Case cases[] = {
        {"a;;b", ';', true, false, {"a", "b"}},
        {"a;;b", ';', false, false, {"a", "", "b"}},
        {" a ; b ", ';', false, false, {"a", "b"}},
        {" a ; b ", ';', false, true, {" a ", " b "}},
        {"\"x;y\";z", ';', false, false, {"x;y", "z"}},
        {"\"say \"\"hi\"\"\"", ';', false, false, {"say \"hi\""}},
        {"a;", ';', false, false, {"a", ""}},
        {";a", ';', false, false, {"", "a"}},
        {"", ';', false, false, {}},
        {"a b,c", ',', false, false, {"a b", "c"}},
        {"\"open;rest", ';', false, false, {"open;rest"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImparteTextInLista(QString::fromUtf8(c.text), QChar(c.delim), c.skipEmpty, c.noTrim),
                  c.expected)
            << c.text;

    // Empty, unreadable and out-of-range parts are dropped without an error, so seven parts give
    // four numbers, and a position in the result says nothing about the position in the text.
    EXPECT_EQ(TextInArrayIntregi(QStringLiteral("1; 2;x; -3;;4 ;99999999999"), QStringLiteral(";")),
              (QList<int>{1, 2, -3, 4}));
    EXPECT_EQ(TextInArrayIntregi(QString(), QStringLiteral(",")), QList<int>());
    // An empty delimiter splits nothing; the whole text is read as one number.
    EXPECT_EQ(TextInArrayIntregi(QStringLiteral("5"), QString()), QList<int>{5});
    EXPECT_EQ(TextInArrayIntregi(QStringLiteral("1<>2"), QStringLiteral("<>")), (QList<int>{1, 2}));
    EXPECT_EQ(ArrayIntregiInText({1, -2, 3}, QStringLiteral(", ")), QStringLiteral("1, -2, 3"));
    EXPECT_EQ(ArrayIntregiInText({}, QStringLiteral(",")), QString());
    EXPECT_EQ(ListaInTextCuVirgula({QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("a, b"));
    // Lines are joined with CR LF, with no break after the last one.
    EXPECT_EQ(TextFaraUltimulRand({QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("a\r\nb"));

    // CR LF, LF and a lone CR each end a line. The final break adds no line of its own, so "a\r\n"
    // is one line, while a second break adds an empty one.
    const struct {
        const char* text;
        QStringList lines;
    } lineCases[] = {
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}}, {"a\r\n", {"a"}}, {"a\r\n\r\n", {"a", ""}}, {"", {}}};
    for (const auto& c : lineCases)
        EXPECT_EQ(ListaDinText(QString::fromLatin1(c.text)), c.lines) << c.text;
}

TEST(FGTexts, TextInListTrimmedOrByLines) {
    struct Case {
        const char* text;
        const char* list;
        bool trimmed;
        bool expected;
    };
    // Case is ignored in both modes: "B" is found in "a\nb" without trimming. A lone CR separates
    // lines only in the untrimmed mode. An empty text counts as found in an empty list, and
    // accented letters are not folded.
    const Case cases[] = {
        {"", "", false, true},      {"", "", true, true},
        {"x", "", true, false},     {"b", "a\r\n B \r\nc", true, true},
        {"B", "a\nb", false, true}, {" b", "a\nb", false, false},
        {"b", "a\rb", false, true}, {"b", "a\rb", true, false},
        {"ă", "Ă", true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextInLista(QString::fromUtf8(c.text), QString::fromUtf8(c.list), c.trimmed), c.expected)
            << c.text << " in " << c.list;
    // The comparison ignores case unless the caller asks for case sensitivity.
    EXPECT_TRUE(ExistaInLista(QStringLiteral("ABC"), {QStringLiteral("abc")}));
    EXPECT_FALSE(ExistaInLista(QStringLiteral("ABC"), {QStringLiteral("abc")}, Qt::CaseSensitive));
}

TEST(FGTexts, CharactersAndBytes) {
    EXPECT_EQ(StergeCaracter(QStringLiteral("a-b-c"), u'-'), QStringLiteral("abc"));
    // The space after \x1F also ends the escape; with "d" directly behind it, the compiler would
    // read \x1Fd as a single character. The space itself is no control character and stays.
    QString t = QStringLiteral("a\tb\nc\x1F d");
    InlocuiesteCaractereControl(t, u'_');
    EXPECT_EQ(t, QStringLiteral("a_b_c_ d"));
    EXPECT_TRUE(TexteEgaleFaraCR(QStringLiteral("a\r\nb"), QStringLiteral("a\nb")));
    // Only the CR is ignored; a further LF still makes the texts differ.
    EXPECT_FALSE(TexteEgaleFaraCR(QStringLiteral("a\r\nb"), QStringLiteral("a\nb\n")));
    EXPECT_FALSE(ContineLitere(QStringLiteral("123 -_")));
    EXPECT_FALSE(ContineLitere(QString()));
    EXPECT_TRUE(ContineLitere(QStringLiteral("12a")));
    // Letters of other alphabets count as well, not only Latin ones. The next check needs a
    // surrogate pair to be read as one code point, since neither half is a letter by itself.
    EXPECT_TRUE(ContineLitere(QString::fromUtf8("Ж")));
    EXPECT_TRUE(ContineLitere(QString::fromUtf8("1\xF0\x9D\x90\x80"))); // a letter outside the BMP

    // Bytes and characters map one to one by number, so all 256 values have to survive the way to
    // text and back.
    QByteArray all(256, 0);
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    const QString text = OctetiInText(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text[200].unicode(), 200);
    EXPECT_EQ(TextInOcteti(text), all);
    // "é" is U+00E9 and fits one byte; "€" and "ă" lie above 255 and each become "?", so such
    // texts cannot be restored.
    EXPECT_EQ(TextInOcteti(QString::fromUtf8("aé€ă")), QByteArray("a\xE9??"));
    EXPECT_EQ(OctetiInText(QByteArray()), QString());
    EXPECT_TRUE(OctetiEgali(QByteArray("ab"), QByteArray("ab")));
    // The explicit length keeps the zero byte at the end, so the arrays differ in length, 3
    // against 2.
    EXPECT_FALSE(OctetiEgali(QByteArray("ab"), QByteArray("ab\0", 3)));
}

TEST(FGTexts, HexAndXorRoundTrips) {
    // Each UTF-16 unit becomes four digits with the low byte first: "A" is U+0041 and gives 4100,
    // "ă" is U+0103 and gives 0301.
    EXPECT_EQ(TextUnicodeInHex(QString::fromUtf8("Aă")), QStringLiteral("41000301"));
    EXPECT_EQ(TextUnicodeInHex(QString()), QString());
    // The emoji takes two units, and the last sample is half of a pair. Both must come back, so
    // the conversion may not check or repair surrogates.
    const QString samples[] = {QString::fromUtf8("Şţ €😀"), QStringLiteral("plain"), QString(QChar(0xD800))};
    for (const auto& s : samples)
        EXPECT_EQ(TextDinHexUnicode(TextUnicodeInHex(s)), s);
    EXPECT_EQ(TextDinHexUnicode(QStringLiteral("41000301").toLower()), QString::fromUtf8("Aă"));
    // A missing digit, a letter that is no hex digit and a space inside are each an error; nothing
    // is skipped.
    for (const char* bad : {"4100030", "41G0", "41 0"})
        EXPECT_THROW(TextDinHexUnicode(QString::fromLatin1(bad)), EConvertError) << bad;

    // The length is given because the data starts with a zero byte, which would otherwise end it
    // at once.
    const QByteArray data("\x00\x01\x02\x03\x04", 5);
    // The key repeats over the data as A, B, A, B, A, so the second byte is 0x01 xor 0x42 = 0x43
    // and the third 0x02 xor 0x41 = 0x43.
    EXPECT_EQ(XorCuCheie(data, QStringLiteral("AB")), QByteArray("\x41\x43\x43\x41\x45"));
    // Only the low byte of each key character counts: U+0141 acts as "A".
    EXPECT_EQ(XorCuCheie(data, QString(QChar(0x0141))), XorCuCheie(data, QStringLiteral("A")));
    const QByteArray secret("some secret bytes \xFF\x80", 20);
    const QString key = QString::fromUtf8("cheie-lungă-mai-lungă-decât-datele");
    EXPECT_NE(XorCuCheie(secret, key), secret);
    // Applying the same key twice restores the data, so one function serves both directions. The
    // key is longer than the data here, and the part left over is not used.
    EXPECT_EQ(XorCuCheie(XorCuCheie(secret, key), key), secret);
    // An empty key gives an empty result, not the data unchanged, so the data cannot be recovered
    // from it.
    EXPECT_EQ(XorCuCheie(secret, QString()), QByteArray());
    EXPECT_EQ(XorCuCheie(QByteArray(), key), QByteArray());
}

// ---------------------------------------------------------------- accents

TEST(FGAccents, RemovalDropsMarksKeepsLetters) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The cedilla and the comma-below forms of s and t both end as plain letters. Base letters of
    // other alphabets stay as they are: the Greek word loses only the accent on its last letter.
    const Case cases[] = {
        {"Şţăâîșț ŞȚĂÂÎ", "Staaist STAAI"},
        {"niño café Čeština", "nino cafe Cestina"},
        {"Ελληνικά", "Ελληνικα"},
        {"कि", "क"}, // a spacing combining vowel sign goes too
        {"a😀b", "a😀b"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EliminaDiacritice(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
    // Half a surrogate pair is not valid text and raises an error instead of being passed through.
    // It stands at index 1, and the message counts positions from 0.
    const QString broken = QString(u'a') + QChar(0xD800) + u'b';
    try {
        EliminaDiacritice(broken);
        FAIL() << "no error for an unpaired surrogate";
    } catch (const EConvertError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Invalid Unicode (")));
        EXPECT_TRUE(e.message().contains(QChar(0xD800)));
        EXPECT_TRUE(e.message().endsWith(QStringLiteral("at position 1")));
    }
    EXPECT_THROW(EliminaDiacritice(QString(QChar(0xDC00))), EConvertError);
}

TEST(FGAccents, SearchIgnoresCaseAndAccents) {
    struct Case {
        const char* text;
        const char* sought;
        bool atStart;
        int pos;
        int len;
    };
    // Position and length count UTF-16 units of the text as given, not of its stripped form. The
    // separate mark makes "ŞTE" cover 4 units, and the emoji takes two, so "ab" is found at 2.
    // With atStart only position 0 counts: "xstefan" gives -1 with it and 1 without. An empty
    // sought text is never found.
    const Case cases[] = {
        {"Ştefan cel Mare", "stefan", true, 0, 6},
        {"Bună ziua", "BUNA", false, 0, 4},
        {"Casa Ţării", "tarii", false, 5, 5},
        {"xstefan", "Ştefan", true, -1, 0},
        {"xstefan", "Ştefan", false, 1, 6},
        {"s\xCC\xA7tefan", "ŞTE", false, 0, 4}, // a separate combining mark belongs to the match
        {"ÉCOLE", "ecole", true, 0, 5},
        {"abc", "x", false, -1, 0},
        {"", "a", false, -1, 0},
        {"a", "", false, -1, 0},
        {"a😀Ă", "a", false, 0, 1},
        {"😀Ăb", "ab", false, 2, 2},
    };
    for (const auto& c : cases) {
        // Starts at -1, so a 0 after a failed search shows that the function wrote it.
        int len = -1;
        EXPECT_EQ(
            PozitieTextFaraDiacritice(QString::fromUtf8(c.text), QString::fromUtf8(c.sought), c.atStart, len),
            c.pos)
            << c.text << " / " << c.sought;
        EXPECT_EQ(len, c.len) << c.text << " / " << c.sought;
    }
}

TEST(FGAccents, FallbackSearchKeepsAccents) {
    // The switch is process-wide. With it off, case is still ignored but "Ş" no longer equals "s".
    // The checks up to the last line are non-fatal, so the switch is turned on again even after a
    // failure.
    CautareFaraDiacriticePermisa = false;
    int len = -1;
    EXPECT_EQ(PozitieTextFaraDiacritice(QString::fromUtf8("Ştefan"), QStringLiteral("stefan"), true, len),
              -1);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(PozitieTextFaraDiacritice(QString::fromUtf8("Ştefan"), QString::fromUtf8("şTE"), true, len), 0);
    EXPECT_EQ(len, 3);
    EXPECT_EQ(
        PozitieTextFaraDiacritice(QString::fromUtf8("x Ştefan"), QString::fromUtf8("ştefan"), false, len), 2);
    EXPECT_EQ(len, 6);
    // Letters whose upper case is longer ("ß", "ﬁ") before the match: the position is still
    // one in the text, and the match lies inside it.
    struct Case {
        const char* text;
        const char* sought;
        int pos;
    };
    // "ß" becomes "SS" in upper case, so a search in upper-cased text would find "ABC" at 7
    // instead of 4. For the same reason "ssa" must not be found in "ßa".
    const Case cases[] = {
        {"ßßß abc", "ABC", 4},
        {"ﬁﬁ Fiş", "fiş", 3},
        {"Straße", "STRA", 0},
        {"ßa", "ssa", -1},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const int pos = PozitieTextFaraDiacritice(text, QString::fromUtf8(c.sought), false, len);
        EXPECT_EQ(pos, c.pos) << c.text;
        if (pos >= 0) {
            EXPECT_LE(pos + len, text.size()) << c.text;
            EXPECT_EQ(text.mid(pos, len).compare(QString::fromUtf8(c.sought), Qt::CaseInsensitive), 0)
                << c.text;
        }
    }
    CautareFaraDiacriticePermisa = true;
}

TEST(FGMisc, TimestampHasFixedShape) {
    const QString fixed = TimestampUnic(dt(2024, 3, 5, 7, 8, 9, 12));
    // The first 17 characters are year, month, day, hour, minute, second and three-digit
    // milliseconds, each padded with zeros: 12 ms is written as 012.
    EXPECT_TRUE(fixed.startsWith(QStringLiteral("20240305070809012"))) << fixed.toStdString();
    for (int i = 0; i < 300; ++i) {
        const QString s = TimestampUnic();
        ASSERT_EQ(s.size(), 20);
        // After the digits come two letters from a to y and a digit from 0 to 8, which allows 25 *
        // 25 * 9 = 5625 endings within one millisecond. Only the shape is checked, not that the
        // values differ.
        for (int k = 0; k < 17; ++k)
            ASSERT_TRUE(s[k].isDigit());
        ASSERT_TRUE(s[17] >= u'a' && s[17] <= u'y');
        ASSERT_TRUE(s[18] >= u'a' && s[18] <= u'y');
        ASSERT_TRUE(s[19] >= u'0' && s[19] <= u'8');
    }
}

TEST(FGMisc, FreeAndClearNullsBeforeDeleting) {
    // A local struct cannot use the automatic variables of the test, so its destructor reaches the
    // pointer and the result through statics.
    struct Watched;
    static Watched** variable = nullptr;
    static bool nullWhenDeleted = false;
    struct Watched {
        // Looks at the caller's pointer while the object is being destroyed. It must be null by
        // then, so that code run by a destructor cannot reach the dying object through it.
        ~Watched() { nullWhenDeleted = (*variable == nullptr); }
    };
    Watched* w = new Watched;
    variable = &w;
    ElibereazaSiAnuleaza(w);
    EXPECT_EQ(w, nullptr);
    EXPECT_TRUE(nullWhenDeleted);
    ElibereazaSiAnuleaza(w); // nothing held: nothing happens
}

// ---------------------------------------------------------------- SQL text

TEST_F(FGRegional, SqlDateLiterals) {
    // Unusual separators show that the literals keep "-" and ":" whatever the regional settings
    // say.
    RegionalSettings::current().dateSeparator = u'/';
    RegionalSettings::current().timeSeparator = u'.';
    struct Case {
        QDateTime value;
        const char* date;
        const char* dateTimeQuoted;
    };
    // Anything before 1901 counts as no date: the last second of 1900 gives an unquoted NULL, and
    // the first day of 1901 is written. Milliseconds are cut, not rounded, so 09.999 stays 09.
    const Case cases[] = {
        {dt(1900, 12, 31, 23, 59, 59), "NULL", "NULL"},
        {dt(1901, 1, 1), "'1901-01-01'", "'1901-01-01 00:00:00'"},
        {dt(2024, 3, 5, 7, 8, 9, 999), "'2024-03-05'", "'2024-03-05 07:08:09'"},
        {QDateTime(), "NULL", "NULL"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DataSQL(c.value), QString::fromLatin1(c.date));
        EXPECT_EQ(DataOraSQL(true, c.value), QString::fromLatin1(c.dateTimeQuoted));
    }
    EXPECT_EQ(DataOraSQL(false, dt(2024, 3, 5, 7, 8, 9)), QStringLiteral("2024-03-05 07:08:09"));
}

TEST(FGSqlText, DateTimeFromSqlText) {
    struct Case {
        const char* text;
        QVariant expected;
    };
    // Parts left out fall back to the first month, the first day and midnight, so "2024" is 1
    // January. An unreadable year becomes 1900 instead of an error, and the outer quotes are
    // optional.
    const Case cases[] = {
        {"'2024-03-05 07:08:09'", dt(2024, 3, 5, 7, 8, 9)},
        {"2024-03-05 07:08:09", dt(2024, 3, 5, 7, 8, 9)},
        {"2024", dt(2024, 1, 1)},
        {"2024-03-05", dt(2024, 3, 5)},
        {"NULL", QVariant()},
        {"0000-00-00 00:00:00", QVariant(0)},
        {"abcd-03-05", dt(1900, 3, 5)},
    };
    for (const auto& c : cases) {
        const QVariant v = DataOraDinTextSQL(QString::fromLatin1(c.text));
        // The type matters as much as the value: NULL gives an invalid QVariant, the all-zero date
        // an integer 0, and the other rows a QDateTime.
        EXPECT_EQ(v.typeId(), c.expected.typeId()) << c.text;
        EXPECT_EQ(v, c.expected) << c.text;
    }
    // Numbers that form no real date or time, such as 30 February or 25 hours, raise an error and
    // are not carried over into the next month or day.
    for (const char* bad : {"2024-02-30", "2024-13-01", "2024-03-05 25:00:00", "2024-03-05 10:61:00", "-001"})
        EXPECT_THROW(DataOraDinTextSQL(QString::fromLatin1(bad)), EConvertError) << bad;
}

TEST(FGSqlText, AndConditions) {
    struct Case {
        const char* a;
        const char* b;
        const char* combined;
    };
    // An empty side drops out and the other is returned without parentheses. When both are present
    // each gets its own pair, so an OR inside one of them keeps its meaning.
    const Case cases[] = {
        {"x=1", "y=2", "(x=1) AND (y=2)"}, {"", "y=2", "y=2"}, {"x=1", "", "x=1"}, {"", "", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(CombinaConditiiAND(QString::fromLatin1(c.a), QString::fromLatin1(c.b)),
                  QString::fromLatin1(c.combined));
        QString cond = QString::fromLatin1(c.a);
        // The in-place form has to give the same text as CombinaConditiiAND for each row.
        AdaugaConditieAND(cond, QString::fromLatin1(c.b));
        EXPECT_EQ(cond, QString::fromLatin1(c.combined));
    }
}

// ---------------------------------------------------------------- XML attribute texts

TEST_F(FGRegional, XmlAttributeReaders) {
    setDecimal(u','); // XML numbers always use "."
    // A readable number is true when it is above 0, so 5 is true and -1 is false. Text that is no
    // number gives the default, which is why "true" reads as false here and "yes" as true.
    const struct {
        const char* text;
        bool implicit;
        bool expected;
    } bools[] = {{"1", false, true},  {"5", false, true}, {"0", true, false},    {"-1", true, false},
                 {"yes", true, true}, {"", false, false}, {"true", false, false}};
    for (const auto& c : bools)
        EXPECT_EQ(BooleanDinTextXML(QString::fromLatin1(c.text), c.implicit), c.expected) << c.text;

    // The default stands in only for an empty text. Unreadable text raises an error, and so does
    // 4000000000, which is too large for an int.
    EXPECT_EQ(IntregDinTextXML(QString(), 7), 7);
    EXPECT_EQ(IntregDinTextXML(QStringLiteral("42"), 0), 42);
    EXPECT_THROW(IntregDinTextXML(QStringLiteral("x"), 0), EConvertError);
    EXPECT_THROW(IntregDinTextXML(QStringLiteral("4000000000"), 0), EConvertError);
    EXPECT_EQ(Int64DinTextXML(QString()), 0);
    EXPECT_EQ(Int64DinTextXML(QStringLiteral("9223372036854775807")), std::numeric_limits<qint64>::max());
    EXPECT_THROW(Int64DinTextXML(QStringLiteral("1.5")), EConvertError);

    // Unlike the integer readers, this one gives the default for unreadable text, including a
    // decimal comma. NAN also gives the default, while INF becomes a finite number, the largest a
    // float can hold.
    const struct {
        const char* text;
        double implicit;
        double expected;
    } reals[] = {{"", 1.5, 1.5},  {"NAN", 1.5, 1.5}, {"INF", 0, 3.4028234663852886e38},
                 {"2.5", 0, 2.5}, {"2,5", 9, 9},     {"-1e3", 0, -1000},
                 {"abc", -4, -4}};
    for (const auto& c : reals)
        EXPECT_DOUBLE_EQ(RealDinTextXML(QString::fromLatin1(c.text), c.implicit), c.expected) << c.text;
}

TEST(FGXmlText, DateTimeReader) {
    // An unreadable hour counts as 0 and the other time parts are kept. An empty text and the
    // all-zero date both give 30 December 1899, so the result is a valid date even when nothing
    // was given.
    const struct {
        const char* text;
        QDateTime expected;
    } cases[] = {
        {"2024-03-05T07:08:09.123", dt(2024, 3, 5, 7, 8, 9, 123)},
        {"2024-03-05", dt(2024, 3, 5)},
        {"2024-03-05Txx:08:09", dt(2024, 3, 5, 0, 8, 9)},
        {"0000-00-00T00:00:00", dt(1899, 12, 30)},
        {"", dt(1899, 12, 30)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataOraDinTextXML(QString::fromLatin1(c.text)), c.expected) << c.text;
    // A year alone is an error here, although DataOraDinTextSQL accepts it. Hour 24 is refused,
    // not moved to the next day.
    for (const char* bad : {"2024", "2024-02-30", "2024-03-05T24:00:00"})
        EXPECT_THROW(DataOraDinTextXML(QString::fromLatin1(bad)), EConvertError) << bad;
}

// ---------------------------------------------------------------- files and folders

std::vector<int>& recordedWaits() {
    // The recording function gets only the milliseconds, so the list lives in a static that all
    // tests share, and SetUp has to empty it.
    static std::vector<int> waits;
    return waits;
}
void recordWait(int ms) {
    recordedWaits().push_back(ms);
}

class FGFiles : public ::testing::Test {
protected:
    // The folder and its content are removed when the fixture is destroyed, so each test starts
    // with an empty one.
    QTemporaryDir tmp;
    FunctieAsteptare previous = nullptr;
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        recordedWaits().clear();
        // Keeps the function that was in place, so that TearDown can hand it back and later tests
        // do not go on recording.
        previous = SetFunctieAsteptare(&recordWait);
    }
    void TearDown() override {
        SetFunctieAsteptare(previous);
        // Set to a fixed page because a test below switches to 1251.
        setAnsiCodePage(1250);
    }
    QString p(const QString& rel) const { return tmp.filePath(rel); }
    static void write(const QString& path, const QByteArray& bytes) {
        // Creates missing parent folders first, so a test can name a nested path directly.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
    }
    static QByteArray read(const QString& path) {
        QFile f(path);
        // The marker keeps a file that cannot be opened apart from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

TEST(FGPaths, NamePartsOfPaths) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* stem;
    };
    // Both kinds of slash are accepted, and the folder keeps its last one. A drive without a
    // slash, as in "C:b.txt", gives "C:\". Only the last extension is cut, so "f.tar.gz" leaves
    // "f.tar", and a dot in a folder name is not taken for one.
    const Case cases[] = {
        {"C:\\a\\b.txt", "C:\\a\\", "b.txt", "b"},
        {"b.txt", "", "b.txt", "b"},
        {"/home/u/f.tar.gz", "/home/u/", "f.tar.gz", "f.tar"},
        {"C:b.txt", "C:\\", "b.txt", "b"},
        {"dir.x/noext", "dir.x/", "noext", "noext"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        const QString path = QString::fromLatin1(c.path);
        EXPECT_EQ(CaleFisier(path), QString::fromLatin1(c.folder)) << c.path;
        EXPECT_EQ(NumeFisierDinCale(path), QString::fromLatin1(c.name)) << c.path;
        EXPECT_EQ(NumeFisierFaraExtensie(path), QString::fromLatin1(c.stem)) << c.path;
    }
    // Returns what follows the dot, or the whole text when there is none, which also suits names
    // such as "dbo.Tabel". The result is capped: 1500 characters come back as 1000.
    EXPECT_EQ(ExtensieFaraPunct(QStringLiteral("dbo.Tabel")), QStringLiteral("Tabel"));
    EXPECT_EQ(ExtensieFaraPunct(QStringLiteral("noext")), QStringLiteral("noext"));
    EXPECT_EQ(ExtensieFaraPunct(QStringLiteral("a.") + QString(1500, u'x')).size(), 1000);
}

TEST_F(FGFiles, CopyReplacesOrAnswersFalse) {
    write(p("src.bin"), "new content");
    // Longer than the source, so a copy that did not shorten the file would leave old bytes at its
    // end.
    write(p("dst.bin"), "old content that is longer");
    EXPECT_TRUE(CopiazaFisier(p("src.bin"), p("dst.bin")));
    EXPECT_EQ(read(p("dst.bin")), QByteArray("new content"));
    // A failed copy answers false without an exception and must leave the existing target as it
    // was.
    EXPECT_FALSE(CopiazaFisier(p("missing.bin"), p("dst.bin")));
    EXPECT_EQ(read(p("dst.bin")), QByteArray("new content"));
    // Missing target folders are not created.
    EXPECT_FALSE(CopiazaFisier(p("src.bin"), p("no/such/folder/x.bin")));
    QDir().mkpath(p("folder"));
    EXPECT_FALSE(CopiazaFisier(p("folder"), p("copy.bin")));
    EXPECT_FALSE(QFile::exists(p("copy.bin")));
}

TEST_F(FGFiles, DeleteFileReportsWhatCannotBeDeleted) {
    write(p("ro.txt"), "x");
    // A read-only file is deleted all the same, and a file that does not exist is no error; only
    // something that stays in place is reported.
    QFile::setPermissions(p("ro.txt"), QFileDevice::ReadOwner);
    EXPECT_NO_THROW(StergeFisier(p("ro.txt")));
    EXPECT_FALSE(QFile::exists(p("ro.txt")));
    EXPECT_NO_THROW(StergeFisier(p("never-there.txt")));
    QDir().mkpath(p("adir.txt"));
    try {
        StergeFisier(p("adir.txt"));
        FAIL() << "a folder was accepted as a file";
    } catch (const EInOutError& e) {
        // The message carries the bare file name, not the folder it was in.
        EXPECT_EQ(e.message(), QStringLiteral("File 'adir.txt' can not be deleted.\r\nError code 21"));
    }
}

TEST_F(FGFiles, DeleteFolderNeverFollowsLinks) {
    write(p("outside/keep.txt"), "keep");
    write(p("outside/keep2.txt"), "keep");
    const QString root = p("victim");
    write(root + "/a.txt", "a");
    write(root + "/.hidden", "h");
    write(root + "/sub/b.txt", "b");
    write(root + "/sub/deeper/c.txt", "c");
    write(root + "/.hiddendir/d.txt", "d");
    // The three links cover a folder, a file and a target that does not exist. Following either of
    // the first two would delete the files in "outside", which are read again below.
    ASSERT_TRUE(QFile::link(p("outside"), root + "/link_to_dir"));
    ASSERT_TRUE(QFile::link(p("outside/keep2.txt"), root + "/sub/link_to_file"));
    ASSERT_TRUE(QFile::link(p("nowhere"), root + "/dangling"));

    // With false the folder is emptied, hidden entries included, but stays itself.
    StergeFolder(root, false);
    EXPECT_TRUE(QDir(root).exists());
    // Hidden and System are needed in the filter, or dot files and dangling links left behind
    // would not be listed and the folder would look empty.
    EXPECT_TRUE(QDir(root)
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                    .isEmpty());
    EXPECT_EQ(read(p("outside/keep.txt")), QByteArray("keep"));
    EXPECT_EQ(read(p("outside/keep2.txt")), QByteArray("keep"));

    write(root + "/again/x.txt", "x");
    // A slash at the end of the path makes no difference.
    StergeFolder(root + "/", true);
    EXPECT_FALSE(QFileInfo::exists(root));

    // A link given as the folder itself is removed as a link; its target stays whole.
    ASSERT_TRUE(QFile::link(p("outside"), p("folderlink")));
    StergeFolder(p("folderlink"), true);
    // Looks at the link itself; an existence check would follow it and speak about the target.
    EXPECT_FALSE(QFileInfo(p("folderlink")).isSymLink());
    EXPECT_EQ(read(p("outside/keep.txt")), QByteArray("keep"));
    EXPECT_NO_THROW(StergeFolder(p("does-not-exist"), true));
}

TEST_F(FGFiles, DeleteFolderRefusesEmptyPathAndRoot) {
    EXPECT_THROW(StergeFolder(QString(), true), EInvalidPath);
    // A path of spaces is refused like an empty one, even when only the content is to be deleted.
    EXPECT_THROW(StergeFolder(QStringLiteral("  "), false), EInvalidPath);
    // The root checks go through the validator alone, so a broken check cannot harm the machine.
    ASSERT_TRUE(QFile::link(QStringLiteral("/"), p("rootlink")));
    // The root has to be recognised in each spelling: doubled slashes, a step up with "..", and a
    // link that leads to it, with or without a slash at the end.
    for (const QString& root : {QStringLiteral("/"), QStringLiteral("//"), QStringLiteral("/tmp/.."),
                                p("rootlink"), p("rootlink/")})
        EXPECT_THROW(VerificaFolderDeSters(root), EInvalidPath) << root.toStdString();
    // For an acceptable path the validator returns its cleaned form, so "a/../b" comes back as "b"
    // in the same folder.
    EXPECT_EQ(VerificaFolderDeSters(p("a/../b")), QDir::cleanPath(p("b")));
}

TEST_F(FGFiles, TextFilesWriteAnsiReadUtf8) {
    // The third argument chooses appending, and 0 as the fourth sets no size limit. In code page
    // 1250 "ş" is the single byte 0xBA.
    ScrieTextInFisier(QString::fromUtf8("Cod ş"), p("Barcode.txt"), false, 0);
    EXPECT_EQ(read(p("Barcode.txt")), QByteArray("Cod \xBA"));
    ScrieTextInFisier(QStringLiteral("+"), p("Barcode.txt"), true, 0);
    EXPECT_EQ(read(p("Barcode.txt")), QByteArray("Cod \xBA+"));
    ScrieTextInFisier(QStringLiteral("new"), p("Barcode.txt"), false, 0);
    EXPECT_EQ(read(p("Barcode.txt")), QByteArray("new"));
    // Larger than the maximum: emptied before appending.
    ScrieTextInFisier(QStringLiteral("x"), p("Barcode.txt"), true, 2);
    EXPECT_EQ(read(p("Barcode.txt")), QByteArray("x"));
    // An empty text creates an empty marker file.
    ScrieTextInFisier(QString(), p("ReloadDB"), false, 0);
    EXPECT_TRUE(QFileInfo::exists(p("ReloadDB")));
    EXPECT_EQ(QFileInfo(p("ReloadDB")).size(), 0);
    // The page in force at the moment of writing decides the bytes: under 1251 "Ж" becomes 0xC6.
    setAnsiCodePage(1251);
    ScrieTextInFisier(QString::fromUtf8("Ж"), p("ru.txt"), false, 0);
    EXPECT_EQ(read(p("ru.txt")), QByteArray("\xC6"));
    EXPECT_TRUE(recordedWaits().empty());

    // The literal is split because "a" is a hex digit and would be read as part of \xBF. The byte
    // order mark is not removed on reading; it stays in front of the text as U+FEFF.
    write(p("currentDBFile"), "\xEF\xBB\xBF"
                              "arhivă.zr17b");
    EXPECT_EQ(CitesteTextDinFisier(p("currentDBFile"), true),
              QString(QChar(0xFEFF)) + QString::fromUtf8("arhivă.zr17b"));
    // The flag decides what a missing file means: false gives an empty text, true raises an error.
    EXPECT_EQ(CitesteTextDinFisier(p("missing"), false), QString());
    EXPECT_THROW(CitesteTextDinFisier(p("missing"), true), EFOpenError);
}

TEST_F(FGFiles, WriteRetriesFourTimesOneSecondApart) {
    // A folder with the name of the file makes each attempt to open it for writing fail.
    QDir().mkpath(p("blocked"));
    EXPECT_THROW(ScrieTextInFisier(QStringLiteral("x"), p("blocked"), false, 0), EFCreateError);
    // Four attempts have three waits between them; after the last failure the error is raised
    // without another wait.
    EXPECT_EQ(recordedWaits(), (std::vector<int>{1000, 1000, 1000}));
}

TEST_F(FGFiles, IniOpenerRetriesWithRandomWaits) {
    write(p("ok.ini"), "[S]\r\nk=v\r\n");
    const auto ini = CreeazaMemIniFile(p("ok.ini"));
    // Section and key are found although their case differs from that in the file.
    EXPECT_EQ(ini->ReadString(QStringLiteral("s"), QStringLiteral("K"), QString()), QStringLiteral("v"));
    EXPECT_TRUE(recordedWaits().empty());
    QDir().mkpath(p("locked.ini"));
    EXPECT_THROW(CreeazaMemIniFile(p("locked.ini")), EFOpenError);
    // Eleven waits come before the error is raised. Their length is random, so only the range from
    // 300 to 599 milliseconds can be checked.
    ASSERT_EQ(recordedWaits().size(), 11u);
    for (int w : recordedWaits()) {
        EXPECT_GE(w, 300);
        EXPECT_LE(w, 599);
    }
}

TEST(FGZipHelpers, FirstEntryOfZippedBytes) {
    const QByteArray data("table packet bytes");
    const QByteArray zip = writeSingleEntryZip(QStringLiteral("CDS"), data);
    EXPECT_EQ(DezarhiveazaPrimulFisierZip(zip), data);
    EXPECT_EQ(DeschidePrimulFisierZip(zip), data);
    // Empty input is no error for either function; bytes that are present but form no archive are.
    EXPECT_EQ(DezarhiveazaPrimulFisierZip(QByteArray()), QByteArray());
    EXPECT_FALSE(DeschidePrimulFisierZip(QByteArray()));
    EXPECT_THROW(DeschidePrimulFisierZip(QByteArray("plain text, no archive")), EZipError);
    // The data begins with the signature of a zip entry but is broken after it, so the signature
    // alone must not be enough.
    EXPECT_THROW(DezarhiveazaPrimulFisierZip(QByteArray("PK\x03\x04 broken")), EZipError);
}

} // namespace
} // namespace zr
