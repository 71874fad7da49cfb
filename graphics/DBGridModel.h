#pragma once

#include <QHash>
#include <QIdentityProxyModel>

namespace zr {

class ClientDataSet;
class DataSetModel;
class Field;

// What the data grids show of an in-memory table: one column per field (the logical column is
// the field's index), titles that a grid may set or clear, numbers right aligned, and for the
// title row the column's place in the table's sort.
class TDBGridModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    // Header: 0-based place of the column in the sort ("A;B"), -1 when the table is not sorted by it.
    static constexpr int SortPositionRole = Qt::UserRole + 1;

    explicit TDBGridModel(QObject* parent = nullptr);
    ~TDBGridModel() override;

    void SetDataSet(ClientDataSet* ADataSet);
    ClientDataSet* DataSet() const;
    DataSetModel* SourceModel() const { return m_source; }
    Field* FieldAt(int ALogical) const;
    int LogicalOfField(const QString& AFieldName) const;

    // A title set for a column (an empty text clears the title); without one the field's
    // display label is shown.
    void SetColumnTitle(int ALogical, const QString& ATitle);
    void ClearColumnTitles();
    QString ColumnTitle(int ALogical) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    DataSetModel* m_source;
    QHash<int, QString> m_titles;
};

} // namespace zr
