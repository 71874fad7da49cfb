/*
 * Converts what a Qt SQL driver reports and returns into one neutral result, so that the same
 * column looks alike on different servers. Each column is first described as a table field type;
 * that type, not the driver's value type, then decides how the cells are converted. readDbResult
 * pulls rows from an executed query, makeDbResult takes rows already read, and both go through
 * describe and convert. The fields must therefore be complete before the first cell is converted.
 */
#include "platform/db/DbResult.h"
#include "platform/DateTimeConv.h"

#include "platform/Exceptions.h"
#include "platform/NumberText.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zr {

namespace {

// Driver type codes of exact decimals: PostgreSQL NUMERIC oid, MariaDB DECIMAL and NEWDECIMAL.
constexpr int kPgNumericOid = 1700;
constexpr int kMyDecimal = 0;
constexpr int kMyNewDecimal = 246;
constexpr int kPgInt2Oid = 21;
// The MariaDB driver talks utf8mb4, whose result lengths count four bytes a character.
constexpr int kMyBytesPerChar = 4;

// Chooses the field type from the driver's value type, and where that is too coarse also from the
// server's own type code. convert depends on the choice made here.
FieldDef describe(const QSqlField& f, ServerType type) {
    FieldDef def;
    def.Name = f.name();
    // Not every driver knows nullability of a result column (PostgreSQL never does), so no
    // field is marked required: the same result on every server.
    def.Required = false;
    switch (f.metaType().id()) {
    case QMetaType::Bool:
        def.DataType = FieldType::Boolean;
        break;
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
        def.DataType = FieldType::SmallInt;
        break;
    case QMetaType::Int:
        // The PostgreSQL driver hands SMALLINT over as int.
        def.DataType = type == ServerType::PostgreSQL && f.typeID() == kPgInt2Oid ? FieldType::SmallInt
                                                                                  : FieldType::Integer;
        break;
    // Unsigned 32-bit values can exceed int, so they join the 64-bit types; convert narrows to int
    // only for the smaller ones.
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        def.DataType = FieldType::LargeInt;
        break;
    case QMetaType::Double:
    case QMetaType::Float: {
        // Both drivers may present exact decimals as doubles, so only the server's type code tells
        // NUMERIC from a true floating column.
        const bool exact =
            (type == ServerType::PostgreSQL && f.typeID() == kPgNumericOid) ||
            (type == ServerType::MySQL && (f.typeID() == kMyDecimal || f.typeID() == kMyNewDecimal));
        // MariaDB gives the display width of a decimal: its digits, a sign and a point.
        const int digits =
            type == ServerType::MySQL ? f.length() - 1 - (f.precision() > 0 ? 1 : 0) : f.length();
        // MariaDB DECIMAL(10,2) comes with length 12: less sign and point that is 10 digits, so
        // Precision is 10 and Size 2. A decimal without a usable length or scale, such as
        // PostgreSQL NUMERIC declared without them, becomes Float.
        if (exact && digits > 0 && f.precision() >= 0 && f.precision() <= digits) {
            def.DataType = FieldType::BCD;
            def.Precision = digits;
            def.Size = f.precision();
        } else {
            def.DataType = FieldType::Float;
        }
        break;
    }
    case QMetaType::QDate:
        def.DataType = FieldType::Date;
        break;
    case QMetaType::QTime:
        def.DataType = FieldType::Time;
        break;
    case QMetaType::QDateTime:
        def.DataType = FieldType::DateTime;
        break;
    case QMetaType::QByteArray:
        def.DataType = FieldType::Blob;
        break;
    case QMetaType::QString: {
        // On MariaDB VARCHAR(50) arrives as length 200 and becomes 50 characters. A missing length
        // is not positive, so it skips the division and ends as a memo.
        int chars = f.length();
        if (type == ServerType::MySQL && chars > 0)
            chars /= kMyBytesPerChar;
        if (chars > 0 && chars <= kMaxStringFieldSize) {
            def.DataType = FieldType::WideString;
            def.Size = chars;
        } else {
            def.DataType = FieldType::WideMemo;
        }
        break;
    }
    default:
        def.DataType = FieldType::WideMemo;
        break;
    }
    return def;
}

// Texts go through the number reader, other types through Qt's conversion, whose failure is raised
// here instead of passing as 0.
qint64 toInt64(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QString || v.metaType().id() == QMetaType::QByteArray)
        return textToInt64(v.toString().trimmed());
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("The database value \"%1\" is not an integer").arg(v.toString()));
    return n;
}

// The decimal separator is fixed to a point, the form servers send, so the user's locale has no
// influence.
double toDouble(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QString || v.metaType().id() == QMetaType::QByteArray)
        return textToFloat(v.toString().trimmed(), u'.');
    return v.toDouble();
}

// Every kind of null, typed or invalid, leaves as an invalid QVariant, so callers need just one
// test. The type must be the one describe gave for the column.
QVariant convert(const QVariant& v, FieldType type) {
    if (v.isNull() || !v.isValid())
        return QVariant();
    switch (type) {
    case FieldType::Boolean:
        if (v.metaType().id() == QMetaType::Bool)
            return v.toBool();
        return toInt64(v) != 0;
    case FieldType::SmallInt:
    case FieldType::Integer:
        return static_cast<int>(toInt64(v));
    case FieldType::LargeInt:
        // Unsigned 64-bit values need their own check: above 9223372036854775807 the cast would
        // turn them negative, so they raise ERangeError.
        if (v.metaType().id() == QMetaType::ULongLong) {
            const qulonglong u = v.toULongLong();
            if (u > static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
                throw ERangeError(
                    QStringLiteral("The database value %1 does not fit a large integer").arg(u));
            return static_cast<qlonglong>(u);
        }
        return static_cast<qlonglong>(toInt64(v));
    case FieldType::Float:
    case FieldType::BCD:
        return toDouble(v);
    case FieldType::Date:
        return v.toDate();
    case FieldType::Time:
        return v.toTime();
    case FieldType::DateTime: {
        const QDateTime dt = v.toDateTime();
        // A local time keeps its clock reading through wallClockDateTime; a time in UTC or with an
        // offset is first moved to the local zone.
        return dt.timeSpec() == Qt::LocalTime ? wallClockDateTime(dt) : dt.toLocalTime();
    }
    case FieldType::Blob:
        return v.toByteArray();
    default:
        return v.toString();
    }
}

} // namespace

// Searches from the left, so when two columns share a name the first one wins.
int DbResult::fieldIndex(QStringView name) const {
    for (size_t i = 0; i < fields.size(); ++i)
        if (sameFieldName(fields[i].Name, name))
            return static_cast<int>(i);
    return -1;
}

// The field is checked before the row, so with both wrong the error names the field. A null cell
// is no error and returns an invalid QVariant.
QVariant DbResult::value(int row, QStringView fieldName) const {
    const int col = fieldIndex(fieldName);
    if (col < 0)
        throw EDataSetError(QStringLiteral("Field '%1' not found").arg(fieldName));
    if (row < 0 || row >= rowCount())
        throw EDataSetError(QStringLiteral("Row %1 is out of range").arg(row));
    return rows[row][col];
}

// Takes the rows by value and converts them in place, so a caller that moves them in avoids a
// copy. No row may have more cells than there are fields, since the cell index selects the field
// type.
DbResult makeDbResult(const QList<QSqlField>& fields, QList<QVector<QVariant>> rawRows, ServerType type) {
    DbResult result;
    result.fields.reserve(static_cast<size_t>(fields.size()));
    for (const QSqlField& f : fields)
        result.fields.push_back(describe(f, type));
    for (QVector<QVariant>& row : rawRows)
        for (qsizetype i = 0; i < row.size(); ++i)
            row[i] = convert(row[i], result.fields[static_cast<size_t>(i)].DataType);
    result.rows = std::move(rawRows);
    return result;
}

// The query must already be executed and not yet advanced, because reading begins with next();
// afterwards it stands past its last row. An empty result still carries its fields.
DbResult readDbResult(QSqlQuery& query, ServerType type) {
    DbResult result;
    const QSqlRecord rec = query.record();
    const int count = rec.count();
    result.fields.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        result.fields.push_back(describe(rec.field(i), type));
    while (query.next()) {
        QVector<QVariant> row(count);
        for (int i = 0; i < count; ++i)
            row[i] = convert(query.value(i), result.fields[static_cast<size_t>(i)].DataType);
        result.rows.append(std::move(row));
    }
    return result;
}

} // namespace zr
