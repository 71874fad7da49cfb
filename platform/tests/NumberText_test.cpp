/*
 * Checks the functions that turn text into numbers and back, using literal inputs and expected
 * results. readInt32, readInt64 and readFloat report bad text with an empty optional, while
 * textToInt and textToFloat throw EConvertError. floatToText is checked mainly by feeding its
 * output back to readFloat with the same separator.
 */
#include "platform/Exceptions.h"
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zr {
namespace {

TEST(NumberText, IntegerReaderAcceptsOnlyPlainDecimal) {
    struct Case {
        const char* text;
        std::optional<qint64> expected;
    };
    // The limits come in pairs: 9223372036854775807 is the largest qint64 and must be read, while
    // one more must give no value instead of wrapping round to a negative number.
    const Case cases[] = {
        {"0", 0},
        {"42", 42},
        {"+7", 7},
        {"-15", -15},
        {"007", 7},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"$1F", std::nullopt},
        {"0x1F", std::nullopt},
        {"1,000", std::nullopt},
        {"1.0", std::nullopt},
        {"+-1", std::nullopt},
        {"\xd9\xa3", std::nullopt}, // Arabic-Indic digit three
    };
    for (const auto& c : cases)
        EXPECT_EQ(readInt64(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(NumberText, Int32RangeAndConversionError) {
    EXPECT_EQ(readInt32(u"2147483647"), 2147483647);
    EXPECT_EQ(readInt32(u"-2147483648"), std::numeric_limits<int>::min());
    EXPECT_EQ(readInt32(u"2147483648"), std::nullopt);
    EXPECT_EQ(textToInt(u"-12"), -12);
    // FAIL reports a missing exception and leaves the test. The handler then checks that the
    // message quotes the rejected text.
    try {
        textToInt(u"12a");
        FAIL() << "no conversion error";
    } catch (const EConvertError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("12a")));
    }
}

TEST(NumberText, FloatReaderUsesGivenSeparatorOnly) {
    struct Case {
        const char* text;
        char sep;
        std::optional<double> expected;
    };
    // A dot is refused too when the given separator is a comma. 1e999 is well formed but too large
    // for a double, so it must give no value instead of infinity.
    const Case cases[] = {
        {"1.5", '.', 1.5},
        {"1,5", ',', 1.5},
        {"1,5", '.', std::nullopt},
        {"1.5", ',', std::nullopt},
        {"-0.25", '.', -0.25},
        {"+3", '.', 3.0},
        {".5", '.', 0.5},
        {"5.", '.', 5.0},
        {"1e3", '.', 1000.0},
        {"2.5E-2", '.', 0.025},
        {"1e", '.', std::nullopt},
        {".", '.', std::nullopt},
        {"", '.', std::nullopt},
        {" 1.5", '.', std::nullopt},
        {"1.5.2", '.', std::nullopt},
        {"inf", '.', std::nullopt},
        {"nan", '.', std::nullopt},
        {"1e999", '.', std::nullopt},
        {"0x10", '.', std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readFloat(QString::fromLatin1(c.text), QChar(c.sep)), c.expected)
            << c.text << " sep " << c.sep;
    EXPECT_THROW(textToFloat(u"abc", u'.'), EConvertError);
}

TEST(NumberText, FloatTextRoundTrips) {
    const double values[] = {0.0, 1.0, -2.5, 0.1, 123456.789, 1e-7, 3.4028234663852886e38, -1e20};
    for (double v : values) {
        for (QChar sep : {QChar(u'.'), QChar(u',')}) {
            const QString text = floatToText(v, sep);
            EXPECT_EQ(readFloat(text, sep), v) << text.toStdString();
        }
    }
    // Negative zero equals zero under ==, so a round trip alone could not reveal a stray minus
    // sign; comparing the text does.
    EXPECT_EQ(floatToText(-0.0, u'.'), QStringLiteral("0"));
    EXPECT_EQ(floatToText(1.25, u','), QStringLiteral("1,25"));
}

} // namespace
} // namespace zr
