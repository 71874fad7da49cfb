/*
 * Presents a ClientDataSet to Qt views and turns the dataset's observer calls into model signals.
 * Views are answered from cached row and column counts, which change only between the begin and
 * end calls of a reset, insert or remove. While a begin call runs, cursorRow maps the rows the
 * views still know to the cursor's new positions. Edits run through the dataset's own Edit and
 * Post, and a refusal is reported by editFailed.
 */
#include "platform/dataset/DataSetModel.h"

#include "platform/Exceptions.h"

namespace zr {

DataSetModel::DataSetModel(ClientDataSet* dataSet, QObject* parent) : QAbstractTableModel(parent) {
    setDataSet(dataSet);
}

DataSetModel::~DataSetModel() {
    if (m_dataSet)
        m_dataSet->removeObserver(this);
}

void DataSetModel::setDataSet(ClientDataSet* dataSet) {
    if (dataSet == m_dataSet)
        return;
    beginResetModel();
    if (m_dataSet)
        m_dataSet->removeObserver(this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->addObserver(this);
    recount();
    endResetModel();
}

void DataSetModel::recount() {
    if (m_dataSet && m_dataSet->Active()) {
        m_rows = m_dataSet->RecordCount();
        m_columns = m_dataSet->FieldCount();
    } else {
        m_rows = 0;
        m_columns = 0;
    }
}

int DataSetModel::currentRow() const {
    if (!m_dataSet || !m_dataSet->Active() || m_dataSet->IsEmpty())
        return -1;
    // RecNo counts from 1 and model rows from 0.
    return m_dataSet->RecNo() - 1;
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_columns;
}

// After an insert at 2, old row 2 sits at cursor row 3, so rows from 2 up shift by one. After a
// removal at 2, old row 3 sits at 2, and old row 2 is gone and gives -1, which data shows as
// empty.
int DataSetModel::cursorRow(int row) const {
    if (m_insertedAt >= 0 && row >= m_insertedAt)
        return row + 1;
    if (m_removedAt >= 0 && row >= m_removedAt)
        return row == m_removedAt ? -1 : row - 1;
    return row;
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (!m_dataSet || !index.isValid() || index.row() >= m_rows || index.column() >= m_columns)
        return QVariant();
    const int row = cursorRow(index.row());
    if (row < 0)
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_dataSet->textAt(row, index.column());
    if (role == Qt::EditRole)
        return m_dataSet->valueAt(row, index.column());
    return QVariant();
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || !m_dataSet)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= m_columns)
        return QVariant();
    return m_dataSet->Fields(section)->DisplayLabel();
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || !m_dataSet || index.column() >= m_columns)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (!m_dataSet->ReadOnly() && !m_dataSet->Fields(index.column())->ReadOnly())
        f |= Qt::ItemIsEditable;
    return f;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !m_dataSet || !index.isValid() || index.row() >= m_rows ||
        index.column() >= m_columns)
        return false;
    try {
        // Editing a cell makes its row the current record, and it stays so when the edit is
        // refused.
        m_dataSet->SetRecNo(index.row() + 1);
        m_dataSet->Edit();
        m_dataSet->Fields(index.column())->SetValue(value);
        m_dataSet->Post();
        return true;
    } catch (const Exception& e) {
        // Cancels only if an edit was under way; SetRecNo or Edit may have thrown before one
        // began.
        if (m_dataSet->State() == DataSetState::Edit || m_dataSet->State() == DataSetState::Insert)
            m_dataSet->Cancel();
        Q_EMIT editFailed(e.message());
        return false;
    }
}

void DataSetModel::dataSetChanged(ClientDataSet&) {
    beginResetModel();
    recount();
    endResetModel();
}

void DataSetModel::recordInserted(ClientDataSet&, int position) {
    // Set only around the begin call, during which views may still read old rows. It is cleared
    // before m_rows grows, so afterwards rows map straight through.
    m_insertedAt = position;
    beginInsertRows(QModelIndex(), position, position);
    m_insertedAt = -1;
    ++m_rows;
    endInsertRows();
}

void DataSetModel::recordRemoved(ClientDataSet&, int position) {
    // A position outside the cached rows would make the begin call and the count disagree with
    // what the views know.
    if (position < 0 || position >= m_rows)
        return;
    m_removedAt = position;
    beginRemoveRows(QModelIndex(), position, position);
    m_removedAt = -1;
    --m_rows;
    endRemoveRows();
}

void DataSetModel::recordChanged(ClientDataSet&, int position) {
    // With no columns, the right-hand index would be column -1.
    if (position < 0 || position >= m_rows || m_columns == 0)
        return;
    Q_EMIT dataChanged(index(position, 0), index(position, m_columns - 1));
}

void DataSetModel::currentChanged(ClientDataSet&, int position) {
    Q_EMIT currentRowChanged(position);
}

void DataSetModel::stateChanged(ClientDataSet&) {
    Q_EMIT dataSetStateChanged();
}

void DataSetModel::dataSetDestroyed(ClientDataSet&) {
    beginResetModel();
    // Dropped before recount, which then gives zero rows and columns, and so that the destructor
    // does not call a dataset that is gone.
    m_dataSet = nullptr;
    recount();
    endResetModel();
}

} // namespace zr
