/*
 * Presents the flat rows of a table as a tree of groups, data rows and footers for Qt views. A
 * rebuild sorts row numbers, splits them recursively by the grouping columns and stores the
 * resulting nodes in one vector; a model index carries its node's position there. Those positions
 * change with each rebuild, so rebuilding must happen inside a model reset. Summaries are not
 * stored: they are computed from a node's row numbers when a text or a sort needs them, then
 * formatted with the regional separators.
 */
#include "graphics/ZRGroupedGridModel.h"

#include "platform/RegionalSettings.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetModel.h"

#include <QDateTime>
#include <QFont>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace zr {

namespace {

// Decides which values are compared and formatted as numbers. A type outside this list, such as
// bool or text holding digits, takes the date or text path instead.
bool esteNumar(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
        return true;
    default:
        return false;
    }
}

// Nulls first, then numbers, dates and texts in their own order.
int compara(const QVariant& a, const QVariant& b) {
    // Two nulls compare as equal, so the rows without a value end up together in one group.
    const bool an = a.isNull() || !a.isValid(), bn = b.isNull() || !b.isValid();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (esteNumar(a) && esteNumar(b)) {
        // Both sides go through double, so an integer 2 and a floating 2.0 are equal and share a
        // group.
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.metaType().id() == QMetaType::QDateTime && b.metaType().id() == QMetaType::QDateTime) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Case is ignored, so "abc" and "ABC" fall in the same group. Pairs of different kinds, such
    // as a number and a text, are also compared here by their text.
    return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
}

// Works on the magnitude and adds the sign last, so the separators are placed among digits only.
// They go in from the right: "1234567" is cut at position 4, then at 1, giving 1, 234 and 567.
QString numar(double v, int zecimale, bool mii) {
    const RegionalSettings& rs = RegionalSettings::current();
    QString s = QString::number(std::fabs(v), 'f', zecimale);
    QString intreg = s.section(u'.', 0, 0);
    const QString frac = zecimale > 0 ? s.section(u'.', 1, 1) : QString();
    if (mii)
        for (qsizetype i = intreg.size() - 3; i > 0; i -= 3)
            intreg.insert(i, rs.thousandSeparator);
    // The minus is kept only when a nonzero digit survives rounding: -0.004 with two decimals
    // gives zero without a sign.
    QString r =
        (v < 0 && s.contains(QRegularExpression(QStringLiteral("[1-9]"))) ? QStringLiteral("-") : QString()) +
        intreg;
    if (zecimale > 0)
        r += rs.decimalSeparator + frac;
    return r;
}

} // namespace

QVariant CalculeazaSumar(TcxSummaryKind AKind, const QList<QVariant>& AValori) {
    if (AKind == TcxSummaryKind::skNone)
        return QVariant();
    // Counted before the nulls are dropped, so null rows are included and an empty list gives 0,
    // where the other kinds give a null.
    if (AKind == TcxSummaryKind::skCount)
        return static_cast<qlonglong>(AValori.size());
    QList<QVariant> v;
    for (const QVariant& x : AValori)
        if (!x.isNull() && x.isValid())
            v << x;
    // With no value left the result is null, which FormatSumar shows as empty text. This also
    // keeps the average below from dividing by zero.
    if (v.isEmpty())
        return QVariant();
    // The order comes from compara, so dates and texts have a minimum and maximum too. The winner
    // keeps its own type, and among equal values the first one stays.
    if (AKind == TcxSummaryKind::skMin || AKind == TcxSummaryKind::skMax) {
        QVariant r = v.first();
        for (const QVariant& x : v) {
            const int c = compara(x, r);
            if ((AKind == TcxSummaryKind::skMin && c < 0) || (AKind == TcxSummaryKind::skMax && c > 0))
                r = x;
        }
        return r;
    }
    double s = 0;
    for (const QVariant& x : v)
        s += x.toDouble();
    // The average divides by the values that are not null: 4, null and 8 give a sum of 12 and an
    // average of 6, although their count is 3.
    return AKind == TcxSummaryKind::skSum ? s : s / static_cast<double>(v.size());
}

QString FormatSumar(const QString& AFormat, const QVariant& AValoare) {
    if (AValoare.isNull() || !AValoare.isValid())
        return QString();
    // The format applies to numbers only; a date takes the regional short format and other values
    // their plain text.
    if (!esteNumar(AValoare))
        return AValoare.metaType().id() == QMetaType::QDateTime
                   ? AValoare.toDateTime().toString(RegionalSettings::current().shortDateFormat)
                   : AValoare.toString();
    const double v = AValoare.toDouble();
    if (AFormat.isEmpty()) {
        // Without a format, 12 is written with no decimals and 12.5 with two. Whole values from
        // 1e15 up also take the two decimal form.
        const bool intreg = std::floor(v) == v && std::fabs(v) < 1e15;
        return numar(v, intreg ? 0 : 2, false);
    }
    QString r;
    // Set once the number is written, so a second run of placeholder characters is copied as
    // ordinary text.
    bool numarScris = false;
    for (qsizetype i = 0; i < AFormat.size();) {
        const QChar c = AFormat[i];
        // Quoted text is copied without its quotes, and placeholder characters inside it stay
        // literal. A quote that is not closed runs to the end of the format.
        if (c == u'\'' || c == u'"') {
            const qsizetype end = AFormat.indexOf(c, i + 1);
            r += AFormat.mid(i + 1, (end < 0 ? AFormat.size() : end) - i - 1);
            i = end < 0 ? AFormat.size() : end + 1;
            continue;
        }
        // The first of these characters outside quotes starts the number, so a literal "." or ","
        // ahead of it has to be quoted.
        if (!numarScris && (c == u'0' || c == u'#' || c == u',' || c == u'.')) {
            qsizetype j = i;
            while (j < AFormat.size() && QStringView(u"0#,.").contains(AFormat[j]))
                ++j;
            const QString model = AFormat.mid(i, j - i);
            const qsizetype punct = model.indexOf(u'.');
            // In "#,##0.00 kg" the run is "#,##0.00": its point is at 5 of 8 characters, so there
            // are 8 - 5 - 1 = 2 decimals, and the comma asks for thousands. Placeholders before
            // the point do not pad the number.
            const int zecimale = punct < 0 ? 0 : static_cast<int>(model.size() - punct - 1);
            r += numar(v, zecimale, model.contains(u','));
            numarScris = true;
            i = j;
            continue;
        }
        r += c;
        ++i;
    }
    return r;
}

TcxGroupedModel::TcxGroupedModel(QObject* parent)
    : QAbstractItemModel(parent), m_source(new DataSetModel(nullptr, this)) {
    // Even a change to one cell rebuilds the tree, because the new value can move its row to
    // another group, change the sort order or alter a summary.
    connect(m_source, &QAbstractItemModel::modelReset, this, &TcxGroupedModel::Rebuild);
    connect(m_source, &QAbstractItemModel::layoutChanged, this, &TcxGroupedModel::Rebuild);
    connect(m_source, &QAbstractItemModel::rowsInserted, this, &TcxGroupedModel::Rebuild);
    connect(m_source, &QAbstractItemModel::rowsRemoved, this, &TcxGroupedModel::Rebuild);
    connect(m_source, &QAbstractItemModel::dataChanged, this, &TcxGroupedModel::Rebuild);
}

TcxGroupedModel::~TcxGroupedModel() = default;

void TcxGroupedModel::SetDataSet(ClientDataSet* ADataSet) {
    // The rebuild that follows is explicit, so the tree is renewed whichever signals the source
    // sends on this change.
    m_source->setDataSet(ADataSet);
    Rebuild();
}

ClientDataSet* TcxGroupedModel::DataSet() const {
    return m_source->dataSet();
}

void TcxGroupedModel::SetColumns(const std::vector<TcxGridColumnDef>& AColumns) {
    m_columns = AColumns;
    Rebuild();
}

void TcxGroupedModel::SetGroupFooters(bool AOn) {
    m_groupFooters = AOn;
    Rebuild();
}

void TcxGroupedModel::Rebuild() {
    // Must come before build clears the nodes: indexes held by views refer to positions in
    // m_nodes, and the reset tells the views to drop them.
    beginResetModel();
    build();
    endResetModel();
}

// Gives -1 for the group column, for a column whose field was not found and for each column while
// the table is closed, since m_fieldOf is then empty. Callers test for a negative result before
// they touch a field.
int TcxGroupedModel::fieldIndex(int column) const {
    return column >= 0 && column < static_cast<int>(m_fieldOf.size()) ? m_fieldOf[static_cast<size_t>(column)]
                                                                      : -1;
}

int TcxGroupedModel::DefOfColumn(int AModelColumn) {
    return AModelColumn - 1;
}

QVariant TcxGroupedModel::value(int dataRow, int column) const {
    const int f = fieldIndex(column);
    ClientDataSet* ds = DataSet();
    if (f < 0 || !ds || ds->isNullAt(dataRow, f))
        return QVariant();
    const QVariant v = ds->valueAt(dataRow, f);
    return v;
}

// Growing the vector can move its elements, so callers hold on to the returned position and not to
// a reference or pointer to a node.
int TcxGroupedModel::addNode(Node n) {
    m_nodes.push_back(std::move(n));
    return static_cast<int>(m_nodes.size()) - 1;
}

void TcxGroupedModel::build() {
    // Cleared before the table is checked, so a missing or closed table leaves an empty tree and
    // no nodes from the previous one.
    m_nodes.clear();
    m_top.clear();
    m_fieldOf.clear();
    ClientDataSet* ds = DataSet();
    if (!ds || !ds->Active())
        return;
    // Kept parallel to m_columns, with -1 for an unknown field. It has to be filled first because
    // the sorting and grouping below read values through it.
    for (const TcxGridColumnDef& c : m_columns) {
        const Field* f = ds->FindField(c.FieldName);
        m_fieldOf.push_back(f ? f->Index() : -1);
    }
    // Only row numbers are sorted and grouped; the table and its cursor order are not touched.
    std::vector<int> rows(static_cast<size_t>(m_source->rowCount()));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<int>(i);
    // Sort by the sort indexes, then keep the table's order.
    std::vector<int> sortCols;
    for (int c = 0; c < static_cast<int>(m_columns.size()); ++c)
        if (m_columns[static_cast<size_t>(c)].SortIndex >= 0 && fieldIndex(c) >= 0)
            sortCols.push_back(c);
    // The lowest SortIndex is compared first, and columns with the same index keep their order in
    // the list.
    std::stable_sort(sortCols.begin(), sortCols.end(), [&](int a, int b) {
        return m_columns[static_cast<size_t>(a)].SortIndex < m_columns[static_cast<size_t>(b)].SortIndex;
    });
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        for (int c : sortCols) {
            int r = compara(value(a, c), value(b, c));
            // Negating the result also reverses the place of nulls: they come first in ascending
            // order and last in descending order.
            if (m_columns[static_cast<size_t>(c)].SortOrder == TcxSortOrder::soDescending)
                r = -r;
            if (r != 0)
                return r < 0;
        }
        return false;
    });
    std::vector<int> groupCols;
    for (int c = 0; c < static_cast<int>(m_columns.size()); ++c)
        if (m_columns[static_cast<size_t>(c)].GroupIndex >= 0 && fieldIndex(c) >= 0)
            groupCols.push_back(c);
    // The lowest GroupIndex becomes the outermost level of the tree.
    std::stable_sort(groupCols.begin(), groupCols.end(), [&](int a, int b) {
        return m_columns[static_cast<size_t>(a)].GroupIndex < m_columns[static_cast<size_t>(b)].GroupIndex;
    });
    // A parent of -1 stands for the top level, which is kept in m_top because it has no node.
    groupInto(-1, std::move(rows), 0, groupCols);
}

// Builds one level of the tree for the given rows and calls itself for each group found, until the
// grouping columns run out. The rows arrive sorted, and each group keeps them in that order.
void TcxGroupedModel::groupInto(int parentNode, std::vector<int> rows, size_t level,
                                const std::vector<int>& groupCols) {
    // Records the link in both directions. rowInParent must equal the node's place among its
    // siblings, because parent() builds its index from it. The sibling list is looked up on each
    // call, after the node was added, so the reference is still valid.
    auto attach = [&](int node) {
        std::vector<int>& siblings =
            parentNode < 0 ? m_top : m_nodes[static_cast<size_t>(parentNode)].children;
        m_nodes[static_cast<size_t>(node)].parent = parentNode;
        m_nodes[static_cast<size_t>(node)].rowInParent = static_cast<int>(siblings.size());
        siblings.push_back(node);
    };
    // Below the last grouping level the rows become leaves. With no grouping column this happens
    // at once and the model is a flat list.
    if (level >= groupCols.size()) {
        for (int r : rows) {
            Node n;
            n.kind = rkData;
            n.dataRow = r;
            attach(addNode(std::move(n)));
        }
        return;
    }
    const int col = groupCols[level];
    const TcxGridColumnDef& def = m_columns[static_cast<size_t>(col)];
    // Groups in the order of their first row, then sorted by value or by a summary.
    std::vector<std::pair<QVariant, std::vector<int>>> groups;
    for (int r : rows) {
        const QVariant v = value(r, col);
        // The search covers all groups found so far, not just the last one, so rows with equal
        // values are gathered even when the sort left them apart.
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const auto& g) { return compara(g.first, v) == 0; });
        if (it == groups.end())
            groups.push_back({v, {r}});
        else
            it->second.push_back(r);
    }
    int bySummaryCol = -1;
    bool byFooter = false;
    // The first column that asks for it decides the order of the groups. Within one column the
    // group summary is preferred to the footer summary, and a flag whose summary kind is none is
    // ignored.
    for (int c = 0; c < static_cast<int>(m_columns.size()) && bySummaryCol < 0; ++c) {
        const TcxColumnSummary& s = m_columns[static_cast<size_t>(c)].Summary;
        if (s.SortByGroupSummary && s.GroupKind != TcxSummaryKind::skNone)
            bySummaryCol = c;
        else if (s.SortByGroupFooterSummary && s.GroupFooterKind != TcxSummaryKind::skNone) {
            bySummaryCol = c;
            byFooter = true;
        }
    }
    // The direction is that of the grouping column even when a summary of another column decides
    // the order. A column with no sort order counts as ascending.
    const bool desc = def.SortOrder == TcxSortOrder::soDescending;
    std::stable_sort(groups.begin(), groups.end(), [&](const auto& a, const auto& b) {
        int r = 0;
        if (bySummaryCol >= 0) {
            const TcxColumnSummary& s = m_columns[static_cast<size_t>(bySummaryCol)].Summary;
            const TcxSummaryKind k = byFooter ? s.GroupFooterKind : s.GroupKind;
            r = compara(summary(k, a.second, bySummaryCol), summary(k, b.second, bySummaryCol));
        } else {
            r = compara(a.first, b.first);
        }
        return desc ? r > 0 : r < 0;
    });
    for (auto& [v, groupRows] : groups) {
        Node g;
        g.kind = rkGroup;
        g.groupCol = col;
        g.value = v;
        const int f = fieldIndex(col);
        // The heading uses the table's display text of the group's first row, so for texts
        // differing only in case it shows the spelling met first.
        g.valueText = groupRows.empty() ? QString() : DataSet()->textAt(groupRows.front(), f);
        g.rows = groupRows;
        // From here the group is reached by position only, since the recursive call adds nodes and
        // may move the vector.
        const int node = addNode(std::move(g));
        attach(node);
        groupInto(node, groupRows, level + 1, groupCols);
        if (m_groupFooters) {
            Node footer;
            footer.kind = rkGroupFooter;
            footer.groupCol = col;
            // The footer takes all rows of the group, including those in nested groups, so its
            // summaries cover the same rows as the heading.
            footer.rows = m_nodes[static_cast<size_t>(node)].rows;
            const int fn = addNode(std::move(footer));
            // The footer closes the group: it is the group's last child.
            m_nodes[static_cast<size_t>(fn)].parent = node;
            m_nodes[static_cast<size_t>(fn)].rowInParent =
                static_cast<int>(m_nodes[static_cast<size_t>(node)].children.size());
            m_nodes[static_cast<size_t>(node)].children.push_back(fn);
        }
    }
}

// Nulls are passed on so that a count sees each row. A column without a field yields only nulls:
// its count still works, while the other kinds give null.
QVariant TcxGroupedModel::summary(TcxSummaryKind kind, const std::vector<int>& rows, int column) const {
    QList<QVariant> values;
    values.reserve(static_cast<qsizetype>(rows.size()));
    for (int r : rows)
        values << value(r, column);
    return CalculeazaSumar(kind, values);
}

// Makes texts such as "City : Paris (3, 12.50)", with the summaries in column order. A null
// summary still takes its place in the list, as an empty text.
QString TcxGroupedModel::groupText(const Node& n) const {
    const TcxGridColumnDef& def = m_columns[static_cast<size_t>(n.groupCol)];
    QString text =
        (def.Caption.isEmpty() ? def.FieldName : def.Caption) + QStringLiteral(" : ") + n.valueText;
    QStringList sums;
    for (int c = 0; c < static_cast<int>(m_columns.size()); ++c) {
        const TcxColumnSummary& s = m_columns[static_cast<size_t>(c)].Summary;
        if (s.GroupKind != TcxSummaryKind::skNone)
            sums << FormatSumar(s.GroupFormat, summary(s.GroupKind, n.rows, c));
    }
    if (!sums.isEmpty())
        text += QStringLiteral(" (") + sums.join(QStringLiteral(", ")) + u')';
    return text;
}

QString TcxGroupedModel::groupFooterText(const Node& n, int column) const {
    const TcxColumnSummary& s = m_columns[static_cast<size_t>(column)].Summary;
    if (s.GroupFooterKind == TcxSummaryKind::skNone)
        return QString();
    return FormatSumar(s.GroupFooterFormat, summary(s.GroupFooterKind, n.rows, column));
}

QString TcxGroupedModel::FooterText(int AColumn) const {
    if (AColumn < 0 || AColumn >= static_cast<int>(m_columns.size()) || !DataSet() || !DataSet()->Active())
        return QString();
    const TcxColumnSummary& s = m_columns[static_cast<size_t>(AColumn)].Summary;
    if (s.FooterKind == TcxSummaryKind::skNone)
        return QString();
    // Takes all rows of the source directly, so the total does not depend on the groups or on
    // nodes being present.
    std::vector<int> rows(static_cast<size_t>(m_source->rowCount()));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<int>(i);
    return FormatSumar(s.FooterFormat, summary(s.FooterKind, rows, AColumn));
}

QModelIndex TcxGroupedModel::index(int row, int column, const QModelIndex& parent) const {
    if (column < 0 || column >= columnCount())
        return QModelIndex();
    const std::vector<int>& list =
        parent.isValid() ? m_nodes[static_cast<size_t>(parent.internalId())].children : m_top;
    if (row < 0 || row >= static_cast<int>(list.size()))
        return QModelIndex();
    // The internal id is the node's position in m_nodes, from which the other methods find the
    // node again.
    return createIndex(row, column, static_cast<quintptr>(list[static_cast<size_t>(row)]));
}

QModelIndex TcxGroupedModel::parent(const QModelIndex& child) const {
    if (!child.isValid())
        return QModelIndex();
    const int p = m_nodes[static_cast<size_t>(child.internalId())].parent;
    if (p < 0)
        return QModelIndex();
    // The parent index is in column 0, the only column that rowCount gives children to.
    return createIndex(m_nodes[static_cast<size_t>(p)].rowInParent, 0, static_cast<quintptr>(p));
}

int TcxGroupedModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return static_cast<int>(m_top.size());
    if (parent.column() != 0)
        return 0;
    return static_cast<int>(m_nodes[static_cast<size_t>(parent.internalId())].children.size());
}

// One more than the view's columns, for the leading column that holds the group texts. The count
// is the same at each level of the tree.
int TcxGroupedModel::columnCount(const QModelIndex&) const {
    return static_cast<int>(m_columns.size()) + 1;
}

QVariant TcxGroupedModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return QVariant();
    const Node& n = m_nodes[static_cast<size_t>(index.internalId())];
    if (role == RowKindRole)
        return static_cast<int>(n.kind);
    // Lets a view tell which table row to move to; group and footer rows have none.
    if (role == DataRowRole)
        return n.kind == rkData ? n.dataRow : -1;
    const int c = DefOfColumn(index.column());
    if (role == Qt::TextAlignmentRole) {
        const int f = fieldIndex(c);
        // Footer cells follow the alignment of the numbers above them. Group rows stay left
        // aligned, as their only text is the heading.
        const bool number = f >= 0 && n.kind != rkGroup &&
                            (isIntegerType(DataSet()->Fields(f)->DataType()) ||
                             isFloatType(DataSet()->Fields(f)->DataType()));
        return QVariant::fromValue(number ? (Qt::AlignRight | Qt::AlignVCenter)
                                          : (Qt::AlignLeft | Qt::AlignVCenter));
    }
    if (role == Qt::FontRole && n.kind != rkData) {
        QFont f;
        f.setBold(true);
        return f;
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (n.kind) {
    case rkGroup:
        // The heading is in the leading column alone, and footers and data rows leave that column
        // empty.
        return c < 0 ? groupText(n) : QVariant();
    case rkGroupFooter:
        return c < 0 ? QVariant() : groupFooterText(n, c);
    case rkData: {
        const int f = fieldIndex(c);
        return f < 0 ? QVariant() : DataSet()->textAt(n.dataRow, f);
    }
    }
    return QVariant();
}

QVariant TcxGroupedModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Shifted before the range check, so the leading column becomes -1 and has no header text.
    section = DefOfColumn(section);
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= static_cast<int>(m_columns.size()))
        return QVariant();
    const TcxGridColumnDef& c = m_columns[static_cast<size_t>(section)];
    return c.Caption.isEmpty() ? c.FieldName : c.Caption;
}

} // namespace zr
