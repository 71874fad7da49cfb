#pragma once

// One browser session of the web station: its business core object, its messages, its folder,
// and the page it shows (login, then the station screen).
#include "platform/web/WebSessionStore.h"
#include "tracking/DataModuleOrvellClient.h"

#include <QStringList>

#include <memory>

namespace zr {

class TLoginForm;
class TMainForm;
class TZRTrsEngineV2;

struct TOptiuniSesiuneClientSrv {
    TOptiuniCoreOrvell OptiuniCore;
    // Themes the pages offer; a theme cookie names one of them or is ignored.
    QStringList Teme = {QStringLiteral("crisp"), QStringLiteral("gray"), QStringLiteral("neptune"),
                        QStringLiteral("triton")};
    int MsPeMinutLogoff = 60000; // one minute of the automatic log-off
    int ScanQuietMs = 60;        // the capture's quiet period that ends a scanned code
    WebLogger Jurnal;            // the core's warnings and the sessions' errors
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

private:
    void ArataEroare(const QString& AText, WebReply& AReply);

    TOptiuniSesiuneClientSrv FOptiuni;
    QStringList FMesajeCreare;
    std::unique_ptr<TDataModuleOrvellClient> FdmOrvellC;
    TZRTrsEngineV2* FTrsEngV2 = nullptr;
    QString FSessionFolderName;
    QString FSessionFolder;
    std::unique_ptr<TLoginForm> FLogin;
    std::unique_ptr<TMainForm> FMain;
};

} // namespace zr
