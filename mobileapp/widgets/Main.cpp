/*
 * Builds the hand-held's window in code and ties it to TMainLogic: widget events go into the
 * logic, and Actualizeaza copies the screen state held by the logic back into the widgets. Codes
 * scanned by FScanner and codes typed in edtBarCode meet in the same BarcodeScanned call. Two
 * layers share the window, a settings page and a main panel that slides aside to uncover it. The
 * constructor's order matters, since widgets, root folder, translation engine and settings build
 * on one another. FormDestroy undoes this once, whether the window is closed or destroyed first.
 */
#include "mobileapp/widgets/Main.h"

#include "foundation/FunctiiGenerale.h"
#include "mobileapp/LimbaPendar.h"
#include "translation/GlobalTrsEngine.h"
#include "translation/TZRTrsEngineV2.h"
#include "translation/TrsLanguages.h"
#include "translation/widgets/TrsQtForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zr {

namespace {

// Dereferences the global table without a null check, so the table must exist before the first
// call. Callers ask again each time instead of keeping texts, which lets them follow a language
// change.
TZRTrsStringsV2& TS() {
    return *GlobalTrsStrings;
}

// Colours a strip through a style sheet limited to its object name, so child widgets keep their
// own look and the frame must be named beforehand. The mask drops the alpha byte and the number is
// padded to six hex digits: 0xFF00FF00 gives #00ff00.
void coloreaza(QFrame* AFrame, std::uint32_t AArgb) {
    AFrame->setStyleSheet(QStringLiteral("QFrame#%1 { background-color: #%2; }")
                              .arg(AFrame->objectName())
                              .arg(AArgb & 0xFFFFFFu, 6, 16, QLatin1Char('0')));
}

// The parent given here owns the widget, so callers keep plain pointers and delete nothing. The
// object name is more than a label: coloreaza's selector and the findChild lookups depend on it.
template <class T> T* creeaza(QWidget* AParinte, const char* ANume) {
    T* w = new T(AParinte);
    w->setObjectName(QLatin1String(ANume));
    return w;
}

// Read-only and without focus, so tapping an output memo does not take the keyboard away from the
// box where codes are typed. A font of 0 keeps the default size.
QPlainTextEdit* memo(QWidget* p, const char* nume, int font = 0) {
    auto* m = creeaza<QPlainTextEdit>(p, nume);
    m->setReadOnly(true);
    m->setFocusPolicy(Qt::NoFocus);
    if (font > 0) {
        QFont f = m->font();
        f.setPointSize(font);
        m->setFont(f);
    }
    return m;
}

// A memo on an answer strip lets the strip's colour show through.
void transparent(QPlainTextEdit* m) {
    m->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; border: none; }"));
    m->viewport()->setAutoFillBackground(false);
}

// Word wrap lets long translated texts grow downwards instead of widening a narrow screen. A font
// of 0 keeps the default size.
QLabel* eticheta(QWidget* p, const char* nume, const QString& text, int font = 0) {
    auto* l = creeaza<QLabel>(p, nume);
    l->setText(text);
    l->setWordWrap(true);
    if (font > 0) {
        QFont f = l->font();
        f.setPointSize(font);
        l->setFont(f);
    }
    return l;
}

// Enter in a box sends the typed code, as on the hand-helds' keyboards.
class EnterFiltru : public QObject {
public:
    EnterFiltru(QObject* p, std::function<void()> f) : QObject(p), m_f(std::move(f)) {}
    // Runs the callback on the main Enter key and on the keypad one, then returns true so the box
    // itself does not see the key. Other events pass on untouched.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                m_f();
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> m_f;
};

} // namespace

// Each stage here needs the one before it: the logic and the widgets, then the scanner that draws
// into them, the root folder, the language, and last the settings read from that folder.
TMainForm::TMainForm(const TOptiuniMainForm& AOptiuni, QWidget* AParent)
    : QWidget(AParent), FOptiuni(AOptiuni) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("ZROrvell Pendar"));
    // Qt holds back the resize event of a hidden widget until it is shown, so resizeEvent does not
    // run here, before the panels exist.
    resize(320, 480);
    FLogic = std::make_unique<TMainLogic>(FConexiune, *this);
    construieste();
    // Connected before FScanner is created, which is one reason why ApplicationStateChanged checks
    // it for null.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &TMainForm::ApplicationStateChanged);

    // Camera frames are fitted into imgCamera without distortion: a 640x480 frame in the 320x420
    // label is halved to 320x240.
    FScanner = std::make_unique<TBarCodeScanner>([this](const QImage& i) {
        imgCamera->setPixmap(QPixmap::fromImage(i.scaled(imgCamera->size(), Qt::KeepAspectRatio)));
    });
    // The inner lambda takes the format and the code by reference, so Pazit has to run it before
    // returning. The same holds for the other handlers here that capture with [&].
    FScanner->SetOnScannerCompleted(
        [this](const QString& f, const QString& c) { FLogic->Pazit([&] { FLogic->BarcodeScanned(f, c); }); });
    FScanner->OnScannerStatus = [](const QString&) {};
    FScanner->OnMesaj = [this](const QString& m) { ArataMesaj(m); };
    // Hides the button but leaves it in the group, so a saved "ZXing" setting can still check it
    // and select that scanner.
    ScanerZXing->hide();

    TabControl1->setCurrentIndex(0);
    // A given path is made absolute and ends in a slash, because file names are appended to it:
    // "data" under /home/x becomes /home/x/data/.
    FRootPath =
        FOptiuni.RootPath.isEmpty() ? RadacinaPendar() : QDir(FOptiuni.RootPath).absolutePath() + u'/';
    // The folder is created before the first setting is read from it or written to it.
    QDir().mkpath(FRootPath);
    FLogic->FRootPath = FRootPath;

    // Language: the installed tables, the saved or the device's language; always an engine.
    FTranslationPath = FOptiuni.TranslationPath.isEmpty()
                           ? QCoreApplication::applicationDirPath() + QStringLiteral("/Translation/")
                           : FOptiuni.TranslationPath;
    QStringList limbi;
    ListTrsLanguages(FTranslationPath, limbi);
    cbxLimba->addItems(limbi);
    if (!limbi.isEmpty()) {
        const QString limba = AlegeLimba(limbi, FRootPath, CodLimbaSistem());
        // The list holds native names, so the chosen language is converted before the search. The
        // engine is then created from the combo's text, which keeps the two in step.
        cbxLimba->setCurrentIndex(static_cast<int>(limbi.indexOf(NumeLimbaNativ(limba))));
        CreateGlobalTrsEngine(FTranslationPath, NumeLimbaASCII(cbxLimba->currentText()));
        TranslateQtForm(*GlobalTrsEngine, this);
    } else {
        // Without tables the engine keeps the Romanian texts of its message table.
        CreateGlobalTrsEngine(FTranslationPath, QStringLiteral("Romana"));
    }
    // Asks the engine at call time, so the logic sees the current language after a change, and an
    // empty name when no engine exists.
    FLogic->LimbaCurenta = [] { return GlobalTrsEngine ? GlobalTrsEngine->LangASCIIName() : QString(); };
    // Connected after the first selection, so starting the program does not run cbxLimbaChange and
    // write the language file.
    connect(cbxLimba, &QComboBox::currentIndexChanged, this,
            [this] { FLogic->Pazit([this] { cbxLimbaChange(); }); });

    // TS() is used from here on, after both branches above have created the engine.
    btnSetariAdmin->setText(TS().rsSetari);
    rAdminSettings->hide();
    LoadSettingsInForm();
    // Checking a button from code does not emit buttonClicked, so the scanner type loaded from the
    // settings has to be applied by hand.
    ScanerClick();

    // The user name contains FDeviceId, which LoadSettingsInForm has just filled; moved above that
    // call, it would consist of the prefix alone.
    FConexiune.DSAuthenticationUser = kPrefixUtilizatorPendar + FDeviceId;
    FLogic->Pazit([this] { FConexiune.DSAuthenticationPassword = CitesteParolaServer(FRootPath); });
    Actualizeaza();
}

TMainForm::~TMainForm() {
    FormDestroy();
}

// Shutdown work is done at closing, while the form still exists; the destructor's later call then
// finds FDistrus set and returns.
void TMainForm::closeEvent(QCloseEvent* AEvent) {
    FormDestroy();
    QWidget::closeEvent(AEvent);
}

// Keeps both layers in step with the window. In a 320 wide window with a 44 pixel strip, the
// settings page gets 276 pixels, just where the open panel starts.
void TMainForm::resizeEvent(QResizeEvent* AEvent) {
    QWidget::resizeEvent(AEvent);
    // The page ends where the slid panel's strip begins, so none of it lies under the strip.
    SettingsPage->setGeometry(0, 0, width() - FasieSetari(), height());
    // A closed panel fills the window; an open one keeps its place at the right edge.
    if (!SetariDeschise())
        MainPanel->setGeometry(rect());
    else
        MainPanel->setGeometry(MainPanel->x(), 0, width(), height());
}

// Reached from closeEvent and from the destructor; FDistrus lets the first call do the work. The
// settings are read from the widgets, so this must run before QWidget deletes the children.
void TMainForm::FormDestroy() {
    if (FDistrus)
        return;
    FDistrus = true;
    FLogic->Inchidere();
    // A failed save is swallowed, because an exception leaving the destructor would end the
    // program.
    try {
        SaveSettingsFromForm();
    } catch (const Exception&) {
    }
    // From here FScanner is null while the closed form may live on, so the code that can still run
    // afterwards, such as OpresteCamera, tests it.
    FScanner.reset();
    FreeGlobalTrsEngine();
}

// Makes the frame shared by the operation pages: a toolbar with back and the two keyboard buttons,
// then room for the caller's widgets. The page gets a QVBoxLayout, which callers fill through
// layout(), and is already added to TabControl1. The toolbar is handed back for callers that need
// its height.
QWidget* TMainForm::paginaOperatie(const QString& ANume, QWidget*& AToolbar) {
    auto* pagina = new QWidget(TabControl1);
    pagina->setObjectName(ANume);
    auto* v = new QVBoxLayout(pagina);
    v->setContentsMargins(0, 0, 0, 0);
    AToolbar = new QWidget(pagina);
    // mid(3) cuts the "Tab" prefix, so TabLivrare yields ToolBarLivrare, sbtnBackLivrare and so
    // on. Page names must therefore start with three letters to drop.
    AToolbar->setObjectName(QStringLiteral("ToolBar") + ANume.mid(3));
    auto* h = new QHBoxLayout(AToolbar);
    h->setContentsMargins(2, 2, 2, 2);
    auto* inapoi = new QPushButton(QStringLiteral("Înapoi"), AToolbar);
    inapoi->setObjectName(QStringLiteral("sbtnBack") + ANume.mid(3));
    auto* abc = new QPushButton(QStringLiteral("ABC"), AToolbar);
    abc->setObjectName(QStringLiteral("sbtnUseKeyboardABC") + ANume.mid(3));
    auto* n123 = new QPushButton(QStringLiteral("123"), AToolbar);
    n123->setObjectName(QStringLiteral("sbtnUseKeyboard123") + ANume.mid(3));
    h->addWidget(inapoi);
    h->addStretch();
    h->addWidget(abc);
    h->addWidget(n123);
    v->addWidget(AToolbar);
    connect(inapoi, &QPushButton::clicked, this,
            [this] { FLogic->Pazit([this] { FLogic->sbtnBackClick(); }); });
    connect(abc, &QPushButton::clicked, this, [this] { tastatura(false); });
    connect(n123, &QPushButton::clicked, this, [this] { tastatura(true); });
    TabControl1->addWidget(pagina);
    return pagina;
}

// Creates the widgets and connects them, without reading settings. Handlers fetch FLogic when they
// run, so it must exist by then. SettingsPage comes before MainPanel because later siblings are
// stacked on top, and edtServer has to exist before its Enter filter is installed.
void TMainForm::construieste() {
    // The settings page lies under the main panel; the panel slides right to show it.
    SettingsPage = creeaza<QWidget>(this, "SettingsPage");
    SettingsPage->setGeometry(0, 0, 320, 480);
    {
        auto* v = new QVBoxLayout(SettingsPage);
        auto* rTavermo = creeaza<QWidget>(SettingsPage, "rTavermo");
        auto* h = new QHBoxLayout(rTavermo);
        h->addWidget(eticheta(rTavermo, "lblTavermo", QStringLiteral("Tavermo 17"), 14));
        btnSetariAdmin = creeaza<QPushButton>(rTavermo, "btnSetariAdmin");
        h->addWidget(btnSetariAdmin);
        h->addStretch();
        v->addWidget(rTavermo);
        rConfig = creeaza<QWidget>(SettingsPage, "rConfig");
        auto* c = new QVBoxLayout(rConfig);
        c->addWidget(eticheta(rConfig, "lblLimba", QStringLiteral("Limbă")));
        cbxLimba = creeaza<QComboBox>(rConfig, "cbxLimba");
        c->addWidget(cbxLimba);
        c->addWidget(eticheta(rConfig, "lblConfiguratie", QStringLiteral("Configurație")));
        cbxDenConfigPendar = creeaza<QComboBox>(rConfig, "cbxDenConfigPendar");
        c->addWidget(cbxDenConfigPendar);
        v->addWidget(rConfig);
        rAdminSettings = creeaza<QWidget>(SettingsPage, "rAdminSettings");
        auto* a = new QVBoxLayout(rAdminSettings);
        a->addWidget(eticheta(rAdminSettings, "lblServer", QStringLiteral("Server")));
        edtServer = creeaza<QLineEdit>(rAdminSettings, "edtServer");
        a->addWidget(edtServer);
        a->addWidget(eticheta(rAdminSettings, "lblSoftware", QStringLiteral("Software")));
        auto* rs = new QHBoxLayout;
        // A button group is exclusive by default, so checking one scanner unchecks the others;
        // ScanerClick and SaveSettingsFromForm rely on that.
        grupScaner = new QButtonGroup(this);
        grupScaner->setObjectName(QStringLiteral("Scaner"));
        // The tuples hold addresses of the member pointers, so the loop can store each new button
        // in its own field.
        for (auto [b, nume, text] : {std::tuple{&ScanerZXingDelphi, "ScanerZXingDelphi", "Intern"},
                                     std::tuple{&ScanerZXing, "ScanerZXing", "ZXing"},
                                     std::tuple{&ScanerZebra, "ScanerZebra", "Zebra"}}) {
            *b = creeaza<QToolButton>(rAdminSettings, nume);
            (*b)->setText(QString::fromUtf8(text));
            (*b)->setCheckable(true);
            grupScaner->addButton(*b);
            rs->addWidget(*b);
        }
        a->addLayout(rs);
        a->addWidget(eticheta(rAdminSettings, "lblLogoutAuto",
                              QStringLiteral("Logout automat în caz de inactivitate după")));
        auto* rm = new QHBoxLayout;
        edtMinLogout = creeaza<QSpinBox>(rAdminSettings, "edtMinLogout");
        // The same limits are used for the clamp in LoadSettingsInForm; change both together.
        edtMinLogout->setRange(0, 100000);
        rm->addWidget(edtMinLogout);
        rm->addWidget(eticheta(rAdminSettings, "lblMinute", QStringLiteral("minute")));
        a->addLayout(rm);
        SwitchLogoutBackgroud = creeaza<QCheckBox>(rAdminSettings, "SwitchLogoutBackgroud");
        SwitchLogoutBackgroud->setText(QStringLiteral("Logout la părăsirea aplicației"));
        a->addWidget(SwitchLogoutBackgroud);
        v->addWidget(rAdminSettings);
        v->addStretch();
    }
    connect(grupScaner, &QButtonGroup::buttonClicked, this,
            [this] { FLogic->Pazit([this] { ScanerClick(); }); });
    connect(btnSetariAdmin, &QPushButton::clicked, this,
            [this] { FLogic->Pazit([this] { btnSetariAdminClick(); }); });
    // activated reports the user's own choice, not changes made by code, so refilling the combo in
    // Actualizeaza does not come back here as a new selection.
    connect(cbxDenConfigPendar, &QComboBox::activated, this, [this](int i) {
        FLogic->Pazit([this, i] {
            FLogic->cbxDenConfigPendarChange(i);
            // The code is saved just for rows that have one: with three codes in the list, index 3
            // or -1 skips the write.
            if (i >= 0 && i < FLogic->FListaCodConfigPendar.size())
                ScrieCodConfiguratie(FRootPath, FLogic->FCodConfigPendar);
        });
    });

    MainPanel = creeaza<QWidget>(this, "MainPanel");
    // Child widgets are transparent by default; without this fill the settings page below would
    // show through.
    MainPanel->setAutoFillBackground(true);
    MainPanel->setGeometry(0, 0, 320, 480);
    auto* v = new QVBoxLayout(MainPanel);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    pnlBarCode = creeaza<QWidget>(MainPanel, "pnlBarCode");
    {
        auto* h = new QHBoxLayout(pnlBarCode);
        h->setContentsMargins(2, 2, 2, 2);
        edtBarCode = creeaza<QLineEdit>(pnlBarCode, "edtBarCode");
        btnCodBareOK = creeaza<QPushButton>(pnlBarCode, "btnCodBareOK");
        btnCodBareOK->setText(QStringLiteral("OK"));
        h->addWidget(edtBarCode);
        h->addWidget(btnCodBareOK);
    }
    v->addWidget(pnlBarCode);
    connect(btnCodBareOK, &QPushButton::clicked, this,
            [this] { FLogic->Pazit([this] { SendTypedCode(); }); });
    edtBarCode->installEventFilter(
        new EnterFiltru(this, [this] { FLogic->Pazit([this] { SendTypedCode(); }); }));
    edtServer->installEventFilter(
        new EnterFiltru(this, [this] { FLogic->Pazit([this] { SendTypedCode(); }); }));

    TabControl1 = creeaza<QStackedWidget>(MainPanel, "TabControl1");
    v->addWidget(TabControl1, 1);

    // Login.
    {
        auto* p = creeaza<QWidget>(TabControl1, "TabLogin");
        auto* l = new QVBoxLayout(p);
        auto* bara = new QHBoxLayout;
        sbtnSettings = creeaza<QToolButton>(p, "sbtnSettings");
        sbtnSettings->setArrowType(Qt::RightArrow);
        // At the panel's left edge: the slid panel leaves just this strip on the screen.
        bara->addWidget(sbtnSettings);
        bara->addStretch();
        l->addLayout(bara);
        l->addStretch();
        auto* a = eticheta(p, "lblAutentificare", QStringLiteral("Autentificare"), 30);
        a->setAlignment(Qt::AlignCenter);
        l->addWidget(a);
        l->addStretch();
        TabControl1->addWidget(p);
        // Taburi maps a TTabPendar value to its page. Actualizeaza reads it without a check, so a
        // new enum value needs its page stored here. Login is added first, which makes it index 0,
        // the page the constructor selects.
        Taburi[static_cast<size_t>(TTabPendar::Login)] = p;
        connect(sbtnSettings, &QToolButton::clicked, this,
                [this] { FLogic->Pazit([this] { ToggleSettingsPanel(); }); });
    }
    // Menu.
    {
        auto* p = creeaza<QWidget>(TabControl1, "TabMenu");
        auto* l = new QVBoxLayout(p);
        l->setContentsMargins(0, 0, 0, 0);
        auto* bara = new QHBoxLayout;
        sbtnIesire = creeaza<QToolButton>(p, "sbtnIesire");
        sbtnIesire->setText(QStringLiteral("Ieșire"));
        bara->addWidget(sbtnIesire);
        bara->addStretch();
        l->addLayout(bara);
        auto* scroll = creeaza<QScrollArea>(p, "VertScrollBoxMenu");
        scroll->setWidgetResizable(true);
        auto* interior = new QWidget(scroll);
        auto* b = new QVBoxLayout(interior);
        b->setSpacing(10);
        // Position is the only link between a button, its action in actiuni below and its
        // visibility flag in Ecran().ButoaneMeniu. A new entry must take the same place in all
        // three.
        static const std::array<std::pair<const char*, const char*>, kNumarButoaneMeniu> butoane{{
            {"sbtnInregistrare", "Înregistrare Locație"},
            {"sbtnInregistrareCadru", "Înregistrare Locație Cadru"},
            {"sbtnInregistrareProfil", "Înregistrare Locație Profil"},
            {"sbtnCrearePachet", "Creare Pachet"},
            {"sbtnContinutPachet", "Conținut Pachet"},
            {"sbtnLivrareNumar", "Livrare după Număr"},
            {"sbtnLivrareGrupa", "Livrare după Grupă"},
            {"sbtnLocatiiCom", "Locații Comandă"},
            {"sbtnLocatiiTocCcv", "Locații Toc, Cercevele"},
            {"sbtnGestiuneResturi", "Gestiune Resturi din Optimizare"},
        }};
        const std::array<void (TMainLogic::*)(), kNumarButoaneMeniu> actiuni{
            &TMainLogic::sbtnInregistrareClick,       &TMainLogic::sbtnInregistrareCadruClick,
            &TMainLogic::sbtnInregistrareProfilClick, &TMainLogic::sbtnCrearePachetClick,
            &TMainLogic::sbtnContinutPachetClick,     &TMainLogic::sbtnLivrareNumarClick,
            &TMainLogic::sbtnLivrareGrupaClick,       &TMainLogic::sbtnLocatiiComClick,
            &TMainLogic::sbtnLocatiiTocCcvClick,      &TMainLogic::sbtnGestiuneResturiClick};
        for (size_t i = 0; i < butoane.size(); ++i) {
            auto* btn = creeaza<QPushButton>(interior, butoane[i].first);
            btn->setText(QString::fromUtf8(butoane[i].second));
            btn->setFixedHeight(64);
            QFont f = btn->font();
            f.setPointSize(13);
            btn->setFont(f);
            b->addWidget(btn);
            ButoaneMeniu[i] = btn;
            // The member pointer is copied for the lambda, because actiuni is a local array and is
            // gone when the button is clicked.
            const auto actiune = actiuni[i];
            connect(btn, &QPushButton::clicked, this,
                    [this, actiune] { FLogic->Pazit([this, actiune] { (FLogic.get()->*actiune)(); }); });
        }
        b->addStretch();
        scroll->setWidget(interior);
        l->addWidget(scroll, 1);
        // Shares the menu page with the scroll box; Actualizeaza shows one and hides the other.
        lbCoduri = creeaza<QListWidget>(p, "lbCoduri");
        lbCoduri->hide();
        l->addWidget(lbCoduri, 1);
        TabControl1->addWidget(p);
        Taburi[static_cast<size_t>(TTabPendar::Menu)] = p;
        connect(sbtnIesire, &QToolButton::clicked, this,
                [this] { FLogic->Pazit([this] { FLogic->sbtnIesireClick(); }); });
        connect(lbCoduri, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
            // The text is copied first, since an update that refills lbCoduri deletes the item it
            // points to.
            const QString t = it ? it->text() : QString();
            FLogic->Pazit([this, t] { FLogic->lbCoduriItemClick(t); });
        });
    }
    // Receives toolbars that are not needed later. The delivery page stores its own in
    // ToolBarLivrare, because Actualizeaza measures it.
    QWidget* bara = nullptr;
    // Makes an answer strip: a named frame, so coloreaza can address it, with a layout ready for
    // the caller's label or memo. A height of 0 sets no minimum.
    const auto strip = [](QWidget* p, const char* nume, int inaltime) {
        auto* f = creeaza<QFrame>(p, nume);
        f->setMinimumHeight(inaltime);
        auto* l = new QVBoxLayout(f);
        l->setContentsMargins(4, 4, 4, 4);
        return f;
    };
    // Finished-product locations.
    {
        auto* p = paginaOperatie(QStringLiteral("TabInregProdFinit"), bara);
        btnInregProdFinit_Locatie = creeaza<QPushButton>(p, "btnInregProdFinit_Locatie");
        btnInregProdFinit_Locatie->setText(QStringLiteral("Locație prestabilită"));
        p->layout()->addWidget(btnInregProdFinit_Locatie);
        RectangleInreg = strip(p, "RectangleInreg", 0);
        MemoInregProdFinit = memo(RectangleInreg, "MemoInregProdFinit", 14);
        transparent(MemoInregProdFinit);
        RectangleInreg->layout()->addWidget(MemoInregProdFinit);
        p->layout()->addWidget(RectangleInreg);
        Taburi[static_cast<size_t>(TTabPendar::InregProdFinit)] = p;
        connect(btnInregProdFinit_Locatie, &QPushButton::clicked, this,
                [this] { FLogic->Pazit([this] { FLogic->btnInregProdFinit_LocatieClick(); }); });
    }
    // Delivery.
    {
        auto* p = paginaOperatie(QStringLiteral("TabLivrare"), ToolBarLivrare);
        rectLivrare = strip(p, "rectLivrare", 40);
        lblLivrare = eticheta(rectLivrare, "lblLivrare", QStringLiteral("Livrare"));
        lblNrLivrare = eticheta(rectLivrare, "lblNrLivrare", QString());
        rectLivrare->layout()->addWidget(lblLivrare);
        rectLivrare->layout()->addWidget(lblNrLivrare);
        p->layout()->addWidget(rectLivrare);
        rectLivrareMsg = strip(p, "rectLivrareMsg", 74);
        lblLivrareMsg = eticheta(rectLivrareMsg, "lblLivrareMsg", QString(), 16);
        lblLivrareMsg->setAlignment(Qt::AlignCenter);
        rectLivrareMsg->layout()->addWidget(lblLivrareMsg);
        p->layout()->addWidget(rectLivrareMsg);
        MemoLivrare = memo(p, "MemoLivrare");
        p->layout()->addWidget(MemoLivrare);
        Taburi[static_cast<size_t>(TTabPendar::Livrare)] = p;
    }
    // Packages and their content.
    for (const bool pachet : {true, false}) {
        // Both pages have the same build, so one pass makes either; they differ in object names
        // and in the fields that receive the widgets at the end of the pass.
        auto* p = paginaOperatie(
            pachet ? QStringLiteral("TabPachetMob") : QStringLiteral("TabContinutPachet"), bara);
        auto* rand = new QHBoxLayout;
        rand->addWidget(eticheta(p, pachet ? "lblArtIntroduse" : "lblArtInContinut",
                                 QStringLiteral("Articole introduse:")));
        QLabel* nr = eticheta(p, pachet ? "lblArtIntrodInPachet" : "lblArtInContinutPachet", QString(), 20);
        rand->addWidget(nr);
        // addLayout belongs to QBoxLayout, not to QLayout. The cast holds because paginaOperatie
        // gives its pages a QVBoxLayout.
        static_cast<QVBoxLayout*>(p->layout())->addLayout(rand);
        QFrame* r = strip(p, pachet ? "rectPachetMobMsg" : "rectContinutPachetMsg", 50);
        QLabel* msg = eticheta(r, pachet ? "lblPachetMobMsg" : "lblContinutPachetMsg", QString());
        r->layout()->addWidget(msg);
        p->layout()->addWidget(r);
        QPlainTextEdit* comenzi = memo(p, pachet ? "MemoOrderPachetMob" : "MemoOrderContinutPachet");
        comenzi->setStyleSheet(QStringLiteral("color: blue;"));
        p->layout()->addWidget(comenzi);
        QPlainTextEdit* articole = memo(p, pachet ? "MemoPachetMob" : "MemoContinutPachet");
        p->layout()->addWidget(articole);
        if (pachet) {
            lblArtIntrodInPachet = nr, rectPachetMobMsg = r, lblPachetMobMsg = msg;
            MemoOrderPachetMob = comenzi, MemoPachetMob = articole;
            Taburi[static_cast<size_t>(TTabPendar::PachetMob)] = p;
        } else {
            lblArtInContinutPachet = nr, rectContinutPachetMsg = r, lblContinutPachetMsg = msg;
            MemoOrderContinutPachet = comenzi, MemoContinutPachet = articole;
            Taburi[static_cast<size_t>(TTabPendar::ContinutPachet)] = p;
        }
    }
    // Order locations.
    {
        auto* p = paginaOperatie(QStringLiteral("TabLocatiiComanda"), bara);
        lblCodLocatiiCom = eticheta(p, "lblCodLocatiiCom", QStringLiteral("Cod Intern"));
        p->layout()->addWidget(lblCodLocatiiCom);
        MemoLocatiiCom = memo(p, "MemoLocatiiCom");
        p->layout()->addWidget(MemoLocatiiCom);
        Taburi[static_cast<size_t>(TTabPendar::LocatiiComanda)] = p;
    }
    // Leftovers.
    {
        auto* p = paginaOperatie(QStringLiteral("TabGestRest"), bara);
        RectangleGestRest = strip(p, "RectangleGestRest", 0);
        MemoGestRest = memo(RectangleGestRest, "MemoGestRest", 20);
        transparent(MemoGestRest);
        RectangleGestRest->layout()->addWidget(MemoGestRest);
        p->layout()->addWidget(RectangleGestRest);
        Taburi[static_cast<size_t>(TTabPendar::GestRest)] = p;
    }
    // Frame locations.
    {
        auto* p = paginaOperatie(QStringLiteral("TabLocatiiTocCcv"), bara);
        RectangleLocatiiTocCcv = strip(p, "RectangleLocatiiTocCcv", 50);
        lblLocatiiTocCcvMsg = eticheta(RectangleLocatiiTocCcv, "lblLocatiiTocCcvMsg", QString());
        RectangleLocatiiTocCcv->layout()->addWidget(lblLocatiiTocCcvMsg);
        p->layout()->addWidget(RectangleLocatiiTocCcv);
        memoLocatiiTocCcvLista = memo(p, "memoLocatiiTocCcvLista");
        p->layout()->addWidget(memoLocatiiTocCcvLista);
        Taburi[static_cast<size_t>(TTabPendar::LocatiiTocCcv)] = p;
    }

    sbtnStartSoftwareScanner = creeaza<QPushButton>(MainPanel, "sbtnStartSoftwareScanner");
    sbtnStartSoftwareScanner->setText(QStringLiteral("Scanează"));
    sbtnStartSoftwareScanner->setMinimumHeight(48);
    v->addWidget(sbtnStartSoftwareScanner);
    connect(sbtnStartSoftwareScanner, &QPushButton::clicked, this, [this] {
        // The button's text is the state: rsScaneaza starts a scan, anything else stops it.
        // StartScan and OpresteCamera switch the text for the ZXingDelphi type; with another type
        // it stays, so a further press triggers again.
        FLogic->Pazit([this] {
            if (sbtnStartSoftwareScanner->text() == TS().rsScaneaza)
                StartScan();
            else
                StopScan();
        });
    });

    imgCamera = creeaza<QLabel>(MainPanel, "imgCamera");
    imgCamera->setAlignment(Qt::AlignCenter);
    imgCamera->setStyleSheet(QStringLiteral("background: black;"));
    // Not part of the layout, so it can cover the page. On a 480 high panel it leaves the bottom
    // 60 pixels free, where the button that stops the scan sits.
    imgCamera->setGeometry(0, 0, 320, 420);
    imgCamera->hide();
    rectComunicatie = creeaza<QLabel>(MainPanel, "rectComunicatie");
    rectComunicatie->setText(QStringLiteral("Comunicație cu server-ul..."));
    rectComunicatie->setObjectName(QStringLiteral("rectComunicatie"));
    rectComunicatie->setAlignment(Qt::AlignCenter);
    rectComunicatie->setWordWrap(true);
    rectComunicatie->setStyleSheet(QStringLiteral(
        "QLabel { background: #FF69B4; border: 3px solid #B22222; border-radius: 15px; font-size: 16pt; }"));
    // Also outside the layout, and centred for 320x480: 30 + 260 + 30 across and 190 + 100 + 190
    // down.
    rectComunicatie->setGeometry(30, 190, 260, 100);
    rectComunicatie->hide();
}

// Copies the logic's screen state into the widgets, in that direction only. It can be repeated at
// will: the whole state is applied each time, so the logic need not say what changed. A text set
// directly on one of these widgets lasts until the next call.
void TMainForm::Actualizeaza() {
    // Allows a call that arrives before the logic or the pages exist.
    if (!FLogic || !TabControl1)
        return;
    const TEcranPendar& e = FLogic->Ecran();
    TabControl1->setCurrentWidget(Taburi[static_cast<size_t>(e.Tab)]);
    rectComunicatie->setVisible(e.rectComunicatie);
    // The notice overlaps its siblings, so it is brought above whatever was raised before, such as
    // the camera image.
    if (e.rectComunicatie)
        rectComunicatie->raise();
    for (size_t i = 0; i < ButoaneMeniu.size(); ++i)
        ButoaneMeniu[i]->setVisible(e.ButoaneMeniu[i]);
    lbCoduri->setVisible(e.lbCoduriVisible);
    // When the count and the first text match, the items are left in place, so an update does not
    // lose the scroll position.
    if (lbCoduri->count() != e.lbCoduri.size() ||
        (lbCoduri->count() && lbCoduri->item(0)->text() != e.lbCoduri.value(0))) {
        lbCoduri->clear();
        lbCoduri->addItems(e.lbCoduri);
    }
    // The scroll box has no field of its own and is found by name on the menu page. The name must
    // stay the one given in construieste, as the result is used without a check.
    lbCoduri->parentWidget()
        ->findChild<QScrollArea*>(QStringLiteral("VertScrollBoxMenu"))
        ->setVisible(!e.lbCoduriVisible);
    QStringList combo;
    for (int i = 0; i < cbxDenConfigPendar->count(); ++i)
        combo << cbxDenConfigPendar->itemText(i);
    // Refilled just when the names differ, with signals blocked meanwhile. The index is set along
    // with the new names, so an ordinary update leaves the current selection alone.
    if (combo != FLogic->cbxDenConfigPendar) {
        const QSignalBlocker b(cbxDenConfigPendar);
        cbxDenConfigPendar->clear();
        cbxDenConfigPendar->addItems(FLogic->cbxDenConfigPendar);
        cbxDenConfigPendar->setCurrentIndex(FLogic->cbxDenConfigPendarIndex);
    }
    // An empty text means no location has been chosen, and the button returns to its default
    // caption.
    btnInregProdFinit_Locatie->setText(e.btnInregProdFinit_Locatie.isEmpty() ? TS().rsLocatiePrestabilita
                                                                             : e.btnInregProdFinit_Locatie);
    MemoInregProdFinit->setPlainText(e.MemoInregProdFinit);
    coloreaza(RectangleInreg, e.RectangleInreg);
    // An empty text keeps the caption already shown, unlike lblNrLivrare below, which is cleared.
    if (!e.lblLivrare.isEmpty())
        lblLivrare->setText(e.lblLivrare);
    lblNrLivrare->setText(e.lblNrLivrare);
    lblLivrareMsg->setText(e.lblLivrareMsg);
    MemoLivrare->setPlainText(e.MemoLivrare);
    coloreaza(rectLivrareMsg, e.rectLivrareMsg);
    // Height left for the message once the delivery is finished and the memo is hidden. With a 430
    // high page, a 40 high strip and a 30 high toolbar it is 430 - 40 - 30 - 50 = 310; 74 is the
    // floor in a low window.
    const int mare = TabControl1->height() - rectLivrare->height() - ToolBarLivrare->height() - 50;
    rectLivrareMsg->setFixedHeight(e.LivrareFinalizata ? std::max(74, mare) : 74);
    MemoLivrare->setVisible(!e.LivrareFinalizata);
    // One routine for both package pages, because their state has the same type and their widgets
    // play the same parts.
    const auto pachet = [](const TEcranPendar::Pachet& s, QLabel* msg, QLabel* nr, QFrame* r,
                           QPlainTextEdit* comenzi, QPlainTextEdit* articole) {
        msg->setText(s.lblMsg);
        nr->setText(s.lblArtIntrod);
        coloreaza(r, s.rectMsg);
        comenzi->setPlainText(s.MemoOrder);
        // The orders memo is made just tall enough, leaving the rest to the articles. "A\nB" has
        // one line break, so two lines, and with two spare ones it gets four font heights; an
        // empty text still gets two.
        const int linii = s.MemoOrder.isEmpty() ? 0 : static_cast<int>(s.MemoOrder.count(u'\n')) + 1;
        comenzi->setFixedHeight(
            qRound((linii + 2) * static_cast<double>(QFontMetrics(comenzi->font()).height())));
        articole->setPlainText(s.Memo);
    };
    pachet(e.PachetMob, lblPachetMobMsg, lblArtIntrodInPachet, rectPachetMobMsg, MemoOrderPachetMob,
           MemoPachetMob);
    pachet(e.ContinutPachet, lblContinutPachetMsg, lblArtInContinutPachet, rectContinutPachetMsg,
           MemoOrderContinutPachet, MemoContinutPachet);
    if (!e.lblCodLocatiiCom.isEmpty())
        lblCodLocatiiCom->setText(e.lblCodLocatiiCom);
    MemoLocatiiCom->setPlainText(e.MemoLocatiiCom);
    MemoGestRest->setPlainText(e.MemoGestRest);
    coloreaza(RectangleGestRest, e.RectangleGestRest);
    memoLocatiiTocCcvLista->setPlainText(e.memoLocatiiTocCcvLista);
    lblLocatiiTocCcvMsg->setText(e.lblLocatiiTocCcvMsg);
    coloreaza(RectangleLocatiiTocCcv, e.RectangleLocatiiTocCcv);
}

// Builds the box without showing it. It deletes itself on closing, so the caller must not delete
// it or use the pointer after that.
QDialog* TMainForm::CasutaMesaj(const QString& AText) {
    // A message box of its own: the platform's sizes itself wider than a hand-held's screen.
    auto* d = new QDialog(this);
    d->setObjectName(QStringLiteral("Mesaj"));
    d->setWindowTitle(windowTitle());
    d->setAttribute(Qt::WA_DeleteOnClose);
    // At most 300 pixels, and 20 less than the window when that is narrower: 320 gives 300, 280
    // gives 260.
    const int latime = std::min(300, width() - 20);
    d->setFixedWidth(latime);
    auto* v = new QVBoxLayout(d);
    auto* text = new QLabel(AText, d);
    text->setObjectName(QStringLiteral("lblMesaj"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(text);
    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, d);
    connect(ok, &QDialogButtonBox::accepted, d, &QDialog::accept);
    v->addWidget(ok);
    // The wrapped text's height depends on the fixed width, and the centring below needs the final
    // size, so the order is width, content, adjustSize, move.
    d->adjustSize();
    const QPoint centru = mapToGlobal(rect().center());
    d->move(centru.x() - d->width() / 2, centru.y() - d->height() / 2);
    return d;
}

// Records the text in FMesaje in either mode. With boxes allowed, exec() blocks the caller until
// the user closes the box; with FaraCasuteModale set, the call returns at once.
void TMainForm::ArataMesaj(const QString& AText) {
    FMesaje << AText;
    if (!FOptiuni.FaraCasuteModale)
        CasutaMesaj(AText)->exec();
}

// Returns immediately; the answer comes later through ALaOk. Cancelling does not call it, so
// callers must not count on a reply. The callback is captured by value because it outlives this
// call.
void TMainForm::CereValoare(const QString& ACaption, std::function<void(const QString&)> ALaOk) {
    auto* d = new QInputDialog(this);
    d->setObjectName(QStringLiteral("InputQuery"));
    d->setWindowTitle(ACaption);
    d->setLabelText(QString());
    d->setTextValue(QString());
    d->setAttribute(Qt::WA_DeleteOnClose);
    connect(d, &QInputDialog::textValueSelected, this,
            [this, ALaOk](const QString& v) { FLogic->Pazit([&] { ALaOk(v); }); });
    d->open();
}

// Finds the open input box by the object name that the password dialogs share with CereValoare.
// The visibility test skips a dialog already closed but not yet deleted.
QInputDialog* TMainForm::DialogDeschis() const {
    for (QInputDialog* d : findChildren<QInputDialog*>(QStringLiteral("InputQuery")))
        if (d->isVisible())
            return d;
    return nullptr;
}

// Lets pending repaints happen during a long call, so the communication notice can appear. User
// input stays queued, which keeps a tap from starting a second action inside the first.
void TMainForm::ProceseazaMesaje() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Derived from the panel's position, with no separate flag. While the panel slides it already
// counts as open, until x is back at 0.
bool TMainForm::SetariDeschise() const {
    return MainPanel->x() > 0;
}

// Acts for the ZXingDelphi type alone, the one whose picture StartScan shows in this window.
// Unlike StopScan it ignores the current page, so it also serves when the application goes to the
// background.
void TMainForm::OpresteCamera() {
    if (FScanner && FScanner->ScannerType() == TScannerType::ZXingDelphi) {
        imgCamera->hide();
        sbtnStartSoftwareScanner->setText(TS().rsScaneaza);
        FScanner->DoStopScan();
    }
}

// On the leftovers page codes start with R, so the letter is put in and the cursor placed after
// it. On other pages the box is left as it is.
void TMainForm::PrefillLeftoverPrefix() {
    if (FLogic->Ecran().Tab == TTabPendar::GestRest) {
        edtBarCode->setText(QStringLiteral("R"));
        edtBarCode->setCursorPosition(1);
    }
}

// Does nothing on the menu or with the settings open. The preview is shown before the trigger, so
// it is in place when the first frame arrives.
void TMainForm::StartScan() {
    if (FLogic->Ecran().Tab == TTabPendar::Menu || SetariDeschise())
        return;
    if (FScanner->ScannerType() == TScannerType::ZXingDelphi) {
        imgCamera->show();
        imgCamera->raise();
        sbtnStartSoftwareScanner->setText(TS().rsStop);
    }
    FScanner->DoTriggerScan();
    // If the camera did not start, the preview and the button text are put back; otherwise a black
    // image would stay over the page.
    if (FScanner->CameraScanner() && !FScanner->CameraScanner()->CameraActiva())
        OpresteCamera();
}

void TMainForm::StopScan() {
    if (FLogic->Ecran().Tab == TTabPendar::Menu || SetariDeschise())
        return;
    OpresteCamera();
}

bool TMainForm::CameraScannerSelected() const {
    return ScanerZXing->isChecked() || ScanerZXingDelphi->isChecked();
}

// Typing and the scan button belong to the two camera types and disappear with Zebra. The choice
// is written by the next SaveSettingsFromForm, for instance when the panel slides shut.
void TMainForm::ScanerClick() {
    pnlBarCode->setVisible(CameraScannerSelected());
    sbtnStartSoftwareScanner->setVisible(CameraScannerSelected());
    if (ScanerZXing->isChecked())
        FScanner->SetScannerType(TScannerType::ZXing);
    else if (ScanerZXingDelphi->isChecked())
        FScanner->SetScannerType(TScannerType::ZXingDelphi);
    else if (ScanerZebra->isChecked())
        FScanner->SetScannerType(TScannerType::ZebraDataWedge);
}

// Each keyboard button opens the box in its own mode, switches an open box to that mode, or closes
// a box already in it.
void TMainForm::tastatura(bool ANumerica) {
    const Qt::InputMethodHints tip = ANumerica ? Qt::ImhDigitsOnly : Qt::ImhNone;
    // Hiding first makes the toggle below show the box again. With the box open for letters,
    // pressing 123 hides it, then shows it with digits; pressing 123 again skips this step and the
    // box closes.
    if (pnlBarCode->isVisible() && edtBarCode->inputMethodHints() != tip)
        pnlBarCode->hide();
    pnlBarCode->setVisible(!pnlBarCode->isVisible());
    edtBarCode->setInputMethodHints(tip);
    if (pnlBarCode->isVisible()) {
        edtBarCode->setFocus();
        PrefillLeftoverPrefix();
    }
}

// Follows the same path as a scanned code, with an empty format. The prefix is put in last, so it
// depends on the page the code has led to. If BarcodeScanned throws, the typed text stays in the
// box.
void TMainForm::SendTypedCode() {
    const QString cod = edtBarCode->text();
    FLogic->BarcodeScanned(QString(), cod);
    edtBarCode->clear();
    PrefillLeftoverPrefix();
}

// Slides the panel to the other position. The administrator part is hidden in both directions, so
// it has to be unlocked again after each slide.
void TMainForm::ToggleSettingsPanel() {
    rAdminSettings->hide();
    btnSetariAdmin->setText(TS().rsSetari);
    auto* anim = new QPropertyAnimation(MainPanel, "pos", this);
    anim->setDuration(200);
    // Near 0 the panel is closed and opens to width() - FasieSetari(), such as 320 - 44 = 276;
    // from another position it goes back to 0 and the settings are saved.
    if (std::abs(MainPanel->x()) < 1) {
        anim->setEndValue(QPoint(width() - FasieSetari(), 0));
        sbtnSettings->setArrowType(Qt::LeftArrow);
    } else {
        anim->setEndValue(QPoint(0, 0));
        sbtnSettings->setArrowType(Qt::RightArrow);
        SaveSettingsFromForm();
    }
    // The animation changes the position alone. Once closed, the panel takes the window's full
    // rectangle again; after opening x is not 0 and nothing happens.
    connect(anim, &QPropertyAnimation::finished, this, [this] {
        if (MainPanel->x() == 0)
            MainPanel->setGeometry(rect());
    });
    // The animation frees itself when it ends, so the pointer must not be kept.
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

// Width of the panel strip left on screen: the button's left edge, its preferred width and 5
// pixels, such as 9 + 30 + 5 = 44. resizeEvent and ToggleSettingsPanel both use it, so page and
// strip meet without overlapping.
int TMainForm::FasieSetari() const {
    return sbtnSettings->mapTo(MainPanel, QPoint(0, 0)).x() + sbtnSettings->sizeHint().width() + 5;
}

// The caption decides the action: rsSetari means the part is still locked, anything else offers a
// password change. Code that shows or hides rAdminSettings must therefore set the matching caption
// too.
void TMainForm::btnSetariAdminClick() {
    if (btnSetariAdmin->text() == TS().rsSetari) {
        const auto deblocheaza = [this] {
            rAdminSettings->show();
            btnSetariAdmin->setText(TS().rsSchimbaParola);
        };
        // With no password stored there is nothing to ask for, and the part opens directly.
        if (CitesteParolaSetari(FRootPath).isEmpty()) {
            deblocheaza();
            return;
        }
        auto* d = new QInputDialog(this);
        d->setObjectName(QStringLiteral("InputQuery"));
        d->setWindowTitle(TS().rsParola);
        d->setTextEchoMode(QLineEdit::Password);
        d->setAttribute(Qt::WA_DeleteOnClose);
        // The dialog is open() and not exec(), so this method has returned by the time the answer
        // arrives; deblocheaza is a local and is captured by value. A refused password leaves the
        // part locked.
        connect(d, &QInputDialog::textValueSelected, this, [this, deblocheaza](const QString& v) {
            FLogic->Pazit([&] {
                if (DeblocheazaSetari(FRootPath, v))
                    deblocheaza();
            });
        });
        d->open();
        return;
    }
    auto* d = new QInputDialog(this);
    d->setObjectName(QStringLiteral("InputQuery"));
    d->setWindowTitle(TS().rsNouaParola);
    d->setTextEchoMode(QLineEdit::Password);
    d->setAttribute(Qt::WA_DeleteOnClose);
    // The second question is asked from the first one's answer, so cancelling either leaves the
    // stored password unchanged.
    connect(d, &QInputDialog::textValueSelected, this, [this](const QString& prima) {
        auto* d2 = new QInputDialog(this);
        d2->setObjectName(QStringLiteral("InputQuery"));
        d2->setWindowTitle(TS().rsReintroducetiParola);
        d2->setTextEchoMode(QLineEdit::Password);
        d2->setAttribute(Qt::WA_DeleteOnClose);
        // The first entry is copied, because the dialog it came from is closed by now. It is
        // stored only if both entries are equal.
        connect(d2, &QInputDialog::textValueSelected, this, [this, prima](const QString& doua) {
            FLogic->Pazit([&] {
                if (prima != doua)
                    ArataMesaj(TS().rsParolaGresita);
                else
                    ScrieParolaSetari(FRootPath, prima);
            });
        });
        d2->open();
    });
    d->open();
}

// Fills the widgets and the logic's copies of the same values. The change handlers are connected
// at the end, so loading does not write the settings back.
void TMainForm::LoadSettingsInForm() {
    const TSetariPendar s = LoadSettings(FRootPath, [] { return TimestampUnic(); });
    edtServer->setText(s.HostName);
    (s.ScanerType == QLatin1String("Zebra")   ? ScanerZebra
     : s.ScanerType == QLatin1String("ZXing") ? ScanerZXing
                                              : ScanerZXingDelphi)
        ->setChecked(true);
    SwitchLogoutBackgroud->setChecked(s.LogoutAutoBackgroud);
    // Keeps a stored number within the box's range: -5 becomes 0 and 200000 becomes 100000. The
    // logic later gets the value from the box, so both hold the limited one.
    edtMinLogout->setValue(std::clamp(s.LogoutAuto, 0, 100000));
    FDeviceId = s.DeviceID;
    FLogic->FCodConfigPendar = s.Cod;
    // Codes and names are parallel lists: row i of the combo stands for code i here.
    FLogic->FListaCodConfigPendar = CitesteLista(FRootPath, QStringLiteral("FListaCodConfigPendar.Text"));
    const QStringList nume = CitesteLista(FRootPath, QStringLiteral("cbxDenConfigPendar.Items.Text"));
    FLogic->cbxDenConfigPendar = nume;
    cbxDenConfigPendar->addItems(nume);
    if (!nume.isEmpty()) {
        // A saved code missing from the list gives -1, which leaves the combo without a selection
        // instead of showing a wrong one.
        FLogic->cbxDenConfigPendarIndex = static_cast<int>(FLogic->FListaCodConfigPendar.indexOf(s.Cod));
        cbxDenConfigPendar->setCurrentIndex(FLogic->cbxDenConfigPendarIndex);
    }
    FLogic->edtServer = s.HostName;
    FLogic->edtMinLogout = edtMinLogout->value();
    FLogic->SwitchLogoutBackgroud = s.LogoutAutoBackgroud;
    // Each change is saved at once: a device switched off with the page open keeps it.
    const auto salveaza = [this] { FLogic->Pazit([this] { SaveSettingsFromForm(); }); };
    // The logic's copy is updated before the save, so it holds the new text even if writing fails.
    connect(edtServer, &QLineEdit::textChanged, this, [this, salveaza](const QString& t) {
        FLogic->edtServer = t;
        salveaza();
    });
    connect(edtMinLogout, &QSpinBox::valueChanged, this, [this, salveaza](int v) {
        FLogic->edtMinLogout = v;
        salveaza();
    });
    connect(SwitchLogoutBackgroud, &QCheckBox::toggled, this, [this, salveaza](bool v) {
        FLogic->SwitchLogoutBackgroud = v;
        salveaza();
    });
}

// Collects the values the form edits. DeviceID and Cod are not filled in here; the configuration
// code has its own write, ScrieCodConfiguratie, when the user picks one.
void TMainForm::SaveSettingsFromForm() {
    TSetariPendar s;
    s.HostName = edtServer->text();
    // These words are compared again in LoadSettingsInForm, so both places must use the same
    // spelling. ZXingDelphi is the fallback in both.
    s.ScanerType = ScanerZebra->isChecked()   ? QStringLiteral("Zebra")
                   : ScanerZXing->isChecked() ? QStringLiteral("ZXing")
                                              : QStringLiteral("ZXingDelphi");
    s.LogoutAuto = edtMinLogout->value();
    s.LogoutAutoBackgroud = SwitchLogoutBackgroud->isChecked();
    SaveSettings(FRootPath, s);
}

// The engine changes language first, then the form is translated, and last Actualizeaza puts back
// the texts that come from the logic's state. The choice is written even when there is no engine,
// for the next start.
void TMainForm::cbxLimbaChange() {
    const QString limba = NumeLimbaASCII(cbxLimba->currentText());
    if (GlobalTrsEngine) {
        GlobalTrsEngine->SetLangASCIIName(limba);
        TranslateQtForm(*GlobalTrsEngine, this);
        // The texts set from the message table follow the language too.
        btnSetariAdmin->setText(rAdminSettings->isVisible() ? TS().rsSchimbaParola : TS().rsSetari);
        Actualizeaza();
    }
    ScrieLimbaIni(FRootPath, limba);
}

// Releases the camera and the decoder while the application is in the background and prepares the
// decoder again on return. The inactive state has no branch, so a mere loss of focus changes
// nothing.
void TMainForm::ApplicationStateChanged(Qt::ApplicationState AState) {
    if (!FScanner)
        return;
    if (AState == Qt::ApplicationActive) {
        StopScan();
        FScanner->CreateDecodeManager();
    } else if (AState == Qt::ApplicationHidden || AState == Qt::ApplicationSuspended) {
        // Read before OpresteCamera, since the logic must learn whether a scan was running when
        // the application left the screen; afterwards the answer would be lost. The decoder goes
        // last, once the camera has been told to stop.
        const bool scanare = FScanner->CameraScanner() && FScanner->CameraScanner()->CameraActiva();
        FLogic->Pazit([&] { FLogic->IntrareInFundal(scanare); });
        OpresteCamera();
        FScanner->DestroyDecodeManager();
    }
}

} // namespace zr
