#pragma once

#include "platform/dataset/DataSetTypes.h"
#include "platform/db/ServerType.h"

#include <QList>
#include <QVariant>
#include <QVector>

class QSqlQuery;
class QSqlField;

namespace zr {

// The rows a query returned, with its columns described in the in-memory table's field
// types. Values: null is an invalid QVariant; otherwise QString (texts), QByteArray (bytes),
// int (SmallInt, Integer), qlonglong (LargeInt), bool, double (Float, BCD), QDate, QTime,
// QDateTime (local wall-clock time).
struct DbResult {
    std::vector<FieldDef> fields;
    QList<QVector<QVariant>> rows;

    int fieldCount() const { return static_cast<int>(fields.size()); }
    int rowCount() const { return static_cast<int>(rows.size()); }
    // Index of a field by name, ignoring the case of A-Z; -1 when there is none.
    int fieldIndex(QStringView name) const;
    // Raises EDataSetError for a missing field or a row out of range.
    QVariant value(int row, QStringView fieldName) const;
};

// Texts longer than this many characters, or without a length, become memo fields.
constexpr int kMaxStringFieldSize = 8000;

// Reads every row of an executed query. Column sizes are in characters. Numbers that the
// driver hands over as text (exact decimals) are read with the number readers.
DbResult readDbResult(QSqlQuery& query, ServerType type);
// Rows read past the Qt driver: the columns as the driver would describe them and the values as
// it would hand them over, described and converted as readDbResult does.
DbResult makeDbResult(const QList<QSqlField>& fields, QList<QVector<QVariant>> rawRows, ServerType type);

} // namespace zr
