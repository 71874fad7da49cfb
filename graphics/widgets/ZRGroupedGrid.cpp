/*
 * Shows the rows of an in-memory table as a tree of groups, with the grouped columns named above
 * and the summaries below. FColumns holds the settings, which ApplyColumns passes to the model;
 * when the model resets, the header is arranged from them and the footer is laid out. In the other
 * direction, header signals write the user's widths and positions back into FColumns. FAplicare
 * tells the two directions apart. Changes made through OptionsView() wait for a call of
 * ApplyOptions.
 */
#include "graphics/widgets/ZRGroupedGrid.h"

#include "platform/dataset/ClientDataSet.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace zr {

TcxGridDBTableView::TcxGridDBTableView(QWidget* parent)
    : QWidget(parent), FModel(new TcxGroupedModel(this)), FTree(new QTreeView(this)),
      FGroupByBox(new QLabel(this)), FFooter(new QWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FGroupByBox->setMargin(4);
    FGroupByBox->setAutoFillBackground(true);
    FGroupByBox->setBackgroundRole(QPalette::Mid);
    layout->addWidget(FGroupByBox);
    layout->addWidget(FTree, 1);
    FFooter->setFixedHeight(fontMetrics().height() + 6);
    FFooter->setAutoFillBackground(true);
    FFooter->setBackgroundRole(QPalette::Button);
    layout->addWidget(FFooter);
    FTree->setModel(FModel);
    FTree->setUniformRowHeights(true);
    FTree->setAlternatingRowColors(false);
    FTree->header()->setSectionsMovable(true);
    // The group column stays first and narrow: group rows start there and span the grid.
    FTree->header()->setFirstSectionMovable(false);
    FTree->header()->setStretchLastSection(false);
    // A reset makes the tree forget its spans and expanded nodes, so both are set again here. This
    // connection is made after setModel, so the tree's own reset handling has already run.
    connect(FModel, &QAbstractItemModel::modelReset, this, [this] {
        // Group rows span the whole width.
        std::function<void(const QModelIndex&)> span = [&](const QModelIndex& parent) {
            for (int r = 0; r < FModel->rowCount(parent); ++r) {
                const QModelIndex i = FModel->index(r, 0, parent);
                if (FModel->data(i, TcxGroupedModel::RowKindRole).toInt() == TcxGroupedModel::rkGroup) {
                    FTree->setFirstColumnSpanned(r, parent, true);
                    // Groups can be nested, so the search goes down into group rows; data rows end
                    // it.
                    span(i);
                }
            }
        };
        span(QModelIndex());
        FTree->expandAll();
        applyHeader();
    });
    // What the user changes on screen goes into the columns at once, so it survives a new load
    // of the rows and is what a save writes.
    connect(FTree->header(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        const int i = TcxGroupedModel::DefOfColumn(section);
        // Hiding a section reports size 0, which would wipe out the width needed when the column
        // is shown again. Resizes made by applyHeader are left out through FAplicare.
        if (!FAplicare && size > 0 && i >= 0 && i < ColumnCount())
            FColumns[static_cast<size_t>(i)].Width = size;
    });
    connect(FTree->header(), &QHeaderView::sectionMoved, this, [this] {
        if (FAplicare)
            return;
        // Moving one section shifts others too, so each column's position is read again. Visual
        // place 0 belongs to the group column, hence the minus one: a column at visual place 3
        // gets Index 2. The second test covers columns that were created but are not yet in the
        // header.
        for (int i = 0; i < ColumnCount() && i + 1 < FTree->header()->count(); ++i)
            FColumns[static_cast<size_t>(i)].Index =
                FTree->header()->visualIndex(TcxGroupedModel::ModelColumnOf(i)) - 1;
    });
    connect(FTree->header(), &QHeaderView::sectionResized, this, &TcxGridDBTableView::layFooter);
    connect(FTree->header(), &QHeaderView::sectionMoved, this, &TcxGridDBTableView::layFooter);
    connect(FTree->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TcxGridDBTableView::layFooter);
    ApplyOptions();
}

// The child widgets are deleted by the QWidget base, after FColumns and the other members are
// gone. Cutting the signals first keeps a late one from running a handler on destroyed members.
TcxGridDBTableView::~TcxGridDBTableView() {
    FTree->header()->disconnect(this);
    FTree->horizontalScrollBar()->disconnect(this);
    FModel->disconnect(this);
}

void TcxGridDBTableView::SetDataSet(ClientDataSet* ADataSet) {
    FDataSet = ADataSet;
    FModel->SetDataSet(ADataSet);
}

int TcxGridDBTableView::ClientWidth() const {
    return FTree->viewport()->width();
}

void TcxGridDBTableView::ApplyOptions() {
    FGroupByBox->setVisible(FOptionsView.GroupByBox);
    FFooter->setVisible(FOptionsView.Footer);
    FTree->setStyleSheet(FOptionsView.GridLines == 1
                             ? QString()
                             : QStringLiteral("QTreeView::item { border-right: 1px solid "
                                              "palette(midlight); border-bottom: 1px solid "
                                              "palette(midlight); }"));
    FModel->SetGroupFooters(FOptionsView.GroupFooters != 0);
}

// The pointer leads into the FColumns vector, so it must not be kept across CreateColumn or
// ClearColumns.
TcxGridColumnDef* TcxGridDBTableView::ColumnByFieldName(const QString& AFieldName) {
    for (TcxGridColumnDef& c : FColumns)
        if (sameFieldName(c.FieldName, AFieldName))
            return &c;
    return nullptr;
}

// The new column takes the count before insertion as its position, so the fourth gets Index 3. The
// returned reference holds only until the next CreateColumn, which may move the vector's storage.
// The model learns of the column through ApplyColumns.
TcxGridColumnDef& TcxGridDBTableView::CreateColumn(const QString& AFieldName) {
    TcxGridColumnDef c;
    c.FieldName = AFieldName;
    c.Index = ColumnCount();
    FColumns.push_back(c);
    return FColumns.back();
}

void TcxGridDBTableView::ClearColumns() {
    FColumns.clear();
    FModel->SetColumns(FColumns);
}

void TcxGridDBTableView::ApplyColumns() {
    const std::vector<int> order = ordine();
    // Positions are renumbered without gaps or ties before the model gets them: Index values 5, 0,
    // 5 become 1, 0, 2.
    for (size_t p = 0; p < order.size(); ++p)
        FColumns[static_cast<size_t>(order[p])].Index = static_cast<int>(p);
    FModel->SetColumns(FColumns);
}

std::vector<int> TcxGridDBTableView::ordine() const {
    // Positions beyond the last put a column last; ties keep the list order.
    std::vector<int> order(FColumns.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return FColumns[static_cast<size_t>(a)].Index < FColumns[static_cast<size_t>(b)].Index;
    });
    return order;
}

void TcxGridDBTableView::applyHeader() {
    const std::vector<int> order = ordine();
    QHeaderView* h = FTree->header();
    // The header has one section more than there are columns, for the groups. When the counts
    // differ, the model has not yet received the current column list and there is nothing sound to
    // arrange.
    if (h->count() != ColumnCount() + 1)
        return;
    // Moving and resizing sections from code emits the same signals as a user's drag. Without the
    // flag the handlers would write half-arranged positions back into FColumns.
    FAplicare = true;
    bool grupat = false;
    // Places are filled from left to right. The section wanted next is already in place or further
    // right, so moving it does not disturb those placed before.
    for (size_t p = 0; p < order.size(); ++p) {
        const int from = h->visualIndex(TcxGroupedModel::ModelColumnOf(order[p]));
        if (from != static_cast<int>(p) + 1)
            h->moveSection(from, static_cast<int>(p) + 1);
    }
    for (int i = 0; i < ColumnCount(); ++i) {
        const TcxGridColumnDef& c = FColumns[static_cast<size_t>(i)];
        FTree->setColumnWidth(TcxGroupedModel::ModelColumnOf(i), c.Width);
        // Grouped columns leave the header for the group-by box.
        FTree->setColumnHidden(TcxGroupedModel::ModelColumnOf(i), !c.Visible || c.GroupIndex >= 0);
        grupat = grupat || c.GroupIndex >= 0;
    }
    FTree->setColumnWidth(0, grupat ? 20 : 0);
    FTree->setColumnHidden(0, !grupat);
    QStringList grupate;
    std::vector<const TcxGridColumnDef*> g;
    for (const TcxGridColumnDef& c : FColumns)
        if (c.GroupIndex >= 0)
            g.push_back(&c);
    // The box lists the groups by GroupIndex, not in list order: columns B with 1 and A with 0
    // give "A  >  B".
    std::stable_sort(g.begin(), g.end(), [](auto* a, auto* b) { return a->GroupIndex < b->GroupIndex; });
    for (const TcxGridColumnDef* c : g)
        grupate << (c->Caption.isEmpty() ? c->FieldName : c->Caption);
    FGroupByBox->setText(grupate.join(QStringLiteral("  >  ")));
    FAplicare = false;
    // The signals above may not fire when no section changed, yet the summaries can be new, so the
    // footer is laid out in any case.
    layFooter();
}

QStringList TcxGridDBTableView::VisibleColumnOrder() const {
    QStringList r;
    const QHeaderView* h = FTree->header();
    for (int p = 0; p < h->count(); ++p) {
        const int i = TcxGroupedModel::DefOfColumn(h->logicalIndex(p));
        if (i >= 0 && !h->isSectionHidden(h->logicalIndex(p)))
            r << FColumns[static_cast<size_t>(i)].FieldName;
    }
    return r;
}

// The labels are not in a layout, so they are rebuilt from scratch whenever a section or the
// scroll bar moves. Old ones are deleted before the Footer test, so that switching the footer off
// leaves none behind.
void TcxGridDBTableView::layFooter() {
    qDeleteAll(FFooterLabels);
    FFooterLabels.clear();
    if (!FOptionsView.Footer)
        return;
    const QHeaderView* h = FTree->header();
    for (int i = 0; i < ColumnCount(); ++i) {
        const int section = TcxGroupedModel::ModelColumnOf(i);
        const QString text = FModel->FooterText(i);
        if (text.isEmpty() || h->isSectionHidden(section))
            continue;
        auto* l = new QLabel(text, FFooter);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setFrameShape(QFrame::StyledPanel);
        // The section position already allows for horizontal scrolling; the viewport's own offset
        // inside the tree is added. With an offset of 1 and a section at 120, the label starts at
        // 121.
        l->setGeometry(FTree->viewport()->x() + h->sectionViewportPosition(section), 1,
                       h->sectionSize(section), FFooter->height() - 2);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        l->show();
        FFooterLabels << l;
    }
}

TcxGrid::TcxGrid(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

TcxGrid::~TcxGrid() = default;

// The new view is a child of this grid, which deletes it; FViews only lists the views in order of
// creation.
TcxGridDBTableView* TcxGrid::CreateView(const QString& AName) {
    auto* v = new TcxGridDBTableView(this);
    v->setObjectName(AName);
    layout()->addWidget(v);
    FViews << v;
    return v;
}

} // namespace zr
