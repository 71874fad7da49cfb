#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace zr {

// The table a client-dataset data packet carries, between the packet codec
// (PacketCodec.h) and the in-memory table engine. Plain data, no behaviour.

// Field types a packet can describe. The comment gives the QVariant type a row
// value of that field holds (an invalid QVariant is null in every type).
enum class PacketFieldType {
    String,          // QString; ANSI text of at most `size` characters
    FixedString,     // QString; ANSI text padded to `size` characters
    WideString,      // QString; UTF-16 text of at most `size` characters
    FixedWideString, // QString; UTF-16 text padded to `size` characters
    Memo,            // QString; ANSI text blob ("Text")
    WideMemo,        // QString; UTF-16 text blob ("WideText")
    FormattedMemo,   // QString; ANSI rich-text blob ("Formatted")
    Blob,            // QByteArray ("Binary" or any other blob sub-type)
    Graphic,         // QByteArray ("Graphics")
    Bytes,           // QByteArray; fixed `size` bytes
    VarBytes,        // QByteArray; at most `size` bytes
    Int8,            // int
    Int16,           // int
    Int32,           // int
    Int64,           // qlonglong
    UInt8,           // int
    UInt16,          // int
    UInt32,          // qlonglong
    UInt64,          // qulonglong
    AutoInc,         // int (32-bit, sub-type "Autoinc")
    Float,           // double
    Currency,        // double (a float with sub-type "Money")
    Bcd,             // double; `precision` digits, `scale` after the point
    Boolean,         // bool
    Date,            // QDate
    Time,            // QTime (milliseconds kept)
    DateTime,        // QDateTime, local wall-clock time (milliseconds kept)
    SqlTimeStamp,    // QDateTime as DateTime; the packet's "SQLdateTime"
};

// Field attribute flags, as the packet stores them.
enum PacketFieldAttribute : quint16 {
    pfaHidden = 0x0001,
    pfaReadOnly = 0x0002,
    pfaRequired = 0x0004,
    pfaLink = 0x0008,
};

// A named value attached to a field or to the table that the codec does not
// interpret (ORIGIN, DISPLAYLABEL, MD_FIELDLINKS...). Kept so that a load and
// a save leave it in place. `value` holds what could be decoded (int, qlonglong,
// bool, double, QString, QByteArray, or QVariantList for arrays); `typeCode` is the
// stored type word and `raw` the stored bytes after the name (size word, type word,
// value), which the writer writes back as they are. A property made in code leaves
// `raw` empty: the writer then stores `value` (int, qlonglong, bool, double, QString,
// QByteArray).
struct PacketProperty {
    QByteArray name;
    quint16 typeCode = 0;
    QByteArray raw;
    QVariant value;
};

struct PacketField {
    QString name;
    PacketFieldType type = PacketFieldType::String;
    int size = 0;           // characters for strings, bytes for Bytes/VarBytes, 0 for blobs and numbers
    int precision = 0;      // Bcd: total digits
    int scale = 0;          // Bcd: digits after the decimal point
    quint16 attributes = 0; // PacketFieldAttribute flags
    QString subType;        // "Text", "Money", "Autoinc", "Binary", "Graphics"... as stored
    QList<PacketProperty> properties; // other field-level properties, in packet order

    bool isRequired() const { return attributes & pfaRequired; }
    bool isReadOnly() const { return attributes & pfaReadOnly; }
    bool isHidden() const { return attributes & pfaHidden; }
};

// Index options.
enum PacketIndexOption : quint32 {
    pioPrimary = 0x01,
    pioUnique = 0x02,
    pioDescending = 0x04,
    pioCaseInsensitive = 0x08,
};

// An index the packet names: DEFAULT_ORDER, PRIMARY_KEY, UNIQUE_KEY, or an index
// kept under its own name (stored as an optional parameter "INDEX:<name>").
// Field lists hold field names.
struct PacketIndex {
    QString name;              // "DEFAULT_ORDER", "PRIMARY_KEY", "UNIQUE_KEY" or its own name
    QStringList fields;        // key fields, in key order
    QStringList descFields;    // fields sorted descending
    QStringList caseInsFields; // fields compared without regard to case
    quint32 options = 0;       // PacketIndexOption flags
    int groupingLevel = 0;
};

// The state of a row as the packet's change log records it.
enum class PacketRowStatus {
    Unmodified, // part of the data as last merged
    Inserted,   // added since the last merge
    Modified,   // changed since the last merge; `original` holds the values before
    Deleted,    // deleted since the last merge: not part of the visible table
    Original,   // a before-image as a row of its own; the reader never gives it (it puts
                // the before-image in `original` of the Modified row) and the writer
                // stores such a row as Unmodified
};

struct PacketRow {
    PacketRowStatus status = PacketRowStatus::Unmodified;
    QVector<QVariant> values;   // one per field, current version
    QVector<QVariant> original; // Modified rows: the values at the last merge; empty otherwise
};

struct DataPacket {
    QList<PacketField> fields;
    // Every row once, in packet order, in its current version. Rows with status
    // Deleted are kept so that a save keeps the change log; a table shows only
    // the others.
    QList<PacketRow> rows;

    int lcid = 0;                     // the packet's locale id, 0 when it names none
    QList<PacketIndex> indexes;       // DEFAULT_ORDER, PRIMARY_KEY and named indexes
    bool isDelta = false;             // DATASET_DELTA: the packet is a change set
    QList<PacketProperty> properties; // other table-level properties, in packet order

    bool hasChangeLog() const {
        for (const PacketRow& row : rows)
            if (row.status != PacketRowStatus::Unmodified)
                return true;
        return false;
    }
    int fieldIndex(const QString& name) const {
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
};

} // namespace zr
