#pragma once

// One browser session of the web station: its business core object, its messages, its folder,
// and the page it shows (login, then the station screen).
#include "platform/web/WebSessionStore.h"
#include "tracking/DataModuleOrvellClient.h"

#include <QStringList>

#include <exception>

#include <memory>

namespace zr {

class TLimitareLogin;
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
};

class TUniMainModule : public WebSessionHandler {
public:
    TUniMainModule(const WebSessionInfo& AInfo, const TOptiuniSesiuneClientSrv& AOptiuni);
    ~TUniMainModule() override;

    void opened(const WebRequest& ARequest, WebReply& AReply) override;
    void event(const WebEvent& AEvent, const WebRequest& ARequest, WebReply& AReply) override;
    void tick(WebReply& AReply) override;
    void ended(SessionEnd AWhy) override;
    QString failureMessage(const QString& AReferinta) override;

    TDataModuleOrvellClient& dmOrvellC() { return *FdmOrvellC; }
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

    // A badge typed on the page passes the server's throttle first: false (and the message
    // shown in lblMesaj's place by the caller) when this address or station must wait.
    bool PermiteEcuson(const QString& ACod);
    void EcusonRefuzat(const QString& ACod);
    void EcusonAcceptat();

private:
    void ArataEroare(const QString& AText, WebReply& AReply);

    TOptiuniSesiuneClientSrv FOptiuni;
    QStringList FMesajeCreare;
    std::unique_ptr<TDataModuleOrvellClient> FdmOrvellC;
    TZRTrsEngineV2* FTrsEngV2 = nullptr;
    QString FSessionFolderName;
    QString FSessionFolder;
    QString FAdresa; // the browser's address, as the session was opened
    std::unique_ptr<TLoginForm> FLogin;
    std::unique_ptr<TMainForm> FMain;
};

} // namespace zr
