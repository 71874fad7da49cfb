#pragma once

#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/SortedView.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>
#include <unordered_map>
#include <vector>

namespace zr {

class ClientDataSet;

// One value in its storage form: which member counts depends on the column's StorageKind.
struct Cell {
    bool null = true;
    qint64 i = 0;
    double f = 0.0;
    QString s;
    QByteArray b;

    static Cell ofInt(qint64 v) {
        Cell c;
        c.null = false;
        c.i = v;
        return c;
    }
    static Cell ofFloat(double v) {
        Cell c;
        c.null = false;
        c.f = v;
        return c;
    }
    static Cell ofText(QString v) {
        Cell c;
        c.null = false;
        c.s = std::move(v);
        return c;
    }
    static Cell ofBytes(QByteArray v) {
        Cell c;
        c.null = false;
        c.b = std::move(v);
        return c;
    }
};

// Column-wise storage: a null bit per row and one contiguous vector of values, indexed by row
// id, for the kind of the column. A column that has held only nulls has no value vector at all
// (its nulls cost a bit each); it gets one, a slot per row, with its first value.
struct Column {
    FieldDef def;
    StorageKind kind = StorageKind::Text;
    std::vector<qint64> ints;
    std::vector<double> floats;
    std::vector<QString> texts;
    std::vector<QByteArray> bytes;
    std::vector<bool> nulls;

    bool isNull(int row) const { return nulls[static_cast<size_t>(row)]; }
    bool hasValues() const;
    Cell get(int row) const;
    void set(int row, const Cell& c);
    void append(const Cell& c);
    void reserve(size_t n);
    void clear();
};

// Value conversions shared by fields, filters, keys and the item model.
QVariant cellToVariant(FieldType type, const Cell& c);
QString cellToText(FieldType type, const Cell& c);
// Raise EConvertError (or ERangeError) when the value does not fit the field.
Cell variantToCell(const FieldDef& def, const QVariant& v);
Cell textToCell(const FieldDef& def, QStringView text);
// Accepts the regional short date format (optionally followed by a time) and ISO forms
// "yyyy-MM-dd", "yyyy-MM-dd hh:mm[:ss[.zzz]]", "yyyy-MM-ddThh:mm[:ss[.zzz]]".
std::optional<QDateTime> parseDateTimeText(QStringView text);
std::optional<QTime> parseTimeText(QStringView text);
// Orders two stored values of one kind: nulls first; texts by UTF-16 code unit, or after
// simple case folding when caseInsensitive.
// A total order of doubles for sorting and keys: -0 equals 0, and every NaN equals every other
// NaN and sorts after +infinity, so a NaN read from a packet cannot make an index inconsistent.
inline int compareFloat(double a, double b) {
    const bool na = a != a;
    const bool nb = b != b;
    if (na || nb)
        return na == nb ? 0 : (na ? 1 : -1);
    return a < b ? -1 : (a > b ? 1 : 0);
}
int compareCells(StorageKind kind, const Cell& a, const Cell& b, bool caseInsensitive);
int compareText(QStringView a, QStringView b, bool caseInsensitive);
// Simple case folding of one UTF-16 unit (ASCII fast path).
char16_t foldTextUnit(char16_t c);
bool textStartsWith(QStringView text, QStringView prefix, bool caseInsensitive);

// A unique or primary index: every visible row's key by its hash, so a post finds a clash at once.
struct UniqueKey {
    QString indexName;
    std::vector<int> cols;
    std::vector<std::uint8_t> caseIns;
    std::unordered_multimap<size_t, int> rows;
};

struct ChangeEntry {
    int row;
    RecordStatus kind;
};

// The rows of one table, shared by a set and its clones.
class DataStore {
public:
    explicit DataStore(const FieldDefList& defs);

    std::vector<Column> columns;
    std::vector<qint64> seq;                              // natural order key
    std::vector<RecordStatus> status;                     // update status per row
    std::vector<std::uint8_t> live;                       // 0 once a row is gone for good
    std::unordered_map<int, std::vector<Cell>> originals; // values before the first logged edit
    std::vector<ChangeEntry> changeLog;
    std::vector<IndexDef> indexDefs;
    std::vector<UniqueKey> uniques;
    std::vector<ClientDataSet*> cursors;
    bool logChanges = true;
    bool seqFollowsRowId = true; // only appends so far: natural order is row-id order
    qint64 nextSeq = 0;
    qint64 nextAutoInc = 1;
    bool dirtySinceSave = false;
    quint32 epoch = 0; // grows when row ids change, so old bookmarks die
    int deadRows = 0;  // rows gone for good that still take room
    // What a loaded packet said that the table does not model, written back on save.
    std::vector<PacketField> packetFields; // per column, empty when built in code
    QList<PacketProperty> packetProperties;
    int lcid = 0;

    int rowCount() const { return static_cast<int>(seq.size()); }
    int columnCount() const { return static_cast<int>(columns.size()); }
    bool visible(int row) const {
        return live[static_cast<size_t>(row)] != 0 &&
               status[static_cast<size_t>(row)] != RecordStatus::Deleted;
    }
    // First column of that name ignoring A-Z case, or -1.
    int columnIndex(QStringView name) const;

    Cell cell(int col, int row) const { return columns[static_cast<size_t>(col)].get(row); }
    std::vector<Cell> rowCells(int row) const;
    int appendRow(const std::vector<Cell>& cells, qint64 seqValue, RecordStatus st);
    void writeRow(int row, const std::vector<Cell>& cells);

    qint64 seqForAppend();
    // A natural-order key just before row `before`; renumbers the keys when there is no gap.
    qint64 seqBefore(int before);
    void noteAutoInc(qint64 value);
    void clearRows();
    // True when the columns are exactly those definitions, in that order.
    bool hasFields(const FieldDefList& defs) const;
    // Back to a new empty table of the same columns: no rows, indexes, log or packet details.
    void resetToEmpty();
    // Rebuilds the unique keys from indexDefs; false when some visible rows share a key.
    bool rebuildUniques();
    // A visible row other than `self` whose key under `u` equals that of the full row `cells`, or -1.
    int uniqueConflict(const UniqueKey& u, const std::vector<Cell>& cells, int self) const;
    void uniqueAdd(int row);
    void uniqueRemove(int row);
    void markDead(int row);
    // Drops the rows gone for good; returns the new id of every old row (-1 when dropped).
    std::vector<int> compact();
    void reserve(size_t n);

private:
    void renumberSeq();
    bool naturalLess(int a, int b) const;
    // Every row id in natural order, built when an insert first needs a row's neighbour.
    SortedView m_natural;
    bool m_naturalBuilt = false;
    QHash<QString, int> m_nameIndex;
};

} // namespace zr
