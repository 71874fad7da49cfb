/*
 * Runs the main window for following orders, reading counts, lists, summaries and settings. The
 * constructor builds the widgets, FormCreate makes the core and binds queries to grids, FormShow
 * reads the registry and logs in, and FormDestroy saves and takes things apart. FWatchBaza holds
 * the order queries and filters: slots copy control states into it and refresh, and its scroll
 * hooks call back to rebuild the detail grids. Long counts and lists run in TRulareCitiri workers,
 * whose results return on this thread. Code that fills controls often blocks their signals,
 * because a signal may start a reload.
 */
#include "watch/MainFormZROrvell_Watch.h"
#include "watch/DBMemo.h"
#include "watch/FormDocumente.h"
#include "watch/MeniuGrilaCx.h"

#include "desktop/FormLogin.h"
#include "desktop/PozitiaFormei.h"
#include "desktop/SetariFisier.h"
#include "foundation/FunctiiGeneraleZR.h"
#include "foundation/QKClientDataSet.h"
#include "foundation/TabeleAdmin.h"
#include "foundation/ZRConnection.h"
#include "graphics/DBGridFilterConditii.h"
#include "graphics/FunctiiSalvareSetari.h"
#include "graphics/ZRCanvas.h"
#include "graphics/widgets/DBGridFilter.h"
#include "graphics/widgets/DataSet2ExcelSettings.h"
#include "graphics/widgets/FunctiiGeneraleCXGrid.h"
#include "graphics/widgets/FunctiiSalvareSetariWidgets.h"
#include "graphics/widgets/QKDBImage.h"
#include "graphics/widgets/SQLq.h"
#include "graphics/widgets/SelectieData.h"
#include "graphics/widgets/ZRGroupedGrid.h"
#include "platform/Exceptions.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "platform/db/DbDataSet.h"
#include "tracking/ZROrvellWathBaza.h"
#include "tracking/widgets/FrameCentralizatorWidget.h"
#include "tracking/widgets/ZROrvellWatchBaza.h"
#include "translation/TZRTrsEngineV2.h"
#include "translation/widgets/TrsQtForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace zr {

namespace {

// FormShow makes this the working key. The one below it is read by MigreazaSetariAdmin, which
// copies its values over.
const QString kCheieWatch = QStringLiteral("\\Software\\Brendlor\\ZROrvell_Admin 7");
const QString kCheieWatchVeche = QStringLiteral("\\Software\\Brendlor\\ZROrvell_Admin 5.0");

QPlainTextEdit* memo(const char* ANume) {
    auto* m = new QPlainTextEdit;
    m->setObjectName(QLatin1String(ANume));
    m->setMaximumHeight(90);
    return m;
}

// Returns the same pointer, so a control can be named inside the expression that creates it. The
// names carry weight: translation, saved layouts and several registry values are keyed by them, so
// renaming a control loses what was stored for it.
template <typename W> W* numit(W* AW, const char* ANume) {
    AW->setObjectName(QLatin1String(ANume));
    return AW;
}

TDBGrid* grilaDetaliu(const char* ANume, DataSetModel*) {
    auto* g = new TDBGrid;
    g->setObjectName(QLatin1String(ANume));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return g;
}

// A computed column of the orders list: it has no column on the server.
bool coloanaCalculata(const QString& AFieldName) {
    // Compared without regard to case: Final3 and FINAL12 match by their start, TableYear by its
    // whole name. dbgfOferteDupaFiltrare uses the answer to keep filters on such columns out of
    // the server's condition.
    return AFieldName.startsWith(QLatin1String("Final"), Qt::CaseInsensitive) ||
           AFieldName.compare(QLatin1String("TableYear"), Qt::CaseInsensitive) == 0;
}

// Draws each cell of the picture grid as the window whose number the cell stands for.
class DelegatDesenFer : public QStyledItemDelegate {
public:
    // Keeps a reference to the form's pointer and not a copy. The delegate is made while that
    // pointer is still null, FormCreate fills it and FormDestroy clears it again, so each paint
    // sees the current state.
    DelegatDesenFer(TZROrvellWathBaza*& AW, QObject* AParent) : QStyledItemDelegate(AParent), FW(AW) {}
    void paint(QPainter* APainter, const QStyleOptionViewItem& AOptiuni,
               const QModelIndex& AIndex) const override {
        if (!FW)
            return;
        const QRect r = AOptiuni.rect;
        TQPainterCanvas cv(APainter);
        bool selectat = false;
        try {
            // Cells are numbered from 0, row by row: in a grid of 5 columns, row 2, column 3 is
            // window 13. QRect's right and bottom are the last pixels inside, so 1 is added for an
            // exclusive edge: left 0 and width 190 give right 189 and edge 190.
            FW->DeseneazaFereastra(cv, AIndex.column() + AIndex.row() * AIndex.model()->columnCount(),
                                   {r.left(), r.top(), r.right() + 1, r.bottom() + 1}, selectat);
        } catch (const Exception&) {
            // A picture that cannot be drawn leaves its cell empty.
        }
        if (AOptiuni.state & QStyle::State_Selected) {
            // The frame is drawn one pixel inside the cell, so that the two-pixel pen does not run
            // over the neighbours.
            APainter->setPen(QPen(Qt::blue, 2));
            APainter->drawRect(r.adjusted(1, 1, -1, -1));
        }
    }

private:
    TZROrvellWathBaza*& FW;
};

// The names are compared first; after that both finds must succeed, and their results can be
// dereferenced without a null test.
bool ParametriEgali(const SqlParams& A, const SqlParams& B) {
    if (A.names() != B.names())
        return false;
    for (const QString& n : A.names())
        if (*A.find(n) != *B.find(n))
            return false;
    return true;
}

} // namespace

TFormZROrvell_Watch::TFormZROrvell_Watch(OptiuniWatch AOptiuni, QWidget* parent)
    : QMainWindow(parent), FOptiuni(std::move(AOptiuni)) {
    setObjectName(QStringLiteral("FormZROrvell_Watch"));
    setWindowTitle(QStringLiteral("ZROrvell Watch"));
    resize(1110, 823);
    // The order here fixes each kind's place in FCitiri. ConstruiesteFereastra pairs its titles
    // and tab names with the same places, and FormDestroy picks places 0, 1 and 3, so a new kind
    // or another order has to be carried through there too.
    const std::array<std::pair<TTipCitiri, const char*>, 5> tipuri{{{TTipCitiri::Ferestre, "Fer"},
                                                                    {TTipCitiri::Rame, "Rame"},
                                                                    {TTipCitiri::ProfileUnice, "Profile"},
                                                                    {TTipCitiri::Termopane, "Termopane"},
                                                                    {TTipCitiri::Accesorii, "Accesorii"}}};
    for (size_t i = 0; i < tipuri.size(); ++i) {
        FCitiri[i].Tip = tipuri[i].first;
        FCitiri[i].Nume = QLatin1String(tipuri[i].second);
    }
    // The widgets must exist first: FormCreate fills the language list, the connection fields and
    // the grids without testing for null.
    ConstruiesteFereastra();
    FormCreate();
}

// Runs while the child widgets are still alive. QWidget's own destructor deletes them later, so
// grids and viewers have to let go of their tables here.
TFormZROrvell_Watch::~TFormZROrvell_Watch() {
    FormDestroy();
}

// The first test covers the time before FormCreate has made the core and after FormDestroy has
// dropped it.
bool TFormZROrvell_Watch::Conectat() const {
    return dmOrvellC && dmOrvellC->ZRConn().Connected();
}

// A callback in the options replaces the box, so the window can run without a modal dialog.
void TFormZROrvell_Watch::Mesaj(const QString& AText) {
    if (FOptiuni.Mesaj)
        FOptiuni.Mesaj(AText);
    else
        QMessageBox::information(this, windowTitle(), AText);
}

// True means OK. Cancel, Escape and closing the box all give false, so a question that is
// dismissed changes nothing.
bool TFormZROrvell_Watch::ConfirmaMesaj(const QString& AText, TMsgDlgType ATip) {
    if (FOptiuni.Confirma)
        return FOptiuni.Confirma(AText, ATip);
    const auto icon = ATip == mtError     ? QMessageBox::Critical
                      : ATip == mtWarning ? QMessageBox::Warning
                                          : QMessageBox::Information;
    QMessageBox box(icon, windowTitle(), AText, QMessageBox::Ok | QMessageBox::Cancel, this);
    return box.exec() == QMessageBox::Ok;
}

// Wraps the work of slots so that an Exception becomes a message and does not travel into Qt's
// event loop. The rest of AFunctie after the throw is skipped, but the caller goes on after
// Executa, so follow-up steps that need success belong inside. Exceptions of other types pass
// through.
template <typename F> void TFormZROrvell_Watch::Executa(F&& AFunctie) {
    try {
        AFunctie();
    } catch (const Exception& e) {
        Mesaj(e.message());
    }
}

// ---- building ---------------------------------------------------------------------------------

void TFormZROrvell_Watch::ConstruiesteFereastra() {
    PageControlBaza = numit(new QTabWidget, "PageControlBaza");
    TabUrmarire = numit(new QWidget, "TabUrmarire");
    auto* lu = new QVBoxLayout(TabUrmarire);
    PageControlUrmarire = numit(new QTabWidget, "PageControlUrmarire");
    lu->addWidget(PageControlUrmarire);
    TabUrmarire_2 = ConstruiesteTabOferte();
    PageControlUrmarire->addTab(TabUrmarire_2, QStringLiteral("Oferte"));
    const char* titluri[] = {"Ferestre citite", "Rame citite", "Profile citite", "Termopane citite",
                             "Accesorii citite"};
    const char* numeTab[] = {"TabFerCitite", "TabRameCitite", "TabProfileCitite", "TabTermopaneCitite",
                             "TabAccesoriiCitite"};
    for (size_t i = 0; i < FCitiri.size(); ++i) {
        ConstruiesteTabCitiri(FCitiri[i]);
        FCitiri[i].Tab->setObjectName(QLatin1String(numeTab[i]));
        PageControlUrmarire->addTab(FCitiri[i].Tab, QString::fromUtf8(titluri[i]));
    }
    TabFerCuTerm = numit(new QWidget, "TabFerCuTerm");
    TabFerNescanate = numit(new QWidget, "TabFerNescanate");
    TabRasteleLivrare = numit(new QWidget, "TabRasteleLivrare");
    // The last argument decides how the page loads: a run state gives it a worker, a progress bar
    // and a cancel button. The racks page further down passes nullptr and loads on the window's
    // thread.
    ConstruiesteTabLista(TabFerCuTerm, "Date în lucru de:", cboxPerioadaFerCuTerm, "cboxPerioadaFerCuTerm",
                         dbgfFerCuTerm, "dbgfFerCuTerm", 2000000, &TFormZROrvell_Watch::RefreshFerCuTerm,
                         &FLucruFerCuTerm);
    ConstruiesteTabLista(TabFerNescanate, "Post:", cboxPostFerNescanate, "cboxPostFerNescanate",
                         dbgfFerNescanate, "dbgfFerNescanate", 2000000,
                         &TFormZROrvell_Watch::RefreshFerNescanate, &FLucruFerNescanate);
    ConstruiesteTabLista(TabRasteleLivrare, "An:", cboxAnRasteleLivrare, "cboxAnRasteleLivrare",
                         dbgfRasteleLivrare, "dbgfRasteleLivrare", 10000,
                         &TFormZROrvell_Watch::RefreshRasteleLivrare, nullptr);
    // These two pages stay empty for now. FormCreate fills them with ConstruiestePaginaCentr once
    // the core exists.
    TabCentrComenzi = numit(new QWidget, "TabCentrComenzi");
    TabCentrCicluriProd = numit(new QWidget, "TabCentrCicluriProd");
    PageControlUrmarire->addTab(TabFerCuTerm, QStringLiteral("Ferestre cu Termopane"));
    PageControlUrmarire->addTab(TabFerNescanate, QStringLiteral("Ferestre nescanate"));
    PageControlUrmarire->addTab(TabCentrComenzi, QStringLiteral("Centralizator Comenzi"));
    PageControlUrmarire->addTab(TabCentrCicluriProd, QString::fromUtf8("Centralizator Cicluri producție"));
    PageControlUrmarire->addTab(TabRasteleLivrare, QStringLiteral("Rastele livrare"));
    PageControlBaza->addTab(TabUrmarire, QString::fromUtf8("Urmărire"));
    TabSetari = ConstruiesteTabSetari();
    PageControlBaza->addTab(TabSetari, QString::fromUtf8("Setări"));
    setCentralWidget(PageControlBaza);
    // Connected after the pages are added, because adding the first page to a QTabWidget already
    // changes its current index.
    connect(PageControlUrmarire, &QTabWidget::currentChanged, this, [this] { PageControlUrmarireChange(); });
}

// Builds the page with the connection fields, the language list and the memos of final stations.
// It sets no stored values: FormCreate fills the connection part from the core and CitesteRegistru
// fills the memos and check boxes.
QWidget* TFormZROrvell_Watch::ConstruiesteTabSetari() {
    auto* t = numit(new QWidget, "TabSetari");
    auto* l = new QHBoxLayout(t);
    auto* g = numit(new QGroupBox(QStringLiteral("Conexiune")), "gbConexiune");
    auto* f = new QFormLayout(g);
    rbtnDateServerMySQL = numit(new QRadioButton(QStringLiteral("Server MySQL")), "rbtnDateServerMySQL");
    rbtnDateServerMicrosoft =
        numit(new QRadioButton(QStringLiteral("Server Microsoft SQL Server")), "rbtnDateServerMicrosoft");
    rbtnDateServerPostgreSQL =
        numit(new QRadioButton(QStringLiteral("Server PostgreSQL")), "rbtnDateServerPostgreSQL");
    f->addRow(rbtnDateServerMySQL);
    f->addRow(rbtnDateServerMicrosoft);
    f->addRow(rbtnDateServerPostgreSQL);
    edtNumeServer = numit(new QLineEdit, "edtNumeServer");
    edtBazaDateTavermo = numit(new QLineEdit, "edtBazaDateTavermo");
    edtUser = numit(new QLineEdit, "edtUser");
    edtParola = numit(new QLineEdit, "edtParola");
    edtParola->setEchoMode(QLineEdit::Password);
    edtPort = numit(new QLineEdit, "edtPort");
    // Named labels: the translation reaches only named controls.
    f->addRow(numit(new QLabel(QStringLiteral("Server")), "lblNumeServer"), edtNumeServer);
    f->addRow(numit(new QLabel(QString::fromUtf8("Bază de date Tavermo")), "lblBazaDateTavermo"),
              edtBazaDateTavermo);
    f->addRow(numit(new QLabel(QStringLiteral("Utilizator")), "lblUser"), edtUser);
    f->addRow(numit(new QLabel(QString::fromUtf8("Parolă")), "lblParola"), edtParola);
    f->addRow(numit(new QLabel(QStringLiteral("Port (0 pentru implicit)")), "lblPort"), edtPort);
    f->addRow(numit(new QLabel(QStringLiteral("Mai multe porturi separate prin virgulă: port knocking")),
                    "lblPortKnocking"));
    lblVer = numit(new QLabel(QStringLiteral("ver ...")), "lblVer");
    f->addRow(lblVer);
    cbxLimba = numit(new QComboBox, "cbxLimba");
    cbxLimba->setMaxVisibleItems(50);
    f->addRow(cbxLimba);
    // Fires on index changes made by code as well as by the user. Code that refills this list must
    // block its signals, or each step would switch the language, translate the window and write
    // the settings file.
    connect(cbxLimba, &QComboBox::currentIndexChanged, this,
            [this] { SchimbaLimba(cbxLimba->currentText()); });
    l->addWidget(g);

    auto* p = new QWidget;
    auto* pl = new QVBoxLayout(p);
    // Adds a label, a memo and, if ABox is given, a check box below it. The label is named after
    // the memo: MemoPosturiFinalAcc gets lblMemoPosturiFinalAcc. The windows memo passes nullptr
    // and so has no box.
    const auto adauga = [&](const char* AEticheta, QPlainTextEdit*& AMemo, const char* ANume,
                            QCheckBox** ABox, const char* ANumeBox) {
        pl->addWidget(
            numit(new QLabel(QString::fromUtf8(AEticheta)), (QByteArray("lbl") + ANume).constData()));
        AMemo = memo(ANume);
        pl->addWidget(AMemo);
        // Each keystroke hands the station lists to FWatchBaza again. It does not reload the
        // orders; the new lists are there for the next refresh.
        connect(AMemo, &QPlainTextEdit::textChanged, this, [this] { MemoPosturiFinalFerExit(); });
        if (ABox) {
            *ABox = numit(new QCheckBox(QString::fromUtf8("Afișează lista")), ANumeBox);
            pl->addWidget(*ABox);
        }
    };
    adauga("Posturi afișate ca final pentru ferestre:", MemoPosturiFinalFer, "MemoPosturiFinalFer", nullptr,
           nullptr);
    adauga("Posturi afișate ca final pentru accesorii:", MemoPosturiFinalAcc, "MemoPosturiFinalAcc",
           &cbxAccVizibil, "cbxAccVizibil");
    adauga("Posturi afișate ca final pentru termopane:", MemoPosturiFinalTerm, "MemoPosturiFinalTerm",
           &cbxTermVizibil, "cbxTermVizibil");
    adauga("Posturi afișate ca final pentru rame:", MemoPosturiFinalRame, "MemoPosturiFinalRame",
           &cbxRameVizibil, "cbxRameVizibil");
    adauga("Posturi afișate ca final pentru profile:", MemoPosturiFinalPrUnic, "MemoPosturiFinalPrUnic",
           &cbxPrUnicVizibil, "cbxPrUnicVizibil");
    cbxExAccLivratePeFer =
        numit(new QCheckBox(QString::fromUtf8("Exclude din listă accesoriile livrate pe fereastră")),
              "cbxExAccLivratePeFer");
    cbxExTermLivratePeFer =
        numit(new QCheckBox(QString::fromUtf8("Exclude din listă termopanele livrate pe fereastră")),
              "cbxExTermLivratePeFer");
    pl->addWidget(cbxExAccLivratePeFer);
    pl->addWidget(cbxExTermLivratePeFer);
    pl->addStretch();
    l->addWidget(p, 1);
    return t;
}

// Builds the orders page as three panes of a vertical splitter: orders on top, the windows of the
// current order in the middle, its other parts below. Nothing is bound to data here; FormCreate
// attaches the tables after the core exists.
QWidget* TFormZROrvell_Watch::ConstruiesteTabOferte() {
    auto* t = numit(new QWidget, "TabUrmarire_2");
    auto* l = new QVBoxLayout(t);
    auto* bara = new QHBoxLayout;
    bara->addWidget(numit(new QLabel(QString::fromUtf8("Create în:")), "Label15"));
    cboxPerioadaOf = numit(new QComboBox, "cboxPerioadaOf");
    cboxPerioadaOf->setMaxVisibleItems(20);
    bara->addWidget(cboxPerioadaOf);
    btnRefresh_2 = numit(new QPushButton(QString::fromUtf8("Reîmprospătare")), "btnRefresh_2");
    bara->addWidget(btnRefresh_2);
    cbxDoarOferteleDinOrvell =
        numit(new QCheckBox(QStringLiteral("Doar comenzile din ZROrvell")), "cbxDoarOferteleDinOrvell");
    bara->addWidget(cbxDoarOferteleDinOrvell);
    cbxDoarNefinalizateLaPostX =
        numit(new QCheckBox(QStringLiteral("Doar comenzile cu ferestre nefinalizate la postul")),
              "cbxDoarNefinalizateLaPostX");
    bara->addWidget(cbxDoarNefinalizateLaPostX);
    cboxPostFerComNefin = numit(new QComboBox, "cboxPostFerComNefin");
    bara->addWidget(cboxPostFerComNefin);
    bara->addStretch();
    l->addLayout(bara);

    auto* split = new QSplitter(Qt::Vertical);
    dbgfOferte = numit(new TDBGridFilter, "dbgfOferte");
    dbgfOferte->SetButtonFilterText(QString::fromUtf8("Filtrează"));
    dbgfOferte->SetArticoleMaxText(QStringLiteral("Max."));
    dbgfOferte->SetInstantFilter(false);
    dbgfOferte->SetOnlySimpleFilter(false);
    dbgfOferte->SetOpenWithColumnsRebuild(true);
    dbgfOferte->SetDeleteColumnNames(false);
    // The starting limit on loaded orders. ModificaNumarulMaximDeArticole changes it in the grid,
    // and btnRefresh_2Click reads it back from there.
    dbgfOferte->SetNrArticoleMax(2000);
    split->addWidget(dbgfOferte);

    auto* ferestre = new QTabWidget;
    ferestre->setObjectName(QStringLiteral("PageControlFer2"));
    dbgPosturiFer = grilaDetaliu("dbgPosturiFer", nullptr);
    dbgListaFer = grilaDetaliu("dbgListaFer", nullptr);
    auto* imagini = numit(new QWidget, "TabListaImagini");
    auto* li = new QVBoxLayout(imagini);
    dgDesenFer = numit(new QTableWidget, "dgDesenFer");
    dgDesenFer->horizontalHeader()->hide();
    dgDesenFer->verticalHeader()->hide();
    // DupaScrollOferte divides the available width by the same 190 to find the number of columns,
    // so both places must change together.
    dgDesenFer->horizontalHeader()->setDefaultSectionSize(190);
    dgDesenFer->verticalHeader()->setDefaultSectionSize(160);
    dgDesenFer->setSelectionMode(QAbstractItemView::SingleSelection);
    dgDesenFer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dgDesenFer->setItemDelegate(new DelegatDesenFer(FWatchBazaPtr, dgDesenFer));
    // Hidden until DupaScrollOferte finds an order with at least one window.
    dgDesenFer->hide();
    li->addWidget(dgDesenFer, 1);
    dbgPosturiFer->setFixedHeight(67);
    li->addWidget(dbgPosturiFer);
    ferestre->addTab(imagini, QString::fromUtf8("Listă cu imagini"));
    connect(dgDesenFer, &QTableWidget::cellClicked, this,
            [this](int r, int c) { dgDesenFerSelectCell(r, c); });
    auto* simpla = numit(new QWidget, "TabListaSimpla");
    auto* ls = new QHBoxLayout(simpla);
    ls->addWidget(dbgListaFer, 1);
    auto* dreapta = new QWidget;
    dreapta->setFixedWidth(260);
    auto* ld = new QVBoxLayout(dreapta);
    ld->setContentsMargins(0, 0, 0, 0);
    QKDBImage1 = numit(new TQKDBImage, "QKDBImage1");
    // The field can be named before there is a table; FormCreate sets the data source later.
    QKDBImage1->SetDataField(QStringLiteral("Img1"));
    QKDBImage1->SetReadOnly(true);
    QKDBImage1->SetStretch(true);
    QKDBImage1->SetMaintainAspectRatio(true);
    QKDBImage1->SetBorderWidth(5);
    QKDBImage1->SetBorderStyle(bsNone);
    ld->addWidget(QKDBImage1, 1);
    ld->addWidget(numit(new QLabel(QString::fromUtf8("Locații trecute")), "lblLocatiiTrecute"));
    DBMemo1 = numit(new TDBMemo, "DBMemo1");
    DBMemo1->SetDataField(QStringLiteral("LocatiiTrecute"));
    ld->addWidget(DBMemo1, 1);
    btnDocFerUsa = numit(new QPushButton(QStringLiteral("Documente")), "btnDocFerUsa");
    ld->addWidget(btnDocFerUsa);
    ls->addWidget(dreapta);
    ferestre->addTab(simpla, QString::fromUtf8("Listă simplă"));
    connect(btnDocFerUsa, &QPushButton::clicked, this, [this] { btnDocFerUsaClick(); });
    split->addWidget(ferestre);

    pnlDetaliiCom = numit(new QWidget, "pnlDetaliiCom");
    auto* pd = new QVBoxLayout(pnlDetaliiCom);
    PageControlDetaliiCom = numit(new QTabWidget, "PageControlDetaliiCom");
    dbgAccesorii = grilaDetaliu("dbgAccesorii", nullptr);
    dbgTermopane = grilaDetaliu("dbgTermopane", nullptr);
    dbgRame = grilaDetaliu("dbgRame", nullptr);
    dbgProfileUnice = grilaDetaliu("dbgProfileUnice", nullptr);
    auto* acc = numit(new QWidget, "TabAccesoriiCom");
    auto* la = new QHBoxLayout(acc);
    la->addWidget(dbgAccesorii, 1);
    btnDocAcc = numit(new QPushButton(QStringLiteral("Documente")), "btnDocAcc");
    la->addWidget(btnDocAcc, 0, Qt::AlignTop);
    PageControlDetaliiCom->addTab(acc, QStringLiteral("Accesorii"));
    connect(btnDocAcc, &QPushButton::clicked, this, [this] { btnDocAccClick(); });
    PageControlDetaliiCom->addTab(dbgTermopane, QStringLiteral("Termopane"));
    PageControlDetaliiCom->addTab(dbgRame, QStringLiteral("Rame"));
    PageControlDetaliiCom->addTab(dbgProfileUnice, QStringLiteral("Profile"));
    pd->addWidget(PageControlDetaliiCom);
    cbxFiltruPerFerDetaliiCom = numit(new QCheckBox(QString::fromUtf8("Filtrează după fereastra selectată")),
                                      "cbxFiltruPerFerDetaliiCom");
    // FormCreate copies this state into FWatchBaza, so the box and the filter start out equal.
    cbxFiltruPerFerDetaliiCom->setChecked(true);
    pd->addWidget(cbxFiltruPerFerDetaliiCom);
    split->addWidget(pnlDetaliiCom);
    // The orders grid and the details keep their heights; the windows take what is left.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setStretchFactor(2, 0);
    l->addWidget(split, 1);
    FSplitOferte = split;
    // Sent when a handle is dragged, not by setSizes, so AplicaDimensiuni does not overwrite the
    // remembered heights with rounded ones. The middle pane is not remembered, because it takes
    // the rest.
    connect(split, &QSplitter::splitterMoved, this, [this] {
        FInaltimeOferte = FSplitOferte->sizes().value(0);
        FInaltimeDetalii = FSplitOferte->sizes().value(2);
    });

    PopupMenuCom2 = numit(new QMenu(this), "PopupMenuCom2");
    PopupMenuCom2->addAction(QStringLiteral("Exportă în format Excel"), this, [this] {
        Executa([this] {
            ExportDataSet2Excel(FWatchBaza->uqOferte(), QStringLiteral("uqOferte"), QString(), this);
        });
    });
    PopupMenuCom2->addAction(QString::fromUtf8("Modifică numărul maxim de articole"), this,
                             [this] { ModificaNumarulMaximDeArticole(); });
    PopupMenuCom2->addSeparator();
    // Kept as a member because it is enabled or disabled anew at each opening of the menu.
    actMarcheazaCitita = PopupMenuCom2->addAction(
        QString::fromUtf8("Marchează ca citită toată comanda la postul coloanei selectate"), this,
        [this] { MarcheazaComandaCitita(); });
    dbgfOferte->DBGrid()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbgfOferte->DBGrid(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // Decided at the moment of opening: the answer depends on the current cell, on the
        // connection and on the user's rights, which can all differ from the last time.
        actMarcheazaCitita->setEnabled(PoateMarcaComanda());
        PopupMenuCom2->popup(dbgfOferte->DBGrid()->viewport()->mapToGlobal(p));
    });

    connect(btnRefresh_2, &QPushButton::clicked, this, [this] { btnRefresh_2Click(); });
    // Reacts to changes made by code too, which is why FormShow and SchimbaLimba block this list's
    // signals while they refill it.
    connect(cboxPerioadaOf, &QComboBox::currentIndexChanged, this, [this] { btnRefresh_2Click(); });
    // The clicked signal comes from the user and not from setChecked. The handlers rely on this:
    // they set the boxes back from the core's state without starting a second refresh.
    connect(cbxDoarOferteleDinOrvell, &QCheckBox::clicked, this, [this] { cbxDoarOferteleDinOrvellClick(); });
    connect(cbxDoarNefinalizateLaPostX, &QCheckBox::clicked, this,
            [this] { cbxDoarNefinalizateLaPostXClick(); });
    connect(cboxPostFerComNefin, &QComboBox::currentIndexChanged, this,
            [this] { cboxPostFerComNefinChange(); });
    connect(cbxFiltruPerFerDetaliiCom, &QCheckBox::clicked, this, [this] {
        Executa([this] { FWatchBaza->SetFiltruPerFerDetaliiCom(cbxFiltruPerFerDetaliiCom->isChecked()); });
    });
    return t;
}

// Shared by the buttons for windows and for accessories. Code 0 or a blank table name means there
// is nothing to look up, and without a current order there is no order id for the query, so these
// cases end quietly.
void TFormZROrvell_Watch::AfiseazaDocumente(int ACodUnicElement, const QString& ATabel, bool AFerestre) {
    if (ACodUnicElement == 0 || ATabel.trimmed().isEmpty() || !FWatchBaza->uqOferte().Active() ||
        FWatchBaza->uqOferte().IsEmpty())
        return;
    Executa([&] {
        // Declared before the form and so destroyed after it. The form keeps a plain pointer to
        // this query and reads document bytes from it on each click.
        TZRQuery q(&dmOrvellC->ZRConn().ucDL(), QStringLiteral("uqDocumente"));
        FWatchBaza->IncarcaDocumente(q, ATabel, AFerestre,
                                     FWatchBaza->uqOferte().FieldByName(u"IDUnicOferta")->AsString(),
                                     ACodUnicElement);
        TFormDocumente f(this);
        f.Pregateste(&q, FFisierIni);
        // Comes after Pregateste, so that the translation meets the form in its final shape.
        TranslateQtForm(dmOrvellC->TrsEngV2(), &f);
        if (FOptiuni.ArataDocumente)
            FOptiuni.ArataDocumente(f);
        else
            f.exec();
    });
}

// Takes code and table name from the current row of the windows list; without a row the click does
// nothing.
void TFormZROrvell_Watch::btnDocFerUsaClick() {
    TZRQuery& l = FWatchBaza->uqListaFer();
    if (l.Active() && !l.IsEmpty())
        AfiseazaDocumente(l.FieldByName(u"CodUnicElement")->AsInteger(),
                          l.FieldByName(u"NumeFisFerestre2")->AsString(), true);
}

// The same for the current accessory, with the last argument telling IncarcaDocumente that the
// element is not a window.
void TFormZROrvell_Watch::btnDocAccClick() {
    TZRQuery& a = FWatchBaza->uqAccesorii();
    if (a.Active() && !a.IsEmpty())
        AfiseazaDocumente(a.FieldByName(u"CodUnicElement")->AsInteger(),
                          a.FieldByName(u"NumeFisAccesorii2")->AsString(), false);
}

// Builds the common frame of a list page: label, choice list, refresh button and filter grid. The
// loader arrives as a member pointer, so the button and the list both run the same one. ACombo and
// AGrila refer to the form's own members and are filled in here.
QWidget* TFormZROrvell_Watch::ConstruiesteTabLista(QWidget* ATab, const char* AEticheta, QComboBox*& ACombo,
                                                   const char* ANumeCombo, TDBGridFilter*& AGrila,
                                                   const char* ANumeGrila, int ANrMax,
                                                   void (TFormZROrvell_Watch::*ARefresh)(),
                                                   RulareTab* ALucru) {
    auto* l = new QVBoxLayout(ATab);
    auto* bara = new QHBoxLayout;
    bara->addWidget(
        numit(new QLabel(QString::fromUtf8(AEticheta)), (QByteArray("lbl") + ANumeCombo).constData()));
    ACombo = numit(new QComboBox, ANumeCombo);
    ACombo->setMaxVisibleItems(20);
    bara->addWidget(ACombo);
    auto* b = new QPushButton(QString::fromUtf8("Reîmprospătare"));
    // Dropping the first four letters of the grid's name gives the button's: dbgfFerCuTerm becomes
    // btnRefreshFerCuTerm. A grid name without a four-letter prefix would lose part of itself.
    b->setObjectName(QStringLiteral("btnRefresh") + QLatin1String(ANumeGrila).mid(4));
    bara->addWidget(b);
    if (ALucru) {
        // ArataRulare enables and disables this button, so a page with a run state must have it
        // set before the first run.
        ALucru->btnRefresh = b;
        AdaugaProgres(*ALucru, bara, QLatin1String(ANumeGrila).mid(4));
    }
    bara->addStretch();
    l->addLayout(bara);
    AGrila = numit(new TDBGridFilter, ANumeGrila);
    AGrila->SetButtonFilterText(QString::fromUtf8("Filtrează"));
    AGrila->SetArticoleMaxText(QStringLiteral("Max."));
    AGrila->SetInstantFilter(false);
    AGrila->SetOnlySimpleFilter(false);
    AGrila->SetOpenWithColumnsRebuild(true);
    AGrila->SetDeleteColumnNames(false);
    AGrila->SetNrArticoleMax(ANrMax);
    AGrila->AfiseazaEroare = [this](const QString& AText) { Mesaj(AText); };
    l->addWidget(AGrila, 1);
    connect(b, &QPushButton::clicked, this, [this, ARefresh] { (this->*ARefresh)(); });
    // The activated signal follows a choice by the user. Filling the list from code therefore does
    // not load anything.
    connect(ACombo, &QComboBox::activated, this, [this, ARefresh] { (this->*ARefresh)(); });
    TDBGridFilter* g = AGrila;
    // AGrila refers to the form's member, so when the racks page is being built dbgfRasteleLivrare
    // already holds this very grid, and the page gets no export menu.
    if (g != dbgfRasteleLivrare) {
        auto* meniu = new QMenu(g);
        meniu->addAction(QStringLiteral("Exportă în format Excel"), this, [this, g] {
            Executa([this, g] {
                if (g->CDS())
                    ExportDataSet2Excel(*g->CDS(), g->objectName(), QString(), this);
            });
        });
        g->DBGrid()->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g->DBGrid(), &QWidget::customContextMenuRequested, this,
                [meniu, g](const QPoint& pt) { meniu->popup(g->DBGrid()->viewport()->mapToGlobal(pt)); });
    }
    return ATab;
}

// Prepares the statement on this thread, lets the worker read the rows and attaches the grid when
// they arrive. While a run is busy the request is dropped and not queued.
void TFormZROrvell_Watch::RefreshFerCuTerm() {
    if (!Conectat() || FLucruFerCuTerm.Rulare->Ocupat())
        return;
    Executa([this] {
        // The server's clock sets the period, so workstations with a wrong clock still ask for the
        // same days.
        const QDateTime acum = dmOrvellC->DataDePeServer();
        // The spans in the order of the list: a week, a month, then 3, 6 and 12 months.
        const int i = qMax(0, cboxPerioadaFerCuTerm->currentIndex());
        // Index 0 goes back 7 days. The others pick months by place: index 2 gives 3, index 4
        // gives 12. The list's first number is never reached; it is there so that the places match
        // the indexes.
        const QDateTime deLa =
            i == 0 ? acum.addDays(-7) : acum.addMonths(-QList<int>{1, 1, 3, 6, 12}.value(i, 1));
        // The grid lets go before the query is closed, and stays detached while the worker reads,
        // so it does not paint a table that is being replaced.
        dbgfFerCuTerm->SetCDS(nullptr);
        FuqFerCuTerm->Close();
        FWatchBaza->PregatesteFerCuTerm(*FuqFerCuTerm, acum, deLa, dbgfFerCuTerm->NrArticoleMax());
        // This part runs back on the window's thread and only if the run brought a table without
        // an error. Otherwise the grid stays detached until the next refresh.
        PornesteLista(FLucruFerCuTerm, *FuqFerCuTerm, [this] {
            dbgfFerCuTerm->SetCDS(FuqFerCuTerm.get());
            dbgfFerCuTerm->Open2(true);
            dbgfFerCuTerm->VerificaArticoleMax();
            dbgfFerCuTerm->SetFilterVisible(true);
        });
    });
}

// Follows the same path as RefreshFerCuTerm, but also keeps the user's column layout across the
// reload.
void TFormZROrvell_Watch::RefreshFerNescanate() {
    if (!Conectat() || FLucruFerNescanate.Rulare->Ocupat())
        return;
    Executa([this] {
        // Saved before the grid is detached, because the columns go with the table. The callback
        // loads the layout back once the grid is open again.
        SalveazaSetariDBGridFilter(dbgfFerNescanate, QString(), FFisierIni);
        dbgfFerNescanate->SetCDS(nullptr);
        FuqFerNescanate->Close();
        // The station number is the text of the list; an empty list yields 0.
        FWatchBaza->PregatesteFerNescanate(*FuqFerNescanate, dmOrvellC->DataDePeServer(),
                                           cboxPostFerNescanate->currentText().toInt(),
                                           dbgfFerNescanate->NrArticoleMax());
        PornesteLista(FLucruFerNescanate, *FuqFerNescanate, [this] {
            dbgfFerNescanate->SetCDS(FuqFerNescanate.get());
            dbgfFerNescanate->Open2(true);
            dbgfFerNescanate->VerificaArticoleMax();
            dbgfFerNescanate->SetFilterVisible(true);
            IncarcaSetariDBGridFilter(dbgfFerNescanate, QString(), FFisierIni);
        });
    });
}

// Gives a page its progress bar, cancel button and runner. The bar and button stay hidden until
// ArataRulare shows them, and their names share the suffix ANume.
void TFormZROrvell_Watch::AdaugaProgres(RulareTab& R, QHBoxLayout* ABara, const QString& ANume) {
    R.Progres = new QProgressBar;
    R.Progres->setObjectName(QStringLiteral("prg") + ANume);
    R.Progres->setMaximumWidth(220);
    R.Progres->hide();
    R.btnAnuleaza = new QPushButton(QString::fromUtf8("Anulează"));
    R.btnAnuleaza->setObjectName(QStringLiteral("btnAnuleaza") + ANume);
    R.btnAnuleaza->hide();
    ABara->addWidget(R.Progres);
    ABara->addWidget(R.btnAnuleaza);
    R.Rulare = std::make_unique<TRulareCitiri>();
    // The connection keeps this plain pointer, so R has to be an object that stays at its address
    // as long as the form lives. The run states passed in are members of the form.
    RulareTab* p = &R;
    connect(R.btnAnuleaza, &QPushButton::clicked, this, [this, p] {
        // Blocks until the worker has ended. The finished callback does not come after a cancel,
        // so the controls are put back here.
        p->Rulare->Anuleaza();
        ArataRulare(*p, false);
    });
}

// Switches a page between idle and busy. The range is set to 0..0 on each call, which QProgressBar
// shows as a moving bar without a value, so a new run does not start with the full bar of the
// previous one.
void TFormZROrvell_Watch::ArataRulare(RulareTab& R, bool AOcupat) {
    R.btnRefresh->setEnabled(!AOcupat);
    R.Progres->setVisible(AOcupat);
    R.btnAnuleaza->setVisible(AOcupat);
    // Until a first statement ends the bar only says that the work goes on.
    R.Progres->setRange(0, 0);
}

// Runs one prepared query in the worker as a plan with a single statement. Text and parameters are
// copied out, and AQuery stays closed until the result arrives; it must outlive the run, since the
// callback fills it through a pointer.
void TFormZROrvell_Watch::PornesteLista(RulareTab& R, TZRQuery& AQuery, std::function<void()> ADupa) {
    TPlanCitiri plan;
    plan.Sql = AQuery.SQLText();
    plan.Params = AQuery.Params();
    ArataRulare(R, true);
    RulareTab* p = &R;
    TZRQuery* q = &AQuery;
    R.Rulare->Porneste(
        dmOrvellC->ZRConn().ucDL().settings(), {plan},
        [this, p, q, dupa = std::move(ADupa)](const TRulareCitiri::TTabele& T, const QString& E) {
            ArataRulare(*p, false);
            // An error or a missing table ends here with the page idle again and ADupa not called,
            // so the grid is not attached to a closed query.
            if (!E.isEmpty() || T.empty()) {
                Mesaj(E);
                return;
            }
            Executa([&] {
                // The rows read on the worker become the query's, without a copy.
                q->CloneCursor(*T.front(), true);
                // Called after the query holds the rows, because the callers attach their grid to
                // it at once.
                dupa();
            });
        });
}

// Loads directly on the window's thread, unlike the two lists above. Without a chosen year there
// is nothing to load.
void TFormZROrvell_Watch::RefreshRasteleLivrare() {
    if (!Conectat() || cboxAnRasteleLivrare->currentIndex() < 0)
        return;
    Executa([this] {
        SalveazaSetariDBGridFilter(dbgfRasteleLivrare, QString(), FFisierIni);
        dbgfRasteleLivrare->SetCDS(nullptr);
        // The loaded year is remembered apart from the list. BeforePost writes with this value, so
        // an edit goes to the year the rows came from even if another year is shown in the list
        // meanwhile.
        FAnRasteleLivrare = cboxAnRasteleLivrare->currentText().toInt();
        FWatchBaza->IncarcaRasteleLivrare(*FuqRasteleLivrare, FAnRasteleLivrare,
                                          dbgfRasteleLivrare->NrArticoleMax());
        for (int i = 0; i < FuqRasteleLivrare->FieldCount(); ++i) {
            Field* f = FuqRasteleLivrare->Fields(i);
            // Leaves RastelLivrare as the one field that can be typed in; it is also the one value
            // BeforePost sends to the server.
            f->SetReadOnly(f->FieldName().compare(QLatin1String("RastelLivrare"), Qt::CaseInsensitive) != 0);
        }
        dbgfRasteleLivrare->SetCDS(FuqRasteleLivrare.get());
        dbgfRasteleLivrare->Open2(true);
        dbgfRasteleLivrare->EnableEditing();
        dbgfRasteleLivrare->VerificaArticoleMax();
        IncarcaSetariDBGridFilter(dbgfRasteleLivrare, QString(), FFisierIni);
    });
}

// Builds both summary pages from one pattern: candidates on the left, add and remove buttons in
// the middle, the summary frame on the right. Tip must be set before the call, since it chooses
// names, the initial width and the extra button for cycles.
void TFormZROrvell_Watch::ConstruiestePaginaCentr(PaginaCentr& P, QWidget* ATab) {
    const bool comenzi = P.Tip == TTipCentr::Comezi;
    auto* l = new QHBoxLayout(ATab);
    auto* stanga = new QWidget;
    stanga->setObjectName(comenzi ? QStringLiteral("pnlCentrComListaCom")
                                  : QStringLiteral("pnlCentrCicluriLista"));
    auto* ls = new QVBoxLayout(stanga);
    P.pnlAdd = new QWidget;
    P.pnlAdd->setObjectName(comenzi ? QStringLiteral("pnlAddCentrComenzi")
                                    : QStringLiteral("pnlAddCentrCicluri"));
    auto* la = new QHBoxLayout(P.pnlAdd);
    P.btnRefresh = new QPushButton(QString::fromUtf8("Reîmprospătare"));
    P.btnRefresh->setObjectName(comenzi ? QStringLiteral("btnRefreshComenziCentr")
                                        : QStringLiteral("btnRefreshCicluriCentr"));
    P.btnNou = new QPushButton(QStringLiteral("Centralizator nou"));
    P.btnNou->setObjectName(comenzi ? QStringLiteral("btnCentrComenziNou")
                                    : QStringLiteral("btnCentrCicluriProdNou"));
    la->addWidget(P.btnRefresh);
    la->addWidget(P.btnNou);
    ls->addWidget(P.pnlAdd);
    P.dbgf = new TDBGridFilter;
    P.dbgf->setObjectName(comenzi ? QStringLiteral("dbgfComenziCentr") : QStringLiteral("dbgfCicluriCentr"));
    P.dbgf->SetButtonFilterText(QString::fromUtf8("Filtrează"));
    P.dbgf->SetArticoleMaxText(QStringLiteral("Max."));
    P.dbgf->SetInstantFilter(false);
    P.dbgf->SetOpenWithColumnsRebuild(true);
    P.dbgf->SetNrArticoleMax(0);
    P.dbgf->AfiseazaEroare = [this](const QString& AText) { Mesaj(AText); };
    ls->addWidget(P.dbgf, 1);
    // The candidates keep their width; the frame takes what is left.
    auto* split = new QSplitter(Qt::Horizontal);
    split->setObjectName(comenzi ? QStringLiteral("SplitterCentrComenzi")
                                 : QStringLiteral("SplitterCentrCicluri"));
    split->addWidget(stanga);
    auto* dreapta = new QWidget;
    auto* ldr = new QHBoxLayout(dreapta);
    ldr->setContentsMargins(0, 0, 0, 0);
    split->addWidget(dreapta);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    // The first numbers are starting widths. For orders the value is replaced by the stored one
    // when AplicaDimensiuni runs in FormShow.
    split->setSizes({comenzi ? FLatimeListaCom : 200, 800});
    l->addWidget(split, 1);
    if (comenzi) {
        FSplitCentrCom = split;
        // The width of the orders page is the one that is remembered; the splitter for cycles
        // starts at 200 each time.
        connect(split, &QSplitter::splitterMoved, this,
                [this] { FLatimeListaCom = FSplitCentrCom->sizes().value(0); });
    }
    P.pnlEdit = new QWidget;
    P.pnlEdit->setObjectName(comenzi ? QStringLiteral("pnlEditCentrComenzi")
                                     : QStringLiteral("pnlEditCentrCicluri"));
    auto* le = new QVBoxLayout(P.pnlEdit);
    // Cycles can also be added by typing their number, which AdaugaCicluDupaNumar handles; orders
    // are taken from the list.
    if (!comenzi) {
        P.SpeedButton1 = numit(new QPushButton(QString::fromUtf8("Număr")), "SpeedButton1");
        le->addWidget(P.SpeedButton1);
        connect(P.SpeedButton1, &QPushButton::clicked, this, [this] { AdaugaCicluDupaNumar(); });
    }
    P.btnAdauga = new QPushButton(QStringLiteral(">"));
    P.btnAdauga->setObjectName(comenzi ? QStringLiteral("btnAdaugaComandaLaCentr")
                                       : QStringLiteral("btnAdaugaCicluLaCentr"));
    P.btnSterge = new QPushButton(QStringLiteral("<"));
    P.btnSterge->setObjectName(comenzi ? QStringLiteral("btnStergeComandaLaCentr")
                                       : QStringLiteral("btnStergeCicluLaCentrClick"));
    le->addStretch();
    le->addWidget(P.btnAdauga);
    le->addWidget(P.btnSterge);
    le->addStretch();
    ldr->addWidget(P.pnlEdit);
    P.Frame = new TFrameCentrWidget(dreapta);
    P.Frame->setObjectName(comenzi ? QStringLiteral("FrameComenzi") : QStringLiteral("FrameCicluri"));
    ldr->addWidget(P.Frame, 1);
    PaginaCentr* p = &P;
    // One click reads both sides again. The summary is recalculated just when its list is open, so
    // before the page has been opened the button affects the candidates alone.
    connect(P.btnRefresh, &QPushButton::clicked, this, [this, p] {
        RefreshCandidati(*p);
        Executa([p] {
            if (p->Frame->Centr().uqListaCentr().Active())
                p->Frame->Centr().RefreshSauRecalculeazaCentralizator();
        });
    });
    connect(P.btnNou, &QPushButton::clicked, this, [this, p] { CentralizatorNou(*p); });
    connect(P.btnAdauga, &QPushButton::clicked, this, [this, p] { AdaugaLaCentr(*p); });
    connect(P.btnSterge, &QPushButton::clicked, this, [this, p] { StergeDinCentr(*p); });
}

// Skips a list that is hidden, which is how PageControlUrmarireChange leaves it for users without
// right 31. isVisibleTo looks at the parents up to this form, so a page that is not the current
// tab counts as hidden too.
void TFormZROrvell_Watch::RefreshCandidati(PaginaCentr& P) {
    if (!Conectat() || !P.dbgf->isVisibleTo(this))
        return;
    Executa([&] {
        // The grid is detached while the query is filled anew, and attached again once the rows
        // are there.
        P.dbgf->SetCDS(nullptr);
        if (P.Tip == TTipCentr::Comezi)
            FWatchBaza->IncarcaCandidatiComenzi(*P.uq);
        else
            FWatchBaza->IncarcaCandidatiCicluri(*P.uq);
        P.dbgf->SetCDS(P.uq.get());
        P.dbgf->Open2(true);
        P.dbgf->SetFilterVisible(true);
    });
}

// The first visit loads the candidates and opens the list of summaries; later visits keep the
// candidates and just bring the summary up to date.
void TFormZROrvell_Watch::DeschidePaginaCentr(PaginaCentr& P) {
    if (!Conectat())
        return;
    if (P.dbgf->isVisibleTo(this) && !P.uq->Active())
        RefreshCandidati(P);
    Executa([&] {
        TFrameCentr& f = P.Frame->Centr();
        if (f.uqListaCentr().Active())
            f.RefreshSauRecalculeazaCentralizator();
        else
            P.Frame->InitAndOpenListaCentr();
        // Set last, so a failure above leaves the frame marked as not visible, as
        // PageControlUrmarireChange has just set it.
        f.FrameVisible = true;
    });
}

// Asks for the execution date, creates the summary and makes it the current one. A cancelled
// question creates nothing.
void TFormZROrvell_Watch::CentralizatorNou(PaginaCentr& P) {
    QDate data = QDate::currentDate();
    const QString eticheta = dmOrvellC->TS().rsDataExecutie + u':';
    bool ok = false;
    if (FOptiuni.CereData) {
        ok = FOptiuni.CereData(eticheta, data);
    } else {
        TFormSelectieData d(this);
        d.lblData->setText(eticheta);
        ok = d.exec() == QDialog::Accepted;
        data = d.DateTimePicker1->date();
    }
    if (!ok)
        return;
    Executa([&] {
        TFrameCentr& f = P.Frame->Centr();
        const int nr = f.AdaugaCentralizator(QDateTime(data, QTime(0, 0)));
        if (f.uqListaCentr().Active())
            f.uqListaCentr().Refresh();
        // The list is read again first, since the new row has to be in it before the cursor can
        // move there. If that move has not already selected the new number, it is set directly
        // below.
        f.uqListaCentr().Locate(QStringLiteral("Numar"), nr, {});
        if (f.NumarCentr() != nr)
            f.SetNumarCentr(nr);
    });
}

// Adds the current candidate to the open summary. Orders need three fields to be found again,
// cycles just their code.
void TFormZROrvell_Watch::AdaugaLaCentr(PaginaCentr& P) {
    if (!P.uq->Active() || P.uq->IsEmpty())
        return;
    Executa([&] {
        TFrameCentr& f = P.Frame->Centr();
        if (P.Tip == TTipCentr::Comezi)
            f.AdaugaComanda(P.uq->FieldByName(u"CodUnic")->AsInteger(),
                            P.uq->FieldByName(u"CodUnicOferta")->AsInteger(),
                            P.uq->FieldByName(u"NumeFisier")->AsString());
        else
            f.AdaugaCicluProd(P.uq->FieldByName(u"CodCicluProd")->AsInteger());
    });
    // Stands outside Executa, so the candidates are read again even when adding failed, and the
    // list shows what the server now holds.
    RefreshCandidati(P);
}

void TFormZROrvell_Watch::AdaugaCicluDupaNumar() {
    QString text;
    bool ok = false;
    if (FOptiuni.CereText) {
        ok = FOptiuni.CereText(QStringLiteral("Numar ciclu"), QStringLiteral("Numar ciclu:"), text);
    } else {
        text = QInputDialog::getText(this, QStringLiteral("Numar ciclu"), QStringLiteral("Numar ciclu:"),
                                     QLineEdit::Normal, QString(), &ok);
    }
    if (!ok)
        return;
    bool numar = false;
    // Blanks at the ends are allowed. Empty text, letters and numbers too large for int all fail
    // and lead to the message, which quotes the text as it was typed.
    const int ciclu = text.trimmed().toInt(&numar);
    if (!numar) {
        Mesaj(QStringLiteral("'%1' is not a valid integer value").arg(text));
        return;
    }
    Executa([&] { FPagCicluri.Frame->Centr().AdaugaCicluProd(ciclu); });
    RefreshCandidati(FPagCicluri);
}

// Asks first, with the key of the current row in the question. Afterwards the candidates are read
// again, because what was taken out may be a candidate once more.
void TFormZROrvell_Watch::StergeDinCentr(PaginaCentr& P) {
    TFrameCentr& f = P.Frame->Centr();
    if (!f.uqCentr().Active() || f.uqCentr().IsEmpty())
        return;
    const bool comenzi = P.Tip == TTipCentr::Comezi;
    // Read before the question, while the cursor is surely on the row the user chose.
    const QString cheie = f.uqCentr().FieldByName(comenzi ? u"CodUnicComanda" : u"CodCicluProd")->AsString();
    const QString intrebare = comenzi ? QStringLiteral("Stergeti comanda %1 din centralizator?").arg(cheie)
                                      : QStringLiteral("Stergeti ciclul %1 din centralizator?").arg(cheie);
    if (!ConfirmaMesaj(intrebare, mtConfirmation))
        return;
    Executa([&] { TZROrvellWathBaza::StergeDinCentralizator(f); });
    RefreshCandidati(P);
}

// Settles edits still open in the summary tables before the window goes. Each frame has its own
// Executa, so a row that cannot be settled is reported and the other frame still gets its turn.
// The null test covers frames that were not created or are already deleted.
void TFormZROrvell_Watch::FormClose() {
    for (TFrameCentrWidget* w : {FCentrComenzi, FCentrCicluri})
        if (w)
            Executa([w] {
                for (TZRQuery* q : {&w->Centr().uqCentr(), &w->Centr().uqListaCentr()})
                    if (q->Active())
                        q->CheckBrowseMode();
            });
}

// Builds one counting page and its table object; it is called once for each kind. Fields and grid
// columns do not exist yet: they come with the first visit, in PrimaVizitaCitiri.
void TFormZROrvell_Watch::ConstruiesteTabCitiri(TabCitiri& T) {
    T.Tab = new QWidget;
    auto* l = new QVBoxLayout(T.Tab);
    auto* panou = new QHBoxLayout;
    // Makes names unique per page by adding its Nume: dtpInceput becomes dtpInceputFer on the
    // windows page and dtpInceputRame on the next.
    const auto n = [&](const char* APrefix) { return (QLatin1String(APrefix) + T.Nume); };
    auto* date = new QFormLayout;
    T.dtpInceput = new QDateEdit;
    T.dtpInceput->setObjectName(n("dtpInceput"));
    T.dtpInceput->setCalendarPopup(true);
    T.dtpInceputTIME = new QTimeEdit;
    T.dtpInceputTIME->setObjectName(n("dtpInceput") + QStringLiteral("TIME"));
    T.dtpSfarsit = new QDateEdit;
    T.dtpSfarsit->setObjectName(n("dtpSfarsit"));
    T.dtpSfarsit->setCalendarPopup(true);
    T.dtpSfarsitTIME = new QTimeEdit;
    T.dtpSfarsitTIME->setObjectName(n("dtpSfarsit") + QStringLiteral("TIME"));
    auto* r1 = new QHBoxLayout;
    r1->addWidget(T.dtpInceput);
    r1->addWidget(T.dtpInceputTIME);
    auto* r2 = new QHBoxLayout;
    r2->addWidget(T.dtpSfarsit);
    r2->addWidget(T.dtpSfarsitTIME);
    auto* perioada = new QLabel(QStringLiteral("Perioada:"));
    perioada->setObjectName(n("lblPerioada"));
    date->addRow(perioada, r1);
    date->addRow(QString(), r2);
    panou->addLayout(date);
    T.cbxVerificaSiPostSec = new QCheckBox(QString::fromUtf8("Verifică și utilizator secundar"));
    T.cbxVerificaSiPostSec->setObjectName(n("cbxVerificaSiPostSec"));
    panou->addWidget(T.cbxVerificaSiPostSec);
    auto* grup = new QGroupBox(QStringLiteral("Contorizare"));
    grup->setObjectName(n("gbContorizare"));
    auto* gl = new QVBoxLayout(grup);
    T.rbtnNrCitiri = new QRadioButton(QString::fromUtf8("Număr de citiri"));
    T.rbtnNrCitiri->setObjectName(n("rbtnNrCitiri"));
    T.rbtnNrCitiri->setChecked(true);
    T.rbtnTotalOreManopera = new QRadioButton(QString::fromUtf8("Ore de manoperă"));
    T.rbtnTotalOreManopera->setObjectName(n("rbtnTotalOreManopera"));
    T.rbtnPretManopera = new QRadioButton(QString::fromUtf8("Preț manoperă"));
    T.rbtnPretManopera->setObjectName(n("rbtnPretManopera"));
    gl->addWidget(T.rbtnNrCitiri);
    gl->addWidget(T.rbtnTotalOreManopera);
    gl->addWidget(T.rbtnPretManopera);
    panou->addWidget(grup);
    // The country filter exists on the windows page alone. On the others the pointer stays null,
    // and btnRefreshCititeClick tests it before reading.
    if (T.Tip == TTipCitiri::Ferestre) {
        panou->addWidget(numit(new QLabel(QString::fromUtf8("Țară livrare:")), "lblTaraLivrareFer"));
        T.edtTaraLivrare = numit(new QLineEdit, "edtTaraLivrareFer");
        panou->addWidget(T.edtTaraLivrare);
    }
    T.btnRefresh = new QPushButton(QString::fromUtf8("Reîmprospătare"));
    T.btnRefresh->setObjectName(QStringLiteral("btnRefresh%1Citite").arg(T.Nume));
    panou->addWidget(T.btnRefresh);
    AdaugaProgres(T, panou, T.Nume + QStringLiteral("Citite"));
    panou->addStretch();
    l->addLayout(panou);
    T.cxg = new TcxGrid;
    T.cxg->setObjectName(QStringLiteral("cxg%1Citite").arg(T.Nume));
    T.View = T.cxg->CreateView(QStringLiteral("cxg%1CititeDBTableView1").arg(T.Nume));
    T.View->OptionsView().Footer = true;
    T.View->OptionsView().GroupByBox = false;
    T.View->ApplyOptions();
    l->addWidget(T.cxg, 1);
    T.cds = std::make_unique<TQKClientDataSet>(QStringLiteral("cds%1Citite").arg(T.Nume));
    // The connections below keep a pointer into FCitiri, so its elements must not move while the
    // form lives.
    TabCitiri* p = &T;
    connect(T.btnRefresh, &QPushButton::clicked, this, [this, p] { btnRefreshCititeClick(*p); });
    // The handlers keep both dates in one year by moving the other one.
    connect(T.dtpInceput, &QDateEdit::dateChanged, this, [this, p] { dtpInceputChange(*p); });
    connect(T.dtpSfarsit, &QDateEdit::dateChanged, this, [this, p] { dtpSfarsitChange(*p); });
    auto* meniu = new QMenu(T.cxg);
    meniu->setObjectName(QStringLiteral("PopupMenu%1Citite").arg(T.Nume));
    meniu->addAction(QStringLiteral("Exportă în format Excel"), this, [this, p] {
        Executa([this, p] { ExportDataSet2Excel(*p->cds, p->cds->Name(), QString(), this); });
    });
    meniu->addAction(QStringLiteral("Exportă în format Excel detaliat per post"), this,
                     [this, p] { ExportCititePerPost(*p); });
    // The windows grid also has the header and footer menus; it shows the export menu on its rows.
    if (T.Tip == TTipCitiri::Ferestre) {
        // This menu object takes over the grid's context menus, so the general connection below is
        // not made for the windows page.
        cxGridPopupMenu1 = new TcxGridPopupMenu(T.View, meniu);
        return;
    }
    T.cxg->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(T.cxg, &QWidget::customContextMenuRequested, this,
            [meniu, g = T.cxg](const QPoint& pt) { meniu->popup(g->mapToGlobal(pt)); });
}

// ---- creation, showing, shut-down ------------------------------------------------------------

void TFormZROrvell_Watch::FormCreate() {
    // Messages of the core's start are gathered here and shown together in one box, instead of one
    // at a time during construction.
    QStringList mesaje;
    TOptiuniCoreOrvell o = FOptiuni.Core;
    if (o.NumeProgram.isEmpty())
        o.NumeProgram = QStringLiteral("ZROrvell_Watch");
    // Made before anything that needs translation, connection or rights. It may find no usable
    // connection; the code below therefore asks Conectat before touching the server.
    dmOrvellC = std::make_unique<TDataModuleOrvellClient>(
        TDataModuleOrvellClient::TProcIntarziereStart{},
        [this](const QString& AText, TMsgDlgType ATip) { return ConfirmaMesaj(AText, ATip); }, mesaje,
        QString(), false, o);
    if (!mesaje.isEmpty())
        Mesaj(mesaje.join(u'\n'));
    FWatchBaza = std::make_unique<TZROrvellWathBaza>(*dmOrvellC);
    // From here on the picture grid's delegate has something to draw with.
    FWatchBazaPtr = FWatchBaza.get();
    FWatchBaza->SetFiltruPerFerDetaliiCom(cbxFiltruPerFerDetaliiCom->isChecked());
    // Built before the language is applied: the translation knows the controls of its first pass.
    FPagComenzi.Tip = TTipCentr::Comezi;
    FPagCicluri.Tip = TTipCentr::Cicluri;
    ConstruiestePaginaCentr(FPagCicluri, TabCentrCicluriProd);
    ConstruiestePaginaCentr(FPagComenzi, TabCentrComenzi);
    FCentrCicluri = FPagCicluri.Frame;
    FCentrComenzi = FPagComenzi.Frame;

    // The admin tool's folder and file: the two programs share language, position and layouts.
    const QString root = FolderSetariBirou(FOptiuni.FolderDate);
    SeteazaFolderRadacinaSetari(root);
    CaleSetariGriduri = root;
    // Without a folder the file names stay empty, and the language is then neither read here nor
    // written in SchimbaLimba.
    if (!root.isEmpty()) {
        FFisierIni = root + kFisierSetariBirou;
        FFisierIniXML = root + QStringLiteral("ZROrvell_Admin.XML");
    }

    TZRTrsEngineV2& eng = dmOrvellC->TrsEngV2();
    // These hooks are global and hold a plain pointer to the engine, so FormDestroy has to remove
    // them when it drops the core.
    InstaleazaTraducereNumeCamp([e = &eng](const QString& ANume) { return e->TranslateFieldName(ANume); });
    InstaleazaTraducereTextGlobal([e = &eng](const QString& AText) { return e->TranslateAnyText(AText); });
    if (!FFisierIni.isEmpty())
        Executa([&] {
            const QString lang =
                IniFile(FFisierIni).ReadString(QStringLiteral("Main"), QStringLiteral("Lang"), QString());
            if (!lang.isEmpty())
                eng.SetLangASCIIName(lang);
        });
    {
        // Adding the first item would select it and so switch the language. The index goes back to
        // -1 for the step that follows.
        const QSignalBlocker b(cbxLimba);
        cbxLimba->addItems(dmOrvellC->LimbiUnicodeV2());
        cbxLimba->setCurrentIndex(-1);
    }
    const int i = cbxLimba->findText(eng.LangUnicodeName());
    // Going from -1 to a real index is always a change, so this line fires SchimbaLimba, which
    // translates the window. With an empty list the index stays -1 and no signal comes; the next
    // test translates directly in that case.
    cbxLimba->setCurrentIndex(i >= 0 ? i : (cbxLimba->count() ? 0 : -1));
    if (cbxLimba->count() == 0)
        TraduceFereastra();

    // The version shown is the program file's time of last change.
    const QFileInfo prog(QCoreApplication::applicationFilePath());
    if (prog.exists())
        lblVer->setText(dmOrvellC->TS().rsVersiune + u' ' +
                        prog.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm")));

    // Filled from the core whether or not it is connected, so the settings can be corrected here.
    // FormDestroy reads the same fields back when it saves.
    TZRConnection& c = dmOrvellC->ZRConn();
    rbtnDateServerMySQL->setChecked(c.ServerType() == QLatin1String("MySQL"));
    rbtnDateServerMicrosoft->setChecked(c.ServerType() == QLatin1String("SQL Server"));
    rbtnDateServerPostgreSQL->setChecked(c.ServerType() == QLatin1String("PostgreSQL"));
    edtBazaDateTavermo->setText(c.Database());
    edtNumeServer->setText(c.HostN());
    edtUser->setText(c.UserN());
    edtParola->setText(c.Password());
    edtPort->setText(c.PortList());

    // The first hook runs before the details of the new order are loaded and the second one after,
    // so the layout is saved from the old columns and applied to the new ones.
    FWatchBaza->Before_uqOferteAfterScroll = [this](ClientDataSet&) { InainteDeScrollOferte(); };
    FWatchBaza->After_uqOferteAfterScroll = [this](ClientDataSet&, int) { DupaScrollOferte(); };
    // The orders are filtered by a condition in their statement and not in the loaded table. The
    // bar hands that condition to DupaFiltrare, with the column names under the alias set below.
    dbgfOferte->SetFiltrareLocalaPeCDS(false);
    dbgfOferte->SetTableSQLAlias(QStringLiteral("O"));
    dbgfOferte->SetCDS(&FWatchBaza->uqOferte());
    dbgfOferte->DupaFiltrare = [this](TDBGridFilter*, const QString&, const QString& AFiltruCuParam,
                                      const TArrayOfVariant& AParam) {
        dbgfOferteDupaFiltrare(AFiltruCuParam, AParam);
    };
    dbgfOferte->AfiseazaEroare = [this](const QString& AText) { Mesaj(AText); };
    // The drawing reads the painted row through a cursor of its own: moving the grid's cursor
    // would load that order's details for every painted cell.
    dbgfOferte->ExtDBGridDrawColumnCell = [this](QPainter& APainter, const QRect& ARect, int ARow,
                                                 Field* AField, bool) {
        ClientDataSet& o = FWatchBaza->uqOferte();
        // Painting may come between closing and reopening the table, so the row is checked against
        // what is loaded now.
        if (!AField || !o.Active() || ARow < 0 || ARow >= o.RecordCount())
            return;
        ClientDataSet rand;
        rand.CloneCursor(o, false, true);
        // Grid rows count from 0 and record numbers from 1: the row painted as 4 is record 5.
        rand.SetRecNo(ARow + 1);
        TQPainterCanvas cv(&APainter);
        FWatchBaza->DeseneazaCampListaOferte(
            cv, rand, AField->FieldName(),
            {ARect.left(), ARect.top(), ARect.right() + 1, ARect.bottom() + 1});
    };
    // The detail grids get the same kind of painting, each reading the row through a clone so that
    // their cursors stay put. The grid pointer is captured by value, because the loop variable
    // changes with each turn.
    for (TDBGrid* g : {dbgListaFer, dbgPosturiFer, dbgAccesorii, dbgTermopane, dbgRame, dbgProfileUnice}) {
        const bool ferestre = g == dbgListaFer;
        g->OnDrawColumnCell = [this, g, ferestre](QPainter& APainter, const QRect& ARect, int ARow,
                                                  Field* AField, bool) {
            ClientDataSet* ds = g->DataSet();
            if (!AField || !ds || !ds->Active() || ARow < 0 || ARow >= ds->RecordCount())
                return;
            ClientDataSet rand;
            rand.CloneCursor(*ds, false, true);
            rand.SetRecNo(ARow + 1);
            TQPainterCanvas cv(&APainter);
            FWatchBaza->Deseneaza_Preview_2_PosturiDrawColumnCell(
                cv, rand, AField->FieldName(),
                {ARect.left(), ARect.top(), ARect.right() + 1, ARect.bottom() + 1}, ferestre, 0xFFFFFF);
        };
    }
    const auto leaga = [](std::unique_ptr<DataSetModel>&, TDBGrid* AGrila, ClientDataSet& ASet) {
        AGrila->SetDataSet(&ASet);
    };
    // Grid, picture and memo are attached to the same query, so one move of its cursor changes all
    // three.
    leaga(FModelFer, dbgListaFer, FWatchBaza->uqListaFer());
    QKDBImage1->SetDataSource(&FWatchBaza->uqListaFer());
    DBMemo1->SetDataSource(&FWatchBaza->uqListaFer());
    leaga(FModelPosturi, dbgPosturiFer, FWatchBaza->vtListaFerClona());
    leaga(FModelAcc, dbgAccesorii, FWatchBaza->vtAccesoriiCopy());
    leaga(FModelTerm, dbgTermopane, FWatchBaza->vtTermopaneCopy());
    leaga(FModelRame, dbgRame, FWatchBaza->vtRameCopy());
    leaga(FModelPrUnic, dbgProfileUnice, FWatchBaza->vtProfileUniceCopy());

    {
        // The station lists and the period list are filled silently; cboxPostFerComNefin would
        // otherwise call its handler as the first item is added.
        const QSignalBlocker b(cboxPostFerComNefin), b2(cboxPostFerNescanate), b3(cboxPerioadaFerCuTerm);
        for (int n = 1; n <= NrMaxPosturi.load(); ++n) {
            cboxPostFerComNefin->addItem(QString::number(n));
            cboxPostFerNescanate->addItem(QString::number(n));
        }
        cboxPostFerNescanate->setCurrentIndex(cboxPostFerNescanate->count() ? 0 : -1);
        cboxPerioadaFerCuTerm->addItems({QStringLiteral("o saptamana"), QStringLiteral("o luna"),
                                         QStringLiteral("3 luni"), QStringLiteral("6 luni"),
                                         QStringLiteral("12 luni")});
        // Starts at one month, the second entry.
        cboxPerioadaFerCuTerm->setCurrentIndex(1);
    }
    // Without a connection the queries are still created, with a null connection. Later code can
    // then ask whether they are active without first testing whether they exist.
    DbConnection* ucDL = Conectat() ? &c.ucDL() : nullptr;
    FuqFerCuTerm = std::make_unique<TZRQuery>(ucDL, QStringLiteral("uqFerCuTerm"));
    FuqFerNescanate = std::make_unique<TZRQuery>(ucDL, QStringLiteral("uqFerNescanate"));
    FuqRasteleLivrare = std::make_unique<TZRQuery>(ucDL, QStringLiteral("uqRasteleLivrare"));
    FPagComenzi.uq = std::make_unique<TZRQuery>(ucDL, QStringLiteral("uqComenziCentr"));
    FPagCicluri.uq = std::make_unique<TZRQuery>(ucDL, QStringLiteral("uqCicluriCentr"));
    // Each frame is set up in its own Executa, so a failure in one is reported and the other still
    // gets its turn.
    if (Conectat())
        for (PaginaCentr* p : {&FPagCicluri, &FPagComenzi})
            Executa([&] { p->Frame->Initializare(*dmOrvellC, p->Tip, FFisierIni); });
    FuqRasteleLivrare->SetIndexFieldNames(QStringLiteral("IDUnicOferta;CodUnicElement"));
    // A rack typed in the grid goes to that window's row when the row is posted.
    FuqRasteleLivrare->BeforePost = [this](ClientDataSet& ASet) {
        // The row is identified by order and element within the loaded year. An exception from
        // here comes before the row is posted.
        FWatchBaza->ScrieRastelLivrare(FAnRasteleLivrare, ASet.FieldByName(u"IDUnicOferta")->AsString(),
                                       ASet.FieldByName(u"CodUnicElement")->AsInteger(),
                                       ASet.FieldByName(u"RastelLivrare")->Value());
    };
    if (Conectat())
        Executa([&] {
            // Years come from the server's date, and the first one is chosen. The list is not
            // loaded yet; that waits for the first visit to the page.
            const QSignalBlocker b(cboxAnRasteleLivrare);
            for (const int an : FWatchBaza->AniRasteleLivrare(dmOrvellC->DataDePeServer()))
                cboxAnRasteleLivrare->addItem(QString::number(an));
            cboxAnRasteleLivrare->setCurrentIndex(cboxAnRasteleLivrare->count() ? 0 : -1);
        });
    PageControlBaza->setCurrentIndex(0);
}

// Runs again at each change of language, over controls that may already show a translation.
void TFormZROrvell_Watch::TraduceFereastra() {
    TZRTrsEngineV2& eng = dmOrvellC->TrsEngV2();
    TranslateQtForm(eng, this);
    // The filter bars' own buttons have no name for the form translation.
    for (TDBGridFilter* g : findChildren<TDBGridFilter*>()) {
        // Starts from the source text each time and not from the button's present caption, so a
        // second change of language does not try to translate a translation.
        g->SetButtonFilterText(eng.TranslateAnyText(QString::fromUtf8("Filtrează")));
        g->TraduceOperatorii();
    }
}

// Brings the old key's values into the current one. It does nothing if the mark is set or if the
// current key already names a database, so settings in use are not overwritten.
void TFormZROrvell_Watch::MigreazaSetariAdmin() {
    Registry nou(RegistryRoot::CurrentUser);
    if (!nou.OpenKey(sIni, true))
        return;
    // Once only: the old key's values come over at the first start that finds them.
    if (nou.ReadBool(QStringLiteral("MigrareSetariFacuta"), false) ||
        !nou.ReadString(QStringLiteral("DataBase")).isEmpty())
        return;
    Registry vechi(RegistryRoot::CurrentUser);
    // The old key counts as real only if it names a database. Its values are copied as strings,
    // whatever their names.
    if (vechi.OpenKeyReadOnly(kCheieWatchVeche) && !vechi.ReadString(QStringLiteral("DataBase")).isEmpty()) {
        for (const QString& n : vechi.GetValueNames())
            nou.WriteString(n, vechi.ReadString(n));
    }
    // Written even when nothing was copied, so later starts leave the old key alone.
    nou.WriteBool(QStringLiteral("MigrareSetariFacuta"), true);
}

// Needs sIni, which FormShow sets just before. Each missing value falls back to a default, so a
// first start works with an empty key.
void TFormZROrvell_Watch::CitesteRegistru() {
    Registry r(RegistryRoot::CurrentUser);
    if (!r.OpenKey(sIni, true))
        return;
    // Each memo would otherwise push all the lists to the core as it is filled. FormShow calls
    // MemoPosturiFinalFerExit once at the end instead.
    const QSignalBlocker b1(MemoPosturiFinalFer), b2(MemoPosturiFinalAcc), b3(MemoPosturiFinalTerm),
        b4(MemoPosturiFinalRame), b5(MemoPosturiFinalPrUnic);
    // A missing value leaves the present height, and a negative one becomes 0.
    FInaltimeOferte = qMax(0, r.ReadInteger(QStringLiteral("dbgfOferte_2Height"), FInaltimeOferte));
    FInaltimeDetalii =
        qMax(0, r.ReadInteger(pnlDetaliiCom->objectName() + QStringLiteral("Height"), FInaltimeDetalii));
    FLatimeListaCom = qMax(0, r.ReadInteger(QStringLiteral("pnlCentrComListaCom"), FLatimeListaCom));
    // This memo is stored under a name that differs from its object name, so it stands apart from
    // the loop below. ScrieRegistru has to use the same names.
    MemoPosturiFinalFer->setPlainText(r.ReadString(QStringLiteral("MemoPosturiFinal")));
    for (QPlainTextEdit* m :
         {MemoPosturiFinalAcc, MemoPosturiFinalTerm, MemoPosturiFinalRame, MemoPosturiFinalPrUnic})
        m->setPlainText(r.ReadString(m->objectName()));
    for (QCheckBox* c : {cbxAccVizibil, cbxTermVizibil, cbxRameVizibil, cbxPrUnicVizibil,
                         cbxExAccLivratePeFer, cbxExTermLivratePeFer})
        c->setChecked(r.ReadBool(c->objectName(), false));
}

// Puts the remembered sizes into the splitters. Widths and heights that are not remembered are
// worked out as the remainder, and splitterMoved is not sent, so the remembered values stay as
// read.
void TFormZROrvell_Watch::AplicaDimensiuni() {
    const auto rest = [](QSplitter* ASplit, int AOcupat) {
        const int total = ASplit->orientation() == Qt::Vertical ? ASplit->height() : ASplit->width();
        // Takes off the used space and one handle fewer than there are panes: height 800, used 350
        // and two handles of 5 leave 440. At least 1 is returned, so a small window does not yield
        // a negative size.
        return qMax(1, total - AOcupat - (ASplit->count() - 1) * ASplit->handleWidth());
    };
    FSplitOferte->setSizes(
        {FInaltimeOferte, rest(FSplitOferte, FInaltimeOferte + FInaltimeDetalii), FInaltimeDetalii});
    FSplitCentrCom->setSizes({FLatimeListaCom, rest(FSplitCentrCom, FLatimeListaCom)});
}

// The counterpart of CitesteRegistru. An empty sIni means FormShow has not set it, and the usual
// key is taken.
void TFormZROrvell_Watch::ScrieRegistru() {
    Registry r(RegistryRoot::CurrentUser);
    if (!r.OpenKey(sIni.isEmpty() ? kCheieWatch : sIni, true))
        return;
    r.WriteInteger(QStringLiteral("dbgfOferte_2Height"), FInaltimeOferte);
    r.WriteInteger(pnlDetaliiCom->objectName() + QStringLiteral("Height"), FInaltimeDetalii);
    r.WriteInteger(QStringLiteral("pnlCentrComListaCom"), FLatimeListaCom);
    r.WriteString(QStringLiteral("MemoPosturiFinal"), MemoPosturiFinalFer->toPlainText());
    for (QPlainTextEdit* m :
         {MemoPosturiFinalAcc, MemoPosturiFinalTerm, MemoPosturiFinalRame, MemoPosturiFinalPrUnic})
        r.WriteString(m->objectName(), m->toPlainText());
    for (QCheckBox* c : {cbxAccVizibil, cbxTermVizibil, cbxRameVizibil, cbxPrUnicVizibil,
                         cbxExAccLivratePeFer, cbxExTermLivratePeFer})
        r.WriteBool(c->objectName(), c->isChecked());
    // Stored as text and not as a place, because this list is built from the memo and the same
    // station may stand elsewhere next time. FormShow looks the text up again.
    r.WriteString(QStringLiteral("cboxPostFerComNefin"), cboxPostFerComNefin->currentText());
    r.WriteInteger(QStringLiteral("cboxPostFerNescanate"), cboxPostFerNescanate->currentIndex());
}

// Completes the start and answers whether the window may be shown. False comes from a missing
// login key or a cancelled login; PornesteWatch then drops the form.
bool TFormZROrvell_Watch::FormShow() {
    sIni = kCheieWatch;
    // The old values must be brought over before they are read below.
    MigreazaSetariAdmin();
    CitesteRegistru();
    AplicaDimensiuni();
    {
        QStringList posturi;
        // Replaces the numbers FormCreate put in the list with the stations named in the memo, in
        // the memo's order.
        TZROrvellWathBaza::SeteazaListaCampuriFinaleDinMemo(posturi, MemoPosturiFinalFer->toPlainText());
        const QSignalBlocker b(cboxPostFerComNefin);
        cboxPostFerComNefin->clear();
        cboxPostFerComNefin->addItems(posturi);
        Registry r(RegistryRoot::CurrentUser);
        const QString salvat =
            r.OpenKeyReadOnly(sIni) ? r.ReadString(QStringLiteral("cboxPostFerComNefin")) : QString();
        // A stored station that is no longer in the memo gives -1 here, and the first entry is
        // taken instead; with an empty list nothing is selected.
        const int i = cboxPostFerComNefin->findText(salvat);
        cboxPostFerComNefin->setCurrentIndex(i >= 0 ? i : (posturi.isEmpty() ? -1 : 0));
    }
    // The memos were filled with their signals blocked, so their lists reach the core here.
    MemoPosturiFinalFerExit();
    if (Conectat()) {
        // Without the key no stored password matches: the dialog would only come back.
        if (FCheieLogin != TCheieLoginLaStart::Incarcata || !CheieLoginZRSetata()) {
            // Keeps the message for an invalid key apart. Every other state that leads here, even
            // a key loaded but not set, is reported as missing.
            const TCheieLoginLaStart stare = FCheieLogin == TCheieLoginLaStart::Invalida
                                                 ? TCheieLoginLaStart::Invalida
                                                 : TCheieLoginLaStart::Lipsa;
            Mesaj(dmOrvellC->TrsEngV2().TranslateAnyText(TextCheieLoginLaStart(stare)));
            return false;
        }
        // Rights come with the login, so pages that ask for RightsZR are opened after this point.
        if (!LoginUtilizator())
            return false;
        TZRConnection& c = dmOrvellC->ZRConn();
        setWindowTitle(QStringLiteral("ZROrvell Watch - ") + c.UserNameZR() + QStringLiteral(" - ") +
                       c.UserNameOrvell());
        // A read-only account cannot add the column: said once, the rest of the start goes on.
        Executa([&] { AdaugaCampBlocarePeUtilizator(c); });
        Executa([&] {
            QStringList perioade;
            dmOrvellC->CompleteazaPerioadeOferte(perioade, false);
            // Filling the periods would otherwise start a load of the orders before the window is
            // up.
            const QSignalBlocker b(cboxPerioadaOf);
            cboxPerioadaOf->clear();
            cboxPerioadaOf->addItems(perioade);
            cboxPerioadaOf->setCurrentIndex(perioade.isEmpty() ? -1 : 0);
        });
    }
    // Done after the login, and not for a window that will not be shown.
    IncarcaPozitiaFormei(this, objectName(), FFisierIni);
    dbgfOferte->SetFilterVisible(true);
    PageControlBaza->setCurrentWidget(TabUrmarire);
    PageControlUrmarire->setCurrentWidget(TabUrmarire_2);
    // FormDestroy saves settings only if this is set. A start broken off at the login therefore
    // leaves the stored layout and connection as they were.
    FStartOK = true;
    return true;
}

// Works from the outside in: open edits first, then workers, then saving, then the grids' ties to
// their tables, and the core last. Each step still needs what the following ones take away.
void TFormZROrvell_Watch::FormDestroy() {
    FormClose();
    // Leaving cancels what still runs on the server instead of waiting for it.
    for (TabCitiri& t : FCitiri)
        t.Rulare.reset();
    FLucruFerCuTerm.Rulare.reset();
    FLucruFerNescanate.Rulare.reset();
    // The fields on the settings page count as the user's wishes only after a full start.
    if (dmOrvellC && FStartOK) {
        TZRConnection& c = dmOrvellC->ZRConn();
        // Settings that cannot be used are not written over the working ones.
        const QString tip = rbtnDateServerMySQL->isChecked()        ? QStringLiteral("MySQL")
                            : rbtnDateServerMicrosoft->isChecked()  ? QStringLiteral("SQL Server")
                            : rbtnDateServerPostgreSQL->isChecked() ? QStringLiteral("PostgreSQL")
                                                                    : QString();
        // The test covers server kind, host, database and port list together: either all the
        // connection fields are saved or none of them.
        if (SetariConexiuneValide(tip, edtNumeServer->text(), edtBazaDateTavermo->text(), edtPort->text())) {
            c.SetServerType(tip);
            c.SetDatabase(edtBazaDateTavermo->text());
            c.SetHostN(edtNumeServer->text());
            c.SetUserN(edtUser->text());
            c.SetPassword(edtParola->text());
            c.SetPortList(edtPort->text());
            QString err;
            try {
                c.SaveSettings(false, err);
            } catch (const Exception&) {
            }
        }
        ScrieRegistru();
        // Layouts are saved while the grids still have their columns. A failure skips the rest of
        // this block and stays silent, and the window goes on closing.
        try {
            SalveazaPozitiaFormei(this, objectName(), FFisierIni);
            SalveazaSetariDBGridFilter(dbgfOferte, QStringLiteral("dbgfOferte_2"), FFisierIni);
            SalveazaColoaneDbGrid(dbgListaFer, QStringLiteral("dbgFerestre_2"), FFisierIni);
            SalveazaColoaneDbGrid(dbgPosturiFer, QStringLiteral("dbgPreview_2_Posturi"), FFisierIni);
            for (TDBGrid* g : {dbgAccesorii, dbgTermopane, dbgRame, dbgProfileUnice})
                SalveazaColoaneDbGrid(g, g->objectName(), FFisierIni);
            // Layouts are kept for the places 0, 1 and 3 of FCitiri. A page that was never visited
            // has an inactive table and no columns, and saving it would replace a good layout with
            // an empty one.
            for (size_t i : {size_t(0), size_t(1), size_t(3)})
                if (FCitiri[i].cds->Active())
                    SalveazaSetariCxGrid(FCitiri[i].cxg, FCitiri[i].cxg->objectName(), FFisierIniXML, false,
                                         false);
            for (TDBGridFilter* g : {dbgfFerNescanate, dbgfRasteleLivrare})
                SalveazaSetariDBGridFilter(g, QString(), FFisierIni);
            FCentrComenzi->SaveSettings();
            FCentrCicluri->SaveSettings();
        } catch (const Exception&) {
        }
    }
    // The grids outlive the queries, because Qt deletes them later as children of the form. They
    // must not keep pointers to tables that are about to go.
    for (TDBGridFilter* g : {dbgfOferte, dbgfFerCuTerm, dbgfFerNescanate, dbgfRasteleLivrare,
                             FPagComenzi.dbgf, FPagCicluri.dbgf})
        g->SetCDS(nullptr);
    for (TDBGrid* g : {dbgListaFer, dbgPosturiFer, dbgAccesorii, dbgTermopane, dbgRame, dbgProfileUnice})
        g->SetDataSet(nullptr);
    QKDBImage1->SetDataSource(nullptr);
    DBMemo1->SetDataSource(nullptr);
    for (TabCitiri& t : FCitiri)
        t.View->SetDataSet(nullptr);
    // Deleted by hand and not left to Qt: the frames were set up with the core, so they have to go
    // before it does.
    delete FCentrComenzi;
    delete FCentrCicluri;
    FCentrComenzi = FCentrCicluri = nullptr;
    // Cleared before the object is dropped, so a late paint of the picture grid finds null and
    // draws nothing.
    FWatchBazaPtr = nullptr;
    FWatchBaza.reset();
    dmOrvellC.reset();
    // The installed functions hold a pointer into the core just dropped, so they are replaced with
    // empty ones before anything else can ask for a translation.
    InstaleazaTraducereNumeCamp({});
    InstaleazaTraducereTextGlobal({});
    SeteazaFolderRadacinaSetari(QString());
    CaleSetariGriduri.clear();
}

// Repeats the dialog until a login succeeds or the user gives up. The same form object is used
// each time.
bool TFormZROrvell_Watch::LoginUtilizator() {
    TFormLogin f(this);
    QStringList limbi;
    for (int i = 0; i < cbxLimba->count(); ++i)
        limbi.append(cbxLimba->itemText(i));
    f.SeteazaLimbi(limbi, cbxLimba->currentText());
    // A language chosen in the dialog goes through the main form, so both windows and the stored
    // setting follow it.
    f.cbxLimbaMainFormChange = [this](const QString& l) { SchimbaLimba(l); };
    TZRTrsEngineV2* eng = &dmOrvellC->TrsEngV2();
    f.Traduce = [eng](TFormLogin& d) { TranslateQtForm(*eng, &d); };
    for (;;) {
        const bool ok = FOptiuni.ArataLogin ? FOptiuni.ArataLogin(f) : f.exec() == QDialog::Accepted;
        if (!ok)
            return false;
        TMesajLogin m = mlOK;
        bool logat = false;
        try {
            logat = dmOrvellC->LoginZR(f.edtUserNameLogin->text(), f.edtPasswordLogin->text(), m);
        } catch (const Exception& e) {
            // An exception during the login counts as a failed try and not as the end: its text is
            // shown and the dialog comes again.
            Mesaj(e.message());
            continue;
        }
        if (logat)
            return true;
        // A disabled account is told apart from wrong data; name and password share one message,
        // which does not say which of them was wrong.
        Mesaj(m == mlUserDezactivat ? dmOrvellC->TS().rsContDezactivatTemporar
                                    : dmOrvellC->TS().rsUtilizatorSauParolaGresita);
    }
}

// Serves the language list and the login dialog alike: it selects the name in the list, switches
// the engine, translates the window and stores the choice.
void TFormZROrvell_Watch::SchimbaLimba(const QString& ANumeNativ) {
    {
        // Without the blocker, selecting the name would send the signal that calls this method
        // again.
        const QSignalBlocker b(cbxLimba);
        const int i = cbxLimba->findText(ANumeNativ);
        // A name that is not in the list falls back to the first language.
        cbxLimba->setCurrentIndex(i >= 0 ? i : (cbxLimba->count() ? 0 : -1));
    }
    TZRTrsEngineV2& eng = dmOrvellC->TrsEngV2();
    Executa([&] {
        if (!cbxLimba->currentText().isEmpty())
            eng.SetLangUnicodeName(cbxLimba->currentText());
    });
    // Stands outside Executa, so the window is translated with whatever language the engine has
    // now, even if the switch failed.
    TraduceFereastra();
    if (!FFisierIni.isEmpty() && !FolderRadacinaSetari().isEmpty()) {
        IniFile ini(FFisierIni);
        ini.WriteString(QStringLiteral("Main"), QStringLiteral("Lang"), eng.LangASCIIName());
        Executa([&] { ini.UpdateFile(); });
    }
    // The period names are in the interface language, so the list is built again. The choice is
    // kept by its place, since its text has changed, and the blocked signals keep the orders from
    // being reloaded.
    if (Conectat() && cboxPerioadaOf->count() > 0) {
        const int i = cboxPerioadaOf->currentIndex();
        QStringList perioade;
        dmOrvellC->CompleteazaPerioadeOferte(perioade, false);
        const QSignalBlocker b(cboxPerioadaOf);
        cboxPerioadaOf->clear();
        cboxPerioadaOf->addItems(perioade);
        // A place beyond the new list goes to the first entry: place 5 of a list that now has 4
        // entries becomes 0.
        cboxPerioadaOf->setCurrentIndex(i > 0 && i < perioade.size() ? i : 0);
    }
}

// Copies all five memos whichever one changed. Empty lines are dropped, but blanks inside a line
// are kept.
void TFormZROrvell_Watch::MemoPosturiFinalFerExit() {
    // Memo signals can arrive before FormCreate has made the core.
    if (!FWatchBaza)
        return;
    const auto linii = [](QPlainTextEdit* m) { return m->toPlainText().split(u'\n', Qt::SkipEmptyParts); };
    FWatchBaza->PosturiFinalFer() = linii(MemoPosturiFinalFer);
    FWatchBaza->PosturiFinalAcc() = linii(MemoPosturiFinalAcc);
    FWatchBaza->PosturiFinalTerm() = linii(MemoPosturiFinalTerm);
    FWatchBaza->PosturiFinalRame() = linii(MemoPosturiFinalRame);
    FWatchBaza->PosturiFinalPrUnic() = linii(MemoPosturiFinalPrUnic);
}

void TFormZROrvell_Watch::keyPressEvent(QKeyEvent* e) {
    // Only an office user with the administrator right (right 0) opens a console on the
    // factory's database; its statements are logged.
    if (FAcordConsola.Apasa(*e) && Conectat() && dmOrvellC->RightsZR().contains(0)) {
        Executa([this] {
            TFormSQL* f = TFormSQL::Creeaza(this, TDreptFormSQL{true, false}, [this](const QString& ASql) {
                // The log gets the user's name and the first 1000 characters of each statement.
                dmOrvellC->LogLocalCu(dmOrvellC->ZRConn().UserNameZR(), QString(), QDateTime(), 0, QString(),
                                      QStringLiteral("SQL"), QString(), QStringLiteral("SQL"),
                                      ASql.left(1000), QString(), QString());
            });
            f->setWindowFlag(Qt::Window);
            f->SetConexiune(&dmOrvellC->ZRConn().ucDL());
            // Offers the statement behind the current windows list as a starting text.
            f->Memo1->setPlainText(FWatchBaza->uqListaFer().SQLText());
            TranslateQtForm(dmOrvellC->TrsEngV2(), f);
            f->show();
        });
    }
    // The key goes on to the base class whether or not a console was opened.
    QMainWindow::keyPressEvent(e);
}

// ---- orders view ------------------------------------------------------------------------------

void TFormZROrvell_Watch::btnRefresh_2Click() {
    // The flag keeps refreshes from nesting: reopening the grid applies the filter bar again, and
    // that could call back into this method.
    if (!FWatchBaza || FWatchBaza->swRefresh_2 || !Conectat())
        return;
    FWatchBaza->swRefresh_2 = true;
    // Clears the flag when the method is left by any path, even by an exception that Executa does
    // not catch. A flag left standing would block every later refresh.
    struct Sterge {
        bool& f;
        ~Sterge() { f = false; }
    } sterge{FWatchBaza->swRefresh_2};
    // Pictures of the previous order must not stay up; DupaScrollOferte shows the grid again when
    // the new details are there.
    dgDesenFer->hide();
    Executa([this] {
        // The layout is saved before the columns are rebuilt and loaded back after the grid opens,
        // under the same section name, so widths the user changed survive the refresh.
        SalveazaSetariDBGridFilter(dbgfOferte, QStringLiteral("dbgfOferte_2"), FFisierIni);
        FWatchBaza->PerioadaOf_TextTradus = cboxPerioadaOf->currentText();
        FWatchBaza->Oferte_2_NrArticoleMax = dbgfOferte->NrArticoleMax();
        FWatchBaza->Refresh_2(false);
        if (FWatchBaza->uqOferte().Active()) {
            dbgfOferte->Open2(true);
            dbgfOferte->VerificaArticoleMax();
            dbgfOferte->SetFilterVisible(true);
            IncarcaSetariDBGridFilter(dbgfOferte, QStringLiteral("dbgfOferte_2"), FFisierIni);
        }
        // Comes after the layout is loaded, because it looks at which columns have a stored width.
        TitluriColoaneFinale();
    });
}

// Gives the final columns the names of their stations as titles and widens those without a saved
// width.
void TFormZROrvell_Watch::TitluriColoaneFinale() {
    TZRQuery& o = FWatchBaza->uqOferte();
    if (!o.Active())
        return;
    TDBGrid* g = dbgfOferte->DBGrid();
    // A final column gets room for its title unless the user's saved layout sized it.
    QSet<QString> memorate;
    // Names are gathered in upper case and looked up the same way, so a difference in case does
    // not make a stored column look new.
    for (const TColPtSalvare& c : ColoaneMemorateDbGrid(g, QStringLiteral("dbgfOferte_2"), FFisierIni))
        memorate.insert(c.Name.toUpper());
    const QFontMetrics fm(g->horizontalHeader()->font());
    for (int i = 0; i < o.FieldCount(); ++i) {
        Field* f = o.Fields(i);
        // Empty for a field that is not a final column, which then keeps its own title.
        const QString titlu =
            TitluColoanaFinal(f->FieldName(), [this](int ANr) { return FWatchBaza->PostNr(ANr).Denumire; });
        if (titlu.isEmpty())
            continue;
        // Set both on the field and in the grid's model, so the title is right for the columns
        // already shown.
        f->SetDisplayLabel(titlu);
        g->GridModel()->SetColumnTitle(f->Index(), titlu);
        // Negative when the grid does not show the field. For the others the width is the larger
        // of the present one and text plus room: text 60, average letter 7 and margin 4 give 60 +
        // 14 + 8 = 82.
        const int p = g->ColumnPosition(f->FieldName());
        if (p >= 0 && !memorate.contains(f->FieldName().toUpper()))
            g->SetColumnWidth(
                p, std::max(g->ColumnWidth(p), fm.horizontalAdvance(titlu) + 2 * fm.averageCharWidth() +
                                                   g->style()->pixelMetric(QStyle::PM_HeaderMargin) * 2));
    }
    g->viewport()->update();
    g->horizontalHeader()->viewport()->update();
}

// The core may change one filter when the other is set, so the second box is read back from it
// before the refresh.
void TFormZROrvell_Watch::cbxDoarOferteleDinOrvellClick() {
    FWatchBaza->SetDoarOferteleDinOrvell(cbxDoarOferteleDinOrvell->isChecked());
    {
        const QSignalBlocker b(cbxDoarNefinalizateLaPostX);
        cbxDoarNefinalizateLaPostX->setChecked(FWatchBaza->DoarNefinalizateLaPostX());
    }
    btnRefresh_2Click();
}

void TFormZROrvell_Watch::cbxDoarNefinalizateLaPostXClick() {
    FWatchBaza->SetDoarNefinalizateLaPostX(cbxDoarNefinalizateLaPostX->isChecked());
    // Without a station the condition cannot be formed. The choice is kept, but no refresh follows
    // until there is one.
    if (cboxPostFerComNefin->currentText().isEmpty())
        return;
    FWatchBaza->SetPostFerComNefin(cboxPostFerComNefin->currentText());
    {
        // Both boxes are set from the core, which decides whether the two filters can stand
        // together.
        const QSignalBlocker b1(cbxDoarNefinalizateLaPostX), b2(cbxDoarOferteleDinOrvell);
        cbxDoarNefinalizateLaPostX->setChecked(FWatchBaza->DoarNefinalizateLaPostX());
        cbxDoarOferteleDinOrvell->setChecked(FWatchBaza->DoarOferteleDinOrvell());
    }
    btnRefresh_2Click();
}

// The station matters only while its filter is on; otherwise a new choice waits until the box is
// ticked.
void TFormZROrvell_Watch::cboxPostFerComNefinChange() {
    if (!cbxDoarNefinalizateLaPostX->isChecked())
        return;
    FWatchBaza->SetPostFerComNefin(cboxPostFerComNefin->currentText());
    btnRefresh_2Click();
}

// Turns the filter bar's state into the condition of the orders statement plus a filter for
// computed columns, and refreshes if either has changed.
void TFormZROrvell_Watch::dbgfOferteDupaFiltrare(const QString& AFiltruCuParam,
                                                 const TArrayOfVariant& AParam) {
    // The bar applies its filter again while a refresh reopens the grid: that is no new filter.
    if (!dbgfOferte->CDS() || FWatchBaza->swRefresh_2)
        return;
    // The computed columns are filtered on the loaded orders; the rest goes to the server with
    // the typed values bound as parameters.
    std::vector<TColoanaFiltru> server, local;
    TDBGrid* g = dbgfOferte->DBGrid();
    bool areCalculate = false;
    for (int p = 0; p < g->ColumnCount(); ++p) {
        Field* f = g->ColumnField(p);
        if (!f)
            continue;
        // A column can have an upper and a lower editor, which gives a second value for the
        // operator. A column without an upper editor takes no part in the filter.
        QWidget* sus = dbgfOferte->EditorSus(f->FieldName());
        QWidget* jos = dbgfOferte->EditorJos(f->FieldName());
        if (!sus)
            continue;
        // Date editors give their own value and line editors their trimmed text. Any other widget,
        // or none, gives an invalid value.
        const auto val = [](QWidget* e) -> QVariant {
            if (auto* d = qobject_cast<TFiltruDataEdit*>(e))
                return d->Valoare();
            if (auto* l = qobject_cast<QLineEdit*>(e))
                return l->text().trimmed();
            return QVariant();
        };
        TColoanaFiltru c{f->FieldName(), f->DataType(), dbgfOferte->Operator(f->FieldName()), val(sus),
                         jos ? val(jos) : QVariant()};
        if (coloanaCalculata(f->FieldName())) {
            areCalculate = true;
            local.push_back(c);
        } else {
            server.push_back(c);
        }
    }
    TFiltruDBGrid nou;
    // The bar's own condition covers all columns together. When computed columns have editors it
    // cannot go to the server as it is, so both halves are built anew from the split lists;
    // without them it is used unchanged.
    if (areCalculate) {
        TOptiuniFiltru os;
        os.FiltrareLocalaPeCDS = false;
        os.TableSQLAlias = QStringLiteral("O");
        os.DataSetClient = false;
        const TConditieFiltru cs = ConstruiesteConditiiFiltru(server, os);
        nou.Conditie = cs.FiltruCuParam;
        nou.Param = ParametriFiltru(cs.Param);
        TOptiuniFiltru ol;
        // This half runs on loaded rows, so its values are written into the filter text, while the
        // server's half keeps them as parameters.
        ol.FiltrareLocalaPeCDS = true;
        nou.FiltruLocal = ConstruiesteConditiiFiltru(local, ol).Filtru;
    } else {
        nou.Conditie = AFiltruCuParam;
        nou.Param = ParametriFiltru(AParam);
    }
    const TFiltruDBGrid& vechi = FWatchBaza->FiltruDBGridOferte;
    // The same condition, local filter and parameters mean nothing new was asked, and the orders
    // are not loaded again.
    if (vechi.Conditie == nou.Conditie && vechi.FiltruLocal == nou.FiltruLocal &&
        ParametriEgali(vechi.Param, nou.Param))
        return;
    FWatchBaza->FiltruDBGridOferte = nou;
    btnRefresh_2Click();
}

// Called before another order's details are loaded: saves the columns of the detail grids while
// they still exist and hands the display options to the core in time for that load.
void TFormZROrvell_Watch::InainteDeScrollOferte() {
    dgDesenFer->hide();
    Executa([this] {
        SalveazaColoaneDbGrid(dbgListaFer, QStringLiteral("dbgFerestre_2"), FFisierIni);
        SalveazaColoaneDbGrid(dbgPosturiFer, QStringLiteral("dbgPreview_2_Posturi"), FFisierIni);
        for (TDBGrid* g : {dbgAccesorii, dbgTermopane, dbgRame, dbgProfileUnice})
            SalveazaColoaneDbGrid(g, g->objectName(), FFisierIni);
    });
    // These boxes have no slots of their own. Their states are read at this moment, so a change on
    // the settings page takes effect with the next order.
    FWatchBaza->AccVizibil = cbxAccVizibil->isChecked();
    FWatchBaza->TermVizibil = cbxTermVizibil->isChecked();
    FWatchBaza->RameVizibil = cbxRameVizibil->isChecked();
    FWatchBaza->PrUnicVizibil = cbxPrUnicVizibil->isChecked();
    FWatchBaza->ExAccLivratePeFer = cbxExAccLivratePeFer->isChecked();
    FWatchBaza->ExTermLivratePeFer = cbxExTermLivratePeFer->isChecked();
}

// Called after the details are loaded: rebuilds each grid's columns and lays out the picture grid
// for the new number of windows.
void TFormZROrvell_Watch::DupaScrollOferte() {
    Executa([this] {
        // The order counts: the columns are made first, then get the stored layout, then the
        // settings for this view. Grids without an open table stop after the layout.
        const auto pregateste = [this](TDBGrid* g, const QString& ASectiune) {
            g->RebuildColumns();
            IncarcaColoaneDbGrid(g, ASectiune, FFisierIni);
            if (g->DataSetOpen())
                SeteazaColoaneDBGridUrmarire(*g, *FWatchBaza);
        };
        pregateste(dbgListaFer, QStringLiteral("dbgFerestre_2"));
        // One cell per window, as many 190-pixel columns as the grid holds (at least one).
        const int coloane = qMax(1, dgDesenFer->parentWidget()->width() / 190);
        const int nr = FWatchBaza->uqListaFer().Active() ? FWatchBaza->uqListaFer().RecordCount() : 0;
        dgDesenFer->setColumnCount(coloane);
        // The division rounds down and the added row takes the remainder: 12 windows in 5 columns
        // give 2 + 1 = 3 rows.
        dgDesenFer->setRowCount(nr / coloane + 1);
        dgDesenFer->setVisible(nr > 0);
        dgDesenFer->viewport()->update();
        pregateste(dbgPosturiFer, QStringLiteral("dbgPreview_2_Posturi"));
        for (TDBGrid* g : {dbgAccesorii, dbgTermopane, dbgRame, dbgProfileUnice})
            pregateste(g, g->objectName());
    });
}

void TFormZROrvell_Watch::dgDesenFerSelectCell(int ARow, int ACol) {
    Executa([&] {
        TZRQuery& l = FWatchBaza->uqListaFer();
        if (!l.Active())
            return;
        // The same numbering as in the delegate's painting, from 0 and row by row, so the clicked
        // picture and the row found belong together.
        const int nr = ACol + ARow * dgDesenFer->columnCount();
        // Finding the row moves the windows list to it. A cell past the last window finds none,
        // and the details are then asked for without a window.
        if (!l.Locate(QStringLiteral("NrCrt"), nr, {}))
            FWatchBaza->FiltreazaDetaliiDupaFereastra(nullptr);
    });
}

// Answers whether the menu's marking command applies: it takes right 43, a loaded order and a
// current cell in one of the Final columns.
bool TFormZROrvell_Watch::PoateMarcaComanda() const {
    if (!Conectat() || !dmOrvellC->RightsZR().contains(43))
        return false;
    TDBGrid* g = dbgfOferte->DBGrid();
    const int col = g->currentIndex().isValid() ? g->currentIndex().column() : -1;
    if (col < 0 || !FWatchBaza->uqOferte().Active() || FWatchBaza->uqOferte().IsEmpty())
        return false;
    // The current index holds the column's logical number, while ColumnField counts places on the
    // screen. After the user has moved columns the two differ, so the number is translated first.
    Field* f = g->ColumnField(g->horizontalHeader()->visualIndex(col));
    if (!f)
        f = g->ColumnField(col);
    return f && f->FieldName().startsWith(QLatin1String("Final"), Qt::CaseInsensitive);
}

void TFormZROrvell_Watch::MarcheazaComandaCitita() {
    // Asked again, because the command can arrive after the state that enabled it has changed.
    if (!PoateMarcaComanda())
        return;
    Executa([this] {
        TDBGrid* g = dbgfOferte->DBGrid();
        const int col = g->currentIndex().column();
        Field* f = g->ColumnField(g->horizontalHeader()->visualIndex(col));
        if (!f)
            return;
        TZRQuery& o = FWatchBaza->uqOferte();
        const QString id = o.FieldByName(u"IDUnicOferta")->AsString();
        const int an = o.FieldByName(u"TableYear")->AsInteger();
        // A negative result means there is nothing to show anew, so the orders are not loaded
        // again.
        if (FWatchBaza->MarcheazaComandaCitita(f->FieldName(), id, an) < 0)
            return;
        btnRefresh_2Click();
    });
}

void TFormZROrvell_Watch::ModificaNumarulMaximDeArticole() {
    // The question starts with the present limit, so confirming it unchanged keeps the value.
    QString text = QString::number(dbgfOferte->NrArticoleMax());
    bool ok = false;
    if (FOptiuni.CereText) {
        ok = FOptiuni.CereText(QStringLiteral("Max.:"), QStringLiteral("Max."), text);
    } else {
        text = QInputDialog::getText(this, QStringLiteral("Max.:"), QStringLiteral("Max."), QLineEdit::Normal,
                                     text, &ok);
    }
    int n = 0;
    // LimitaDinText decides whether the text is a usable limit; if not, the old one stays and
    // nothing is said.
    if (!ok || !LimitaDinText(text, n))
        return;
    dbgfOferte->SetNrArticoleMax(n);
    // The grid's own callback is told about the new limit, if one is set.
    if (dbgfOferte->DupaSchimbareArticoleMax)
        dbgfOferte->DupaSchimbareArticoleMax(dbgfOferte);
}

// ---- reading counters ------------------------------------------------------------------------

TabCitiri& TFormZROrvell_Watch::Citiri(TTipCitiri ATip) {
    for (TabCitiri& t : FCitiri)
        if (t.Tip == ATip)
            return t;
    // A kind without a page yields the first page, so the reference returned is valid in any case.
    return FCitiri[0];
}

// Prepares a page the first time it is shown, so the start does not wait for lists nobody opens.
void TFormZROrvell_Watch::PageControlUrmarireChange() {
    if (!FWatchBaza)
        return;
    for (TabCitiri& t : FCitiri)
        if (PageControlUrmarire->currentWidget() == t.Tab && !t.cds->Active())
            PrimaVizitaCitiri(t);
    if (PageControlUrmarire->currentWidget() == TabRasteleLivrare && !FuqRasteleLivrare->Active())
        RefreshRasteleLivrare();
    // The summary frames' timers run only while their page shows; right 31 edits the lists.
    for (PaginaCentr* p : {&FPagComenzi, &FPagCicluri}) {
        // Both frames are switched off first; DeschidePaginaCentr switches the visible one on
        // again.
        p->Frame->Centr().FrameVisible = false;
        // Done before the page is opened, because DeschidePaginaCentr and RefreshCandidati look at
        // whether the candidate list is visible and load nothing for a hidden one.
        if (Conectat() && !dmOrvellC->RightsZR().contains(31)) {
            Executa([p] { p->Frame->SeteazaReadOnly(); });
            for (QWidget* w : {p->pnlAdd, p->pnlEdit, static_cast<QWidget*>(p->dbgf)})
                w->setVisible(false);
        }
    }
    if (PageControlUrmarire->currentWidget() == TabCentrComenzi)
        DeschidePaginaCentr(FPagComenzi);
    else if (PageControlUrmarire->currentWidget() == TabCentrCicluriProd)
        DeschidePaginaCentr(FPagCicluri);
}

// Sets up a counting page once: the table, its columns with the stored layout, the footers and the
// default period. The active table marks the page as done.
void TFormZROrvell_Watch::PrimaVizitaCitiri(TabCitiri& T) {
    DefinesteTabelCitiri(*T.cds, NrMaxPosturi.load());
    T.View->SetDataSet(T.cds.get());
    Executa([&] { IncarcaSetariCxGridView(T.View, T.cxg, T.cxg->objectName(), FFisierIniXML); });
    // Runs after the layout is loaded, so the stations' columns have a sum in the footer whatever
    // was stored.
    for (int i = 0; i < T.View->ColumnCount(); ++i)
        if (T.View->Column(i).FieldName.left(4).compare(QLatin1String("Post"), Qt::CaseInsensitive) == 0)
            T.View->Column(i).Summary.FooterKind = TcxSummaryKind::skSum;
    // Columns that no saved layout sizes are fitted to their station's name.
    T.LatimiAuto.clear();
    const IniFile ini(FFisierIniXML);
    for (int i = 0; i < T.View->ColumnCount(); ++i) {
        const QString& camp = T.View->Column(i).FieldName;
        // LatimiAuto holds the widths the program may choose. A column with a stored width is left
        // out and keeps it.
        if (!ini.ValueExists(T.cxg->objectName(), T.View->objectName() + QStringLiteral(".Column.") + camp +
                                                      QStringLiteral(".Width")))
            T.LatimiAuto[camp] = T.View->Column(i).Width;
    }
    PotrivesteLatimiCitiri(T);
    // Today's readings: a period from today 00:00 to today 00:00 would count nothing.
    const auto [start, end] = PerioadaImplicitaCitiri(QDate::currentDate());
    // Setting one date would otherwise call the handler that moves the other into the same year,
    // and a default period that crosses into a new year would be bent.
    const QSignalBlocker b1(T.dtpInceput), b2(T.dtpSfarsit);
    T.dtpInceput->setDate(start.date());
    T.dtpSfarsit->setDate(end.date());
    T.dtpInceputTIME->setTime(start.time());
    T.dtpSfarsitTIME->setTime(end.time());
}

// Fits columns to their titles and contents as long as the user has not touched them. The stored
// number is the width last set here, and any other width means the user dragged it.
void TFormZROrvell_Watch::PotrivesteLatimiCitiri(TabCitiri& T) {
    T.View->ApplyColumns();
    for (int i = 0; i < T.View->ColumnCount(); ++i) {
        TcxGridColumnDef& c = T.View->Column(i);
        // Example: stored 80 and found 80, the column is fitted again; stored 80 and found 120,
        // its entry is erased and it is left alone from then on.
        const auto a = T.LatimiAuto.find(c.FieldName);
        if (a == T.LatimiAuto.end())
            continue;
        // A width the user set himself is his.
        if (a->second != c.Width) {
            T.LatimiAuto.erase(a);
            continue;
        }
        // Width and stored number change together, so the next call finds them equal.
        c.Width = a->second = LatimeOptimaColoana(*T.View, i);
    }
    T.View->ApplyColumns();
}

// Starts a count for one page: refreshes the stations and their titles, empties the totals, builds
// the plans and hands them to the worker. A click during a run is ignored.
void TFormZROrvell_Watch::btnRefreshCititeClick(TabCitiri& T) {
    if (!Conectat() || T.Rulare->Ocupat())
        return;
    if (!T.cds->Active())
        PrimaVizitaCitiri(T);
    Executa([&] {
        FWatchBaza->RefaceListaPosturi();
        // The layout goes through the file so that the columns are titled anew and what the
        // user changed on the grid is kept.
        SalveazaSetariCxGrid(T.cxg, T.cxg->objectName(), FFisierIniXML, false, false);
        for (int i = 0; i <= FWatchBaza->Posturi_High(); ++i) {
            const TPostWatch p = FWatchBaza->GetPost(i);
            // A station whose number has no column is passed over here; AdunaCitiri is stricter
            // and stops on it.
            if (Field* f = T.cds->FindField(QStringLiteral("Post%1").arg(p.Cod)))
                f->SetDisplayLabel(p.Denumire);
        }
        IncarcaSetariCxGridView(T.View, T.cxg, T.cxg->objectName(), FFisierIniXML);
        PotrivesteLatimiCitiri(T);
        // Removes the rows and keeps the fields, so the grid's columns stay as they are.
        T.cds->EmptyDataSet();
        // AdunaCitiri finds users through this index, so it must be set before the results come.
        T.cds->SetIndexFieldNames(QStringLiteral("User"));
        TOptiuniContor o;
        o.Tip = T.Tip;
        o.Ore = T.rbtnTotalOreManopera->isChecked();
        o.Pret = T.rbtnPretManopera->isChecked();
        o.SiSecundar = T.cbxVerificaSiPostSec->isChecked();
        // Pages without the country field count for all countries.
        o.TaraLivrare = T.edtTaraLivrare ? T.edtTaraLivrare->text() : QString();
        o.Start = QDateTime(T.dtpInceput->date(), T.dtpInceputTIME->time());
        o.End = QDateTime(T.dtpSfarsit->date(), T.dtpSfarsitTIME->time());
        dmOrvellC->ZRConn().TableExists_Orvell(QString(), true);
        std::vector<TPlanCitiri> planuri = PregatesteCitiri(*FWatchBaza, o);
        const QString numeTip = T.Tip == TTipCitiri::Ferestre       ? dmOrvellC->TS().rsFerestre
                                : T.Tip == TTipCitiri::Rame         ? dmOrvellC->TS().rsRame
                                : T.Tip == TTipCitiri::ProfileUnice ? dmOrvellC->TS().rsProfile
                                : T.Tip == TTipCitiri::Termopane    ? dmOrvellC->TS().rsTermopane
                                                                    : dmOrvellC->TS().rsAccesorii;
        // Describes the period and kind of this count; the export builds its file names from it.
        const QString perioada = o.Start.toString(QStringLiteral("yyyy-MM-dd HH:mm")) + u'-' +
                                 o.End.toString(QStringLiteral("yyyy-MM-dd HH:mm")) + u'-' + numeTip;
        ArataRulare(T, true);
        TabCitiri* p = &T;
        // The plans are moved into the worker, but DupaCitiri still needs their station numbers,
        // so a copy stays with the callback.
        const std::vector<TPlanCitiri> copie = planuri;
        T.Rulare->Porneste(
            dmOrvellC->ZRConn().ucDL().settings(), std::move(planuri),
            [this, p, copie, perioada](const TRulareCitiri::TTabele& R, const QString& E) {
                // Stored when the result arrives and not at the start: after a cancelled count the
                // previous rows keep the description that belongs to them.
                p->PerioadaSiSursa = perioada;
                DupaCitiri(*p, copie, R, E);
            },
            [p](int AGata, int ATotal) {
                // The first report turns the moving bar into a counted one, such as 1 of 12.
                p->Progres->setRange(0, ATotal);
                p->Progres->setValue(AGata);
            });
    });
}

// Takes in the results of a count, complete or broken off by an error, and adds them to the
// totals.
void TFormZROrvell_Watch::DupaCitiri(TabCitiri& T, std::vector<TPlanCitiri> APlanuri,
                                     const TRulareCitiri::TTabele& ARezultate, const QString& AEroare) {
    ArataRulare(T, false);
    // The tab keeps what this count read, station by station: its export shows nothing else.
    APlanuri.resize(std::min(APlanuri.size(), ARezultate.size()));
    // Plans and tables now have the same length and the same order: if the error came after 2 of
    // 12 statements, 2 of each remain, and index i means the same station in both.
    T.Planuri = std::move(APlanuri);
    T.Randuri = ARezultate;
    Executa([&] {
        for (size_t i = 0; i < T.Randuri.size(); ++i)
            AdunaCitiri(*T.cds, T.Planuri[i], *T.Randuri[i]);
        T.cds->First();
    });
    T.View->ApplyColumns();
    PotrivesteLatimiCitiri(T);
    // The message comes last, when the totals read so far are already on the screen behind it.
    if (!AEroare.isEmpty())
        Mesaj(AEroare);
}

// Writes each station's rows of the last count to an export of its own. Before the first count the
// lists are empty and nothing happens.
void TFormZROrvell_Watch::ExportCititePerPost(TabCitiri& T) {
    Executa([&] {
        for (size_t i = 0; i < T.Randuri.size() && i < T.Planuri.size(); ++i) {
            TQKClientDataSet& q = *T.Randuri[i];
            if (!q.Active())
                continue;
            // Sorted by user, and by Cod_Mag within a user where the rows have that field.
            q.SetIndexFieldNames(q.FindField(u"Cod_Mag") ? QStringLiteral("PostX;Cod_Mag")
                                                         : QStringLiteral("PostX"));
            const TPostWatch p = FWatchBaza->PostNr(T.Planuri[i].NrPost);
            // The heading of the user column names the station, number first, as in 3-Name.
            if (Field* f = q.FindField(u"PostX"))
                f->SetDisplayLabel(QString::number(p.Cod) + u'-' + p.Denumire);
            ExportDataSet2Excel(q, q.Name(), NumeFisierExportPost(T.PerioadaSiSursa, p.Cod, p.Denumire),
                                this);
        }
    });
}

// Keeps the period within one year by moving the end date into the year of the start. The blocker
// keeps the end date's handler from moving the start in turn.
void TFormZROrvell_Watch::dtpInceputChange(TabCitiri& T) {
    const QSignalBlocker b(T.dtpSfarsit);
    T.dtpSfarsit->setDate(MutaInAnul(T.dtpSfarsit->date(), T.dtpInceput->date().year()));
}

// The mirror image: a new end date pulls the start into its year.
void TFormZROrvell_Watch::dtpSfarsitChange(TabCitiri& T) {
    const QSignalBlocker b(T.dtpInceput);
    T.dtpInceput->setDate(MutaInAnul(T.dtpInceput->date(), T.dtpSfarsit->date().year()));
}

// Starts the whole window. The login key is loaded first and its state handed over, because
// FormShow decides by it whether a login can be offered. If FormShow refuses, the form is
// destroyed on return without saving settings, and the caller gets a null pointer.
std::unique_ptr<TFormZROrvell_Watch> PornesteWatch(OptiuniWatch AOptiuni) {
    const TCheieLoginLaStart cheie = IncarcaCheieLoginZRLaStart();
    auto w = std::make_unique<TFormZROrvell_Watch>(std::move(AOptiuni));
    w->SetCheieLogin(cheie);
    if (!w->FormShow())
        return nullptr;
    w->show();
    return w;
}

} // namespace zr
