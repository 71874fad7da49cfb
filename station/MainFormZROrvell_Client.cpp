/*
 * Runs the scanning station's main window: it owns the core module, the window area, the settings
 * page and the input timers. Codes arrive from keyboard capture, from the scanner port or from the
 * edit, pass the check for unanswered questions and end in ProceseazaCitire, which asks the core
 * what the code is and then refreshes the open windows. While the database is unreachable, codes
 * wait in FCoduriInAsteptare and a timer replays them in reading order. Settings are read in
 * FormShow and written back in FormDestroy, which also releases the core and may start the program
 * again.
 */
#include "station/MainFormZROrvell_Client.h"

#include "foundation/FunctiiGeneraleCDS.h"
#include "foundation/FunctiiGeneraleZR.h"
#include "foundation/QKClientDataSet.h"
#include "foundation/ZRConnection.h"
#include "graphics/FunctiiSalvareSetari.h"
#include "graphics/widgets/DBGridFilter.h"
#include "graphics/widgets/PreviewImg.h"
#include "graphics/widgets/SQLq.h"
#include "platform/AsciiText.h"
#include "platform/Exceptions.h"
#include "platform/dataset/DataSetModel.h"
#include "station/Document.h"
#include "station/FerestreStatie.h"
#include "station/Formular.h"
#include "station/Urmarire.h"
#include "translation/TZRTrsEngineV2.h"
#include "translation/TrsLanguages.h"
#include "translation/widgets/TrsQtForm.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QLoggingCategory>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace zr {

namespace {

// Item 0 of the reader port list. This Romanian text is also what gets stored, so the code
// recognises the keyboard by index 0 and not by the text shown, which is translated.
const QString kTastatura = QStringLiteral("Tip tastatura");
// Twenty-one underscores, shown in the big message panel by ReseteazaAfisari while there is no
// result to show.
const QString kLiniuta = QString(21, u'_');

// Turns the core's OutColor into a background: 0 green, 1 blue, 2 red, 3 white. Other values fall
// back to the palette's button colour; ReseteazaAfisari passes -1 to get exactly that neutral
// look.
QColor culoareMesaj(int AOutColor, const QPalette& APaleta) {
    switch (AOutColor) {
    case 0:
        return QColor(0, 128, 0);
    case 1:
        return QColor(0, 0, 255);
    case 2:
        return QColor(255, 0, 0);
    case 3:
        return QColor(255, 255, 255);
    default:
        return APaleta.color(QPalette::Button);
    }
}

// Writes the colour into the Window role and switches on autoFillBackground, since a child widget
// does not paint that role by itself. CuloareMesajMare reads the same role back, so the two must
// stay in step.
void coloreaza(QWidget* AWidget, const QColor& ACuloare) {
    QPalette p = AWidget->palette();
    p.setColor(QPalette::Window, ACuloare);
    AWidget->setPalette(p);
    AWidget->setAutoFillBackground(true);
}

Q_LOGGING_CATEGORY(logStatie, "zr.station")

QString textEroare(const std::exception& AEroare) {
    // The program's own exceptions carry a QString message; for others the what() text is read as
    // UTF-8. The dynamic_cast on a pointer gives null for a foreign type instead of throwing.
    const auto* zr = dynamic_cast<const Exception*>(&AEroare);
    return zr ? zr->message() : QString::fromUtf8(AEroare.what());
}

// A failure that left the station without its server (closed, so the next try reconnects), as
// opposed to a refused badge or a failing document, which keep the connection.
bool EsteConexiunePierduta(const std::exception& AEroare, TZRConnection& AConn) {
    // The exception type alone can settle the question; the connection is asked only when it does
    // not, because a loss may also surface as an ordinary error on a connection that is already
    // down.
    bool pierduta = dynamic_cast<const EDatabaseConnectionLost*>(&AEroare) != nullptr;
    try {
        pierduta = pierduta || !AConn.Connected();
        if (pierduta)
            AConn.SetConnected(false);
    } catch (const std::exception&) {
        // closing a broken connection may fail as well
        pierduta = true;
    }
    return pierduta;
}

// The translation engine reaches named controls only: a caption without a name of its own
// (a form row's label, a plain label) is named after its Romanian text, the first one it has.
void NumesteCaptiunile(QWidget* ARadacina) {
    for (QWidget* w : ARadacina->findChildren<QWidget*>()) {
        // Skipping named widgets makes repeated calls harmless. After the first pass a caption
        // already has its name, so a second pass, made when the text is already translated, cannot
        // rename it after the foreign text and cut it off from its translation.
        if (!w->objectName().isEmpty())
            continue;
        QString text;
        if (auto* l = qobject_cast<QLabel*>(w))
            text = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            text = b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            text = g->title();
        if (!text.trimmed().isEmpty())
            w->setObjectName(QStringLiteral("trs_") + text.trimmed());
    }
}

// Names a widget and hands back the same typed pointer, so that creation, naming and assignment
// fit in one expression. The name is the key by which the form translation finds the control.
template <class W> W* numit(W* AWidget, const char* ANume) {
    AWidget->setObjectName(QString::fromLatin1(ANume));
    return AWidget;
}

} // namespace

// ---- creation ----------------------------------------------------------------------------------

TFormZROrvell::TFormZROrvell(TServiciiStatie AServicii, TOptiuniCoreOrvell AOptiuniCore, QWidget* AParent)
    : QMainWindow(AParent), FServicii(std::move(AServicii)) {
    // Called before anything else uses FServicii, because the lines below dereference its Dialog
    // and read its intervals without checking them.
    FServicii.CompleteazaImplicite(this);
    setObjectName(QStringLiteral("FormZROrvell"));
    setWindowTitle(QStringLiteral("ZROrvell Client"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    // The in-memory table of extra label texts. The settings page edits it through FModelTexteSup,
    // PreiaSetarile and SetariDinControale move it to and from hex text, and PrintDocNr passes it
    // on with the document to print.
    FcdsTexteSup = std::make_unique<TQKClientDataSet>();
    FcdsTexteSup->FieldDefs().Add(QStringLiteral("NrDoc"), FieldType::Integer, 0);
    FcdsTexteSup->FieldDefs().Add(QStringLiteral("Variabila"), FieldType::WideString, 30);
    FcdsTexteSup->FieldDefs().Add(QStringLiteral("X"), FieldType::Integer, 0);
    FcdsTexteSup->FieldDefs().Add(QStringLiteral("Y"), FieldType::Integer, 0);
    FcdsTexteSup->FieldDefs().Add(QStringLiteral("FontSize"), FieldType::Integer, 0);
    FcdsTexteSup->CreateDataSet();
    FcdsTexteSup->SetLogChanges(false);
    FModelTexteSup = std::make_unique<DataSetModel>();
    // The window comes first because the settings page is made a child of centralWidget(). Both
    // come before FCore, whose callbacks and window context refer to these controls; the settings
    // handlers that use FCore are only connected here and run later.
    ConstruiesteFereastra();
    ConstruiestePanouSetari();

    // Borderless over the whole screen.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    if (QScreen* s = QGuiApplication::primaryScreen())
        setGeometry(s->geometry());

    if (AOptiuniCore.NumeProgram.isEmpty())
        AOptiuniCore.NumeProgram = QStringLiteral("ZROrvell_Client");
    QStringList mesaje;
    // The core's callbacks capture their own copy of the dialog pointer and not this. They touch
    // nothing of the window, so they also work while the core is still being constructed and FCore
    // is not yet set.
    auto dialog = FServicii.Dialog;
    FCore = std::make_unique<TDataModuleOrvellClient>(
        [dialog](int ASecunde) { dialog->PornireIntarziata(ASecunde); },
        [dialog](const QString& AText, TMsgDlgType ATip) { return dialog->Confirma(AText, ATip); }, mesaje,
        QString(), false, AOptiuniCore);
    if (!mesaje.isEmpty())
        FServicii.Dialog->Mesaj(mesaje.join(u'\n'));
    // The table windows keep their column layouts in the program's own grid-layout file.
    CaleSetariGriduri = FCore->RootPath();
    NumeFisierSetariGriduri = QStringLiteral("ZROrvellClient.INI");
    // The context gives child windows a view of the settings page through functions, so each call
    // reads the control as it stands then, not as it stood at creation. Core is a plain pointer:
    // child windows must not use it after FormDestroy has reset FCore.
    TContextFerestre ctx;
    ctx.Core = FCore.get();
    ctx.Dialog = FServicii.Dialog.get();
    ctx.TabelTermFer = [this] { return rbtnTabel_TermFer->isChecked(); };
    ctx.PrefixText20 = [this] { return edtPrefixModifText20->text(); };
    ctx.CentrComenzi = [this] { return rbtnCentrComenzi->isChecked(); };
    ctx.PosturiFinalFer = [this] { return MemoPosturiFinalFer->toPlainText(); };
    ctx.PosturiFinalAcc = [this] { return MemoPosturiFinalAcc->toPlainText(); };
    ctx.LatimeOferteUrmarire = [this] { return FUrmarireOferteWidth; };
    // ctx is captured by value because it is a local of this constructor, while the factory goes
    // on creating windows for as long as the station runs.
    FFerestre.Fabrica = [ctx](const QString& ANume, QWidget* AParinte) {
        return CreeazaFereastraStatie(ANume, AParinte, ctx);
    };

    // The version label shows the executable's modification time in the locale's short format, and
    // stays empty if the file cannot be found.
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    if (exe.exists())
        lblVer->setText(FCore->TS().rsVersiune + u' ' +
                        QLocale().toString(exe.lastModified(), QLocale::ShortFormat));
    // Needs FCore, whose callback members it fills in, and so cannot move up to where the controls
    // are built.
    ConecteazaSloturile();
    // Read here already so that SetariDinControale has a language to write back if start-up fails
    // before the language list is filled.
    FLangCitit = TSetariStatie::CitesteDinRegistru().Lang;
    // Both hooks are global and keep a plain pointer to the engine inside FCore. FormDestroy
    // therefore installs empty ones before it releases the core.
    InstaleazaTraducereNumeCamp(
        [eng = &FCore->TrsEngV2()](const QString& ANume) { return eng->TranslateFieldName(ANume); });
    // The grids' filter bars show their operators through it.
    InstaleazaTraducereTextGlobal(
        [eng = &FCore->TrsEngV2()](const QString& AText) { return eng->TranslateAnyText(AText); });

    // A lost connection is never asked about in a dialog: a worker with only a scanner could not
    // answer it. The window says so and tries again in the background.
    FCore->ZRConn().MessageDlg = [](const QString&, TMsgDlgType) { return false; };
    // The logoff callback goes through Protejat, so an error while the operator is being logged
    // off ends on the state strip instead of escaping into the event loop.
    FContorLogoff = std::make_unique<TContorLogoff>([this] { Protejat([this] { Delogare(); }); },
                                                    FServicii.MinutMs, this);
    // A code from the port is put into the edit and submitted as if Enter had been pressed there.
    // If the questions are not all answered, edtCititorEnter returns early and the code stays
    // visible in the edit.
    FPortScaner = std::make_unique<TPortScaner>(
        [this](const QString& ACod) {
            Protejat([this, ACod] {
                edtCititor->setText(ACod);
                edtCititorEnter();
            });
        },
        this, FServicii.ReconectareMs);
    FPortScaner->LaSchimbareStare = [this](bool AFunctioneaza) { StarePortScaner(AFunctioneaza); };
    // Restarted by captured keys in FormKeyDown. Once LinisteCititorMs passes without another key,
    // the characters gathered so far are sent as a code, which serves scanners that do not end
    // with Enter.
    TimerCititor.setSingleShot(true);
    TimerCititor.setInterval(FServicii.LinisteCititorMs);
    connect(&TimerCititor, &QTimer::timeout, this, [this] { Protejat([this] { TimerCititorTimer(); }); });
    TimerFocusCititor.setInterval(1000);
    connect(&TimerFocusCititor, &QTimer::timeout, this,
            [this] { Protejat([this] { TimerFocusCititorTimer(); }); });
    TimerFocusCititor.start();
    TimerReconectare.setInterval(FServicii.ReconectareMs);
    connect(&TimerReconectare, &QTimer::timeout, this,
            [this] { Protejat([this] { TimerReconectareTimer(); }); });

    // A missing database does not stop the start. The state strip reports it and the reconnection
    // timer begins its tries.
    if (!FCore->ZRConn().Connected())
        SemnaleazaBazaIndisponibila();
    // The port lists must be filled before the window is shown, because PreiaSetarile selects the
    // stored ports by looking up their text in these lists.
    UmplePorturile();
    // Installed last, since the filter leads to FormKeyDown, which relies on the controls, the
    // timers and FCore.
    qApp->installEventFilter(this);
}

TFormZROrvell::~TFormZROrvell() {
    // The filter goes first: FormDestroy releases FCore, and a key arriving after that would still
    // reach handlers that dereference it.
    qApp->removeEventFilter(this);
    FormDestroy();
}

// Stacks the window area, the state strip and the operator bar in one column. Only the window area
// has a stretch factor, so it takes the height left over, and gives some up when the strip
// appears.
void TFormZROrvell::ConstruiesteFereastra() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    auto* lc = new QVBoxLayout(central);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->setSpacing(0);
    ZonaFerestre = numit(new QMdiArea(central), "ZonaFerestre");
    lc->addWidget(ZonaFerestre, 1);
    // What keeps the station from working as it should, in words a worker reads from afar.
    lblStare = numit(new QLabel(central), "lblStare");
    lblStare->setWordWrap(true);
    lblStare->setAlignment(Qt::AlignCenter);
    QFont fs(QStringLiteral("Arial"));
    fs.setPixelSize(22);
    fs.setBold(true);
    lblStare->setFont(fs);
    lblStare->setContentsMargins(8, 4, 8, 4);
    coloreaza(lblStare, QColor(255, 214, 0));
    lblStare->hide();
    lc->addWidget(lblStare);
    Panel4 = numit(new QFrame(central), "Panel4");
    Panel4->setFixedHeight(45);
    Panel4->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* l4 = new QHBoxLayout(Panel4);
    lblNumeUser = numit(new QLabel(Panel4), "lblNumeUser");
    lblNrFerAzi = numit(new QLabel(Panel4), "lblNrFerAzi");
    lblCodCurent = numit(new QLabel(Panel4), "lblCodCurent");
    edtCititor = numit(new QLineEdit(Panel4), "edtCititor");
    QFont fe = edtCititor->font();
    fe.setBold(true);
    fe.setPixelSize(16);
    edtCititor->setFont(fe);
    cbxManual = numit(new QCheckBox(QStringLiteral("Introducere manuală (F12)"), Panel4), "cbxManual");
    l4->addWidget(lblNumeUser, 2);
    l4->addWidget(lblNrFerAzi, 2);
    l4->addWidget(lblCodCurent, 1);
    l4->addWidget(edtCititor, 2);
    l4->addWidget(cbxManual);
    lc->addWidget(Panel4);
    setCentralWidget(central);
    // Nobody is logged in yet, so the bar starts red.
    SeteazaCuloarePanel4(false);

    // The message panel is a child of the window area but belongs to no layout, so that it can
    // cover the windows. Its place is set by hand in PozitioneazaMesajMare, which is why the
    // area's resize events are filtered below.
    pnlMesajMare = numit(new QFrame(ZonaFerestre), "pnlMesajMare");
    auto* lm = new QVBoxLayout(pnlMesajMare);
    lblMesajMare = numit(new QLabel(pnlMesajMare), "lblMesajMare");
    lblMesajMare->setAlignment(Qt::AlignCenter);
    lblMesajMare->setWordWrap(true);
    QFont fm(QStringLiteral("Arial"));
    fm.setPixelSize(27);
    lblMesajMare->setFont(fm);
    lm->addWidget(lblMesajMare);
    pnlMesajMare->hide();
    ZonaFerestre->installEventFilter(this);

    auto* meniu = menuBar()->addMenu(QStringLiteral("Diverse"));
    meniu->setObjectName(QStringLiteral("Diverse1"));
    QAction* a =
        meniu->addAction(QStringLiteral("Setări"), this, [this] { Protejat([this] { Setari1Click(); }); });
    a->setObjectName(QStringLiteral("Setari1"));
    a = meniu->addAction(QStringLiteral("Anulează înregistrarea"), this,
                         [this] { Protejat([this] { Anuleazainregistrarea1Click(); }); });
    a->setObjectName(QStringLiteral("Anuleazainregistrarea1"));
    menuBar()->addSeparator();
    a = menuBar()->addAction(QStringLiteral("Cascadă"), this,
                             [this] { Protejat([this] { Cascada1Click(); }); });
    a->setObjectName(QStringLiteral("Cascada1"));

    // clicked fires for the user's own click and not for setChecked. Code that changes the box,
    // such as the F12 key, the port opening and the settings page, must therefore call
    // cbxManualClick itself.
    connect(cbxManual, &QCheckBox::clicked, this, [this] { Protejat([this] { cbxManualClick(); }); });
    // Reached when the edit really receives Enter, as in manual mode. While keys are being
    // captured, FormKeyDown consumes Enter before the edit sees it.
    connect(edtCititor, &QLineEdit::returnPressed, this, [this] { Protejat([this] { edtCititorEnter(); }); });
    connect(edtCititor, &QLineEdit::textChanged, this, [this](const QString& t) {
        // A badge being typed is written in the background colour.
        QPalette p = edtCititor->palette();
        p.setColor(QPalette::Text, TextBadgeDeAscuns(t) ? p.color(QPalette::Base)
                                                        : QApplication::palette().color(QPalette::Text));
        edtCititor->setPalette(p);
    });
    FFerestre.Zona = ZonaFerestre;
}

void TFormZROrvell::ConstruiestePanouSetari() {
    // Lies over the central area outside its layout; PozitioneazaMesajMare centres it and raises
    // it above the message panel.
    pnlSetari = numit(new QFrame(centralWidget()), "pnlSetari");
    pnlSetari->setFrameStyle(QFrame::Panel | QFrame::Raised);
    coloreaza(pnlSetari, QColor(192, 220, 192));
    pnlSetari->resize(561, 540);
    auto* lp = new QVBoxLayout(pnlSetari);
    ScrollBoxSetari = numit(new QScrollArea(pnlSetari), "ScrollBoxSetari");
    ScrollBoxSetari->setWidgetResizable(true);
    // Created without a parent because setWidget below hands it over to the scroll area, which
    // then owns it.
    auto* interior = new QWidget;
    auto* l = new QVBoxLayout(interior);
    ScrollBoxSetari->setWidget(interior);
    lp->addWidget(ScrollBoxSetari, 1);
    lblVer = numit(new QLabel(pnlSetari), "lblVer");
    btnSalveazaSiInchide =
        numit(new QPushButton(QStringLiteral("Salvează și închide"), pnlSetari), "btnSalveazaSiInchide");
    auto* jos = new QHBoxLayout;
    jos->addWidget(lblVer, 1);
    jos->addWidget(btnSalveazaSiInchide);
    lp->addLayout(jos);
    connect(btnSalveazaSiInchide, &QPushButton::clicked, this,
            [this] { Protejat([this] { btnSalveazaSiInchideClick(); }); });

    // Adds a titled box to the page and returns its form layout. The box itself is reached through
    // parentWidget(), and the controls of the group are created as its children.
    auto grup = [&](const char* AName, const QString& ATitlu) {
        auto* g = numit(new QGroupBox(ATitlu, interior), AName);
        l->addWidget(g);
        return new QFormLayout(g);
    };
    auto edit = [](QWidget* AP, const char* AName, int AMax = 0) {
        auto* e = numit(new QLineEdit(AP), AName);
        if (AMax > 0)
            e->setMaxLength(AMax);
        return e;
    };
    auto caseta = [](QWidget* AP, const char* AName, const QString& AText) {
        return numit(new QCheckBox(AText, AP), AName);
    };
    auto radio = [](QWidget* AP, const char* AName, const QString& AText) {
        return numit(new QRadioButton(AText, AP), AName);
    };

    // Connection and core part.
    QFormLayout* g = grup("gbServer", QStringLiteral("Server"));
    QWidget* p = g->parentWidget();
    // Radio buttons with the same parent exclude one another, so these three form one choice
    // simply by sharing the group box.
    rbtnDateServerMySQL = radio(p, "rbtnDateServerMySQL", QStringLiteral("Server MySQL"));
    rbtnDateServerMicrosoft =
        radio(p, "rbtnDateServerMicrosoft", QStringLiteral("Server Microsoft SQL Server"));
    rbtnDateServerPostgreSQL = radio(p, "rbtnDateServerPostgreSQL", QStringLiteral("Server PostgreSQL"));
    g->addRow(rbtnDateServerMySQL);
    g->addRow(rbtnDateServerMicrosoft);
    g->addRow(rbtnDateServerPostgreSQL);
    g = grup("gbBazaDeDate", QStringLiteral("Bază de date"));
    p = g->parentWidget();
    edtNumeServer = edit(p, "edtNumeServer");
    edtBazaDateTavermo = edit(p, "edtBazaDateTavermo");
    edtPort = edit(p, "edtPort");
    edtUser = edit(p, "edtUser");
    edtParola = edit(p, "edtParola");
    edtParola->setEchoMode(QLineEdit::Password);
    g->addRow(QStringLiteral("Server"), edtNumeServer);
    g->addRow(QStringLiteral("Bază de date Tavermo"), edtBazaDateTavermo);
    g->addRow(QStringLiteral("Port (0 pentru implicit)"), edtPort);
    g->addRow(QStringLiteral("Utilizator"), edtUser);
    g->addRow(QStringLiteral("Parolă"), edtParola);
    g = grup("gbIntarziere", QStringLiteral("Întârziere la conectare"));
    UpDownIntarziere = numit(new QSpinBox(g->parentWidget()), "UpDownIntarziere");
    UpDownIntarziere->setRange(0, 3600);
    g->addRow(QStringLiteral("Secunde"), UpDownIntarziere);
    g = grup("gbPostDeLucru", QStringLiteral("Post de lucru"));
    p = g->parentWidget();
    UpDownNrPost = numit(new QSpinBox(p), "UpDownNrPost");
    // A first limit only; PreiaSetarile reads NrMaxPosturi again before it puts the stored number
    // in, since setValue would cut a number above the maximum.
    UpDownNrPost->setRange(1, NrMaxPosturi);
    edtStatie = edit(p, "edtStatie", 20);
    edtLocatie = edit(p, "edtLocatie", 11);
    g->addRow(QStringLiteral("Nr. post de lucru"), UpDownNrPost);
    g->addRow(QStringLiteral("Cod stație"), edtStatie);
    g->addRow(QStringLiteral("Locație"), edtLocatie);
    g = grup("gbUrmarire", QStringLiteral("Urmărire"));
    p = g->parentWidget();
    MemoPosturiFinalFer = numit(new QPlainTextEdit(p), "MemoPosturiFinalFer");
    MemoPosturiFinalAcc = numit(new QPlainTextEdit(p), "MemoPosturiFinalAcc");
    g->addRow(QStringLiteral("Posturi afișate ca final pentru ferestre:"), MemoPosturiFinalFer);
    g->addRow(QStringLiteral("Posturi afișate ca final pentru accesorii:"), MemoPosturiFinalAcc);

    // Station part.
    g = grup("gbCititor", QStringLiteral("Cititor"));
    p = g->parentWidget();
    qkcboxInputPort = numit(new QComboBox(p), "qkcboxInputPort");
    g->addRow(QStringLiteral("Port cititor"), qkcboxInputPort);
    edtPorturiSuplimentare = edit(p, "edtPorturiSuplimentare");
    edtPorturiSuplimentare->setToolTip(QStringLiteral("/dev/ttyACM0, /dev/scanner"));
    g->addRow(QStringLiteral("Porturi suplimentare"), edtPorturiSuplimentare);
    cbxLimba = numit(new QComboBox(p), "cbxLimba");
    g->addRow(QStringLiteral("Limba"), cbxLimba);

    g = grup("gbEticheta", QStringLiteral("Tipărire etichetă în mod automat"));
    p = g->parentWidget();
    const QString et[4] = {QStringLiteral("Nici o etichetă"), QStringLiteral("Etichetă text 1"),
                           QStringLiteral("Etichetă text 2"), QStringLiteral("Etichetă text 3")};
    // The group holds two independent choices, so each set of radio buttons gets a container of
    // its own. With a common parent, choosing a label text would clear the choice of the way to
    // print it.
    auto* grupEt = new QWidget(p);
    auto* let = new QHBoxLayout(grupEt);
    for (int k = 0; k < 4; ++k) {
        // The index in the array is the stored value: TipEtichetaAuto returns the k of the checked
        // button and PreiaSetarile checks the button at that index.
        rbtnEtichetaTextAuto[k] = new QRadioButton(et[k], grupEt);
        rbtnEtichetaTextAuto[k]->setObjectName(QStringLiteral("rbtnEtichetaTextAuto%1").arg(k));
        let->addWidget(rbtnEtichetaTextAuto[k]);
    }
    g->addRow(grupEt);
    auto* grupMod = new QWidget(p);
    auto* lmod = new QHBoxLayout(grupMod);
    rbtnEticDirectPePort = radio(grupMod, "rbtnEticDirectPePort", QStringLiteral("Direct pe portul"));
    rbtnEticImprImplicita =
        radio(grupMod, "rbtnEticImprImplicita", QStringLiteral("Text simplu la imprimanta implicită"));
    qkcboxPrinterPort = numit(new QComboBox(grupMod), "qkcboxPrinterPort");
    qkcboxPrinterPort->setToolTip(QStringLiteral("Imprimantele pe USB sunt primele în listă"));
    lmod->addWidget(rbtnEticDirectPePort);
    lmod->addWidget(qkcboxPrinterPort);
    lmod->addWidget(rbtnEticImprImplicita);
    g->addRow(grupMod);

    g = grup("gbDocumente", QStringLiteral("Documente"));
    p = g->parentWidget();
    cbxDocument = caseta(p, "cbxDocument", QStringLiteral("Document"));
    g->addRow(cbxDocument);
    for (int k = 0; k < 3; ++k) {
        cbxPrinterDoc[k] = new QComboBox(p);
        cbxPrinterDoc[k]->setObjectName(QStringLiteral("cbxPrinterDoc%1").arg(k + 1));
        g->addRow(QStringLiteral("Doc%1").arg(k + 1), cbxPrinterDoc[k]);
    }
    cbxPrintDocXAuto = numit(new QComboBox(p), "cbxPrintDocXAuto");
    cbxPrintDocXAuto->addItems({QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    g->addRow(QStringLiteral("Document tipărit automat la înregistrarea citirii"), cbxPrintDocXAuto);
    dbgTexteSup = numit(new QTableView(p), "dbgTexteSup");
    // The model has no data set yet; PreiaSetarile attaches it after the stored texts have been
    // loaded.
    dbgTexteSup->setModel(FModelTexteSup.get());
    dbgTexteSup->setMinimumHeight(100);
    g->addRow(dbgTexteSup);
    // The label printer writes the texts where the table says, in the printer's own dots.
    auto* ajutorTexteSup = numit(
        new QLabel(QStringLiteral(
                       "X și Y sunt în pixeli ai imprimantei (puncte ale dispozitivului, de exemplu 300 pe "
                       "inch), măsurați de la colțul zonei tipăribile."),
                   p),
        "lblAjutorTexteSup");
    ajutorTexteSup->setWordWrap(true);
    g->addRow(ajutorTexteSup);
    // A file or folder field with its chooser button.
    auto cuButon = [&](QLineEdit* AEdit, const char* AButon, const std::function<void()>& AClick) {
        // The edit moves into a row widget that also holds the button, and the caller adds that
        // row to the form. p is captured by reference, so the row belongs to whichever group p
        // names at the time of the call.
        auto* rand = new QWidget(p);
        auto* lr = new QHBoxLayout(rand);
        lr->setContentsMargins(0, 0, 0, 0);
        AEdit->setParent(rand);
        auto* b = numit(new QPushButton(QStringLiteral("..."), rand), AButon);
        lr->addWidget(AEdit, 1);
        lr->addWidget(b);
        connect(b, &QPushButton::clicked, this, AClick);
        return rand;
    };
    edtFisierSunetOK = edit(p, "edtFisierSunetOK");
    g->addRow(QStringLiteral("Fișier de sunet la înregistrarea citirii:"),
              cuButon(edtFisierSunetOK, "sbtnFisierSunetOK", [this] {
                  // A cancelled chooser returns an empty string, and the path already in the field
                  // is kept.
                  const QString f = QFileDialog::getOpenFileName(this, QString(), edtFisierSunetOK->text());
                  if (f.isEmpty())
                      return;
                  edtFisierSunetOK->setText(f);
                  // The sound file is opened in PreiaSetarile at start-up, so a newly chosen one
                  // takes effect after a restart. The flag makes the save button do that.
                  FswSchimbareSetari = true;
              }));
    edtCaleFisierBarcodeTXT = edit(p, "edtCaleFisierBarcodeTXT");
    g->addRow(QStringLiteral("Barcode.txt"),
              cuButon(edtCaleFisierBarcodeTXT, "btnCaleFisierBarcodeTXT", [this] {
                  QString d = QFileDialog::getExistingDirectory(this, QStringLiteral("Selectare cale"),
                                                                edtCaleFisierBarcodeTXT->text());
                  if (d.isEmpty())
                      return;
                  // The stored folder ends in a slash: "/srv/date" becomes "/srv/date/", while "/"
                  // is left alone. The setText below fires textChanged, which passes the path to
                  // the core at once, without a restart.
                  if (!d.endsWith(u'/'))
                      d += u'/';
                  edtCaleFisierBarcodeTXT->setText(d);
              }));

    g = grup("gbFerestre", QStringLiteral("Ferestre"));
    p = g->parentWidget();
    cbxImg1 = caseta(p, "cbxImg1", QStringLiteral("Imaginea principală"));
    cbxImg2 = caseta(p, "cbxImg2", QStringLiteral("Imaginea doi"));
    cbxTabel = caseta(p, "cbxTabel", QStringLiteral("Tabel"));
    rbtnTabel_Camp = radio(p, "rbtnTabel_Camp", QStringLiteral("Tabel din câmpuri cu tabele"));
    rbtnTabel_TermFer = radio(p, "rbtnTabel_TermFer", QStringLiteral("Tabel cu termopane ale ferestrei"));
    cbxTabel3Acc = caseta(p, "cbxTabel3Acc", QStringLiteral("Tabel 3 accesorii fereastră"));
    cbxTabelBuffer = caseta(p, "cbxTabelBuffer", QStringLiteral("Tabel Buffer"));
    UpDownBufferFerIntrePosturi_NrPost = numit(new QSpinBox(p), "UpDownBufferFerIntrePosturi_NrPost");
    UpDownBufferFerIntrePosturi_NrPost->setRange(0, NrMaxPosturi);
    edtBufferFerIntrePosturi_Statie = edit(p, "edtBufferFerIntrePosturi_Statie", 11);
    cbxText = caseta(p, "cbxText", QStringLiteral("Căsuță text "));
    cbxModifText20 = caseta(p, "cbxModifText20", QStringLiteral("Modificarea textului 20"));
    edtPrefixModifText20 = edit(p, "edtPrefixModifText20", 11);
    cbxTabFerRamase = caseta(p, "cbxTabFerRamase", QStringLiteral("Ferestre rămase (nescanate)"));
    cbxUrmarire = caseta(p, "cbxUrmarire", QStringLiteral("Urmărire"));
    cbxCentralizator = caseta(p, "cbxCentralizator", QStringLiteral("Centralizator"));
    rbtnCentrComenzi = radio(p, "rbtnCentrComenzi", QStringLiteral("Comenzi"));
    rbtnCentrCicluri = radio(p, "rbtnCentrCicluri", QStringLiteral("Cicluri producție"));
    cbxTabelContorCitiri =
        caseta(p, "cbxTabelContorCitiri", QStringLiteral("Tabel contor citiri pe toate posturile"));
    cbxWndCode = caseta(p, "cbxWndCode", QStringLiteral("Asociere cod per fereastră (NFC sau altele)"));
    for (QWidget* w : std::initializer_list<QWidget*>{cbxImg1, cbxImg2, cbxDocument, cbxTabel})
        g->addRow(w);
    // Moving both buttons into their own container makes them a separate choice. Left in the group
    // box, they would exclude the two radio buttons of the Centralizator row as well.
    auto* grupTabel = new QWidget(p);
    auto* lt = new QHBoxLayout(grupTabel);
    rbtnTabel_Camp->setParent(grupTabel);
    rbtnTabel_TermFer->setParent(grupTabel);
    lt->addWidget(rbtnTabel_Camp);
    lt->addWidget(rbtnTabel_TermFer);
    g->addRow(grupTabel);
    g->addRow(cbxTabel3Acc);
    g->addRow(cbxTabelBuffer);
    g->addRow(QStringLiteral("Număr post"), UpDownBufferFerIntrePosturi_NrPost);
    g->addRow(QStringLiteral("Stație"), edtBufferFerIntrePosturi_Statie);
    g->addRow(cbxText);
    g->addRow(cbxModifText20);
    g->addRow(QStringLiteral("Prefix"), edtPrefixModifText20);
    g->addRow(cbxTabFerRamase);
    g->addRow(cbxUrmarire);
    g->addRow(cbxCentralizator);
    auto* grupCentr = new QWidget(p);
    auto* lce = new QHBoxLayout(grupCentr);
    rbtnCentrComenzi->setParent(grupCentr);
    rbtnCentrCicluri->setParent(grupCentr);
    lce->addWidget(rbtnCentrComenzi);
    lce->addWidget(rbtnCentrCicluri);
    g->addRow(grupCentr);
    g->addRow(cbxTabelContorCitiri);
    g->addRow(cbxWndCode);

    g = grup("gbContor", QStringLiteral("Contor citiri"));
    p = g->parentWidget();
    cbxVerifSiPostSecLaContorCitiri =
        caseta(p, "cbxVerifSiPostSecLaContorCitiri",
               QStringLiteral("Verifică și citirea secundară (utilizatorul 2)"));
    cbxVerifPerStatieLaContorCitiri = caseta(p, "cbxVerifPerStatieLaContorCitiri",
                                             QStringLiteral("Verifică per stație (nu per utilizator)"));
    rbtnContor_NrCitiri = radio(p, "rbtnContor_NrCitiri", QStringLiteral("Număr de citiri"));
    rbtnContor_TotalOreManopera = radio(p, "rbtnContor_TotalOreManopera", QStringLiteral("Ore de manoperă"));
    rbtnContor_TotalPretManopera = radio(p, "rbtnContor_TotalPretManopera", QStringLiteral("Preț manoperă"));
    edtCoefMulAfisCitiri = edit(p, "edtCoefMulAfisCitiri", 20);
    cbxDoiUtilizatoriSimultan = caseta(p, "cbxDoiUtilizatoriSimultan",
                                       QStringLiteral("Permite conectarea simultan a doi utilizatori"));
    g->addRow(cbxVerifSiPostSecLaContorCitiri);
    g->addRow(cbxVerifPerStatieLaContorCitiri);
    g->addRow(rbtnContor_NrCitiri);
    g->addRow(rbtnContor_TotalOreManopera);
    g->addRow(rbtnContor_TotalPretManopera);
    g->addRow(QStringLiteral("Coeficient de multiplicare:"), edtCoefMulAfisCitiri);
    g->addRow(cbxDoiUtilizatoriSimultan);
    l->addStretch(1);
    pnlSetari->hide();

    // Change handlers.
    const auto ferestre = CasuteFerestre();
    // The handlers are connected after the controls have been built, so setting up ranges and
    // items does not trigger them. The window name is copied into each lambda because the list of
    // pairs is gone when a box is toggled.
    for (const auto& [cb, nume] : ferestre) {
        const QString n = QString::fromLatin1(nume);
        connect(cb, &QCheckBox::toggled, this,
                [this, n](bool b) { Protejat([&] { ComutaFereastra(n, b); }); });
    }
    // Marks that a setting has changed which is applied at start-up only. Nothing happens until
    // btnSalveazaSiInchideClick finds the flag set.
    auto restart = [this] { FswSchimbareSetari = true; };
    // FInTakeOver tells a stored value being put into the list from a choice made by the user;
    // only the latter counts as a change here.
    connect(qkcboxInputPort, &QComboBox::currentIndexChanged, this, [this, restart] {
        if (!FInTakeOver)
            restart();
    });
    // textEdited reports typing but not setText, so filling the field from the stored settings
    // needs no guard.
    connect(edtPorturiSuplimentare, &QLineEdit::textEdited, this, [restart] { restart(); });
    connect(qkcboxPrinterPort, &QComboBox::currentIndexChanged, this, [this, restart] {
        if (!FInTakeOver)
            restart();
    });
    // A switch between radio buttons fires toggled twice, once for the button going off and once
    // for the one going on. Reacting to the second is enough.
    for (QRadioButton* r : rbtnEtichetaTextAuto)
        connect(r, &QRadioButton::toggled, this, [restart](bool b) {
            if (b)
                restart();
        });
    connect(rbtnEticDirectPePort, &QRadioButton::toggled, this, [restart](bool b) {
        if (b)
            restart();
    });
    connect(rbtnEticImprImplicita, &QRadioButton::toggled, this, [this, restart](bool b) {
        if (!b)
            return;
        restart();
        // Printing through the default printer needs no port, so the list goes back to its empty
        // first item.
        qkcboxPrinterPort->setCurrentIndex(0);
    });
    connect(edtCaleFisierBarcodeTXT, &QLineEdit::textChanged, this,
            [this](const QString& t) { FCore->CaleFisierBarcodeTXT = t; });
    connect(cbxDoiUtilizatoriSimultan, &QCheckBox::toggled, this,
            [this](bool b) { FCore->SetDoiUtilizatoriSimultan(b); });
    connect(cbxVerifSiPostSecLaContorCitiri, &QCheckBox::toggled, this,
            [this](bool b) { FCore->SetVerificaSiPostSecundarLaContorCitiri(b); });
    // Checking per station rules out the table of reading counters for all posts. The box is
    // unchecked first, which closes its window through the box's own handler, and is then disabled
    // until this option is turned off.
    connect(cbxVerifPerStatieLaContorCitiri, &QCheckBox::toggled, this, [this](bool b) {
        FCore->SetVerificaPerStatieLaContorCitiri(b);
        if (b)
            cbxTabelContorCitiri->setChecked(false);
        cbxTabelContorCitiri->setEnabled(!b);
    });
    // Whichever of these buttons toggled, the value sent is worked out again from the counter
    // buttons by TipTotalContor, so the call may be repeated without harm.
    for (QRadioButton* r : {rbtnContor_NrCitiri, rbtnContor_TotalOreManopera, rbtnContor_TotalPretManopera,
                            rbtnTabel_Camp, rbtnTabel_TermFer, rbtnCentrComenzi, rbtnCentrCicluri})
        connect(r, &QRadioButton::toggled, this, [this] {
            FCore->SetVerificaContorCitiri_TipTotal(
                static_cast<TDataModuleOrvellClient::TTipTotalCitiri>(TipTotalContor()));
        });
    // A text that is no number cannot be typed: the last accepted text comes back.
    connect(edtCoefMulAfisCitiri, &QLineEdit::textChanged, this, [this](const QString& t) {
        // Each accepted text is remembered in a property of the edit itself. A refused one is
        // replaced by it, so typing a letter after "1" brings "1" back.
        if (CoefMulTextAcceptat(t)) {
            edtCoefMulAfisCitiri->setProperty("ultimAcceptat", t);
            return;
        }
        // Without the blocker, setText would enter this same handler again.
        const QSignalBlocker b(edtCoefMulAfisCitiri);
        edtCoefMulAfisCitiri->setText(edtCoefMulAfisCitiri->property("ultimAcceptat").toString());
    });
    connect(cbxLimba, &QComboBox::currentIndexChanged, this,
            [this] { Protejat([this] { cbxLimbaChange(); }); });
}

void TFormZROrvell::ConecteazaSloturile() {
    // Through these members the core drives the window without knowing its class: while it handles
    // a code it can ask for a document, a print, a page turn, a sound or a refresh. The lambdas
    // hold this, so the core must not outlive the window.
    TDataModuleOrvellClient& c = *FCore;
    c.Proc_ReseteazaAfisari = [this] { ReseteazaAfisari(); };
    c.Proc_ExecutaSunetOK = [this] { RedaSunetOK(); };
    c.Proc_FormUrmarireAfiseaza = [this] { AfiseazaUrmarire(); };
    c.Proc_FormDiverseAfiseaza = [this] { AfiseazaFerestreDiverse(); };
    TDataModuleOrvellClient::TProcedura* doc[] = {&c.Proc_DOC1, &c.Proc_DOC2, &c.Proc_DOC3, &c.Proc_DOC4,
                                                  &c.Proc_DOC5};
    TDataModuleOrvellClient::TProcedura* print[] = {&c.Proc_PRINTDOC1, &c.Proc_PRINTDOC2, &c.Proc_PRINTDOC3,
                                                    &c.Proc_PRINTDOC4, &c.Proc_PRINTDOC5};
    // i is captured by value, since the loop variable is gone when the callback runs. Slot 0 shows
    // document 1 and slot 4 document 5; other numbers come through the variants that take the
    // number as an argument.
    for (int i = 0; i < 5; ++i) {
        *doc[i] = [this, i] { ArataDocumentulN(i + 1); };
        *print[i] = [this, i] { TiparesteDocumentulN(i + 1); };
    }
    c.Proc_DOC_ = [this](int n) { ArataDocumentulN(n); };
    c.Proc_PRINTDOC_ = [this](int n) { TiparesteDocumentulN(n); };
    c.Proc_PGUP = [this] { PaginaDoc(-1); };
    c.Proc_PGDOWN = [this] { PaginaDoc(1); };
    c.Proc_CANCEL = [this] { DupaAnulare(); };
    c.Proc_DEFECT_Info = [this](bool ACuText, TTipDefect& ATip, QString& AText) {
        CereInfoDefect(ACuText, ATip, AText);
    };
}

void TFormZROrvell::UmplePorturile() {
    // clear and addItem change the current index, and FInTakeOver is not set at this point.
    // Without the blockers, filling the lists would count as a change by the user.
    const QSignalBlocker b1(qkcboxInputPort);
    const QSignalBlocker b2(qkcboxPrinterPort);
    qkcboxInputPort->clear();
    // The keyboard must stay at index 0: FormShow and SetariDinControale take an index above 0 to
    // mean a real port.
    qkcboxInputPort->addItem(kTastatura);
    qkcboxPrinterPort->clear();
    // The empty first item stands for no port, and is the one selected when labels go to the
    // default printer.
    qkcboxPrinterPort->addItem(QString());
    try {
        // USB label printers come first.
        const QFileInfoList usb =
            QDir(QStringLiteral("/dev/usb")).entryInfoList({QStringLiteral("lp*")}, QDir::System);
        // The listing above asks for QDir::System because device nodes are not regular files and
        // would be left out otherwise.
        for (const QFileInfo& i : usb)
            qkcboxPrinterPort->addItem(i.absoluteFilePath());
        // Ports given by the service come first, then those from the stored comma-separated list.
        // Empty parts are dropped and blanks trimmed, so "/dev/a, ,/dev/b" adds "/dev/a", an empty
        // entry for the blank part, and "/dev/b".
        QStringList suplimentare = FServicii.PorturiSuplimentare;
        for (const QString& p :
             TSetariStatie::CitesteDinRegistru().PorturiSuplimentare.split(u',', Qt::SkipEmptyParts))
            suplimentare.append(p.trimmed());
        const QStringList porturi = ListaPorturiSeriale(suplimentare);
        qkcboxInputPort->addItems(porturi);
        qkcboxPrinterPort->addItems(porturi);
    } catch (const std::exception&) {
        // The lists keep what was added before the failure.
    }
}

// ---- start-up display --------------------------------------------------------------------------

void TFormZROrvell::showEvent(QShowEvent* AEvent) {
    QMainWindow::showEvent(AEvent);
    // Show events come again each time the window is hidden and shown, but the start-up work must
    // run once. The flag is set before FormShow, so a show event arriving while FormShow is still
    // at work does not start it again.
    if (FAfisat)
        return;
    FAfisat = true;
    try {
        FormShow();
    } catch (const std::exception& e) {
        // The start-up display stops here; nothing is written back at close unless the settings
        // page is saved meanwhile.
        qCCritical(logStatie) << "start-up display:" << textEroare(e);
        FServicii.Dialog->Eroare(textEroare(e));
    }
}

void TFormZROrvell::FormShow() {
    // The order matters: the settings choose the port and check the window boxes, the port and the
    // windows follow from them, and the language comes last so that one pass translates everything
    // created so far.
    PreiaSetarile();
    if (qkcboxInputPort->currentIndex() > 0)
        DeschidePortulScaner();
    CreeazaFerestreleBifate();
    // Languages: the stored ASCII name selects its native name, else the first language.
    {
        // Filling the list would otherwise fire cbxLimbaChange for the first item added, before
        // the stored language is selected. The one wanted call is made explicitly after this
        // block.
        const QSignalBlocker b(cbxLimba);
        cbxLimba->clear();
        cbxLimba->addItems(FCore->LimbiUnicodeV2());
        const int i = static_cast<int>(cbxLimba->findText(NumeLimbaNativ(FLangCitit)));
        // With three languages and an unknown stored one, findText gives -1 and index 0 is chosen.
        // With an empty list the index stays -1 and cbxLimbaChange leaves the engine's language as
        // it is.
        cbxLimba->setCurrentIndex(i < 0 ? (cbxLimba->count() > 0 ? 0 : -1) : i);
    }
    cbxLimbaChange();
    FLimbaPreluata = true;
    // Set only after all the steps above have succeeded. FormDestroy writes the controls back when
    // this is true, so a start-up broken halfway cannot overwrite stored settings with half-filled
    // controls.
    FPreluareSetariLaPornireOK = true;
    // DeschidePortulScaner hides the box when a reader port is in use, and the focus then goes to
    // the edit.
    if (cbxManual->isVisible())
        cbxManual->setFocus();
    else
        edtCititor->setFocus();
}

void TFormZROrvell::PreiaSetarile() {
    // Raised for the whole takeover so that the port lists' handlers do not take the stored values
    // for user changes. It is lowered on the last line.
    FInTakeOver = true;
    TDataModuleOrvellClient& c = *FCore;
    TZRConnection& z = c.ZRConn();
    // The type is compared by its exact text. An unknown type leaves all three buttons unchecked,
    // and the save button would then store an empty type.
    rbtnDateServerMySQL->setChecked(z.ServerType() == u"MySQL");
    rbtnDateServerMicrosoft->setChecked(z.ServerType() == u"SQL Server");
    rbtnDateServerPostgreSQL->setChecked(z.ServerType() == u"PostgreSQL");
    edtBazaDateTavermo->setText(z.Database());
    edtNumeServer->setText(z.HostN());
    edtUser->setText(z.UserN());
    edtParola->setText(z.Password());
    // The whole list: ports knocked in order, the last one connected to.
    edtPort->setText(z.PortList().isEmpty() ? QString::number(z.Port()) : z.PortList());
    UpDownIntarziere->setValue(z.IntarzierePornire());
    UpDownNrPost->setMaximum(qMax(1, NrMaxPosturi.load()));
    UpDownNrPost->setValue(c.NrPost());
    MemoPosturiFinalFer->setPlainText(c.MemoPosturiFinalFer());
    MemoPosturiFinalAcc->setPlainText(c.MemoPosturiFinalAcc());
    edtStatie->setText(c.NumeStatie());
    edtLocatie->setText(c.Locatie());

    FswSchimbareSetari = false;
    const TSetariStatie s = TSetariStatie::CitesteDinRegistru();
    FLangCitit = s.Lang;
    edtPorturiSuplimentare->setText(s.PorturiSuplimentare);
    FUrmarireOferteWidth = s.UrmarireOferteWidth;
    // The zoom is shared by the preview windows and kept between 50 and 150: a stored 0 becomes 50
    // and a stored 300 becomes 150.
    TFormPreviewImg::SharedZoom = std::clamp(s.PrevTrackBarPosImg, 50, 150);
    {
        // The window boxes are set without creating windows.
        std::vector<std::unique_ptr<QSignalBlocker>> blocate;
        // The blockers live until the closing brace of this block. Because the handlers stay
        // silent, the core is told the counter settings by hand below, and the windows are created
        // later by CreeazaFerestreleBifate.
        for (QObject* o : std::initializer_list<QObject*>{cbxImg1,
                                                          cbxImg2,
                                                          cbxDocument,
                                                          cbxTabel,
                                                          cbxTabel3Acc,
                                                          cbxTabelBuffer,
                                                          cbxText,
                                                          cbxModifText20,
                                                          cbxTabFerRamase,
                                                          cbxUrmarire,
                                                          cbxCentralizator,
                                                          cbxTabelContorCitiri,
                                                          cbxWndCode,
                                                          rbtnTabel_Camp,
                                                          rbtnTabel_TermFer,
                                                          rbtnCentrComenzi,
                                                          rbtnCentrCicluri,
                                                          cbxVerifSiPostSecLaContorCitiri,
                                                          cbxVerifPerStatieLaContorCitiri,
                                                          rbtnContor_TotalOreManopera,
                                                          rbtnContor_TotalPretManopera,
                                                          cbxDoiUtilizatoriSimultan})
            blocate.push_back(std::make_unique<QSignalBlocker>(o));
        cbxImg1->setChecked(s.Img1);
        cbxImg2->setChecked(s.Img2);
        cbxDocument->setChecked(s.Document);
        cbxTabel->setChecked(s.Tabel);
        rbtnTabel_Camp->setChecked(s.TabelCamp);
        rbtnTabel_TermFer->setChecked(s.TabelTermFer);
        cbxTabel3Acc->setChecked(s.Tabel3Acc);
        cbxTabelBuffer->setChecked(s.TabelBuffer);
        cbxText->setChecked(s.Text);
        cbxModifText20->setChecked(s.SetareText);
        cbxTabFerRamase->setChecked(s.FerRamase);
        cbxUrmarire->setChecked(s.Urmarire);
        cbxCentralizator->setChecked(s.Centralizator);
        rbtnCentrComenzi->setChecked(s.CentrComenzi);
        // One flag is stored for the two buttons, so the second is its opposite and exactly one
        // ends up checked.
        rbtnCentrCicluri->setChecked(!s.CentrComenzi);
        cbxTabelContorCitiri->setChecked(s.TabelContorCitiri);
        cbxWndCode->setChecked(s.WndCode);
        cbxVerifSiPostSecLaContorCitiri->setChecked(s.VerifSiPostSecLaContorCitiri);
        cbxVerifPerStatieLaContorCitiri->setChecked(s.VerifPerStatieLaContorCitiri);
        SeteazaTipTotalContor(s.TipTotalCitiri);
        cbxDoiUtilizatoriSimultan->setChecked(s.DoiUtilizatoriSimultan);
    }
    // The boxes above were set with their signals blocked, so the values that their handlers would
    // have passed to the core are sent here.
    c.SetVerificaSiPostSecundarLaContorCitiri(s.VerifSiPostSecLaContorCitiri);
    c.SetVerificaPerStatieLaContorCitiri(s.VerifPerStatieLaContorCitiri);
    c.SetVerificaContorCitiri_TipTotal(
        static_cast<TDataModuleOrvellClient::TTipTotalCitiri>(s.TipTotalCitiri));
    c.SetDoiUtilizatoriSimultan(s.DoiUtilizatoriSimultan);
    // Repeats what the silent handler of the per-station box would have done. The blocker keeps
    // the uncheck from reaching ComutaFereastra during the takeover.
    if (s.VerifPerStatieLaContorCitiri) {
        const QSignalBlocker b(cbxTabelContorCitiri);
        cbxTabelContorCitiri->setChecked(false);
        cbxTabelContorCitiri->setEnabled(false);
    }

    // Printers: an empty item (the default printer), then the installed ones.
    const QStringList imprimante = QPrinterInfo::availablePrinterNames();
    for (int k = 0; k < 3; ++k) {
        cbxPrinterDoc[k]->clear();
        cbxPrinterDoc[k]->addItem(QString());
        cbxPrinterDoc[k]->addItems(imprimante);
        // Printers are stored by name and looked up among the texts in the list, so a printer is
        // found again even when its position has changed since the last run.
        QStringList items;
        for (int j = 0; j < cbxPrinterDoc[k]->count(); ++j)
            items.append(cbxPrinterDoc[k]->itemText(j));
        cbxPrinterDoc[k]->setCurrentIndex(IndexLista(items, s.PrinterDoc[k]));
    }
    auto itemi = [](QComboBox* ACombo) {
        QStringList r;
        for (int j = 0; j < ACombo->count(); ++j)
            r.append(ACombo->itemText(j));
        return r;
    };
    cbxPrintDocXAuto->setCurrentIndex(IndexLista(itemi(cbxPrintDocXAuto), s.PrintDocXAuto));
    c.PrintDocXAuto = PrintDocXAutoDinText(s.PrintDocXAuto);
    // The lookup by text works for the keyboard item as well, because its Romanian text is
    // translated only later, when FormShow calls cbxLimbaChange.
    qkcboxInputPort->setCurrentIndex(IndexLista(itemi(qkcboxInputPort), s.InputPort));
    qkcboxPrinterPort->setCurrentIndex(IndexLista(itemi(qkcboxPrinterPort), s.PrinterPort));

    UpDownBufferFerIntrePosturi_NrPost->setValue(s.BufferNrPost);
    // The core gets the value read back from the spin box, not the stored one, so a number outside
    // 0 to NrMaxPosturi arrives already limited.
    c.SetBufferFerIntrePosturi_NrPost(UpDownBufferFerIntrePosturi_NrPost->value());
    edtBufferFerIntrePosturi_Statie->setText(s.BufferStatie);
    c.SetBufferFerIntrePosturi_Statie(s.BufferStatie);
    edtPrefixModifText20->setText(s.PrefixSetareText);
    edtCaleFisierBarcodeTXT->setText(s.CaleFisierBarcodeTXT);
    c.CaleFisierBarcodeTXT = s.CaleFisierBarcodeTXT;
    // The coefficient is stored and shown in two text forms. It goes through the number on the way
    // in, and SetariDinControale takes the same road back.
    edtCoefMulAfisCitiri->setText(CoefMulInTextAfisat(CoefMulDinTextStocat(s.CoefMulAfisCitiri)));
    if (!s.TexteSupHex.isEmpty()) {
        try {
            // Loading replaces the content of the table, so change logging is switched off again
            // after it, as in the constructor.
            IncarcaCDSDinTextHex(*FcdsTexteSup, s.TexteSupHex);
            FcdsTexteSup->SetLogChanges(false);
        } catch (const Exception&) {
            // A damaged stored table leaves the extra texts empty; it is written anew at close.
        }
    }
    // Attached after the load, and also when nothing was stored or the load failed, so the grid
    // shows the table either way.
    FModelTexteSup->setDataSet(FcdsTexteSup.get());

    edtFisierSunetOK->setText(s.FisierSunetOK);
    // Becomes true only when the file exists and was opened, and RedaSunetOK plays nothing
    // otherwise. A missing file is passed over in silence; one that cannot be opened is reported.
    FswSunetOK = false;
    if (!s.FisierSunetOK.isEmpty() && QFileInfo(s.FisierSunetOK).isFile()) {
        QString err;
        FswSunetOK = FServicii.Sunet->Deschide(s.FisierSunetOK, err);
        if (!FswSunetOK)
            FServicii.Dialog->Mesaj(QStringLiteral("Fișier de sunet la înregistrarea citirii:\n") + err);
    }
    // The label settings keep their handlers: taking them over marks the restart.
    rbtnEtichetaTextAuto[static_cast<size_t>(qBound(0, s.EtichetaTextAuto, 3))]->setChecked(true);
    // Set outright and not left to the toggled handler, which stays silent when the button was
    // already checked. With the flag up, btnSalveazaSiInchideClick restarts the station after a
    // successful save.
    FswSchimbareSetari = true;
    if (s.EticImprImplicita) {
        rbtnEticImprImplicita->setChecked(true);
        qkcboxPrinterPort->setCurrentIndex(0);
    } else {
        rbtnEticDirectPePort->setChecked(true);
    }
    FInTakeOver = false;
}

// The reverse of PreiaSetarile: collects the station settings from the controls for FormDestroy to
// store. A new setting must be added in both places, or its stored value is replaced by the
// default of TSetariStatie at the next close.
TSetariStatie TFormZROrvell::SetariDinControale() const {
    TSetariStatie s;
    s.EtichetaTextAuto = TipEtichetaAuto();
    s.PrinterPort = qkcboxPrinterPort->currentText();
    s.EticImprImplicita = rbtnEticImprImplicita->isChecked();
    // Decided by index, because the shown text of item 0 may be in another language while
    // PreiaSetarile looks for the Romanian one.
    s.InputPort = qkcboxInputPort->currentIndex() > 0 ? qkcboxInputPort->currentText() : kTastatura;
    s.PorturiSuplimentare = edtPorturiSuplimentare->text().trimmed();
    s.TexteSupHex = CDSInTextHex(FcdsTexteSup.get(), false);
    s.FisierSunetOK = edtFisierSunetOK->text();
    s.CaleFisierBarcodeTXT = edtCaleFisierBarcodeTXT->text();
    s.Document = cbxDocument->isChecked();
    for (int k = 0; k < 3; ++k)
        s.PrinterDoc[static_cast<size_t>(k)] = cbxPrinterDoc[static_cast<size_t>(k)]->currentText();
    s.PrintDocXAuto = cbxPrintDocXAuto->currentText();
    s.Img1 = cbxImg1->isChecked();
    s.Img2 = cbxImg2->isChecked();
    s.Tabel = cbxTabel->isChecked();
    s.TabelCamp = rbtnTabel_Camp->isChecked();
    s.TabelTermFer = rbtnTabel_TermFer->isChecked();
    s.Tabel3Acc = cbxTabel3Acc->isChecked();
    s.TabelBuffer = cbxTabelBuffer->isChecked();
    s.BufferNrPost = UpDownBufferFerIntrePosturi_NrPost->value();
    s.BufferStatie = edtBufferFerIntrePosturi_Statie->text();
    s.Text = cbxText->isChecked();
    s.SetareText = cbxModifText20->isChecked();
    s.PrefixSetareText = edtPrefixModifText20->text();
    s.FerRamase = cbxTabFerRamase->isChecked();
    s.Urmarire = cbxUrmarire->isChecked();
    s.Centralizator = cbxCentralizator->isChecked();
    s.CentrComenzi = rbtnCentrComenzi->isChecked();
    s.TabelContorCitiri = cbxTabelContorCitiri->isChecked();
    s.WndCode = cbxWndCode->isChecked();
    s.VerifSiPostSecLaContorCitiri = cbxVerifSiPostSecLaContorCitiri->isChecked();
    s.VerifPerStatieLaContorCitiri = cbxVerifPerStatieLaContorCitiri->isChecked();
    s.TipTotalCitiri = TipTotalContor();
    s.CoefMulAfisCitiri = CoefMulInTextStocat(CoefMulDinTextAfisat(edtCoefMulAfisCitiri->text()));
    s.DoiUtilizatoriSimultan = cbxDoiUtilizatoriSimultan->isChecked();
    // A language that was never taken over (a failed start-up) keeps what was stored.
    s.Lang = FLimbaPreluata ? FCore->TrsEngV2().LangASCIIName() : FLangCitit;
    s.UrmarireOferteWidth = FUrmarireOferteWidth;
    // An open tracking window supplies its present width; without one, the width read at start-up
    // is written back unchanged. FormDestroy must therefore call this before it closes the
    // windows.
    if (auto* u = dynamic_cast<TFormUrmarire*>(FFerestre.Fereastra(QStringLiteral("FormUrmarire"))))
        s.UrmarireOferteWidth = u->dbgfOferte->width();
    s.PrevTrackBarPosImg = TFormPreviewImg::SharedZoom;
    return s;
}

void TFormZROrvell::DeschidePortulScaner() {
    // With a port in use the box is checked, which turns keyboard capture off in FormKeyDown, and
    // hidden. setChecked does not fire clicked, so cbxManualClick is called to stop the timers and
    // clear the buffer.
    cbxManual->setChecked(true);
    cbxManual->hide();
    cbxManualClick();
    // A scanner missing at start is waited for like one unplugged later.
    FPortScaner->DeschideSiUrmareste(qkcboxInputPort->currentText());
}

std::vector<std::pair<QCheckBox*, const char*>> TFormZROrvell::CasuteFerestre() const {
    // The one place that ties a check box to its window. The names are the ones the factory
    // receives and the ones the rest of the code uses to look windows up, so a changed name must
    // be changed there too.
    return {{cbxImg1, "FormImagine1"},
            {cbxImg2, "FormImagine2"},
            {cbxDocument, "FormDocument"},
            {cbxTabel, "FormTabel"},
            {cbxTabel3Acc, "FormTabel3Acc"},
            {cbxTabelBuffer, "FormTabelBuffer"},
            {cbxText, "FormText"},
            {cbxModifText20, "FormModifText20"},
            {cbxTabFerRamase, "FormTabFerRamase"},
            {cbxUrmarire, "FormUrmarire"},
            {cbxCentralizator, "FormCentralizator"},
            {cbxTabelContorCitiri, "FormTabelContorCitiri"},
            {cbxWndCode, "FormWndCode"}};
}

// Opens the windows through Comuta directly, without translating them, because FormShow translates
// everything at once right after. The values the buffer table needs were already passed to the
// core by PreiaSetarile.
void TFormZROrvell::CreeazaFerestreleBifate() {
    const auto ferestre = CasuteFerestre();
    for (const auto& [cb, nume] : ferestre) {
        if (cb->isChecked())
            FFerestre.Comuta(QString::fromLatin1(nume), true);
    }
    // The question window has no check box: it opens when the station's row holds questions. Pas10
    // repeats this test after later codes.
    if (!FCore->Post.SListNrIntreb.isEmpty())
        FFerestre.Comuta(QStringLiteral("FormFormular"), true);
}

void TFormZROrvell::ComutaFereastra(const QString& ANume, bool ABifat) {
    // The core must know the post and station to take the buffer from before the window is
    // created. The two fields have no handlers of their own, so edits made since start-up reach
    // the core here.
    if (ABifat && ANume == u"FormTabelBuffer") {
        FCore->SetBufferFerIntrePosturi_NrPost(UpDownBufferFerIntrePosturi_NrPost->value());
        FCore->SetBufferFerIntrePosturi_Statie(edtBufferFerIntrePosturi_Statie->text());
    }
    // A window created after start-up missed the general translation and gets its own. The call is
    // made only when Comuta returns true.
    if (FFerestre.Comuta(ANume, ABifat))
        TraduceFereastra(FFerestre.Fereastra(ANume));
}

void TFormZROrvell::cbxLimbaChange() {
    // With no language selected the engine keeps its own, but the texts are still passed through
    // it.
    if (cbxLimba->currentIndex() >= 0)
        FCore->TrsEngV2().SetLangUnicodeName(cbxLimba->currentText());
    TraduceTot();
}

void TFormZROrvell::TraduceFereastra(QWidget* AFereastra) {
    // Captions must have names before the form translation runs, since it finds controls by name.
    NumesteCaptiunile(AFereastra);
    TranslateQtForm(FCore->TrsEngV2(), AFereastra);
    // The window keeps its Romanian title; its frame in the window area shows it translated.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(AFereastra->parentWidget()))
        sub->setWindowTitle(Tradu(AFereastra->windowTitle()));
    // The filter bars' operator buttons have no name for the form translation.
    for (TDBGridFilter* g : AFereastra->findChildren<TDBGridFilter*>())
        g->TraduceOperatorii();
    // Comes last so that the window can redo, in DupaTraducere, texts it composes itself, after
    // the general translation has passed over its controls.
    if (auto* f = dynamic_cast<TFereastraCopil*>(AFereastra))
        f->DupaTraducere();
}

void TFormZROrvell::TraduceTot() {
    // The keyboard item is stored by its Romanian name and only shown translated.
    if (qkcboxInputPort->count() > 0)
        qkcboxInputPort->setItemText(0, Tradu(kTastatura));
    NumesteCaptiunile(this);
    TranslateQtForm(FCore->TrsEngV2(), this);
    for (TFereastraCopil* f : FFerestre.Existente())
        TraduceFereastra(f);
    if (FFormSQL)
        TranslateQtForm(FCore->TrsEngV2(), FFormSQL);
    // The states are kept in Romanian in FStari, so composing the strip anew is enough to bring it
    // into the new language.
    AfiseazaStarile();
}

// ---- close -------------------------------------------------------------------------------------

void TFormZROrvell::FormDestroy() {
    // The settings are stored before the windows close, because SetariDinControale reads the width
    // of the open tracking window. A failure to store is shown, and the shutdown goes on.
    if (FPreluareSetariLaPornireOK) {
        try {
            SetariDinControale().ScrieInRegistru();
        } catch (const Exception& e) {
            FServicii.Dialog->Eroare(e.message());
        }
        FFerestre.InchideToate();
    }
    // The two global hooks point into the translation engine owned by FCore, so they must be gone
    // before the reset below.
    InstaleazaTraducereNumeCamp({});
    InstaleazaTraducereTextGlobal({});
    // The port is free before another instance may open it.
    FPortScaner->Inchide();
    // The new instance is started after the port is closed and the core released, so that the two
    // do not hold the same port or connection at once.
    const bool restart = FswRestart && FPreluareSetariLaPornireOK;
    // From here on FCore is null. Tradu, TrateazaEroarea and PozitioneazaMesajMare test for that,
    // since they may still be called during the teardown.
    FCore.reset();
    if (restart)
        FServicii.Repornire->Reporneste();
}

// ---- scan input --------------------------------------------------------------------------------

bool TFormZROrvell::eventFilter(QObject* AObject, QEvent* AEvent) {
    // The message panel is in no layout, so it follows the size of the window area from here. The
    // event itself is not consumed.
    if (AObject == ZonaFerestre && AEvent->type() == QEvent::Resize)
        PozitioneazaMesajMare();
    if (AEvent->type() == QEvent::KeyPress && isVisible()) {
        // Key preview: every key of the station's own windows passes here first.
        auto* w = qobject_cast<QWidget*>(AObject);
        // The filter sits on the application and sees keys meant for any object. Those of a dialog
        // with a window of its own fail the window() test and reach it untouched.
        if (w && (w == this || isAncestorOf(w)) && w->window() == this) {
            bool consumat = false;
            // If FormKeyDown throws, consumat keeps its false and the key goes on to the focused
            // control, while Protejat shows the error.
            Protejat([&] { consumat = FormKeyDown(static_cast<QKeyEvent*>(AEvent)); });
            return consumat;
        }
    }
    return QMainWindow::eventFilter(AObject, AEvent);
}

bool TFormZROrvell::EditorCuFocus() const {
    // Where a worker types: a key such a field accepts belongs to it, not to the wedge.
    const QWidget* w = QApplication::focusWidget();
    // The reader edit is left out on purpose: with the focus there and manual mode off, keys must
    // still go to the capture buffer, so that a scan ends in one place.
    if (!w || w == edtCititor || !isAncestorOf(w))
        return false;
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return !e->isReadOnly() && e->isEnabled();
    if (const auto* e = qobject_cast<const QPlainTextEdit*>(w))
        return !e->isReadOnly();
    if (const auto* e = qobject_cast<const QTextEdit*>(w))
        return !e->isReadOnly();
    if (const auto* e = qobject_cast<const QAbstractSpinBox*>(w))
        return !e->isReadOnly();
    if (const auto* e = qobject_cast<const QComboBox*>(w))
        return e->isEditable();
    // A table that starts editing on any key takes the first character of a value, so it counts as
    // an editor even before its cell editor exists.
    if (const auto* v = qobject_cast<const QAbstractItemView*>(w))
        return v->editTriggers().testFlag(QAbstractItemView::AnyKeyPressed);
    // Buttons, check boxes and read-only views do not claim text, so a scan made while one of them
    // has the focus is still captured.
    return false;
}

bool TFormZROrvell::FormKeyDown(QKeyEvent* AEvent) {
    // A chord (Ctrl+A, Alt+F) is a command to the focused control, never part of a code.
    const bool acord = AEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Keys are gathered as a scan only in automatic mode, with the settings page closed, without
    // Ctrl, Alt or Meta, and with no editable field in focus. The silence timer is stopped next,
    // so that it cannot send a code while this key is being handled.
    const bool captura = !cbxManual->isChecked() && pnlSetari->isHidden() && !acord && !EditorCuFocus();
    if (captura)
        TimerCititor.stop();
    bool consumat = false;
    if (captura) {
        if (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) {
            // The code is copied and the buffer emptied before it is sent: handling it may open a
            // dialog, and keys arriving meanwhile must begin a new code and not extend this one.
            const QString cod = FsCititor;
            FsCititor.clear();
            edtCititor->clear();
            TrimiteCod(cod);
            consumat = true;
        } else {
            // The key, shift state, scan code and keypad flag are all passed on to find the
            // character. A null result means the key gives none; it is left unconsumed, so its
            // target still receives it.
            const QChar ch =
                CaracterTastaCititor(AEvent->key(), AEvent->modifiers() & Qt::ShiftModifier,
                                     AEvent->nativeScanCode(), AEvent->modifiers() & Qt::KeypadModifier);
            if (!ch.isNull()) {
                FsCititor += ch;
                consumat = true;
            }
            // Starting again with each key measures the pause since the last one. The keys 4, 7, 1
            // followed by silence send "471"; a key that gave no character, with nothing gathered,
            // sends an empty code, which ProceseazaCitire does not dispatch.
            TimerCititor.start();
        }
    }
    // F1 to F5 show documents 1 to 5: F3 gives F3 - F1 + 1 = 3. This works in manual mode too, as
    // it does not depend on capture.
    if (AEvent->key() >= Qt::Key_F1 && AEvent->key() <= Qt::Key_F5) {
        ArataDocumentulN(AEvent->key() - Qt::Key_F1 + 1);
        consumat = true;
    }
    if (AEvent->key() == Qt::Key_F12) {
        // setChecked does not fire clicked, so the handler is called by hand to switch the timers
        // and clear the buffer.
        cbxManual->setChecked(!cbxManual->isChecked());
        cbxManualClick();
        consumat = true;
    }
    VerificaCombinatiaSQL(AEvent);
    return consumat;
}

void TFormZROrvell::VerificaCombinatiaSQL(QKeyEvent* AEvent) {
    // Apasa stands first in the condition so that it sees each key, even while a console is open;
    // placed later, it would miss parts of the combination. A second console is not created while
    // FFormSQL is set.
    if (FAcordConsola.Apasa(*AEvent) && !FFormSQL && PoateDeschideSQL()) {
        // The console's statements go into the year's log, under the operator at the station.
        FFormSQL = TFormSQL::Creeaza(this, TDreptFormSQL{false, true}, [this](const QString& ASql) {
            // The statement is cut to its first 1000 characters for the log; what is logged does
            // not change what is run.
            FCore->LogLocal(QDateTime(), 0, QString(), QStringLiteral("SQL"), QString(),
                            QStringLiteral("SQL"), ASql.left(1000), QString(), QString());
        });
        TranslateQtForm(FCore->TrsEngV2(), FFormSQL);
        FFormSQL->SetConexiune(&FCore->ZRConn().ucDL());
        FFormSQL->show();
    }
}

bool TFormZROrvell::PoateDeschideSQL() const {
    // Only an administrator at the station opens a console on the factory's database.
    return FCore->ZRConn().UserNameOrvellEsteAdmin();
}

// Silence after the last key ends a code just as Enter does. The buffer is copied and cleared
// before sending for the same reason as there.
void TFormZROrvell::TimerCititorTimer() {
    TimerCititor.stop();
    const QString cod = FsCititor;
    FsCititor.clear();
    edtCititor->clear();
    TrimiteCod(cod);
}

void TFormZROrvell::TrimiteCod(const QString& ACod) {
    // An element waiting for its answers is not replaced by the next scan, whatever its way in;
    // the code waits in the edit.
    TFereastraCopil* formular = FFerestre.Fereastra(QStringLiteral("FormFormular"));
    // An empty code passes even when answers are missing, so a silence timeout with nothing
    // gathered does not bring up the message.
    if (formular && !ACod.isEmpty() && !formular->RaspunsuriComplete()) {
        // Both callers have just cleared the edit, so the refused code is put back for the
        // operator to see and send again.
        edtCititor->setText(ACod);
        FServicii.Dialog->Mesaj(FCore->TS().rsNuSaRaspunsLaToateIntrebarile);
        return;
    }
    ProceseazaCitire(ACod);
}

// The way in for Enter in the edit, for codes from the port and for the cancel command. When
// answers are missing it returns before clearing, so the text simply stays where it is. Unlike
// TrimiteCod, it gives the message for an empty text as well.
void TFormZROrvell::edtCititorEnter() {
    const QString cod = edtCititor->text();
    TFereastraCopil* formular = FFerestre.Fereastra(QStringLiteral("FormFormular"));
    if (formular && !formular->RaspunsuriComplete()) {
        FServicii.Dialog->Mesaj(FCore->TS().rsNuSaRaspunsLaToateIntrebarile);
        return;
    }
    // Cleared before the processing, which may open a dialog, so that a code arriving meanwhile
    // does not meet the old text.
    FsCititor.clear();
    edtCititor->clear();
    ProceseazaCitire(cod);
}

// Applies the state of the manual box; the box itself must be set beforehand. Manual mode stops
// both timers, so neither a pending scan nor the focus check interferes with typing.
void TFormZROrvell::cbxManualClick() {
    const bool manual = cbxManual->isChecked();
    if (manual) {
        TimerCititor.stop();
        TimerFocusCititor.stop();
    } else {
        TimerFocusCititor.start();
    }
    // Characters gathered before the switch are dropped and not sent: they may be half of a code.
    FsCititor.clear();
    edtCititor->clear();
    if (manual && edtCititor->isEnabled() && isVisible())
        edtCititor->setFocus();
}

// Acts only while the window is visible but not the active one. The edit is then made its focus
// widget, so that when the window becomes active again the keys land there and not in a control
// used earlier.
void TFormZROrvell::TimerFocusCititorTimer() {
    if (isVisible() && !isActiveWindow() && !edtCititor->hasFocus())
        edtCititor->setFocus();
}

// ---- the road of a code ------------------------------------------------------------------------

QString TFormZROrvell::CheieElement() {
    // Identifies the element on display as profile and bar code, for example "P1|123". It is empty
    // when no profile was found, and ends in the bar when the query is closed, empty or lacks the
    // field. ProceseazaCitire compares the key before and after a code.
    TDataModuleOrvellClient& c = *FCore;
    if (c.GasitProfile().isEmpty())
        return QString();
    TZRQuery& q = c.uqProfil();
    const Field* f = q.Active() && !q.IsEmpty() ? q.FindField(u"CodBare") : nullptr;
    return c.GasitProfile() + u'|' + (f ? f->AsString() : QString());
}

// Takes one code from any source through the whole cycle: queue it or dispatch it, show the
// result, then refresh the windows. An empty code dispatches nothing but still checks the
// connection, reports to the logoff counter and refreshes the windows.
void TFormZROrvell::ProceseazaCitire(const QString& ACod) {
    TDataModuleOrvellClient& c = *FCore;
    // While the replay runs, FGolireCoada lets the codes taken from the line pass; otherwise they
    // would go straight back into it. Outside the replay, a code that is not empty waits if the
    // server is away or others are still waiting.
    if (!ACod.isEmpty() && !FGolireCoada && (FBazaIndisponibila || !FCoduriInAsteptare.empty())) {
        // Behind the codes already waiting, so they are recorded in the order they were read.
        FCoduriInAsteptare.push_back(ACod);
        SemnaleazaBazaIndisponibila();
        return;
    }
    lblCodCurent->clear();
    // Taken before the dispatch, as the core replaces the element while it handles the code.
    const QString elementInainte = CheieElement();
    // Stays true after a failure too, so the windows are refreshed then as well. It is cleared in
    // the two cases where no element could be handled: nobody logged in and no post number set.
    bool pas10 = true;
    // TiparesteDocumentulN fills this when the core asks for a print during the dispatch; an error
    // left from an earlier code must not be shown for this one.
    FEroareTiparire.clear();
    // Compared in the error branch to tell whether the reading had already been recorded when the
    // connection failed.
    const int inregistrateInainte = c.CitiriInregistrate();
    try {
        // One attempt, bounded by the connection time-out; a failure shows as the red message.
        c.VerificaConectareaLaServer();
        FContorLogoff->CodProcesat(c.Post.MinuteLogout);
        // The first match wins. Badges, logoff and shutdown codes come before the test for an
        // operator, so they work with nobody logged in; an element code needs both an operator and
        // a post. The login is tried once more with true only after the code has proved not to be
        // a bar code.
        if (ACod.isEmpty()) {
            // nothing to dispatch
        } else if (c.LoginZROrvell(ACod, false)) {
            DupaLogin();
        } else if (EsteCodLogoff(ACod)) {
            Delogare();
        } else if (EsteCodOprire(ACod)) {
            FServicii.Putere->OprireCalculator();
        } else if (c.ZRConn().UserNameOrvell().isEmpty()) {
            // The only sign that the scan was ignored: the big message, readable from afar.
            lblCodCurent->setText(QStringLiteral("NO USER"));
            lblMesajMare->setText(Tradu(QStringLiteral("NICIUN UTILIZATOR CONECTAT")));
            coloreaza(pnlMesajMare, culoareMesaj(2, palette()));
            c.pnlMesajMare.InParteaDeJos = false;
            pnlMesajMare->show();
            PozitioneazaMesajMare();
            pas10 = false;
        } else if (c.NrPost() < 1) {
            FServicii.Dialog->Mesaj(c.TS().rsSetatiNumarulPostului);
            pas10 = false;
        } else {
            // The core is told which windows are open before it looks the code up; it cannot see
            // the windows itself.
            c.FormTabBufferVizibil = FFerestre.Exista(QStringLiteral("FormTabelBuffer"));
            c.FormTabFerRamaseVizibil = FFerestre.Exista(QStringLiteral("FormTabFerRamase"));
            c.FormTabContorCitiriVizibil = FFerestre.Exista(QStringLiteral("FormTabelContorCitiri"));
            c.FormWndCodeVizibil = FFerestre.Exista(QStringLiteral("FormWndCode"));
            c.FormUrmarireVizibil = FFerestre.Exista(QStringLiteral("FormUrmarire"));
            if (c.VerificaCodBare_FiindLogat(ACod)) {
                lblCodCurent->setText(c.CodBare());
            } else if (c.LoginZROrvell(ACod, true)) {
                DupaLogin();
            } else {
                c.MarcheazaCodBareNegasit();
            }
            // The core has left its verdict in its own pnlMesajMare; it is shown for all three
            // outcomes: element, badge or unknown code.
            AfiseazaMesajMare();
            lblNrFerAzi->setText(c.lblNrFerAziCaption(CoefMulDinTextAfisat(edtCoefMulAfisCitiri->text())));
        }
        // A code went through: an earlier failure is no longer the news.
        SeteazaStare(QStringLiteral("eroare"), QString());
    } catch (const std::exception& e) {
        if (EsteConexiunePierduta(e, c.ZRConn())) {
            // The reading stays pending: it waits, in its place in the line, for the server;
            // unless it was recorded and only what follows (the tracking window's refresh) failed.
            if (!ACod.isEmpty() && c.CitiriInregistrate() == inregistrateInainte) {
                // A replayed code was taken from the front and goes back there. With A, B, C
                // waiting and the server lost at A, the line is again A, B, C. A code just scanned
                // goes to the end.
                if (FGolireCoada)
                    FCoduriInAsteptare.push_front(ACod);
                else
                    FCoduriInAsteptare.push_back(ACod);
            }
            qCWarning(logStatie) << "database unreachable:" << textEroare(e);
            SemnaleazaBazaIndisponibila();
        } else {
            // A failure with the connection still up concerns this code alone: it is shown large
            // and red, and the code is not queued.
            lblMesajMare->setText(textEroare(e));
            coloreaza(pnlMesajMare, culoareMesaj(2, palette()));
            c.pnlMesajMare.InParteaDeJos = false;
            pnlMesajMare->show();
            PozitioneazaMesajMare();
        }
    }
    // Done outside the try block, after both success and failure, so that the windows match what
    // the core now holds. The flag passed tells them whether the element is a different one.
    if (pas10)
        Pas10(CheieElement() != elementInainte);
    if (!FEroareTiparire.isEmpty()) {
        // The reading itself stands; only the print failed.
        const QString e = FEroareTiparire;
        // Copied and cleared before the dialog opens, so a code handled while it is up starts with
        // no old print error.
        FEroareTiparire.clear();
        FServicii.Dialog->Eroare(e);
    }
}

// The last step of a code: brings the question window in line with the station's row, then lets
// each open window react to the code.
void TFormZROrvell::Pas10(bool AElementSchimbat) {
    // The station row read again after a reconnection may bring questions, or other ones.
    const QStringList intrebari = FCore->Post.SListNrIntreb;
    auto* formular = dynamic_cast<TFormFormular*>(FFerestre.Fereastra(QStringLiteral("FormFormular")));
    // A window built for other questions is closed and the pointer dropped, so the next test
    // creates a fresh one. When the new list is empty, none is created.
    if (formular && formular->Intrebari() != intrebari) {
        FFerestre.Comuta(QStringLiteral("FormFormular"), false);
        formular = nullptr;
    }
    if (!formular && !intrebari.isEmpty()) {
        ComutaFereastra(QStringLiteral("FormFormular"), true);
        if (auto* f = dynamic_cast<TFormFormular*>(FFerestre.Fereastra(QStringLiteral("FormFormular"))))
            f->Afiseaza();
    }
    // Runs after the question window has been replaced, so a new one is included and the closed
    // one is no longer asked.
    for (TFereastraCopil* f : FFerestre.Existente())
        f->DupaCod(AElementSchimbat);
}

// Green while an operator is logged in, red otherwise, to be seen from a distance.
void TFormZROrvell::SeteazaCuloarePanel4(bool ALogat) {
    coloreaza(Panel4, ALogat ? QColor(0, 204, 0) : QColor(255, 0, 0));
}

// Clears the displays before showing the operator's name, so nothing found under the previous
// operator stays on screen. The logoff counter begins with the minutes given in the station's row.
void TFormZROrvell::DupaLogin() {
    ReseteazaAfisari();
    lblNumeUser->setText(FCore->lblNumeUser());
    FContorLogoff->DupaLogin(FCore->Post.MinuteLogout);
    if (auto* c = dynamic_cast<TFormCentralizator*>(FFerestre.Fereastra(QStringLiteral("FormCentralizator"))))
        c->DupaLogin();
    SeteazaCuloarePanel4(true);
}

void TFormZROrvell::Delogare() {
    // Stopped first, so that the counter cannot call for a second logoff while this one is being
    // written.
    FContorLogoff->Opreste();
    // The operator is off even when the log row could not be written: the screen says so,
    // then the failure goes on to be shown.
    auto arataDelogat = [this] {
        lblNumeUser->setText(FCore->TS().rsUtilizator + u':');
        ReseteazaAfisari();
        SeteazaCuloarePanel4(false);
    };
    try {
        FCore->LogOffZROrvell();
    } catch (...) {
        arataDelogat();
        throw;
    }
    arataDelogat();
}

// ---- failures outside a scan, the server's absence, the state strip -----------------------------

void TFormZROrvell::Protejat(const std::function<void()>& APas) {
    // Slots and timers run from Qt's event loop, through which exceptions must not pass. Handlers
    // wrapped in this call end here instead: known failures are told apart by TrateazaEroarea,
    // others get a line on the strip.
    try {
        APas();
    } catch (const std::exception& e) {
        TrateazaEroarea(e);
    } catch (...) {
        qCCritical(logStatie) << "unknown failure";
        SeteazaStare(QStringLiteral("eroare"), QStringLiteral("Eroare: %1"), QStringLiteral("?"));
    }
}

void TFormZROrvell::TrateazaEroarea(const std::exception& AEroare) {
    const QString text = textEroare(AEroare);
    // FCore is tested because a failure may still arrive after the core has been released. A lost
    // connection gets its own line and the retry timer; other failures share the key for errors,
    // so the latest replaces the one before.
    if (FCore && EsteConexiunePierduta(AEroare, FCore->ZRConn())) {
        qCWarning(logStatie) << "database unreachable:" << text;
        SemnaleazaBazaIndisponibila();
        return;
    }
    qCCritical(logStatie) << "failure:" << text;
    SeteazaStare(QStringLiteral("eroare"), QStringLiteral("Eroare: %1"), text);
}

// Also called when the server is already known to be away, just to bring the number of waiting
// codes up to date.
void TFormZROrvell::SemnaleazaBazaIndisponibila() {
    FBazaIndisponibila = true;
    SeteazaStare(QStringLiteral("baza"),
                 QStringLiteral("Serverul bazei de date nu răspunde; se reîncearcă. Coduri în așteptare: %1"),
                 QString::number(FCoduriInAsteptare.size()));
    // Starting a running timer would begin its interval again. Without this test, codes scanned
    // faster than the interval would keep putting off the next try.
    if (!TimerReconectare.isActive())
        TimerReconectare.start();
}

// One try per tick. On success the timer stops and the waiting codes are replayed; on failure the
// state is shown again and the timer runs on.
void TFormZROrvell::TimerReconectareTimer() {
    TDataModuleOrvellClient& c = *FCore;
    try {
        c.VerificaConectareaLaServer();
    } catch (const std::exception& e) {
        // Called for what it does, not for its answer: it closes a connection found to be lost, so
        // that the next try opens a new one.
        EsteConexiunePierduta(e, c.ZRConn());
        SemnaleazaBazaIndisponibila();
        return;
    }
    FBazaIndisponibila = false;
    TimerReconectare.stop();
    SeteazaStare(QStringLiteral("baza"), QString());
    // The waiting codes in the order they were read; a new loss stops at the code it hit.
    FGolireCoada = true;
    // Each code is taken out before it is processed. If the server is lost again, ProceseazaCitire
    // puts an unrecorded code back at the front and raises FBazaIndisponibila, which ends the loop
    // with the order intact.
    while (!FCoduriInAsteptare.empty() && !FBazaIndisponibila) {
        const QString cod = FCoduriInAsteptare.front();
        FCoduriInAsteptare.pop_front();
        ProceseazaCitire(cod);
    }
    FGolireCoada = false;
}

// Romanian is the source language of the texts, so without a core they are returned as they are.
QString TFormZROrvell::Tradu(const QString& ARomana) const {
    return FCore ? FCore->TrsEngV2().TranslateText(ARomana) : ARomana;
}

// Keeps at most one line for each key, such as the database, the port or the last error. A text
// sets or replaces the line in its place, and an empty text removes it; removing a key that is not
// there does nothing.
void TFormZROrvell::SeteazaStare(const QString& ACheie, const QString& ARomana, const QString& AArg) {
    auto it = std::find_if(FStari.begin(), FStari.end(), [&](const TStare& s) { return s.Cheie == ACheie; });
    if (ARomana.isEmpty()) {
        if (it != FStari.end())
            FStari.erase(it);
    } else if (it != FStari.end()) {
        it->Romana = ARomana;
        it->Arg = AArg;
    } else {
        FStari.push_back({ACheie, ARomana, AArg});
    }
    AfiseazaStarile();
}

void TFormZROrvell::AfiseazaStarile() {
    QStringList linii;
    for (const TStare& s : FStari) {
        const QString t = Tradu(s.Romana);
        // The pattern is translated first and the argument put in afterwards, because the
        // translation knows "Eroare: %1" and not the finished sentence. A null argument marks a
        // text without a placeholder.
        linii.append(s.Arg.isNull() ? t : t.arg(s.Arg));
    }
    lblStare->setText(linii.join(u'\n'));
    lblStare->setVisible(!linii.isEmpty());
}

// Uses isHidden and not isVisible, so the answer depends on the strip's own state and not on
// whether the main window is shown.
QString TFormZROrvell::TextStare() const {
    return lblStare->isHidden() ? QString() : lblStare->text();
}

// The port has a key of its own, so its failure and recovery leave the database and error lines
// alone.
void TFormZROrvell::StarePortScaner(bool AFunctioneaza) {
    if (AFunctioneaza)
        SeteazaStare(QStringLiteral("port"), QString());
    else
        SeteazaStare(QStringLiteral("port"),
                     QStringLiteral("Cititorul de pe portul %1 nu răspunde; se redeschide automat."),
                     FPortScaner->Cale());
}

// Copies the core's message to the screen: text, colour and visibility, then the place, since the
// core may have asked for the bottom strip instead of the whole area.
void TFormZROrvell::AfiseazaMesajMare() {
    const TpnlMesajMare& m = FCore->pnlMesajMare;
    lblMesajMare->setText(m.Text);
    coloreaza(pnlMesajMare, culoareMesaj(m.OutColor, palette()));
    pnlMesajMare->setVisible(m.Visible);
    PozitioneazaMesajMare();
}

// Lays the message over the whole window area, or over its lowest 70 pixels: in an area of 800 by
// 600 the strip starts at y = 530. Must be called again after InParteaDeJos changes.
void TFormZROrvell::PozitioneazaMesajMare() {
    const QRect r = ZonaFerestre->rect();
    if (FCore && FCore->pnlMesajMare.InParteaDeJos)
        pnlMesajMare->setGeometry(0, r.height() - 70, r.width(), 70);
    else
        pnlMesajMare->setGeometry(r);
    // Raised so that child windows do not cover it. The settings page is raised after it, in that
    // order, or the message would hide the open page.
    pnlMesajMare->raise();
    if (pnlSetari->isVisible()) {
        // Centred across the central widget: with a width of 1001 and a page of 561 it starts at x
        // = 220.
        pnlSetari->move((centralWidget()->width() - pnlSetari->width()) / 2, 0);
        pnlSetari->raise();
    }
}

// Gives an empty text while the panel is not really on screen, so a leftover message is not taken
// for a current one.
QString TFormZROrvell::TextMesajMare() const {
    return pnlMesajMare->isVisible() ? lblMesajMare->text() : QString();
}

QColor TFormZROrvell::CuloareMesajMare() const {
    return pnlMesajMare->palette().color(QPalette::Window);
}

// ---- callbacks of the core ---------------------------------------------------------------------

void TFormZROrvell::ReseteazaAfisari() {
    // Back to the state with no element: the core forgets the code it found, the windows clear,
    // and the big panel covers the area with the neutral line. The core goes first, so the windows
    // do not draw the old element again.
    FCore->ReseteazaCodBareGasit();
    for (TFereastraCopil* f : FFerestre.Existente())
        f->ReseteazaAfisarea();
    lblMesajMare->setText(kLiniuta);
    coloreaza(pnlMesajMare, culoareMesaj(-1, palette()));
    FCore->pnlMesajMare.InParteaDeJos = false;
    pnlMesajMare->show();
    PozitioneazaMesajMare();
}

// Plays only a sound that PreiaSetarile managed to open; without one the reading goes on in
// silence.
void TFormZROrvell::RedaSunetOK() {
    if (!FswSunetOK)
        return;
    try {
        FServicii.Sunet->Reda();
    } catch (const std::exception&) {
        // a sound that fails never stops a reading
    }
}

void TFormZROrvell::AfiseazaUrmarire() {
    if (TFereastraCopil* f = FFerestre.Fereastra(QStringLiteral("FormUrmarire")))
        f->AfiseazaElementul();
}

// Leaves out the tracking window, which has a callback of its own, and the question window, which
// Pas10 looks after.
void TFormZROrvell::AfiseazaFerestreDiverse() {
    for (TFereastraCopil* f : FFerestre.Existente()) {
        if (f->objectName() != u"FormUrmarire" && f->objectName() != u"FormFormular")
            f->AfiseazaElementul();
    }
}

// Document numbers start at 1 and those outside 1 to 10 are ignored, whether they come from a
// function key or from the core. Nothing happens when the document window is not open.
void TFormZROrvell::ArataDocumentulN(int ANumar) {
    if (ANumar < 1 || ANumar > 10)
        return;
    if (auto* f = dynamic_cast<TFormDocument*>(FFerestre.Fereastra(QStringLiteral("FormDocument"))))
        f->sbtnDocXClick(ANumar);
}

// Called by the core in the middle of recording a reading. A print error is therefore kept in
// FEroareTiparire and not thrown, so the recording can finish; ProceseazaCitire shows it at the
// end.
void TFormZROrvell::TiparesteDocumentulN(int ANumar) {
    // "PRINTDOC0" and negative numbers name no document.
    if (ANumar < 1)
        return;
    try {
        PrintDocNr(ANumar - 1);
    } catch (const Exception& e) {
        FEroareTiparire = e.message();
    } catch (const std::exception& e) {
        FEroareTiparire = QString::fromUtf8(e.what());
    }
}

// Works with an index from 0, while its caller counts from 1. A missing field or content without
// an image ends the call without an error, so a print asked for a document that is not there is
// simply skipped.
void TFormZROrvell::PrintDocNr(int AIndex) {
    TDataModuleOrvellClient& c = *FCore;
    Field* f = c.BlobFieldDocument(AIndex);
    if (!f)
        return;
    // The number of pieces comes from the record, and is 1 when the record has no such field.
    const int nrBuc = FieldAsIntIfExists(c.uqFerAccTerm(), QStringLiteral("NrBucatiTotal"), 1);
    const QByteArray bytes = f->AsBytes();
    if (!TDataModuleOrvellClient::DocumentCuImagine(bytes))
        return;
    // Only the first three documents have a printer list in the settings. From index 3 on, the
    // name is empty, as it is for the empty item of those lists.
    const QString printer =
        AIndex >= 0 && AIndex < 3 ? cbxPrinterDoc[static_cast<size_t>(AIndex)]->currentText() : QString();
    FServicii.Tiparire->Tipareste(bytes, AIndex, nrBuc, FcdsTexteSup.get(), printer);
}

// Only the sign counts: a negative value goes back a page, others go forward.
void TFormZROrvell::PaginaDoc(int ADelta) {
    if (auto* f = dynamic_cast<TFormDocument*>(FFerestre.Fereastra(QStringLiteral("FormDocument")))) {
        if (ADelta < 0)
            f->PgUp();
        else
            f->PgDown();
    }
}

// After a cancelled reading the core's message is shown and the tracking window, if open, draws
// its element again.
void TFormZROrvell::DupaAnulare() {
    AfiseazaMesajMare();
    if (TFereastraCopil* f = FFerestre.Fereastra(QStringLiteral("FormUrmarire")))
        f->AfiseazaElementul();
}

void TFormZROrvell::CereInfoDefect(bool ACuText, TTipDefect& ATip, QString& AText) {
    AText.clear();
    TCerereDefect cerere;
    cerere.CuText = ACuText;
    // A defect can be put on the frame or the profile only when the core has found one for the
    // current element.
    cerere.RamaPermisa = !FCore->GasitRame().isEmpty();
    cerere.ProfilPermis = !FCore->GasitProfileUnice().isEmpty();
    // The pair \r\n comes first in the pattern so that it counts as one break, and empty lines are
    // dropped: "a\r\nb\n\nc" gives a, b, c.
    cerere.TextePredefinite =
        FCore->Post.TexteDefect.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts);
    // Both outputs hold their defaults before the dialog is asked, so the core does not see values
    // left from an earlier call.
    ATip = TTipDefect::FerAccTerm;
    FServicii.Dialog->InfoDefect(cerere, ATip, AText);
}

// ---- menu and settings page --------------------------------------------------------------------

void TFormZROrvell::Setari1Click() {
    const bool admin = asciiUpper(FCore->ZRConn().UserNameOrvell()) == u"ADMIN";
    // The page is for the administrator, with two exceptions: no server name yet, or no
    // connection. In both cases nobody could log in, so the station could not be set up otherwise.
    if (!admin && !edtNumeServer->text().isEmpty() && FCore->ZRConn().Connected())
        return;
    pnlSetari->setFixedHeight(qMin(ZonaFerestre->height(), 650));
    pnlSetari->show();
    ScrollBoxSetari->ensureVisible(0, 0);
    PozitioneazaMesajMare();
    // Manual mode releases the keyboard to the fields of the page and stops the focus timer.
    // Closing the page does not switch it back.
    cbxManual->setChecked(true);
    cbxManualClick();
}

// Sends the cancel word along the same road as a scanned code, so the check for unanswered
// questions and the queue apply to it too.
void TFormZROrvell::Anuleazainregistrarea1Click() {
    edtCititor->setText(QStringLiteral("CANCEL"));
    edtCititorEnter();
}

void TFormZROrvell::Cascada1Click() {
    if (asciiUpper(FCore->ZRConn().UserNameOrvell()) == u"ADMIN")
        ZonaFerestre->cascadeSubWindows();
}

void TFormZROrvell::btnSalveazaSiInchideClick() {
    // Makes FormDestroy store the station settings at close even if the start-up display failed:
    // by saving, the user has accepted the controls as they stand.
    FPreluareSetariLaPornireOK = true;
    TDataModuleOrvellClient& c = *FCore;
    TZRConnection& z = c.ZRConn();
    z.SetServerType(rbtnDateServerMySQL->isChecked()        ? QStringLiteral("MySQL")
                    : rbtnDateServerMicrosoft->isChecked()  ? QStringLiteral("SQL Server")
                    : rbtnDateServerPostgreSQL->isChecked() ? QStringLiteral("PostgreSQL")
                                                            : QString());
    z.SetDatabase(edtBazaDateTavermo->text());
    z.SetHostN(edtNumeServer->text());
    z.SetUserN(edtUser->text());
    z.SetPassword(edtParola->text());
    // A list of ports is kept whole; a single number is the port itself.
    z.SetPortList(edtPort->text().trimmed().isEmpty() ? QStringLiteral("0") : edtPort->text().trimmed());
    z.SetIntarzierePornire(UpDownIntarziere->value());
    QString sErr;
    try {
        // This call reports its error through sErr, the others by exception. An error in sErr does
        // not keep the station's own values from being saved; the test below covers both ways.
        z.SaveSettings(false, sErr);
        c.SetNrPost(UpDownNrPost->value());
        c.SetMemoPosturiFinalFer(MemoPosturiFinalFer->toPlainText());
        c.SetMemoPosturiFinalAcc(MemoPosturiFinalAcc->toPlainText());
        c.SetNumeStatie(edtStatie->text());
        c.SetLocatie(edtLocatie->text());
        c.SaveSettings();
    } catch (const Exception& e) {
        sErr = e.message();
    }
    if (!sErr.isEmpty()) {
        // Nothing restarts on settings that were not stored.
        FServicii.Dialog->Eroare(sErr);
        return;
    }
    pnlSetari->hide();
    // The flag is read in FormDestroy, which starts the new instance once the port and the core
    // are released. Here the window is only closed and the event loop told to end. Without a
    // marked change the page just hides.
    if (FswSchimbareSetari) {
        FswRestart = true;
        close();
        QCoreApplication::exit(0);
    }
}

// The numbers 0, 1 and 2 are both the stored value and the core's enumeration, to which they are
// cast, so they must not be renumbered. With no button checked the answer is 0, the number of
// readings.
int TFormZROrvell::TipTotalContor() const {
    if (rbtnContor_TotalOreManopera->isChecked())
        return 1;
    if (rbtnContor_TotalPretManopera->isChecked())
        return 2;
    return 0;
}

// The reverse of TipTotalContor. A value outside 0 to 2 changes no button.
void TFormZROrvell::SeteazaTipTotalContor(int ATip) {
    if (ATip == 0)
        rbtnContor_NrCitiri->setChecked(true);
    else if (ATip == 1)
        rbtnContor_TotalOreManopera->setChecked(true);
    else if (ATip == 2)
        rbtnContor_TotalPretManopera->setChecked(true);
}

// Gives the position of the checked label button, 0 to 3, and 0 (no label) when none is checked.
int TFormZROrvell::TipEtichetaAuto() const {
    for (int k = 0; k < 4; ++k) {
        if (rbtnEtichetaTextAuto[static_cast<size_t>(k)]->isChecked())
            return k;
    }
    return 0;
}

} // namespace zr
