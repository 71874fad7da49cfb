/*
 * Converts between a column's stored cell and the type a caller asks for. Every typed read starts
 * from current(), which asks the set for the cell at m_index, and then picks a conversion by the
 * column's type or storage kind; the field itself keeps no value. A write first builds a complete
 * cell from m_def and only then hands it to assign(), so a value that cannot be converted raises
 * its error before the set is touched.
 */
#include "platform/dataset/Field.h"

#include "platform/DateTimeConv.h"
#include "platform/Exceptions.h"
#include "platform/NumberText.h"
#include "platform/RegionalSettings.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataStore.h"

#include <cmath>
#include <limits>

namespace zr {

Field::Field(ClientDataSet* dataSet, int index, const FieldDef& def)
    : m_dataSet(dataSet), m_index(index), m_def(def) {}

Cell Field::current() const {
    return m_dataSet->fieldCell(m_index);
}

void Field::assign(const Cell& c) {
    m_dataSet->setFieldCell(m_index, c);
}

bool Field::IsNull() const {
    return current().null;
}

QString Field::AsString() const {
    return cellToText(m_def.DataType, current());
}

qint64 Field::AsLargeInt() const {
    const Cell c = current();
    if (c.null)
        return 0;
    switch (storageKindOf(m_def.DataType)) {
    case StorageKind::Int:
        // Dates and times go through the day count, because their stored integer is a code and not
        // a number of days. Floor drops the time of day towards the earlier day, so 2.75 gives 2
        // and -1.25 gives -2.
        if (m_def.DataType == FieldType::Date || m_def.DataType == FieldType::DateTime ||
            m_def.DataType == FieldType::TimeStamp || m_def.DataType == FieldType::Time)
            return static_cast<qint64>(std::floor(AsFloat()));
        return c.i;
    case StorageKind::Float: {
        // In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
        // 4. The limit lies just under 2^63, about 9.223e18, so the cast below cannot overflow;
        // NaN and infinity are refused too.
        const double r = std::nearbyint(c.f);
        if (!std::isfinite(r) || std::fabs(r) > 9.2e18)
            throw ERangeError(
                QStringLiteral("%1 does not fit an integer (field '%2')").arg(c.f).arg(m_def.Name));
        return static_cast<qint64>(r);
    }
    default: {
        const QString text = cellToText(m_def.DataType, c).trimmed();
        const auto v = readInt64(text);
        if (!v)
            throw EConvertError(
                QStringLiteral("'%1' is not a valid integer value (field '%2')").arg(text, m_def.Name));
        return *v;
    }
    }
}

int Field::AsInteger() const {
    const qint64 v = AsLargeInt();
    // Checked before the cast, so 3000000000 raises an error instead of wrapping to a negative
    // number.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw ERangeError(
            QStringLiteral("%1 does not fit a 32-bit integer (field '%2')").arg(v).arg(m_def.Name));
    return static_cast<int>(v);
}

double Field::AsFloat() const {
    const Cell c = current();
    if (c.null)
        return 0.0;
    switch (storageKindOf(m_def.DataType)) {
    case StorageKind::Float:
        return c.f;
    case StorageKind::Int:
        // Date types share integer storage with plain numbers, so they must be told apart before
        // the plain cast.
        if (isDateType(m_def.DataType))
            return dateTimeToDayCount(AsDateTime());
        return static_cast<double>(c.i);
    default: {
        const QString text = cellToText(m_def.DataType, c).trimmed();
        const auto v = readFloat(text, RegionalSettings::current().decimalSeparator);
        if (!v)
            throw EConvertError(QStringLiteral("'%1' is not a valid floating point value (field '%2')")
                                    .arg(text, m_def.Name));
        return *v;
    }
    }
}

bool Field::AsBoolean() const {
    const Cell c = current();
    if (c.null)
        return false;
    switch (storageKindOf(m_def.DataType)) {
    case StorageKind::Int:
        return c.i != 0;
    case StorageKind::Float:
        return c.f != 0.0;
    default: {
        // Borrows the Boolean reading of textToCell() by giving it a copy of the definition with
        // only the type changed; the name stays for error messages.
        FieldDef boolDef = m_def;
        boolDef.DataType = FieldType::Boolean;
        const Cell b = textToCell(boolDef, cellToText(m_def.DataType, c));
        return !b.null && b.i != 0;
    }
    }
}

QDateTime Field::AsDateTime() const {
    const Cell c = current();
    if (c.null)
        return QDateTime();
    // The exact type is decided first: a Date cell holds a Julian day, a Time cell milliseconds
    // since midnight, and the others an encoded date-time.
    switch (m_def.DataType) {
    case FieldType::Date:
        return wallClockDateTime(QDate::fromJulianDay(c.i), QTime(0, 0));
    case FieldType::Time:
        // A time alone needs some date; this one is day zero of OLE-style day counts.
        return wallClockDateTime(QDate(1899, 12, 30), QTime::fromMSecsSinceStartOfDay(static_cast<int>(c.i)));
    case FieldType::DateTime:
    case FieldType::TimeStamp:
        return decodeDateTime(c.i);
    default:
        break;
    }
    // A plain number is read as a day count.
    switch (storageKindOf(m_def.DataType)) {
    case StorageKind::Float:
        return dayCountToDateTime(c.f);
    case StorageKind::Int:
        return dayCountToDateTime(static_cast<double>(c.i));
    default: {
        const QString text = cellToText(m_def.DataType, c);
        const auto dt = parseDateTimeText(text);
        if (!dt)
            throw EConvertError(
                QStringLiteral("'%1' is not a valid date (field '%2')").arg(text, m_def.Name));
        return *dt;
    }
    }
}

QByteArray Field::AsBytes() const {
    const Cell c = current();
    if (c.null)
        return QByteArray();
    if (storageKindOf(m_def.DataType) == StorageKind::Bytes)
        return c.b;
    return cellToText(m_def.DataType, c).toUtf8();
}

QVariant Field::Value() const {
    return cellToVariant(m_def.DataType, current());
}

QVariant Field::OldValue() const {
    return m_dataSet->oldFieldValue(m_index);
}

void Field::SetAsString(const QString& v) {
    assign(textToCell(m_def, v));
}

void Field::SetAsInteger(int v) {
    assign(variantToCell(m_def, QVariant(v)));
}

void Field::SetAsLargeInt(qint64 v) {
    assign(variantToCell(m_def, QVariant(static_cast<qlonglong>(v))));
}

void Field::SetAsFloat(double v) {
    // Refused here for every column type, before any conversion is tried.
    if (!std::isfinite(v))
        throw EConvertError(QStringLiteral("%1 is not a valid value for field '%2'").arg(v).arg(m_def.Name));
    assign(variantToCell(m_def, QVariant(v)));
}

void Field::SetAsBoolean(bool v) {
    assign(variantToCell(m_def, QVariant(v)));
}

void Field::SetAsDateTime(const QDateTime& v) {
    const QDateTime w = wallClockDateTime(v);
    // An invalid date-time clears the field: a default Cell is null.
    assign(w.isValid() ? variantToCell(m_def, QVariant(w)) : Cell());
}

void Field::SetAsBytes(const QByteArray& v) {
    // Only byte columns take the data unchanged; elsewhere it is decoded as UTF-8 and must parse
    // as the field's type.
    if (storageKindOf(m_def.DataType) == StorageKind::Bytes)
        assign(Cell::ofBytes(v));
    else
        assign(textToCell(m_def, QString::fromUtf8(v)));
}

void Field::SetValue(const QVariant& v) {
    assign(variantToCell(m_def, v));
}

void Field::Clear() {
    assign(Cell());
}

} // namespace zr
