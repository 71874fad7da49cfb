/*
 * Implements an in-memory table with a movable cursor, editing, sorting, filtering and searching.
 * The rows live in a DataStore that several cursors can share; each cursor keeps its own view of
 * row ids, its position, filter and edit buffer. Edits collect in the buffer until Post passes
 * them to the store functions, which tell the sharing cursors before and after a row changes.
 * Views are brought up to date late: changes set m_viewDirty, m_pending or m_posStale, and
 * ensureView settles them before a position or row is used. Moves and searches that change the
 * record first end a running edit through CheckBrowseMode.
 */
#include "platform/dataset/ClientDataSet.h"

#include "platform/Exceptions.h"
#include "platform/dataset/DataStore.h"
#include "platform/dataset/FilterExpression.h"

#include <QFile>

#include <algorithm>

namespace zr {

// Rows a closed table may have held and still leave its columns for the next open.
constexpr int kSpareStoreRows = 64;

static EDataSetError closedError() {
    return EDataSetError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

ClientDataSet::ClientDataSet() = default;

// Destruction is not a Close: no close events fire and nothing is written to the bound file.
// Observers are told while the table is still open, from a copy of the list, because a handler may
// remove itself.
ClientDataSet::~ClientDataSet() {
    const auto observers = m_observers;
    for (DataSetObserver* o : observers)
        o->dataSetDestroyed(*this);
    releaseStore();
}

// ---- life -----------------------------------------------------------------------------------

void ClientDataSet::checkActive() const {
    if (!m_store)
        throw closedError();
}

void ClientDataSet::checkCanModify() const {
    checkActive();
    if (m_readOnly)
        throw EDataSetError(QStringLiteral("Cannot modify a read-only dataset"));
}

void ClientDataSet::SetActive(bool active) {
    if (active)
        Open();
    else
        Close();
}

void ClientDataSet::CreateDataSet() {
    // The definitions are checked before the old table is closed, so a refused call leaves it open
    // and unchanged.
    if (m_fieldDefs.Count() == 0)
        throw EDataSetError(QStringLiteral("Cannot create a dataset without field definitions"));
    for (const FieldDef& def : m_fieldDefs) {
        if (def.Name.trimmed().isEmpty())
            throw EDataSetError(QStringLiteral("A field definition has no name"));
        if (def.DataType == FieldType::Unknown)
            throw EDataSetError(QStringLiteral("Field '%1' has no type").arg(def.Name));
        if (def.Size < 0)
            throw EDataSetError(QStringLiteral("Field '%1' has a negative size").arg(def.Name));
    }
    closeInternal(false);
    std::shared_ptr<DataStore> store;
    // Closing may just have left an emptied store behind; when its columns fit the definitions it
    // is used again instead of building new ones.
    if (m_spareStore && m_spareStore->hasFields(m_fieldDefs)) {
        store = std::move(m_spareStore);
        store->resetToEmpty();
    } else {
        store = std::make_shared<DataStore>(m_fieldDefs);
    }
    // Index definitions outlive a close through m_pendingIndexDefs. They must be in the store
    // before the unique keys are built from them.
    store->indexDefs = m_pendingIndexDefs;
    store->logChanges = m_logChangesDefault;
    store->rebuildUniques();
    openStore(std::move(store));
}

// Does nothing when already open. Otherwise the bound file is the one source it can open from; a
// table without one has to come from CreateDataSet, a load or a clone.
void ClientDataSet::Open() {
    if (m_store)
        return;
    if (!m_fileName.isEmpty() && QFile::exists(m_fileName)) {
        LoadFromFile(m_fileName);
        return;
    }
    throw EDataSetError(QStringLiteral("Missing data provider or data packet"));
}

void ClientDataSet::Close() {
    closeInternal(true);
}

// A running edit is dropped, not posted. Saving comes before the release because it needs the
// rows, and is skipped when nothing changed since the last save.
void ClientDataSet::closeInternal(bool saveToFileName) {
    if (!m_store)
        return;
    fire(BeforeClose);
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        discardEdit();
    // A set bound to a file keeps its changes there, as the platform's did.
    if (saveToFileName && !m_fileName.isEmpty() && m_store->dirtySinceSave)
        SaveToFile(m_fileName);
    releaseStore();
    CloseCursor();
    notifyReset();
    fire(AfterClose);
}

// Shared last step of creating and cloning: joins the store, then builds fields, order and view
// and stands on the first record. The cursor must be in the store's list before rows change, or it
// would miss the changes.
void ClientDataSet::openStore(std::shared_ptr<DataStore> store) {
    fire(BeforeOpen);
    m_spareStore.reset();
    m_store = std::move(store);
    m_store->cursors.push_back(this);
    buildFields();
    m_state = DataSetState::Browse;
    try {
        // Either call throws when an index or field named earlier is not in this table. The catch
        // leaves the store again, so a failed open ends as a closed dataset.
        applyOrder();
        bindFilter();
    } catch (...) {
        releaseStore();
        throw;
    }
    m_viewDirty = true;
    m_curRow = -1;
    m_pos = -1;
    ensureView();
    m_bof = true;
    // An empty table is at its beginning and its end at once; otherwise the cursor starts at Bof
    // on position 0.
    m_eof = m_view.empty();
    if (!m_view.empty()) {
        m_pos = 0;
        m_curRow = m_view.at(0);
    }
    notifyReset();
    fire(AfterOpen);
    afterScroll();
}

// Leaves the store and returns to the closed state without events. The index definitions are
// copied back first, so that they serve the next open.
void ClientDataSet::releaseStore() {
    if (m_store) {
        m_pendingIndexDefs = m_store->indexDefs;
        auto& cursors = m_store->cursors;
        cursors.erase(std::remove(cursors.begin(), cursors.end(), this), cursors.end());
        // Only a store no clone shares, and small enough that keeping it costs nothing.
        if (m_store.use_count() == 1 && m_store->rowCount() <= kSpareStoreRows) {
            // The rows are dropped and the columns kept: a closed table of 64 rows leaves a spare,
            // one of 65 does not.
            m_store->clearRows();
            m_spareStore = std::move(m_store);
        }
    }
    m_store.reset();
    // Destroys the Field objects, so pointers obtained from Fields or FieldByName end with the
    // close.
    m_fields.clear();
    m_state = DataSetState::Inactive;
    m_view.clear();
    m_pending.clear();
    m_viewDirty = true;
    m_pos = -1;
    m_curRow = -1;
    m_bof = m_eof = true;
    m_buffer.clear();
    m_changed.clear();
    m_modified = false;
    m_keyParts.clear();
}

// Takes the definitions from the store, so they also describe a cloned table. Field i belongs to
// column i; the buffer, the change flags and the cell access rely on this match.
void ClientDataSet::buildFields() {
    m_fields.clear();
    m_fieldDefs.Clear();
    for (size_t i = 0; i < m_store->columns.size(); ++i) {
        const FieldDef& def = m_store->columns[i].def;
        m_fieldDefs.Insert(m_fieldDefs.Count(), def);
        m_fields.push_back(std::make_unique<Field>(this, static_cast<int>(i), def));
    }
}

// Empties the table for the clones too. They are told that rows were renumbered, since their
// stored row ids no longer mean anything.
void ClientDataSet::EmptyDataSet() {
    checkCanModify();
    discardEdit();
    m_store->clearRows();
    m_store->dirtySinceSave = true;
    storeResetAll(true);
}

// ---- fields ---------------------------------------------------------------------------------

Field* ClientDataSet::Fields(int index) const {
    if (index < 0 || index >= FieldCount())
        throw EDataSetError(QStringLiteral("Field index %1 out of range").arg(index));
    return m_fields[static_cast<size_t>(index)].get();
}

// Gives null for an unknown name or a closed table, where FieldByName raises.
Field* ClientDataSet::FindField(QStringView name) const {
    if (!m_store)
        return nullptr;
    const int i = m_store->columnIndex(name);
    return i < 0 ? nullptr : m_fields[static_cast<size_t>(i)].get();
}

Field* ClientDataSet::FieldByName(QStringView name) const {
    Field* f = FindField(name);
    if (!f)
        throw EDataSetError(QStringLiteral("Field '%1' not found").arg(name.toString()));
    return f;
}

QVariant ClientDataSet::FieldValues(QStringView name) const {
    return FieldByName(name)->Value();
}

void ClientDataSet::SetFieldValues(QStringView name, const QVariant& value) {
    FieldByName(name)->SetValue(value);
}

// While editing, reads come from the buffer, so unposted values are visible through the fields of
// this cursor but not through its clones.
Cell ClientDataSet::fieldCell(int col) const {
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return m_buffer[static_cast<size_t>(col)];
    if (!m_store)
        return Cell();
    ensureView();
    if (m_curRow < 0)
        return Cell();
    return m_store->cell(col, m_curRow);
}

// Puts a value into the edit buffer; the store stays untouched until Post. The column counts as
// changed even when the new value equals the old one.
void ClientDataSet::setFieldCell(int col, const Cell& c) {
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        throw EDataSetError(QStringLiteral("Dataset not in edit or insert mode"));
    const Field* f = m_fields[static_cast<size_t>(col)].get();
    if (f->ReadOnly())
        throw EDataSetError(QStringLiteral("Field '%1' cannot be modified").arg(f->FieldName()));
    m_buffer[static_cast<size_t>(col)] = c;
    const FieldType type = f->DataType();
    if (!m_disableStringTrim && !c.null &&
        (type == FieldType::String || type == FieldType::WideString || type == FieldType::FixedChar)) {
        QString& text = m_buffer[static_cast<size_t>(col)].s;
        qsizetype n = text.size();
        // Only blanks at the end go: " ab  " becomes " ab". Null cells are left alone.
        while (n > 0 && text.at(n - 1) == u' ')
            --n;
        text.truncate(n);
    }
    m_changed[static_cast<size_t>(col)] = 1;
    m_modified = true;
}

// Gives the value before the first logged change when one is kept in `originals`, otherwise the
// stored cell, which an unposted edit has not touched. A record being inserted has no old value.
QVariant ClientDataSet::oldFieldValue(int col) const {
    if (!m_store)
        return QVariant();
    ensureView();
    const int row = m_state == DataSetState::Edit ? m_editRow : m_curRow;
    if (m_state == DataSetState::Insert || row < 0)
        return QVariant();
    const FieldType type = m_store->columns[static_cast<size_t>(col)].def.DataType;
    const auto it = m_store->originals.find(row);
    if (it != m_store->originals.end())
        return cellToVariant(type, it->second[static_cast<size_t>(col)]);
    return cellToVariant(type, m_store->cell(col, row));
}

// ---- order ----------------------------------------------------------------------------------

static int compareColumnRows(const Column& c, int a, int b, bool ci) {
    const auto ra = static_cast<size_t>(a);
    const auto rb = static_cast<size_t>(b);
    const bool na = c.nulls[ra];
    const bool nb = c.nulls[rb];
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    switch (c.kind) {
    case StorageKind::Int:
        return c.ints[ra] < c.ints[rb] ? -1 : (c.ints[ra] > c.ints[rb] ? 1 : 0);
    case StorageKind::Float:
        return compareFloat(c.floats[ra], c.floats[rb]);
    case StorageKind::Text:
        return compareText(c.texts[ra], c.texts[rb], ci);
    case StorageKind::Bytes: {
        const int r = c.bytes[ra].compare(c.bytes[rb]);
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    }
    return 0;
}

// Orders rows by the key parts, then by seq, then by row id, so two different rows never compare
// equal. The binary searches in the view depend on this. Descending parts turn only their own
// result round: rows with equal keys stay in seq order.
bool ClientDataSet::rowLess(int a, int b) const {
    for (const KeyPart& p : m_keyParts) {
        int c = compareColumnRows(m_store->columns[static_cast<size_t>(p.col)], a, b, p.caseIns);
        if (c != 0)
            return p.desc ? c > 0 : c < 0;
    }
    const qint64 sa = m_store->seq[static_cast<size_t>(a)];
    const qint64 sb = m_store->seq[static_cast<size_t>(b)];
    if (sa != sb)
        return sa < sb;
    return a < b;
}

// Compares a row with the first `count` key parts; below 0 means that the row stands before the
// key in the current order, descending parts included. With prefixLast the last text part is cut
// to the key's length, so "Berlin" equals the key "Ber". Callers need at least `count` active key
// parts.
int ClientDataSet::compareRowToKey(int row, const std::vector<Cell>& keys, size_t count,
                                   bool prefixLast) const {
    for (size_t i = 0; i < count; ++i) {
        const KeyPart& p = m_keyParts[i];
        const Column& col = m_store->columns[static_cast<size_t>(p.col)];
        const Cell& key = keys[i];
        const bool rowNull = col.isNull(row);
        int c;
        if (rowNull || key.null) {
            c = rowNull == key.null ? 0 : (rowNull ? -1 : 1);
        } else if (col.kind == StorageKind::Text && prefixLast && i + 1 == count) {
            const QString& t = col.texts[static_cast<size_t>(row)];
            c = compareText(QStringView(t).left(key.s.size()), key.s, p.caseIns);
        } else {
            c = compareCells(col.kind, col.get(row), key, p.caseIns);
        }
        if (c != 0)
            return p.desc ? -c : c;
    }
    return 0;
}

// Turns an index definition into column numbers and directions, and raises for an unknown field.
// Options hold for the whole index, the two lists for single fields: Fields "A;B" with DescFields
// "B" gives A ascending and B descending.
std::vector<ClientDataSet::KeyPart> ClientDataSet::keyPartsFor(const IndexDef& def) const {
    std::vector<KeyPart> parts;
    const QStringList desc = splitFieldNames(def.DescFields);
    const QStringList ci = splitFieldNames(def.CaseInsFields);
    auto listed = [](const QStringList& list, const QString& name) {
        return std::any_of(list.begin(), list.end(),
                           [&](const QString& n) { return sameFieldName(n, name); });
    };
    for (const QString& name : splitFieldNames(def.Fields)) {
        const int col = m_store->columnIndex(name);
        if (col < 0)
            throw EDataSetError(QStringLiteral("Field '%1' not found").arg(name));
        KeyPart p;
        p.col = col;
        p.desc = (def.Options & ixDescending) != 0 || listed(desc, name);
        p.caseIns = (def.Options & ixCaseInsensitive) != 0 || listed(ci, name);
        parts.push_back(p);
    }
    return parts;
}

// The pointer leads into the definition list and ends as soon as that list changes.
const IndexDef* ClientDataSet::findIndexDef(const QString& name) const {
    const std::vector<IndexDef>& defs = m_store ? m_store->indexDefs : m_pendingIndexDefs;
    for (const IndexDef& d : defs)
        if (sameFieldName(d.Name, name))
            return &d;
    return nullptr;
}

// Resolves the order but does not sort; the next ensureView does that. The parts are collected in
// a local first, so a throw leaves the active ones in place. With neither an index name nor field
// names the result is empty, which means natural order.
void ClientDataSet::applyOrder() {
    std::vector<KeyPart> parts;
    if (!m_indexName.isEmpty()) {
        const IndexDef* def = findIndexDef(m_indexName);
        if (!def)
            throw EDataSetError(QStringLiteral("Index '%1' not found").arg(m_indexName));
        parts = keyPartsFor(*def);
    } else if (!m_indexFieldNames.trimmed().isEmpty()) {
        IndexDef def;
        def.Fields = m_indexFieldNames;
        parts = keyPartsFor(def);
    }
    m_keyParts = std::move(parts);
    m_viewDirty = true;
    m_posStale = true;
}

void ClientDataSet::SetIndexFieldNames(const QString& names) {
    changeOrder(names, QString());
}

void ClientDataSet::SetIndexName(const QString& name) {
    changeOrder(QString(), name);
}

// Field names and index name exclude each other; a refused order puts the previous one back.
void ClientDataSet::changeOrder(const QString& fieldNames, const QString& indexName) {
    const QString oldNames = m_indexFieldNames;
    const QString oldIndex = m_indexName;
    // A running edit is posted under the old order, before the names change; if that post fails,
    // the order stays as it was.
    if (m_store)
        CheckBrowseMode();
    m_indexFieldNames = fieldNames;
    m_indexName = indexName;
    // On a closed table the names are only stored, and openStore checks them.
    if (!m_store)
        return;
    try {
        applyOrder();
    } catch (...) {
        m_indexFieldNames = oldNames;
        m_indexName = oldIndex;
        applyOrder();
        throw;
    }
    // The current row id was kept, so the cursor stands on the same record at its new position.
    notifyReset();
}

// Defines an index without making it active, and replaces one of the same name. On a closed table
// the field names are not checked here.
void ClientDataSet::AddIndex(const QString& name, const QString& fields, IndexOptions options,
                             const QString& descFields, const QString& caseInsFields, int groupingLevel) {
    if (name.trimmed().isEmpty())
        throw EDataSetError(QStringLiteral("An index needs a name"));
    if (splitFieldNames(fields).isEmpty())
        throw EDataSetError(QStringLiteral("Index '%1' names no fields").arg(name));
    IndexDef def;
    def.Name = name;
    def.Fields = fields;
    def.Options = options;
    def.DescFields = descFields;
    def.CaseInsFields = caseInsFields;
    def.GroupingLevel = groupingLevel;
    if (m_store) {
        keyPartsFor(def); // every named field must exist
        auto& defs = m_store->indexDefs;
        const std::vector<IndexDef> before = defs;
        defs.erase(std::remove_if(defs.begin(), defs.end(),
                                  [&](const IndexDef& d) { return sameFieldName(d.Name, name); }),
                   defs.end());
        defs.push_back(def);
        // Fails when existing rows break a unique index. The old definitions come back and their
        // keys are built again before the error is raised.
        if (!m_store->rebuildUniques()) {
            defs = before;
            m_store->rebuildUniques();
            throw EDataSetError(QStringLiteral("Key violation."));
        }
    } else {
        auto& defs = m_pendingIndexDefs;
        defs.erase(std::remove_if(defs.begin(), defs.end(),
                                  [&](const IndexDef& d) { return sameFieldName(d.Name, name); }),
                   defs.end());
        defs.push_back(def);
    }
}

void ClientDataSet::DeleteIndex(const QString& name) {
    auto& defs = m_store ? m_store->indexDefs : m_pendingIndexDefs;
    const auto before = defs.size();
    defs.erase(std::remove_if(defs.begin(), defs.end(),
                              [&](const IndexDef& d) { return sameFieldName(d.Name, name); }),
               defs.end());
    if (defs.size() == before)
        throw EDataSetError(QStringLiteral("Index '%1' not found").arg(name));
    if (m_store) {
        m_store->rebuildUniques();
        // Deleting the index in use returns this cursor to natural order.
        if (sameFieldName(m_indexName, name))
            SetIndexName(QString());
    }
}

std::vector<IndexDef> ClientDataSet::IndexDefs() const {
    return m_store ? m_store->indexDefs : m_pendingIndexDefs;
}

void ClientDataSet::SetIndexDefs(const std::vector<IndexDef>& defs) {
    m_pendingIndexDefs = defs;
    if (m_store) {
        m_store->indexDefs = defs;
        m_store->rebuildUniques();
        // An active index name that the new list lacks is dropped, so the view does not follow a
        // definition that is gone.
        if (!m_indexName.isEmpty() && !findIndexDef(m_indexName))
            SetIndexName(QString());
    }
}

// ---- view upkeep ----------------------------------------------------------------------------

bool ClientDataSet::rowPasses(int row) const {
    // A filter text alone hides nothing; Filtered must be on as well.
    if (!m_filtered || !m_filter)
        return true;
    return m_filter->matches(*m_store, row, m_filterOptions);
}

// Builds the view from nothing: collects the visible rows that pass the filter in ascending id
// order and sorts them. Queued rows are dropped first, because the full pass finds them anyway.
void ClientDataSet::rebuildView() const {
    m_pending.clear();
    const int n = m_store->rowCount();
    std::vector<int> rows;
    rows.reserve(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r)
        if (m_store->visible(r) && rowPasses(r))
            rows.push_back(r);
    sortRows(rows);
    m_view.assign(std::move(rows));
    m_viewDirty = false;
    m_posStale = true;
}

// The first sixteen UTF-16 units of a text as four numbers that order as the text does (folded
// when the order ignores case); shorter texts are padded with zeros.
constexpr int kPrefixWords = 4;
static void textPrefix(const QString& t, bool caseIns, quint64* words) {
    const qsizetype n = std::min<qsizetype>(t.size(), kPrefixWords * 4);
    for (int w = 0; w < kPrefixWords; ++w) {
        quint64 v = 0;
        for (int k = 0; k < 4; ++k) {
            const qsizetype i = w * 4 + k;
            // The first unit lands in the highest bits, so comparing the numbers compares unit by
            // unit: "AB" becomes 0x0041004200000000. Missing units count as 0 and put the shorter
            // text first. The folding must agree with the text comparison in rowLess, or sorting
            // and searching would follow different orders.
            const quint64 unit = i < n ? (caseIns ? foldTextUnit(t[i].unicode()) : t[i].unicode()) : 0;
            v = (v << 16) | unit;
        }
        words[w] = v;
    }
}

void ClientDataSet::sortRows(std::vector<int>& rows) const {
    // Natural order needs no work in rebuildView, which hands the ids over in ascending order, as
    // long as seq rises with them.
    if (m_keyParts.empty() && m_store->seqFollowsRowId)
        return;
    auto less = [this](int a, int b) { return rowLess(a, b); };
    const KeyPart* first = m_keyParts.empty() ? nullptr : &m_keyParts.front();
    const Column* col = first ? &m_store->columns[static_cast<size_t>(first->col)] : nullptr;
    // The prefixes take memory and time to prepare, so small sets and columns that are not text
    // are sorted directly.
    if (!col || col->kind != StorageKind::Text || rows.size() < 256) {
        std::sort(rows.begin(), rows.end(), less);
        return;
    }
    // Texts: most comparisons are settled by a prefix kept beside the row id, which spares
    // the trips to the strings themselves.
    struct Item {
        quint64 words[kPrefixWords];
        int row;
        bool null;
    };
    std::vector<Item> items(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        Item& it = items[i];
        it.row = rows[i];
        it.null = col->isNull(it.row);
        if (it.null)
            std::fill(std::begin(it.words), std::end(it.words), 0);
        else
            textPrefix(col->texts[static_cast<size_t>(it.row)], first->caseIns, it.words);
    }
    const bool desc = first->desc;
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        // Has to give the same order as rowLess: nulls come first, or last when descending.
        if (a.null != b.null)
            return desc ? b.null : a.null;
        if (!a.null) {
            for (int w = 0; w < kPrefixWords; ++w) {
                if (a.words[w] != b.words[w]) {
                    const bool below = a.words[w] < b.words[w];
                    return desc ? !below : below;
                }
            }
        }
        // Reached with two nulls or with the first sixteen units equal. rowLess then compares the
        // full texts and the remaining key parts.
        return rowLess(a.row, b.row);
    });
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = items[i].row;
}

// Brings the queued rows into an otherwise valid view. They are tested again here, because a row
// may have been deleted or changed since it was queued.
void ClientDataSet::mergePending() const {
    std::vector<int> add;
    add.reserve(m_pending.size());
    for (int r : m_pending)
        if (m_store->visible(r) && rowPasses(r))
            add.push_back(r);
    m_pending.clear();
    m_posStale = true;
    if (add.empty())
        return;
    auto less = [this](int a, int b) { return rowLess(a, b); };
    sortRows(add);
    // A row queued twice must enter once; equal ids are neighbours after the sort.
    add.erase(std::unique(add.begin(), add.end()), add.end());
    // A few rows go in one by one; a batch as large as a good part of the view is merged whole.
    if (add.size() * 64 <= m_view.size() || add.size() <= 16) {
        for (int r : add)
            m_view.insert(r, less);
        return;
    }
    std::vector<int> rows = m_view.toVector();
    const auto middle = static_cast<std::ptrdiff_t>(rows.size());
    rows.insert(rows.end(), add.begin(), add.end());
    std::inplace_merge(rows.begin(), rows.begin() + middle, rows.end(), less);
    m_view.assign(std::move(rows));
}

// Finds the row by binary search with its present cells, so it works only while they are the ones
// the row was placed by. That is why a row leaves the views before its key changes. Gives -1 when
// the row is not in the view.
int ClientDataSet::positionInView(int row) const {
    const size_t p = m_view.find(row, [this](int a, int b) { return rowLess(a, b); });
    return p == SortedView::npos ? -1 : static_cast<int>(p);
}

// Works out m_pos from the current row id after the view changed. A row that has left the view
// still has cells to compare, which gives the place it would take; the record now standing there,
// or the last one, becomes current. Without a current row the old position is kept, limited to the
// view.
void ClientDataSet::resetPosition() const {
    m_posStale = false;
    if (m_view.empty()) {
        m_pos = -1;
        m_curRow = -1;
        return;
    }
    const int size = static_cast<int>(m_view.size());
    if (m_curRow >= 0 && m_curRow < m_store->rowCount()) {
        int p = static_cast<int>(m_view.partitionPoint([this](int a) { return rowLess(a, m_curRow); }));
        if (p < size && m_view.at(static_cast<size_t>(p)) == m_curRow) {
            m_pos = p;
            return;
        }
        // The record left this view: stand on the one that took its place.
        m_pos = std::min(p, size - 1);
        // Another cursor's view may be read while the row is being changed. The id is kept and the
        // position stays stale, so the cursor finds its record again afterwards.
        if (m_curRow == m_rowInFlight) {
            m_posStale = true; // it comes back when the change is through
            return;
        }
    } else {
        m_pos = std::clamp(m_pos, 0, size - 1);
    }
    m_curRow = m_view.at(static_cast<size_t>(m_pos));
}

// Updates the rows of the view but not the position. Reads by position use this form, so they
// leave the current record alone.
void ClientDataSet::ensureRows() const {
    if (!m_store)
        return;
    if (m_viewDirty)
        rebuildView();
    else if (!m_pending.empty())
        mergePending();
}

// Rows first, position second: the position is searched in the finished view. It costs little when
// nothing is outstanding.
void ClientDataSet::ensureView() const {
    ensureRows();
    if (m_store && m_posStale)
        resetPosition();
}

// Tells whether a change can move a row or alter its passing the filter, judged by the columns
// alone and not by their values. Other changes leave the row at its place.
bool ClientDataSet::touchesOrder(const std::vector<std::uint8_t>& changed) const {
    for (const KeyPart& p : m_keyParts)
        if (changed[static_cast<size_t>(p.col)])
            return true;
    if (m_filtered && m_filter)
        for (size_t c = 0; c < changed.size() && c < m_filterCols.size(); ++c)
            if (changed[c] && m_filterCols[c])
                return true;
    return false;
}

void ClientDataSet::onRowAdded(int row) {
    if (m_viewDirty) {
        markChangedForObservers();
        return;
    }
    // The row is queued, not placed, so a long run of appends costs one merge at the end.
    m_pending.push_back(row);
    m_posStale = true;
    if (m_observers.empty())
        return;
    if (m_disableCount > 0) {
        m_changedWhileDisabled = true;
        return;
    }
    // Observers expect an exact position, so with controls enabled the row is placed at once. A
    // row the filter refuses is not reported.
    mergePending();
    const int p = positionInView(row);
    if (p >= 0)
        notifyAll([&](DataSetObserver* o) { o->recordInserted(*this, p); });
}

// Runs before the store is written, while the old cells still lead to the row's place in the view.
// m_detached notes that the row was taken out, and onRowChanged then puts it back. For a removal
// `changed` is null, so `removing` has to be tested first.
void ClientDataSet::onRowWillChange(int row, const std::vector<std::uint8_t>* changed, bool removing) {
    m_detached = false;
    if (m_viewDirty)
        return;
    if (!removing && !touchesOrder(*changed))
        return;
    m_detached = true;
    m_posStale = true;
    // A row still in the queue is not in the view yet; taking it from the queue is enough.
    const auto it = std::find(m_pending.begin(), m_pending.end(), row);
    if (it != m_pending.end()) {
        m_pending.erase(it);
        return;
    }
    const int p = positionInView(row);
    if (p < 0)
        return;
    m_view.eraseAt(static_cast<size_t>(p));
    if (!m_observers.empty()) {
        if (m_disableCount > 0)
            m_changedWhileDisabled = true;
        else
            notifyAll([&](DataSetObserver* o) { o->recordRemoved(*this, p); });
    }
}

// Counterpart of onRowWillChange after the write. A detached row is queued like a new one, so
// observers see a move as a removal and an insertion; a row that stayed is reported as changed in
// place.
void ClientDataSet::onRowChanged(int row) {
    if (m_viewDirty) {
        markChangedForObservers();
        return;
    }
    if (m_detached) {
        m_detached = false;
        onRowAdded(row);
        return;
    }
    if (m_observers.empty())
        return;
    if (m_disableCount > 0) {
        m_changedWhileDisabled = true;
        return;
    }
    if (!m_pending.empty())
        mergePending();
    const int p = positionInView(row);
    if (p >= 0)
        notifyAll([&](DataSetObserver* o) { o->recordChanged(*this, p); });
}

// Follows a change too large to report row by row. When ids were renumbered, the running edit and
// the current row are given up; otherwise the row id stays and its position is searched again.
void ClientDataSet::onStoreReset(bool rowsRenumbered) {
    if (rowsRenumbered) {
        if (m_state != DataSetState::Browse) {
            // The edited record is gone; the pending edit cannot be posted.
            m_state = DataSetState::Browse;
            m_buffer.clear();
            m_changed.clear();
            m_modified = false;
        }
        m_curRow = -1;
        m_pos = -1;
    }
    m_viewDirty = true;
    m_posStale = true;
    m_pending.clear();
    m_bof = m_eof = false;
    notifyReset();
}

// With an outdated view there are no exact positions to report, so observers get one general
// notice. While controls are disabled only the flag is set, and EnableControls sends the notice
// later.
void ClientDataSet::markChangedForObservers() {
    if (!m_observers.empty())
        m_changedWhileDisabled = true;
    if (m_disableCount == 0 && m_changedWhileDisabled) {
        m_changedWhileDisabled = false;
        notifyAll([&](DataSetObserver* o) { o->dataSetChanged(*this); });
    }
}

// Appends a row to the shared store and makes it current in this cursor, even if its filter will
// hide it. Change log and unique keys are left to the caller. The cursor list is copied because a
// notified handler may open or close a clone.
void ClientDataSet::storeAdd(const std::vector<Cell>& cells, qint64 seq, RecordStatus st) {
    const int row = m_store->appendRow(cells, seq, st);
    m_curRow = row;
    m_posStale = true;
    const auto cursors = m_store->cursors;
    for (ClientDataSet* c : cursors)
        c->onRowAdded(row);
}

// Changes a shared row in steps, each finished for all cursors before the next: mark the row, take
// it out of the views, write the cells, put it back. Writing earlier would leave some view
// searching for the row by its new key. The caller must take the row out of the unique keys first
// when a key changes.
void ClientDataSet::storeModify(int row, const std::vector<Cell>& cells,
                                const std::vector<std::uint8_t>& changed) {
    const auto cursors = m_store->cursors;
    // While the row is out of the views, a cursor standing on it must not move off it.
    for (ClientDataSet* c : cursors)
        c->m_rowInFlight = row;
    for (ClientDataSet* c : cursors)
        c->onRowWillChange(row, &changed, false);
    for (size_t col = 0; col < changed.size(); ++col)
        if (changed[col])
            m_store->columns[col].set(row, cells[col]);
    for (ClientDataSet* c : cursors) {
        c->m_rowInFlight = -1;
        c->onRowChanged(row);
    }
}

void ClientDataSet::storeDelete(int row) {
    // Done first, while the row still holds the cells and status it was entered with.
    m_store->uniqueRemove(row);
    const auto cursors = m_store->cursors;
    for (ClientDataSet* c : cursors)
        c->onRowWillChange(row, nullptr, true);
    const auto r = static_cast<size_t>(row);
    // A logged delete only marks the row, so that CancelUpdates can bring it back. A row inserted
    // since the log began has nothing to return to and dies at once.
    if (m_store->logChanges && m_store->status[r] != RecordStatus::Inserted) {
        m_store->status[r] = RecordStatus::Deleted;
    } else {
        m_store->markDead(row);
    }
    if (m_store->logChanges)
        m_store->changeLog.push_back({row, RecordStatus::Deleted});
    m_store->dirtySinceSave = true;
    // No onRowChanged follows a delete, so the mark must be taken back here, or the next change
    // would queue a row that was never removed.
    for (ClientDataSet* c : cursors)
        c->m_detached = false;
}

void ClientDataSet::storeResetAll(bool rowsRenumbered) {
    const auto cursors = m_store->cursors;
    for (ClientDataSet* c : cursors)
        c->onStoreReset(rowsRenumbered);
}

// ---- moves ----------------------------------------------------------------------------------

void ClientDataSet::notifyAll(const std::function<void(DataSetObserver*)>& fn) {
    if (m_observers.empty())
        return;
    // Notices suppressed while controls are disabled are not collected one by one; the flag leads
    // to one full notice later.
    if (m_disableCount > 0) {
        m_changedWhileDisabled = true;
        return;
    }
    const auto observers = m_observers;
    for (DataSetObserver* o : observers)
        fn(o);
}

void ClientDataSet::notifyReset() {
    notifyAll([&](DataSetObserver* o) { o->dataSetChanged(*this); });
}

void ClientDataSet::afterScroll() {
    const int p = m_pos;
    // Tested here as well, because notifyAll would set the changed flag: a mere move with controls
    // disabled must not cause a full refresh afterwards. The AfterScroll event fires either way.
    if (m_disableCount == 0)
        notifyAll([&](DataSetObserver* o) { o->currentChanged(*this, p); });
    fire(AfterScroll);
}

// The position must lie within the view. Both end flags are cleared, so callers set theirs after
// this call.
void ClientDataSet::moveTo(int position) {
    m_pos = position;
    m_curRow = m_view.at(static_cast<size_t>(position));
    m_bof = m_eof = false;
    afterScroll();
}

// Reports a flag, not the position: a cursor brought to the first record by SetRecNo is not at Bof
// until First is called or a move tries to go further back.
bool ClientDataSet::Bof() const {
    if (!m_store)
        return true;
    ensureView();
    return m_view.empty() || m_bof;
}

// Becomes true when a move tries to pass the last record, not on reaching it, so a loop that reads
// and then calls Next until Eof handles the last record too. Last sets it directly.
bool ClientDataSet::Eof() const {
    if (!m_store)
        return true;
    ensureView();
    return m_view.empty() || m_eof;
}

bool ClientDataSet::IsEmpty() const {
    if (!m_store)
        return true;
    ensureView();
    return m_view.empty();
}

// Counts from 1, with 0 for no current record or a closed table.
int ClientDataSet::RecNo() const {
    if (!m_store)
        return 0;
    ensureView();
    return m_pos < 0 ? 0 : m_pos + 1;
}

// Counts the records in this cursor's filtered view, not the rows in the store. Unlike RecNo it
// raises on a closed table.
int ClientDataSet::RecordCount() const {
    checkActive();
    ensureView();
    return static_cast<int>(m_view.size());
}

void ClientDataSet::First() {
    checkActive();
    CheckBrowseMode();
    fire(BeforeScroll);
    // Comes after the event, whose handler may have changed rows or order.
    ensureView();
    if (m_view.empty()) {
        m_bof = m_eof = true;
        return;
    }
    moveTo(0);
    m_bof = true;
}

void ClientDataSet::Last() {
    checkActive();
    CheckBrowseMode();
    fire(BeforeScroll);
    ensureView();
    if (m_view.empty()) {
        m_bof = m_eof = true;
        return;
    }
    moveTo(static_cast<int>(m_view.size()) - 1);
    m_eof = true;
}

// Moves as far as possible and returns the distance covered. With 10 records and m_pos 7,
// MoveBy(5) goes to 9, returns 2 and sets Eof. On the last record MoveBy(1) returns 0 and sets Eof
// without AfterScroll. The sum is formed in 64 bits, so a very large distance cannot overflow.
int ClientDataSet::MoveBy(int distance) {
    checkActive();
    CheckBrowseMode();
    fire(BeforeScroll);
    ensureView();
    if (m_view.empty()) {
        m_bof = m_eof = true;
        return 0;
    }
    const qint64 size = static_cast<qint64>(m_view.size());
    const qint64 target = std::clamp<qint64>(static_cast<qint64>(m_pos) + distance, 0, size - 1);
    const int moved = static_cast<int>(target - m_pos);
    const bool hitEnd = distance > 0 && moved < distance;
    const bool hitStart = distance < 0 && moved > distance;
    if (moved != 0)
        moveTo(static_cast<int>(target));
    if (distance > 0)
        m_bof = false;
    if (distance < 0)
        m_eof = false;
    if (hitEnd)
        m_eof = true;
    if (hitStart)
        m_bof = true;
    return moved;
}

void ClientDataSet::Next() {
    MoveBy(1);
}

void ClientDataSet::Prior() {
    MoveBy(-1);
}

// Numbers outside the view, and the current one, are ignored without error or scroll events; a
// running edit has ended by then all the same.
void ClientDataSet::SetRecNo(int recNo) {
    checkActive();
    CheckBrowseMode();
    ensureView();
    if (recNo < 1 || recNo > static_cast<int>(m_view.size()) || recNo == m_pos + 1)
        return;
    fire(BeforeScroll);
    moveTo(recNo - 1);
}

ClientDataSet::Bookmark ClientDataSet::GetBookmark() const {
    if (!m_store)
        return -1;
    ensureView();
    if (m_curRow < 0)
        return -1;
    // The store's epoch fills the upper 32 bits and the row id the lower: epoch 3 with row 5 gives
    // 12,884,901,893. The value names a row, not a position, so it survives a change of order.
    return (static_cast<qint64>(m_store->epoch) << 32) | static_cast<qint64>(m_curRow);
}

// Refuses -1, a bookmark from another epoch, and rows that are deleted or hidden by this cursor's
// present filter.
bool ClientDataSet::BookmarkValid(Bookmark b) const {
    if (!m_store || b < 0 || static_cast<quint32>(b >> 32) != m_store->epoch)
        return false;
    const int row = static_cast<int>(b & 0xffffffff);
    if (row >= m_store->rowCount() || !m_store->visible(row) || !rowPasses(row))
        return false;
    return true;
}

void ClientDataSet::GotoBookmark(Bookmark b) {
    checkActive();
    // Ends the edit before the test, as a post can change whether the row passes the filter.
    CheckBrowseMode();
    if (!BookmarkValid(b))
        throw EDataSetError(QStringLiteral("Record not found"));
    ensureView();
    const int p = positionInView(static_cast<int>(b & 0xffffffff));
    if (p < 0)
        throw EDataSetError(QStringLiteral("Record not found"));
    fire(BeforeScroll);
    moveTo(p);
}

// ---- editing --------------------------------------------------------------------------------

void ClientDataSet::CheckBrowseMode() {
    // Posts a changed edit and cancels an untouched one. An error from Post goes on to the caller
    // with the edit still open, so the intended move does not happen.
    checkActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) {
        if (m_modified)
            Post();
        else
            Cancel();
    }
}

void ClientDataSet::beginInsert(bool append) {
    checkCanModify();
    CheckBrowseMode();
    fire(BeforeInsert);
    // Appending needs no position, so a run of appends merges into an order only once.
    if (!append)
        ensureView();
    // Keeps a row id, not a position. On an empty view the id is -1 and the record is appended.
    m_insertBefore = append ? -1 : m_curRow;
    m_buffer.assign(m_store->columns.size(), Cell());
    m_changed.assign(m_store->columns.size(), 0);
    m_editRow = -1;
    // Set before OnNewRecord fires, because the fields accept values only in Edit or Insert state.
    m_state = DataSetState::Insert;
    fire(OnNewRecord);
    // Values given by OnNewRecord are defaults: an untouched new record is still dropped.
    m_modified = false;
    notifyAll([&](DataSetObserver* o) { o->stateChanged(*this); });
    fire(AfterInsert);
}

void ClientDataSet::Append() {
    beginInsert(true);
}

void ClientDataSet::Insert() {
    beginInsert(false);
}

// Copies the current row into the buffer. A call during an edit does nothing, so values entered so
// far are kept.
void ClientDataSet::Edit() {
    checkCanModify();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return;
    ensureView();
    if (m_view.empty()) {
        // The platform turned Edit on an empty set into Insert.
        Insert();
        return;
    }
    fire(BeforeEdit);
    // Repeated because a BeforeEdit handler may have moved the cursor or changed the rows.
    ensureView();
    m_editRow = m_curRow;
    m_buffer = m_store->rowCells(m_editRow);
    m_changed.assign(m_store->columns.size(), 0);
    m_modified = false;
    m_state = DataSetState::Edit;
    notifyAll([&](DataSetObserver* o) { o->stateChanged(*this); });
    fire(AfterEdit);
}

// Checks the buffer, then writes it to the store as a new or changed row. Errors from the handler,
// the required fields or the unique keys come before the store is touched and leave the edit open
// for correction.
void ClientDataSet::Post() {
    checkActive();
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        throw EDataSetError(QStringLiteral("Dataset not in edit or insert mode"));
    fire(BeforePost);
    if (!m_store || (m_state != DataSetState::Edit && m_state != DataSetState::Insert))
        return; // the handler ended the edit itself
    for (size_t c = 0; c < m_store->columns.size(); ++c) {
        const FieldDef& def = m_store->columns[c].def;
        // An empty automatic number is allowed, as an insert fills it in below.
        if (def.Required && def.DataType != FieldType::AutoInc && m_buffer[c].null)
            throw EDataSetError(QStringLiteral("Field '%1' must have a value").arg(def.Name));
    }
    DataStore& s = *m_store;
    const auto keyViolation = [] { return EDataSetError(QStringLiteral("Key violation.")); };
    if (m_state == DataSetState::Insert) {
        // Works on a copy, so a refused insert leaves the automatic number empty in the buffer.
        std::vector<Cell> cells = m_buffer;
        for (size_t c = 0; c < s.columns.size(); ++c)
            if (s.columns[c].def.DataType == FieldType::AutoInc && cells[c].null)
                cells[c] = Cell::ofInt(s.nextAutoInc);
        // Tested before noteAutoInc, so a refused record does not use up its number.
        for (const UniqueKey& u : s.uniques)
            if (s.uniqueConflict(u, cells, -1) >= 0)
                throw keyViolation();
        for (size_t c = 0; c < s.columns.size(); ++c)
            if (s.columns[c].def.DataType == FieldType::AutoInc && !cells[c].null)
                s.noteAutoInc(cells[c].i);
        // The row to insert before may have died since Insert was called; the new record then goes
        // to the end.
        const bool before = m_insertBefore >= 0 && m_insertBefore < s.rowCount() &&
                            s.live[static_cast<size_t>(m_insertBefore)];
        const qint64 seq = before ? s.seqBefore(m_insertBefore) : s.seqForAppend();
        const RecordStatus st = s.logChanges ? RecordStatus::Inserted : RecordStatus::Unmodified;
        m_buffer.clear();
        // Set before the store changes: observers notified from storeAdd must read the stored row
        // and not the emptied buffer.
        m_state = DataSetState::Browse;
        storeAdd(cells, seq, st);
        s.uniqueAdd(m_curRow);
        if (s.logChanges)
            s.changeLog.push_back({m_curRow, RecordStatus::Inserted});
        s.dirtySinceSave = true;
    } else {
        const int row = m_editRow;
        // A clone may have deleted the row in the meantime. The edit has no target any more, so it
        // is dropped before the error.
        if (row < 0 || row >= s.rowCount() || !s.visible(row)) {
            discardEdit();
            throw EDataSetError(QStringLiteral("The record being edited no longer exists"));
        }
        if (m_modified) {
            bool keyTouched = false;
            for (const UniqueKey& u : s.uniques) {
                const bool touched = std::any_of(u.cols.begin(), u.cols.end(), [&](int c) {
                    return m_changed[static_cast<size_t>(c)] != 0;
                });
                // Only keys with a changed column are tested, and the row itself does not count as
                // a conflict.
                if (touched && s.uniqueConflict(u, m_buffer, row) >= 0)
                    throw keyViolation();
                keyTouched = keyTouched || touched;
            }
            const auto r = static_cast<size_t>(row);
            if (s.logChanges) {
                // The original is kept at the first change only, so a second edit still returns to
                // the first state. A row inserted in this log stays Inserted and needs no
                // original.
                if (s.status[r] == RecordStatus::Unmodified) {
                    s.originals[row] = s.rowCells(row);
                    s.status[r] = RecordStatus::Modified;
                }
                s.changeLog.push_back({row, RecordStatus::Modified});
            }
            for (size_t c = 0; c < s.columns.size(); ++c)
                if (m_changed[c] && s.columns[c].def.DataType == FieldType::AutoInc && !m_buffer[c].null)
                    s.noteAutoInc(m_buffer[c].i);
            const std::vector<Cell> cells = std::move(m_buffer);
            const std::vector<std::uint8_t> changed = std::move(m_changed);
            m_buffer.clear();
            m_changed.clear();
            m_state = DataSetState::Browse;
            m_curRow = row;
            // The unique entry is removed with the old cells and added with the new ones, so it
            // has to frame the write.
            if (keyTouched)
                s.uniqueRemove(row);
            storeModify(row, cells, changed);
            if (keyTouched)
                s.uniqueAdd(row);
            s.dirtySinceSave = true;
        }
    }
    m_state = DataSetState::Browse;
    m_buffer.clear();
    m_changed.clear();
    m_modified = false;
    m_editRow = -1;
    notifyAll([&](DataSetObserver* o) { o->stateChanged(*this); });
    fire(AfterPost);
}

// Ends an edit without events or notices. Cancel adds those; closing and resetting use this form
// directly.
void ClientDataSet::discardEdit() {
    m_state = m_store ? DataSetState::Browse : DataSetState::Inactive;
    m_buffer.clear();
    m_changed.clear();
    m_modified = false;
    m_editRow = -1;
}

void ClientDataSet::Cancel() {
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    fire(BeforeCancel);
    discardEdit();
    notifyAll([&](DataSetObserver* o) { o->stateChanged(*this); });
    fire(AfterCancel);
}

// During an insert this only drops the new record. During an edit the changes are cancelled and
// the stored record is deleted.
void ClientDataSet::Delete() {
    checkCanModify();
    if (m_state == DataSetState::Insert) {
        Cancel();
        return;
    }
    if (m_state == DataSetState::Edit)
        Cancel();
    ensureView();
    if (m_view.empty())
        throw EDataSetError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    fire(BeforeDelete);
    ensureView();
    // Remembered so that the following record moves up: deleting RecNo 3 of 5 leaves the cursor on
    // RecNo 3, the former fourth.
    const int pos = m_pos;
    storeDelete(m_curRow);
    m_curRow = -1;
    m_posStale = false;
    if (!m_store->logChanges)
        compactStore();
    // Compacting marks the position as stale again. It is set by hand below, so the mark and the
    // row id are cleared once more.
    m_posStale = false;
    m_curRow = -1;
    ensureView();
    if (m_view.empty()) {
        m_pos = -1;
        m_bof = m_eof = true;
    } else if (pos < static_cast<int>(m_view.size())) {
        m_pos = pos;
        m_curRow = m_view.at(static_cast<size_t>(pos));
        m_bof = m_eof = false;
    } else {
        // The last record went: stand on the new last one, at the end.
        m_pos = static_cast<int>(m_view.size()) - 1;
        m_curRow = m_view.at(static_cast<size_t>(m_pos));
        m_bof = false;
        m_eof = true;
    }
    fire(AfterDelete);
    afterScroll();
}

// ---- search ---------------------------------------------------------------------------------

std::vector<int> ClientDataSet::resolveFields(const QString& names) const {
    std::vector<int> cols;
    const QStringList list = splitFieldNames(names);
    if (list.isEmpty())
        throw EDataSetError(QStringLiteral("No key fields given"));
    for (const QString& n : list) {
        const int c = m_store->columnIndex(n);
        if (c < 0)
            throw EDataSetError(QStringLiteral("Field '%1' not found").arg(n));
        cols.push_back(c);
    }
    return cols;
}

// Converts the values to the types of their columns. There must be a value for each column;
// callers check the counts first.
std::vector<Cell> ClientDataSet::keyCells(const std::vector<int>& cols, const QVariantList& values) const {
    std::vector<Cell> cells;
    cells.reserve(cols.size());
    for (size_t i = 0; i < cols.size(); ++i) {
        FieldDef def = m_store->columns[static_cast<size_t>(cols[i])].def;
        def.Size = 0; // a key longer than the field must not be cut to fit and match
        cells.push_back(variantToCell(def, values.at(static_cast<qsizetype>(i))));
    }
    return cells;
}

// Searches by the leading parts of the active order; fewer values than parts are allowed and find
// the first record of the group. When nothing matches, the cursor stays where it is and no scroll
// event fires.
bool ClientDataSet::FindKey(const QVariantList& keys) {
    checkActive();
    CheckBrowseMode();
    if (m_keyParts.empty())
        throw EDataSetError(QStringLiteral("No index is active: set IndexFieldNames or IndexName first"));
    if (keys.isEmpty() || static_cast<size_t>(keys.size()) > m_keyParts.size())
        throw EDataSetError(QStringLiteral("FindKey takes 1 to %1 values").arg(m_keyParts.size()));
    std::vector<int> cols;
    for (size_t i = 0; i < static_cast<size_t>(keys.size()); ++i)
        cols.push_back(m_keyParts[i].col);
    const std::vector<Cell> cells = keyCells(cols, keys);
    ensureView();
    const size_t n = cells.size();
    // Records before the key form the front of the view, so the first one that is not before it is
    // the only candidate for the first match.
    const size_t p =
        m_view.partitionPoint([&](int row) { return compareRowToKey(row, cells, n, false) < 0; });
    if (p == m_view.size() || compareRowToKey(m_view.at(p), cells, n, false) != 0)
        return false;
    fire(BeforeScroll);
    moveTo(static_cast<int>(p));
    return true;
}

// Goes to the first record at or after the key in the active order. With Ids 10, 20 and 30, the
// key 15 leads to 20; 35 lies behind all of them and leads to 30 with Eof set.
void ClientDataSet::FindNearest(const QVariantList& keys) {
    checkActive();
    CheckBrowseMode();
    if (m_keyParts.empty())
        throw EDataSetError(QStringLiteral("No index is active: set IndexFieldNames or IndexName first"));
    if (keys.isEmpty() || static_cast<size_t>(keys.size()) > m_keyParts.size())
        throw EDataSetError(QStringLiteral("FindNearest takes 1 to %1 values").arg(m_keyParts.size()));
    std::vector<int> cols;
    for (size_t i = 0; i < static_cast<size_t>(keys.size()); ++i)
        cols.push_back(m_keyParts[i].col);
    const std::vector<Cell> cells = keyCells(cols, keys);
    ensureView();
    if (m_view.empty())
        return;
    const size_t n = cells.size();
    const size_t p =
        m_view.partitionPoint([&](int row) { return compareRowToKey(row, cells, n, false) < 0; });
    fire(BeforeScroll);
    if (p == m_view.size()) {
        moveTo(static_cast<int>(m_view.size()) - 1);
        m_eof = true;
        return;
    }
    moveTo(static_cast<int>(p));
}

bool ClientDataSet::rowMatches(int row, const std::vector<int>& cols, const std::vector<Cell>& keys,
                               LocateOptions options) const {
    const bool ci = (options & loCaseInsensitive) != 0;
    const bool partial = (options & loPartialKey) != 0;
    for (size_t i = 0; i < cols.size(); ++i) {
        const Column& col = m_store->columns[static_cast<size_t>(cols[i])];
        const Cell& key = keys[i];
        const bool isNull = col.isNull(row);
        // A null key matches null cells only, also in a partial search.
        if (key.null || isNull) {
            if (key.null != isNull)
                return false;
            continue;
        }
        if (col.kind == StorageKind::Text) {
            const QString& t = col.texts[static_cast<size_t>(row)];
            // A partial key is a beginning of the text; for other column kinds the option has no
            // effect.
            if (partial ? !textStartsWith(t, key.s, ci) : compareText(t, key.s, ci) != 0)
                return false;
        } else if (compareCells(col.kind, col.get(row), key, false) != 0) {
            return false;
        }
    }
    return true;
}

// Gives the view position of the first match, or -1. It uses binary search when the fields are
// exactly the leading key parts, in any sequence, and otherwise scans. Under the order "Name;Id",
// a search for "Id;Name" uses the order, while "Id" alone does not.
int ClientDataSet::locateRow(const std::vector<int>& cols, const std::vector<Cell>& keys,
                             LocateOptions options) const {
    ensureView();
    const size_t k = cols.size();
    bool usable = !m_keyParts.empty() && m_keyParts.size() >= k;
    std::vector<Cell> ordered(k);
    for (size_t i = 0; usable && i < k; ++i) {
        const KeyPart& part = m_keyParts[i];
        const auto at = std::find(cols.begin(), cols.end(), part.col);
        if (at == cols.end() || std::count(cols.begin(), cols.end(), part.col) != 1) {
            usable = false;
            break;
        }
        ordered[i] = keys[static_cast<size_t>(at - cols.begin())];
        const bool text = m_store->columns[static_cast<size_t>(part.col)].kind == StorageKind::Text;
        // In a case-sensitive order, texts that differ only in case need not be neighbours, so one
        // range would miss some.
        if (text && (options & loCaseInsensitive) && !part.caseIns)
            usable = false;
        // Prefix matches form one range only when nothing but the last part is a prefix.
        if (text && (options & loPartialKey) && i + 1 != k)
            usable = false;
    }
    if (usable) {
        const bool prefix =
            (options & loPartialKey) != 0 &&
            m_store->columns[static_cast<size_t>(m_keyParts[k - 1].col)].kind == StorageKind::Text;
        const size_t lo =
            m_view.partitionPoint([&](int row) { return compareRowToKey(row, ordered, k, prefix) < 0; });
        for (size_t p = lo; p < m_view.size(); ++p) {
            const int row = m_view.at(p);
            if (compareRowToKey(row, ordered, k, prefix) != 0)
                break;
            // The range can be wider than the search: an order that ignores case also gathers
            // "ABC" when "abc" is sought exactly.
            if (rowMatches(row, cols, keys, options))
                return static_cast<int>(p);
        }
        return -1;
    }
    return m_view.findIf([&](int row) { return rowMatches(row, cols, keys, options); });
}

// A list gives one value per key field; anything else counts as a single value.
static QVariantList keyValueList(const QVariant& values) {
    if (values.typeId() == QMetaType::QVariantList)
        return values.toList();
    return QVariantList{values};
}

bool ClientDataSet::Locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options) {
    checkActive();
    CheckBrowseMode();
    const std::vector<int> cols = resolveFields(keyFields);
    const QVariantList values = keyValueList(keyValues);
    if (static_cast<size_t>(values.size()) != cols.size())
        throw EDataSetError(QStringLiteral("Locate needs one value per key field (%1 fields, %2 values)")
                                .arg(cols.size())
                                .arg(values.size()));
    // On failure the cursor stays on its record, though a running edit has already been ended.
    const int p = locateRow(cols, keyCells(cols, values), options);
    if (p < 0)
        return false;
    fire(BeforeScroll);
    moveTo(p);
    return true;
}

// Searches like Locate without moving or ending an edit, so unposted values are not seen. One
// result field gives its value, several give a list in the order named, and no match gives an
// invalid QVariant.
QVariant ClientDataSet::Lookup(const QString& keyFields, const QVariant& keyValues,
                               const QString& resultFields) {
    checkActive();
    const std::vector<int> cols = resolveFields(keyFields);
    const std::vector<int> results = resolveFields(resultFields);
    const QVariantList values = keyValueList(keyValues);
    if (static_cast<size_t>(values.size()) != cols.size())
        throw EDataSetError(QStringLiteral("Lookup needs one value per key field"));
    const int p = locateRow(cols, keyCells(cols, values), 0);
    if (p < 0)
        return QVariant();
    const int row = m_view.at(static_cast<size_t>(p));
    auto valueOf = [&](int col) {
        return cellToVariant(m_store->columns[static_cast<size_t>(col)].def.DataType,
                             m_store->cell(col, row));
    };
    if (results.size() == 1)
        return valueOf(results[0]);
    QVariantList out;
    for (int c : results)
        out.append(valueOf(c));
    return out;
}

// ---- filter ---------------------------------------------------------------------------------

void ClientDataSet::bindFilter() {
    // Emptied first, so a filter that is missing or cannot be bound leaves no old columns behind
    // for touchesOrder.
    m_filterCols.clear();
    if (!m_filter || !m_store)
        return;
    if (m_filtered)
        m_filter->bind(*m_store);
    else {
        // Unused filters are still checked against the fields, but their errors wait for Filtered.
        try {
            m_filter->bind(*m_store);
        } catch (const EDataSetError&) {
            return;
        }
    }
    m_filterCols = m_filter->usedColumns(m_store->columnCount());
}

void ClientDataSet::SetFilter(const QString& text) {
    // The new text is parsed and bound before anything changes; a faulty one raises with the old
    // filter still in force.
    std::shared_ptr<FilterExpression> expr;
    if (!text.trimmed().isEmpty())
        expr = FilterExpression::parse(text);
    if (m_store && m_filtered && expr)
        expr->bind(*m_store);
    if (m_store)
        CheckBrowseMode();
    m_filterText = text;
    m_filter = std::move(expr);
    if (!m_store)
        return;
    bindFilter();
    if (m_filtered)
        refilter();
}

void ClientDataSet::SetFiltered(bool on) {
    if (on == m_filtered)
        return;
    // Binding comes first, so a filter that does not fit the fields raises before the switch
    // changes.
    if (m_store && on && m_filter)
        m_filter->bind(*m_store);
    if (m_store)
        CheckBrowseMode();
    m_filtered = on;
    if (!m_store)
        return;
    bindFilter();
    refilter();
}

void ClientDataSet::SetFilterOptions(FilterOptions options) {
    if (options == m_filterOptions)
        return;
    // The edit ends under the old options, which still decide whether the posted row is shown.
    if (m_store)
        CheckBrowseMode();
    m_filterOptions = options;
    if (m_store && m_filtered && m_filter)
        refilter();
}

// Starts again at the first record that passes, unlike a change of order, which keeps the current
// one.
void ClientDataSet::refilter() {
    m_viewDirty = true;
    m_posStale = true;
    m_curRow = -1;
    m_pos = 0;
    ensureView();
    m_bof = true;
    m_eof = m_view.empty();
    notifyReset();
    afterScroll();
}

// ---- clones ---------------------------------------------------------------------------------

void ClientDataSet::CloneCursor(ClientDataSet& source, bool reset, bool keepSettings) {
    source.checkActive();
    if (&source == this)
        return;
    // Holds the store while this cursor closes, in case it is the one that would otherwise be
    // released.
    std::shared_ptr<DataStore> store = source.m_store;
    closeInternal(false);
    // Three ways: reset clears order and filter, keepSettings leaves this cursor's own, and
    // otherwise the source's are taken over together with its read-only state.
    if (reset) {
        m_indexFieldNames.clear();
        m_indexName.clear();
        m_filterText.clear();
        m_filter.reset();
        m_filtered = false;
        m_filterOptions = 0;
    } else if (!keepSettings) {
        m_indexFieldNames = source.m_indexFieldNames;
        m_indexName = source.m_indexName;
        m_filterText = source.m_filterText;
        // Parsed anew, so the two cursors do not share one expression object.
        m_filter =
            source.m_filterText.trimmed().isEmpty() ? nullptr : FilterExpression::parse(source.m_filterText);
        m_filtered = source.m_filtered;
        m_filterOptions = source.m_filterOptions;
        m_readOnly = source.m_readOnly;
    }
    source.ensureView();
    const int startRow = source.m_curRow;
    openStore(std::move(store));
    if (startRow >= 0) {
        // Row ids are the same in both cursors because the store is shared. If this cursor's
        // filter hides the row, the record at its place becomes current instead.
        m_curRow = startRow;
        m_posStale = true;
        ensureView();
        m_bof = m_eof = false;
    }
}

// ---- change log -----------------------------------------------------------------------------

bool ClientDataSet::LogChanges() const {
    return m_store ? m_store->logChanges : m_logChangesDefault;
}

// Sets the default for the next created table and, when open, the shared store, so clones are
// affected as well.
void ClientDataSet::SetLogChanges(bool on) {
    m_logChangesDefault = on;
    if (m_store)
        m_store->logChanges = on;
}

// Counts log entries, not records: posting two changes to the same record gives 2.
int ClientDataSet::ChangeCount() const {
    return m_store ? static_cast<int>(m_store->changeLog.size()) : 0;
}

// Accepts the logged changes: rows marked as deleted die and the rest become Unmodified. The views
// need no rebuild, since deleted rows left them at the time.
void ClientDataSet::MergeChangeLog() {
    checkActive();
    DataStore& s = *m_store;
    for (size_t r = 0; r < s.status.size(); ++r) {
        if (s.status[r] == RecordStatus::Deleted)
            s.markDead(static_cast<int>(r));
        s.status[r] = RecordStatus::Unmodified;
    }
    s.originals.clear();
    s.changeLog.clear();
    compactStore();
}

void ClientDataSet::compactStore() {
    DataStore& s = *m_store;
    // Worth it only once the dead rows are many and outnumber the living.
    if (s.deadRows < 4096 || s.deadRows * 2 < s.rowCount())
        return;
    const std::vector<int> map = s.compact();
    const auto cursors = s.cursors;
    for (ClientDataSet* c : cursors)
        c->remapRows(map);
}

// Translates the row ids this cursor holds; -1 in the map stands for a row that is gone. An
// outdated view is skipped because it will be built again from the new ids.
void ClientDataSet::remapRows(const std::vector<int>& map) {
    auto moved = [&](int r) {
        return r >= 0 && static_cast<size_t>(r) < map.size() ? map[static_cast<size_t>(r)] : -1;
    };
    if (!m_viewDirty) {
        // New ids keep the old order, so the view only needs renaming.
        m_view.remap(map);
    }
    for (int& r : m_pending)
        r = moved(r);
    m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), -1), m_pending.end());
    m_curRow = moved(m_curRow);
    m_editRow = moved(m_editRow);
    // If that row is gone the result is -1, and the pending insert becomes an append.
    m_insertBefore = moved(m_insertBefore);
    m_posStale = true;
}

// Returns the store to its state before the logged changes: inserted rows die, changed and deleted
// ones come back. Unique keys are rebuilt once at the end, when the rows are consistent again.
void ClientDataSet::CancelUpdates() {
    checkActive();
    discardEdit();
    DataStore& s = *m_store;
    for (size_t r = 0; r < s.status.size(); ++r) {
        if (!s.live[r])
            continue;
        const int row = static_cast<int>(r);
        switch (s.status[r]) {
        case RecordStatus::Inserted:
            s.markDead(row);
            break;
        case RecordStatus::Modified:
        case RecordStatus::Deleted: {
            const auto it = s.originals.find(row);
            // A row deleted without an earlier change has no original; resetting its status is
            // enough to show it again.
            if (it != s.originals.end())
                s.writeRow(row, it->second);
            break;
        }
        case RecordStatus::Unmodified:
            break;
        }
        s.status[r] = RecordStatus::Unmodified;
    }
    s.originals.clear();
    s.changeLog.clear();
    s.rebuildUniques();
    // Row ids did not change, so cursors can look for their current record again.
    storeResetAll(false);
}

RecordStatus ClientDataSet::UpdateStatus() const {
    if (!m_store)
        return RecordStatus::Unmodified;
    // The new record has no row yet, so its status comes from the edit state.
    if (m_state == DataSetState::Insert)
        return RecordStatus::Inserted;
    ensureView();
    if (m_curRow < 0)
        return RecordStatus::Unmodified;
    return m_store->status[static_cast<size_t>(m_curRow)];
}

// ---- controls -------------------------------------------------------------------------------

void ClientDataSet::DisableControls() {
    // Calls nest: notices resume only after as many calls of EnableControls.
    ++m_disableCount;
}

void ClientDataSet::EnableControls() {
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0 && m_changedWhileDisabled) {
        // Cleared before the notice goes out, so a change made by a handler is noted anew.
        m_changedWhileDisabled = false;
        notifyReset();
        afterScrollNotifyOnly();
    }
}

// Tells observers the position without the AfterScroll event, since the record was not moved to.
void ClientDataSet::afterScrollNotifyOnly() {
    ensureView();
    const int p = m_pos;
    notifyAll([&](DataSetObserver* o) { o->currentChanged(*this, p); });
}

void ClientDataSet::addObserver(DataSetObserver* observer) {
    // Null and repeated registrations are ignored, so an observer gets each notice once.
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end()) {
        // Keep the view current so that positions told to observers are exact.
        ensureView();
        m_observers.push_back(observer);
    }
}

void ClientDataSet::removeObserver(DataSetObserver* observer) {
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

// ---- access without moving ------------------------------------------------------------------

QVariant ClientDataSet::valueAt(int position, int fieldIndex) const {
    if (!m_store || fieldIndex < 0 || fieldIndex >= m_store->columnCount())
        return QVariant();
    ensureRows();
    if (position < 0 || position >= static_cast<int>(m_view.size()))
        return QVariant();
    const int row = m_view.at(static_cast<size_t>(position));
    return cellToVariant(m_store->columns[static_cast<size_t>(fieldIndex)].def.DataType,
                         m_store->cell(fieldIndex, row));
}

QString ClientDataSet::textAt(int position, int fieldIndex) const {
    if (!m_store || fieldIndex < 0 || fieldIndex >= m_store->columnCount())
        return QString();
    ensureRows();
    if (position < 0 || position >= static_cast<int>(m_view.size()))
        return QString();
    const int row = m_view.at(static_cast<size_t>(position));
    return cellToText(m_store->columns[static_cast<size_t>(fieldIndex)].def.DataType,
                      m_store->cell(fieldIndex, row));
}

// A place outside the table counts as null, matching the empty results of valueAt and textAt.
bool ClientDataSet::isNullAt(int position, int fieldIndex) const {
    if (!m_store || fieldIndex < 0 || fieldIndex >= m_store->columnCount())
        return true;
    ensureRows();
    if (position < 0 || position >= static_cast<int>(m_view.size()))
        return true;
    return m_store->columns[static_cast<size_t>(fieldIndex)].isNull(m_view.at(static_cast<size_t>(position)));
}

} // namespace zr
