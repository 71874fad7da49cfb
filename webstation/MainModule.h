#pragma once

// One browser session of the web station: the page it shows (login, then the station screen),
// its folder, and from an accepted badge on its business core with its own database connection.
#include "foundation/BugetConexiuni.h"
#include "platform/web/WebSessionStore.h"
#include "tracking/DataModuleOrvellClient.h"

#include <QStringList>

#include <chrono>
#include <exception>
#include <memory>

namespace zr {

class TLimitareLogin;
class TCoreComun;
class TLoginForm;
class TMainForm;
class TZRTrsEngineV2;

struct TOptiuniSesiuneClientSrv {
    TOptiuniCoreOrvell OptiuniCore;
    // Themes the pages offer; a theme cookie names one of them or is ignored.
    QStringList Teme = {QStringLiteral("crisp"), QStringLiteral("gray"), QStringLiteral("neptune"),
                        QStringLiteral("triton")};
    int MsPeMinutLogoff = 60000;        // one minute of the automatic log-off
    int ScanQuietMs = 60;               // the capture's quiet period that ends a scanned code
    WebLogger Jurnal;                   // the core's warnings and the sessions' errors
    TLimitareLogin* Limitare = nullptr; // badges typed on the pages; shared by all sessions, not owned
    QString FolderFisiere; // the sounds' folder the browser reaches as "files/"; empty: beside the program
    // Shared by every session of the server: what the login page shows, and the connections'
    // budget. FabricaSesiuniClientSrv makes them when missing.
    std::shared_ptr<TCoreComun> CoreComun;
    std::shared_ptr<TBugetConexiuni> Buget;
    int MsInactivConexiune = 10 * 60000; // a logged-in session idle so long gives its connection back
};

// The sessions of one server; the shared parts of AOptiuni are made here when missing.
WebSessionFactory FabricaSesiuniClientSrv(TOptiuniSesiuneClientSrv AOptiuni);

class TUniMainModule : public WebSessionHandler {
public:
    TUniMainModule(const WebSessionInfo& AInfo, const TOptiuniSesiuneClientSrv& AOptiuni);
    ~TUniMainModule() override;

    void opened(const WebRequest& ARequest, WebReply& AReply) override;
    void event(const WebEvent& AEvent, const WebRequest& ARequest, WebReply& AReply) override;
    void tick(WebReply& AReply) override;
    void ended(SessionEnd AWhy) override;
    QString failureMessage(const QString& AReferinta) override;

    // The core exists from an accepted badge on.
    TDataModuleOrvellClient& dmOrvellC() { return *FdmOrvellC; }
    bool AreCore() const { return FdmOrvellC != nullptr; }
    TCoreComun& CoreComun() { return *FOptiuni.CoreComun; }
    // Makes the session's core for a badge: the language, station, location and configuration
    // chosen on the login page go with it. False, with the reason in the session's language,
    // when the budget is spent or the database cannot be reached.
    bool CreeazaCore(const QString& ACodConfig, const QString& ANumeStatie, const QString& ALocatie,
                     QString& AMotiv);
    // Gives a refused badge's core back.
    void ElibereazaCore();
    // Whether the logged-in session holds its connection (it gives it back while idle).
    bool ConexiuneDeschisa() const;
    const QStringList& MesajeCreare() const { return FMesajeCreare; }
    TZRTrsEngineV2& TrsEngV2() { return *FTrsEngV2; }
    const QString& SessionFolderName() const { return FSessionFolderName; }
    const QString& SessionFolder() const { return FSessionFolder; }
    QString SQL_DB() const;
    TZRTrsStringsV2& TS();
    const TOptiuniSesiuneClientSrv& Optiuni() const { return FOptiuni; }

    // A plain text of the pages in the session's language (its Romanian wording is the key).
    QString Tr(const QString& ARomana);
    // A cookie of the web station, kept 1000 days.
    static WebCookie Cookie(const QString& ASufix, const QString& AValoare);
    static QString CitesteCookie(const WebRequest& ARequest, const QString& ASufix);
    void Jurnal(const QString& AText) const;
    // What the page shows for a failure: a business message as it is, anything else a sentence
    // in the session's language with a reference to the server log's details.
    QString TextEroare(const std::exception& AEroare);

    // A badge typed on the page passes the server's throttle first (its account is the station
    // AStatie): false (and the message shown by the caller) when this address or station must
    // wait. EcusonRefuzat writes through the core, so it needs one.
    bool PermiteEcuson(const QString& ACod, const QString& AStatie);
    void EcusonRefuzat(const QString& ACod);
    void EcusonAcceptat(const QString& AStatie);

private:
    void ArataEroare(const QString& AText, WebReply& AReply);
    // Back from an idle pause: false (and the busy message) when no place of the budget is free.
    bool Redeschide(WebReply& AReply);

    TOptiuniSesiuneClientSrv FOptiuni;
    QStringList FMesajeCreare;
    std::unique_ptr<TZRTrsEngineV2> FTrsLogin; // the login page's, before a core exists
    std::unique_ptr<TDataModuleOrvellClient> FdmOrvellC;
    TLocBuget FLoc;
    std::chrono::steady_clock::time_point FUltimulEveniment = std::chrono::steady_clock::now();
    TZRTrsEngineV2* FTrsEngV2 = nullptr;
    QString FSessionFolderName;
    QString FSessionFolder;
    QString FAdresa; // the browser's address, as the session was opened
    std::unique_ptr<TLoginForm> FLogin;
    std::unique_ptr<TMainForm> FMain;
};

} // namespace zr
