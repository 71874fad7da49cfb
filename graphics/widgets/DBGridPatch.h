#pragma once

#include "graphics/DBGridModel.h"

#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>

namespace zr {

class ClientDataSet;
class Field;

// Writes every cell on one line (line breaks shown as ", ") and lets the grid draw over it.
class TDBGridDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

// The data grid of the forms: a table view over an in-memory table. Columns are the table's
// fields (the logical column is the field's index); a column's place is its visual position,
// which the user may change by dragging. The grid's current row follows the table's cursor and
// the other way round.
class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);
    ~TDBGrid() override;

    void SetDataSet(ClientDataSet* ADataSet);
    ClientDataSet* DataSet() const { return m_model->DataSet(); }
    TDBGridModel* GridModel() const { return m_model; }
    bool DataSetOpen() const;

    // ---- columns by position (hidden columns included)
    int ColumnCount() const;
    Field* ColumnField(int APosition) const;
    QString ColumnFieldName(int APosition) const;
    int ColumnPosition(const QString& AFieldName) const; // -1 when the grid has no such column
    int ColumnLogical(int APosition) const;
    int ColumnWidth(int APosition) const;
    void SetColumnWidth(int APosition, int AWidth);
    bool ColumnVisible(int APosition) const;
    void SetColumnVisible(int APosition, bool AVisible);
    // Moves the column of the field to the position.
    void MoveColumn(const QString& AFieldName, int APosition);
    // Every field in the table's order, visible unless the field is hidden.
    void RebuildColumns();
    int ClientWidth() const;

    // Lays the columns out anew (the width grows by one pixel and shrinks back).
    void RefreshChangingWidth();

    // Called after a data cell is drawn, with the cell's rectangle, its row and field.
    using TDrawColumnCell = std::function<void(QPainter&, const QRect&, int ARow, Field*, bool ASelected)>;
    TDrawColumnCell OnDrawColumnCell;

Q_SIGNALS:
    void titleClicked(int APosition);
    void columnMoved(int AFrom, int ATo);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void followCursor(int row);
    void dataSetReset();

    TDBGridModel* m_model;
    bool m_followingCursor = false;
};

} // namespace zr
