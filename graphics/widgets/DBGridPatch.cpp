/*
 * Shows an in-memory table in a table view and keeps the view's current row and the table's record
 * cursor in step. A cursor move arrives through the source model's currentRowChanged and ends in
 * followCursor, while a row picked in the view arrives through currentChanged and ends in
 * SetRecNo; m_followingCursor stops the first path from setting off the second. Callers address
 * columns by visual position, and ColumnLogical turns that into the field index used by the model
 * and by QTableView. The delegate does the cell painting and then calls the grid's drawing hook.
 */
#include "graphics/widgets/DBGridPatch.h"

#include "graphics/widgets/FunctiiGeneraleVCLWidgets.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetModel.h"

#include <QHeaderView>
#include <QPainter>

namespace zr {

void TDBGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The model's own text: the option's text has its line breaks made into line separators.
    const QString text = index.data(Qt::DisplayRole).toString();
    opt.text.clear();
    QStyledItemDelegate::paint(painter, opt, index);
    const bool selected = opt.state & QStyle::State_Selected;
    const Qt::Alignment a = opt.displayAlignment;
    // Only the horizontal flags count, with right tested first and left as the fallback:
    // AlignRight | AlignVCenter gives taRightJustify, and a value with no horizontal flag gives
    // taLeftJustify.
    const TAlignment align = (a & Qt::AlignRight)     ? taRightJustify
                             : (a & Qt::AlignHCenter) ? taCenter
                                                      : taLeftJustify;
    const QRect r = opt.rect;
    // The mask drops the alpha byte, which keeps a real colour non-negative. That leaves -1 free
    // to mean that no colour is given, and bgr passes it through unchanged.
    const TColor fore = selected ? TColor(opt.palette.highlightedText().color().rgb() & 0xFFFFFF) : -1;
    const TColor back = selected ? TColor(opt.palette.highlight().color().rgb() & 0xFFFFFF) : -1;
    // Colours are BGR like the platform's; swap red and blue.
    auto bgr = [](TColor c) { return c < 0 ? c : ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); };
    // QRect::right() is left + width - 1, so one is added to get the outer edge: a cell at x 10
    // that is 50 wide has right() 59 and is passed as 60. A highlight of 0x3399FF leaves bgr as
    // 0xFF9933.
    DrawGridCellText(*painter, opt.font, TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, selected,
                     align, text, bgr(fore), bgr(back), -1);
    // The hook needs the delegate's parent to be the grid, as the grid's constructor arranges;
    // under another parent it is skipped. It runs last, so whatever it paints lies over the
    // finished cell.
    auto* grid = qobject_cast<const TDBGrid*>(parent());
    if (grid && grid->OnDrawColumnCell)
        grid->OnDrawColumnCell(*painter, r, index.row(), grid->GridModel()->FieldAt(index.column()),
                               selected);
}

// setModel has to come before the modelReset connection: Qt calls slots in the order they were
// connected, so the view clears its own state first and dataSetReset then sets the current row on
// the new contents.
TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent), m_model(new TDBGridModel(this)) {
    setModel(m_model);
    setItemDelegate(new TDBGridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The indicator column of the platform's grid: narrow, without row numbers.
    verticalHeader()->setFixedWidth(12);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The header reports a logical section, but titleClicked promises a position, hence the
    // conversion.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int logical) { Q_EMIT titleClicked(horizontalHeader()->visualIndex(logical)); });
    // The first argument, the logical index, is dropped. The signal also fires for moves made in
    // code, so MoveColumn and RebuildColumns emit columnMoved just as a drag does.
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this,
            [this](int, int from, int to) { Q_EMIT columnMoved(from, to); });
    connect(m_model->SourceModel(), &DataSetModel::currentRowChanged, this, &TDBGrid::followCursor);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TDBGrid::dataSetReset);
}

TDBGrid::~TDBGrid() = default;

void TDBGrid::SetDataSet(ClientDataSet* ADataSet) {
    m_model->SetDataSet(ADataSet);
    dataSetReset();
}

bool TDBGrid::DataSetOpen() const {
    return DataSet() && DataSet()->Active();
}

int TDBGrid::ColumnCount() const {
    return m_model->columnCount();
}

// With columns A, B, C and A dragged to the end, position 0 gives logical 1 (B). A position
// outside 0..ColumnCount()-1 gives -1, which the width and visibility setters take as a request to
// do nothing.
int TDBGrid::ColumnLogical(int APosition) const {
    if (APosition < 0 || APosition >= ColumnCount())
        return -1;
    return horizontalHeader()->logicalIndex(APosition);
}

Field* TDBGrid::ColumnField(int APosition) const {
    return m_model->FieldAt(ColumnLogical(APosition));
}

QString TDBGrid::ColumnFieldName(int APosition) const {
    const Field* f = ColumnField(APosition);
    return f ? f->FieldName() : QString();
}

int TDBGrid::ColumnPosition(const QString& AFieldName) const {
    const int logical = m_model->LogicalOfField(AFieldName);
    return logical < 0 ? -1 : horizontalHeader()->visualIndex(logical);
}

int TDBGrid::ColumnWidth(int APosition) const {
    return columnWidth(ColumnLogical(APosition));
}

void TDBGrid::SetColumnWidth(int APosition, int AWidth) {
    if (ColumnLogical(APosition) >= 0)
        setColumnWidth(ColumnLogical(APosition), AWidth);
}

bool TDBGrid::ColumnVisible(int APosition) const {
    return ColumnLogical(APosition) >= 0 && !isColumnHidden(ColumnLogical(APosition));
}

void TDBGrid::SetColumnVisible(int APosition, bool AVisible) {
    if (ColumnLogical(APosition) >= 0)
        setColumnHidden(ColumnLogical(APosition), !AVisible);
}

// Both ends are visual positions, as moveSection expects. An unknown field, a position out of
// range or a column already in place changes nothing and emits no signal.
void TDBGrid::MoveColumn(const QString& AFieldName, int APosition) {
    const int from = ColumnPosition(AFieldName);
    if (from >= 0 && APosition >= 0 && APosition < ColumnCount() && from != APosition)
        horizontalHeader()->moveSection(from, APosition);
}

// After each step, positions 0..logical hold the fields in table order, so a later column is only
// ever pulled leftwards. From C, A, B the first step moves A from 1 to 0 (A, C, B), the second
// moves B from 2 to 1 (A, B, C), and the third finds C in place.
void TDBGrid::RebuildColumns() {
    QHeaderView* h = horizontalHeader();
    for (int logical = 0; logical < ColumnCount(); ++logical) {
        const int from = h->visualIndex(logical);
        if (from != logical)
            h->moveSection(from, logical);
        const Field* f = m_model->FieldAt(logical);
        setColumnHidden(logical, f && !f->Visible());
    }
}

int TDBGrid::ClientWidth() const {
    return viewport()->width();
}

// The second call reads the width already grown, so within the widget's size limits it ends where
// it began: 300, 301, 300.
void TDBGrid::RefreshChangingWidth() {
    resize(width() + 1, height());
    resize(width() - 1, height());
}

// Rows count from 0 and records from 1, so row 4 is record 5. The record number is compared first,
// so moving between cells of one row does not set it again.
void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    ClientDataSet* ds = DataSet();
    if (m_followingCursor || !current.isValid() || !ds || !ds->Active())
        return;
    if (ds->RecNo() != current.row() + 1)
        ds->SetRecNo(current.row() + 1);
}

// A row outside the model, as with an empty table, leaves the current cell alone. Otherwise the
// current column is kept, or column 0 is used when there was no current cell.
void TDBGrid::followCursor(int row) {
    if (row < 0 || row >= m_model->rowCount())
        return;
    // setCurrentIndex calls currentChanged before it returns; the flag makes that call leave the
    // table's cursor untouched.
    m_followingCursor = true;
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    setCurrentIndex(m_model->index(row, column));
    m_followingCursor = false;
}

void TDBGrid::dataSetReset() {
    if (DataSetOpen()) {
        followCursor(m_model->SourceModel()->currentRow());
        RefreshChangingWidth();
    }
}

} // namespace zr
