#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace zr {

// Column types of the in-memory table. Storage: texts as QString, bytes as QByteArray, every
// integer kind, Boolean and the date kinds as a 64-bit integer, Float/Currency/BCD/FMTBcd as a
// double (BCD keeps its precision and scale only as attributes for the data packet).
enum class FieldType : std::uint8_t {
    Unknown,
    String,     // ANSI text, Size characters
    WideString, // UTF-16 text, Size characters
    FixedChar,
    Guid,
    Memo,
    WideMemo,
    Blob,
    Graphic,
    Bytes,
    VarBytes,
    SmallInt,
    Integer,
    Word,
    LargeInt,
    AutoInc,
    Boolean,
    Float,
    Currency,
    BCD,
    FMTBcd,
    Date,
    Time,
    DateTime,
    TimeStamp,
};

// How a column keeps its values.
enum class StorageKind : std::uint8_t { Int, Float, Text, Bytes };

StorageKind storageKindOf(FieldType type);
bool isTextType(FieldType type);
bool isBlobType(FieldType type); // blob, memo, graphic, wide memo
bool isIntegerType(FieldType type);
bool isFloatType(FieldType type);
bool isDateType(FieldType type);
QString fieldTypeName(FieldType type);

// Field names are compared ignoring the case of A-Z only, as the platform did.
bool sameFieldName(QStringView a, QStringView b);
QString foldFieldName(QStringView name);
// Splits "A;B; C" into trimmed, non-empty names.
QStringList splitFieldNames(QStringView names);

struct FieldDef {
    QString Name;
    FieldType DataType = FieldType::Unknown;
    int Size = 0;      // characters for texts, bytes for fixed byte fields, scale for BCD
    int Precision = 0; // BCD digits
    bool Required = false;
    bool ReadOnly = false;
    bool Hidden = false;
};

class FieldDefList {
public:
    FieldDef& Add(const QString& name, FieldType type, int size = 0, bool required = false);
    void Clear() { m_defs.clear(); }
    int Count() const { return static_cast<int>(m_defs.size()); }
    const FieldDef& operator[](int i) const { return m_defs.at(static_cast<size_t>(i)); }
    FieldDef& operator[](int i) { return m_defs.at(static_cast<size_t>(i)); }
    const FieldDef& Items(int i) const { return (*this)[i]; }
    // First definition of that name (ignoring A-Z case), or -1.
    int IndexOf(QStringView name) const;
    const FieldDef* Find(QStringView name) const;
    void Delete(int i);
    void Insert(int i, const FieldDef& def);

    std::vector<FieldDef>::const_iterator begin() const { return m_defs.begin(); }
    std::vector<FieldDef>::const_iterator end() const { return m_defs.end(); }

private:
    std::vector<FieldDef> m_defs;
};

// Index options (one byte in the data packet, bit values as the platform had them).
enum IndexOption : std::uint8_t {
    ixPrimary = 0x01,
    ixUnique = 0x02,
    ixDescending = 0x04,
    ixCaseInsensitive = 0x08,
    ixExpression = 0x10,
    ixNonMaintained = 0x20,
};
using IndexOptions = std::uint8_t;

struct IndexDef {
    QString Name;
    QString Fields;
    IndexOptions Options = 0;
    QString DescFields;    // fields sorted descending
    QString CaseInsFields; // fields compared ignoring case
    int GroupingLevel = 0;
};

enum class DataSetState : std::uint8_t { Inactive, Browse, Edit, Insert };

enum class RecordStatus : std::uint8_t { Unmodified, Modified, Inserted, Deleted };

enum LocateOption : std::uint8_t { loCaseInsensitive = 0x01, loPartialKey = 0x02 };
using LocateOptions = std::uint8_t;

enum FilterOption : std::uint8_t { foCaseInsensitive = 0x01, foNoPartialCompare = 0x02 };
using FilterOptions = std::uint8_t;

// Date-time codes kept in Int columns: Date = Julian day, Time = milliseconds of the day,
// DateTime = Julian day * 86400000 + milliseconds. Date-times are wall-clock values.
constexpr qint64 kMsecsPerDay = 86400000;
qint64 encodeDateTime(const QDateTime& dt);
QDateTime decodeDateTime(qint64 code);

} // namespace zr
