/*
 * Sorts field types into storage kinds and families, compares and splits field names, keeps the
 * ordered list of field definitions and codes date-times as integers. storageKindOf is the base
 * for the text and float tests, while the blob, integer and date tests name their types
 * themselves, because those families do not match a storage kind. List lookups go through
 * sameFieldName, so one rule decides which names are equal.
 */
#include "platform/dataset/DataSetTypes.h"
#include "platform/DateTimeConv.h"

#include "platform/AsciiText.h"

namespace zr {

// Booleans and all date and time types are stored as integers. Unknown, and a value outside the
// enumeration, count as text.
StorageKind storageKindOf(FieldType type) {
    switch (type) {
    case FieldType::String:
    case FieldType::WideString:
    case FieldType::FixedChar:
    case FieldType::Guid:
    case FieldType::Memo:
    case FieldType::WideMemo:
    case FieldType::Unknown:
        return StorageKind::Text;
    case FieldType::Blob:
    case FieldType::Graphic:
    case FieldType::Bytes:
    case FieldType::VarBytes:
        return StorageKind::Bytes;
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::BCD:
    case FieldType::FMTBcd:
        return StorageKind::Float;
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Word:
    case FieldType::LargeInt:
    case FieldType::AutoInc:
    case FieldType::Boolean:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
    case FieldType::TimeStamp:
        return StorageKind::Int;
    }
    return StorageKind::Text;
}

// Also true for Guid, Unknown and the two memo types, so a memo is both a text type and a blob
// type.
bool isTextType(FieldType type) {
    return storageKindOf(type) == StorageKind::Text;
}

bool isBlobType(FieldType type) {
    return type == FieldType::Blob || type == FieldType::Memo || type == FieldType::Graphic ||
           type == FieldType::WideMemo;
}

// Narrower than StorageKind::Int, which also takes in Boolean and the date types.
bool isIntegerType(FieldType type) {
    return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::Word ||
           type == FieldType::LargeInt || type == FieldType::AutoInc;
}

bool isFloatType(FieldType type) {
    return storageKindOf(type) == StorageKind::Float;
}

bool isDateType(FieldType type) {
    return type == FieldType::Date || type == FieldType::Time || type == FieldType::DateTime ||
           type == FieldType::TimeStamp;
}

QString fieldTypeName(FieldType type) {
    switch (type) {
    case FieldType::Unknown:
        return QStringLiteral("Unknown");
    case FieldType::String:
        return QStringLiteral("String");
    case FieldType::WideString:
        return QStringLiteral("WideString");
    case FieldType::FixedChar:
        return QStringLiteral("FixedChar");
    case FieldType::Guid:
        return QStringLiteral("Guid");
    case FieldType::Memo:
        return QStringLiteral("Memo");
    case FieldType::WideMemo:
        return QStringLiteral("WideMemo");
    case FieldType::Blob:
        return QStringLiteral("Blob");
    case FieldType::Graphic:
        return QStringLiteral("Graphic");
    case FieldType::Bytes:
        return QStringLiteral("Bytes");
    case FieldType::VarBytes:
        return QStringLiteral("VarBytes");
    case FieldType::SmallInt:
        return QStringLiteral("SmallInt");
    case FieldType::Integer:
        return QStringLiteral("Integer");
    case FieldType::Word:
        return QStringLiteral("Word");
    case FieldType::LargeInt:
        return QStringLiteral("LargeInt");
    case FieldType::AutoInc:
        return QStringLiteral("AutoInc");
    case FieldType::Boolean:
        return QStringLiteral("Boolean");
    case FieldType::Float:
        return QStringLiteral("Float");
    case FieldType::Currency:
        return QStringLiteral("Currency");
    case FieldType::BCD:
        return QStringLiteral("BCD");
    case FieldType::FMTBcd:
        return QStringLiteral("FMTBcd");
    case FieldType::Date:
        return QStringLiteral("Date");
    case FieldType::Time:
        return QStringLiteral("Time");
    case FieldType::DateTime:
        return QStringLiteral("DateTime");
    case FieldType::TimeStamp:
        return QStringLiteral("TimeStamp");
    }
    return QStringLiteral("Unknown");
}

bool sameFieldName(QStringView a, QStringView b) {
    return sameTextAscii(a, b);
}

// Has to agree with sameFieldName: two names that compare equal there must fold to the same text,
// or a lookup by folded name would miss a field.
QString foldFieldName(QStringView name) {
    return asciiLower(name);
}

// Blanks around names and empty parts are dropped: " A ;;B;" gives A and B, and an empty text
// gives an empty list.
QStringList splitFieldNames(QStringView names) {
    QStringList out;
    for (QStringView part : names.split(u';')) {
        part = part.trimmed();
        if (!part.isEmpty())
            out.append(part.toString());
    }
    return out;
}

// Appends without looking for a duplicate name; IndexOf then finds the first of the two. Use the
// returned reference before the list changes again.
FieldDef& FieldDefList::Add(const QString& name, FieldType type, int size, bool required) {
    FieldDef def;
    def.Name = name;
    def.DataType = type;
    def.Size = size;
    def.Required = required;
    m_defs.push_back(def);
    return m_defs.back();
}

int FieldDefList::IndexOf(QStringView name) const {
    for (size_t i = 0; i < m_defs.size(); ++i)
        if (sameFieldName(m_defs[i].Name, name))
            return static_cast<int>(i);
    return -1;
}

// The pointer goes into the list itself, so adding, inserting or deleting a definition can
// invalidate it.
const FieldDef* FieldDefList::Find(QStringView name) const {
    const int i = IndexOf(name);
    return i < 0 ? nullptr : &m_defs[static_cast<size_t>(i)];
}

// An index out of range is ignored.
void FieldDefList::Delete(int i) {
    if (i >= 0 && i < Count())
        m_defs.erase(m_defs.begin() + i);
}

void FieldDefList::Insert(int i, const FieldDef& def) {
    // An index out of range appends: in a list of 3, both -1 and 9 become 3.
    if (i < 0 || i > Count())
        i = Count();
    m_defs.insert(m_defs.begin() + i, def);
}

// Whole days times the milliseconds of a day, plus the time of day, so codes sort in time order.
// Day 2 at one second past midnight gives 172801000. The clock reading is taken as it stands, with
// no zone conversion.
qint64 encodeDateTime(const QDateTime& dt) {
    return dt.date().toJulianDay() * kMsecsPerDay + dt.time().msecsSinceStartOfDay();
}

QDateTime decodeDateTime(qint64 code) {
    qint64 day = code / kMsecsPerDay;
    qint64 ms = code % kMsecsPerDay;
    // C++ division rounds toward zero, so a negative code leaves a negative remainder. Code -1
    // first gives day 0 and -1 ms, and becomes day -1 at 86399999 ms, the last millisecond of that
    // day.
    if (ms < 0) {
        ms += kMsecsPerDay;
        --day;
    }
    return wallClockDateTime(QDate::fromJulianDay(day),
                             QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

} // namespace zr
