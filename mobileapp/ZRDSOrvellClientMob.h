#pragma once

// The app's side of the mobile server's remote methods: the connection (host, port, device user
// and shared password, the server session) and the proxy with one operation per server method.
// Both read the server's own method table, so a call can never drift from what the server
// declares. Used on the user-interface thread only; every call is synchronous.
#include "mobileserver/api/MetodePendar.h"
#include "platform/Exceptions.h"

#include <QDateTime>
#include <QVariantList>

#include <array>
#include <memory>

class QNetworkAccessManager;

namespace zr {

// A call that never got an answer of the server: no connection, time-out, broken reply. The
// user keeps the login and can scan again.
ZR_DECLARE_EXCEPTION(EPendarTransport, Exception)
// The server answered with a refusal or an error of its own: the login is not trusted any more.
ZR_DECLARE_EXCEPTION(EPendarServer, Exception)

// A server error text: a refusal, unless the server worded it as a transport failure (servers
// that predate the typed errors word time-outs so).
[[noreturn]] void RidicaEroareServerPendar(const QString& AText);

class TConexiunePendar {
public:
    TConexiunePendar();
    virtual ~TConexiunePendar();
    TConexiunePendar(const TConexiunePendar&) = delete;
    TConexiunePendar& operator=(const TConexiunePendar&) = delete;

    QString HostName = QStringLiteral("localhost");
    QString Port = QStringLiteral("57001");
    QString DSAuthenticationUser;
    QString DSAuthenticationPassword;
    int TimeoutMs = 30000;

    // Finds whether the server speaks TLS or plain HTTP on the port; raises EPendarTransport
    // when nothing answers there.
    virtual void Open();
    // Forgets the server session.
    virtual void Close();
    bool Connected() const { return FConnected; }
    bool Tls() const { return FTls; }

    // One call: the inputs in ordinal order, the outputs (out parameters, then the result).
    // Raises EPendarTransport or EPendarServer.
    virtual QVariantList Executa(const TMetodaPendar& AMetoda, const QVariantList& AIntrari);

protected:
    bool FConnected = false;

private:
    QByteArray cerere(const QString& ACale, const QByteArray& ACorp, int& AStatus, QByteArray& ASesiune);

    std::unique_ptr<QNetworkAccessManager> FNet;
    bool FTls = false;
    QByteArray FSesiune;
};

// One prepared server method: made at the first call of its operation, reused afterwards.
struct TComandaPendar {
    const TMetodaPendar* Metoda = nullptr;
    QString Text; // "TDataSnapOrvellMobile.<method>"
    int Executii = 0;
};

class TDataSnapOrvellMobileClient {
public:
    explicit TDataSnapOrvellMobileClient(TConexiunePendar& ADBXConnection, bool AInstanceOwner = true);
    ~TDataSnapOrvellMobileClient();
    TDataSnapOrvellMobileClient(const TDataSnapOrvellMobileClient&) = delete;
    TDataSnapOrvellMobileClient& operator=(const TDataSnapOrvellMobileClient&) = delete;

    void KeppAlive();
    bool LoginZROrvell(const QString& sCodBare);
    void LogOffZROrvell(QDateTime& OutLogTime);
    void SetLanguage(const QString& ALangASCII);
    void InregProdFinit_PrelucreazaCodBare(const QString& sBC, QString& OutMsg, int& OutMsgColor,
                                           QDateTime& OutLogTime);
    void InregProdFinit_PrelucreazaCodBareProfileUnice(const QString& sBC, QString& OutMsg, int& OutMsgColor,
                                                       QDateTime& OutLogTime);
    void InregProdFinit_PrelucreazaCodBareRame(const QString& sBC, QString& OutMsg, int& OutMsgColor,
                                               QDateTime& OutLogTime);
    void InregProdFinit_SeteazaLocatiePrestabilita(const QString& sBC, QString& OutMsg, int& OutMsgColor,
                                                   QDateTime& OutLogTime);
    void InregProdFinit_Reseteaza(QDateTime& OutLogTime);
    void Livrare_PrelucreazaCodBare(const QString& sBC, QString& OutItems, QString& OutMsg, int& OutMsgColor,
                                    bool& OutLivrareFinalizata, QDateTime& OutLogTime);
    bool Livrare_SetNrDispLivrare(int Value, QString& OutCodTransport, QString& OutItems);
    bool Livrare_SetNrDispLivrare2(int Value, QString& OutCodTransport, QString& OutItems,
                                   bool& OutLivrareFinalizata);
    bool Livrare_SetGrupaDispLivrare(int Value, QString& OutCoduriTransport, QString& OutItems,
                                     bool& OutLivrareFinalizata);
    QString PachetMobile_NumarArticoleIntroduse();
    void PachetMobile_PrelucreazaCodBare(const QString& sBC, int& NrArtIntrod, QString& OutItems,
                                         QString& OutMsg, int& OutMsgColor, QDateTime& OutLogTime);
    void PachetMobile_PrelucreazaCodBare2(const QString& sBC, int& NrArtIntrod, QString& OutOrderItems,
                                          QString& OutItems, QString& OutMsg, int& OutMsgColor,
                                          QDateTime& OutLogTime);
    void PachetMobile_StergeLista(QDateTime& OutLogTime);
    void ContinutPachet_PrelucreazaCodBare(const QString& sBC, int& NrArtIntrod, QString& OutItems,
                                           QString& OutMsg, int& OutMsgColor, QDateTime& OutLogTime);
    void ContinutPachet_PrelucreazaCodBare2(const QString& sBC, int& NrArtIntrod, QString& OutOrderItems,
                                            QString& OutItems, QString& OutMsg, int& OutMsgColor,
                                            QDateTime& OutLogTime);
    bool LocatiiComanda_PrelucreazaCodIntern(const QString& sCodIntern, QString& OutItems,
                                             QString& OutCoduriInterne, QString& OutMsg);
    bool LocatiiTocCcv_PrelucreazaCodBare(const QString& sCodBare, QString& OutListaRame, QString& OutMsg,
                                          int& OutMsgColor);
    void GestRest_PrelucreazaCodBare(const QString& sBC, QString& OutMsg, int& OutMsgColor,
                                     QDateTime& OutLogTime);
    int CodUnicitatePendar();
    QString ListaCodConfigPendar();
    QString ListaDenConfigPendar();
    void SetConfigPendar(const QString& ACod);
    QString OptiuniPendar();
    bool EsteUserOrvellAdmin();

    // The commands prepared so far, by method number (1..28); null when never called.
    const TComandaPendar* Comanda(int ANumar) const;
    int NumarComenzi() const;

private:
    QVariantList apel(const char* ANume, const QVariantList& AIntrari);

    TConexiunePendar& FConexiune;
    std::array<std::unique_ptr<TComandaPendar>, 28> FComenzi;
};

} // namespace zr
