/*
 * Puts a filter row above a data grid, with two stacked editors and an operator button per field,
 * and turns what is entered into a dataset filter or an event for the program. Activation opens
 * the dataset, builds the editors and, on a fresh start, runs SeteazaCDS, which collects the
 * conditions and applies them through aplicaLocal. Placement is driven by the grid:
 * OnResetFilterPositions hides the editors, and LayTitleCells then reports each visible column so
 * that its editors can be placed. Editors are stored by field index while the grid reports visual
 * positions, so each step must convert between the two.
 */
#include "graphics/widgets/DBGridFilter.h"

#include "foundation/FunctiiGeneraleCDS.h"
#include "foundation/FunctiiGeneraleZR.h"
#include "graphics/widgets/FunctiiGeneraleVCLWidgets.h"
#include "graphics/widgets/QKComboBox.h"
#include "platform/Exceptions.h"
#include "platform/RegionalSettings.h"
#include "platform/dataset/ClientDataSet.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace zr {

namespace {

constexpr int InaltimeEditor = 17;
// The lower editor starts at 16, so it overlaps the 17-pixel upper one by a single line.
constexpr int TopEditorJos = 16;
constexpr int LatimeFiltreaza = 50;
constexpr int LatimeMeniu = 14;

// Exception texts are read as UTF-8, so messages with Romanian letters must be thrown in that
// encoding.
QString textSigur(const std::exception& e) {
    return QString::fromUtf8(e.what());
}

} // namespace

// ---- TQKDBGrid ----------------------------------------------------------------------------

TQKDBGrid::TQKDBGrid(QWidget* parent) : TDBGrid(parent) {
    auto* header = new TQKDBGridHeader(this);
    setHorizontalHeader(header);
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Qt reports the logical section, but listeners get the visual position, which changes when
    // the user moves columns.
    connect(header, &QHeaderView::sectionClicked, this,
            [this](int logical) { Q_EMIT titleClicked(horizontalHeader()->visualIndex(logical)); });
    connect(header, &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
        // Listeners hear of the move first; the editors are then hidden and placed at the new
        // positions.
        Q_EMIT columnMoved(from, to);
        resetFilterPositions();
    });
    connect(header, &QHeaderView::sectionResized, this, [this] { resetFilterPositions(); });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { LayTitleCells(); });
    connect(GridModel(), &QAbstractItemModel::modelReset, this, [this] { LayTitleCells(); });
}

TQKDBGrid::~TQKDBGrid() {
    // The header and the model outlive this part of the grid while it is destroyed.
    horizontalHeader()->disconnect(this);
    GridModel()->disconnect(this);
}

// Hides the editors through the callback before laying the cells again. LayTitleCells reports
// visible columns only, so the editors of a column that was just hidden would otherwise stay where
// they were.
void TQKDBGrid::resetFilterPositions() {
    if (OnResetFilterPositions)
        OnResetFilterPositions();
    LayTitleCells();
}

// Compares the field at the left edge of the viewport with the one remembered, and hides the
// editors only when it has changed. No field at that place counts as an empty name.
void TQKDBGrid::checkLeftmostColumn() {
    const int logical = columnAt(0);
    const Field* f = GridModel()->FieldAt(logical);
    const QString name = f ? f->FieldName() : QString();
    if (name != FFirstColumnFieldName) {
        FFirstColumnFieldName = name;
        if (OnResetFilterPositions)
            OnResetFilterPositions();
    }
}

void TQKDBGrid::scrollContentsBy(int dx, int dy) {
    // The inherited scroll runs first, so the section positions read afterwards are the new ones.
    TDBGrid::scrollContentsBy(dx, dy);
    // Vertical scrolling moves no column, so the editors are left alone.
    if (dx != 0) {
        checkLeftmostColumn();
        LayTitleCells();
    }
}

void TQKDBGrid::resizeEvent(QResizeEvent* e) {
    TDBGrid::resizeEvent(e);
    LayTitleCells();
}

// Walks the columns in visual order and passes each visible one's title rectangle to
// OnDSDrawTitleCell. It also remembers the leftmost field, so that the next scroll is compared
// with what was laid out here, even if no callback is set.
void TQKDBGrid::LayTitleCells() {
    if (!DataSetOpen())
        return;
    const Field* first = GridModel()->FieldAt(columnAt(0));
    FFirstColumnFieldName = first ? first->FieldName() : QString();
    if (!OnDSDrawTitleCell)
        return;
    const QHeaderView* h = horizontalHeader();
    // Sections are measured from the viewport, while the callback gets grid coordinates. With the
    // viewport at 12 and a section at 100, the cell starts at 112.
    const int x0 = viewport()->x();
    for (int p = 0; p < ColumnCount(); ++p) {
        const int logical = h->logicalIndex(p);
        if (h->isSectionHidden(logical))
            continue;
        const int x = h->sectionViewportPosition(logical);
        const QRect r(x0 + x, 0, h->sectionSize(logical), h->height());
        OnDSDrawTitleCell(this, r, p);
    }
}

TQKDBGridHeader::TQKDBGridHeader(TQKDBGrid* grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid) {}

// Lets Qt draw the title, then adds the column's place in the sort order and the sort icon at the
// right edge. Without an icon in ImageListOrd no mark is drawn.
void TQKDBGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    QHeaderView::paintSection(painter, rect, logicalIndex);
    if (m_grid->ImageListOrd.isEmpty() || !model())
        return;
    const int k = model()->headerData(logicalIndex, Qt::Horizontal, TDBGridModel::SortPositionRole).toInt();
    // A negative value means the column takes no part in the sort. Places count from 0, so the
    // first sort column shows "1".
    if (k < 0)
        return;
    painter->save();
    // The inherited painting leaves a clip that covers nothing.
    painter->setClipRect(rect);
    const QString marker = u' ' + QString::number(k + 1);
    const int w = painter->fontMetrics().horizontalAdvance(marker);
    // QRect::right() is the last pixel inside the rectangle, so one is added to get the edge.
    const int right = rect.right() + 1;
    // The icon takes the last 16 pixels and the number stands left of it. With the edge at 100 and
    // a marker 12 wide, the text starts at 72 and the icon at 84.
    const QRect textRect(right - 16 - w, rect.top() + 2,
                         w + 5 * painter->fontMetrics().horizontalAdvance(u' '),
                         painter->fontMetrics().height());
    painter->fillRect(QRect(textRect.left(), textRect.top(), w, textRect.height()), Qt::white);
    painter->setPen(Qt::black);
    painter->drawText(textRect.left(), textRect.top() + painter->fontMetrics().ascent(), marker);
    painter->drawPixmap(right - 16, rect.top(), m_grid->ImageListOrd.first());
    painter->restore();
}

// ---- TFiltruDataEdit ----------------------------------------------------------------------

TFiltruDataEdit::TFiltruDataEdit(bool ACuOra, QWidget* parent) : QDateTimeEdit(parent), FCuOra(ACuOra) {
    setCalendarPopup(true);
    // The minimum date stands for "no date". Qt shows the special text at the minimum, so the
    // editor looks empty; the text is a space because Qt treats an empty special text as none.
    setMinimumDateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    setSpecialValueText(QStringLiteral(" "));
    const QString date = RegionalSettings::current().shortDateFormat;
    setDisplayFormat(ACuOra ? date + QStringLiteral(" hh:mm") : date);
    setFrame(false);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    Goleste();
}

// Returns a null value when the editor stands at its minimum, so 1900-01-01 00:00 cannot be used
// as a condition. Without a time part the date is given at midnight.
QVariant TFiltruDataEdit::Valoare() const {
    if (dateTime() <= minimumDateTime())
        return QVariant();
    return FCuOra ? dateTime() : QDateTime(date(), QTime(0, 0));
}

void TFiltruDataEdit::Goleste() {
    setDateTime(minimumDateTime());
}

// An invalid date empties the editor instead of being passed on to Qt.
void TFiltruDataEdit::SeteazaData(const QDateTime& AData) {
    if (!AData.isValid())
        Goleste();
    else
        setDateTime(AData);
}

void TFiltruDataEdit::contextMenuEvent(QContextMenuEvent* e) {
    QMenu menu(this);
    menu.addAction(TraduceTextGlobal(QStringLiteral("Șterge")), this, [this] { Goleste(); });
    menu.addAction(TraduceTextGlobal(QStringLiteral("Azi")), this,
                   [this] { setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0))); });
    // The current time is offered only where the editor shows one; "Azi" sets midnight in both
    // kinds.
    if (FCuOra)
        menu.addAction(TraduceTextGlobal(QStringLiteral("Acum")), this,
                       [this] { setDateTime(QDateTime::currentDateTime()); });
    menu.exec(e->globalPos());
}

void TFiltruDataEdit::keyPressEvent(QKeyEvent* e) {
    // Delete empties the date, the "clear" button of the platform's date editor.
    if (e->key() == Qt::Key_Delete) {
        Goleste();
        return;
    }
    QDateTimeEdit::keyPressEvent(e);
}

// ---- TDBGridFilter --------------------------------------------------------------------------

TDBGridFilter::TDBGridFilter(QWidget* parent) : QWidget(parent) {
    // By default errors open a message box. The program can replace the handler, and arataEroare
    // does nothing if it is set to null.
    AfiseazaEroare = [this](const QString& mesaj) { QMessageBox::critical(this, QString(), mesaj); };

    FPanelFiltru = new QWidget(this);
    FPopupMenu = new QMenu(this);
    FPopupMenu->addAction(TraduceTextGlobal(TextAnuleazaFiltrul), this, [this] { AnuleazaFiltru(); });
    FPopupMenu->addAction(TraduceTextGlobal(TextColoane), this, [this] { DeschideColoane(); });
    FPopupMenu->addSeparator();
    FPopupMenu->addAction(TraduceTextGlobal(TextCautaUrmatoareaDublura), this,
                          [this] { CautaUrmatoareaDublura(); });

    FButtonMenu = new QToolButton(FPanelFiltru);
    FButtonMenu->setText(QStringLiteral("-\n-\n-"));
    FButtonMenu->setFont(QFont(QStringLiteral("Arial"), 6));
    FButtonMenu->setGeometry(0, 0, LatimeMeniu, 41);
    connect(FButtonMenu, &QToolButton::clicked, this,
            [this] { FPopupMenu->popup(FButtonMenu->mapToGlobal(QPoint(0, FButtonMenu->height()))); });

    FButtonFiltreaza = new QPushButton(TraduceTextGlobal(QStringLiteral("Filtrează")), FPanelFiltru);
    connect(FButtonFiltreaza, &QPushButton::clicked, this, [this] {
        try {
            AplicaFiltru();
        } catch (const std::exception& e) {
            arataEroare(textSigur(e));
        }
    });

    FEditFiltruAvansat = new QLineEdit(FPanelFiltru);
    FEditFiltruAvansat->hide();
    // Keys typed here, in the row limit, in the column search and in the filter editors all reach
    // eventFilter, which gives them their meaning.
    FEditFiltruAvansat->installEventFilter(this);

    FArticoleMaxPanel = new QFrame(FPanelFiltru);
    FArticoleMaxPanel->setAutoFillBackground(true);
    QPalette rosu = FArticoleMaxPanel->palette();
    rosu.setColor(QPalette::Window, Qt::red);
    rosu.setColor(QPalette::Base, Qt::red);
    rosu.setColor(QPalette::WindowText, Qt::white);
    rosu.setColor(QPalette::Text, Qt::white);
    FArticoleMaxPanel->setPalette(rosu);
    FArticoleMaxLabel = new QLabel(TraduceTextGlobal(QStringLiteral("Max.")), FArticoleMaxPanel);
    FArticoleMaxLabel->setGeometry(2, 1, 28, 16);
    FArticoleMax = new QLineEdit(QStringLiteral("0"), FArticoleMaxPanel);
    FArticoleMax->setFrame(false);
    QFont f10 = FArticoleMax->font();
    f10.setPointSize(10);
    FArticoleMax->setFont(f10);
    FArticoleMax->setGeometry(30, 1, 40, 16);
    FArticoleMax->installEventFilter(this);
    FArticoleMaxPanel->hide();

    // The column chooser is a child of the bar but not part of its layout, so it covers the grid
    // instead of pushing it down. Its geometry is set on opening and on each resize while it is
    // visible.
    FFLPanel = new QWidget(this);
    FFLPanel->setAutoFillBackground(true);
    auto* chooser = new QVBoxLayout(FFLPanel);
    chooser->setContentsMargins(0, 0, 0, 0);
    chooser->setSpacing(0);
    auto* sus = new QWidget(FFLPanel);
    sus->setFixedHeight(30);
    FFLButtonOK = new QPushButton(QStringLiteral("OK"), sus);
    FFLButtonOK->setGeometry(2, 2, 78, 26);
    FFLButtonCancel = new QPushButton(TraduceNumeCamp(QStringLiteral("Anulează")), sus);
    FFLButtonCancel->setGeometry(2 + 78 + 8, 2, 78, 26);
    FFLCheckBoxAll = new QCheckBox(TraduceNumeCamp(QStringLiteral("Toate")), sus);
    FFLCheckBoxAll->setGeometry(2 + 2 * 78 + 16, 5, 120, 20);
    FFLFilter = new QLineEdit(FFLPanel);
    FFLFilter->installEventFilter(this);
    FFLList = new TQKCheckListBox(FFLPanel);
    // Sorting means that an item's row says nothing about its column, so each item carries the
    // field name in Qt::UserRole + 1.
    FFLList->setSortingEnabled(true);
    FFLList->setFlow(QListView::TopToBottom);
    FFLList->setWrapping(true);
    FFLList->setResizeMode(QListView::Adjust);
    chooser->addWidget(sus);
    chooser->addWidget(FFLFilter);
    chooser->addWidget(FFLList, 1);
    connect(FFLButtonOK, &QPushButton::clicked, this, &TDBGridFilter::ColumnChooserOK);
    connect(FFLButtonCancel, &QPushButton::clicked, this, &TDBGridFilter::ColumnChooserCancel);
    connect(FFLCheckBoxAll, &QCheckBox::clicked, this, [this](bool checked) {
        // The flag silences the itemChanged handler while the ticks are set one by one; the result
        // is copied once at the end.
        FUmplereLista = true;
        for (int i = 0; i < FFLList->count(); ++i)
            FFLList->SetChecked(i, checked);
        FUmplereLista = false;
        copiazaBifeInHarta();
    });
    // A tick made by the user goes straight into FColumnsVisible, and the focus returns to the
    // search box so that typing can go on.
    connect(FFLList, &QListWidget::itemChanged, this, [this] {
        if (FUmplereLista)
            return;
        copiazaBifeInHarta();
        FFLFilter->setFocus();
    });
    FFLPanel->hide();

    FDBGrid = new TQKDBGrid(this);
    // The grid is named after the bar; layouts find it by that name.
    connect(this, &QObject::objectNameChanged, this,
            [this](const QString& name) { FDBGrid->setObjectName(name + QStringLiteral("DBGrid")); });
    // The signal above comes only when the name changes, so the first name is set by hand.
    FDBGrid->setObjectName(QStringLiteral("DBGrid"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FPanelFiltru);
    layout->addWidget(FDBGrid, 1);
    // The grid was created after the chooser and would lie above it.
    FFLPanel->raise();

    FDBGrid->OnResetFilterPositions = [this] { ascundeEditoare(); };
    FDBGrid->OnDSDrawTitleCell = [this](TQKDBGrid*, const QRect& r, int p) { plaseazaColoana(r, p); };
    // The text is read for the painted row, not for the current record. The mark covers the last
    // five pixels of the cell, from r.right() - 4 on.
    FDBGrid->OnDrawColumnCell = [this](QPainter& painter, const QRect& r, int row, Field* f, bool selected) {
        // A one-character text column that holds something gets a blue mark at its right edge.
        if (f && (f->DataType() == FieldType::String || f->DataType() == FieldType::WideString) &&
            f->Size() == 1 && Fcds && Fcds->Active() && !Fcds->textAt(row, f->Index()).isEmpty())
            painter.fillRect(QRect(r.right() - 4, r.top(), 5, r.height()), Qt::blue);
        if (ExtDBGridDrawColumnCell)
            ExtDBGridDrawColumnCell(painter, r, row, f, selected);
    };
    connect(FDBGrid, &TDBGrid::titleClicked, this, [this](int p) {
        // Exceptions must not leave a slot called by Qt, so a failed sort is reported here.
        try {
            clickTitlu(p);
        } catch (const std::exception& e) {
            arataEroare(textSigur(e));
        }
    });
    connect(FDBGrid, &TDBGrid::columnMoved, this, [this](int from, int to) {
        // A click on a title that comes with the end of a drag must not sort. The flag makes
        // clickTitlu ignore it, and the zero timer clears the flag when control is back in the
        // event loop.
        FColumnJustMoved = true;
        QTimer::singleShot(0, this, [this] { FColumnJustMoved = false; });
        if (ExtDBGridColumnMoved)
            ExtDBGridColumnMoved(from, to);
    });
    connect(FDBGrid, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // The model's column is logical; the callback gets the visual position, as with a title
        // click.
        if (ExtDBGridCellClick)
            ExtDBGridCellClick(FDBGrid->horizontalHeader()->visualIndex(index.column()));
    });
    connect(FDBGrid, &QAbstractItemView::doubleClicked, this, [this] {
        if (ExtDBGridDblClick)
            ExtDBGridDblClick();
        if (OnDblClick)
            OnDblClick(this);
    });
    connect(FDBGrid->selectionModel(), &QItemSelectionModel::currentColumnChanged, this, [this] {
        if (ExtDBGridColExit)
            ExtDBGridColExit();
    });
    FDBGrid->installEventFilter(this);
    DisableEditing(false);
    FDBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Has to come after the widgets are built, because it calls resizeEvent, which moves the
    // button, the panels and the editors.
    calculeazaInaltimeRand();
}

TDBGridFilter::~TDBGridFilter() {
    // The handlers point back at the bar.
    FDBGrid->OnResetFilterPositions = nullptr;
    FDBGrid->OnDSDrawTitleCell = nullptr;
    FDBGrid->OnDrawColumnCell = nullptr;
    // The children outlive this part of the bar while they are destroyed.
    FDBGrid->disconnect(this);
    FFLList->disconnect(this);
}

// Keeps the pointer and hands it to the grid without opening the dataset; that is left to
// SetActive.
void TDBGridFilter::SetCDS(ClientDataSet* ADataSet) {
    Fcds = ADataSet;
    FDBGrid->SetDataSet(ADataSet);
}

// While the grid shows the bar's dataset, the dataset itself is asked, so one closed elsewhere is
// reported as closed. Otherwise the last requested state is returned.
bool TDBGridFilter::Active() const {
    if (Fcds && FDBGrid->DataSet() == Fcds)
        return Fcds->Active();
    return FActive;
}

// The choice is remembered: later activations also rebuild the columns, or not, until the next
// Open2.
void TDBGridFilter::Open2(bool AWithColumnsRebuild) {
    FOpenWithColumnsRebuild = AWithColumnsRebuild;
    SetActive(true);
}

void TDBGridFilter::arataEroare(const QString& mesaj) {
    if (AfiseazaEroare)
        AfiseazaEroare(mesaj);
}

// Opens or closes the dataset and rebuilds the filter row. Asking for an active bar again counts
// as a reactivation, which keeps the operators and the typed values. After closing, the name map
// is empty, so EditorSus and its relatives return null.
void TDBGridFilter::SetActive(bool AActive) {
    FFieldNCond.clear();
    FSetariRefacute = false;
    const bool reactivare = FActive && AActive;
    FActive = AActive;
    if (Fcds) {
        if (!AActive) {
            Fcds->Close();
        } else if (!Fcds->Active()) {
            // The named index is dropped before opening, so the dataset does not start with the
            // sort of an earlier session.
            Fcds->SetIndexName(QString());
            Fcds->Open();
        }
    } else {
        // Without a dataset the bar cannot be active, whatever was asked.
        FActive = false;
    }
    if (!FActive || !Fcds || !Fcds->Active())
        return;
    activeaza(reactivare);
}

// Brings the columns, the editors and the name map in line with the open dataset, with the filter
// row hidden meanwhile. The steps depend on each other: visibility needs the rebuilt columns, and
// SeteazaCDS needs both the editors and the complete map.
void TDBGridFilter::activeaza(bool reactivare) {
    // FFilterVisible is not changed by hiding the panel, so after a failure the next successful
    // activation shows the row again if it was wanted.
    const bool vizibil = FFilterVisible;
    FPanelFiltru->hide();
    try {
        if (FOpenWithColumnsRebuild)
            FDBGrid->RebuildColumns();
        if (FDeleteColumnNames) {
            for (int i = 0; i < Fcds->FieldCount(); ++i) {
                FDBGrid->GridModel()->SetColumnTitle(i, QString());
                Fcds->Fields(i)->SetDisplayLabel(QString());
            }
        }
        aplicaVizibilitate();
        // The column count also serves as the number of fields read below, so the grid must hold
        // one column per field.
        const int n = FDBGrid->ColumnCount();
        // The two lists shrink and grow together, as index i must name the same field in both.
        // Surplus operator buttons are kept and used again when there are more columns.
        while (FedtCondS.size() > n) {
            delete FedtCondS.takeLast();
            delete FedtCondJ.takeLast();
        }
        while (FedtCondS.size() < n) {
            // Null marks a place that construiesteEditoare is about to fill, so code that walks
            // the lists must expect it.
            FedtCondS << nullptr;
            FedtCondJ << nullptr;
        }
        for (int i = 0; i < n; ++i)
            construiesteEditoare(i, Fcds->Fields(i), reactivare);
        // A fresh activation starts with the default operator everywhere and empty editors.
        if (!reactivare) {
            for (QToolButton* b : FtipCond)
                seteazaOperator(b, OpAvandInclus);
            golesteEditoare();
        }
        // Names are compared in upper case, so "Cod" and "COD" count as the same field. A
        // duplicate throws, because a condition could not tell which editor belongs to it; the
        // handler below reports it.
        for (int i = 0; i < n; ++i) {
            const QString key = Fcds->Fields(i)->FieldName().toUpper();
            if (FFieldNCond.contains(key))
                throw EDataSetError(TraduceTextGlobal(QStringLiteral("Câmpul %1 apare de două ori în grilă."))
                                        .arg(Fcds->Fields(i)->FieldName()));
            FFieldNCond.insert(key, i);
        }
        // A reactivation leaves the dataset's present filter as it is.
        if (!reactivare)
            SeteazaCDS();
    } catch (const std::exception& e) {
        // The filter row stays hidden; the user is told why.
        arataEroare(textSigur(e));
        return;
    }
    SetFilterVisible(vizibil);
    // Editors may reach as far as the button, which must stay above them.
    FButtonFiltreaza->raise();
    plaseazaEditoare();
}

// Makes sure field i has an upper editor, a lower editor and an operator button. An existing
// editor is kept if its kind still fits, so typed values survive a reactivation; a text editor, or
// a date editor with the wrong time setting, is replaced when the field type asks for another.
void TDBGridFilter::construiesteEditoare(int i, Field* f, bool reactivare) {
    const FieldType t = f->DataType();
    const bool esteData = t == FieldType::Date;
    const bool esteDataOra = t == FieldType::DateTime || t == FieldType::TimeStamp;
    for (QList<QWidget*>* lista : {&FedtCondS, &FedtCondJ}) {
        // A reference to the list's own slot, so assigning to it below also replaces the pointer
        // kept in the list.
        QWidget*& ed = (*lista)[i];
        auto* data = qobject_cast<TFiltruDataEdit*>(ed);
        bool potrivit = false;
        if (esteData || esteDataOra)
            potrivit = data && data->CuOra() == esteDataOra;
        else
            potrivit = ed && qobject_cast<QLineEdit*>(ed);
        if (!potrivit) {
            delete ed;
            if (esteData || esteDataOra) {
                auto* d = new TFiltruDataEdit(esteDataOra, FPanelFiltru);
                connect(d, &QDateTimeEdit::dateTimeChanged, this, &TDBGridFilter::editorSchimbat);
                ed = d;
            } else {
                auto* e = new QLineEdit(FPanelFiltru);
                e->setFrame(false);
                connect(e, &QLineEdit::textChanged, this, &TDBGridFilter::editorSchimbat);
                ed = e;
            }
            // New editors stay hidden at x = 0 until plaseazaColoana gives them their column.
            ed->hide();
            ed->setFixedHeight(InaltimeEditor);
            ed->move(0, lista == &FedtCondS ? 0 : TopEditorJos);
            ed->installEventFilter(this);
        }
        // eventFilter learns from these two properties which column a key belongs to and whether
        // it came from the upper line.
        ed->setProperty("zrCol", i);
        ed->setProperty("zrSus", lista == &FedtCondS);
    }
    // The caller counts i up from 0, so one new button at most is needed for each call.
    if (FtipCond.size() < i + 1) {
        auto* b = new QToolButton(FPanelFiltru);
        b->hide();
        b->setFixedHeight(InaltimeEditor);
        b->setAutoRaise(true);
        b->setProperty("zrCol", i);
        seteazaOperator(b, OpAvandInclus);
        // The column is read from the button at the time of the click, through the same property.
        connect(b, &QToolButton::clicked, this, [this, b] { clickOperator(b->property("zrCol").toInt()); });
        FtipCond << b;
    }
    (void)reactivare;
}

// Empties all the editors and leaves the operators alone. FGolireInCurs keeps editorSchimbat from
// starting a new filter for each emptied editor when instant filtering is on.
void TDBGridFilter::golesteEditoare() {
    FGolireInCurs = true;
    for (QList<QWidget*>* lista : {&FedtCondS, &FedtCondJ})
        for (QWidget* ed : *lista) {
            if (auto* d = qobject_cast<TFiltruDataEdit*>(ed))
                d->Goleste();
            else if (auto* e = qobject_cast<QLineEdit*>(ed))
                e->clear();
        }
    FGolireInCurs = false;
}

void TDBGridFilter::ascundeEditoare() {
    for (QList<QWidget*>* lista : {&FedtCondS, &FedtCondJ})
        for (QWidget* ed : *lista)
            if (ed)
                ed->hide();
    for (QToolButton* b : FtipCond)
        b->hide();
}

// The editors are hidden first because the grid then reports visible columns only.
void TDBGridFilter::plaseazaEditoare() {
    ascundeEditoare();
    FDBGrid->LayTitleCells();
}

// Places the editors of one column under its title rectangle. The position is visual and is turned
// into the field index, which finds the editors even after columns were moved.
void TDBGridFilter::plaseazaColoana(const QRect& r, int pozitie) {
    if (!FActive || !Fcds || !Fcds->Active())
        return;
    Field* f = FDBGrid->ColumnField(pozitie);
    if (!f)
        return;
    const int i = f->Index();
    // The rebuild waits for the event loop, because this method runs inside LayTitleCells, which
    // is still walking the columns.
    if (FedtCondS.size() < FDBGrid->ColumnCount()) {
        // The grid got new columns: build their editors.
        QTimer::singleShot(0, this, [this] { Open(); });
        return;
    }
    if (i >= FedtCondS.size() || !FedtCondS[i] || !FedtCondJ[i])
        return;
    // Cells under the indicator column or the menu button get no editors.
    const int L = FDBGrid->x() + r.left() - FPanelFiltru->x();
    const int R = L + r.width();
    // A column that begins left of the viewport, and so is partly scrolled away, gets no editors,
    // and neither does one that begins under the filter button.
    const bool inVedere = r.left() >= FDBGrid->viewport()->x() && L < FButtonFiltreaza->x();
    const TEditoareVizibile v = EditoareVizibile(f->DataType(), FOnlySimpleFilter);
    const TPozitieEditor pe = PozitieEditorFiltru(L, R);
    const int dreapta = FButtonFiltreaza->x();
    // Cuts the width at the filter button and never lets it go below 0. With the button at 300, an
    // editor at 250 that wants 80 pixels gets 50.
    auto plaseaza = [&](QWidget* w, int left, int width, int top, bool arata) {
        w->setGeometry(left, top, qMax(0, qMin(width, dreapta - left)), InaltimeEditor);
        w->setVisible(arata && inVedere);
    };
    plaseaza(FedtCondS[i], pe.Left, pe.Width, 0, v.Sus);
    // With the simple filter the lower editors and the operator buttons are left as
    // ascundeEditoare put them, hidden.
    if (!FOnlySimpleFilter) {
        // An operator that needs no value hides the lower editor.
        plaseaza(FedtCondJ[i], pe.Left, pe.Width, TopEditorJos,
                 v.Jos && !(v.Operator && OperatorFaraValoare(operatorButon(FtipCond[i]))));
        if (v.Operator) {
            // A caption longer than a narrow column goes over its neighbours rather than being cut.
            const TPozitieEditor pb = PozitieButonOperator(L, R);
            const int lat = qMax(pb.Width, FtipCond[i]->sizeHint().width());
            // A wide caption moves left until it ends at the filter button, but not past 0. With
            // that button at 300, a width of 60 and a wanted left of 260, it is placed at 240.
            plaseaza(FtipCond[i], qMax(0, qMin(pb.Left, dreapta - lat)), lat, 0, true);
            FtipCond[i]->raise();
        }
    }
}

// Lays out the right side of the filter row first and the editors last, since plaseazaColoana cuts
// their widths at the filter button's new position.
void TDBGridFilter::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const int w = FPanelFiltru->width();
    // Wide enough for its caption in every language ("Filtrează" does not fit the usual width).
    const int lat = std::max(LatimeFiltreaza,
                             FButtonFiltreaza->fontMetrics().horizontalAdvance(FButtonFiltreaza->text()) +
                                 2 * FButtonFiltreaza->style()->pixelMetric(QStyle::PM_ButtonMargin));
    FButtonFiltreaza->setGeometry(w - lat, 0, lat, FPanelFiltru->height());
    // The row limit takes 70 pixels directly left of the filter button.
    FArticoleMaxPanel->setGeometry(w - lat - 70, 0, 70, 18);
    FEditFiltruAvansat->setGeometry(0, TopLiniaFiltruAvansat, w, FEditFiltruAvansat->sizeHint().height());
    if (FFLPanel->isVisible())
        FFLPanel->setGeometry(rect());
    plaseazaEditoare();
}

// Sets the row height from the simple and advanced filter settings and then lays everything out
// again.
void TDBGridFilter::calculeazaInaltimeRand() {
    const int h =
        InaltimeRandFiltru(FOnlySimpleFilter, FFiltruAvansat, FEditFiltruAvansat->sizeHint().height());
    FPanelFiltru->setFixedHeight(h);
    FButtonMenu->setFixedHeight(h);
    FButtonFiltreaza->setFixedHeight(h);
    FEditFiltruAvansat->setVisible(FFiltruAvansat);
    // The bar keeps its size, so Qt may send no resize event. The handler is called directly, with
    // the old and new size equal.
    QResizeEvent e(size(), size());
    resizeEvent(&e);
}

void TDBGridFilter::SetOnlySimpleFilter(bool v) {
    FOnlySimpleFilter = v;
    FButtonMenu->setVisible(!v);
    // The button is shown only if neither the simple nor the instant filter is on;
    // SetInstantFilter keeps the same rule.
    FButtonFiltreaza->setVisible(!v && !FInstantFilter);
    calculeazaInaltimeRand();
}

void TDBGridFilter::SetFiltruAvansat(bool v) {
    FFiltruAvansat = v;
    calculeazaInaltimeRand();
}

void TDBGridFilter::SetFilterVisible(bool v) {
    FFilterVisible = v;
    FPanelFiltru->setVisible(v);
    if (v)
        plaseazaEditoare();
}

void TDBGridFilter::SetInstantFilter(bool v) {
    FInstantFilter = v;
    // A hidden button still serves as the trigger: click() needs it to be enabled, not visible,
    // and the instant filter relies on that.
    FButtonFiltreaza->setVisible(!v && !FOnlySimpleFilter);
}

void TDBGridFilter::SetImageListOrd(const QList<QPixmap>& v) {
    FDBGrid->ImageListOrd = v;
    // The icons are drawn by the header, so its viewport has to be repainted.
    FDBGrid->horizontalHeader()->viewport()->update();
}

QString TDBGridFilter::ButtonFilterText() const {
    return FButtonFiltreaza->text();
}

void TDBGridFilter::SetButtonFilterText(const QString& v) {
    FButtonFiltreaza->setText(v);
    // The button's width depends on its caption, so the layout is run again by hand.
    QResizeEvent e(size(), size());
    resizeEvent(&e);
}

QString TDBGridFilter::ArticoleMaxText() const {
    return FArticoleMaxLabel->text();
}

void TDBGridFilter::SetArticoleMaxText(const QString& v) {
    FArticoleMaxLabel->setText(v);
}

void TDBGridFilter::SetFiltruSuplimentar(const QString& v) {
    FFiltruSuplimentar = v;
    aplicaLocal();
}

void TDBGridFilter::SetFiltruSuplimentar2(const QString& v) {
    FFiltruSuplimentar2 = v;
    aplicaLocal();
}

// Sets both extra filters before applying them, so the dataset is filtered once and not with a mix
// of old and new.
void TDBGridFilter::SeteazaFiltreSuplimentare(const QString& Filtru1, const QString& Filtru2) {
    FFiltruSuplimentar = Filtru1;
    FFiltruSuplimentar2 = Filtru2;
    aplicaLocal();
}

// ---- sort

QString TDBGridFilter::IndexFieldNames() const {
    return Fcds ? Fcds->IndexFieldNames() : QString();
}

// Sorts the dataset by a list of field names. If one of them is a blob and OnOrderDataSet is set,
// the whole list goes to the program and the local sort is cleared, so that it does not override
// the order the program makes.
void TDBGridFilter::SetIndexFieldNames(const QString& v) {
    if (!Fcds)
        return;
    if (OnOrderDataSet) {
        for (const QString& n : splitFieldNames(v)) {
            const Field* f = Fcds->FieldByName(n);
            if (isBlobType(f->DataType())) {
                // The program sorts on the server what the table cannot sort itself.
                OnOrderDataSet(this, Fcds, v);
                Fcds->SetIndexFieldNames(QString());
                return;
            }
        }
    }
    Fcds->SetIndexFieldNames(v);
}

QString TDBGridFilter::IndexName() const {
    return Fcds ? Fcds->IndexName() : QString();
}

void TDBGridFilter::SetIndexName(const QString& v) {
    if (Fcds)
        Fcds->SetIndexName(v);
}

void TDBGridFilter::OrderBy(const QString& ColName) {
    if (FDBGrid->DataSet())
        SetIndexFieldNames(ColName);
}

// Works out the new sort list from the present one, the clicked field and the Ctrl key. Nothing
// happens on an empty dataset, directly after a column was dragged, or on a blob that the program
// does not sort.
void TDBGridFilter::clickTitlu(int pozitie) {
    if (FColumnJustMoved || !Fcds || !Fcds->Active() || Fcds->IsEmpty())
        return;
    const Field* f = FDBGrid->ColumnField(pozitie);
    if (!f)
        return;
    if (isBlobType(f->DataType()) && !OnOrderDataSet)
        return;
    const bool ctrl = QApplication::keyboardModifiers() & Qt::ControlModifier;
    SetIndexFieldNames(IndexFieldNamesDupaClick(IndexFieldNames(), f->FieldName(), ctrl));
}

// ---- row limit

int TDBGridFilter::NrArticoleMax() const {
    return NrArticoleMaxDinText(FArticoleMax->text(), 100);
}

void TDBGridFilter::SetNrArticoleMax(int v) {
    FArticoleMax->setText(QString::number(v));
}

// The record count is read only from an open dataset; a closed one counts as 0. Raising the panel
// keeps it above editors that reach under it.
void TDBGridFilter::VerificaArticoleMax() {
    const bool open = Fcds && Fcds->Active();
    const bool arata = ArticoleMaxAtins(open, NrArticoleMax(), open ? Fcds->RecordCount() : 0);
    FArticoleMaxPanel->setVisible(arata);
    if (arata)
        FArticoleMaxPanel->raise();
}

// Tells whether the panel would be seen when the bar is shown, so the answer does not depend on
// the window being open yet.
bool TDBGridFilter::ArticoleMaxVizibil() const {
    return FArticoleMaxPanel->isVisibleTo(const_cast<TDBGridFilter*>(this));
}

// ---- conditions

QVariant TDBGridFilter::valoare(QWidget* editor) const {
    if (auto* d = qobject_cast<TFiltruDataEdit*>(editor))
        return d->Valoare();
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        return e->text().trimmed();
    return QVariant();
}

// Builds the conditions from the editors, lets the program see them and then filters the dataset.
// The events also get the filter in the form FiltruFormaEveniment makes for the server type, while
// the dataset uses the local text.
void TDBGridFilter::SeteazaCDS() {
    if (!Fcds || !Fcds->Active())
        return;
    // A pending edit is posted first, before the filter can move or hide the row being edited.
    PostDacaEditare(*Fcds);
    std::vector<TColoanaFiltru> coloane;
    const int n = qMin(FDBGrid->ColumnCount(), static_cast<int>(FedtCondS.size()));
    // Columns are taken in visual order, so the conditions follow the order on the screen. The map
    // then leads from the field name to its editors, and a field that is not in the map is
    // skipped.
    for (int p = 0; p < n; ++p) {
        Field* f = FDBGrid->ColumnField(p);
        if (!f)
            continue;
        const auto it = FFieldNCond.constFind(f->FieldName().toUpper());
        if (it == FFieldNCond.cend())
            continue;
        const int i = it.value();
        coloane.push_back({f->FieldName(), f->DataType(),
                           i < FtipCond.size() ? operatorButon(FtipCond[i]) : OpAvandInclus,
                           valoare(FedtCondS[i]), valoare(FedtCondJ[i])});
    }
    TOptiuniFiltru o;
    o.FiltrareLocalaPeCDS = FFiltrareLocalaPeCDS;
    o.FiltrareFormatSQL = FFiltrareFormatSQL;
    o.TableSQLAlias = FTableSQLAlias;
    o.OnlySimpleFilter = FOnlySimpleFilter;
    o.SeAnuleazaFiltrul = FswSeAnuleazaFiltrul;
    const TConditieFiltru c = ConstruiesteConditiiFiltru(coloane, o);
    FFiltruLoc = c.Filtru;
    FFiltruLocCuParam = c.FiltruCuParam;
    FParamFiltruLoc = c.Param;
    // The program may clear this in InainteDeFiltrare, for example because it filters on the
    // server; the local filter is then switched off.
    bool swFiltreazaCDS = true;
    const QString formaEveniment = FiltruFormaEveniment(FFiltruLoc, FTipServerSQL);
    if (InainteDeFiltrare) {
        FDBGrid->clearSelection();
        InainteDeFiltrare(this, formaEveniment, FFiltruLocCuParam, FParamFiltruLoc, swFiltreazaCDS);
    }
    if (swFiltreazaCDS && FFiltrareLocalaPeCDS)
        aplicaLocal();
    else
        Fcds->SetFiltered(false);
    // Runs whether or not the dataset was filtered here, and also after a text the dataset
    // refused, because aplicaLocal reports that error itself and returns normally.
    if (DupaFiltrare)
        DupaFiltrare(this, formaEveniment, FFiltruLocCuParam, FParamFiltruLoc);
}

// Joins the editors' filter with the two extra ones and sets the result on the dataset, keeping
// the current row if possible. If the text is refused, the former filter is restored and the error
// shown.
void TDBGridFilter::aplicaLocal() {
    if (!Fcds || !Fcds->Active() || !FFiltrareLocalaPeCDS)
        return;
    // An empty dataset has no row to return to, which is marked by -1.
    const ClientDataSet::Bookmark semn = Fcds->IsEmpty() ? -1 : Fcds->GetBookmark();
    // Each way out below must reach EnableControls, or the grid would stop following the dataset.
    Fcds->DisableControls();
    const QString text = FiltruCuSuplimentare(FFiltruLoc, FFiltruSuplimentar, FFiltruSuplimentar2);
    const QString vechi = Fcds->Filter();
    const bool vechiFiltrat = Fcds->Filtered();
    try {
        Fcds->SetFilter(text);
        Fcds->SetFiltered(true);
    } catch (const std::exception& e) {
        try {
            // Filtering is switched off before the old text goes back, so the two are never
            // combined. If restoring fails as well, the dataset stays unfiltered.
            Fcds->SetFiltered(false);
            Fcds->SetFilter(vechi);
            Fcds->SetFiltered(vechiFiltrat);
        } catch (const std::exception&) {
            Fcds->SetFiltered(false);
        }
        Fcds->EnableControls();
        arataEroare(textSigur(e));
        // Shows the filter that is really in force, not the refused one.
        FEditFiltruAvansat->setText(Fcds->Filter());
        return;
    }
    FEditFiltruAvansat->setText(Fcds->Filter());
    // The former row may be gone under the new filter, so the bookmark is checked before use.
    if (semn >= 0 && Fcds->BookmarkValid(semn))
        Fcds->GotoBookmark(semn);
    Fcds->EnableControls();
    FDBGrid->clearSelection();
}

void TDBGridFilter::AnuleazaFiltru() {
    golesteEditoare();
    // SeteazaCDS passes this flag on to the condition builder. It has to be cleared on an
    // exception too, or the next ordinary filter would be built as a cancellation.
    FswSeAnuleazaFiltrul = true;
    try {
        SeteazaCDS();
    } catch (...) {
        FswSeAnuleazaFiltrul = false;
        throw;
    }
    FswSeAnuleazaFiltrul = false;
}

void TDBGridFilter::AplicaFiltruAvansat() {
    if (!Fcds || !Fcds->Active())
        return;
    // The text is saved first because AnuleazaFiltru ends in aplicaLocal, which overwrites this
    // edit with the dataset's filter.
    const QString text = FEditFiltruAvansat->text();
    try {
        AnuleazaFiltru();
        FEditFiltruAvansat->setText(text);
        // The typed text is set as it stands, without the extra filters that aplicaLocal joins in.
        Fcds->SetFilter(text);
        Fcds->SetFiltered(true);
    } catch (const std::exception& e) {
        arataEroare(textSigur(e));
    }
}

void TDBGridFilter::CautaUrmatoareaDublura() {
    // The zr:: prefix picks the free function; without it the name would mean this method. The
    // present sort fields tell it what to compare.
    if (Fcds && Fcds->Active())
        zr::CautaUrmatoareaDublura(*Fcds, IndexFieldNames());
}

// Finds the field's index without regard to case. It returns -1 for an unknown name, and for every
// name while the bar is closed, because the map is then empty.
int TDBGridFilter::coloanaCamp(const QString& AFieldName) const {
    const auto it = FFieldNCond.constFind(AFieldName.toUpper());
    if (it == FFieldNCond.cend() || it.value() >= FedtCondS.size())
        return -1;
    return it.value();
}

QWidget* TDBGridFilter::EditorSus(const QString& AFieldName) const {
    const int i = coloanaCamp(AFieldName);
    return i < 0 ? nullptr : FedtCondS[i];
}

QWidget* TDBGridFilter::EditorJos(const QString& AFieldName) const {
    const int i = coloanaCamp(AFieldName);
    return i < 0 ? nullptr : FedtCondJ[i];
}

QToolButton* TDBGridFilter::ButonOperator(const QString& AFieldName) const {
    const int i = coloanaCamp(AFieldName);
    return i < 0 || i >= FtipCond.size() ? nullptr : FtipCond[i];
}

QString TDBGridFilter::Operator(const QString& AFieldName) const {
    const QToolButton* b = ButonOperator(AFieldName);
    return b ? operatorButon(b) : OpAvandInclus;
}

void TDBGridFilter::SeteazaOperator(const QString& AFieldName, const QString& AKey) {
    if (QToolButton* b = ButonOperator(AFieldName)) {
        seteazaOperator(b, AKey);
        // The new operator may need a lower editor or may have no use for one, so the row is
        // placed again.
        plaseazaEditoare();
    }
}

// Sets each button's own key again, which fetches a fresh caption and leaves the condition
// unchanged. Captions may differ in width, so the buttons are placed anew.
void TDBGridFilter::TraduceOperatorii() {
    for (QToolButton* b : FtipCond)
        seteazaOperator(b, operatorButon(b));
    plaseazaEditoare();
}

QString TDBGridFilter::operatorButon(const QToolButton* AButon) {
    return AButon->property("zrOp").toString();
}

// The key in the property is what the filter reads; the caption is for display only and must not
// be used to identify the operator.
void TDBGridFilter::seteazaOperator(QToolButton* AButon, const QString& AKey) {
    const QString cheie = CheieOperator(AKey);
    AButon->setProperty("zrOp", cheie);
    AButon->setText(CaptieOperator(cheie));
}

// A date editor or a null pointer is ignored without an error.
void TDBGridFilter::SeteazaTextEditor(QWidget* AEditor, const QString& AText) {
    if (auto* e = qobject_cast<QLineEdit*>(AEditor))
        e->setText(AText);
}

// Succeeds only if the dataset is open, the field exists and both its editors are date editors;
// the pointers may be used only after a true result.
bool TDBGridFilter::editoareData(const QString& FieldName, TFiltruDataEdit*& sus,
                                 TFiltruDataEdit*& jos) const {
    if (!Fcds || !Fcds->Active() || !Fcds->FindField(FieldName))
        return false;
    sus = qobject_cast<TFiltruDataEdit*>(EditorSus(FieldName));
    jos = qobject_cast<TFiltruDataEdit*>(EditorJos(FieldName));
    return sus && jos;
}

void TDBGridFilter::SeteazaData(quint16 Luna, quint16 An, const QString& FieldName) {
    TFiltruDataEdit *sus = nullptr, *jos = nullptr;
    // A month outside 1 to 12 gives an invalid date, and the method returns without touching the
    // editors.
    const QDate prima(An, Luna, 1);
    if (!editoareData(FieldName, sus, jos) || !prima.isValid())
        return;
    sus->SeteazaData(QDateTime(prima, QTime(0, 0)));
    // One month on and one day back gives the last day. For month 2 of 2024: 1 February, 1 March,
    // 29 February.
    jos->SeteazaData(QDateTime(prima.addMonths(1).addDays(-1), QTime(0, 0)));
    FButtonFiltreaza->click();
}

void TDBGridFilter::DeseteazaData(const QString& FieldName) {
    TFiltruDataEdit *sus = nullptr, *jos = nullptr;
    if (!editoareData(FieldName, sus, jos))
        return;
    sus->Goleste();
    jos->Goleste();
    FButtonFiltreaza->click();
}

// Puts the focus into the lower editor of the leftmost column. It returns false if that editor is
// a date editor or is hidden, for instance under an operator without a value.
bool TDBGridFilter::FocusPePrimaCasuteDeFiltru() {
    if (!Fcds || !Fcds->Active() || FedtCondJ.isEmpty())
        return false;
    const int logical = FDBGrid->ColumnLogical(0);
    if (logical < 0 || logical >= FedtCondJ.size())
        return false;
    QWidget* ed = FedtCondJ[logical];
    if (!qobject_cast<QLineEdit*>(ed) || !ed->isVisible())
        return false;
    SetFocusIfVisible(ed);
    return true;
}

void TDBGridFilter::Focus_edtCondJ(const QString& FieldName) {
    if (Fcds && Fcds->Active())
        if (QWidget* ed = EditorJos(FieldName))
            SetFocusIfVisible(ed);
}

// Moves the operator on to the next one. The key is changed first because it decides whether the
// lower editor is shown and gets the focus.
void TDBGridFilter::clickOperator(int i) {
    if (i < 0 || i >= FtipCond.size())
        return;
    QToolButton* b = FtipCond[i];
    seteazaOperator(b, UrmatorulOperator(operatorButon(b)));
    if (i < FedtCondJ.size() && FedtCondJ[i]) {
        const bool faraValoare = OperatorFaraValoare(operatorButon(b));
        FedtCondJ[i]->setVisible(!faraValoare && b->isVisible());
        if (!faraValoare)
            SetFocusIfVisible(FedtCondJ[i]);
    }
    if (FInstantFilter)
        FButtonFiltreaza->click();
}

// Filters at each change when instant filtering is on, except while golesteEditoare is emptying
// the editors.
void TDBGridFilter::editorSchimbat() {
    if (FInstantFilter && !FGolireInCurs)
        FButtonFiltreaza->click();
}

// Gives the keys of the watched widgets their meaning. Returning true consumes the key, while
// false lets the widget handle it as usual. Exceptions are shown here, since they must not pass
// through Qt's event handling.
bool TDBGridFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && watched == FDBGrid)
        return false;
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    const int key = k->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    try {
        if (watched == FDBGrid) {
            // The program sees the key before the grid does, and the grid still gets it.
            if (OnKeyDown)
                OnKeyDown(k);
            return false;
        }
        if (watched == FEditFiltruAvansat) {
            if (enter) {
                AplicaFiltruAvansat();
                return true;
            }
            if (key == Qt::Key_Escape) {
                AnuleazaFiltru();
                return true;
            }
            return false;
        }
        if (watched == FArticoleMax) {
            if (enter) {
                // The same reading as the property's, so the text and the limit agree.
                SetNrArticoleMax(NrArticoleMax());
                if (DupaSchimbareArticoleMax)
                    DupaSchimbareArticoleMax(this);
                return true;
            }
            return false;
        }
        if (watched == FFLFilter) {
            if (key == Qt::Key_Escape)
                FFLFilter->clear();
            // The key has not reached the search box yet, so the list is refilled from the event
            // loop, when the text is up to date.
            QTimer::singleShot(0, this, [this] { umpleListaColoane(); });
            return false;
        }
        auto* w = qobject_cast<QWidget*>(watched);
        // Only the filter editors carry this property; anything else goes to the inherited
        // handler.
        if (!w || !w->property("zrCol").isValid())
            return QWidget::eventFilter(watched, event);
        const int i = w->property("zrCol").toInt();
        const bool sus = w->property("zrSus").toBool();
        if (key == Qt::Key_Escape) {
            // Esc in one editor cancels the conditions of all the columns, not just its own.
            AnuleazaFiltru();
            return true;
        }
        // Enter walks through the pair: from the upper editor to the lower, and there it presses
        // the filter button. Down and Up move between the two.
        if (sus && (enter || key == Qt::Key_Down)) {
            SetFocusIfVisible(FedtCondJ.value(i));
            return true;
        }
        if (!sus && enter) {
            FButtonFiltreaza->click();
            return true;
        }
        if (!sus && key == Qt::Key_Up) {
            SetFocusIfVisible(FedtCondS.value(i));
            return true;
        }
    } catch (const std::exception& e) {
        arataEroare(textSigur(e));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- editing

void TDBGridFilter::EnableEditing() {
    // Cells are selected one by one here, so the user can see which one will be edited.
    FDBGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    FDBGrid->setShowGrid(true);
    FDBGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
}

void TDBGridFilter::DisableEditing(bool AShowRowSelection) {
    FDBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With false only the edit triggers are removed; the selection mode and the grid lines stay as
    // they were.
    if (AShowRowSelection) {
        FDBGrid->setShowGrid(true);
        FDBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
}

void TDBGridFilter::DisableEditingWithInstantFilter(bool AAlowCopy) {
    DisableEditing(true);
    // DisableEditing(true) has just chosen whole rows, so selecting cells for copying must be set
    // after it.
    if (AAlowCopy)
        FDBGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    SetInstantFilter(true);
}

// ---- columns

void TDBGridFilter::HideColumn(const QString& AColName) {
    FHidenColumns << AColName;
    // A column the program hides stays out of the chooser.
    std::erase_if(FColumnsVisible, [&](const auto& e) { return sameFieldName(e.first, AColName); });
    for (int p = 0; p < FDBGrid->ColumnCount(); ++p)
        if (sameFieldName(FDBGrid->ColumnFieldName(p), AColName)) {
            FDBGrid->SetColumnVisible(p, false);
            break;
        }
}

// Applies the visibility of each column by three cases. A column in FColumnsVisible gets the
// user's choice; one hidden by the program is hidden and not recorded; a new one is recorded with
// its present state. The record is what the chooser lists.
void TDBGridFilter::aplicaVizibilitate() {
    for (int p = 0; p < FDBGrid->ColumnCount(); ++p) {
        const QString name = FDBGrid->ColumnFieldName(p);
        auto it = std::find_if(FColumnsVisible.begin(), FColumnsVisible.end(),
                               [&](const auto& e) { return sameFieldName(e.first, name); });
        if (it != FColumnsVisible.end()) {
            FDBGrid->SetColumnVisible(p, it->second);
            continue;
        }
        const bool ascunsaDeProgram = std::any_of(FHidenColumns.cbegin(), FHidenColumns.cend(),
                                                  [&](const QString& h) { return sameFieldName(h, name); });
        if (ascunsaDeProgram)
            FDBGrid->SetColumnVisible(p, false);
        else
            FColumnsVisible.emplace_back(name, FDBGrid->ColumnVisible(p));
    }
}

// Joins the names with commas, so a field name must not contain one. Columns hidden by the program
// are not in the list.
QString TDBGridFilter::GetUserHidenColumns() const {
    QStringList r;
    for (const auto& [name, visible] : FColumnsVisible)
        if (!visible)
            r << name;
    return r.join(u',');
}

// Shows all recorded columns and then hides the listed ones, so an empty list shows them all.
// Names are trimmed, and unknown ones are ignored; it therefore has an effect only after an
// activation has filled FColumnsVisible.
void TDBGridFilter::SetUserHidenColumns(const QString& AList) {
    for (auto& e : FColumnsVisible)
        e.second = true;
    for (const QString& item : AList.split(u',', Qt::SkipEmptyParts)) {
        const QString name = item.trimmed();
        for (auto& e : FColumnsVisible)
            if (sameFieldName(e.first, name))
                e.second = false;
    }
    aplicaVizibilitate();
    plaseazaEditoare();
}

void TDBGridFilter::umpleListaColoane() {
    // Adding items and setting their data raises itemChanged, which would copy a half-filled list
    // back and take the focus.
    FUmplereLista = true;
    FFLList->clear();
    const QString cautare = FFLFilter->text();
    for (const auto& [name, visible] : FColumnsVisible) {
        const QString afisat = TraduceNumeCamp(name);
        if (!ColoanaPotrivitaCautarii(afisat, cautare))
            continue;
        // AddItem gives no row back. The new item is the only one without a name in Qt::UserRole +
        // 1, and the loop below finds it by that.
        FFLList->AddItem(afisat, visible);
        // Sorted: the new item is wherever its text falls.
        for (int i = 0; i < FFLList->count(); ++i)
            if (!FFLList->item(i)->data(Qt::UserRole + 1).isValid()) {
                FFLList->item(i)->setData(Qt::UserRole + 1, name);
                break;
            }
    }
    FUmplereLista = false;
}

// Copies the ticks of the listed items only. Columns left out by the search keep their state, so
// "Toate" changes just the columns that are in the list.
void TDBGridFilter::copiazaBifeInHarta() {
    for (int i = 0; i < FFLList->count(); ++i) {
        const QString name = FFLList->item(i)->data(Qt::UserRole + 1).toString();
        for (auto& e : FColumnsVisible)
            if (sameFieldName(e.first, name))
                e.second = FFLList->Checked(i);
    }
}

void TDBGridFilter::DeschideColoane() {
    FFLFilter->clear();
    // Clearing the search box by code sends no key event, so the list has to be filled here.
    umpleListaColoane();
    const int latime = FFLList->MaxNecessaryCompWidth();
    // Each cell is as wide as the widest text, which lines the wrapped items up in columns.
    FFLList->setGridSize(QSize(latime, FFLList->ItemHeight()));
    FFLPanel->setGeometry(rect());
    FFLPanel->show();
    FFLPanel->raise();
    FFLFilter->setFocus();
}

// The ticks are already in FColumnsVisible, so activating again is enough to apply them; the typed
// conditions stay. SetActive clears FSetariRefacute, so its value is saved and put back.
void TDBGridFilter::ColumnChooserOK() {
    FFLPanel->hide();
    const bool rebuild = FOpenWithColumnsRebuild;
    const bool refacute = FSetariRefacute;
    // Rebuilding the columns is switched off for this activation only, and the remembered choice
    // returns afterwards.
    FOpenWithColumnsRebuild = false;
    SetActive(true);
    FOpenWithColumnsRebuild = rebuild;
    FSetariRefacute = refacute;
}

void TDBGridFilter::ColumnChooserCancel() {
    // Ticks were recorded as they were made, so cancelling drops the whole record. The activation
    // then records each column again as the grid shows it now.
    FColumnsVisible.clear();
    FFLPanel->hide();
    const bool rebuild = FOpenWithColumnsRebuild;
    FOpenWithColumnsRebuild = false;
    SetActive(true);
    FOpenWithColumnsRebuild = rebuild;
}

} // namespace zr
