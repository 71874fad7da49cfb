/*
 * Runs one browser session from the login page to the order pages. A session opens with a
 * translation engine only; a login takes a place in the shared connection budget, creates the core
 * object, checks the user and then hands events to the watch or settings form. The place and the
 * open connection go together: both are given up after a refused login or a long idle time, and
 * taken again by the next event. The registry of users and the budget are shared by the server's
 * sessions, so a new login can tell an older session to end through a flag that the older one
 * polls.
 */
#include "webwatch/UserSessionUnit.h"

#include "foundation/LimitareLogin.h"
#include "foundation/MesajEroare.h"
#include "foundation/TextIntrare.h"
#include "foundation/ZRConnection.h"
#include "tracking/SetariWebUtilizator.h"
#include "translation/TZRTrsEngineV2.h"
#include "translation/TrsLanguages.h"
#include "webwatch/ServerController.h"
#include "webwatch/Watch.h"
#include "webwatch/WatchSettings.h"

#include <QDir>

namespace zr {

namespace {
const QString kLogin = QStringLiteral("login");
const QString kMesaj = QStringLiteral("IWLabelMesaj");
} // namespace

// Names are compared in lower case, so "Ana" and "ANA" are one user. The earlier holder's flag is
// set under the lock, but that session reads it later without the lock, which is why it is atomic.
// The new flag then takes the place in the table.
TSesiuniUtilizatori::TSemn TSesiuniUtilizatori::Intra(const QString& AUser) {
    auto semn = std::make_shared<std::atomic<bool>>(false);
    const std::lock_guard<std::mutex> lacat(FLacat);
    TSemn& loc = FSesiuni[AUser.toLower()];
    if (loc)
        *loc = true;
    loc = semn;
    return semn;
}

// Flags are compared by pointer. If a user logs in from browser A and then from browser B, A's
// late departure finds B's flag in the table and leaves it there.
void TSesiuniUtilizatori::Iese(const QString& AUser, const TSemn& ASemn) {
    const std::lock_guard<std::mutex> lacat(FLacat);
    const auto it = FSesiuni.find(AUser.toLower());
    if (it != FSesiuni.end() && it.value() == ASemn)
        FSesiuni.erase(it);
}

// Missing shared objects are made here, once, before the lambda copies the options. Each session
// then copies the same pointers; made inside a session, they would give every browser its own
// budget and its own user list.
WebSessionFactory FabricaSesiuniWebWatch(TOptiuniWebWatch AOptiuni) {
    if (!AOptiuni.Buget)
        AOptiuni.Buget = std::make_shared<TBugetConexiuni>(kMaxConexiuniWebServer);
    if (!AOptiuni.Utilizatori)
        AOptiuni.Utilizatori = std::make_shared<TSesiuniUtilizatori>();
    return
        [AOptiuni](const WebSessionInfo& AInfo) { return std::make_unique<TIWUserSession>(AInfo, AOptiuni); };
}

TIWUserSession::TIWUserSession(const WebSessionInfo& AInfo, const TOptiuniWebWatch& AOptiuni)
    : FOptiuni(AOptiuni), FFolderSesiune(AInfo.folderName) {
    InitializariInainteDeConectare();
}

// Leaving the user list comes first because the user name is read from the core object. The forms
// go before the core and the translation engine, as they work through this session and use both.
TIWUserSession::~TIWUserSession() {
    if (FSemnIesire && FdmOrvellC)
        FOptiuni.Utilizatori->Iese(FdmOrvellC->ZRConn().UserNameZR(), FSemnIesire);
    FFormSettings.reset();
    FFormWatch.reset();
    FdmOrvellC.reset();
    FTrsEngV2.reset();
}

void TIWUserSession::InitializariInainteDeConectare() {
    FPosturiFinal = CitestePosturiFinal(QStringLiteral("PosturiFinal"));
    FPosturiFinalAcc = CitestePosturiFinal(QStringLiteral("PosturiFinalAcc"));
}

// A second login attempt in the same session finds the object and keeps it; only the connection is
// opened again.
void TIWUserSession::Creaza_dmOrvellC_DacaNuExista() {
    if (FdmOrvellC)
        return;
    // Nobody to ask in a browser session: every question of the core is answered "no".
    const TFunctMsgDlg faraIntrebari = [](const QString&, TMsgDlgType) { return false; };
    // The constructor fills this list, and its messages go to the log under the session's folder
    // name.
    FMesajeCreare.clear();
    FdmOrvellC = std::make_unique<TDataModuleOrvellClient>(TDataModuleOrvellClient::TProcIntarziereStart{},
                                                           faraIntrebari, FMesajeCreare, QString(), true,
                                                           FOptiuni.OptiuniCore);
    for (const QString& m : FMesajeCreare)
        Jurnal(QStringLiteral("session %1: %2").arg(FFolderSesiune, m));
    FSetari.ListaCampuri.clear();
    FSetari.NrMaxLinii = TSetariUtilizatorWeb::kNrMaxLiniiImplicit;
}

// Must run before the pages are used: translating, changing the language and the busy message all
// dereference FTrsEngV2. With no installed language the engine is started with an empty name.
void TIWUserSession::IncarcaTraducerea(const WebRequest& ARequest) {
    FTrsPath = QDir(FOptiuni.OptiuniCore.CaleProgram).filePath(QStringLiteral("Translation")) + u'/';
    FListaLimbi.clear();
    ListTrsLanguages(FTrsPath, FListaLimbi);
    FLangASCII = ARequest.cookies.value(QString::fromLatin1(kCookieLimbaWebServer));
    // A cookie is outside input: only an installed language is taken from it.
    if (!FListaLimbi.isEmpty() && !FListaLimbi.contains(NumeLimbaNativ(FLangASCII)))
        FLangASCII = QStringLiteral("English");
    FTrsEngV2 = std::make_unique<TZRTrsEngineV2>(FTrsPath, FListaLimbi.isEmpty() ? QString() : FLangASCII);
}

// Lasts 999 days, counted in seconds: 999 * 24 * 3600 = 86313600. The name comes from the engine,
// so a language change must reach the engine before this call.
void TIWUserSession::SaveLang(WebReply& AReply) const {
    // Only this cookie is set: the session's own stay as they are.
    AReply.cookies.append(WebCookie{QString::fromLatin1(kCookieLimbaWebServer), FTrsEngV2->LangASCIIName(),
                                    false, 999LL * 24 * 3600, false});
}

QString TIWUserSession::Tr(const QString& ARomana) {
    return FTrsEngV2->TranslateText(ARomana);
}

// Without a logger the text goes to qWarning through "%s", so a percent sign in a database message
// is not taken as a format.
void TIWUserSession::Jurnal(const QString& AText) const {
    if (FOptiuni.Jurnal)
        FOptiuni.Jurnal(AText);
    else
        qWarning("%s", qUtf8Printable(AText));
}

// False before the first login attempt, when there is no core object. The rights blob is the one
// read at login, so changed rights count from the next login.
bool TIWUserSession::AreDreptul(int ADrept) const {
    return FdmOrvellC &&
           AreDreptDinBlob(FdmOrvellC->ZRConn().UserNameZR(), ADrept, FRights, FOptiuni.CheieDrepturi);
}

// Can be asked for before the engine exists; the Romanian sentence then goes out untranslated.
QString TIWUserSession::failureMessage(const QString& AReferinta) {
    return MesajEroareInterna(AReferinta, [this](const QString& t) { return FTrsEngV2 ? Tr(t) : t; });
}

QString TIWUserSession::CuReferinta(const QString& ARomana, const QString& ADetalii) {
    return MesajCuReferinta(
        ARomana, QStringLiteral("session %1: %2").arg(FFolderSesiune, ADetalii),
        [this](const QString& t) { Jurnal(t); }, [this](const QString& t) { return FTrsEngV2 ? Tr(t) : t; });
}

// Translates its text, so it is for Romanian sentences; texts that are already translated are put
// into the label directly. An empty text clears the label and skips the translation.
void TIWUserSession::Mesaj(WebReply& AReply, const QString& ARomana) {
    AReply.actions.setText(kMesaj, ARomana.isEmpty() ? QString() : Tr(ARomana));
}

void TIWUserSession::TraducePagina(WebReply& AReply) {
    WebActions& a = AReply.actions;
    for (const auto& [control, text] : {std::pair{"IWLabelTitlu", "Autentificare Tavermo"},
                                        {"IWLabelLimba", "Limbă"},
                                        {"IWLabelUser", "Utilizator"},
                                        {"IWLabelPassword", "Parolă"},
                                        {"IWButtonLogin", "Login"}})
        a.setText(QLatin1String(control), Tr(QString::fromUtf8(text)));
}

void TIWUserSession::opened(const WebRequest& ARequest, WebReply& AReply) {
    IncarcaTraducerea(ARequest);
    AReply.actions.showPage(kLogin);
    AReply.actions.setOptions(QStringLiteral("iwcbxLimba"), FListaLimbi, NumeLimbaNativ(FLangASCII));
    TraducePagina(AReply);
}

// The connection is closed before the place is freed, so another session cannot take the place
// while this connection still counts against the server. FConectat stays as it is: an idle user
// remains logged in.
void TIWUserSession::Deconecteaza() {
    if (FdmOrvellC)
        FdmOrvellC->ZRConn().SetConnected(false);
    FLoc.Elibereaza();
}

// Before the first login attempt, or with the connection open, there is nothing to do and the
// answer is true. Otherwise a place is taken first and the connection opened after it; with no
// free place the connection stays closed and the event is dropped.
bool TIWUserSession::Redeschide(WebReply& AReply) {
    if (!FdmOrvellC || FdmOrvellC->ZRConn().Connected())
        return true;
    FLoc = FOptiuni.Buget->Ia();
    if (!FLoc) {
        AReply.actions.message(FTrsEngV2->TS().rsServerOcupat);
        return false;
    }
    FdmOrvellC->ZRConn().SetConnected(true);
    return true;
}

void TIWUserSession::tick(WebReply& AReply) {
    // The same user logged in elsewhere: this session ends.
    if (FSemnIesire && *FSemnIesire) {
        AReply.endSession = true;
        return;
    }
    // Only a logged-in session with an open connection is concerned. With the default of 600000
    // ms, ten minutes without an accepted event close the connection, and the next event reopens
    // it through Redeschide.
    if (FConectat && FdmOrvellC && FdmOrvellC->ZRConn().Connected() &&
        std::chrono::steady_clock::now() - FUltimulEveniment >
            std::chrono::milliseconds(FOptiuni.MsInactivConexiune))
        Deconecteaza();
}

void TIWUserSession::event(const WebEvent& AEvent, const WebRequest& ARequest, WebReply& AReply) {
    // What a page sends is text: nothing with control characters reaches the core.
    if (const QString motiv =
            MotivCampuriRefuzate(AEvent.params,
                                 {{QStringLiteral("user"), kLungimeMaximaLocatie},
                                  {QStringLiteral("password"), kLungimeMaximaText}},
                                 [this](const QString& t) { return FTrsEngV2 ? Tr(t) : t; });
        !motiv.isEmpty()) {
        AReply.actions.message(motiv);
        return;
    }
    // Set after the field check, so a refused event does not count as activity and does not
    // postpone the idle disconnect.
    FUltimulEveniment = std::chrono::steady_clock::now();
    // Tested before the connection is reopened, so a session that has to end takes no place in the
    // budget. The flag is read here as well as in tick, because an event can arrive between two
    // ticks.
    if (FSemnIesire && *FSemnIesire) {
        AReply.endSession = true;
        AReply.actions.restart();
        return;
    }
    // Reopened before the event is given out, as the pages query the database without checking the
    // connection themselves.
    if (FConectat && !Redeschide(AReply))
        return;
    if (AEvent.control == u"iwcbxLimba")
        SchimbaLimba(AEvent, AReply);
    else if (!FConectat && AEvent.control == u"IWButtonLogin")
        Login(AEvent, ARequest, AReply);
    else if (FConectat && AEvent.control == u"IWButtonLogout") {
        AReply.endSession = true;
        AReply.actions.restart();
    } else if (FConectat) {
        // A failed query costs one message: the session, its login and its forms stay, and the
        // user can repeat the action. The control's name goes to the log with the error.
        try {
            EvenimentPagini(AEvent, AReply);
        } catch (const std::exception& e) {
            AReply.actions.message(
                CuReferinta(QStringLiteral("Eroare la citirea datelor. Încercați din nou."),
                            AEvent.control + QStringLiteral(": ") + QString::fromUtf8(e.what())));
        }
    }
}

// Called only after login, when FFormWatch exists. While the settings form exists it receives all
// events, so the watch form cannot react behind it.
void TIWUserSession::EvenimentPagini(const WebEvent& AEvent, WebReply& AReply) {
    if (FFormSettings) {
        bool terminat = false;
        // The form is destroyed only after its Event has returned. The list is then read again,
        // because the columns or the row limit may have changed.
        if (FFormSettings->Event(AEvent, AReply, terminat) && terminat) {
            FFormSettings.reset();
            AReply.actions.showPage(QStringLiteral("watch"));
            FFormWatch->Reimprospateaza(AReply);
        }
        return;
    }
    if (AEvent.control == u"IWButtonSetari") {
        FFormSettings = std::make_unique<TIWFormWatchSettings>(*this);
        FFormSettings->IWAppFormCreate(AReply);
        return;
    }
    FFormWatch->Event(AEvent, AReply);
}

// The page sends the language's native name; one that is not in the installed list is ignored. The
// name is read back from the engine, so FLangASCII and the cookie hold what the engine accepted.
void TIWUserSession::SchimbaLimba(const WebEvent& AEvent, WebReply& AReply) {
    const QString nativ = AEvent.param(QStringLiteral("value"));
    if (!FListaLimbi.contains(nativ))
        return;
    FTrsEngV2->SetLangASCIIName(NumeLimbaASCII(nativ));
    FLangASCII = FTrsEngV2->LangASCIIName();
    TraducePagina(AReply);
    SaveLang(AReply);
}

// The steps go from cheap to costly: throttling, a place in the budget, the connection, the
// password check, the user's row. Each failure after the connection step gives connection and
// place back and leaves FConectat false, so the login page can be used again.
void TIWUserSession::Login(const WebEvent& AEvent, const WebRequest& ARequest, WebReply& AReply) {
    Mesaj(AReply, {});
    const QString user = AEvent.param(QStringLiteral("user"));
    const QString parola = AEvent.param(QStringLiteral("password"));
    TLimitareLogin* limitare = FOptiuni.Limitare;
    // Asked before a connection is taken, so a throttled attempt costs no database work. A null
    // pointer means no throttling.
    if (limitare && !limitare->Incearca(ARequest.remoteAddress, user).Permis) {
        Jurnal(TextLoginRefuzat(QStringLiteral("web watch login (throttled)"), ARequest.remoteAddress, user));
        Mesaj(AReply, kMesajPreaMulteIncercari);
        return;
    }
    // A login attempt takes a place of the server's connections; a refused one gives it back.
    FLoc = FOptiuni.Buget->Ia();
    if (!FLoc) {
        AReply.actions.setText(kMesaj, FTrsEngV2->TS().rsServerOcupat);
        return;
    }
    // Starts as a refusal, so an answer that LoginZR leaves unset does not let the user in.
    TMesajLogin raspuns = mlUserParolaGresita;
    try {
        Creaza_dmOrvellC_DacaNuExista();
        FdmOrvellC->ZRConn().SetConnected(true);
        FdmOrvellC->LoginZR(user, parola, raspuns);
    } catch (const std::exception& e) {
        // The details are for the administrator; the browser gets no database text before login.
        Deconecteaza();
        AReply.actions.setText(kMesaj, CuReferinta(kMesajBazaInaccesibila,
                                                   QStringLiteral("login: ") + QString::fromUtf8(e.what())));
        return;
    }
    if (raspuns != mlOK) {
        // Logged twice, in the server's log and through the core object; the second call is made
        // while the connection is still open.
        Jurnal(TextLoginRefuzat(QStringLiteral("web watch login"), ARequest.remoteAddress, user));
        FdmOrvellC->LogLoginRefuzat(QStringLiteral("web watch login"), ARequest.remoteAddress, user);
        Deconecteaza();
        Mesaj(AReply, raspuns == mlUserDezactivat ? QStringLiteral("Utilizator dezactivat temporar")
                                                  : QStringLiteral("Utilizator sau parola gresita"));
        return;
    }
    if (limitare)
        limitare->Succes(ARequest.remoteAddress, user);
    try {
        // The row is looked up by the connection's own user name, not by the text typed on the
        // page.
        const TRandUtilizatorWeb rand =
            CitesteUtilizatorWeb(FdmOrvellC->ZRConn().ucDL(), FdmOrvellC->ZRConn().UserNameZR());
        if (rand.Gasit) {
            SetDealer(rand.Dealer);
            FRights = rand.Rights;
            FSetari.IncarcaSetari(rand.SetariOrvellWebServer);
        }
    } catch (const std::exception& e) {
        Deconecteaza();
        AReply.actions.setText(kMesaj, CuReferinta(kMesajBazaInaccesibila, QStringLiteral("user row: ") +
                                                                               QString::fromUtf8(e.what())));
        return;
    }
    // Set only once the user's row has been read: from here on events go to the pages. Intra ends
    // an earlier session of the same user, so it too waits until the login can no longer fail.
    FConectat = true;
    FSemnIesire = FOptiuni.Utilizatori->Intra(FdmOrvellC->ZRConn().UserNameZR());
    FFormWatch = std::make_unique<TIWFormWatch>(*this);
    // A failure while the first page is built does not undo the login; the user gets a message and
    // stays connected.
    try {
        FFormWatch->IWAppFormCreate(AReply);
    } catch (const std::exception& e) {
        AReply.actions.message(CuReferinta(QStringLiteral("Eroare la citirea datelor. Încercați din nou."),
                                           QStringLiteral("watch page: ") + QString::fromUtf8(e.what())));
    }
}

} // namespace zr
