/*
 * Shows a filtered list of offers and, beside it, the window drawings, stations and accessories of
 * the chosen one. The engine object FWAtchBaza reads the data and paints the cells; this window
 * hands it the filters, starts its refresh and gets a callback before and after the details are
 * read, to save and restore the grid layouts. Filter controls lead to btnRefresh_2Click, guarded
 * by a flag against re-entry, except that a typed cycle code waits for Enter. Code that sets a
 * control itself blocks its signals, so one action gives one refresh. Cells of the two data grids
 * are painted from cloned cursors, which must be dropped when their source is read again.
 */
#include "station/Urmarire.h"

#include "foundation/QKClientDataSet.h"
#include "foundation/ZRConnection.h"
#include "graphics/DBGridFilterConditii.h"
#include "graphics/ZRCanvas.h"
#include "graphics/widgets/DBGridFilter.h"
#include "graphics/widgets/DBGridPatch.h"
#include "graphics/widgets/FunctiiSalvareSetariWidgets.h"
#include "graphics/widgets/QKComboBox.h"
#include "platform/Exceptions.h"
#include "station/ServiciiStatie.h"
#include "tracking/widgets/ZROrvellWatchBaza.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zr {

namespace {

// Section names of the saved grid layouts in the ini file; saving and loading must use the same
// one, and a changed name loses the stored layout.
const QString kSectOferte = QStringLiteral("dbgfOferte_2");
const QString kSectPosturi = QStringLiteral("dbgPreview_2_Posturi");
const QString kSectAccesorii = QStringLiteral("dbgAccesorii");
// Stands for "no date" in the date edit; Data() and SeteazaData() translate it to and from an
// invalid QDateTime.
const QDate kFaraData(1899, 12, 30);

// Draws each cell of the drawings grid through the window.
class TDelegatDesen : public QStyledItemDelegate {
public:
    using TPictor = std::function<void(QPainter&, const QRect&, int, int)>;
    TDelegatDesen(TPictor APictor, QObject* AParent)
        : QStyledItemDelegate(AParent), FPictor(std::move(APictor)) {}
    // The base class is not called, so text, selection and background appear only if the painter
    // draws them. The painter takes the column first, then the row.
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        FPictor(*p, o.rect, i.column(), i.row());
    }

private:
    TPictor FPictor;
};

// QRect::right() and bottom() name the last pixel inside, while TRect edges lie one past it: a
// cell at 10 with width 120 has right() 129 and becomes 130.
TRect dreptunghi(const QRect& r) {
    return TRect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

// Points the painting cursor at a grid row, cloning the source again when it changed under it.
ClientDataSet* randPentruDesen(std::unique_ptr<TQKClientDataSet>& AClona, ClientDataSet* ASursa, int ARand) {
    // ARand counts from 0. A closed source or a row outside it gives null, and the callers then
    // leave the cell as the grid drew it.
    if (!ASursa || !ASursa->Active() || ARand < 0 || ARand >= ASursa->RecordCount())
        return nullptr;
    // Only the record count is compared, so a source read again with the same number of rows looks
    // unchanged. That is why the refresh and the details callback reset the clones themselves.
    if (!AClona || !AClona->Active() || AClona->RecordCount() != ASursa->RecordCount()) {
        AClona = std::make_unique<TQKClientDataSet>();
        AClona->CloneCursor(*ASursa);
    }
    // Record numbers count from 1, grid rows from 0. The returned cursor stays owned by AClona and
    // is valid until that is reset or cloned again.
    AClona->SetRecNo(ARand + 1);
    return AClona.get();
}

} // namespace

int NrColoaneDesene(int ALatime) {
    // Whole drawings only, and at least one column, because the cell numbering and the row count
    // both depend on a column count above zero.
    return std::max(1, ALatime / kLatimeDesen);
}

int NrRanduriDesene(int ANrFerestre, int ANrColoane) {
    // Integer division plus one: 10 windows in 4 columns give 3 rows, 8 give 3 as well, and none
    // give 1.
    return std::max(0, ANrFerestre) / std::max(1, ANrColoane) + 1;
}

// Empty text, letters and numbers too large for an int all give AInvalid, which the caller picks:
// 0 when refreshing, -1 while the code is being typed.
int CicluDinText(const QString& AText, int AInvalid) {
    bool ok = false;
    const int v = AText.trimmed().toInt(&ok);
    return ok ? v : AInvalid;
}

// An empty result means "not a final-station column", and the caller keeps the title it has. With
// number 3 taken from Final3 and a station named A, the title is "A (Final3)".
QString TitluColoanaFinal(const QString& AFieldName, const std::function<QString(int)>& ANumePost) {
    if (!AFieldName.startsWith(QLatin1String("Final"), Qt::CaseInsensitive))
        return QString();
    int nr = 0;
    try {
        nr = TZROrvellWathBaza::NrPostDinCampFinal(AFieldName);
    } catch (const EConvertError&) {
        // A name that begins with Final but carries no number is an ordinary column, not an error
        // to report.
        return QString();
    }
    if (nr <= 0)
        return QString();
    return ANumePost(nr) + QStringLiteral(" (") + AFieldName + u')';
}

TFiltruDBGrid FiltruOferteDinGrila(const QString& AFiltru, const QString& AFiltruCuParam,
                                   const TArrayOfVariant& AParam) {
    TFiltruDBGrid r;
    // Word boundaries keep names such as DataFinal out, while Final3, O.Final3 and TableYear match
    // in either case. The O. prefix is the table alias given to the grid in the constructor.
    static const QRegularExpression calculate(QStringLiteral("\\b(O\\.)?(Final\\w*|TableYear)\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    // One such field sends the whole filter to the local side, the parts on other fields included.
    // Exactly one side is filled: FiltruLocal here, or Conditie with its parameters below.
    if (calculate.match(AFiltruCuParam).hasMatch()) {
        r.FiltruLocal = AFiltru;
        return r;
    }
    r.Conditie = AFiltruCuParam;
    r.Param = ParametriFiltru(AParam);
    return r;
}

bool FiltreEgale(const TFiltruDBGrid& A, const TFiltruDBGrid& B) {
    if (A.Conditie != B.Conditie || A.FiltruLocal != B.FiltruLocal)
        return false;
    // The name lists must agree in order as well as content; the values are then compared name by
    // name, and one that cannot be found on either side counts as a difference.
    const QStringList na = A.Param.names(), nb = B.Param.names();
    if (na != nb)
        return false;
    for (const QString& n : na) {
        const QVariant* a = A.Param.find(n);
        const QVariant* b = B.Param.find(n);
        if (!a || !b || *a != *b)
            return false;
    }
    return true;
}

TFormUrmarire::TFormUrmarire(const TContextFerestre& AContext, QWidget* AParent)
    : TFereastraCopil(AParent), FContext(AContext) {
    setWindowTitle(QStringLiteral("Urmărire"));
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);

    auto* sus = new QWidget(this);
    sus->setFixedHeight(41);
    auto* ls = new QHBoxLayout(sus);
    ls->setContentsMargins(4, 2, 4, 2);
    ls->addWidget(new QLabel(QStringLiteral("Create în"), sus));
    cboxPerioadaOf = new TQKComboBox(sus);
    cboxPerioadaOf->setObjectName(QStringLiteral("cboxPerioadaOf"));
    cboxPerioadaOf->setMaxVisibleItems(20);
    ls->addWidget(cboxPerioadaOf);
    ls->addWidget(new QLabel(QStringLiteral("Dată"), sus));
    dtpDataProductie = new QDateEdit(sus);
    dtpDataProductie->setObjectName(QStringLiteral("dtpDataProductie"));
    dtpDataProductie->setCalendarPopup(true);
    dtpDataProductie->setMinimumDate(kFaraData);
    // QDateEdit shows this text at its minimum date, so the "no date" value appears blank. It has
    // to be a space, because an empty text switches the feature off.
    dtpDataProductie->setSpecialValueText(QStringLiteral(" "));
    dtpDataProductie->setDate(kFaraData);
    ls->addWidget(dtpDataProductie);
    ls->addWidget(new QLabel(QStringLiteral("Cod Ciclu"), sus));
    edtCodCicluProd = new QLineEdit(sus);
    edtCodCicluProd->setObjectName(QStringLiteral("edtCodCicluProd"));
    edtCodCicluProd->setFixedWidth(80);
    ls->addWidget(edtCodCicluProd);
    cbxDoarComandCurenta = new QCheckBox(QStringLiteral("Doar comanda curentă"), sus);
    cbxDoarComandCurenta->setObjectName(QStringLiteral("cbxDoarComandCurenta"));
    cbxDoarComandCurenta->setChecked(true);
    ls->addWidget(cbxDoarComandCurenta);
    btnRefresh_2 = new QPushButton(QStringLiteral("Reîmprospătare"), sus);
    btnRefresh_2->setObjectName(QStringLiteral("btnRefresh_2"));
    ls->addWidget(btnRefresh_2);
    ls->addStretch();
    l->addWidget(sus);

    auto* split = new QSplitter(Qt::Horizontal, this);
    dbgfOferte = new TDBGridFilter(split);
    dbgfOferte->setObjectName(QStringLiteral("dbgfOferte"));
    dbgfOferte->setMinimumSize(100, 100);
    dbgfOferte->SetButtonFilterText(QStringLiteral("Filtreaza"));
    dbgfOferte->SetArticoleMaxText(QStringLiteral("Max."));
    dbgfOferte->SetInstantFilter(false);
    auto* pnlPreview2 = new QWidget(split);
    pnlPreview2->setObjectName(QStringLiteral("pnlPreview2"));
    pnlPreview2->setMinimumWidth(100);
    auto* lp = new QVBoxLayout(pnlPreview2);
    lp->setContentsMargins(0, 0, 0, 0);
    dgDesenFer = new QTableWidget(pnlPreview2);
    dgDesenFer->setObjectName(QStringLiteral("dgDesenFer"));
    dgDesenFer->horizontalHeader()->hide();
    dgDesenFer->verticalHeader()->hide();
    dgDesenFer->horizontalHeader()->setDefaultSectionSize(kLatimeDesen);
    dgDesenFer->verticalHeader()->setDefaultSectionSize(120);
    dgDesenFer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dgDesenFer->setSelectionMode(QAbstractItemView::SingleSelection);
    // setItemDelegate does not take ownership; the table given as parent at the end of the call is
    // what deletes the delegate.
    dgDesenFer->setItemDelegate(new TDelegatDesen(
        [this](QPainter& p, const QRect& r, int c, int rand) {
            TQPainterCanvas canvas(&p);
            bool selectat = false;
            // Painted first, so that a drawing that stops halfway or fails stands on white and not
            // on old pixels.
            p.fillRect(r, Qt::white);
            // Cells are numbered row by row from 0: row 2, column 1 of a grid with 4 columns is 9.
            // dgDesenFerSelectCell uses the same formula and must change together with this one.
            const int nr = rand * dgDesenFer->columnCount() + c;
            try {
                FWAtchBaza->DeseneazaFereastra(canvas, nr, dreptunghi(r), selectat);
            } catch (const std::exception&) {
                // a drawing that fails leaves its cell empty
            }
        },
        dgDesenFer));
    dgDesenFer->hide();
    lp->addWidget(dgDesenFer, 1);
    dbgPosturiFer = new TDBGrid(pnlPreview2);
    dbgPosturiFer->setObjectName(QStringLiteral("dbgPosturiFer"));
    dbgPosturiFer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgPosturiFer->setFixedHeight(67);
    lp->addWidget(dbgPosturiFer);
    auto* pnlAccesorii = new QWidget(pnlPreview2);
    pnlAccesorii->setObjectName(QStringLiteral("pnlAccesorii"));
    pnlAccesorii->setFixedHeight(105);
    auto* la = new QVBoxLayout(pnlAccesorii);
    la->setContentsMargins(0, 0, 0, 0);
    la->addWidget(new QLabel(QStringLiteral("Accesorii"), pnlAccesorii));
    dbgAccesorii = new TDBGrid(pnlAccesorii);
    dbgAccesorii->setObjectName(QStringLiteral("dbgAccesorii"));
    dbgAccesorii->setEditTriggers(QAbstractItemView::NoEditTriggers);
    la->addWidget(dbgAccesorii);
    lp->addWidget(pnlAccesorii);
    split->addWidget(dbgfOferte);
    split->addWidget(pnlPreview2);
    split->setStretchFactor(1, 1);
    l->addWidget(split, 1);
    resize(830, 608 + 30);

    // FormCreate
    TDataModuleOrvellClient& c = *FContext.Core;
    // Created after the widgets and before the callbacks and data sources below, which all refer
    // to it.
    FWAtchBaza = std::make_unique<TZROrvellWathBaza>(c);
    FWAtchBaza->Before_uqOferteAfterScroll = [this](ClientDataSet&) { InainteDeDetalii(); };
    FWAtchBaza->After_uqOferteAfterScroll = [this](ClientDataSet&, int n) { DupaDetalii(n); };
    dbgfOferte->SetCDS(&FWAtchBaza->uqOferte());
    // Filters are built as SQL with parameters and handed to InainteDeFiltrare, which passes them
    // to the engine, instead of being applied by the grid to the rows it already has.
    dbgfOferte->SetFiltrareLocalaPeCDS(false);
    dbgfOferte->SetFiltrareFormatSQL(true);
    dbgfOferte->SetTableSQLAlias(QStringLiteral("O"));
    dbgfOferte->SetTipServerSQL(c.ZRConn().ServerType());
    // The same limit is given to the engine at every refresh as Oferte_2_NrArticoleMax; the two
    // belong together.
    dbgfOferte->SetNrArticoleMax(300);
    dbgfOferte->InainteDeFiltrare = [this](TDBGridFilter*, const QString& f, const QString& fp,
                                           const TArrayOfVariant& p, bool&) { InainteDeFiltrare(f, fp, p); };
    dbgfOferte->ExtDBGridDrawColumnCell = [this](QPainter& p, const QRect& r, int rand, Field* f, bool) {
        // Painting walks over many rows, and doing so on the query itself would move the chosen
        // offer. The clone has a cursor of its own.
        ClientDataSet* ds = randPentruDesen(FClonaOferte, &FWAtchBaza->uqOferte(), rand);
        if (!ds || !f)
            return;
        TQPainterCanvas canvas(&p);
        try {
            FWAtchBaza->DeseneazaCampListaOferte(canvas, *ds, f->FieldName(), dreptunghi(r));
        } catch (const std::exception&) {
            // the cell keeps its text
        }
    };
    dbgPosturiFer->SetDataSet(&FWAtchBaza->vtListaFerClona());
    dbgPosturiFer->OnDrawColumnCell = [this](QPainter& p, const QRect& r, int rand, Field* f, bool) {
        ClientDataSet* ds = randPentruDesen(FClonaPosturi, &FWAtchBaza->vtListaFerClona(), rand);
        // Memo columns keep the text the grid wrote, except the defects the engine draws itself.
        const bool memo = f && (f->DataType() == FieldType::Memo || f->DataType() == FieldType::WideMemo);
        if (!ds || !f || (memo && f->FieldName().compare(u"DEFECT_INFO", Qt::CaseInsensitive) != 0))
            return;
        TQPainterCanvas canvas(&p);
        try {
            FWAtchBaza->Deseneaza_Preview_2_PosturiDrawColumnCell(canvas, *ds, f->FieldName(), dreptunghi(r),
                                                                  false, 0);
        } catch (const std::exception&) {
            // the cell keeps its text
        }
    };
    dbgAccesorii->SetDataSet(&FWAtchBaza->vtAccesoriiCopy());
    // The copies are filled again after every element: their columns get the stations' names
    // and the shown set each time, not only when the details were first read.
    for (TDBGrid* g : {dbgPosturiFer, dbgAccesorii})
        connect(g->GridModel(), &QAbstractItemModel::modelReset, this, [this, g] {
            if (g->DataSet() && g->DataSet()->Active())
                ColoaneDetalii(*g);
        });

    // Connected after the controls got their starting values, so filling them in above starts no
    // refresh. The check box uses clicked, which reacts to the worker and not to setChecked.
    connect(btnRefresh_2, &QPushButton::clicked, this, [this] { btnRefresh_2Click(); });
    connect(cboxPerioadaOf, &QComboBox::currentIndexChanged, this, [this] { cboxPerioadaOfChange(); });
    connect(cbxDoarComandCurenta, &QCheckBox::clicked, this, [this] { cbxDoarComandCurentaClick(); });
    connect(dtpDataProductie, &QDateEdit::dateChanged, this, [this] { dtpDataProductieChange(); });
    connect(edtCodCicluProd, &QLineEdit::textChanged, this, [this] { edtCodCicluProdChange(); });
    connect(edtCodCicluProd, &QLineEdit::returnPressed, this, [this] { edtCodCicluProdEnter(); });
    // The signal delivers row then column, the handler takes column then row, hence the swap.
    connect(dgDesenFer, &QTableWidget::cellClicked, this,
            [this](int r, int c) { dgDesenFerSelectCell(c, r); });
    CopiazaPosturiFinale();
    // The getter may be absent, and a width that was not stored is -1, so only a positive one
    // replaces the size from the layout.
    if (FContext.LatimeOferteUrmarire && FContext.LatimeOferteUrmarire() > 0)
        dbgfOferte->resize(FContext.LatimeOferteUrmarire(), dbgfOferte->height());
}

// The engine and the clones are members and go before the child widgets, which the base class
// deletes afterwards. The grids must therefore let go of them here, and the engine must lose its
// callbacks so that it cannot call a half-destroyed window. The layouts are saved first, while the
// grids still have their data and columns.
TFormUrmarire::~TFormUrmarire() {
    SalveazaGrile();
    dbgfOferte->InainteDeFiltrare = nullptr;
    dbgfOferte->ExtDBGridDrawColumnCell = nullptr;
    dbgPosturiFer->OnDrawColumnCell = nullptr;
    FWAtchBaza->Before_uqOferteAfterScroll = nullptr;
    FWAtchBaza->After_uqOferteAfterScroll = nullptr;
    dbgfOferte->SetCDS(nullptr);
    dbgPosturiFer->SetDataSet(nullptr);
    dbgAccesorii->SetDataSet(nullptr);
}

// The three saves share one try: a failure in one skips those after it, and closing the window
// goes on.
void TFormUrmarire::SalveazaGrile() {
    const QString ini = FContext.Core->FisierIni();
    try {
        SalveazaSetariDBGridFilter(dbgfOferte, kSectOferte, ini);
        SalveazaColoaneDbGrid(dbgPosturiFer, kSectPosturi, ini);
        SalveazaColoaneDbGrid(dbgAccesorii, kSectAccesorii, ini);
    } catch (const std::exception&) {
        // layouts that cannot be written are lost
    }
}

// Either list may have no source, and the engine then keeps what it has. Called again for every
// displayed element, so later edits of the lists reach the engine.
void TFormUrmarire::CopiazaPosturiFinale() {
    if (FContext.PosturiFinalFer)
        TZROrvellWathBaza::SeteazaListaCampuriFinaleDinMemo(FWAtchBaza->PosturiFinalFer(),
                                                            FContext.PosturiFinalFer());
    if (FContext.PosturiFinalAcc)
        TZROrvellWathBaza::SeteazaListaCampuriFinaleDinMemo(FWAtchBaza->PosturiFinalAcc(),
                                                            FContext.PosturiFinalAcc());
}

void TFormUrmarire::showEvent(QShowEvent* AEvent) {
    TFereastraCopil::showEvent(AEvent);
    // Only the first showing fills the periods; hiding and showing the window again keeps the
    // worker's choice.
    if (!FAfisat) {
        FAfisat = true;
        FormShow();
    }
}

void TFormUrmarire::FormShow() {
    // The second period is preselected, provided the list was filled and has one. The signal is
    // blocked, so opening the window does not run the query.
    if (CompleteazaPerioadele() && cboxPerioadaOf->count() > 1) {
        const QSignalBlocker b(cboxPerioadaOf);
        cboxPerioadaOf->setCurrentIndex(1);
    }
}

// Fetches into a local list first, so with no connection or a failed read the combo box keeps its
// entries and its choice, and the result is false.
bool TFormUrmarire::CompleteazaPerioadele() {
    TDataModuleOrvellClient& c = *FContext.Core;
    if (!c.ZRConn().Connected())
        return false;
    QStringList perioade;
    try {
        c.CompleteazaPerioadeOferte(perioade, true);
    } catch (const Exception&) {
        return false;
    }
    // The same period stays chosen, named in the current language.
    const int ales = cboxPerioadaOf->currentIndex();
    // Clearing and filling change the current index, and each change would otherwise clear the
    // date and start a refresh.
    const QSignalBlocker b(cboxPerioadaOf);
    cboxPerioadaOf->clear();
    cboxPerioadaOf->addItems(perioade);
    // The choice is kept by position, since the names may have changed language. With position 5
    // chosen and only 3 new entries nothing is selected; an empty choice (-1) stays empty.
    cboxPerioadaOf->setCurrentIndex(ales < cboxPerioadaOf->count() ? ales : -1);
    return true;
}

void TFormUrmarire::DupaTraducere() {
    // A list that was not filled yet is left to FormShow, which also makes the first selection.
    if (cboxPerioadaOf->count() > 0)
        CompleteazaPerioadele();
}

// The "no date" value becomes an invalid QDateTime, any other day becomes its midnight.
QDateTime TFormUrmarire::Data() const {
    const QDate d = dtpDataProductie->date();
    return d == kFaraData ? QDateTime() : QDateTime(d, QTime(0, 0));
}

void TFormUrmarire::SeteazaData(const QDateTime& AData) {
    // Blocked so that setting the date from code neither resets the period nor refreshes; the
    // callers do the refresh themselves.
    const QSignalBlocker b(dtpDataProductie);
    dtpDataProductie->setDate(AData.isValid() ? AData.date() : kFaraData);
}

void TFormUrmarire::btnRefresh_2Click() {
    TZROrvellWathBaza& w = *FWAtchBaza;
    // A filter or control event that arrives while the list is being rebuilt would come back here;
    // it returns at once instead of reopening the query inside itself.
    if (w.swRefresh_2)
        return;
    w.swRefresh_2 = true;
    try {
        dgDesenFer->hide();
        const QString ini = FContext.Core->FisierIni();
        // Saved before the query is reopened, because the same section is loaded back into the
        // grid once the new rows are there.
        SalveazaSetariDBGridFilter(dbgfOferte, kSectOferte, ini);
        // The engine reads its filters from these members, so all of them must be set before
        // Refresh_2. A cycle text that is no number counts as 0 here.
        w.PerioadaOf_TextTradus = cboxPerioadaOf->currentText();
        w.UrmarireCl().DataProductiePtFiltru = Data();
        w.UrmarireCl().CicluProductiePtFiltru = CicluDinText(edtCodCicluProd->text(), 0);
        w.UrmarireCl().DoarComandaCurenta = cbxDoarComandCurenta->isChecked();
        w.Oferte_2_NrArticoleMax = 300;
        // Dropped before the read so that no clone of the old rows remains, and again after it,
        // since a repaint in between may have made a new one.
        FClonaOferte.reset();
        w.Refresh_2(true);
        FClonaOferte.reset();
        if (w.uqOferte().Active()) {
            // Needs an open query; when the refresh leaves it closed, the layout and the titles
            // are not touched.
            dbgfOferte->SetActive(true);
            dbgfOferte->VerificaArticoleMax();
            dbgfOferte->SetFilterVisible(true);
            IncarcaSetariDBGridFilter(dbgfOferte, kSectOferte, ini);
            // The column's title and the field's label both name the final station.
            TDataModuleOrvellClient& c = *FContext.Core;
            TZRQuery& o = w.uqOferte();
            for (int i = 0; i < o.FieldCount(); ++i) {
                Field* f = o.Fields(i);
                // Done after the layout was loaded, because a stored layout brings back the titles
                // it was saved with. Fields that are not final-station columns give an empty title
                // and are skipped.
                const QString t = TitluColoanaFinal(f->FieldName(), [&c](int nr) { return c.NumePost(nr); });
                if (t.isEmpty())
                    continue;
                f->SetDisplayLabel(t);
                dbgfOferte->DBGrid()->GridModel()->SetColumnTitle(f->Index(), t);
            }
        }
    } catch (const Exception& e) {
        // Cleared here as well as at the normal end: left set, it would make later refreshes
        // return without doing anything.
        w.swRefresh_2 = false;
        if (FContext.Dialog)
            FContext.Dialog->Eroare(e.message());
        return;
    }
    w.swRefresh_2 = false;
}

void TFormUrmarire::AsazaDesenele() {
    // The panel's width: the grid itself is hidden while the details are read and has no width.
    const int coloane = NrColoaneDesene(dgDesenFer->parentWidget()->width());
    // Nothing is done when both counts already fit, which is the usual case during small resizes.
    if (coloane == dgDesenFer->columnCount() &&
        dgDesenFer->rowCount() == NrRanduriDesene(FNrFerestre, coloane))
        return;
    // A new column count gives each cell another window number, so the visible cells must be
    // painted again.
    dgDesenFer->setColumnCount(coloane);
    dgDesenFer->setRowCount(NrRanduriDesene(FNrFerestre, coloane));
    dgDesenFer->viewport()->update();
}

void TFormUrmarire::resizeEvent(QResizeEvent* AEvent) {
    TFereastraCopil::resizeEvent(AEvent);
    // Works from the window count remembered at the last reading of details, so resizing needs no
    // query.
    AsazaDesenele();
}

// Chooses the shown columns and then corrects the titles. It has to run after a stored layout is
// loaded and after each reset of the grid's model, as both can bring other titles.
void TFormUrmarire::ColoaneDetalii(TDBGrid& AGrid) {
    SeteazaColoaneDBGridUrmarire(AGrid, *FWAtchBaza);
    // A stored layout keeps the titles it was saved with; a station's column shows its name.
    ClientDataSet* ds = AGrid.DataSet();
    for (int i = 0; ds && i < ds->FieldCount(); ++i) {
        const Field* f = ds->Fields(i);
        if (TZROrvellWathBaza::NrPostDinNumeColoana(f->FieldName()) > 0)
            AGrid.GridModel()->SetColumnTitle(i, f->DisplayLabel());
    }
}

// Called by the engine before it reads the details of another offer. The layouts are saved now,
// while the columns are still those the worker arranged, and DupaDetalii loads them back.
void TFormUrmarire::InainteDeDetalii() {
    dgDesenFer->hide();
    const QString ini = FContext.Core->FisierIni();
    SalveazaColoaneDbGrid(dbgPosturiFer, kSectPosturi, ini);
    SalveazaColoaneDbGrid(dbgAccesorii, kSectAccesorii, ini);
    TZROrvellWathBaza& w = *FWAtchBaza;
    // Every reading starts from these four values, so nothing set for the previous offer carries
    // over.
    w.AccVizibil = true;
    w.TermVizibil = false;
    w.RameVizibil = false;
    w.PrUnicVizibil = false;
}

void TFormUrmarire::DupaDetalii(int ANrFerestre) {
    const QString ini = FContext.Core->FisierIni();
    // The new offer may have as many rows as the last one, which the count check in
    // randPentruDesen would not notice.
    FClonaPosturi.reset();
    TZROrvellWathBaza& w = *FWAtchBaza;
    if (w.vtListaFerClona().Active()) {
        // The order matters: the stored layout first, then ColoaneDetalii, which replaces its old
        // station titles.
        IncarcaColoaneDbGrid(dbgPosturiFer, kSectPosturi, ini);
        ColoaneDetalii(*dbgPosturiFer);
    }
    // AsazaDesenele takes the count from this member, so it is stored before the call.
    FNrFerestre = ANrFerestre;
    AsazaDesenele();
    // Undoes the hiding done before the reading, but only when the offer has at least one window
    // row.
    dgDesenFer->setVisible(w.uqListaFer().Active() && !w.uqListaFer().IsEmpty());
    dgDesenFer->viewport()->update();
    if (w.vtAccesoriiCopy().Active()) {
        IncarcaColoaneDbGrid(dbgAccesorii, kSectAccesorii, ini);
        ColoaneDetalii(*dbgAccesorii);
    }
}

void TFormUrmarire::dgDesenFerSelectCell(int ACol, int ARow) {
    TZROrvellWathBaza& w = *FWAtchBaza;
    // Same numbering as in the painter: row 1, column 2 of 4 columns is 6.
    const int nr = ARow * dgDesenFer->columnCount() + ACol;
    TZRQuery& q = w.uqListaFer();
    try {
        // A closed query is not searched. When the window is found, moving the cursor to it is all
        // that happens here; otherwise the details are filtered with no window given.
        if (!q.Active() || !q.Locate(QStringLiteral("NrCrt"), nr))
            w.FiltreazaDetaliiDupaFereastra(nullptr);
    } catch (const Exception& e) {
        if (FContext.Dialog)
            FContext.Dialog->Eroare(e.message());
    }
    // Outside the try, so the drawings are repainted to match the engine's state after an error
    // too.
    dgDesenFer->viewport()->update();
}

void TFormUrmarire::InainteDeFiltrare(const QString& AFiltru, const QString& AFiltruCuParam,
                                      const TArrayOfVariant& AParam) {
    // A grid detached from its data has nothing to filter.
    if (!dbgfOferte->CDS())
        return;
    const TFiltruDBGrid f = FiltruOferteDinGrila(AFiltru, AFiltruCuParam, AParam);
    // The grid may report a filter that is already in force; only a real change is worth another
    // query.
    if (FiltreEgale(f, FWAtchBaza->FiltruDBGridOferte))
        return;
    // Stored before the refresh, which takes the filter from the engine and not from the grid.
    FWAtchBaza->FiltruDBGridOferte = f;
    btnRefresh_2Click();
}

void TFormUrmarire::cboxPerioadaOfChange() {
    // Period and creation date exclude each other: choosing a period clears the date, and choosing
    // a date puts the period back to its first entry.
    SeteazaData(QDateTime());
    btnRefresh_2Click();
}

void TFormUrmarire::cbxDoarComandCurentaClick() {
    FWAtchBaza->UrmarireCl().DoarComandaCurenta = cbxDoarComandCurenta->isChecked();
    btnRefresh_2Click();
}

void TFormUrmarire::dtpDataProductieChange() {
    FWAtchBaza->UrmarireCl().DataProductiePtFiltru = Data();
    {
        const QSignalBlocker b(cboxPerioadaOf);
        // With an empty list there is no first entry and the index becomes -1. The blocked signal
        // matters here, since the period's handler would erase the date just chosen.
        cboxPerioadaOf->setCurrentIndex(cboxPerioadaOf->count() > 0 ? 0 : -1);
    }
    btnRefresh_2Click();
}

void TFormUrmarire::edtCodCicluProdChange() {
    TUrmarireCl& u = FWAtchBaza->UrmarireCl();
    // Text that is no number gives -1 here, not the 0 used by the refresh. The engine then says
    // whether the cycle filters.
    u.CicluProductiePtFiltru = CicluDinText(edtCodCicluProd->text(), -1);
    const bool ciclu = u.SeFiltreazaDupaCicluProd();
    // While the cycle code filters, the period and the date are disabled; they keep their values
    // and come back once it no longer does.
    cboxPerioadaOf->setEnabled(!ciclu);
    dtpDataProductie->setEnabled(!ciclu);
}

void TFormUrmarire::edtCodCicluProdEnter() {
    // Repeated for the case where the text was not edited since the last change, so the engine's
    // value and the enabled controls match it before the query runs.
    edtCodCicluProdChange();
    btnRefresh_2Click();
}

// Points the filters at the element now open in the core's query: its cycle code and its date. A
// closed or empty query, a missing field or a null value leaves that filter blank.
void TFormUrmarire::AfiseazaElementul() {
    CopiazaPosturiFinale();
    TZRQuery& q = FContext.Core->uqFerAccTerm();
    const bool deschis = q.Active() && !q.IsEmpty();
    const Field* ciclu = deschis ? q.FindField(u"CodCicluProd") : nullptr;
    const Field* data = deschis ? q.FindField(u"Data") : nullptr;
    {
        const QSignalBlocker b(edtCodCicluProd);
        edtCodCicluProd->setText(ciclu && !ciclu->IsNull() ? ciclu->AsString() : QString());
    }
    // The text was set with signals blocked, so its handler is called by hand to update the engine
    // and the enabled controls. The date is set silently too, which leaves one refresh at the end
    // for all the changes.
    edtCodCicluProdChange();
    SeteazaData(data && !data->IsNull() ? data->AsDateTime() : QDateTime());
    btnRefresh_2Click();
}

} // namespace zr
