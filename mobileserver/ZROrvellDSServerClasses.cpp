/*
 * Carries out the scanner app's remote calls for one device session. Apeleaza is the way in: it
 * reopens an idle connection, checks the call against the login and the chosen configuration, then
 * lets Executa unpack the arguments, run the typed method and pack its outputs. Most typed methods
 * forward to worker objects built on the session's own database core, which login creates and
 * log-off frees, and which holds one slot of a connection budget. Configuration queries also work
 * without a login, by borrowing a shared core through CuCore. Scan methods use the core and
 * workers unchecked, so a successful login must come first.
 */
#include "mobileserver/ZROrvellDSServerClasses.h"

#include "mobileserver/optimizare/TOrvellClientGestRest.h"

#include "foundation/LimitareLogin.h"
#include "foundation/ZRConnection.h"
#include "mobileserver/api/MetodePendar.h"
#include "platform/Format.h"
#include "tracking/ConfigClientSrv.h"
#include "tracking/CoreComun.h"
#include "translation/TZRTrsEngineV2.h"

#include <QCoreApplication>
#include <QDir>

namespace zr {

namespace {

// Ends each entry with CR LF, the last one included: "A" and "B" give "A\r\nB\r\n", and an empty
// list gives an empty string.
QString cuCRLF(const QStringList& l) {
    QString s;
    for (const QString& x : l)
        s += x + QStringLiteral("\r\n");
    return s;
}

} // namespace

QString ColorCodeName(int AColor) {
    switch (AColor) {
    case 0:
        return QStringLiteral("GREEN");
    case 1:
        return QStringLiteral("CYAN");
    case 2:
        return QStringLiteral("RED");
    case 3:
        return QStringLiteral("WHITE");
    default:
        return QStringLiteral("???");
    }
}

// Keeps only option numbers 1 to 15 and puts a comma after each, the last included: options 2 and
// 7 give "2,7,", and an empty set gives an empty string.
QString OptionSetToText(const TSetOfOptiuniPendar& AOptiuni) {
    QString s;
    for (int n : NumereOptiuniPendar(AOptiuni))
        if (n >= 1 && n <= 15)
            s += QString::number(n) + u',';
    return s;
}

// Fills in the missing shared parts here, once, before the lambda captures them. The sessions it
// makes then point to the same shared core and count against the same budget; left to the
// constructor, each session would get private ones.
TFabricaExecutantPendar FabricaSesiuniPendar(const TOptiuniCoreOrvell& AOptiuni, TComunPendar AComun) {
    if (!AComun.CoreComun)
        AComun.CoreComun = std::make_shared<TCoreComun>(AOptiuni);
    if (!AComun.Buget)
        AComun.Buget = std::make_shared<TBugetConexiuni>(kMaxConexiuniPendarSrv);
    // Captures by value, so the factory stays usable after the caller's arguments are gone, and
    // the shared pointers keep the common core and budget alive.
    return [AOptiuni, AComun] { return std::make_unique<TDataSnapOrvellMobile>(AOptiuni, AComun); };
}

// Prepares only what is needed before login: the shared parts and a translation engine. The
// session's own core waits for CreeazaCore, so a device that has not logged in takes no slot.
TDataSnapOrvellMobile::TDataSnapOrvellMobile(const TOptiuniCoreOrvell& AOptiuni, TComunPendar AComun)
    : FOptiuni(AOptiuni), FComun(std::move(AComun)) {
    if (!FComun.CoreComun)
        FComun.CoreComun = std::make_shared<TCoreComun>(FOptiuni);
    // A session built without a shared budget gets a private one with a single slot, which its one
    // core takes.
    if (!FComun.Buget)
        FComun.Buget = std::make_shared<TBugetConexiuni>(1);
    // An empty program path falls back to the folder of the executable. The added slash marks a
    // folder: "/opt/app" gives "/opt/app/Translation/".
    const QString cale =
        FOptiuni.CaleProgram.isEmpty() ? QCoreApplication::applicationDirPath() : FOptiuni.CaleProgram;
    FTrs = std::make_unique<TZRTrsEngineV2>(QDir(cale).filePath(QStringLiteral("Translation")) + u'/',
                                            QStringLiteral("English"));
}

TDataSnapOrvellMobile::~TDataSnapOrvellMobile() {
    ElibereazaCore();
}

// Builds the session's core and its workers, or does nothing when the core exists. Throws
// EServerOcupat when the budget has no slot left and EDatabaseConnectionLost when the database
// cannot be reached; in both cases no core is kept.
void TDataSnapOrvellMobile::CreeazaCore() {
    if (FdmOrvellC)
        return;
    // The slot is taken before the core opens its connection, so a session over the limit is
    // turned away without touching the database server.
    FLoc = FComun.Buget->Ia();
    if (!FLoc)
        throw EServerOcupat(TS().rsServerOcupat);
    // No dialog can be shown on a server: every question is answered no.
    const TFunctMsgDlg nu = [](const QString&, TMsgDlgType) { return false; };
    // The language comes from the session's own engine, so a SetLanguage call made before login
    // carries over to the new core. Start-up messages are collected in FMesajeCreare for the check
    // below.
    FdmOrvellC =
        std::make_unique<TDataModuleOrvellClient>(TDataModuleOrvellClient::TProcIntarziereStart{}, nu,
                                                  FMesajeCreare, FTrs->LangASCIIName(), true, FOptiuni);
    // A start-up message counts as a failure even if the connection is open, so a half-started
    // core is not put to use.
    if (!FMesajeCreare.isEmpty() || !FdmOrvellC->ZRConn().Connected()) {
        const QString detalii = FMesajeCreare.join(QStringLiteral(" | "));
        // Frees the core and its slot before throwing. From here TS() reads the session's own
        // engine, since the core's strings are gone.
        ElibereazaCore();
        // The start-up messages name the database server: they go to the log, never to the device.
        throw EDatabaseConnectionLost(detalii.isEmpty() ? TS().rsConexiuneaLaServerulSQLNuPoateFiFacuta
                                                        : detalii);
    }
    FdmOrvellC->SetNrPost(1);
    // Restarts the idle count once the connection is open, so time spent connecting is not taken
    // for inactivity by Tick.
    FUltimulApel = QDateTime::currentDateTimeUtc();
    // A configuration chosen before login was only remembered in FCodConfig, so it is applied to
    // the new core here.
    if (TConfigPendar* c = FdmOrvellC->ConfigPendar())
        c->SetCodConfig(FCodConfig);
    TDataModuleOrvellClient& dm = *FdmOrvellC;
    FMobInregProdFinit = std::make_unique<TOrvellClientInregProdFinit>(dm);
    FMobLivrare = std::make_unique<TOrvellClientLivrare>(dm);
    FMobPachetMobile = std::make_unique<TOrvellClientPachetMobile>(dm);
    FMobContinutPachet = std::make_unique<TOrvellClientContinutPachet>(dm);
    FMobLocatiiComanda = std::make_unique<TOrvellClientLocatiiComanda>(dm);
    FMobLocatiiTocCcv = std::make_unique<TOrvellClientLocatiiTocCcv>(dm);
    FMobGestRest = std::make_unique<TOrvellClientGestRest>(dm);
}

// Frees in the reverse order of CreeazaCore. The workers were built on the core and go first; the
// slot goes last, so another session cannot take it while this connection is still open. It also
// runs when nothing is held, as when the destructor follows a log-off.
void TDataSnapOrvellMobile::ElibereazaCore() {
    FMobInregProdFinit.reset();
    FMobLivrare.reset();
    FMobPachetMobile.reset();
    FMobContinutPachet.reset();
    FMobLocatiiComanda.reset();
    FMobLocatiiTocCcv.reset();
    FMobGestRest.reset();
    FdmOrvellC.reset();
    FLoc.Elibereaza();
}

// Undoes what Tick did: takes a slot again and reconnects the kept core. Before login there is no
// core and nothing happens.
void TDataSnapOrvellMobile::Redeschide() {
    if (!FdmOrvellC || FdmOrvellC->ZRConn().Connected())
        return;
    // Other sessions may have taken the slot in the meantime. The call then fails as busy, but the
    // core stays, so a later call can try again.
    FLoc = FComun.Buget->Ia();
    if (!FLoc)
        throw EServerOcupat(TS().rsServerOcupat);
    // The operator stays logged in: the connection only was given back.
    FdmOrvellC->VerificaConectareaLaServer();
}

// Closes a connection idle for longer than MsInactivConexiune: with a limit of 60000, a gap of
// 60000 ms keeps it and 60001 closes it. The core and workers stay in memory, so the operator need
// not log in again.
void TDataSnapOrvellMobile::Tick() {
    if (FdmOrvellC && FdmOrvellC->ZRConn().Connected() &&
        FUltimulApel.msecsTo(QDateTime::currentDateTimeUtc()) > FComun.MsInactivConexiune) {
        // Disconnects before giving the slot back, so open connections do not exceed the slots in
        // use.
        FdmOrvellC->ZRConn().SetConnected(false);
        FLoc.Elibereaza();
    }
}

// Runs AFunctie on the session's own core, or on the shared one when there is no login. Callers
// read their captured results right afterwards, so this relies on the function having run before
// Cu returns. Do not keep the core reference beyond the callback.
void TDataSnapOrvellMobile::CuCore(const std::function<void(TDataModuleOrvellClient&)>& AFunctie) {
    if (FdmOrvellC)
        AFunctie(*FdmOrvellC);
    else
        FComun.CoreComun->Cu([&](TDataModuleOrvellClient& c, const QStringList&) { AFunctie(c); });
}

// Works with or without a core, so refusals and connection errors have their texts before login
// too.
TZRTrsStringsV2& TDataSnapOrvellMobile::TS() {
    return FdmOrvellC ? FdmOrvellC->TS() : FTrs->TS();
}

// Uses the clock from the options when one is set, else local system time. It stamps answers and
// log rows; the idle count uses system UTC time instead.
QDateTime TDataSnapOrvellMobile::Acum() const {
    return FOptiuni.CeasLocal ? FOptiuni.CeasLocal() : QDateTime::currentDateTime();
}

void TDataSnapOrvellMobile::LogScanare(const QDateTime& ATimp, int ACodUnicOf, const QString& AIDUnicOf,
                                       const QString& AObj, const QString& sBC, const QString& AActiune,
                                       const QString& AMsg, int AColor) {
    FdmOrvellC->LogLocal(ATimp, ACodUnicOf, AIDUnicOf, AObj, sBC, AActiune, AMsg, ColorCodeName(AColor),
                         QString());
}

// Common frame of the logged scans: takes the time, runs AScanare, then hands the log write to
// PasDupaScriere. AScanare fills the object, its id and its code for the row; what it leaves alone
// is logged as empty or 0.
void TDataSnapOrvellMobile::ScanareLogata(const QString& sBC, const QString& AActiune, QString& OutMsg,
                                          int& OutMsgColor, QDateTime& OutLogTime,
                                          const std::function<void(QString&, QString&, int&)>& AScanare) {
    // Taken before the scan, so the device and the log row show the same moment however long the
    // scan lasts.
    OutLogTime = Acum();
    QString obj, id;
    int cod = 0;
    AScanare(obj, id, cod);
    // PasDupaScriere is handed OutMsg as well, so the row is written from a copy holding the
    // scan's own message.
    const QString msg = OutMsg;
    PasDupaScriere(FdmOrvellC->TS(), OutMsg,
                   [&] { LogScanare(OutLogTime, cod, id, obj, sBC, AActiune, msg, OutMsgColor); });
}

bool TDataSnapOrvellMobile::LoginZROrvell(const QString& sCodBare) {
    // Remembers whether this call creates the core. A refused badge frees a new core and its slot,
    // but leaves alone one that an earlier login made.
    const bool nou = !FdmOrvellC;
    CreeazaCore();
    // The core writes the login's one row; a badge is a password and is never logged.
    const bool r = FdmOrvellC->LoginZROrvell(sCodBare, false);
    if (!r) {
        FdmOrvellC->LogLoginRefuzat(QStringLiteral("Login"), QStringLiteral("device"), sCodBare);
        if (nou)
            ElibereazaCore(); // a refused badge keeps nothing
    }
    return r;
}

// The time is set even when nobody is logged in, so the device gets a valid answer; the rest is
// then skipped.
void TDataSnapOrvellMobile::LogOffZROrvell(QDateTime& OutLogTime) {
    OutLogTime = Acum();
    if (!FdmOrvellC)
        return;
    // Written before the log-off, while the core still has its operator.
    FdmOrvellC->LogLocal(OutLogTime, 0, QString(), QString(), QString(), QStringLiteral("Logout"), QString(),
                         QString(), QString());
    FdmOrvellC->LogOffZROrvell();
    // Nobody is logged in: the connection goes back at once.
    ElibereazaCore();
}

// Sets both engines. The session's own one serves the time without a core and passes its language
// to the next core; changing only the core's would lose the choice at log-off.
void TDataSnapOrvellMobile::SetLanguage(const QString& ALangASCII) {
    FTrs->SetLangASCIIName(ALangASCII);
    if (FdmOrvellC) {
        TZRTrsEngineV2& e = FdmOrvellC->TrsEngV2();
        e.SetLangASCIIName(ALangASCII, e.DatePath());
    }
}

// Like the logged scans below, passes its own name as the action, which tells the log rows apart.
// The reference parameters of the lambda reach the row through ScanareLogata.
void TDataSnapOrvellMobile::InregProdFinit_PrelucreazaCodBare(const QString& sBC, QString& OutMsg,
                                                              int& OutMsgColor, QDateTime& OutLogTime) {
    ScanareLogata(sBC, QStringLiteral("InregProdFinit_PrelucreazaCodBare"), OutMsg, OutMsgColor, OutLogTime,
                  [&](QString& obj, QString& id, int& cod) {
                      FMobInregProdFinit->PrelucreazaCodBare(sBC, OutMsg, OutMsgColor, obj, id, cod, false);
                  });
}

void TDataSnapOrvellMobile::InregProdFinit_PrelucreazaCodBareProfileUnice(const QString& sBC, QString& OutMsg,
                                                                          int& OutMsgColor,
                                                                          QDateTime& OutLogTime) {
    ScanareLogata(sBC, QStringLiteral("InregProdFinit_PrelucreazaCodBareProfileUnice"), OutMsg, OutMsgColor,
                  OutLogTime, [&](QString& obj, QString& id, int& cod) {
                      FMobInregProdFinit->PrelucreazaCodBareProfileUnice(sBC, OutMsg, OutMsgColor, obj, id,
                                                                         cod, false);
                  });
}

void TDataSnapOrvellMobile::InregProdFinit_PrelucreazaCodBareRame(const QString& sBC, QString& OutMsg,
                                                                  int& OutMsgColor, QDateTime& OutLogTime) {
    ScanareLogata(sBC, QStringLiteral("InregProdFinit_PrelucreazaCodBareRame"), OutMsg, OutMsgColor,
                  OutLogTime, [&](QString& obj, QString& id, int& cod) {
                      FMobInregProdFinit->PrelucreazaCodBareRame(sBC, OutMsg, OutMsgColor, obj, id, cod,
                                                                 false);
                  });
}

// Fills no object, id or code, so its log row has empty texts and code 0. The message is cleared
// first, so old text cannot be returned.
void TDataSnapOrvellMobile::InregProdFinit_SeteazaLocatiePrestabilita(const QString& sBC, QString& OutMsg,
                                                                      int& OutMsgColor,
                                                                      QDateTime& OutLogTime) {
    ScanareLogata(sBC, QStringLiteral("InregProdFinit_SeteazaLocatiePrestabilita"), OutMsg, OutMsgColor,
                  OutLogTime, [&](QString&, QString&, int&) {
                      OutMsg.clear();
                      FMobInregProdFinit->SeteazaLocatiePrestabilita(sBC, OutMsg, OutMsgColor);
                  });
}

// Bypasses ScanareLogata, having no message or colour to log; the row is written after the reset
// but carries the time from before it.
void TDataSnapOrvellMobile::InregProdFinit_Reseteaza(QDateTime& OutLogTime) {
    OutLogTime = Acum();
    FMobInregProdFinit->Reseteaza();
    FdmOrvellC->LogLocal(OutLogTime, 0, QString(), QString(), QString(),
                         QStringLiteral("InregProdFinit_Reseteaza"), QString(), QString(), QString());
}

// The item list and the finished flag go only to the device; the log row gets just the message and
// the colour.
void TDataSnapOrvellMobile::Livrare_PrelucreazaCodBare(const QString& sBC, QString& OutItems, QString& OutMsg,
                                                       int& OutMsgColor, bool& OutLivrareFinalizata,
                                                       QDateTime& OutLogTime) {
    ScanareLogata(sBC, QStringLiteral("Livrare_PrelucreazaCodBare"), OutMsg, OutMsgColor, OutLogTime,
                  [&](QString& obj, QString& id, int& cod) {
                      FMobLivrare->PrelucreazaCodBare(sBC, OutItems, OutMsg, OutMsgColor,
                                                      OutLivrareFinalizata, obj, id, cod);
                  });
}

// Same work as SetNrDispLivrare2, but the finished flag is dropped because this call has no output
// for it.
bool TDataSnapOrvellMobile::Livrare_SetNrDispLivrare(int Value, QString& OutCodTransport, QString& OutItems) {
    bool finalizata = false;
    return FMobLivrare->SetNrDispLivrare2(Value, OutCodTransport, OutItems, finalizata);
}

bool TDataSnapOrvellMobile::Livrare_SetNrDispLivrare2(int Value, QString& OutCodTransport, QString& OutItems,
                                                      bool& OutLivrareFinalizata) {
    return FMobLivrare->SetNrDispLivrare2(Value, OutCodTransport, OutItems, OutLivrareFinalizata);
}

bool TDataSnapOrvellMobile::Livrare_SetGrupaDispLivrare(int Value, QString& OutCoduriTransport,
                                                        QString& OutItems, bool& OutLivrareFinalizata) {
    return FMobLivrare->SetGrupaDispLivrare(Value, OutCoduriTransport, OutItems, OutLivrareFinalizata);
}

QString TDataSnapOrvellMobile::PachetMobile_NumarArticoleIntroduse() {
    return FMobPachetMobile->NumarArticoleIntroduse();
}

// Unlike the finished-product and delivery scans, the package scans do not go through
// ScanareLogata, so no log row is written at this level; only the time is stamped.
void TDataSnapOrvellMobile::PachetMobile_PrelucreazaCodBare(const QString& sBC, int& NrArtIntrod,
                                                            QString& OutItems, QString& OutMsg,
                                                            int& OutMsgColor, QDateTime& OutLogTime) {
    OutLogTime = Acum();
    FMobPachetMobile->PrelucreazaCodBare(sBC, NrArtIntrod, OutItems, OutMsg, OutMsgColor);
}

void TDataSnapOrvellMobile::PachetMobile_PrelucreazaCodBare2(const QString& sBC, int& NrArtIntrod,
                                                             QString& OutOrderItems, QString& OutItems,
                                                             QString& OutMsg, int& OutMsgColor,
                                                             QDateTime& OutLogTime) {
    OutLogTime = Acum();
    FMobPachetMobile->PrelucreazaCodBare2(sBC, NrArtIntrod, OutOrderItems, OutItems, OutMsg, OutMsgColor);
}

void TDataSnapOrvellMobile::PachetMobile_StergeLista(QDateTime& OutLogTime) {
    OutLogTime = Acum();
    FMobPachetMobile->StergeLista();
}

void TDataSnapOrvellMobile::ContinutPachet_PrelucreazaCodBare(const QString& sBC, int& NrArtIntrod,
                                                              QString& OutItems, QString& OutMsg,
                                                              int& OutMsgColor, QDateTime& OutLogTime) {
    OutLogTime = Acum();
    FMobContinutPachet->PrelucreazaCodBare(sBC, NrArtIntrod, OutItems, OutMsg, OutMsgColor);
}

void TDataSnapOrvellMobile::ContinutPachet_PrelucreazaCodBare2(const QString& sBC, int& NrArtIntrod,
                                                               QString& OutOrderItems, QString& OutItems,
                                                               QString& OutMsg, int& OutMsgColor,
                                                               QDateTime& OutLogTime) {
    OutLogTime = Acum();
    FMobContinutPachet->PrelucreazaCodBare2(sBC, NrArtIntrod, OutOrderItems, OutItems, OutMsg, OutMsgColor);
}

bool TDataSnapOrvellMobile::LocatiiComanda_PrelucreazaCodIntern(const QString& sCodIntern, QString& OutItems,
                                                                QString& OutCoduriInterne, QString& OutMsg) {
    return FMobLocatiiComanda->PrelucreazaCodIntern(sCodIntern, OutItems, OutCoduriInterne, OutMsg);
}

bool TDataSnapOrvellMobile::LocatiiTocCcv_PrelucreazaCodBare(const QString& sCodBare, QString& OutListaRame,
                                                             QString& OutMsg, int& OutMsgColor) {
    return FMobLocatiiTocCcv->PrelucreazaCodBare(sCodBare, OutListaRame, OutMsg, OutMsgColor);
}

void TDataSnapOrvellMobile::GestRest_PrelucreazaCodBare(const QString& sBC, QString& OutMsg, int& OutMsgColor,
                                                        QDateTime& OutLogTime) {
    OutLogTime = Acum();
    OutMsg.clear();
    FMobGestRest->PrelucreazaCodBare(sBC, OutMsg, OutMsgColor);
}

// Runs through CuCore, so it needs no login. The value is narrowed to int to fit the remote
// Integer type.
int TDataSnapOrvellMobile::CodUnicitatePendar() {
    int cod = 0;
    CuCore([&](TDataModuleOrvellClient& c) { cod = static_cast<int>(c.ZRConn().CodUnicitatePendar()); });
    return cod;
}

QString TDataSnapOrvellMobile::ListaCodConfigPendar() {
    QString l;
    CuCore([&](TDataModuleOrvellClient& c) {
        if (TConfigPendar* cfg = c.ConfigPendar())
            l = cuCRLF(cfg->ListaCoduri());
    });
    return l;
}

QString TDataSnapOrvellMobile::ListaDenConfigPendar() {
    QString l;
    CuCore([&](TDataModuleOrvellClient& c) {
        if (TConfigPendar* cfg = c.ConfigPendar())
            l = cuCRLF(cfg->ListaDenumiri());
    });
    return l;
}

// Tries the code on the core and sees whether it took: a non-empty code that leaves CodConfig
// empty is unknown, so the former code is put back and the call refused. An empty code is accepted
// and clears the choice.
void TDataSnapOrvellMobile::SetConfigPendar(const QString& ACod) {
    // Stays true when the core has no configuration object; the code is then stored unchecked.
    bool cunoscut = true;
    CuCore([&](TDataModuleOrvellClient& c) {
        TConfigPendar* cfg = c.ConfigPendar();
        if (!cfg)
            return;
        const QString inainte = cfg->CodConfig();
        cfg->SetCodConfig(ACod);
        cunoscut = ACod.isEmpty() || !cfg->CodConfig().isEmpty();
        if (!cunoscut)
            cfg->SetCodConfig(inainte);
    });
    // An unknown or excluded code is refused: the device keeps the options it had.
    if (!cunoscut)
        throw EPendarRefuz(Format(TS().rsConfiguratieNecunoscutaX, {ACod}));
    // Reached only when the code was not refused. CreeazaCore and OptiuniPendar apply it later,
    // since a choice set on the shared core does not belong to this device.
    FCodConfig = ACod;
}

QString TDataSnapOrvellMobile::OptiuniPendar() {
    QString o;
    CuCore([&](TDataModuleOrvellClient& c) {
        TConfigPendar* cfg = c.ConfigPendar();
        if (!cfg)
            return;
        // The shared core knows every configuration; the device's choice is its own.
        if (&c != FdmOrvellC.get())
            cfg->SetCodConfig(FCodConfig);
        // Read inside the callback, while the core is still lent and holds this device's code.
        o = OptionSetToText(cfg->Optiuni());
    });
    return o;
}

bool TDataSnapOrvellMobile::EsteUserOrvellAdmin() {
    return FdmOrvellC &&
           FdmOrvellC->ZRConn().UserNameOrvell().compare(QStringLiteral("admin"), Qt::CaseInsensitive) == 0;
}

// ---- remote calls --------------------------------------------------------------------------------

QString TDataSnapOrvellMobile::MotivRefuz(const TMetodaPendar& AMetoda) {
    // An empty result means the call may go ahead. Methods that need no operator skip both the
    // login and the configuration check.
    if (!AMetoda.CereOperator)
        return QString();
    // Also shields the workers: past this point a core exists, so methods marked CereOperator can
    // use it unchecked.
    if (!FdmOrvellC || FdmOrvellC->ZRConn().UserNameOrvell().isEmpty())
        return TS().rsAutentificatiVaCuEcusonulMaiIntai;
    TConfigPendar* c = FdmOrvellC->ConfigPendar();
    // Without a chosen configuration the app shows the menu of every device: those work too.
    const QList<int> oferite = !c                         ? QList<int>()
                               : c->CodConfig().isEmpty() ? OptiuniFaraConfiguratiePendar()
                                                          : NumereOptiuniPendar(c->Optiuni());
    // One shared option is enough: a method listing 3 and 5 passes when the device has only 5.
    // With no configuration object the offered list is empty, so the call is refused.
    for (int o : AMetoda.Optiuni)
        if (oferite.contains(o))
            return QString();
    return TS().rsOperatiaNuEsteInConfiguratiaAleasa;
}

QString TDataSnapOrvellMobile::Traduce(const QString& ARomana) {
    // Before login there is no core: the session's own engine knows the language.
    return (FdmOrvellC ? FdmOrvellC->TrsEngV2() : *FTrs).TranslateText(ARomana);
}

// Runs a call or refuses it in a form the device can show: as a normal answer with the reason in
// OutMsg when the method has a colour output and no result, otherwise as EPendarRefuz.
QVariantList TDataSnapOrvellMobile::Apeleaza(const TMetodaPendar& AMetoda, const QVariantList& AIntrari) {
    // Set before anything can fail, so a refused call also puts off the idle close in Tick.
    FUltimulApel = QDateTime::currentDateTimeUtc();
    Redeschide();
    const QString motiv = MotivRefuz(AMetoda);
    if (motiv.isEmpty())
        return Executa(AMetoda, AIntrari);
    // Position of the colour among the outputs, not among all parameters. For one input followed
    // by OutMsg, OutMsgColor and OutLogTime it becomes 1, and the refusal reads: reason, 2, time.
    int culoare = -1;
    QVariantList iesiri;
    for (const TParamPendar& p : AMetoda.Parametri) {
        if (!p.Iesire)
            continue;
        // The value is appended just below, so the current size is the index it will get.
        if (p.Nume == QLatin1String("OutMsgColor"))
            culoare = static_cast<int>(iesiri.size());
        // Each output gets a value of its own type, so the refusal has the same shape as a real
        // answer.
        switch (p.Tip) {
        case TTipParamPendar::String:
            iesiri.append(p.Nume == QLatin1String("OutMsg") ? motiv : QString());
            break;
        case TTipParamPendar::Integer:
            iesiri.append(0);
            break;
        case TTipParamPendar::Boolean:
            iesiri.append(false);
            break;
        case TTipParamPendar::DateTime:
            iesiri.append(Acum());
            break;
        }
    }
    // Without a colour the device could not tell a refusal from a success, and a method with a
    // result would need one more value than the list holds.
    if (culoare < 0 || AMetoda.Rezultat)
        throw EPendarRefuz(motiv);
    iesiri[culoare] = 2;
    return iesiri;
}

// Maps the method number to its typed call. Outputs are returned in the order of the method's
// parameters, with a function's result last. The locals start empty, 0 or false, so an output left
// unset still has a defined value.
QVariantList TDataSnapOrvellMobile::Executa(const TMetodaPendar& AMetoda, const QVariantList& A) {
    QString s1, s2, s3;
    int i1 = 0, i2 = 0;
    bool b1 = false;
    QDateTime t;
    // A missing argument reads as an empty string, because value() returns an invalid QVariant
    // past the end; likewise toInt() below gives 0.
    const auto str = [&](int i) { return A.value(i).toString(); };
    switch (AMetoda.Numar) {
    case 1:
        KeppAlive();
        return {};
    case 2:
        return {LoginZROrvell(str(0))};
    case 3:
        LogOffZROrvell(t);
        return {t};
    case 4:
        SetLanguage(str(0));
        return {};
    // The scan cases reach the core and workers without a check of their own, so their method
    // entries must have CereOperator set. The same goes for new ones.
    case 5:
        InregProdFinit_PrelucreazaCodBare(str(0), s1, i1, t);
        return {s1, i1, t};
    case 6:
        InregProdFinit_PrelucreazaCodBareProfileUnice(str(0), s1, i1, t);
        return {s1, i1, t};
    case 7:
        InregProdFinit_PrelucreazaCodBareRame(str(0), s1, i1, t);
        return {s1, i1, t};
    case 8:
        InregProdFinit_SeteazaLocatiePrestabilita(str(0), s1, i1, t);
        return {s1, i1, t};
    case 9:
        InregProdFinit_Reseteaza(t);
        return {t};
    case 10:
        Livrare_PrelucreazaCodBare(str(0), s1, s2, i1, b1, t);
        return {s1, s2, i1, b1, t};
    case 11: {
        // The call must finish before the list is built: braces are evaluated left to right, so a
        // call placed last inside them would come after s1 and s2 were copied empty.
        const bool r = Livrare_SetNrDispLivrare(A.value(0).toInt(), s1, s2);
        return {s1, s2, r};
    }
    case 12: {
        const bool r = Livrare_SetNrDispLivrare2(A.value(0).toInt(), s1, s2, b1);
        return {s1, s2, b1, r};
    }
    case 13: {
        const bool r = Livrare_SetGrupaDispLivrare(A.value(0).toInt(), s1, s2, b1);
        return {s1, s2, b1, r};
    }
    case 14:
        return {PachetMobile_NumarArticoleIntroduse()};
    case 15:
        // Here i1 is the article count and i2 the colour. Both are int, so swapping them would
        // compile and send wrong values.
        PachetMobile_PrelucreazaCodBare(str(0), i1, s1, s2, i2, t);
        return {i1, s1, s2, i2, t};
    case 16:
        PachetMobile_PrelucreazaCodBare2(str(0), i1, s1, s2, s3, i2, t);
        return {i1, s1, s2, s3, i2, t};
    case 17:
        PachetMobile_StergeLista(t);
        return {t};
    case 18:
        ContinutPachet_PrelucreazaCodBare(str(0), i1, s1, s2, i2, t);
        return {i1, s1, s2, i2, t};
    case 19:
        ContinutPachet_PrelucreazaCodBare2(str(0), i1, s1, s2, s3, i2, t);
        return {i1, s1, s2, s3, i2, t};
    case 20: {
        const bool r = LocatiiComanda_PrelucreazaCodIntern(str(0), s1, s2, s3);
        return {s1, s2, s3, r};
    }
    case 21: {
        // The colour is in i1 here, and the result again follows the outputs.
        const bool r = LocatiiTocCcv_PrelucreazaCodBare(str(0), s1, s2, i1);
        return {s1, s2, i1, r};
    }
    case 22:
        GestRest_PrelucreazaCodBare(str(0), s1, i1, t);
        return {s1, i1, t};
    case 23:
        return {CodUnicitatePendar()};
    case 24:
        return {ListaCodConfigPendar()};
    case 25:
        return {ListaDenConfigPendar()};
    case 26:
        // A refused code throws, so the empty list means the configuration was accepted.
        SetConfigPendar(str(0));
        return {};
    case 27:
        return {OptiuniPendar()};
    case 28:
        return {EsteUserOrvellAdmin()};
    default:
        break;
    }
    // Reached when the number has no case above; the caller gets a refusal naming the method
    // instead of an empty answer that looks like success.
    throw EPendarRefuz(QStringLiteral("Unknown method %1").arg(AMetoda.Nume));
}

} // namespace zr
