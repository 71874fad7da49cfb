/*
 * Expands "%" placeholders in a format string with values from a list of variants. Format walks
 * the text, has each placeholder parsed, fills its "*" amounts from the arguments, turns the next
 * argument into text by type letter and pads it. One running argument index links these steps: an
 * explicit index moves it, and later placeholders carry on from there. Malformed placeholders and
 * missing arguments stay in the output as written. Floats pass through a string of decimal digits,
 * so rounding happens in decimal. SameFormatPlaceholders repeats the walk without arguments and
 * has to count slots in the same order.
 */
#include "platform/Format.h"

#include <QMetaType>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <utility>

namespace zr {

namespace {

// Bounds index, width and precision alike. A larger written number makes the placeholder
// malformed; a "*" value beyond it in either direction leaves the placeholder unexpanded.
constexpr int kMaxWidth = 4096;

// A number written in the format ("12") or taken from the arguments ("*").
struct Amount {
    bool present = false;
    bool star = false;
    int value = 0;
};

struct Placeholder {
    qsizetype begin = 0; // the "%"
    qsizetype end = 0;   // one past the type letter
    Amount index;
    bool left = false;
    Amount width;
    Amount precision;
    char16_t type = 0; // lower case
};

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Reads digits or "*" at pos; false when a number is too large.
bool readAmount(const QString& f, qsizetype& pos, Amount& out) {
    if (pos < f.size() && f.at(pos) == u'*') {
        out.present = out.star = true;
        ++pos;
        return true;
    }
    // The value is at most kMaxWidth before each multiplication, so it cannot overflow. Finding no
    // digits is not a failure: out stays not present and the caller decides.
    qint64 v = 0;
    bool any = false;
    while (pos < f.size() && isDigit(f.at(pos))) {
        v = v * 10 + (f.at(pos).unicode() - u'0');
        if (v > kMaxWidth)
            return false;
        any = true;
        ++pos;
    }
    if (any) {
        out.present = true;
        out.value = static_cast<int>(v);
    }
    return true;
}

// Parses the placeholder starting at the "%" at pos (not "%%"); nullopt when malformed.
std::optional<Placeholder> parsePlaceholder(const QString& f, qsizetype pos) {
    Placeholder s;
    s.begin = pos++;
    // The first number may be an index or a width; only a following ":" tells. In "%1:5d" the 1
    // becomes the index and the 5 is read afterwards as width, while in "%5d" the 5 is the width
    // itself. A "-" must therefore come after the index, as in "%1:-5d".
    Amount first;
    if (!readAmount(f, pos, first))
        return std::nullopt;
    if (pos < f.size() && f.at(pos) == u':') {
        if (!first.present)
            return std::nullopt;
        s.index = first;
        ++pos;
        first = Amount{};
    }
    if (!first.present) {
        if (pos < f.size() && f.at(pos) == u'-') {
            s.left = true;
            ++pos;
        }
        if (!readAmount(f, pos, s.width))
            return std::nullopt;
    } else {
        s.width = first;
    }
    if (pos < f.size() && f.at(pos) == u'.') {
        ++pos;
        if (!readAmount(f, pos, s.precision))
            return std::nullopt;
        if (!s.precision.present)
            s.precision.present = true; // "." alone means precision 0
    }
    if (pos >= f.size())
        return std::nullopt;
    const char16_t t = f.at(pos).toLower().unicode();
    switch (t) {
    case u'd':
    case u'u':
    case u'x':
    case u'e':
    case u'f':
    case u'g':
    case u'n':
    case u'm':
    case u's':
    case u'p':
        break;
    default:
        return std::nullopt;
    }
    s.type = t;
    s.end = pos + 1;
    return s;
}

// Bool is left out on purpose of the integer types: under "%d" it falls to plainText and prints
// True or False.
bool isIntegerVariant(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isUnsignedVariant(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isWideVariant(const QVariant& v) {
    return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::ULongLong ||
           ((v.typeId() == QMetaType::Long || v.typeId() == QMetaType::ULong) && sizeof(long) == 8);
}

bool isFloatVariant(const QVariant& v) {
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

QString withDecimalSeparator(QString text, QChar sep) {
    if (sep != u'.')
        text.replace(u'.', sep);
    return text;
}

// Writes a special float the way the platform did.
std::optional<QString> specialFloat(double v) {
    // Must run before toDecimal, which takes apart the digits and exponent of a finite number.
    if (std::isnan(v))
        return QStringLiteral("NAN");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    return std::nullopt;
}

// A finite double as decimal digits: value = 0.digits * 10^exp, 17 significant digits (all a
// double holds); rounding works on these digits half away from zero, as the platform did.
struct Decimal {
    bool negative = false;
    QString digits; // no leading zero; empty for zero
    // Place of the decimal point counted from the start of digits: 123.45 has exp 3, 0.05 has exp
    // -1.
    int exp = 0;
};

Decimal toDecimal(double v) {
    Decimal d;
    if (v == 0)
        return d;
    d.negative = v < 0;
    // One digit before the point, so the point is cut out and the exponent raised by one: 123.45
    // gives "1.2345000000000000e+02", hence digits "12345000000000000" and exp 3.
    const QString s = QString::number(std::fabs(v), 'e', 16); // "d.dddddddddddddddde+XX"
    const qsizetype e = s.indexOf(u'e');
    d.digits = s.left(1) + s.mid(2, e - 2);
    d.exp = s.mid(e + 1).toInt() + 1;
    return d;
}

// Keeps the first `count` digits, rounding half away from zero.
void roundDigits(Decimal& d, int count) {
    if (d.digits.isEmpty() || count >= d.digits.size())
        return;
    // Even the first digit lies below half a unit of the last kept place, so the value rounds to
    // zero: 0.0009 to two decimals has exp -3 and count -1. A count of 0 still looks at the first
    // digit, which turns 0.005 into 0.01.
    if (count < 0) {
        d.digits.clear();
        return;
    }
    // The first dropped digit alone decides, so 0.125 to two decimals gives 0.13.
    const bool up = d.digits.at(count) >= u'5';
    d.digits.truncate(count);
    if (up) {
        // Carries over trailing nines. For 9.99 to one decimal the kept "99" becomes "00", a 1
        // goes in front and exp rises from 1 to 2, which prints as 10.0.
        qsizetype i = d.digits.size() - 1;
        while (i >= 0 && d.digits.at(i) == u'9') {
            d.digits[i] = u'0';
            --i;
        }
        if (i >= 0) {
            d.digits[i] = QChar(d.digits.at(i).unicode() + 1);
        } else {
            d.digits.prepend(u'1');
            ++d.exp;
        }
    }
    // An empty string after this means the value rounded to zero; callers test for that.
    // generalFloat also takes its number of decimals from the shortened length.
    while (d.digits.endsWith(u'0'))
        d.digits.chop(1);
}

QString digitAt(const Decimal& d, qsizetype i) {
    // Positions outside the stored digits read as zero, on both sides: 0.05 has exp -1, so its
    // first decimal is position -1 and its second is the stored 5.
    return i >= 0 && i < d.digits.size() ? QString(d.digits.at(i)) : QStringLiteral("0");
}

// Fixed notation with `decimals` digits after the point, "." as separator.
QString fixedText(double v, int decimals) {
    Decimal d = toDecimal(v);
    // The digits to keep are those before the point plus the decimals asked for; exp may be
    // negative for small values.
    roundDigits(d, d.exp + decimals);
    QString out;
    if (d.digits.isEmpty()) {
        out = QStringLiteral("0");
    } else {
        for (qsizetype i = 0; i < d.exp; ++i)
            out += digitAt(d, i);
        if (out.isEmpty())
            out = QStringLiteral("0");
    }
    if (decimals > 0) {
        out += u'.';
        for (int i = 0; i < decimals; ++i)
            out += digitAt(d, d.exp + i);
    }
    // No minus sign on a value that rounded to zero: -0.001 to two decimals is "0.00".
    if (d.negative && !d.digits.isEmpty())
        out.prepend(u'-');
    return out;
}

QString exponentText(int exp) {
    return QStringLiteral("E%1%2")
        .arg(QChar(exp < 0 ? u'-' : u'+'))
        .arg(std::abs(exp), 3, 10, QLatin1Char('0'));
}

// Scientific notation with `digits` significant digits; trailing zeros dropped when `trim`.
QString scientificText(double v, int digits, bool trim) {
    Decimal d = toDecimal(v);
    roundDigits(d, digits);
    // Decimal places the point before the first digit, scientific notation after it, hence one
    // less. With four digits 1500 gives "1.500E+003", or "1.5E+003" when trimmed.
    const int exp = d.digits.isEmpty() ? 0 : d.exp - 1;
    QString mant = digitAt(d, 0);
    QString frac;
    for (int i = 1; i < digits; ++i)
        frac += digitAt(d, i);
    if (trim)
        while (frac.endsWith(u'0'))
            frac.chop(1);
    if (!frac.isEmpty())
        mant += u'.' + frac;
    if (d.negative && !d.digits.isEmpty())
        mant.prepend(u'-');
    return mant + exponentText(exp);
}

QString generalFloat(double v, int precision, const RegionalSettings& rs) {
    if (auto sp = specialFloat(v))
        return *sp;
    precision = std::clamp(precision, 1, 18);
    Decimal d = toDecimal(v);
    roundDigits(d, precision);
    if (d.digits.isEmpty())
        return QStringLiteral("0");
    const int exp = d.exp - 1;
    QString out;
    // Goes scientific when the integer part has more digits than the precision, or the value is
    // tiny: 1234567 with precision 3 becomes "1.23E+006", while 0.00001 itself still prints in
    // fixed form.
    if (exp >= precision || std::fabs(v) < 0.00001) {
        out = scientificText(v, precision, true);
    } else {
        // Only as many decimals as there are digits left after the point: 12.5 has three digits
        // and exp 2, so one decimal; 1200 needs none.
        const int decimals = std::max(0, static_cast<int>(d.digits.size()) - d.exp);
        out = fixedText(v, decimals);
    }
    return withDecimalSeparator(out, rs.decimalSeparator);
}

// Expects "." as the decimal point, so it has to run before the regional separator is put in.
// Groups are counted from the right and the sign is kept out of the count.
QString groupThousands(const QString& fixed, QChar thousand) {
    qsizetype start = fixed.startsWith(u'-') ? 1 : 0;
    qsizetype dot = fixed.indexOf(u'.');
    if (dot < 0)
        dot = fixed.size();
    QString intPart = fixed.mid(start, dot - start);
    QString grouped;
    for (qsizetype i = 0; i < intPart.size(); ++i) {
        if (i > 0 && (intPart.size() - i) % 3 == 0)
            grouped += thousand;
        grouped += intPart.at(i);
    }
    return fixed.left(start) + grouped + fixed.mid(dot);
}

// Plain text of an argument that does not fit its placeholder.
QString plainText(const QVariant& v, const RegionalSettings& rs) {
    if (!v.isValid() || v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (isFloatVariant(v))
        return generalFloat(v.toDouble(), 15, rs);
    if (isIntegerVariant(v))
        return isUnsignedVariant(v) ? QString::number(v.toULongLong()) : QString::number(v.toLongLong());
    return v.toString();
}

QString pad(QString text, int width, bool left) {
    // Width is a minimum; longer text is never cut here.
    if (text.size() >= width)
        return text;
    const QString fill(width - text.size(), u' ');
    return left ? text + fill : fill + text;
}

// The integer as (negative, magnitude) with the unsigned reinterpretation for u/x/p.
QString integerText(const QVariant& v, char16_t type, int precision) {
    const bool unsignedType = isUnsignedVariant(v);
    bool negative = false;
    quint64 mag = 0;
    if (unsignedType) {
        mag = v.toULongLong();
    } else {
        // For u, x and p, types narrower than 32 bits also widen to 32: -1 as a short prints as
        // FFFFFFFF under "%x", as a 64-bit integer it prints sixteen F's.
        const qint64 s = v.toLongLong();
        if (type == u'd') {
            negative = s < 0;
            // Negating in unsigned arithmetic keeps the smallest 64-bit value right, whose
            // magnitude a qint64 cannot hold.
            mag = negative ? (0 - static_cast<quint64>(s)) : static_cast<quint64>(s);
        } else {
            // u, x, p show a negative value as its two's complement in the argument's width.
            mag = isWideVariant(v) ? static_cast<quint64>(s) : static_cast<quint64>(static_cast<quint32>(s));
        }
    }
    QString digits =
        (type == u'd' || type == u'u') ? QString::number(mag) : QString::number(mag, 16).toUpper();
    if (type == u'p' && precision < 8)
        precision = 8;
    // Precision is a minimum number of digits, filled with zeros and not counting the sign: -5
    // with "%.3d" gives "-005".
    if (digits.size() < precision)
        digits = QString(precision - digits.size(), u'0') + digits;
    return negative ? QStringLiteral("-") + digits : digits;
}

// Precision means significant digits for e and g (15 when not given) but decimals for f, n and m
// (2 when not given), so precAmount is needed to tell a missing precision from 0.
QString floatText(double v, char16_t type, const Amount& precAmount, int precision,
                  const RegionalSettings& rs) {
    if (auto sp = specialFloat(v))
        return *sp;
    switch (type) {
    case u'e': {
        const int digits = std::clamp(precAmount.present ? precision : 15, 1, 18);
        return withDecimalSeparator(scientificText(v, digits, false), rs.decimalSeparator);
    }
    case u'g':
        return generalFloat(v, precAmount.present ? precision : 15, rs);
    case u'f':
        return withDecimalSeparator(fixedText(v, precAmount.present ? precision : 2), rs.decimalSeparator);
    default: { // n, m
        const QString fixed = fixedText(v, precAmount.present ? precision : 2);
        QString grouped = groupThousands(fixed, QChar(u'\x1f'));
        grouped.replace(u'.', rs.decimalSeparator);
        if (rs.thousandSeparator.isNull())
            grouped.remove(u'\x1f');
        else
            grouped.replace(u'\x1f', rs.thousandSeparator);
        return grouped;
    }
    }
}

// Takes a "*" amount from the next argument and moves the index past it; without a star it does
// nothing and succeeds. An argument that is missing or not an integer is not consumed.
bool takeStar(Amount& a, const QVariantList& args, qsizetype& argIndex) {
    if (!a.star)
        return true;
    if (argIndex < 0 || argIndex >= args.size() || !isIntegerVariant(args.at(argIndex)))
        return false;
    const qint64 v = args.at(argIndex++).toLongLong();
    if (v < -kMaxWidth || v > kMaxWidth)
        return false;
    a.value = static_cast<int>(v);
    return true;
}

} // namespace

QString Format(const QString& format, const QVariantList& args) {
    return Format(format, args, RegionalSettings::current());
}

QString Format(const QString& format, const QVariantList& args, const RegionalSettings& rs) {
    QString out;
    out.reserve(format.size() + 16);
    qsizetype argIndex = 0;
    qsizetype pos = 0;
    while (pos < format.size()) {
        const QChar c = format.at(pos);
        if (c != u'%') {
            out += c;
            ++pos;
            continue;
        }
        if (pos + 1 < format.size() && format.at(pos + 1) == u'%') {
            out += u'%';
            pos += 2;
            continue;
        }
        std::optional<Placeholder> parsed = parsePlaceholder(format, pos);
        // Only the "%" is copied and scanning resumes right after it, so "5% of %d" keeps its
        // first "%" and still expands the second.
        if (!parsed) {
            out += u'%';
            ++pos;
            continue;
        }
        Placeholder s = *parsed;
        const QString literal = format.mid(s.begin, s.end - s.begin);
        // Set before the checks below, since their early continue would otherwise meet the same
        // placeholder again.
        pos = s.end;

        if (s.index.present) {
            if (s.index.star) {
                if (!takeStar(s.index, args, argIndex) || s.index.value < 0) {
                    out += literal;
                    continue;
                }
            }
            // Later placeholders count on from here: with arguments a and b, "%1:s %0:s %s" gives
            // "b a b".
            argIndex = s.index.value;
        }
        // Width comes before precision and both before the value: "%*.*f" with 8, 2 and 3.14159
        // gives 3.14 padded to eight characters.
        if (!takeStar(s.width, args, argIndex) || !takeStar(s.precision, args, argIndex)) {
            out += literal;
            continue;
        }
        int width = s.width.present ? s.width.value : 0;
        bool left = s.left;
        if (width < 0) { // a negative "*" width justifies to the left
            left = true;
            width = -width;
        }
        const int precision = s.precision.present ? std::max(0, s.precision.value) : 0;

        if (argIndex < 0 || argIndex >= args.size()) {
            ++argIndex;
            out += literal;
            continue;
        }
        const QVariant& arg = args.at(argIndex++);

        QString text;
        switch (s.type) {
        case u'd':
        case u'u':
        case u'x':
        case u'p':
            text = isIntegerVariant(arg) ? integerText(arg, s.type, precision) : plainText(arg, rs);
            break;
        case u'e':
        case u'f':
        case u'g':
        case u'n':
        case u'm':
            if (isFloatVariant(arg) || isIntegerVariant(arg)) {
                // Unsigned values take their own path, because a large 64-bit one would turn
                // negative through toLongLong.
                const double v = isUnsignedVariant(arg)  ? static_cast<double>(arg.toULongLong())
                                 : isIntegerVariant(arg) ? static_cast<double>(arg.toLongLong())
                                                         : arg.toDouble();
                text = floatText(v, s.type, s.precision, precision, rs);
            } else {
                text = plainText(arg, rs);
            }
            break;
        default: // s
            text = (arg.typeId() == QMetaType::QString || arg.typeId() == QMetaType::QChar)
                       ? arg.toString()
                       : plainText(arg, rs);
            // For text, precision is a maximum length in UTF-16 units. The cut steps back by one
            // rather than split a surrogate pair, so the result may be one unit shorter.
            if (s.precision.present && text.size() > precision) {
                qsizetype cut = precision;
                if (cut > 0 && text.at(cut - 1).isHighSurrogate())
                    --cut;
                text.truncate(cut);
            }
            break;
        }
        out += pad(text, width, left);
    }
    return out;
}

// Compares the sets of argument slots and the kind each is read as (integer, float, other). Order,
// repeats, literal text and written widths do not count: "%s %d" matches "%1:d %0:s", and "%d"
// matches "%x", but "%d" differs from "%s".
bool SameFormatPlaceholders(const QString& a, const QString& b) {
    auto argSlots = [](const QString& f) {
        std::set<std::pair<qsizetype, char>> result;
        qsizetype argIndex = 0;
        qsizetype pos = 0;
        while (pos < f.size()) {
            if (f.at(pos) != u'%') {
                ++pos;
                continue;
            }
            if (pos + 1 < f.size() && f.at(pos + 1) == u'%') {
                pos += 2;
                continue;
            }
            const std::optional<Placeholder> s = parsePlaceholder(f, pos);
            if (!s) {
                ++pos;
                continue;
            }
            pos = s->end;
            if (s->index.present) {
                // The slot a "*" index jumps to depends on the argument's value, so counting
                // simply goes on with the following slot.
                if (s->index.star)
                    result.insert({argIndex++, 'i'});
                else
                    argIndex = s->index.value;
            }
            // Each star uses up an integer slot ahead of the value, in the order Format reads
            // them: "%*d" takes slots 0 and 1.
            if (s->width.star)
                result.insert({argIndex++, 'i'});
            if (s->precision.star)
                result.insert({argIndex++, 'i'});
            char kind = 's';
            switch (s->type) {
            case u'd':
            case u'u':
            case u'x':
            case u'p':
                kind = 'i';
                break;
            case u'e':
            case u'f':
            case u'g':
            case u'n':
            case u'm':
                kind = 'f';
                break;
            default:
                break;
            }
            result.insert({argIndex++, kind});
        }
        return result;
    };
    return argSlots(a) == argSlots(b);
}

} // namespace zr
