#pragma once

#include "platform/dataset/ClientDataSet.h"

#include <QAbstractTableModel>

namespace zr {

// Shows one cursor of an in-memory table to Qt item views: one row per record in the cursor's
// order and filter, one column per field. Edits through setData post at once.
class DataSetModel : public QAbstractTableModel, private DataSetObserver {
    Q_OBJECT
public:
    explicit DataSetModel(ClientDataSet* dataSet = nullptr, QObject* parent = nullptr);
    ~DataSetModel() override;

    void setDataSet(ClientDataSet* dataSet);
    ClientDataSet* dataSet() const { return m_dataSet; }
    // Row of the cursor's current record, -1 when none.
    int currentRow() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    void currentRowChanged(int row);
    void dataSetStateChanged();
    // setData was refused; the message says why.
    void editFailed(const QString& message);

private:
    void dataSetChanged(ClientDataSet& ds) override;
    void recordInserted(ClientDataSet& ds, int position) override;
    void recordRemoved(ClientDataSet& ds, int position) override;
    void recordChanged(ClientDataSet& ds, int position) override;
    void currentChanged(ClientDataSet& ds, int position) override;
    void stateChanged(ClientDataSet& ds) override;
    void dataSetDestroyed(ClientDataSet& ds) override;
    void recount();
    // The cursor changes before it tells; between begin and end the old rows are shown.
    int cursorRow(int row) const;

    ClientDataSet* m_dataSet = nullptr;
    // Counts as the views last heard them, so that begin/end pairs bracket real changes.
    int m_rows = 0;
    int m_columns = 0;
    int m_insertedAt = -1;
    int m_removedAt = -1;
};

} // namespace zr
