/*
 * Drives a barcode client: it keeps the state of all screens in FEcran, calls the server through
 * FDSOrvellMob and asks the view to redraw. A scan goes from BarcodeScanned through a short timer
 * to TimerUseBarcodeTimer and then to trimite, which chooses the server call by the current tab.
 * LoginToServer creates the client object; Logout and Inchidere drop it before they close the
 * connection. FApelInCurs keeps the timers from starting a server call while a scan or keep-alive
 * is still waiting, and RestartTimers begins both waiting periods anew after an action.
 */
#include "mobileapp/MainLogic.h"

#include "translation/GlobalTrsEngine.h"
#include "translation/TZRTrsStringsV2.h"

#include <QDir>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zr {

namespace {

// The app always has a message table (an engine without tables keeps the Romanian texts).
TZRTrsStringsV2& TS() {
    Q_ASSERT(GlobalTrsStrings);
    return *GlobalTrsStrings;
}

// QSaveFile writes to a temporary file and replaces the target only in commit, so a failed write
// leaves the previous file whole.
void scrieText(const QString& AFisier, const QString& AText) {
    QSaveFile f(AFisier);
    if (!f.open(QIODevice::WriteOnly) || f.write(AText.toUtf8()) < 0 || !f.commit())
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(AFisier, f.errorString()));
}

} // namespace

std::array<bool, kNumarButoaneMeniu> ButoaneMeniuVizibile(const TOptionSet& o, bool AFaraConfiguratie) {
    // Without a configuration the server offers the options every device has.
    const auto are = [&](int n) {
        return o.test(static_cast<std::size_t>(n)) ||
               (AFaraConfiguratie && OptiuniFaraConfiguratiePendar().contains(n));
    };
    // All buttons start hidden, and the option numbers do not follow the order of the buttons: 10
    // belongs to sbtnLocatiiTocCcv and 9 to sbtnGestiuneResturi. With a configuration and options
    // 1 and 6, only sbtnInregistrare and sbtnLivrareNumar are visible.
    std::array<bool, kNumarButoaneMeniu> b{};
    b[sbtnInregistrare] = are(1);
    b[sbtnInregistrareCadru] = are(2);
    b[sbtnInregistrareProfil] = are(3);
    b[sbtnCrearePachet] = are(4);
    b[sbtnContinutPachet] = are(5);
    b[sbtnLivrareNumar] = are(6);
    b[sbtnLivrareGrupa] = are(7);
    b[sbtnLocatiiCom] = are(8);
    b[sbtnLocatiiTocCcv] = are(10);
    b[sbtnGestiuneResturi] = are(9);
    return b;
}

TMainLogic::TMainLogic(TConexiunePendar& AConexiune, TVederePendar& AVedere, QObject* AParent)
    : QObject(AParent), FConexiune(AConexiune), FVedere(AVedere) {
    // The short single shot lets the scan callback return before the server call begins. The
    // keep-alive period of 600000 ms is ten minutes. TimerLogout gets no interval here because
    // RestartTimers works it out from the user's setting.
    TimerUseBarcode.setInterval(10);
    TimerUseBarcode.setSingleShot(true);
    TimerKeppAlive.setInterval(600000);
    // Qt does not support exceptions leaving a slot, so each timer body runs inside Pazit.
    connect(&TimerUseBarcode, &QTimer::timeout, this, [this] { Pazit([this] { TimerUseBarcodeTimer(); }); });
    connect(&TimerKeppAlive, &QTimer::timeout, this, [this] { Pazit([this] { TimerKeppAliveTimer(); }); });
    connect(&TimerLogout, &QTimer::timeout, this, [this] { Pazit([this] { TimerLogoutTimer(); }); });
}

TMainLogic::~TMainLogic() = default;

// Runs an action and turns its exceptions into a message for the user. The view is refreshed after
// success and failure alike, so whatever the action changed before it failed still reaches the
// screen.
void TMainLogic::Pazit(const std::function<void()>& AActiune) {
    try {
        AActiune();
    } catch (const Exception& e) {
        FVedere.ArataMesaj(e.message());
    } catch (const std::exception& e) {
        FVedere.ArataMesaj(QString::fromUtf8(e.what()));
    }
    FVedere.Actualizeaza();
}

void TMainLogic::ArataTab(TTabPendar ATab) {
    // A camera left running on another screen would send its codes where nobody looks.
    FVedere.OpresteCamera();
    // The tab is stored before the signal goes out, so a slot that reads the state already sees
    // the new one.
    FEcran.Tab = ATab;
    Q_EMIT TabSchimbat(ATab);
    FVedere.Actualizeaza();
}

// Codes scanned on the menu or over the open settings are dropped. Only one code is held: a second
// scan before the timer fires replaces the first and starts the wait again.
void TMainLogic::BarcodeScanned(const QString&, const QString& AScanContent) {
    FVedere.OpresteCamera();
    if (FEcran.Tab == TTabPendar::Menu || FVedere.SetariDeschise())
        return;
    FNewBarCode = AScanContent;
    TimerUseBarcode.start();
}

namespace {
// Clears the flag on every way out of the scope, exceptions included. It sets false and not the
// earlier value, so it must be created only after checking that the flag is not already set; a
// nested one would clear it too early.
struct ApelInCurs {
    bool& f;
    explicit ApelInCurs(bool& a) : f(a) { f = true; }
    ~ApelInCurs() { f = false; }
};
} // namespace

void TMainLogic::TimerUseBarcodeTimer() {
    TimerUseBarcode.stop();
    if (FApelInCurs) {
        TimerUseBarcode.start(); // sent once the call under way has its answer
        return;
    }
    // The flag is taken before ProceseazaMesaje, because handling events there can let another
    // timer fire, and that one must find the call marked as under way.
    const ApelInCurs ocupat(FApelInCurs);
    // The indicator has to be painted before the server call holds up this function, hence the
    // refresh followed by event handling.
    FEcran.rectComunicatie = true;
    FVedere.Actualizeaza();
    FVedere.ProceseazaMesaje();
    try {
        trimite();
    } catch (const Exception& e) {
        // The indicator is switched off before the message, so the app does not look busy while
        // the user reads it.
        FEcran.rectComunicatie = false;
        FVedere.ArataMesaj(e.message());
        // Only a refusal of the server ends the login; a lost connection keeps it, so the
        // worker can scan again once the network is back.
        const bool pastreaza = FEcran.Tab == TTabPendar::Login || dynamic_cast<const EPendarTransport*>(&e);
        if (!pastreaza)
            Logout();
    }
    FEcran.rectComunicatie = false;
    FVedere.Actualizeaza();
}

// Sends the waiting code to the server call that belongs to the current tab and copies the answer
// into that tab's fields. Those fields are written only after the call returns, so an exception
// leaves the previous answer on the screen. Errors are left to TimerUseBarcodeTimer, which also
// decides whether the login ends.
void TMainLogic::trimite() {
    // A new scan can overwrite FNewBarCode while the server is being asked; the copy keeps the
    // code that was sent and the code shown afterwards the same.
    const QString cod = FNewBarCode;
    QString msg;
    int culoare = 0;
    QDateTime ora;
    switch (FEcran.Tab) {
    case TTabPendar::Login:
        FBarCodeLogin = cod;
        if (LoginToServer())
            ArataTab(TTabPendar::Menu);
        // After a refused badge the connection is closed, and RestartTimers then just stops both
        // timers.
        RestartTimers();
        return;
    case TTabPendar::InregProdFinit: {
        if (!FDSOrvellMob)
            throw EPendarServer(QStringLiteral("connection failed: not logged in"));
        // The button's caption doubles as the mode: while it shows the request to scan a location,
        // the next code is a location and not a product. btnInregProdFinit_LocatieClick sets the
        // same text, so the two must stay equal.
        if (FEcran.btnInregProdFinit_Locatie == TS().rsScanatiLocatia) {
            FDSOrvellMob->InregProdFinit_SeteazaLocatiePrestabilita(cod, msg, culoare, ora);
            // With 2 the caption stays, and the next scan is again taken as a location. With
            // another value, code "L5" gives a caption ending in ": L5", which no longer matches,
            // so the next scan goes to the branch for FTipInregProdFinit.
            if (culoare != 2)
                FEcran.btnInregProdFinit_Locatie = TS().rsLocatiePrestabilita + QStringLiteral(": ") + cod;
        } else if (FTipInregProdFinit == 1) {
            FDSOrvellMob->InregProdFinit_PrelucreazaCodBare(cod, msg, culoare, ora);
        } else if (FTipInregProdFinit == 2) {
            FDSOrvellMob->InregProdFinit_PrelucreazaCodBareRame(cod, msg, culoare, ora);
        } else if (FTipInregProdFinit == 3) {
            FDSOrvellMob->InregProdFinit_PrelucreazaCodBareProfileUnice(cod, msg, culoare, ora);
        } else {
            throw Exception(QStringLiteral("FTipInregProdFinit nedefinit"));
        }
        FEcran.MemoInregProdFinit = msg;
        FEcran.RectangleInreg = MessageColor(culoare);
        break;
    }
    case TTabPendar::PachetMob:
    case TTabPendar::ContinutPachet: {
        if (!FDSOrvellMob)
            throw EPendarServer(QStringLiteral("connection failed: not logged in"));
        int nr = 0;
        QString comenzi, articole;
        const bool pachet = FEcran.Tab == TTabPendar::PachetMob;
        if (pachet)
            FDSOrvellMob->PachetMobile_PrelucreazaCodBare2(cod, nr, comenzi, articole, msg, culoare, ora);
        else
            FDSOrvellMob->ContinutPachet_PrelucreazaCodBare2(cod, nr, comenzi, articole, msg, culoare, ora);
        // This is a reference into FEcran, so the lines below write to the screen state itself.
        // One flag picks both the server call and the record, which keeps an answer from landing
        // on the other tab.
        TEcranPendar::Pachet& p = pachet ? FEcran.PachetMob : FEcran.ContinutPachet;
        p.lblMsg = msg;
        p.lblArtIntrod = QString::number(nr);
        p.rectMsg = MessageColor(culoare);
        p.MemoOrder = comenzi.trimmed();
        p.Memo = articole;
        break;
    }
    case TTabPendar::Livrare: {
        if (!FDSOrvellMob)
            throw EPendarServer(QStringLiteral("connection failed: not logged in"));
        QString articole;
        bool gata = false;
        FDSOrvellMob->Livrare_PrelucreazaCodBare(cod, articole, msg, culoare, gata, ora);
        // A finished delivery shows the fixed text and colour in place of the server's message.
        // The article list is replaced in both cases.
        if (gata) {
            ShowDeliveryFinished(true);
        } else {
            FEcran.lblLivrareMsg = msg;
            FEcran.rectLivrareMsg = MessageColor(culoare);
        }
        FEcran.MemoLivrare = articole;
        break;
    }
    case TTabPendar::GestRest:
        if (!FDSOrvellMob)
            throw EPendarServer(QStringLiteral("connection failed: not logged in"));
        FDSOrvellMob->GestRest_PrelucreazaCodBare(cod, msg, culoare, ora);
        FEcran.MemoGestRest = msg;
        FEcran.RectangleGestRest = MessageColor(culoare);
        break;
    case TTabPendar::LocatiiTocCcv: {
        if (!FDSOrvellMob)
            throw EPendarServer(QStringLiteral("connection failed: not logged in"));
        QString rame;
        FDSOrvellMob->LocatiiTocCcv_PrelucreazaCodBare(cod, rame, msg, culoare);
        FEcran.memoLocatiiTocCcvLista = rame;
        FEcran.lblLocatiiTocCcvMsg = msg;
        FEcran.RectangleLocatiiTocCcv = MessageColor(culoare);
        break;
    }
    // Other tabs have no action for a scan; the code is dropped and the timers run on undisturbed.
    default:
        return;
    }
    RestartTimers();
}

// Opens the connection, presents the badge and then loads everything the menu needs. It returns
// true only when all the steps succeed. An Exception is reported here and becomes false, so the
// caller needs no message of its own. The variable logat remembers that the server accepted the
// badge, which tells the handler whether there is a session to give back.
bool TMainLogic::LoginToServer() {
    bool logat = false;
    try {
        // Any earlier connection is closed first, so the host and port set next apply to a fresh
        // one.
        FConexiune.Close();
        FConexiune.HostName = edtServer.trimmed();
        FConexiune.Port = PortServer;
        FConexiune.Open();
        FDSOrvellMob.reset();
        FDSOrvellMob = std::make_unique<TDataSnapOrvellMobileClient>(FConexiune);
        logat = FDSOrvellMob->LoginZROrvell(FBarCodeLogin);
        if (!logat) {
            // A refused badge holds no session open on the server; the worker is told.
            FDSOrvellMob.reset();
            FConexiune.Close();
            FVedere.ArataMesaj(TS().rsEcusonNecunoscut);
            return false;
        }
        if (LimbaCurenta) {
            const QString limba = LimbaCurenta();
            if (!limba.isEmpty())
                FDSOrvellMob->SetLanguage(limba);
        }
        // The codes and the names are two lists matched by position: the index chosen among the
        // names picks the code in cbxDenConfigPendarChange. Reordering or filtering one without
        // the other would select the wrong configuration.
        const QString coduri = FDSOrvellMob->ListaCodConfigPendar();
        const QString nume = FDSOrvellMob->ListaDenConfigPendar();
        // Splitting at the line feed and then removing carriage returns accepts both line endings:
        // "A1\r\nB2\r\n" gives "A1" and "B2".
        FListaCodConfigPendar = coduri.split(u'\n', Qt::SkipEmptyParts);
        for (QString& s : FListaCodConfigPendar)
            s.remove(u'\r');
        cbxDenConfigPendar = nume.split(u'\n', Qt::SkipEmptyParts);
        for (QString& s : cbxDenConfigPendar)
            s.remove(u'\r');
        // A configuration the server no longer offers would be refused: the device then works
        // as without one, as the menu will show.
        if (!FListaCodConfigPendar.contains(FCodConfigPendar))
            FCodConfigPendar.clear();
        // A code that is not in the list gives -1, an index that cbxDenConfigPendarChange does not
        // turn into a code.
        cbxDenConfigPendarIndex = static_cast<int>(FListaCodConfigPendar.indexOf(FCodConfigPendar));
        FDSOrvellMob->SetConfigPendar(FCodConfigPendar);
        // This reads FCodConfigPendar to decide on the default options, so it has to follow the
        // check that may have cleared it.
        ApplyMenuOptions();
        scrieListele();
        return true;
    } catch (const Exception& e) {
        if (logat && FDSOrvellMob) {
            // The login failed after the server let the badge in: it lets it go again.
            try {
                QDateTime ora;
                // A failure of this call is swallowed so that the user sees the error that broke
                // the login, not the one from cleaning up.
                FDSOrvellMob->LogOffZROrvell(ora);
            } catch (const Exception&) {
            }
            FDSOrvellMob.reset();
            FConexiune.Close();
        }
        FVedere.ArataMesaj(e.message());
        return false;
    }
}

void TMainLogic::scrieListele() {
    if (FRootPath.isEmpty())
        return;
    const auto text = [](const QStringList& l) {
        QString t;
        // Every entry ends with a line break, the last one too: "A1" and "B2" are stored as
        // "A1\r\nB2\r\n".
        for (const QString& s : l)
            t += s + QStringLiteral("\r\n");
        return t;
    };
    scrieText(QDir(FRootPath).filePath(QStringLiteral("FListaCodConfigPendar.Text")),
              text(FListaCodConfigPendar));
    scrieText(QDir(FRootPath).filePath(QStringLiteral("cbxDenConfigPendar.Items.Text")),
              text(cbxDenConfigPendar));
}

void TMainLogic::ApplyMenuOptions() {
    const TOptionSet o = TextToOptionSet(FDSOrvellMob ? FDSOrvellMob->OptiuniPendar() : QString());
    FEcran.ButoaneMeniu = ButoaneMeniuVizibile(o, FCodConfigPendar.isEmpty());
}

// Converts whole minutes to timer milliseconds, where 0 means no automatic logout. The negated
// test also turns NaN into 0. So 0.5 gives 0 and 2.7 gives 120000. The product is compared as a
// double, because converting a value too large for int is undefined: 40000 minutes would be
// 2400000000 ms and is held at the largest int.
int TMainLogic::IntervalLogoutMs(double AMinute) {
    if (!(AMinute >= 1))
        return 0;
    constexpr double kMax = std::numeric_limits<int>::max();
    const double ms = std::floor(AMinute) * 60000.0;
    return ms >= kMax ? std::numeric_limits<int>::max() : static_cast<int>(ms);
}

// Both timers are stopped first, so without a connection neither is left running. Called after an
// action, it makes the logout count from the last activity and not from the login.
void TMainLogic::RestartTimers() {
    TimerKeppAlive.stop();
    TimerLogout.stop();
    if (!FConexiune.Connected())
        return;
    TimerKeppAlive.start();
    const int ms = IntervalLogoutMs(edtMinLogout);
    if (ms > 0) {
        TimerLogout.setInterval(ms);
        TimerLogout.start();
    }
}

void TMainLogic::TimerKeppAliveTimer() {
    // The timer is stopped during the call and any error message, so it cannot fire again
    // meanwhile. It is started again at the end even after a failure, so one lost keep-alive does
    // not end the series.
    TimerKeppAlive.stop();
    if (FApelInCurs) {
        TimerKeppAlive.start(); // the call under way keeps the session alive
        return;
    }
    const ApelInCurs ocupat(FApelInCurs);
    if (FConexiune.Connected() && FDSOrvellMob) {
        try {
            FDSOrvellMob->KeppAlive();
        } catch (const Exception& e) {
            FVedere.ArataMesaj(e.message());
        }
    }
    TimerKeppAlive.start();
}

void TMainLogic::TimerLogoutTimer() {
    if (FApelInCurs)
        return; // the answer restarts the timer
    if (FConexiune.Connected())
        Logout();
    else
        TimerLogout.stop();
}

// The timers stop first, so neither fires on a session that is being taken down. The client object
// works through the connection and is therefore dropped before it closes.
void TMainLogic::Logout() {
    TimerKeppAlive.stop();
    TimerLogout.stop();
    ArataTab(TTabPendar::Login);
    FDSOrvellMob.reset();
    FConexiune.Close();
}

// While the list of codes is open, the button only closes that list; a second press logs out.
void TMainLogic::sbtnIesireClick() {
    if (FEcran.lbCoduriVisible) {
        FEcran.lbCoduriVisible = false;
        FVedere.Actualizeaza();
    } else {
        Logout();
    }
}

// A scan in progress keeps the session even though the app goes to the background, so its code can
// still be sent.
void TMainLogic::IntrareInFundal(bool AScanareInCurs) {
    if (SwitchLogoutBackgroud && !AScanareInCurs && FEcran.Tab != TTabPendar::Login)
        Logout();
}

void TMainLogic::Inchidere() {
    TimerKeppAlive.stop();
    TimerLogout.stop();
    // The log-off is left out while another call waits for its answer on the same connection.
    // Otherwise the timeout is only ever lowered: 10000 becomes 3000, while 2000 stays.
    if (FDSOrvellMob && FConexiune.Connected() && !FApelInCurs) {
        // Closing never waits long for a server that is gone.
        FConexiune.TimeoutMs = std::min(FConexiune.TimeoutMs, 3000);
        try {
            QDateTime ora;
            FDSOrvellMob->LogOffZROrvell(ora);
        } catch (const Exception&) {
            // The server ends the session by its own time-out.
        }
    }
    FDSOrvellMob.reset();
    FConexiune.Close();
}

// ATip is remembered because trimite uses it to choose among three server calls, and it throws for
// values other than 1, 2 and 3. If the reset on the server fails, the user is told, and the screen
// is still cleared and stays open.
void TMainLogic::inregProdFinit(int ATip) {
    ArataTab(TTabPendar::InregProdFinit);
    FTipInregProdFinit = ATip;
    try {
        if (!FDSOrvellMob)
            throw EPendarServer(QStringLiteral("connection failed: not logged in"));
        QDateTime ora;
        FDSOrvellMob->InregProdFinit_Reseteaza(ora);
        RestartTimers();
    } catch (const Exception& e) {
        FVedere.ArataMesaj(e.message());
    }
    // The plain caption also leaves the location mode, so the first scan on this screen counts as
    // a product.
    FEcran.btnInregProdFinit_Locatie = TS().rsLocatiePrestabilita;
    FEcran.MemoInregProdFinit.clear();
    FEcran.RectangleInreg = kCuloareAlba;
    FVedere.Actualizeaza();
}

void TMainLogic::sbtnInregistrareClick() {
    inregProdFinit(1);
}
void TMainLogic::sbtnInregistrareCadruClick() {
    inregProdFinit(2);
}
void TMainLogic::sbtnInregistrareProfilClick() {
    inregProdFinit(3);
}

void TMainLogic::btnInregProdFinit_LocatieClick() {
    FEcran.btnInregProdFinit_Locatie = TS().rsScanatiLocatia;
    FVedere.Actualizeaza();
}

// Empties the package list on the server as well as the one on the screen. Unlike inregProdFinit,
// it passes errors on to the caller, and by then the tab has already changed.
void TMainLogic::sbtnCrearePachetClick() {
    ArataTab(TTabPendar::PachetMob);
    if (!FDSOrvellMob)
        throw EPendarServer(QStringLiteral("connection failed: not logged in"));
    QDateTime ora;
    FDSOrvellMob->PachetMobile_StergeLista(ora);
    FEcran.PachetMob.Memo.clear();
    FEcran.PachetMob.rectMsg = kCuloareAlba;
    FEcran.PachetMob.lblMsg.clear();
    FVedere.Actualizeaza();
}

void TMainLogic::sbtnContinutPachetClick() {
    ArataTab(TTabPendar::ContinutPachet);
    FEcran.ContinutPachet.Memo.clear();
    FEcran.ContinutPachet.rectMsg = kCuloareAlba;
    FEcran.ContinutPachet.lblMsg.clear();
    FVedere.Actualizeaza();
}

// Shared by delivery by number and by group. The answer to the prompt arrives through a callback
// that may run after this method has returned, so the callback holds its own copies of the caption
// and the kind. The inner action runs at once inside Pazit and can therefore use references.
void TMainLogic::livrare(bool AGrupa) {
    const QString caption = AGrupa ? TS().rsGrupaLivrare : TS().rsNumarLivrare;
    FVedere.CereValoare(caption, [this, AGrupa, caption](const QString& AValoare) {
        bool ok = false;
        // The whole text must be a number that fits an int: "12" passes, while "12a" and an empty
        // answer are refused before the server is asked.
        const int numar = AValoare.toInt(&ok);
        if (!ok) {
            FVedere.ArataMesaj(TS().rsNuEsteUnNumar);
            return;
        }
        Pazit([&] {
            if (!FDSOrvellMob)
                throw EPendarServer(QStringLiteral("connection failed: not logged in"));
            QString transport, articole;
            bool gata = false;
            const bool gasit =
                AGrupa ? FDSOrvellMob->Livrare_SetGrupaDispLivrare(numar, transport, articole, gata)
                       : FDSOrvellMob->Livrare_SetNrDispLivrare2(numar, transport, articole, gata);
            if (gasit) {
                FEcran.lblLivrare = caption;
                FEcran.lblNrLivrare = AValoare + QStringLiteral(" - ") + transport;
                FEcran.MemoLivrare = articole;
                // The finished state is set before the tab is shown, so the tab's first redraw is
                // already right.
                ShowDeliveryFinished(gata);
                ArataTab(TTabPendar::Livrare);
            } else if (!articole.isEmpty()) {
                FVedere.ArataMesaj(articole); // the server's reason
            } else {
                FVedere.ArataMesaj(AGrupa ? TS().rsGrupaLivrareInexistenta
                                          : TS().rsDispozitieLivrareInexistenta);
            }
            RestartTimers();
        });
    });
}

void TMainLogic::sbtnLivrareNumarClick() {
    livrare(false);
}
void TMainLogic::sbtnLivrareGrupaClick() {
    livrare(true);
}

// Passing false also clears the message, which suits opening a delivery. For that reason trimite
// does not call this for an unfinished one and writes the server's message itself.
void TMainLogic::ShowDeliveryFinished(bool AFinished) {
    FEcran.LivrareFinalizata = AFinished;
    if (AFinished) {
        FEcran.rectLivrareMsg = kCuloareVerde;
        FEcran.lblLivrareMsg = TS().rsLIVRARE_FINALIZATA;
    } else {
        FEcran.rectLivrareMsg = kCuloareAlba;
        FEcran.lblLivrareMsg.clear();
    }
}

QString TMainLogic::captionCodComanda() {
    if (!FDSOrvellMob)
        throw EPendarServer(QStringLiteral("connection failed: not logged in"));
    const int cod = FDSOrvellMob->CodUnicitatePendar();
    // Only the low eight bits decide: 256 leaves 0 and gives rsNC_CodIntern, while 257 leaves 1
    // and gives rsNC_CodUnicOferta.
    return (cod & 0xFF) != 0 ? TS().FN().rsNC_CodUnicOferta : TS().FN().rsNC_CodIntern;
}

void TMainLogic::sbtnLocatiiComClick() {
    // The caption comes from the server, so a missing login throws here, before the user is asked
    // to type anything.
    const QString caption = captionCodComanda();
    FVedere.CereValoare(caption, [this](const QString& AValoare) {
        Pazit([&] {
            ShowOrderLocations(AValoare);
            RestartTimers();
        });
    });
}

// Looks up a typed or picked code. On success it fills the tab and opens it. Otherwise the server
// may send a message, a list of codes to choose from, or both; the tab then stays as it is, and a
// tap on a listed code comes back here through lbCoduriItemClick.
void TMainLogic::ShowOrderLocations(const QString& ACod) {
    if (!FDSOrvellMob)
        throw EPendarServer(QStringLiteral("connection failed: not logged in"));
    QString articole, coduri, msg;
    if (FDSOrvellMob->LocatiiComanda_PrelucreazaCodIntern(ACod, articole, coduri, msg)) {
        FEcran.lbCoduriVisible = false;
        FEcran.lblCodLocatiiCom = captionCodComanda() + u' ' + coduri;
        FEcran.MemoLocatiiCom = articole;
        ArataTab(TTabPendar::LocatiiComanda);
        return;
    }
    if (!msg.isEmpty())
        FVedere.ArataMesaj(msg);
    if (!coduri.isEmpty()) {
        FEcran.lbCoduri = coduri.split(u'\n', Qt::SkipEmptyParts);
        for (QString& s : FEcran.lbCoduri)
            s.remove(u'\r');
        FEcran.lbCoduriVisible = true;
    }
    FVedere.Actualizeaza();
}

void TMainLogic::lbCoduriItemClick(const QString& AItem) {
    if (!AItem.isEmpty())
        ShowOrderLocations(AItem);
}

void TMainLogic::sbtnGestiuneResturiClick() {
    ArataTab(TTabPendar::GestRest);
    Pazit([this] { RestartTimers(); });
    FEcran.MemoGestRest.clear();
    FEcran.RectangleGestRest = kCuloareAlba;
    FVedere.PrefillLeftoverPrefix();
    // ArataTab has already redrawn the view with the previous contents, so the cleared fields need
    // a second refresh.
    FVedere.Actualizeaza();
}

void TMainLogic::sbtnLocatiiTocCcvClick() {
    ArataTab(TTabPendar::LocatiiTocCcv);
    Pazit([this] { RestartTimers(); });
    FEcran.memoLocatiiTocCcvLista.clear();
    FEcran.lblLocatiiTocCcvMsg.clear();
    FEcran.RectangleLocatiiTocCcv = kCuloareAlba;
    FVedere.Actualizeaza();
}

// Only the tab changes: the session stays open and the timers keep counting.
void TMainLogic::sbtnBackClick() {
    ArataTab(TTabPendar::Menu);
}

// The choice is only remembered here; LoginToServer sends it to the server at the next login. An
// index outside the list leaves the previous code in force.
void TMainLogic::cbxDenConfigPendarChange(int AIndex) {
    cbxDenConfigPendarIndex = AIndex;
    if (AIndex >= 0 && AIndex < FListaCodConfigPendar.size())
        FCodConfigPendar = FListaCodConfigPendar.at(AIndex);
}

} // namespace zr
