#pragma once

#include "foundation/DefinitiiGeneraleZR.h"
#include "foundation/VerificaLoginZR.h"
#include "foundation/ZROrvellConst.h"
#include "platform/db/DbConnection.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

namespace zr {

class ClientDataSet;
class TSetariDateCDS;
class ZRMessages;

// The highest station number the main database provides; 20 until a connection reads it.
// Written by every first successful Connect, read by every session: hence atomic.
extern std::atomic<int> NrMaxPosturi;

// The system's registry key and the older per-user key it once lived in.
inline const QString kCheieRegistryZROrvell = QStringLiteral("\\SOFTWARE\\Brendlor\\ZROrvell");
inline const QString kCheieRegistryVeche = QStringLiteral("\\Software\\Brendlor\\ZROrvell_Client 5.0");

// The product database of a main database and the prefix before its tables: MySQL
// "<db>_zrorvell" and "<db>_zrorvell."; SQL Server the same with ".dbo."; PostgreSQL the main
// database itself and the schema "zrorvell.". Empty for other server types.
struct BazaOrvell {
    QString DatabaseOrvell;
    QString Prefix;
};
BazaOrvell BazaOrvellPentru(ServerType AServerType, const QString& ADatabase);

// Scrambles the stored database password and turns it back (the same routine both ways).
// Only the low byte of each UTF-16 unit is masked, so every character survives, those
// outside Latin-1 included, and a Latin-1 password keeps its older stored form.
QString CodificaParola(const QString& AParola);
// Splits a comma list of ports: empty parts dropped, a part that is no decimal integer is 0;
// the last part becomes APort (0 when there is none), the others are the ports to knock.
QList<int> ListaPortKnockingDinText(const QString& AText, int& APort);
// Opens and closes a TCP connection to each port in order (100 ms each); errors are ignored.
void ExecutaPortKnocking(const QString& AHost, const QList<int>& APorturi);

// The database connection of one business core object (or of the admin tool): registry
// settings, connecting with port knocking, the product database and its table names, table
// tests from cached lists, the connection-loss policy, logins and a few shared services.
//
// Used by one thread at a time. Connection loss: the platform's connection asks
// ConnectionLost at most DbConnection::kMaxReconnectAttempts times per statement; a statement
// runs again after reconnecting only when it only reads (or was never sent), and never inside
// a transaction, so a lost connection never makes a write run twice and a stopped server
// never keeps a session waiting for ever.
class TZRConnection {
public:
    TZRConnection(bool swWebServer, ZRMessages* ATrsEngine, QString& sErr);
    ~TZRConnection();
    TZRConnection(const TZRConnection&) = delete;
    TZRConnection& operator=(const TZRConnection&) = delete;

    void Connect(QString& sErr);
    bool Connected() const;
    // True: knocks the configured ports, then opens (raises EDatabaseError with the server's
    // text on failure); false: closes.
    void SetConnected(bool AValue);
    void SaveSettings(bool swWebServer, QString& sErr);
    bool TableExists_DL(const QString& TableName, bool swListaProaspata);
    bool TableExists_Orvell(const QString& TableName, bool swListaProaspata);
    // The spelling the server keeps of a product table (MariaDB compares table names with case);
    // empty when there is no such table.
    QString NumeTabelReal_Orvell(const QString& TableName, bool swListaProaspata);
    // What every SQL Server session runs when it opens: reads that do not wait for writers,
    // dates read as year-month-day, and the options the schema's filtered indexes need.
    static QStringList SqlSesiuneSQLServer();
    // How many times the connection was opened (reopenings after a loss included): what a
    // session kept from the server may have missed the time it was away.
    int NrConectari() const { return FNrConectari; }
    QDateTime DataDePeServer();

    // The handlers on the platform connection: after every opening, and when a statement finds
    // the connection gone (the first loss after an opening reconnects silently; a further one
    // asks MessageDlg, or without it waits 3 s; a stopping service never reconnects).
    void AfterConnect();
    DbConnection::LostAnswer ConnectionLost();

    // ---- logins ------------------------------------------------------------------------------
    // AUserDataSet: the rows of "SELECT * FROM UsersList" (IncarcaRezultatInCDS).
    bool LoginZR(ClientDataSet& UserDataSet, const QString& sUser, const QString& sPass,
                 TMesajLogin& AMesajLogin);
    // UserDataSet: the rows of the operators table (TblNames.Utilizatori); a refresh reads them
    // again from the server.
    // True when the code has a badge's form (a user's login prefix or "USER"), so that a wrong
    // one counts as a guessed badge; UserDataSet is the list LoginZROrvell last loaded.
    static bool PoateFiCodLogin(ClientDataSet& UserDataSet, const QString& sCodBare);
    bool LoginZROrvell(ClientDataSet& UserDataSet, const QString& sCodBare, bool swRefreshUserList,
                       bool swDoiUtilizSimultan);
    void LogOffZROrvell();
    bool UserNameOrvellEsteAdmin() const;
    // Who is logged in at the station, with the first operator's switches: taken before a
    // login that may be refused and put back as it was.
    struct TStareOperatori {
        QString User, Nume, UserSec, NumeSec;
        bool AnulareCitireProprie = false, AnulareDoarDefectPropriu = false,
             CorectareDoarDefectPropriu = false;
    };
    TStareOperatori StareOperatori() const;
    void RefaStareOperatori(const TStareOperatori& AStare);

    // ---- services ----------------------------------------------------------------------------
    // False when the disposition exists (also when another session created it meanwhile).
    bool AdaugaDispozitieLivrare(int Numar);
    void ActualizeazaCampuriCentralizator(const QString& TabelCampuri, const QString& TabelDeModificat);
    bool LaFerUsaDoarCodBareTocPendarSrv_SeriePrEx(const QString& ASerie) const;
    // The unique keys that keep two sessions from repeating a settings row (Categorie,
    // Denumire) or a disposition number; true when one was created. For the admin tool and
    // the set-up tool: it fails while the table already holds repeated rows.
    bool AsiguraCheiUniceOrvell();

    // ---- owned objects -----------------------------------------------------------------------
    DbConnection& ucDL() { return *FucDL; }
    // Empty until the first successful Connect.
    TSetariDateCDS* SetariZROrvell() { return FSetariZROrvell.get(); }
    // The statement trace stands in for the SQL monitor: process-wide, off by default.
    bool SQLMonitorActive() const;
    void SetSQLMonitorActive(bool AActive);

    // ---- callbacks ---------------------------------------------------------------------------
    std::function<bool()> ServiceTerminated;
    TFunctMsgDlg MessageDlg;

    // ---- settings ----------------------------------------------------------------------------
    const QString& ServerType() const { return FServerType; }
    void SetServerType(const QString& v) { FServerType = v; }
    const QString& HostN() const { return FHostN; }
    void SetHostN(const QString& v) { FHostN = v; }
    const QString& Database() const { return FDatabase; }
    void SetDatabase(const QString& v) { FDatabase = v; }
    const QString& DatabaseOrvell() const { return FDatabaseOrvell; }
    void SetDatabaseOrvell(const QString& v) { FDatabaseOrvell = v; }
    const QString& UserN() const { return FUserN; }
    void SetUserN(const QString& v) { FUserN = v; }
    const QString& Password() const { return FPassword; }
    void SetPassword(const QString& v) { FPassword = v; }
    int Port() const { return FPort; }
    void SetPort(int v) { FPort = v; }
    const QString& PortList() const { return FPortList; }
    void SetPortList(const QString& v);
    const QList<int>& PortKnockingList() const { return FPortKnockingList; }
    int IntarzierePornire() const { return FIntarzierePornire; }
    void SetIntarzierePornire(int v) { FIntarzierePornire = v; }
    // Seconds; the registry values "TimeoutConectare", "TimeoutCitire" (0 = wait for ever) and
    // "KeepAliveSecunde". A value outside its range reads as the default.
    int TimeoutConectare() const { return FTimeoutConectare; }
    int TimeoutCitire() const { return FTimeoutCitire; }
    int KeepAliveSecunde() const { return FKeepAliveSecunde; }

    int PortWebServer() const { return FPortWebServer; }
    void SetPortWebServer(int v) { FPortWebServer = v; }
    const QString& PosturiFinalWebServer() const { return FPosturiFinalWebServer; }
    void SetPosturiFinalWebServer(const QString& v) { FPosturiFinalWebServer = v; }
    const QString& PosturiFinalAccWebServer() const { return FPosturiFinalAccWebServer; }
    void SetPosturiFinalAccWebServer(const QString& v) { FPosturiFinalAccWebServer = v; }
    int PortPendarSrv() const { return FPortPendarSrv; }
    void SetPortPendarSrv(int v) { FPortPendarSrv = v; }
    int PendarSrv_SessionTimeout() const { return FPendarSrv_SessionTimeout; }
    void SetPendarSrv_SessionTimeout(int v) { FPendarSrv_SessionTimeout = v; }
    TAfisProdLivrare AfisProdLiv() const { return FAfisProdLiv; }
    void SetAfisProdLiv(TAfisProdLivrare v) { FAfisProdLiv = v; }
    TCodUnicitatePendar CodUnicitatePendar() const { return FCodUnicitatePendar; }
    void SetCodUnicitatePendar(TCodUnicitatePendar v) { FCodUnicitatePendar = v; }
    int NumarPostPendarSrv() const { return FNumarPostPendarSrv; }
    void SetNumarPostPendarSrv(int v) { FNumarPostPendarSrv = v; }
    int NumarPostRefuzLivrarePendarSrv() const { return FNumarPostRefuzLivrarePendarSrv; }
    void SetNumarPostRefuzLivrarePendarSrv(int v) { FNumarPostRefuzLivrarePendarSrv = v; }
    bool LaFerUsaDoarCodBareTocPendarSrv() const { return FLaFerUsaDoarCodBareTocPendarSrv; }
    void SetLaFerUsaDoarCodBareTocPendarSrv(bool v) { FLaFerUsaDoarCodBareTocPendarSrv = v; }
    // One series a line.
    QString SeriiExceptateCodbareTocPendar() const;
    void SetSeriiExceptateCodbareTocPendar(const QString& v);
    QStringList& PrefixeLocatii() { return FPrefixeLocatii; }
    QStringList& SufixeLocatii() { return FSufixeLocatii; }
    int ClientSrv_Port() const { return FClientSrv_Port; }
    void SetClientSrv_Port(int v) { FClientSrv_Port = v; }
    int ClientSrv_SessionTimeout() const { return FClientSrv_SessionTimeout; }
    // Kept within 1..1380 minutes.
    void SetClientSrv_SessionTimeout(int v);
    const QString& ClientSrv_WhiteIPList() const { return FClientSrv_WhiteIPList; }
    void SetClientSrv_WhiteIPList(const QString& v) { FClientSrv_WhiteIPList = v; }

    const QString& SQL_NOW() const { return FSQL_NOW; }
    void SetSQL_NOW(const QString& v) { FSQL_NOW = v; }
    const QString& SQL_DB_Orvell() const { return FSQL_DB_Orvell; }
    void SetSQL_DB_Orvell(const QString& v) { FSQL_DB_Orvell = v; }
    const QString& TOP1() const { return FTOP1; }
    const QString& LIMIT1() const { return FLIMIT1; }
    const TZROrvellTableNames& TblNames() const { return FTblNames; }
    bool swBazaOrvellExista() const { return FswBazaOrvellExista; }
    bool ConnectionOK() const { return FConnectionOK; }

    // ---- login state -------------------------------------------------------------------------
    const QString& UserNameOrvell() const { return FUserNameOrvell; }
    const QString& UserNameOrvellSecundar() const { return FUserNameOrvellSecundar; }
    const QString& UserNameOrvell_Nume() const { return FUserNameOrvell_Nume; }
    const QString& UserNameOrvellSecundar_Nume() const { return FUserNameOrvellSecundar_Nume; }
    const QString& UserNameZR() const { return FUserNameZR; }
    const QList<int>& RightsZR() const { return FRightsZR; }
    const QString& FiltruObligOferte() const { return FFiltruObligOferte; }
    bool swAnulareCitireProprie() const { return FswAnulareCitireProprie; }
    bool swAnulareDoarDefectPropriu() const { return FswAnulareDoarDefectPropriu; }
    bool swCorectareDoarDefectPropriu() const { return FswCorectareDoarDefectPropriu; }

    // ---- clocks (tests put their own) --------------------------------------------------------
    std::function<QDateTime()> CeasLocal;
    std::function<QDateTime()> CeasServer; // empty: DataDePeServer asks the server

private:
    void LoadSettings(bool swWebServer, QString& sErr);
    void MigreazaCheiaVeche();
    void ScrieValoriConexiune(class Registry& AReg);
    void InitializeazaBazaOrvell();
    void DeschideSetariOrvell();
    void ReincarcaListaTabeleOrvell();
    void ReincarcaListaTabeleDL();
    ConnectionSettings SetariConexiune() const;
    QDateTime AcumLocal() const;
    bool TableExists(QStringList& ALista, QHash<QString, QString>& AIndex, QDateTime& AUltima,
                     QDateTime& AUrmatoareaVerificare, bool AOrvell, const QString& TableName,
                     bool swListaProaspata);

    QList<int> FPortKnockingList;
    std::unique_ptr<DbConnection> FucDL;
    ::zr::ServerType FTip = ::zr::ServerType::Unknown;
    QString FServerType;
    QString FHostN;
    QString FDatabase;
    QString FDatabaseOrvell;
    QString FUserN;
    QString FPassword;
    int FPort = 0;
    QString FPortList;
    std::unique_ptr<TSetariDateCDS> FSetariZROrvell;
    ZRMessages* FTrsEngine = nullptr;
    int FIntarzierePornire = 0;
    int FTimeoutConectare = ConnectionSettings{}.connectTimeoutSeconds;
    int FTimeoutCitire = ConnectionSettings{}.readTimeoutSeconds;
    int FKeepAliveSecunde = ConnectionSettings{}.keepAliveIdleSeconds;
    QDateTime FLastRefreshTblNames_DL;
    QDateTime FLastRefreshTblNames_Orvell;
    QDateTime FNextLocalTimeRefreshTblNames_DL;
    QDateTime FNextLocalTimeRefreshTblNames_Orvell;
    QString FPosturiFinalAccWebServer;
    QString FPosturiFinalWebServer;
    int FPortWebServer = 9889; // what the web watch itself uses when the value is missing
    int FPortPendarSrv = 57000;
    int FPendarSrv_SessionTimeout = 10;
    TAfisProdLivrare FAfisProdLiv = TAfisProdLivrare::CodIntern;
    TCodUnicitatePendar FCodUnicitatePendar = TCodUnicitatePendar::CodIntern;
    int FNumarPostPendarSrv = 0;
    int FNumarPostRefuzLivrarePendarSrv = 0;
    bool FLaFerUsaDoarCodBareTocPendarSrv = false;
    QStringList FSeriiExceptateCodbareTocPendar;
    QStringList FPrefixeLocatii;
    QStringList FSufixeLocatii;
    int FClientSrv_Port = 56000;
    int FClientSrv_SessionTimeout = 60;
    QString FClientSrv_WhiteIPList;
    QStringList FListaTabele_DL;
    QStringList FListaTabele_Orvell;
    // The lists by case-folded name to the first real name: every scan asks, and the lists hold
    // every yearly and weekly table.
    QHash<QString, QString> FIndexTabele_DL;
    QHash<QString, QString> FIndexTabele_Orvell;
    bool FswBazaOrvellExista = false;
    TZROrvellTableNames FTblNames;
    QString FSQL_NOW;
    QString FSQL_DB_Orvell;
    int FNrConectari = 0;
    bool FswAnulareCitireProprie = false;
    bool FswAnulareDoarDefectPropriu = false;
    bool FswCorectareDoarDefectPropriu = false;
    QString FUserNameOrvell;
    QString FUserNameOrvellSecundar;
    QString FUserNameOrvell_Nume;
    QString FUserNameOrvellSecundar_Nume;
    QString FUserNameZR;
    QList<int> FRightsZR;
    QString FFiltruObligOferte;
    QString FLIMIT1;
    QString FTOP1;
    bool FConnectionOK = false;
};

} // namespace zr
