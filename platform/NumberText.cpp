/*
 * Converts between text and numbers by fixed rules that do not depend on the process locale. The
 * read functions check the text themselves and return nothing when it breaks the rules; the textTo
 * functions call them and raise EConvertError instead. Floats are first rewritten with a "." so
 * that std::from_chars can parse them, and floatToText goes the opposite way with the same
 * separator.
 */
#include "platform/NumberText.h"

#include "platform/Exceptions.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace zr {

std::optional<qint64> readInt64(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Empty text and a lone sign stop here, since the loop below would read them as 0.
    if (i == n)
        return std::nullopt;
    // Accumulate as a negative number so that the minimum value fits.
    qint64 value = 0;
    constexpr qint64 minValue = std::numeric_limits<qint64>::min();
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // The division rounds towards zero, which gives the lowest value that can still take this
        // digit. At -922337203685477580 a further 8 just reaches the minimum, while for a 9 the
        // bound is -922337203685477579 and the text is refused.
        if (value < (minValue + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // 9223372036854775808 without a minus fits as a negative number but has no positive
        // counterpart, so negating it would overflow.
        if (value == minValue)
            return std::nullopt;
        value = -value;
    }
    return value;
}

std::optional<int> readInt32(QStringView text) {
    const auto v = readInt64(text);
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*v);
}

// With "," as separator, "1,5e+3" is copied as "1.5e+3" and gives 1500.
std::optional<double> readFloat(QStringView text, QChar decimalSeparator) {
    std::string ascii;
    ascii.reserve(static_cast<size_t>(text.size()));
    qsizetype i = 0;
    const qsizetype n = text.size();
    // A leading "+" is dropped because std::from_chars does not accept one.
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-')
            ascii.push_back('-');
        ++i;
    }
    int mantissaDigits = 0;
    bool seenSeparator = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            ascii.push_back(static_cast<char>(c.unicode()));
            ++mantissaDigits;
        } else if (c == decimalSeparator && !seenSeparator) {
            seenSeparator = true;
            ascii.push_back('.');
        } else {
            // A second separator or any other character ends the mantissa; unless it starts an
            // exponent, the check for leftover text refuses it.
            break;
        }
    }
    // ".5" and "5." pass, while a separator alone or "e5" has no digit to stand on.
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ascii.push_back('e');
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-')) {
            ascii.push_back(static_cast<char>(text[i].unicode()));
            ++i;
        }
        int expDigits = 0;
        for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i, ++expDigits)
            ascii.push_back(static_cast<char>(text[i].unicode()));
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // Refuses numbers too large for a double, such as "1e999", instead of giving infinity.
    if (ec != std::errc() || ptr != ascii.data() + ascii.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int textToInt(QStringView text) {
    if (const auto v = readInt32(text))
        return *v;
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

qint64 textToInt64(QStringView text) {
    if (const auto v = readInt64(text))
        return *v;
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

double textToFloat(QStringView text, QChar decimalSeparator) {
    if (const auto v = readFloat(text, decimalSeparator))
        return *v;
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

QString floatToText(double value, QChar decimalSeparator) {
    // These three texts are for display: readFloat does not accept them back.
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NAN")
                                 : (value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF"));
    char buf[64];
    const double magnitude = std::fabs(value);
    // Zero and magnitudes from 0.0001 up to just under 1e15 are written without exponent, which
    // also keeps the fixed form well inside the buffer.
    const auto fmt = (magnitude != 0 && (magnitude >= 1e15 || magnitude < 1e-4)) ? std::chars_format::general
                                                                                 : std::chars_format::fixed;
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value, fmt);
    QString out = QString::fromLatin1(buf, ec == std::errc() ? ptr - buf : 0);
    // Negative zero would otherwise show its sign.
    if (out == QLatin1String("-0"))
        out = QStringLiteral("0");
    if (decimalSeparator != u'.')
        out.replace(u'.', decimalSeparator);
    return out;
}

} // namespace zr
