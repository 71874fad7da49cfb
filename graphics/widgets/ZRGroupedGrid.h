#pragma once

#include "graphics/ZRGroupedGridModel.h"

#include <QList>
#include <QTreeView>
#include <QWidget>

#include <vector>

class QLabel;

namespace zr {

class ClientDataSet;

// View options kept with a layout.
struct TcxGridTableOptionsView {
    bool Footer = false;
    int GridLines = 0; // 0 both, 1 none, 2 vertical, 3 horizontal
    bool GroupByBox = true;
    bool GroupFooterMultiSummaries = false;
    int GroupFooters = 0; // 0 invisible, 1 visible when expanded, 2 always visible
    int GroupRowHeight = 0;
    int GroupRowStyle = 0; // 0 standard, 1 office style
};

// A table view of a grouped grid over an in-memory table: a tree of group rows and data rows,
// the group-by box above it and the footer summaries under it. Columns are bound to fields by
// name; their width, visibility, grouping, sorting, position and summaries are set through
// Column() and take effect with ApplyColumns(); widths and positions the user changes on the
// screen go back into the columns.
class TcxGridDBTableView : public QWidget {
    Q_OBJECT
public:
    explicit TcxGridDBTableView(QWidget* parent = nullptr);
    ~TcxGridDBTableView() override;

    // The data source: the view shows nothing without one.
    ClientDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(ClientDataSet* ADataSet);

    TcxGridTableOptionsView& OptionsView() { return FOptionsView; }
    const TcxGridTableOptionsView& OptionsView() const { return FOptionsView; }
    void ApplyOptions();

    int ColumnCount() const { return static_cast<int>(FColumns.size()); }
    TcxGridColumnDef& Column(int i) { return FColumns.at(static_cast<size_t>(i)); }
    TcxGridColumnDef* ColumnByFieldName(const QString& AFieldName);
    TcxGridColumnDef& CreateColumn(const QString& AFieldName);
    void ClearColumns();
    // Puts the columns' settings on the screen (group, sort, order, width, visibility).
    void ApplyColumns();
    // Columns in the order the view shows them.
    QStringList VisibleColumnOrder() const;

    TcxGroupedModel* Model() const { return FModel; }
    QTreeView* Tree() const { return FTree; }
    QString FooterText(int AColumn) const { return FModel->FooterText(AColumn); }
    int ClientWidth() const;

private:
    void layFooter();
    void applyHeader();
    // Column list indexes in the order of their positions.
    std::vector<int> ordine() const;

    ClientDataSet* FDataSet = nullptr;
    TcxGridTableOptionsView FOptionsView;
    std::vector<TcxGridColumnDef> FColumns;
    TcxGroupedModel* FModel;
    QTreeView* FTree;
    QLabel* FGroupByBox;
    QWidget* FFooter;
    QList<QLabel*> FFooterLabels;
    bool FAplicare = false;
};

// A grid holding its table views, one above the other (the levels of the platform's grid).
class TcxGrid : public QWidget {
    Q_OBJECT
public:
    explicit TcxGrid(QWidget* parent = nullptr);
    ~TcxGrid() override;
    TcxGridDBTableView* CreateView(const QString& AName);
    const QList<TcxGridDBTableView*>& Views() const { return FViews; }

private:
    QList<TcxGridDBTableView*> FViews;
};

} // namespace zr
