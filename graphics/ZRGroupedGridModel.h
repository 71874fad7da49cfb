#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QString>
#include <QVariant>

#include <vector>

namespace zr {

class ClientDataSet;
class DataSetModel;

// Kinds of a summary: none, sum, minimum, maximum, count, average (the values the layouts store).
enum class TcxSummaryKind : int { skNone = 0, skSum = 1, skMin = 2, skMax = 3, skCount = 4, skAverage = 5 };
// Sort order of a column: none, ascending, descending.
enum class TcxSortOrder : int { soNone = 0, soAscending = 1, soDescending = 2 };

struct TcxColumnSummary {
    TcxSummaryKind FooterKind = TcxSummaryKind::skNone;
    QString FooterFormat;
    TcxSummaryKind GroupFooterKind = TcxSummaryKind::skNone;
    QString GroupFooterFormat;
    TcxSummaryKind GroupKind = TcxSummaryKind::skNone;
    QString GroupFormat;
    bool SortByGroupFooterSummary = false;
    bool SortByGroupSummary = false;
};

// One column of a grouped grid, bound to a field by name.
struct TcxGridColumnDef {
    QString FieldName;
    QString Caption;
    int Width = 64;
    bool Visible = true;
    int GroupIndex = -1;
    int SortIndex = -1;
    TcxSortOrder SortOrder = TcxSortOrder::soNone;
    int Index = 0; // position in the view
    TcxColumnSummary Summary;
};

// The value of a summary over some values (nulls left out; count counts the rows), and its text
// through a display format: the run of "0", "#", "," and "." in the format is the number
// (decimals from the characters after ".", thousands separated when "," is in it), the rest is
// kept as written, quotes removed. An empty format gives the plain number.
QVariant CalculeazaSumar(TcxSummaryKind AKind, const QList<QVariant>& AValori);
QString FormatSumar(const QString& AFormat, const QVariant& AValoare);

// Rows of an in-memory table grouped by the columns that have a group index, sorted by the
// columns that have a sort index, with a group row over each group (its value and group
// summaries), an optional group footer row after each group's rows, and footer summaries of
// the whole table. Model columns are the view's columns in their list order.
class TcxGroupedModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum RowKind { rkData = 0, rkGroup = 1, rkGroupFooter = 2 };
    static constexpr int RowKindRole = Qt::UserRole + 10;
    // The table's row (0-based place in its cursor) of a data row, -1 for others.
    static constexpr int DataRowRole = Qt::UserRole + 11;

    explicit TcxGroupedModel(QObject* parent = nullptr);
    ~TcxGroupedModel() override;

    void SetDataSet(ClientDataSet* ADataSet);
    ClientDataSet* DataSet() const;
    void SetColumns(const std::vector<TcxGridColumnDef>& AColumns);
    const std::vector<TcxGridColumnDef>& Columns() const { return m_columns; }
    // Group footer rows are made when this is on.
    void SetGroupFooters(bool AOn);
    // Regroups and resorts after the columns' settings changed.
    void Rebuild();
    // The view's column (index in Columns()) shown in a model column, -1 for the group column.
    static int DefOfColumn(int AModelColumn);
    static int ModelColumnOf(int ADef) { return ADef + 1; }
    // The footer text of a view's column, empty when it has no footer summary.
    QString FooterText(int AColumn) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Node {
        int parent = -1;
        int rowInParent = 0;
        RowKind kind = rkData;
        int dataRow = -1;  // data rows
        int groupCol = -1; // group and group footer rows: the grouping column
        QVariant value;    // group rows: the grouped value
        QString valueText;
        std::vector<int> children;
        std::vector<int> rows; // every data row under a group
    };

    void build();
    void groupInto(int parentNode, std::vector<int> rows, size_t level, const std::vector<int>& groupCols);
    int fieldIndex(int column) const;
    QVariant value(int dataRow, int column) const;
    QVariant summary(TcxSummaryKind kind, const std::vector<int>& rows, int column) const;
    QString groupText(const Node& n) const;
    QString groupFooterText(const Node& n, int column) const;
    int addNode(Node n);

    DataSetModel* m_source;
    std::vector<TcxGridColumnDef> m_columns;
    std::vector<Node> m_nodes;
    std::vector<int> m_top;
    std::vector<int> m_fieldOf;
    bool m_groupFooters = false;
};

} // namespace zr
