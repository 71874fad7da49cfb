/*
 * Reads the XML form of a data packet in one forward pass and returns its fields, properties,
 * indexes and merged rows. The field list is read first, since it decides how the text of each row
 * attribute is converted, and key lists in PARAMS refer to it by number. Rows are kept as stored
 * records until the whole document has been read, and then mergeStoredRecords folds them with the
 * change log. The helpers share one stream reader, and each must leave it at the end of its own
 * element, or the loop of its caller would stop early. Bad input raises an error, in most cases
 * with the line number.
 */
#include "platform/dataset/PacketXml.h"
#include "platform/DateTimeConv.h"

#include "platform/Exceptions.h"
#include "platform/NumberText.h"
#include "platform/dataset/PacketRecords.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QXmlStreamReader>

#include <limits>
#include <optional>
#include <vector>

namespace zr {

using namespace packetdetail;

namespace {

// Kept in step with the packet's field list: entry f belongs to packet.fields[f]. It is held apart
// because the packet's field name may come from fieldname, while rows are keyed by attrname.
struct XmlField {
    QString attrName; // the attribute that holds the field's values in a ROW
};

[[noreturn]] void failAt(const QXmlStreamReader& r, const QString& detail) {
    failPacket(QStringLiteral("%1 (XML line %2)").arg(detail).arg(r.lineNumber()));
}

// Any text other than "true", in whatever case, counts as false, "1" included. Boolean row values
// follow their own rule in xmlValue.
bool isTrue(QStringView v) {
    return v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Picks the packet type from fieldtype and, for some types, from the sub-type. The name and the
// reader serve the error messages only. Type names are matched in exact case.
PacketFieldType typeOf(const QXmlStreamReader& r, const QString& name, const QString& fieldType,
                       const QString& subType, bool hasWidth) {
    struct Plain {
        const char* xml;
        PacketFieldType type;
    };
    // These types ignore the sub-type. The types whose sub-type or width matters are tested one by
    // one after the table.
    static const Plain plain[] = {
        {"i1", PacketFieldType::Int8},
        {"i2", PacketFieldType::Int16},
        {"i8", PacketFieldType::Int64},
        {"ui1", PacketFieldType::UInt8},
        {"ui2", PacketFieldType::UInt16},
        {"ui4", PacketFieldType::UInt32},
        {"ui8", PacketFieldType::UInt64},
        {"r4", PacketFieldType::Float},
        {"fixed", PacketFieldType::Bcd},
        {"fixedFMT", PacketFieldType::Bcd},
        {"boolean", PacketFieldType::Boolean},
        {"date", PacketFieldType::Date},
        {"time", PacketFieldType::Time},
        {"dateTime", PacketFieldType::DateTime},
        {"SQLdateTime", PacketFieldType::SqlTimeStamp},
    };
    for (const Plain& p : plain)
        if (fieldType == QLatin1String(p.xml))
            return p.type;
    // "Autoinc" is matched in any case, unlike the other sub-types here, which must match exactly.
    if (fieldType == QLatin1String("i4"))
        return subType.compare(QLatin1String("Autoinc"), Qt::CaseInsensitive) == 0 ? PacketFieldType::AutoInc
                                                                                   : PacketFieldType::Int32;
    if (fieldType == QLatin1String("r8"))
        return subType == QLatin1String("Money") ? PacketFieldType::Currency : PacketFieldType::Float;
    if (fieldType == QLatin1String("string"))
        return subType == QLatin1String("FixedChar") ? PacketFieldType::FixedString : PacketFieldType::String;
    if (fieldType == QLatin1String("string.uni"))
        return subType == QLatin1String("FixedWideChar") ? PacketFieldType::FixedWideString
                                                         : PacketFieldType::WideString;
    // A width without a sub-type means a plain byte field. With a sub-type the width has no say,
    // so "Text" gives a Memo with or without WIDTH.
    if (fieldType == QLatin1String("bin.hex"))
        return subType.isEmpty() && hasWidth ? PacketFieldType::Bytes : blobType(subType);
    if (fieldType == QLatin1String("nested") || fieldType == QLatin1String("ADT") ||
        fieldType == QLatin1String("array") || fieldType == QLatin1String("ref"))
        failAt(r,
               QStringLiteral("field \"%1\" is a nested, object or array field (%2), which is not supported")
                   .arg(name, fieldType));
    failAt(r, QStringLiteral("field \"%1\" has the unknown type \"%2\"").arg(name, fieldType));
}

// Accepts 0 to 65535; anything else is an error, not cut to the range.
int sizeOf(const QXmlStreamReader& r, const QString& name, const QString& attribute, QStringView text) {
    const std::optional<int> v = readInt32(text);
    if (!v || *v < 0 || *v > 0xFFFF)
        failAt(r,
               QStringLiteral("field \"%1\": %2 \"%3\" is not a size").arg(name, attribute, text.toString()));
    return *v;
}

void readField(QXmlStreamReader& r, DataPacket& packet, std::vector<XmlField>& xmlFields) {
    // This copy is needed because the reader's own attributes change once it moves on to the child
    // elements.
    const QXmlStreamAttributes attributes = r.attributes();
    XmlField xf;
    xf.attrName = attributes.value(QLatin1String("attrname")).toString();
    if (xf.attrName.isEmpty())
        failAt(r, QStringLiteral("a FIELD has no attrname"));
    PacketField field;
    // The name is settled before the loop over the attributes, because the errors raised there
    // quote it.
    field.name = attributes.hasAttribute(QLatin1String("fieldname"))
                     ? attributes.value(QLatin1String("fieldname")).toString()
                     : xf.attrName;
    // Optional, because typeOf must tell a missing WIDTH from WIDTH="0".
    std::optional<int> width;
    std::optional<int> decimals;
    QString fieldType;
    for (const QXmlStreamAttribute& a : attributes) {
        const QStringView n = a.qualifiedName();
        if (n == QLatin1String("attrname") || n == QLatin1String("fieldname"))
            continue;
        if (n == QLatin1String("fieldtype"))
            fieldType = a.value().toString();
        else if (n == QLatin1String("SUBTYPE"))
            field.subType = a.value().toString();
        else if (n == QLatin1String("WIDTH"))
            width = sizeOf(r, field.name, QStringLiteral("WIDTH"), a.value());
        else if (n == QLatin1String("DECIMALS"))
            decimals = sizeOf(r, field.name, QStringLiteral("DECIMALS"), a.value());
        else if (n == QLatin1String("required"))
            field.attributes |= isTrue(a.value()) ? pfaRequired : 0;
        else if (n == QLatin1String("readonly"))
            field.attributes |= isTrue(a.value()) ? pfaReadOnly : 0;
        else if (n == QLatin1String("hidden"))
            field.attributes |= isTrue(a.value()) ? pfaHidden : 0;
        else if (n == QLatin1String("linkfield"))
            field.attributes |= isTrue(a.value()) ? pfaLink : 0;
        else {
            // An attribute with no meaning here is kept as a property of the field rather than
            // dropped.
            PacketProperty p;
            p.name = n.toLatin1();
            p.value = a.value().toString();
            field.properties.append(p);
        }
    }
    // Comes after the loop because XML attributes may stand in any order, and the type depends on
    // three of them.
    field.type = typeOf(r, field.name, fieldType, field.subType, width.has_value());
    switch (field.type) {
    case PacketFieldType::String:
    case PacketFieldType::FixedString:
    case PacketFieldType::Bytes:
    case PacketFieldType::VarBytes:
        field.size = width.value_or(0);
        break;
    case PacketFieldType::WideString:
    case PacketFieldType::FixedWideString:
        // For wide strings WIDTH is halved, so WIDTH="40" gives a size of 20.
        field.size = width.value_or(0) / 2;
        break;
    case PacketFieldType::Bcd:
        // A Bcd field takes its digits from both attributes: WIDTH="18" DECIMALS="4" gives
        // precision 18 and scale 4.
        field.precision = width.value_or(0);
        field.scale = decimals.value_or(0);
        break;
    default:
        break;
    }
    // A field with children is a nested table or an object: not supported.
    while (r.readNextStartElement()) {
        if (r.name() == QLatin1String("FIELDS"))
            failAt(
                r,
                QStringLiteral("field \"%1\" holds nested fields, which is not supported").arg(field.name));
        // Other children are passed over. The loop also runs up to the FIELD's end tag, which lets
        // the caller go on to the next FIELD.
        r.skipCurrentElement();
    }
    // Both lists grow together, after every check has passed, so their indexes keep matching.
    packet.fields.append(field);
    xmlFields.push_back(xf);
}

// Runs of spaces count as one separator, so "2 1  8" gives (2, 1, 8), and blank text gives an
// empty list.
QVariantList numberList(const QXmlStreamReader& r, const QString& name, QStringView text) {
    QVariantList list;
    for (QStringView part : text.split(u' ', Qt::SkipEmptyParts)) {
        const std::optional<qint64> v = readInt64(part);
        if (!v)
            failAt(r, QStringLiteral("parameter %1 holds \"%2\", not a number").arg(name, part.toString()));
        list.append(qlonglong(*v));
    }
    return list;
}

void readParams(QXmlStreamReader& r, DataPacket& packet, std::optional<QVariantList>& changeLog) {
    for (const QXmlStreamAttribute& a : r.attributes()) {
        const QString name = a.qualifiedName().toString();
        if (name == QLatin1String("CHANGE_LOG")) {
            // Record numbers are not checked here, as the rows may still be unread; the merge
            // checks them against the final record count.
            changeLog = numberList(r, name, a.value());
            continue;
        }
        if (name == QLatin1String("LCID")) {
            const std::optional<int> lcid = readInt32(a.value());
            if (!lcid)
                failAt(r, QStringLiteral("LCID \"%1\" is not a number").arg(a.value().toString()));
            packet.lcid = *lcid;
            continue;
        }
        if (name == QLatin1String("DATASET_DELTA")) {
            // Any text other than "0" or nothing marks the packet as a delta.
            packet.isDelta = a.value() != QLatin1String("0") && !a.value().isEmpty();
            continue;
        }
        if (name == QLatin1String("DEFAULT_ORDER") || name == QLatin1String("PRIMARY_KEY") ||
            name == QLatin1String("UNIQUE_KEY")) {
            PacketIndex index;
            index.name = name;
            for (const QVariant& v : numberList(r, name, a.value())) {
                const qlonglong number = v.toLongLong();
                // Field numbers count from 1, so "2 1" gives fields[1] and then fields[0]. If
                // PARAMS came before FIELDS, the field list would still be empty and every number
                // would be refused.
                if (number < 1 || number > packet.fields.size())
                    failAt(r, QStringLiteral("%1 names the field number %2, outside 1..%3")
                                  .arg(name)
                                  .arg(number)
                                  .arg(packet.fields.size()));
                index.fields.append(packet.fields[int(number - 1)].name);
            }
            // A primary key is marked unique as well. DEFAULT_ORDER sets no option.
            if (name == QLatin1String("PRIMARY_KEY"))
                index.options = pioPrimary | pioUnique;
            else if (name == QLatin1String("UNIQUE_KEY"))
                index.options = pioUnique;
            packet.indexes.append(index);
            continue;
        }
        PacketProperty p;
        p.name = name.toLatin1();
        p.value = a.value().toString();
        packet.properties.append(p);
    }
    // All the content is in the attributes, so this only moves the reader to the end of PARAMS.
    r.skipCurrentElement();
}

// Takes exactly eight characters, year, month and day: "20240229" is a date, while "20230229"
// gives nothing because that day does not exist. Year 0 is refused.
std::optional<QDate> xmlDate(QStringView t) {
    if (t.size() != 8)
        return std::nullopt;
    const std::optional<int> y = readInt32(t.mid(0, 4));
    const std::optional<int> m = readInt32(t.mid(4, 2));
    const std::optional<int> d = readInt32(t.mid(6, 2));
    if (!y || !m || !d || *y < 1 || !QDate::isValid(*y, *m, *d))
        return std::nullopt;
    return QDate(*y, *m, *d);
}

// Takes "13:45:30", or the same with three digits of milliseconds directly behind it:
// "13:45:30250" is 250 ms past the second. The length is tested first, so that t[2] and t[5]
// exist.
std::optional<QTime> xmlTime(QStringView t) {
    if ((t.size() != 8 && t.size() != 11) || t[2] != u':' || t[5] != u':')
        return std::nullopt;
    const std::optional<int> h = readInt32(t.mid(0, 2));
    const std::optional<int> m = readInt32(t.mid(3, 2));
    const std::optional<int> s = readInt32(t.mid(6, 2));
    const std::optional<int> ms = t.size() == 11 ? readInt32(t.mid(8, 3)) : std::optional<int>(0);
    if (!h || !m || !s || !ms || !QTime::isValid(*h, *m, *s, *ms))
        return std::nullopt;
    return QTime(*h, *m, *s, *ms);
}

std::optional<QVariant> xmlInteger(QStringView t, qint64 min, qint64 max) {
    const std::optional<qint64> v = readInt64(t);
    if (!v || *v < min || *v > max)
        return std::nullopt;
    // The limits of the field decide the stored type, not the value itself, so all values of one
    // field have the same type. A UInt32 field may reach 4294967295, beyond int, so even its 5 is
    // held as a qlonglong.
    if (min >= std::numeric_limits<int>::min() && max <= std::numeric_limits<int>::max())
        return QVariant(int(*v));
    return QVariant(qlonglong(*v));
}

// Converts the text of one attribute to the field's type. An empty result means that the text is
// not valid for that type, which readRows turns into an error; it does not mean null.
std::optional<QVariant> xmlValue(const PacketField& f, QStringView t) {
    switch (f.type) {
    case PacketFieldType::String:
    case PacketFieldType::FixedString:
    case PacketFieldType::WideString:
    case PacketFieldType::FixedWideString:
    case PacketFieldType::Memo:
    case PacketFieldType::WideMemo:
    case PacketFieldType::FormattedMemo:
        return QVariant(t.toString());
    case PacketFieldType::Blob:
    case PacketFieldType::Graphic:
    case PacketFieldType::Bytes:
    case PacketFieldType::VarBytes: {
        // Binary values are read as Base64, although the field type is called bin.hex. Decoding
        // stops at the first bad character, so damaged data is refused instead of being shortened.
        const QByteArray::FromBase64Result decoded =
            QByteArray::fromBase64Encoding(t.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        return QVariant(decoded.decoded);
    }
    case PacketFieldType::Int8:
        return xmlInteger(t, -128, 127);
    case PacketFieldType::Int16:
        return xmlInteger(t, -32768, 32767);
    case PacketFieldType::Int32:
    case PacketFieldType::AutoInc:
        return xmlInteger(t, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    case PacketFieldType::Int64:
        return xmlInteger(t, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
    case PacketFieldType::UInt8:
        return xmlInteger(t, 0, 0xFF);
    case PacketFieldType::UInt16:
        return xmlInteger(t, 0, 0xFFFF);
    case PacketFieldType::UInt32:
        return xmlInteger(t, 0, 0xFFFFFFFFLL);
    case PacketFieldType::UInt64: {
        const std::optional<qint64> v = readInt64(t);
        // Negative numbers must go before the cast, which would turn -1 into 18446744073709551615.
        if (!v || *v < 0)
            return std::nullopt;
        return QVariant(qulonglong(*v));
    }
    case PacketFieldType::Float:
    case PacketFieldType::Currency:
    case PacketFieldType::Bcd: {
        // The decimal point is passed explicitly, as the file format fixes it.
        const std::optional<double> v = readFloat(t, u'.');
        if (!v)
            return std::nullopt;
        return QVariant(*v);
    }
    case PacketFieldType::Boolean:
        if (t.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1"))
            return QVariant(true);
        if (t.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
            return QVariant(false);
        return std::nullopt;
    case PacketFieldType::Date:
        if (const std::optional<QDate> d = xmlDate(t))
            return QVariant(*d);
        return std::nullopt;
    case PacketFieldType::Time:
        if (const std::optional<QTime> time = xmlTime(t))
            return QVariant(*time);
        return std::nullopt;
    case PacketFieldType::DateTime:
    case PacketFieldType::SqlTimeStamp: {
        const std::optional<QDate> d = xmlDate(t.left(8));
        if (!d)
            return std::nullopt;
        // A date alone means midnight. Otherwise "T" must follow at index 8 and the time starts at
        // index 9, as in "20240229T13:45:30".
        if (t.size() == 8)
            return QVariant(wallClockDateTime(*d, QTime(0, 0)));
        if (t.size() < 9 || t[8] != u'T')
            return std::nullopt;
        const std::optional<QTime> time = xmlTime(t.mid(9));
        if (!time)
            return std::nullopt;
        return QVariant(wallClockDateTime(*d, *time));
    }
    }
    return std::nullopt;
}

void readRows(QXmlStreamReader& r, const DataPacket& packet, const std::vector<XmlField>& xmlFields,
              std::vector<StoredRecord>& records, qsizetype xmlSize) {
    // Empty rows cost a few bytes of XML but a cell per field in memory: bound the cells
    // by the size of the text so that a small document cannot claim gigabytes.
    const qint64 maxCells = 16 * qint64(xmlSize) + 65536;
    while (r.readNextStartElement()) {
        if (r.name() != QLatin1String("ROW")) {
            r.skipCurrentElement();
            continue;
        }
        // Tested before the record is built, and counted over all ROWDATA elements, since they add
        // to the same list.
        if ((qint64(records.size()) + 1) * packet.fields.size() > maxCells)
            failAt(r, QStringLiteral("more rows than the text can hold"));
        // Must outlive the loop over the fields, because the text taken from it is a view and not
        // a copy.
        const QXmlStreamAttributes attributes = r.attributes();
        StoredRecord record;
        const qsizetype number = qsizetype(records.size()) + 1;
        // Without a RowState the status stays 0. A given one must fit the single status byte.
        if (attributes.hasAttribute(QLatin1String("RowState"))) {
            const std::optional<int> state = readInt32(attributes.value(QLatin1String("RowState")));
            if (!state || *state < 0 || *state > 0xFF)
                failAt(r, QStringLiteral("row %1 has the RowState \"%2\"")
                              .arg(number)
                              .arg(attributes.value(QLatin1String("RowState")).toString()));
            record.status = quint8(*state);
        }
        // All fields start as null, so an attribute missing from the ROW means null, while an
        // empty one is still converted as a value.
        record.states.assign(size_t(packet.fields.size()), quint8(fsNull));
        for (qsizetype f = 0; f < packet.fields.size(); ++f) {
            const QString& attr = xmlFields[size_t(f)].attrName;
            if (!attributes.hasAttribute(attr))
                continue;
            const QStringView text = attributes.value(attr);
            const std::optional<QVariant> v = xmlValue(packet.fields[f], text);
            if (!v)
                failAt(r, QStringLiteral("row %1, field \"%2\": \"%3\" is not a valid value")
                              .arg(number)
                              .arg(packet.fields[f].name, text.left(40).toString()));
            // Values are added in field order with no gaps for nulls, which is how fullValues
            // takes them out again.
            record.values.append(*v);
            record.states[size_t(f)] = quint8(fsValue);
        }
        records.push_back(std::move(record));
        r.skipCurrentElement();
    }
}

} // namespace

DataPacket readXmlDataPacket(const QByteArray& xml) {
    QXmlStreamReader r(xml);
    if (!r.readNextStartElement() || r.name() != QLatin1String("DATAPACKET")) {
        // Tells text that is not XML at all from sound XML with another root element.
        if (r.hasError())
            failAt(r, QStringLiteral("not XML: %1").arg(r.errorString()));
        failAt(r, QStringLiteral("the XML does not start with DATAPACKET"));
    }
    DataPacket packet;
    std::vector<XmlField> xmlFields;
    std::vector<StoredRecord> records;
    std::optional<QVariantList> changeLog;
    bool sawFields = false;
    while (r.readNextStartElement()) {
        if (r.name() == QLatin1String("METADATA")) {
            while (r.readNextStartElement()) {
                // The first field list is the one that counts. A later FIELDS falls through to the
                // last branch and is skipped, so the fields cannot change once rows have been
                // read.
                if (r.name() == QLatin1String("FIELDS") && !sawFields) {
                    sawFields = true;
                    while (r.readNextStartElement()) {
                        if (r.name() == QLatin1String("FIELD"))
                            readField(r, packet, xmlFields);
                        else
                            r.skipCurrentElement();
                    }
                } else if (r.name() == QLatin1String("PARAMS")) {
                    readParams(r, packet, changeLog);
                } else {
                    r.skipCurrentElement();
                }
            }
        } else if (r.name() == QLatin1String("ROWDATA")) {
            // Without the field list there would be no types to convert the row values by.
            if (!sawFields)
                failAt(r, QStringLiteral("ROWDATA comes before the field list"));
            readRows(r, packet, xmlFields, records, xml.size());
        } else {
            r.skipCurrentElement();
        }
    }
    // Anything after the root element is an error too.
    while (!r.atEnd() && !r.hasError())
        r.readNext();
    // The loops above end in the same way at a closing tag and at a syntax error, so a broken
    // document shows up only here. The test must stay ahead of the merge, or a truncated file
    // would pass as a shorter packet.
    if (r.hasError())
        failAt(r, QStringLiteral("malformed XML: %1").arg(r.errorString()));
    if (!sawFields)
        failPacket(QStringLiteral("the XML has no METADATA/FIELDS"));
    // Done last, because the links may name any record and the log is checked against their full
    // number.
    packet.rows = mergeStoredRecords(records, changeLog);
    return packet;
}

} // namespace zr
