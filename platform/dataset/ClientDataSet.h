#pragma once

#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/SortedView.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QIODevice;

namespace zr {

class DataStore;
class FilterExpression;
struct Cell;
struct DataPacket;

// Told about changes seen through one cursor. Positions are 0-based places in the cursor's
// current order (RecNo - 1). While controls are disabled nothing is told; EnableControls then
// sends one dataSetChanged when anything happened meanwhile.
class DataSetObserver {
public:
    virtual ~DataSetObserver() = default;
    // Open, close, reload, new order or filter, many rows at once: start again from scratch.
    virtual void dataSetChanged(ClientDataSet& ds) = 0;
    virtual void recordInserted(ClientDataSet& ds, int position) = 0;
    virtual void recordRemoved(ClientDataSet& ds, int position) = 0;
    virtual void recordChanged(ClientDataSet& ds, int position) = 0;
    virtual void currentChanged(ClientDataSet&, int /*position*/) {}
    virtual void stateChanged(ClientDataSet&) {}
    virtual void dataSetDestroyed(ClientDataSet& ds) = 0;
};

// The in-memory table with its cursor. Clones (CloneCursor) share the rows and the change log
// but keep their own order, filter and position.
class ClientDataSet {
public:
    using Event = std::function<void(ClientDataSet&)>;

    ClientDataSet();
    virtual ~ClientDataSet();
    ClientDataSet(const ClientDataSet&) = delete;
    ClientDataSet& operator=(const ClientDataSet&) = delete;

    // ---- structure and life --------------------------------------------------------------
    FieldDefList& FieldDefs() { return m_fieldDefs; }
    const FieldDefList& FieldDefs() const { return m_fieldDefs; }
    // A new empty table from FieldDefs (and the index definitions added so far), opened.
    void CreateDataSet();
    // Loads FileName when set; else raises (an in-memory table has nothing to open from).
    void Open();
    void Close();
    bool Active() const { return m_store != nullptr; }
    void SetActive(bool active);
    const QString& FileName() const { return m_fileName; }
    void SetFileName(const QString& name) { m_fileName = name; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool v) { m_readOnly = v; }
    // Off (the default): trailing blanks of texts written to string fields are cut, as the
    // platform did. Memo fields keep theirs either way.
    bool DisableStringTrim() const { return m_disableStringTrim; }
    void SetDisableStringTrim(bool v) { m_disableStringTrim = v; }
    // Removes every row of the table (all cursors sharing it) and clears the change log.
    void EmptyDataSet();

    // ---- fields --------------------------------------------------------------------------
    int FieldCount() const { return static_cast<int>(m_fields.size()); }
    Field* Fields(int index) const;
    Field* FindField(QStringView name) const;
    Field* FieldByName(QStringView name) const;
    QVariant FieldValues(QStringView name) const;
    void SetFieldValues(QStringView name, const QVariant& value);

    // ---- cursor --------------------------------------------------------------------------
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Bof() const;
    bool Eof() const;
    bool IsEmpty() const;
    // 1-based place of the current record in the current order; 0 when there is none.
    int RecNo() const;
    void SetRecNo(int recNo);
    // A mark of the current record that survives moves, order and filter changes (-1: none).
    using Bookmark = qint64;
    Bookmark GetBookmark() const;
    bool BookmarkValid(Bookmark b) const;
    void GotoBookmark(Bookmark b);
    // Records seen through the filter. Raises on a closed set.
    virtual int RecordCount() const;
    DataSetState State() const { return m_state; }
    bool Modified() const { return m_modified; }

    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    void Delete();
    // Posts a pending edit or insert that changed something, else cancels it.
    void CheckBrowseMode();

    // ---- order and search ----------------------------------------------------------------
    const QString& IndexFieldNames() const { return m_indexFieldNames; }
    void SetIndexFieldNames(const QString& names);
    const QString& IndexName() const { return m_indexName; }
    void SetIndexName(const QString& name);
    void AddIndex(const QString& name, const QString& fields, IndexOptions options = 0,
                  const QString& descFields = QString(), const QString& caseInsFields = QString(),
                  int groupingLevel = 0);
    void DeleteIndex(const QString& name);
    // Index definitions outlive Close and are used again by CreateDataSet.
    std::vector<IndexDef> IndexDefs() const;
    void SetIndexDefs(const std::vector<IndexDef>& defs);
    void ClearIndexDefs() { SetIndexDefs({}); }
    // Exact search on the leading fields of the active order; raises when no order is active.
    bool FindKey(const QVariantList& keys);
    bool FindKey(std::initializer_list<QVariant> keys) { return FindKey(QVariantList(keys)); }
    // Goes to the first record whose key is not below the given one (the last when none is).
    void FindNearest(const QVariantList& keys);
    void FindNearest(std::initializer_list<QVariant> keys) { FindNearest(QVariantList(keys)); }
    // keyFields ";"-separated; keyValues one value or a QVariantList with one value per field.
    virtual bool Locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options = 0);
    QVariant Lookup(const QString& keyFields, const QVariant& keyValues, const QString& resultFields);

    // ---- filter --------------------------------------------------------------------------
    const QString& Filter() const { return m_filterText; }
    // Parses at once; a text outside the grammar raises EDataSetError naming the position and
    // leaves the previous filter in place.
    void SetFilter(const QString& text);
    bool Filtered() const { return m_filtered; }
    void SetFiltered(bool on);
    FilterOptions GetFilterOptions() const { return m_filterOptions; }
    void SetFilterOptions(FilterOptions options);

    // ---- clones --------------------------------------------------------------------------
    // Shares source's rows. Unless reset, takes its order, filter and read-only switch (keepSettings
    // keeps this set's own instead). The clone starts on source's current record.
    void CloneCursor(ClientDataSet& source, bool reset = false, bool keepSettings = false);

    // ---- change log ----------------------------------------------------------------------
    bool LogChanges() const;
    void SetLogChanges(bool on);
    int ChangeCount() const;
    void MergeChangeLog();
    void CancelUpdates();
    RecordStatus UpdateStatus() const;

    // ---- controls and events -------------------------------------------------------------
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }
    void addObserver(DataSetObserver* observer);
    void removeObserver(DataSetObserver* observer);

    Event BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    Event BeforeInsert, AfterInsert, OnNewRecord, BeforeEdit, AfterEdit;
    Event BeforePost, AfterPost, BeforeCancel, AfterCancel, BeforeDelete, AfterDelete;
    Event BeforeScroll, AfterScroll;

    // ---- loading and saving (binary data packet) -----------------------------------------
    void LoadFromFile(const QString& fileName = QString());
    void SaveToFile(const QString& fileName = QString()) const;
    void LoadFromStream(QIODevice& stream);
    void SaveToStream(QIODevice& stream) const;
    void LoadFromBytes(const QByteArray& packet);
    QByteArray SaveToBytes() const;
    void loadFromPacket(const DataPacket& packet);
    DataPacket toPacket() const;

    // ---- access without moving the cursor (item models, exports) -------------------------
    QVariant valueAt(int position, int fieldIndex) const;
    QString textAt(int position, int fieldIndex) const;
    bool isNullAt(int position, int fieldIndex) const;

protected:
    // Runs when the set closes, after its rows are released.
    virtual void CloseCursor() {}

private:
    friend class Field;
    struct KeyPart {
        int col;
        bool desc;
        bool caseIns;
    };

    void checkActive() const;
    void checkCanModify() const;
    void closeInternal(bool saveToFileName);
    void openStore(std::shared_ptr<DataStore> store);
    void releaseStore();
    void buildFields();
    void fire(const Event& e) {
        if (e)
            e(*this);
    }

    // Field access for Field.
    Cell fieldCell(int col) const;
    void setFieldCell(int col, const Cell& c);
    QVariant oldFieldValue(int col) const;

    // Order.
    const IndexDef* findIndexDef(const QString& name) const;
    void changeOrder(const QString& fieldNames, const QString& indexName);
    void applyOrder();
    std::vector<KeyPart> keyPartsFor(const IndexDef& def) const;
    bool rowLess(int a, int b) const;
    int compareRowToKey(int row, const std::vector<Cell>& keys, size_t count, bool prefixLast) const;

    // View upkeep.
    void ensureView() const;
    void ensureRows() const; // the order only, not the position
    void rebuildView() const;
    void sortRows(std::vector<int>& rows) const;
    void mergePending() const;
    bool rowPasses(int row) const;
    int positionInView(int row) const;
    void resetPosition() const;
    bool touchesOrder(const std::vector<std::uint8_t>& changed) const;
    void refilter();

    // Notifications from the store to every cursor on it.
    void onRowAdded(int row);
    void onRowWillChange(int row, const std::vector<std::uint8_t>* changed, bool removing);
    void onRowChanged(int row);
    void onStoreReset(bool rowsRenumbered);
    void markChangedForObservers();

    // Moves and telling.
    void moveTo(int position);
    void afterScroll();
    void afterScrollNotifyOnly();
    void notifyAll(const std::function<void(DataSetObserver*)>& fn);
    void notifyReset();

    // Editing.
    void beginInsert(bool append);
    void discardEdit();

    // Search helpers return a position in the view or -1.
    int locateRow(const std::vector<int>& cols, const std::vector<Cell>& keys, LocateOptions options) const;
    bool rowMatches(int row, const std::vector<int>& cols, const std::vector<Cell>& keys,
                    LocateOptions options) const;
    std::vector<Cell> keyCells(const std::vector<int>& cols, const QVariantList& values) const;
    std::vector<int> resolveFields(const QString& names) const;
    void bindFilter();

    // Store changes, passed on to every cursor sharing the store.
    void storeAdd(const std::vector<Cell>& cells, qint64 seq, RecordStatus st);
    void storeModify(int row, const std::vector<Cell>& cells, const std::vector<std::uint8_t>& changed);
    void storeDelete(int row);
    void storeResetAll(bool rowsRenumbered);
    void compactStore();
    void remapRows(const std::vector<int>& map);

    FieldDefList m_fieldDefs;
    std::vector<IndexDef> m_pendingIndexDefs;
    std::shared_ptr<DataStore> m_store;
    // The columns of the last small table this set closed alone, emptied: a query read again
    // with the same fields (each scan) reuses them instead of building and freeing them.
    std::shared_ptr<DataStore> m_spareStore;
    std::vector<std::unique_ptr<Field>> m_fields;
    QString m_fileName;
    bool m_readOnly = false;
    bool m_logChangesDefault = true;
    bool m_disableStringTrim = false;
    DataSetState m_state = DataSetState::Inactive;

    // Order, filter.
    QString m_indexFieldNames;
    QString m_indexName;
    std::vector<KeyPart> m_keyParts;
    QString m_filterText;
    bool m_filtered = false;
    FilterOptions m_filterOptions = 0;
    std::shared_ptr<FilterExpression> m_filter;
    std::vector<std::uint8_t> m_filterCols;

    // The view: row ids in order, seen through the filter; rows still to be merged in.
    mutable SortedView m_view;
    mutable std::vector<int> m_pending;
    mutable bool m_viewDirty = true;
    mutable bool m_posStale = false;
    mutable int m_pos = -1;
    mutable int m_curRow = -1;
    mutable bool m_bof = true;
    mutable bool m_eof = true;

    // Edit buffer.
    std::vector<Cell> m_buffer;
    std::vector<std::uint8_t> m_changed;
    bool m_modified = false;
    int m_editRow = -1;
    int m_insertBefore = -1; // Insert: row to stand before in natural order; -1 appends

    // Notification bookkeeping while one change passes through.
    bool m_detached = false;
    mutable int m_rowInFlight = -1;

    int m_disableCount = 0;
    bool m_changedWhileDisabled = false;
    std::vector<DataSetObserver*> m_observers;
};

} // namespace zr
