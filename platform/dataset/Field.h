#pragma once

#include "platform/dataset/DataSetTypes.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace zr {

class ClientDataSet;
struct Cell;

// One column as seen through one cursor: reads the current record (or the edit buffer while
// editing or inserting) and writes into the edit buffer. A Field lives as long as its set stays
// open with the same layout; closing or reloading the set makes new ones.
class Field {
public:
    Field(ClientDataSet* dataSet, int index, const FieldDef& def);

    ClientDataSet* DataSet() const { return m_dataSet; }
    int Index() const { return m_index; }
    const QString& FieldName() const { return m_def.Name; }
    FieldType DataType() const { return m_def.DataType; }
    int Size() const { return m_def.Size; }
    bool Required() const { return m_def.Required; }
    const FieldDef& Def() const { return m_def; }

    QString DisplayLabel() const { return m_displayLabel.isEmpty() ? m_def.Name : m_displayLabel; }
    void SetDisplayLabel(const QString& label) { m_displayLabel = label; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool v) { m_visible = v; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool v) { m_readOnly = v; }

    bool IsNull() const;
    // Null reads as "" / 0 / false / an invalid date-time. Texts that are no number, date or
    // Boolean raise EConvertError.
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;
    QDateTime AsDateTime() const;
    QByteArray AsBytes() const;
    QVariant Value() const;
    // The value before the logged edit of the current record (the current value when none).
    QVariant OldValue() const;
    QString DisplayText() const { return AsString(); }

    // Writing needs the set in edit or insert state.
    void SetAsString(const QString& v);
    void SetAsInteger(int v);
    void SetAsLargeInt(qint64 v);
    void SetAsFloat(double v);
    void SetAsBoolean(bool v);
    void SetAsDateTime(const QDateTime& v);
    void SetAsBytes(const QByteArray& v);
    void SetValue(const QVariant& v);
    void Clear();

private:
    Cell current() const;
    void assign(const Cell& c);

    ClientDataSet* m_dataSet;
    int m_index;
    FieldDef m_def;
    QString m_displayLabel;
    bool m_visible = true;
    bool m_readOnly = false;
};

} // namespace zr
