/*
 * Converts a table of fields, rows and properties to and from the binary data packet. Reading
 * moves a bounds-checked cursor through header, field descriptions, table properties and records,
 * then hands the stored records and the change log to the merge routines that build rows. Writing
 * fills one growing buffer in the same order and goes back to two header slots once their values
 * are known. The field descriptions come first because they settle how each value is coded:
 * FieldLayout carries that when reading, FieldOut when writing. Data that breaks the format, or a
 * value that does not fit its field, ends the call instead of being cut or skipped.
 */
#include "platform/dataset/PacketCodec.h"
#include "platform/DateTimeConv.h"

#include "platform/dataset/PacketRecords.h"

#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/NumberText.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

namespace zr {

namespace {

// Layout of the binary packet (little-endian throughout):
//   header: magic, version (u32), header size (u32), field count (u16), record count (u32),
//           flags (u32), size of header plus metadata (u16, modulo 65536)
//   fields: name (u8 length + bytes), data size (u16), type word (u16), attributes (u16),
//           property count (u16), properties
//   table property count (u16), properties
//   property: name (u8 length + bytes), size (u16), type word (u16), then the value:
//           array: element count (u32) and that many elements of `size` bytes;
//           varying: a length of `size` bytes and that many bytes; otherwise `size` bytes
//   records: status byte, two bits per field (0 value, 1 null, 2 unchanged from the
//           record's previous version), then the values of the fields that have one.
constexpr quint32 kMagic = 0xBDE01996u;
constexpr quint32 kVersion = 1;
// The fixed part of the header: 4 + 4 + 4 + 2 + 4 + 4 + 2 = 24 bytes. A packet may announce a
// longer header, and the reader then skips the extra bytes.
constexpr int kHeaderSize = 24;
constexpr quint32 kHeaderFlags = 3;

// The low six bits of a type word name the base type and the two bits above are flags. A varying
// ANSI string is 9 | 0x40 = 0x49, an array of unsigned integers 2 | 0x80 = 0x82.
constexpr quint16 kTypeMask = 0x3F;
constexpr quint16 kVarying = 0x40;
constexpr quint16 kArray = 0x80;

// These numbers are stored in packets, so they must not be renumbered. A field of one of the last
// four types is refused by readField, while a property of such a type just keeps its bytes.
enum BaseType : quint16 {
    btInt = 1,
    btUInt = 2,
    btBool = 3,
    btFloat = 4,
    btBcd = 5,
    btDate = 6,
    btTime = 7,
    btTimeStamp = 8,
    btZString = 9,
    btUnicode = 10,
    btBytes = 11,
    btAdt = 12,
    btArrayField = 13,
    btTable = 14,
    btRef = 15,
};

using namespace packetdetail;

// One byte for the digit count, one for sign and decimals, and 32 bytes for 64 digits at two per
// byte.
constexpr int kBcdSize = 34;
constexpr int kBcdMaxDigits = 64;
// 24 * 60 * 60 * 1000.
constexpr qint64 kMsPerDay = 86400000;

// Names are kept as bytes, the form in which a property name comes out of the packet, so they
// compare without any decoding.
const QByteArray kWidth = QByteArrayLiteral("WIDTH");
const QByteArray kDecimals = QByteArrayLiteral("DECIMALS");
const QByteArray kSubType = QByteArrayLiteral("SUBTYPE");
const QByteArray kChangeLog = QByteArrayLiteral("CHANGE_LOG");
const QByteArray kLcid = QByteArrayLiteral("LCID");
const QByteArray kDelta = QByteArrayLiteral("DATASET_DELTA");
const QByteArray kIndexPrefix = QByteArrayLiteral("INDEX:");
// Indexes with these names are stored under the bare name as an array of field numbers. Other
// indexes are stored as text under the INDEX: prefix.
const char* const kKeyIndexes[] = {"DEFAULT_ORDER", "PRIMARY_KEY", "UNIQUE_KEY"};

// For errors found while reading. It does not return, so the code after a failed check can rely on
// the checked condition.
[[noreturn]] void fail(const QString& detail) {
    failPacket(detail);
}

// The counterpart for writing: it names the field, because there the cause is a value or a
// definition in memory and not an offset in the data.
[[noreturn]] void failField(const QString& field, const QString& detail) {
    throw EDataSetError(QStringLiteral("Cannot write the data packet: field \"%1\": %2").arg(field, detail));
}

qint64 julianDayOfDayOne() {
    static const qint64 day = QDate(1, 1, 1).toJulianDay();
    return day;
}

// Day 1 is 0001-01-01; the last day is 9999-12-31.
qint64 lastDayNumber() {
    // Both ends count, hence the + 1: the result is 3652059.
    static const qint64 day = QDate(9999, 12, 31).toJulianDay() - julianDayOfDayOne() + 1;
    return day;
}

// ANSI text through the code-page setting. Plain ASCII, the usual case, is the same in
// every code page the setting accepts, so it skips the converter.
QString ansiText(const QByteArray& bytes) {
    for (const char c : bytes)
        if (quint8(c) >= 0x80)
            return ansiToString(bytes);
    return QString::fromLatin1(bytes);
}

// The reverse of ansiText with the same shortcut. The result may have a different length than the
// text, so size limits are checked on these bytes and not on the characters.
QByteArray ansiBytes(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return stringToAnsi(text);
    return text.toLatin1();
}

QString latinName(const QByteArray& name) {
    return ansiText(name);
}

// The comparison is exact, including case. Both directions use it, so an index written in array
// form is also looked for in array form.
bool isKeyIndexName(const QString& name) {
    for (const char* key : kKeyIndexes)
        if (name == QLatin1String(key))
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------
// Reading

class ByteReader {
public:
    // Keeps a reference and copies nothing, so the array must outlive the reader.
    explicit ByteReader(const QByteArray& bytes) : m_bytes(bytes) {}

    qsizetype pos() const { return m_pos; }
    qsizetype remaining() const { return m_bytes.size() - m_pos; }

    // Every read that moves the cursor passes through here first, so a failure leaves the position
    // unchanged. The count is 64 bits wide so that a product of two numbers from the packet
    // arrives without wrapping.
    void need(qint64 count, const QString& what) const {
        if (count < 0 || count > remaining())
            fail(QStringLiteral("%1 runs past the end of the data (offset %2, %3 bytes needed, %4 left)")
                     .arg(what)
                     .arg(m_pos)
                     .arg(count)
                     .arg(remaining()));
    }
    template <typename T> T read(const QString& what) {
        need(sizeof(T), what);
        T value = qFromLittleEndian<T>(m_bytes.constData() + m_pos);
        m_pos += sizeof(T);
        return value;
    }
    quint8 u8(const QString& what) { return read<quint8>(what); }
    quint16 u16(const QString& what) { return read<quint16>(what); }
    quint32 u32(const QString& what) { return read<quint32>(what); }
    // The result is an array of its own, and the cursor moves by exactly the count asked for,
    // whatever the caller later makes of the bytes.
    QByteArray bytes(qint64 count, const QString& what) {
        need(count, what);
        QByteArray out = m_bytes.mid(m_pos, count);
        m_pos += count;
        return out;
    }
    // A length stored in `width` bytes.
    quint32 length(int width, const QString& what) {
        // The width can come straight from a property's size word, so a value other than 1, 2 or 4
        // is an error in the packet and is reported as one.
        switch (width) {
        case 1:
            return u8(what);
        case 2:
            return u16(what);
        case 4:
            return u32(what);
        default:
            fail(QStringLiteral("%1 has a length prefix of %2 bytes").arg(what).arg(width));
        }
    }
    // Neither moves the cursor nor checks the range. It is meant for a stretch that has already
    // been read.
    QByteArray slice(qsizetype from, qsizetype to) const { return m_bytes.mid(from, to - from); }

private:
    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
};

// Does not check the length: the array must hold at least sizeof(T) bytes. integerValue and
// propertyScalar test the size first, and for field values expectSize in readField has already
// limited it.
template <typename T> T fromBytes(const QByteArray& bytes) {
    return qFromLittleEndian<T>(bytes.constData());
}

// Bytes after the first NUL are dropped, so 'A' 'B' NUL 'C' gives "AB". Without a NUL the whole
// array is text.
QString cutAtNul(const QByteArray& bytes) {
    const qsizetype end = bytes.indexOf('\0');
    return ansiText(end < 0 ? bytes : bytes.left(end));
}

// With cut set, the text ends at the first NUL, as in cutAtNul. Wide memos pass false and keep
// NULs as content. The size is tested first because each character takes two bytes.
QString utf16Text(const QByteArray& bytes, bool cut, const QString& what) {
    if (bytes.size() % 2 != 0)
        fail(QStringLiteral("%1 holds an odd number of bytes of UTF-16 text").arg(what));
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * i));
    if (cut) {
        const qsizetype end = text.indexOf(QChar(0));
        if (end >= 0)
            text.truncate(end);
    }
    return text;
}

// The smallest variant type that holds every value of T, as the packet's readers expect.
template <typename T> QVariant widened(T v) {
    // Signed types up to 32 bits and unsigned ones up to 16 bits become int. A quint32 needs
    // qlonglong, since 4294967295 does not fit an int, and only quint64 ends as qulonglong.
    if constexpr (sizeof(T) < 4 || (sizeof(T) == 4 && std::is_signed_v<T>))
        return int(v);
    else if constexpr (sizeof(T) == 4 || std::is_signed_v<T>)
        return qlonglong(v);
    else
        return qulonglong(v);
}

// The number of bytes picks the type: FF FF is -1 through signedValue and 65535 through
// unsignedValue. Any other size gives the raw bytes back, and callers recognise such an undecoded
// number by its QByteArray type.
template <typename T8, typename T16, typename T32, typename T64> QVariant integerValue(const QByteArray& b) {
    switch (b.size()) {
    case 1:
        return widened(fromBytes<T8>(b));
    case 2:
        return widened(fromBytes<T16>(b));
    case 4:
        return widened(fromBytes<T32>(b));
    case 8:
        return widened(fromBytes<T64>(b));
    default:
        return b;
    }
}

QVariant signedValue(const QByteArray& b) {
    return integerValue<qint8, qint16, qint32, qint64>(b);
}

QVariant unsignedValue(const QByteArray& b) {
    return integerValue<quint8, quint16, quint32, quint64>(b);
}

// Decodes one property value without ever rejecting it: what does not fit the type stays a
// QByteArray. That is why the even size is tested here before utf16Text, which would stop the read
// on an odd one.
QVariant propertyScalar(quint16 base, const QByteArray& b) {
    switch (base) {
    case btInt:
        return signedValue(b);
    case btUInt:
        return unsignedValue(b);
    case btBool:
        // True when at least one byte is not zero, whatever the width. An empty value has no bytes
        // to count and is false.
        return b.count('\0') != b.size();
    case btFloat:
        if (b.size() == 8)
            return fromBytes<double>(b);
        if (b.size() == 4)
            return double(fromBytes<float>(b));
        return b;
    case btZString:
        return cutAtNul(b);
    case btUnicode:
        if (b.size() % 2 == 0)
            return utf16Text(b, true, QString());
        return b;
    default:
        return b;
    }
}

// Reads one property and keeps it twice: decoded in value for use in the program, and as stored
// bytes in raw so that putProperty can write it back unchanged.
PacketProperty readProperty(ByteReader& r, const QString& owner) {
    PacketProperty p;
    const quint8 nameLength = r.u8(owner + QStringLiteral(": property name"));
    p.name = r.bytes(nameLength, owner + QStringLiteral(": property name"));
    const QString what = owner + QStringLiteral(": property \"%1\"").arg(latinName(p.name));
    // Taken after the name, so raw covers the size word, the type word and the value. putProperty
    // writes the name itself and then appends raw.
    const qsizetype rawStart = r.pos();
    const quint16 size = r.u16(what);
    const quint16 type = r.u16(what);
    p.typeCode = type;
    const quint16 base = type & kTypeMask;
    if (type & kArray) {
        const quint32 count = r.u32(what);
        if (type & kVarying)
            fail(what + QStringLiteral(" is an array of varying values, which is not supported"));
        // Elements of size 0 would take no bytes, so the check below would pass for any count and
        // the loop could run billions of times.
        if (size == 0 && count != 0)
            fail(what + QStringLiteral(" has array elements of size 0"));
        // Tests the whole array before the list is built, in 64 bits because count times size can
        // exceed 32 bits.
        r.need(qint64(count) * size, what);
        QVariantList list;
        for (quint32 i = 0; i < count; ++i)
            list.append(propertyScalar(base, r.bytes(size, what)));
        p.value = list;
    } else if (type & kVarying) {
        // For a varying value the size word gives the width of the length prefix, not the length
        // of the value.
        const quint32 length = r.length(size, what);
        p.value = propertyScalar(base, r.bytes(length, what));
    } else {
        p.value = propertyScalar(base, r.bytes(size, what));
    }
    p.raw = r.slice(rawStart, r.pos());
    return p;
}

// How a field's values are laid out in a record.
struct FieldLayout {
    PacketFieldType type = PacketFieldType::String;
    bool varying = false;
    int width = 0; // fixed: bytes of the value; varying: bytes of the length prefix
};

// Accepts 0..65535. A QByteArray is turned away because it is a number that could not be decoded,
// and QVariant would otherwise try to read its bytes as text digits.
int propertyInt(const PacketProperty& p, const QString& what) {
    bool ok = false;
    const qlonglong v = p.value.toLongLong(&ok);
    if (!ok || p.value.typeId() == QMetaType::QByteArray || v < 0 || v > 0xFFFF)
        fail(what + QStringLiteral(": property \"%1\" is not a size").arg(latinName(p.name)));
    return int(v);
}

// Reads one field description, fills in the field and returns the layout that readValue needs for
// each record. The type is settled only after the properties are read, because SUBTYPE can decide
// between two types with the same type word.
FieldLayout readField(ByteReader& r, int index, PacketField& field) {
    const QString at = QStringLiteral("field %1").arg(index + 1);
    const quint8 nameLength = r.u8(at + QStringLiteral(" name"));
    if (nameLength == 0)
        fail(at + QStringLiteral(" has an empty name"));
    field.name = ansiText(r.bytes(nameLength, at + QStringLiteral(" name")));
    const QString what = QStringLiteral("field \"%1\"").arg(field.name);
    const quint16 size = r.u16(what);
    const quint16 type = r.u16(what);
    field.attributes = r.u16(what);
    const quint16 propertyCount = r.u16(what);

    // The first WIDTH and DECIMALS are held back both as number and as whole property. Whether the
    // number is used or the property goes back to the list depends on the type, which is decided
    // below.
    std::optional<int> width;
    std::optional<int> decimals;
    std::optional<PacketProperty> widthProperty;
    std::optional<PacketProperty> decimalsProperty;
    for (int i = 0; i < propertyCount; ++i) {
        PacketProperty p = readProperty(r, what);
        // Only a text can be a sub-type, and a later one replaces an earlier one. A SUBTYPE of
        // another kind, or a second WIDTH or DECIMALS, falls through to the ordinary properties.
        if (p.name == kSubType && p.value.typeId() == QMetaType::QString) {
            field.subType = p.value.toString();
        } else if (p.name == kWidth && !width) {
            width = propertyInt(p, what);
            widthProperty = p;
        } else if (p.name == kDecimals && !decimals) {
            decimals = propertyInt(p, what);
            decimalsProperty = p;
        } else {
            field.properties.append(p);
        }
    }

    const quint16 base = type & kTypeMask;
    const bool varying = type & kVarying;
    // The first test catches the array flag and every bit above it, the others catch base types
    // whose values are not single scalars.
    if ((type & ~(kTypeMask | kVarying)) != 0 || base == btAdt || base == btArrayField || base == btTable ||
        base == btRef)
        fail(what + QStringLiteral(" is a nested, object or array field (type 0x%1), which is not supported")
                        .arg(type, 0, 16));
    // Only the string and byte types have a form with a length prefix. For the others the size
    // word must be the size of the value itself.
    if (varying && base != btZString && base != btUnicode && base != btBytes)
        fail(what + QStringLiteral(" has a varying length but a fixed-size type (0x%1)").arg(type, 0, 16));

    // Keeps WIDTH/DECIMALS as ordinary properties where the type does not use them.
    auto keep = [&](const std::optional<PacketProperty>& p) {
        if (p)
            field.properties.append(*p);
    };

    FieldLayout layout;
    layout.varying = varying;
    layout.width = size;
    // The size word means bytes of the value for fixed types and bytes of the length prefix for
    // varying ones. The decoders depend on this check, since fromBytes and readBcd do not test
    // lengths themselves.
    auto expectSize = [&](std::initializer_list<int> sizes) {
        for (int s : sizes)
            if (s == size)
                return;
        fail(what + QStringLiteral(" has a data size of %1, which its type does not allow").arg(size));
    };
    bool usesWidth = false;
    bool usesDecimals = false;
    switch (base) {
    case btInt:
        expectSize({1, 2, 4, 8});
        layout.type = size == 1   ? PacketFieldType::Int8
                      : size == 2 ? PacketFieldType::Int16
                      : size == 4 ? PacketFieldType::Int32
                                  : PacketFieldType::Int64;
        // Only a four-byte signed integer can become AutoInc. With another width the field stays a
        // plain integer.
        if (size == 4 && field.subType.compare(QLatin1String("Autoinc"), Qt::CaseInsensitive) == 0)
            layout.type = PacketFieldType::AutoInc;
        break;
    case btUInt:
        expectSize({1, 2, 4, 8});
        layout.type = size == 1   ? PacketFieldType::UInt8
                      : size == 2 ? PacketFieldType::UInt16
                      : size == 4 ? PacketFieldType::UInt32
                                  : PacketFieldType::UInt64;
        break;
    case btBool:
        // Three widths are accepted when reading, but describeField writes two bytes.
        expectSize({1, 2, 4});
        layout.type = PacketFieldType::Boolean;
        break;
    case btFloat:
        expectSize({4, 8});
        // Both types are stored as floating point, so the sub-type is the only thing that tells
        // them apart.
        layout.type =
            field.subType == QLatin1String("Money") ? PacketFieldType::Currency : PacketFieldType::Float;
        break;
    case btBcd:
        expectSize({kBcdSize});
        layout.type = PacketFieldType::Bcd;
        // Without the properties both become 0. bcdBytes takes precision 0 as no limit on the
        // whole digits.
        field.precision = width.value_or(0);
        field.scale = decimals.value_or(0);
        usesWidth = usesDecimals = true;
        break;
    case btDate:
        expectSize({4});
        layout.type = PacketFieldType::Date;
        break;
    case btTime:
        expectSize({4});
        layout.type = PacketFieldType::Time;
        break;
    case btTimeStamp:
        expectSize({8});
        layout.type = PacketFieldType::DateTime;
        break;
    case btZString:
        // A varying string has its greatest length in bytes in WIDTH, because the size word is
        // taken by the prefix. A fixed string has its length in the size word, so its WIDTH, if
        // present, stays an ordinary property.
        if (varying) {
            expectSize({1, 2, 4});
            layout.type = field.subType == QLatin1String("FixedChar") ? PacketFieldType::FixedString
                                                                      : PacketFieldType::String;
            field.size = width.value_or(0);
            usesWidth = true;
        } else {
            if (size == 0)
                fail(what + QStringLiteral(" is a fixed string of size 0"));
            layout.type = PacketFieldType::FixedString;
            field.size = size;
        }
        break;
    case btUnicode:
        if (varying) {
            expectSize({1, 2, 4});
            layout.type = field.subType == QLatin1String("FixedWideChar") ? PacketFieldType::FixedWideString
                                                                          : PacketFieldType::WideString;
            // WIDTH counts bytes while the field size counts UTF-16 units: a WIDTH of 40 is a size
            // of 20.
            field.size = width.value_or(0) / 2;
            usesWidth = true;
        } else {
            if (size == 0 || size % 2 != 0)
                fail(what + QStringLiteral(" is a fixed UTF-16 string of %1 bytes").arg(size));
            layout.type = PacketFieldType::FixedWideString;
            field.size = size / 2;
        }
        break;
    case btBytes:
        if (varying) {
            expectSize({1, 2, 4});
            // A four-byte prefix marks a blob or memo, and the sub-type picks which. WIDTH is not
            // used there and is kept as a property; with the shorter prefixes it is the field's
            // greatest length.
            if (size == 4) {
                layout.type = blobType(field.subType);
            } else {
                layout.type = PacketFieldType::VarBytes;
                field.size = width.value_or(0);
                usesWidth = true;
            }
        } else {
            if (size == 0)
                fail(what + QStringLiteral(" is a fixed byte field of size 0"));
            layout.type = PacketFieldType::Bytes;
            field.size = size;
        }
        break;
    default:
        fail(what + QStringLiteral(" has the unknown type 0x%1").arg(type, 0, 16));
    }
    // Properties the type did not use go back to the list, so that they are still there when the
    // packet is written again.
    if (!usesWidth)
        keep(widthProperty);
    if (!usesDecimals)
        keep(decimalsProperty);
    field.type = layout.type;
    return layout;
}

// Day 1 must give the Julian day of day one itself, hence the - 1. The range is tested first so
// that the result is a valid date.
QDate dateOfDayNumber(qint64 day, const QString& what) {
    if (day < 1 || day > lastDayNumber())
        fail(QStringLiteral("%1 holds the day number %2, outside 0001-01-01..9999-12-31").arg(what).arg(day));
    return QDate::fromJulianDay(julianDayOfDayOne() + day - 1);
}

// Byte 0 is the digit count, byte 1 has the sign in its top bit and the decimals in its low six,
// and the digits follow, high half first. 04 02 12 34 is 12.34, and 04 82 12 34 is -12.34. The
// value is put together as text and returned as a double.
QVariant readBcd(const QByteArray& b, const QString& what) {
    const int precision = quint8(b[0]);
    const quint8 signPlaces = quint8(b[1]);
    const bool negative = signPlaces & 0x80;
    const int places = signPlaces & 0x3F;
    // At most 64 digits keeps the index below within the 34 bytes, and no more decimals than
    // digits keeps the split into whole part and fraction valid.
    if (precision > kBcdMaxDigits || places > precision)
        fail(QStringLiteral("%1 holds a decimal with %2 digits and %3 decimals")
                 .arg(what)
                 .arg(precision)
                 .arg(places));
    QString digits;
    for (int i = 0; i < precision; ++i) {
        const quint8 byte = quint8(b[2 + i / 2]);
        const int digit = (i % 2 == 0) ? (byte >> 4) : (byte & 0x0F);
        if (digit > 9)
            fail(what + QStringLiteral(" holds a decimal digit that is not 0-9"));
        digits.append(QChar(u'0' + digit));
    }
    QString text = digits.left(precision - places);
    // bcdBytes drops leading zeros, so 0.05 is stored as the digits 05 with two decimals and the
    // whole part is empty here.
    if (text.isEmpty())
        text = QStringLiteral("0");
    if (places > 0)
        text += u'.' + digits.right(places);
    if (negative)
        text.prepend(u'-');
    const std::optional<double> value = readFloat(text, u'.');
    if (!value)
        fail(what + QStringLiteral(" holds a decimal that cannot be read"));
    return *value;
}

// Takes the bytes of the value first and decodes them afterwards. The cursor therefore stands at
// the next value whatever the decoding does, for example when a text ends early at a NUL.
QVariant readValue(const FieldLayout& layout, ByteReader& r, const QString& what) {
    QByteArray b;
    if (layout.varying) {
        const quint32 length = r.length(layout.width, what);
        b = r.bytes(length, what);
    } else {
        b = r.bytes(layout.width, what);
    }
    switch (layout.type) {
    case PacketFieldType::Int8:
    case PacketFieldType::Int16:
    case PacketFieldType::Int32:
    case PacketFieldType::AutoInc:
    case PacketFieldType::Int64:
        return signedValue(b);
    case PacketFieldType::UInt8:
    case PacketFieldType::UInt16:
    case PacketFieldType::UInt32:
    case PacketFieldType::UInt64:
        return unsignedValue(b);
    case PacketFieldType::Boolean:
        return b.count('\0') != b.size();
    case PacketFieldType::Float:
    case PacketFieldType::Currency: {
        const double v = b.size() == 8 ? fromBytes<double>(b) : double(fromBytes<float>(b));
        return v;
    }
    case PacketFieldType::Bcd:
        return readBcd(b, what);
    case PacketFieldType::Date:
        return dateOfDayNumber(fromBytes<qint32>(b), what);
    case PacketFieldType::Time: {
        const qint32 ms = fromBytes<qint32>(b);
        // The range is 0..86399999. A full day is already outside it.
        if (ms < 0 || ms >= kMsPerDay)
            fail(QStringLiteral("%1 holds the time %2 ms, outside one day").arg(what).arg(ms));
        return QTime::fromMSecsSinceStartOfDay(ms);
    }
    case PacketFieldType::DateTime:
    case PacketFieldType::SqlTimeStamp: {
        // Stored as milliseconds in which day 1 counts as a whole day, so the smallest value is
        // 86400000. For example, 176400000 is 2 * 86400000 + 3600000, that is 0001-01-02 01:00.
        const double stored = fromBytes<double>(b);
        if (!std::isfinite(stored) || stored < double(kMsPerDay) ||
            stored >= double((lastDayNumber() + 1) * kMsPerDay))
            fail(what + QStringLiteral(" holds a date-time outside 0001-01-01..9999-12-31"));
        // The range test comes before the rounding because llround gives no defined result for a
        // number it cannot hold. A fraction just below the upper end can still round up to the
        // next day, which dateOfDayNumber then refuses.
        const qint64 ms = std::llround(stored);
        const QDate date = dateOfDayNumber(ms / kMsPerDay, what);
        return wallClockDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms % kMsPerDay)));
    }
    case PacketFieldType::String:
    case PacketFieldType::FixedString:
        // Also turns the single NUL that stands for an empty string back into an empty text.
        return cutAtNul(b);
    case PacketFieldType::Memo:
    case PacketFieldType::FormattedMemo:
        // Memos are not cut at a NUL: their length alone says where they end.
        return ansiText(b);
    case PacketFieldType::WideString:
    case PacketFieldType::FixedWideString:
        return utf16Text(b, true, what);
    case PacketFieldType::WideMemo:
        return utf16Text(b, false, what);
    case PacketFieldType::Blob:
    case PacketFieldType::Graphic:
    case PacketFieldType::Bytes:
    case PacketFieldType::VarBytes:
        return b;
    }
    return b;
}

// Named index text: fields|descending fields|case-insensitive fields|options|grouping level.
std::optional<PacketIndex> parseNamedIndex(const PacketProperty& p) {
    // No result means that the text is not in this form. The caller then keeps the property as an
    // ordinary one and nothing is lost.
    if (!p.name.startsWith(kIndexPrefix) || p.value.typeId() != QMetaType::QString)
        return std::nullopt;
    // Empty parts count, so "NAME;CITY|CITY||0|0" has five: fields NAME and CITY, CITY descending,
    // no case-insensitive field, options 0, level 0. Inside the three lists empty names are
    // skipped.
    const QStringList parts = p.value.toString().split(u'|');
    if (parts.size() != 5)
        return std::nullopt;
    const std::optional<qint64> options = readInt64(parts[3]);
    const std::optional<int> grouping = readInt32(parts[4]);
    if (!options || *options < 0 || *options > 0xFFFFFFFFLL || !grouping)
        return std::nullopt;
    PacketIndex index;
    index.name = latinName(p.name.mid(kIndexPrefix.size()));
    index.fields = parts[0].split(u';', Qt::SkipEmptyParts);
    index.descFields = parts[1].split(u';', Qt::SkipEmptyParts);
    index.caseInsFields = parts[2].split(u';', Qt::SkipEmptyParts);
    index.options = quint32(*options);
    index.groupingLevel = *grouping;
    return index;
}

// A key index stored as an array of 1-based field numbers.
std::optional<PacketIndex> parseKeyIndex(const PacketProperty& p, const QList<PacketField>& fields) {
    // The field list must be complete before this runs, because the numbers are turned into names
    // here.
    const QString name = latinName(p.name);
    if (!isKeyIndexName(name) || !(p.typeCode & kArray) || p.value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    PacketIndex index;
    index.name = name;
    for (const QVariant& v : p.value.toList()) {
        bool ok = false;
        const qlonglong number = v.toLongLong(&ok);
        // One number that is undecoded or outside the field list rejects the whole index, since an
        // index over only some of its fields would order rows differently. Number 1 is fields[0].
        if (!ok || v.typeId() == QMetaType::QByteArray || number < 1 || number > fields.size())
            return std::nullopt;
        index.fields.append(fields[int(number - 1)].name);
    }
    // A primary key is also unique. DEFAULT_ORDER gets no options here, as it only gives an order.
    if (name == QLatin1String("PRIMARY_KEY"))
        index.options = pioPrimary | pioUnique;
    else if (name == QLatin1String("UNIQUE_KEY"))
        index.options = pioUnique;
    return index;
}

// ---------------------------------------------------------------------------------------
// Writing

class ByteWriter {
public:
    // Writes little-endian whatever the byte order of the machine, matching ByteReader::read.
    template <typename T> void put(T value) {
        char b[sizeof(T)];
        qToLittleEndian<T>(value, b);
        m_bytes.append(b, sizeof(T));
    }
    void u8(quint8 v) { put(v); }
    void u16(quint16 v) { put(v); }
    void u32(quint32 v) { put(v); }
    void bytes(const QByteArray& b) { m_bytes.append(b); }
    // The length is a single byte and readField refuses an empty field name, so 1..255 is the
    // usable range. The check comes before anything is written.
    void shortName(const QByteArray& name, const QString& what) {
        if (name.isEmpty() || name.size() > 255)
            throw EDataSetError(
                QStringLiteral("Cannot write the data packet: the name of %1 must have 1 to 255 bytes")
                    .arg(what));
        u8(quint8(name.size()));
        bytes(name);
    }
    qsizetype size() const { return m_bytes.size(); }
    // Gives writable access, so that writeDataPacket can fill in the header slots it left at 0.
    QByteArray& data() { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Size and type are written separately and the reader decodes by both, so the caller must pass a
// type code that fits T.
template <typename T>
void putScalarProperty(ByteWriter& w, const QByteArray& name, const QString& what, quint16 type, T value) {
    w.shortName(name, what);
    w.u16(sizeof(T));
    w.u16(type);
    w.put<T>(value);
}

// The cast loses nothing: describeField has limited widths to 65535 and the decimals to 63.
void putUIntProperty(ByteWriter& w, const QByteArray& name, int value) {
    putScalarProperty<quint16>(w, name, QString::fromLatin1(name), btUInt, quint16(value));
}

// The closing NUL is part of the stored length: "Money" is written with length 6. That leaves
// 65534 bytes for the text under the two-byte prefix.
void putStringProperty(ByteWriter& w, const QByteArray& name, const QByteArray& text) {
    QByteArray value = text;
    value.append('\0');
    if (value.size() > 0xFFFF)
        throw EDataSetError(
            QStringLiteral("Cannot write the data packet: property \"%1\" is too long").arg(latinName(name)));
    w.shortName(name, QString::fromLatin1(name));
    w.u16(2);
    w.u16(btZString | kVarying);
    w.u16(quint16(value.size()));
    w.bytes(value);
}

// The element size must be 2 or 4: the loop writes four bytes for anything but 2, and the size
// word has to agree with that.
void putArrayProperty(ByteWriter& w, const QByteArray& name, int elementSize,
                      const std::vector<quint32>& values) {
    w.shortName(name, QString::fromLatin1(name));
    w.u16(quint16(elementSize));
    w.u16(btUInt | kArray);
    w.u32(quint32(values.size()));
    for (quint32 v : values) {
        // Two-byte elements carry field numbers, which fit because writeDataPacket refuses more
        // than 65535 fields.
        if (elementSize == 2)
            w.u16(quint16(v));
        else
            w.u32(v);
    }
}

// Writes a property from its stored bytes if it has them, otherwise by the type of its value.
void putProperty(ByteWriter& w, const PacketProperty& p) {
    const QString what = QStringLiteral("property \"%1\"").arg(latinName(p.name));
    // Stored bytes win over value, so code that changes the value of a property that was read must
    // also clear raw, or the old value is written. It also brings back forms the switch below
    // cannot produce, such as arrays.
    if (!p.raw.isEmpty()) {
        w.shortName(p.name, what);
        w.bytes(p.raw);
        return;
    }
    const QVariant& v = p.value;
    switch (v.typeId()) {
    case QMetaType::Bool:
        putScalarProperty<quint16>(w, p.name, what, btBool, v.toBool() ? 1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::UShort:
        putScalarProperty<qint32>(w, p.name, what, btInt, v.toInt());
        return;
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // Eight signed bytes, because a 32-bit unsigned number can be too large for the four-byte
        // signed form used above.
        putScalarProperty<qint64>(w, p.name, what, btInt, v.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        putScalarProperty<double>(w, p.name, what, btFloat, v.toDouble());
        return;
    case QMetaType::QString:
        putStringProperty(w, p.name, ansiBytes(v.toString()));
        return;
    case QMetaType::QByteArray:
        w.shortName(p.name, what);
        w.u16(4);
        w.u16(btBytes | kVarying);
        w.u32(quint32(v.toByteArray().size()));
        w.bytes(v.toByteArray());
        return;
    default:
        // A list ends up here when it has no stored bytes, and so does an empty variant, for which
        // the type name may be null.
        throw EDataSetError(
            QStringLiteral("Cannot write the data packet: %1 holds a value of type %2 that cannot be stored")
                .arg(what, QString::fromLatin1(v.typeName() ? v.typeName() : "none")));
    }
}

// What describeField works out for one field: the size and type words, the properties the writer
// makes itself, and through size the width of the length prefix that putValue uses.
struct FieldOut {
    quint16 size = 0;
    quint16 type = 0;
    QString subType;
    std::optional<int> width;
    std::optional<int> decimals;
    bool varying = false;
};

// Sub-types that decide a field's type; any other stored sub-type is kept as it was.
bool isTypeSubType(const QString& s) {
    static const char* const names[] = {"Money",    "Autoinc",   "Text",          "WideText", "Formatted",
                                        "Graphics", "FixedChar", "FixedWideChar", "Binary"};
    for (const char* n : names)
        if (s == QLatin1String(n))
            return true;
    return false;
}

// Types whose layout does not depend on the field's size, precision or sub-type.
struct FixedOut {
    PacketFieldType field;
    quint16 size;
    quint16 type;
    const char* subType = nullptr;
};

// The sizes must agree with what putValue writes for the same type, such as two bytes for Boolean.
// For the memo types and Graphic the 4 is the length prefix. DateTime and SqlTimeStamp have the
// same form, so both come back as DateTime.
const FixedOut kFixedOuts[] = {
    {PacketFieldType::Memo, 4, btBytes | kVarying, "Text"},
    {PacketFieldType::WideMemo, 4, btBytes | kVarying, "WideText"},
    {PacketFieldType::FormattedMemo, 4, btBytes | kVarying, "Formatted"},
    {PacketFieldType::Graphic, 4, btBytes | kVarying, "Graphics"},
    {PacketFieldType::Int8, 1, btInt},
    {PacketFieldType::Int16, 2, btInt},
    {PacketFieldType::Int32, 4, btInt},
    {PacketFieldType::AutoInc, 4, btInt, "Autoinc"},
    {PacketFieldType::Int64, 8, btInt},
    {PacketFieldType::UInt8, 1, btUInt},
    {PacketFieldType::UInt16, 2, btUInt},
    {PacketFieldType::UInt32, 4, btUInt},
    {PacketFieldType::UInt64, 8, btUInt},
    {PacketFieldType::Float, 8, btFloat},
    {PacketFieldType::Currency, 8, btFloat, "Money"},
    {PacketFieldType::Boolean, 2, btBool},
    {PacketFieldType::Date, 4, btDate},
    {PacketFieldType::Time, 4, btTime},
    {PacketFieldType::DateTime, 8, btTimeStamp},
    {PacketFieldType::SqlTimeStamp, 8, btTimeStamp},
};

// Looks the type up in the table first and then handles the types that depend on size, precision
// or sub-type. A definition that cannot be stored fails here, before any part of that field is
// written.
FieldOut describeField(const PacketField& f) {
    FieldOut o;
    auto checkSize = [&](int max) {
        if (f.size < 0 || f.size > max)
            failField(f.name, QStringLiteral("size %1 is outside 0..%2").arg(f.size).arg(max));
    };
    auto checkFixedSize = [&](int max) {
        if (f.size < 1 || f.size > max)
            failField(f.name, QStringLiteral("size %1 is outside 1..%2").arg(f.size).arg(max));
    };
    const auto fixed = std::find_if(std::begin(kFixedOuts), std::end(kFixedOuts),
                                    [&](const FixedOut& t) { return t.field == f.type; });
    if (fixed != std::end(kFixedOuts)) {
        o.size = fixed->size;
        o.type = fixed->type;
        if (fixed->subType)
            o.subType = QLatin1String(fixed->subType);
    }
    switch (f.type) {
    case PacketFieldType::String:
    case PacketFieldType::FixedString:
        checkSize(0xFFFF);
        o.type = btZString | kVarying;
        // One byte counts up to 255, so a size of 256 is the first to need a two-byte prefix.
        o.size = f.size <= 255 ? 1 : 2;
        o.width = f.size;
        if (f.type == PacketFieldType::FixedString)
            o.subType = QStringLiteral("FixedChar");
        break;
    case PacketFieldType::WideString:
    case PacketFieldType::FixedWideString:
        // 32767 units are 65534 bytes, the most that still fits the two-byte WIDTH and prefix.
        checkSize(0x7FFF);
        o.type = btUnicode | kVarying;
        // The choice goes by bytes: size 127 is 254 bytes and takes one byte of prefix, size 128
        // is 256 bytes and takes two.
        o.size = f.size * 2 <= 255 ? 1 : 2;
        o.width = f.size * 2;
        if (f.type == PacketFieldType::FixedWideString)
            o.subType = QStringLiteral("FixedWideChar");
        break;
    case PacketFieldType::Blob:
        o.type = btBytes | kVarying;
        o.size = 4;
        // The field's own sub-type is kept only if blobType maps it back to Blob. Another one,
        // such as that of a memo, would change the field's type on the next read.
        o.subType = f.subType.isEmpty() || blobType(f.subType) != PacketFieldType::Blob
                        ? QStringLiteral("Binary")
                        : f.subType;
        break;
    case PacketFieldType::Bytes:
        // There is no prefix here, the size word is the length itself, and readField refuses a
        // length of 0.
        checkFixedSize(0xFFFF);
        o.type = btBytes;
        o.size = quint16(f.size);
        break;
    case PacketFieldType::VarBytes:
        checkSize(0xFFFF);
        o.type = btBytes | kVarying;
        // Two bytes even for short fields. Four would make readField take the field for a blob.
        o.size = 2;
        o.width = f.size;
        break;
    case PacketFieldType::Bcd:
        // The scale ends at 63 because the record has six bits for it.
        if (f.precision < 0 || f.precision > kBcdMaxDigits || f.scale < 0 || f.scale > kBcdMaxDigits - 1)
            failField(
                f.name,
                QStringLiteral("precision %1 and scale %2 are outside 0..64").arg(f.precision).arg(f.scale));
        o.size = kBcdSize;
        o.type = btBcd;
        o.width = f.precision;
        o.decimals = f.scale;
        break;
    default:
        break;
    }
    // Keeps a sub-type that has no influence on the type. One that does is left out: a Float field
    // still carrying "Money" would come back as Currency.
    if (o.subType.isEmpty() && !f.subType.isEmpty() && !isTypeSubType(f.subType))
        o.subType = f.subType;
    o.varying = o.type & kVarying;
    return o;
}

[[noreturn]] void failValue(const PacketField& f, const QVariant& v, const QString& why) {
    failField(f.name, QStringLiteral("the value %1 %2").arg(v.toString(), why));
}

// Turns a value into a whole number within min..max, both included, or fails. It neither rounds
// nor clips.
qint64 integerOf(const PacketField& f, const QVariant& v, qint64 min, qint64 max) {
    bool ok = false;
    qint64 n = 0;
    if (v.typeId() == QMetaType::ULongLong) {
        const qulonglong u = v.toULongLong(&ok);
        // Compared while still unsigned, because a larger number would turn negative in the cast
        // and could pass the range check below.
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            failValue(f, v, QStringLiteral("is out of range"));
        n = qint64(u);
    } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        // 12.0 passes and 12.5 does not. The limits lie a little inside the range of qint64, so
        // the cast after them is defined.
        if (!std::isfinite(d) || d != std::trunc(d) || d < -9.2e18 || d > 9.2e18)
            failValue(f, v, QStringLiteral("is not a whole number in range"));
        n = qint64(d);
        ok = true;
    } else {
        n = v.toLongLong(&ok);
    }
    if (!ok)
        failValue(f, v, QStringLiteral("is not a whole number"));
    if (n < min || n > max)
        failValue(f, v, QStringLiteral("is out of range"));
    return n;
}

double floatOf(const PacketField& f, const QVariant& v) {
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        failValue(f, v, QStringLiteral("is not a number"));
    return d;
}

// Builds what readBcd reads. With scale 2, -7.5 becomes the text "7.50", then whole "7" and
// fraction "50", and is stored as 03 82 75 00 followed by zeros.
QByteArray bcdBytes(const PacketField& f, const QVariant& v) {
    const double d = floatOf(f, v);
    if (!std::isfinite(d))
        failValue(f, v, QStringLiteral("is not a finite number"));
    // Rounds to the field's scale and always gives that many decimals, so the fraction has a known
    // length.
    QString text = QString::number(d, 'f', f.scale);
    bool negative = false;
    if (text.startsWith(u'-')) {
        negative = true;
        text.remove(0, 1);
    }
    const qsizetype dot = text.indexOf(u'.');
    QString whole = dot < 0 ? text : text.left(dot);
    const QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
    // Leading zeros would count as digits. For 0 with scale 0 nothing is left, the digit count is
    // 0, and readBcd turns that back into 0.
    while (whole.startsWith(u'0'))
        whole.remove(0, 1);
    const QString digits = whole + fraction;
    if (digits.size() > kBcdMaxDigits)
        failValue(f, v, QStringLiteral("has more than %1 digits").arg(kBcdMaxDigits));
    // Precision 5 with scale 2 leaves three whole digits: 999.99 fits, 1000.00 does not. Precision
    // 0 means that no limit was given.
    if (f.precision > 0 && whole.size() > f.precision - f.scale)
        failValue(f, v, QStringLiteral("has more digits than the field's precision %1").arg(f.precision));
    // Rounding can leave nothing but zeros, as for -0.001 with scale 2. The sign is dropped so
    // that no negative zero is stored.
    if (digits.count(u'0') == digits.size())
        negative = false;
    // Must start as zeros: the loop below only sets bits, and digits that are not used stay 0.
    QByteArray b(kBcdSize, '\0');
    b[0] = char(digits.size());
    // The fraction has at most 63 digits, so its length cannot reach the sign bit.
    b[1] = char((negative ? 0x80 : 0) | fraction.size());
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const int digit = digits[i].unicode() - u'0';
        char& byte = b[2 + i / 2];
        byte = char(quint8(byte) | (i % 2 == 0 ? digit << 4 : digit));
    }
    return b;
}

QByteArray utf16Bytes(const QString& text) {
    QByteArray b(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text[i].unicode(), b.data() + 2 * i);
    return b;
}

// A date-time gives its date and loses the time of day. A value that cannot be converted leaves
// the date invalid and fails in the range check, which keeps day numbers within what the reader
// accepts.
QDate dateOf(const PacketField& f, const QVariant& v) {
    QDate date;
    if (v.typeId() == QMetaType::QDateTime)
        date = v.toDateTime().date();
    else if (v.canConvert<QDate>())
        date = v.toDate();
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        failValue(f, v, QStringLiteral("is not a date between 0001-01-01 and 9999-12-31"));
    return date;
}

// A plain date becomes midnight of that day. As in dateOf, a value that cannot be converted stays
// invalid and is refused.
QDateTime dateTimeOf(const PacketField& f, const QVariant& v) {
    QDateTime dt;
    if (v.typeId() == QMetaType::QDate)
        dt = wallClockDateTime(v.toDate(), QTime(0, 0));
    else if (v.canConvert<QDateTime>())
        dt = wallClockDateTime(v.toDateTime());
    if (!dt.isValid() || dt.date().year() < 1 || dt.date().year() > 9999)
        failValue(f, v, QStringLiteral("is not a date-time between 0001-01-01 and 9999-12-31"));
    return dt;
}

// The reverse of dateOfDayNumber: 0001-01-01 gives 1. The callers pass only dates already limited
// to the years 1..9999.
qint64 dayNumber(const QDate& date) {
    return date.toJulianDay() - julianDayOfDayOne() + 1;
}

// Fails when the length does not fit its prefix. A shortened length would make the reader take the
// rest of the value for the next one.
void putLength(ByteWriter& w, int width, qint64 length, const PacketField& f) {
    const qint64 max = width == 1 ? 0xFF : width == 2 ? 0xFFFF : 0x7FFFFFFF;
    if (length > max)
        failField(f.name,
                  QStringLiteral("a value of %1 bytes is longer than the field can hold").arg(length));
    if (width == 1)
        w.u8(quint8(length));
    else if (width == 2)
        w.u16(quint16(length));
    else
        w.u32(quint32(length));
}

// Takes its limits from T as qint64, so T can be any type whose range fits there. quint64 does
// not, which is why putValue handles UInt64 itself.
template <typename T> void putInteger(ByteWriter& w, const PacketField& f, const QVariant& v) {
    w.put<T>(T(integerOf(f, v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max())));
}

// Writes one value that is not null. The FieldOut must come from describeField for the same field,
// since the prefix width and the fixed sizes announced in the metadata have to match the bytes
// written here.
void putValue(ByteWriter& w, const PacketField& f, const FieldOut& o, const QVariant& v) {
    // A negative limit means that only the prefix bounds the length, as for blobs and memos.
    auto varying = [&](const QByteArray& b, qint64 limit) {
        if (limit >= 0 && b.size() > limit)
            failField(
                f.name,
                QStringLiteral("a value of %1 bytes is longer than the field's %2").arg(b.size()).arg(limit));
        putLength(w, o.size, b.size(), f);
        w.bytes(b);
    };
    // An empty string is stored as one NUL character, never with length 0, as the
    // platform's own packets do.
    auto text = [&](const QByteArray& b, int charSize, qint64 limit) {
        if (!b.isEmpty()) {
            varying(b, limit);
            return;
        }
        // The limit is not applied here, so even a field of size 0 can hold an empty string. For
        // wide text the NUL takes two bytes.
        putLength(w, o.size, charSize, f);
        w.bytes(QByteArray(charSize, '\0'));
    };
    switch (f.type) {
    case PacketFieldType::String:
    case PacketFieldType::FixedString:
        // The size limits the bytes after conversion, so in a code page with multi-byte characters
        // fewer characters than f.size may fit.
        text(ansiBytes(v.toString()), 1, f.size);
        return;
    case PacketFieldType::WideString:
    case PacketFieldType::FixedWideString:
        text(utf16Bytes(v.toString()), 2, qint64(f.size) * 2);
        return;
    case PacketFieldType::Memo:
    case PacketFieldType::FormattedMemo:
        // Memos skip the rule for empty strings: an empty one is written with length 0 and no NUL.
        varying(ansiBytes(v.toString()), -1);
        return;
    case PacketFieldType::WideMemo:
        varying(utf16Bytes(v.toString()), -1);
        return;
    case PacketFieldType::Blob:
    case PacketFieldType::Graphic:
        varying(v.toByteArray(), -1);
        return;
    case PacketFieldType::VarBytes:
        varying(v.toByteArray(), f.size);
        return;
    case PacketFieldType::Bytes: {
        QByteArray b = v.toByteArray();
        if (b.size() > f.size)
            failField(f.name, QStringLiteral("a value of %1 bytes is longer than the field's %2")
                                  .arg(b.size())
                                  .arg(f.size));
        // A fixed field has no length of its own, so shorter values are filled up: 3 bytes in a
        // field of 5 get two zeros, which come back as part of the value.
        b.append(QByteArray(f.size - b.size(), '\0'));
        w.bytes(b);
        return;
    }
    case PacketFieldType::Int8:
        putInteger<qint8>(w, f, v);
        return;
    case PacketFieldType::Int16:
        putInteger<qint16>(w, f, v);
        return;
    case PacketFieldType::Int32:
    case PacketFieldType::AutoInc:
        putInteger<qint32>(w, f, v);
        return;
    case PacketFieldType::Int64:
        putInteger<qint64>(w, f, v);
        return;
    case PacketFieldType::UInt8:
        putInteger<quint8>(w, f, v);
        return;
    case PacketFieldType::UInt16:
        putInteger<quint16>(w, f, v);
        return;
    case PacketFieldType::UInt32:
        putInteger<quint32>(w, f, v);
        return;
    // Stays unsigned all the way, because integerOf works in qint64 and would refuse the upper
    // half of the range.
    case PacketFieldType::UInt64: {
        bool ok = false;
        const qulonglong u = v.toULongLong(&ok);
        if (!ok)
            failValue(f, v, QStringLiteral("is not a whole number from 0 up"));
        w.put<quint64>(u);
        return;
    }
    case PacketFieldType::Float:
    case PacketFieldType::Currency:
        w.put<double>(floatOf(f, v));
        return;
    case PacketFieldType::Bcd:
        w.bytes(bcdBytes(f, v));
        return;
    case PacketFieldType::Boolean:
        w.u16(v.toBool() ? 1 : 0);
        return;
    case PacketFieldType::Date:
        w.put<qint32>(qint32(dayNumber(dateOf(f, v))));
        return;
    case PacketFieldType::Time: {
        // A date-time gives its time of day and loses the date.
        const QTime t = v.typeId() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
        if (!t.isValid())
            failValue(f, v, QStringLiteral("is not a time of day"));
        w.put<qint32>(t.msecsSinceStartOfDay());
        return;
    }
    case PacketFieldType::DateTime:
    case PacketFieldType::SqlTimeStamp: {
        const QDateTime dt = dateTimeOf(f, v);
        // Day numbers start at 1, so the sum is never below one day, as the reader expects. The
        // largest value is about 3.2e14, which a double holds exactly.
        const qint64 ms = dayNumber(dt.date()) * kMsPerDay + dt.time().msecsSinceStartOfDay();
        w.put<double>(double(ms));
        return;
    }
    }
}

// Writes one record in the order the reader needs: status, bitmap, values. The state "unchanged"
// is not used, so each version of a row is written in full.
void putRecord(ByteWriter& w, const QList<PacketField>& fields, const std::vector<FieldOut>& outs,
               quint8 status, const QVector<QVariant>& values) {
    w.u8(status);
    // Rounded up to whole bytes: 5 fields need 10 bits, that is (10 + 7) / 8 = 2 bytes.
    QByteArray bitmap((fields.size() * 2 + 7) / 8, '\0');
    // A row with fewer values than fields counts as null for the rest. Four fields share a byte,
    // lowest bits first: field index 5 uses bits 2 and 3 of byte 1.
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (i >= values.size() || !values[i].isValid())
            bitmap[i / 4] = char(quint8(bitmap[i / 4]) | (fsNull << (2 * (i % 4))));
    w.bytes(bitmap);
    // Goes by the bitmap and not by the values again, so that what is announced and what follows
    // cannot differ.
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (((quint8(bitmap[i / 4]) >> (2 * (i % 4))) & 3) == fsValue)
            putValue(w, fields[i], outs[size_t(i)], values[i]);
}

} // namespace

namespace {

// Fills in everything of the packet except its rows. The records and the change log are handed out
// as stored, because a modified row is spread over two records and needs the whole set to be put
// together.
void readBinaryPacket(const QByteArray& bytes, DataPacket& packet, std::vector<StoredRecord>& records,
                      std::optional<QVariantList>& changeLog) {
    ByteReader r(bytes);
    // The length is tested first, as the signature is read directly from the array and not through
    // the reader.
    if (bytes.size() < kHeaderSize || qFromLittleEndian<quint32>(bytes.constData()) != kMagic)
        fail(QStringLiteral("the data does not start with the data packet signature"));
    r.u32(QStringLiteral("signature"));
    r.u32(QStringLiteral("version"));
    const quint32 headerSize = r.u32(QStringLiteral("header size"));
    const quint16 fieldCount = r.u16(QStringLiteral("field count"));
    const quint32 recordCount = r.u32(QStringLiteral("record count"));
    r.u32(QStringLiteral("header flags"));
    const quint16 metadataSize = r.u16(QStringLiteral("metadata size"));
    // The lower bound also keeps the unsigned subtraction below from wrapping.
    if (headerSize < quint32(kHeaderSize) || headerSize > quint32(bytes.size()))
        fail(QStringLiteral("the header size %1 is outside %2..%3")
                 .arg(headerSize)
                 .arg(kHeaderSize)
                 .arg(bytes.size()));
    r.bytes(headerSize - kHeaderSize, QStringLiteral("header"));

    // Runs parallel to packet.fields: entry i tells how the values of field i are read.
    std::vector<FieldLayout> layouts;
    for (int i = 0; i < fieldCount; ++i) {
        PacketField field;
        layouts.push_back(readField(r, i, field));
        packet.fields.append(field);
    }

    const quint16 propertyCount = r.u16(QStringLiteral("table property count"));
    for (int i = 0; i < propertyCount; ++i) {
        PacketProperty p = readProperty(r, QStringLiteral("table"));
        // Only the first array with this name is the change log. It is kept apart because its
        // record numbers describe the packet and not the table.
        if (p.name == kChangeLog && (p.typeCode & kArray) && !changeLog) {
            changeLog = p.value.toList();
            continue;
        }
        // Texts and undecoded bytes are left as ordinary properties, although QVariant could
        // convert some of them to a number.
        if (p.name == kLcid && !(p.typeCode & kArray) && p.value.canConvert<int>() &&
            p.value.typeId() != QMetaType::QByteArray && p.value.typeId() != QMetaType::QString) {
            packet.lcid = p.value.toInt();
            continue;
        }
        if (p.name == kDelta && !(p.typeCode & kArray) && p.value.typeId() != QMetaType::QByteArray) {
            // A number counts as set when it is not 0. The call to toBool also covers a text,
            // which toLongLong would read as 0.
            packet.isDelta = p.value.toLongLong() != 0 || p.value.toBool();
            continue;
        }
        // Tried before the ordinary list. A property that neither index parser accepts is kept as
        // it is.
        if (std::optional<PacketIndex> index = parseKeyIndex(p, packet.fields)) {
            packet.indexes.append(*index);
            continue;
        }
        if (std::optional<PacketIndex> index = parseNamedIndex(p)) {
            packet.indexes.append(*index);
            continue;
        }
        packet.properties.append(p);
    }
    // The header has only 16 bits for this, so just the low 16 bits of the position are compared:
    // 70000 is stored as 4464. A mismatch means that the metadata was misread, and the records
    // would be too.
    if (quint16(r.pos() & 0xFFFF) != metadataSize)
        fail(QStringLiteral("the field list ends at offset %1, the header says %2")
                 .arg(r.pos())
                 .arg(metadataSize));

    // Each record takes at least its status byte and bitmap: no count can claim more.
    const qint64 bitmapBytes = (qint64(fieldCount) * 2 + 7) / 8;
    if (qint64(recordCount) * (1 + bitmapBytes) > r.remaining())
        fail(QStringLiteral("the header announces %1 records, more than the %2 bytes left can hold")
                 .arg(recordCount)
                 .arg(r.remaining()));
    // An all-null record costs a quarter byte per field in the packet but a value per field in
    // memory: bound the cells by the size of the packet so that a few megabytes cannot claim
    // gigabytes. A real table holds values, which take bytes of their own.
    const qint64 maxCells = 2 * qint64(bytes.size()) + (qint64(1) << 20);
    // A packet of 1 MiB may have 2 * 1048576 + 1048576 = 3145728 cells. The fixed part leaves room
    // for small packets with many nulls.
    if (qint64(recordCount) * fieldCount > maxCells)
        fail(QStringLiteral("%1 records of %2 fields are more than a packet of %3 bytes can hold")
                 .arg(recordCount)
                 .arg(fieldCount)
                 .arg(bytes.size()));
    // Memory is set aside only now, after both limits have been checked against the real size of
    // the data.
    records.resize(recordCount);
    // Texts for the messages are made once; the record number is added only on failure.
    const QString recordWhat = QStringLiteral("the record");
    std::vector<QString> fieldWhat;
    for (const PacketField& field : packet.fields)
        fieldWhat.push_back(QStringLiteral("field \"%1\"").arg(field.name));
    for (quint32 i = 0; i < recordCount; ++i) {
        // The readers below know the field but not the record, so the number is added here,
        // counted from 1.
        try {
            StoredRecord& record = records[i];
            record.status = r.u8(recordWhat);
            const QByteArray bitmap = r.bytes(bitmapBytes, recordWhat);
            record.states.resize(fieldCount);
            for (int f = 0; f < fieldCount; ++f) {
                const int state = (quint8(bitmap[f / 4]) >> (2 * (f % 4))) & 3;
                record.states[size_t(f)] = quint8(state);
                // Only fields that have a value add one, so values can be shorter than the field
                // list and an index into it is not a field number. The states are what lines the
                // two up.
                if (state == fsValue)
                    record.values.append(readValue(layouts[size_t(f)], r, fieldWhat[size_t(f)]));
            }
        } catch (const EDataSetError& e) {
            throw EDataSetError(e.message() +
                                QStringLiteral(" (record %1 of %2)").arg(i + 1).arg(recordCount));
        }
    }
    // Bytes left over mean that the count or a length was wrong, so the records already read are
    // not accepted either.
    if (r.remaining() != 0)
        fail(QStringLiteral("%1 bytes follow the last record").arg(r.remaining()));
}

} // namespace

DataPacket readDataPacket(const QByteArray& bytes) {
    DataPacket packet;
    std::vector<StoredRecord> records;
    std::optional<QVariantList> changeLog;
    readBinaryPacket(bytes, packet, records, changeLog);
    packet.rows = mergeStoredRecords(records, changeLog);
    return packet;
}

// Gives the rows out one by one instead of gathering them in the packet, so the merged table need
// not be held as a whole.
void readDataPacket(const QByteArray& bytes, const std::function<void(const DataPacket&)>& AHeader,
                    const std::function<void(PacketRow&&)>& ARow) {
    DataPacket packet;
    std::vector<StoredRecord> records;
    std::optional<QVariantList> changeLog;
    readBinaryPacket(bytes, packet, records, changeLog);
    // By now all records have been read, so a malformed packet fails before either callback runs.
    // The packet passed here has no rows.
    AHeader(packet);
    forEachMergedRow(records, changeLog, ARow);
}

// Writes metadata and then records into one buffer. The change log belongs to the metadata but
// holds record numbers, so these are worked out before any record is written.
QByteArray writeDataPacket(const DataPacket& packet) {
    if (packet.fields.size() > 0xFFFF)
        throw EDataSetError(
            QStringLiteral("Cannot write the data packet: %1 fields are more than it can hold")
                .arg(packet.fields.size()));
    ByteWriter w;
    w.u32(kMagic);
    w.u32(kVersion);
    w.u32(kHeaderSize);
    w.u16(quint16(packet.fields.size()));
    // Remembered as an offset, because the buffer can move in memory as it grows.
    const qsizetype recordCountAt = w.size();
    w.u32(0);
    w.u32(kHeaderFlags);
    const qsizetype metadataSizeAt = w.size();
    w.u16(0);

    std::vector<FieldOut> outs;
    for (const PacketField& f : packet.fields) {
        // Kept for the records, which must use exactly the sizes announced here.
        const FieldOut o = describeField(f);
        outs.push_back(o);
        const QString what = QStringLiteral("field \"%1\"").arg(f.name);
        w.shortName(ansiBytes(f.name), what);
        w.u16(o.size);
        w.u16(o.type);
        w.u16(f.attributes);
        QList<const PacketProperty*> kept;
        // A property the writer makes itself is not written twice.
        for (const PacketProperty& p : f.properties)
            if (!(p.name == kWidth && o.width) && !(p.name == kDecimals && o.decimals) &&
                !(p.name == kSubType && !o.subType.isEmpty()))
                kept.append(&p);
        // Must match the properties written below one for one, since the reader takes as many as
        // announced.
        const int count =
            int(kept.size()) + (o.width ? 1 : 0) + (o.decimals ? 1 : 0) + (o.subType.isEmpty() ? 0 : 1);
        if (count > 0xFFFF)
            failField(f.name, QStringLiteral("too many properties"));
        w.u16(quint16(count));
        if (o.subType.size())
            putStringProperty(w, kSubType, o.subType.toLatin1());
        if (o.width)
            putUIntProperty(w, kWidth, *o.width);
        if (o.decimals)
            putUIntProperty(w, kDecimals, *o.decimals);
        for (const PacketProperty* p : kept)
            putProperty(w, *p);
    }

    // Records: every row in place (a modified row by its original), then the new
    // versions of the modified rows, linked by the change log.
    std::vector<quint32> changeLog;
    // Counts the new versions placed after the last row. With 3 rows of which the second and third
    // are modified, they become records 4 and 5.
    quint32 appended = 0;
    const qsizetype rowCount = packet.rows.size();
    for (qsizetype i = 0; i < rowCount; ++i) {
        const quint32 record = quint32(i + 1);
        switch (packet.rows[i].status) {
        case PacketRowStatus::Unmodified:
        case PacketRowStatus::Original:
            break;
        case PacketRowStatus::Inserted:
            // Each entry is three numbers: the record, the record it replaces or 0 for none, and
            // the kind of change. Records count from 1, which leaves 0 free.
            changeLog.insert(changeLog.end(), {record, 0, rsInserted});
            break;
        case PacketRowStatus::Deleted:
            changeLog.insert(changeLog.end(), {record, 0, rsDeleted});
            break;
        case PacketRowStatus::Modified:
            ++appended;
            // With 3 rows and the second one modified this is 4, 2, rsModified: record 4 is the
            // new version of record 2.
            changeLog.insert(changeLog.end(), {quint32(rowCount) + appended, record, rsModified});
            break;
        }
    }
    if (qint64(rowCount) + appended > std::numeric_limits<qint32>::max())
        throw EDataSetError(QStringLiteral("Cannot write the data packet: too many rows"));

    // Has to count what is written below under the same conditions, or the reader would run into
    // the records or stop too early.
    qsizetype tableProperties = (changeLog.empty() ? 0 : 1) + (packet.lcid ? 1 : 0) +
                                (packet.isDelta ? 1 : 0) + packet.indexes.size();
    // These three are written from the change log and the packet's own members. A property of the
    // same name is left out so that it does not appear twice.
    for (const PacketProperty& p : packet.properties)
        if (p.name != kChangeLog && p.name != kLcid && p.name != kDelta)
            ++tableProperties;
    if (tableProperties > 0xFFFF)
        throw EDataSetError(QStringLiteral("Cannot write the data packet: too many table properties"));
    w.u16(quint16(tableProperties));
    if (!changeLog.empty())
        putArrayProperty(w, kChangeLog, 4, changeLog);
    for (const PacketIndex& index : packet.indexes) {
        // Turns a field name into its number, counted from 1 as parseKeyIndex expects. An unknown
        // name stops the write, as the index could not be resolved afterwards.
        auto numberOf = [&](const QString& name) {
            const int n = packet.fieldIndex(name);
            if (n < 0)
                throw EDataSetError(
                    QStringLiteral(
                        "Cannot write the data packet: index \"%1\" names the unknown field \"%2\"")
                        .arg(index.name, name));
            return quint32(n + 1);
        };
        if (isKeyIndexName(index.name)) {
            std::vector<quint32> numbers;
            for (const QString& name : index.fields)
                numbers.push_back(numberOf(name));
            putArrayProperty(w, index.name.toLatin1(), 2, numbers);
        } else {
            for (const QStringList* list : {&index.fields, &index.descFields, &index.caseInsFields})
                for (const QString& name : *list) {
                    // Called only for its check: this form stores names, but they must still
                    // belong to fields of the packet.
                    numberOf(name);
                    // The stored text separates names by ";" and parts by "|".
                    if (name.contains(u';') || name.contains(u'|'))
                        throw EDataSetError(
                            QStringLiteral("Cannot write the data packet: index \"%1\" cannot "
                                           "keep the field name \"%2\"")
                                .arg(index.name, name));
                }
            // The same five parts in the same order as parseNamedIndex splits them. Empty lists
            // still leave their separator, so the count stays five.
            const QString text = QStringList{index.fields.join(u';'), index.descFields.join(u';'),
                                             index.caseInsFields.join(u';'), QString::number(index.options),
                                             QString::number(index.groupingLevel)}
                                     .join(u'|');
            putStringProperty(w, kIndexPrefix + ansiBytes(index.name), ansiBytes(text));
        }
    }
    if (packet.lcid)
        putScalarProperty<qint32>(w, kLcid, QStringLiteral("LCID"), btInt, packet.lcid);
    if (packet.isDelta)
        putScalarProperty<qint32>(w, kDelta, QStringLiteral("DATASET_DELTA"), btInt, 1);
    for (const PacketProperty& p : packet.properties)
        if (p.name != kChangeLog && p.name != kLcid && p.name != kDelta)
            putProperty(w, p);
    // Must be done here, where the buffer ends exactly at the end of the metadata. Only the low 16
    // bits are stored.
    qToLittleEndian<quint16>(quint16(w.size() & 0xFFFF), w.data().data() + metadataSizeAt);

    for (const PacketRow& row : packet.rows) {
        switch (row.status) {
        case PacketRowStatus::Unmodified:
        case PacketRowStatus::Original:
            putRecord(w, packet.fields, outs, 0, row.values);
            break;
        case PacketRowStatus::Inserted:
            putRecord(w, packet.fields, outs, rsInserted, row.values);
            break;
        case PacketRowStatus::Deleted:
            // A deleted row is stored with the values it had before any change, if it has them,
            // otherwise with its current ones.
            putRecord(w, packet.fields, outs, rsDeleted, row.original.isEmpty() ? row.values : row.original);
            break;
        case PacketRowStatus::Modified:
            // Holds the place of the modified row with its old values, so the rows after it keep
            // the record numbers used in the change log.
            putRecord(w, packet.fields, outs, rsSuperseded,
                      row.original.isEmpty() ? row.values : row.original);
            break;
        }
    }
    // Must go through the rows in the same order as the loop that built the change log, because
    // the numbers given there assume it.
    for (const PacketRow& row : packet.rows)
        if (row.status == PacketRowStatus::Modified)
            putRecord(w, packet.fields, outs, rsModified, row.values);
    // Counts records and not rows: a modified row takes two.
    qToLittleEndian<quint32>(quint32(rowCount + appended), w.data().data() + recordCountAt);
    return w.data();
}

} // namespace zr
