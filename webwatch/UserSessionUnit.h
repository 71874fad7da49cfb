#pragma once

// One browser session of the web watch: its translation engine, and from the first login attempt
// its business core object with the session's own database connection.
#include "foundation/BugetConexiuni.h"
#include "platform/web/WebSessionStore.h"
#include "tracking/DataModuleOrvellClient.h"
#include "webwatch/DrepturiWeb.h"
#include "webwatch/SetariUtilizator.h"

#include <QHash>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

namespace zr {

class TLimitareLogin;
class TZRTrsEngineV2;
class TIWFormWatch;
class TIWFormWatchSettings;

// Who is logged in at the web watch: one session per user. A later login of the same user ends
// the earlier session, so a user who moved to another browser is never locked out.
class TSesiuniUtilizatori {
public:
    using TSemn = std::shared_ptr<std::atomic<bool>>; // set: the session must end
    // The session's login of AUser; the session that held AUser before is told to end.
    TSemn Intra(const QString& AUser);
    // The session of ASemn leaves; a later login of the same user keeps its place.
    void Iese(const QString& AUser, const TSemn& ASemn);

private:
    std::mutex FLacat;
    QHash<QString, TSemn> FSesiuni; // user in lower case -> its session's sign
};

struct TOptiuniWebWatch {
    TOptiuniCoreOrvell OptiuniCore;
    TCheieDrepturi CheieDrepturi;
    TLimitareLogin* Limitare = nullptr; // shared by every session of the server; not owned
    WebLogger Jurnal;                   // database errors in full, never shown to the browser
    // Shared by every session of the server; FabricaSesiuniWebWatch makes them when missing.
    std::shared_ptr<TBugetConexiuni> Buget;
    std::shared_ptr<TSesiuniUtilizatori> Utilizatori;
    int MsInactivConexiune = 10 * 60000; // a logged-in session idle so long gives its connection back
};

// The sessions of one server.
WebSessionFactory FabricaSesiuniWebWatch(TOptiuniWebWatch AOptiuni);

class TIWUserSession : public WebSessionHandler {
public:
    TIWUserSession(const WebSessionInfo& AInfo, const TOptiuniWebWatch& AOptiuni);
    ~TIWUserSession() override;

    void opened(const WebRequest& ARequest, WebReply& AReply) override;
    void event(const WebEvent& AEvent, const WebRequest& ARequest, WebReply& AReply) override;
    QString failureMessage(const QString& AReferinta) override;
    void tick(WebReply& AReply) override;

    void InitializariInainteDeConectare();
    void Creaza_dmOrvellC_DacaNuExista();
    void IncarcaTraducerea(const WebRequest& ARequest);
    void SaveLang(WebReply& AReply) const;
    void SetDealer(const QString& ADealer) { FDealer = ADealer; }

    bool Conectat() const { return FConectat; }
    TDataModuleOrvellClient* dmOrvellC() { return FdmOrvellC.get(); }
    const QStringList& PosturiFinal() const { return FPosturiFinal; }
    const QStringList& PosturiFinalAcc() const { return FPosturiFinalAcc; }
    const QString& Dealer() const { return FDealer; }
    TSetariUtilizatorWeb& Setari() { return FSetari; }
    const QString& LangASCII() const { return FLangASCII; }
    const QStringList& ListaLimbi() const { return FListaLimbi; }
    TZRTrsEngineV2& TrsEngV2() { return *FTrsEngV2; }
    QString Tr(const QString& ARomana);
    void Jurnal(const QString& AText) const;
    // A right of the logged-in user, from the user's Rights blob.
    bool AreDreptul(int ADrept) const;

private:
    void TraducePagina(WebReply& AReply);
    void Login(const WebEvent& AEvent, const WebRequest& ARequest, WebReply& AReply);
    void SchimbaLimba(const WebEvent& AEvent, WebReply& AReply);
    void Mesaj(WebReply& AReply, const QString& ARomana);
    // The sentence translated with a reference; the details go to the log under it.
    QString CuReferinta(const QString& ARomana, const QString& ADetalii);
    void EvenimentPagini(const WebEvent& AEvent, WebReply& AReply);
    // The connection given back while idle, taken again; false with the busy message.
    bool Redeschide(WebReply& AReply);
    void Deconecteaza();

    TOptiuniWebWatch FOptiuni;
    QString FFolderSesiune;
    std::unique_ptr<TDataModuleOrvellClient> FdmOrvellC;
    QStringList FMesajeCreare;
    QStringList FPosturiFinal, FPosturiFinalAcc;
    QString FDealer;
    QByteArray FRights;
    TSetariUtilizatorWeb FSetari;
    QString FTrsPath, FLangASCII;
    QStringList FListaLimbi;
    std::unique_ptr<TZRTrsEngineV2> FTrsEngV2;
    bool FConectat = false;
    TLocBuget FLoc;
    TSesiuniUtilizatori::TSemn FSemnIesire;
    std::chrono::steady_clock::time_point FUltimulEveniment = std::chrono::steady_clock::now();
    std::unique_ptr<TIWFormWatch> FFormWatch;
    std::unique_ptr<TIWFormWatchSettings> FFormSettings;
};

} // namespace zr
