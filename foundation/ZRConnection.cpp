/*
 * Holds a program's database connection together with its registry settings, cached table names
 * and logged-in users. The constructor hooks the connection events and reads the settings; Connect
 * then opens the server, derives the SQL fragments from the server type and, once, prepares the
 * product database's prefix, table names and settings object, which the logins and service
 * routines use afterwards. The table tests share one routine over two cached name lists, which are
 * read again when empty, on request or after a change of the server's day. A successful login
 * stores the user in fields that later calls read, such as the author of a delivery order.
 */
#include "foundation/ZRConnection.h"

#include "foundation/FunctiiGenerale.h"
#include "foundation/FunctiiGeneraleBD.h"
#include "foundation/SetariDateCDS.h"
#include "foundation/ZRMessages.h"
#include "platform/Exceptions.h"
#include "platform/NumberText.h"
#include "platform/Registry.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbCatalog.h"
#include "platform/db/SqlTrace.h"

#include <QRegularExpression>
#include <QTcpSocket>
#include <QtDebug>

#ifndef ZR_MASCA_PAROLA
// The build may define its own mask. A password written to the registry reads back correctly only
// with the mask it was written with.
#define ZR_MASCA_PAROLA 0xA7
#endif

namespace zr {

// Process-wide: the last connection that runs InitializeazaBazaOrvell decides the value. It is
// atomic so that other threads can read it meanwhile.
std::atomic<int> NrMaxPosturi{20};

namespace {

// Ten minutes of local time between two checks of a cached table list in TableExists.
constexpr int kSecundeReverificare = 600;
// PostgreSQL keeps the product tables in a schema of the same database, where MySQL and SQL Server
// use a second database.
const QString kSchemaOrvell = QStringLiteral("zrorvell");
const QString kSchemaPrincipala = QStringLiteral("tavermo");

// Lines of a multi-line setting; a last empty line is no entry.
QStringList liniiDinText(const QString& text) {
    if (text.isEmpty())
        return {};
    // The pair \r\n stands first in the pattern, so it counts as one break. "A\r\nB\r\n" splits
    // into A, B and an empty last part, which is removed below.
    static const QRegularExpression rupere(QStringLiteral("\r\n|\r|\n"));
    QStringList l = text.split(rupere);
    if (!l.isEmpty() && l.back().isEmpty())
        l.removeLast();
    return l;
}

QString textDinLinii(const QStringList& l) {
    return l.join(QStringLiteral("\r\n"));
}

bool areCamp(ClientDataSet& ds, const QString& nume) {
    return ds.FindField(nume) != nullptr;
}

// A time-out setting in seconds; missing, not a number or outside [min, max] reads as the default.
int secundeDinRegistry(const Registry& reg, const QString& nume, int implicit, int minim, int maxim) {
    // A value out of range is not moved to the nearest bound: with the limits 1 and 600, a stored
    // 0 or 900 gives the default.
    const int v = reg.ReadInteger(nume, implicit);
    return v < minim || v > maxim ? implicit : v;
}

// A switch column: a Boolean column as it is, a text one when not empty; missing = off.
bool comutator(ClientDataSet& ds, const QString& nume) {
    Field* f = ds.FindField(nume);
    if (!f || f->IsNull())
        return false;
    if (f->DataType() == FieldType::Boolean)
        return f->AsBoolean();
    // Any text switches it on, "0" included.
    return !f->AsString().isEmpty();
}

} // namespace

// ---- general routines ------------------------------------------------------------------------

QString CodificaParola(const QString& AParola) {
    // XOR with the same mask restores the text, so LoadSettings decodes and ScrieValoriConexiune
    // encodes with this one routine. Only the low byte of a character changes.
    QString out = AParola;
    for (QChar& c : out)
        c = QChar(static_cast<char16_t>(c.unicode() ^ (ZR_MASCA_PAROLA & 0xFF)));
    return out;
}

BazaOrvell BazaOrvellPentru(ServerType AServerType, const QString& ADatabase) {
    // For the database "firma", MySQL gives "firma_zrorvell" with the prefix "firma_zrorvell.",
    // SQL Server the same name with "firma_zrorvell.dbo.", and PostgreSQL "firma" with
    // "zrorvell.". InitializeazaBazaOrvell follows the same rule and must change together with
    // this one.
    switch (AServerType) {
    case ServerType::MySQL:
        return {ADatabase + QStringLiteral("_zrorvell"), ADatabase + QStringLiteral("_zrorvell.")};
    case ServerType::SQLServer:
        return {ADatabase + QStringLiteral("_zrorvell"), ADatabase + QStringLiteral("_zrorvell.dbo.")};
    case ServerType::PostgreSQL:
        return {ADatabase, kSchemaOrvell + u'.'};
    default:
        return {};
    }
}

// The last number is the server's port and those before it are the knocks: "7000,8000,5432" gives
// the knocks 7000 and 8000 and the port 5432. Empty parts are dropped, but an unreadable part
// stays as 0, so "7000,x" gives port 0 and does not turn 7000 into the port.
QList<int> ListaPortKnockingDinText(const QString& AText, int& APort) {
    QList<int> parti;
    for (const QString& p : AText.split(u','))
        if (!p.isEmpty())
            parti.append(readInt32(p).value_or(0));
    APort = parti.isEmpty() ? 0 : parti.takeLast();
    return parti;
}

void ExecutaPortKnocking(const QString& AHost, const QList<int>& APorturi) {
    for (int port : APorturi) {
        // Skips the zeros that stand for unreadable parts. Without the upper limit the cast to 16
        // bits would turn 70000 into port 4464.
        if (port <= 0 || port > 65535)
            continue;
        QTcpSocket s;
        s.connectToHost(AHost, static_cast<quint16>(port));
        // The attempt itself is the knock, so its result is not looked at. The wait is at most 100
        // ms for a port, and abort drops the socket before the next one is tried, which keeps the
        // knocks in order.
        s.waitForConnected(100);
        s.abort();
    }
}

// ---- creation and settings -------------------------------------------------------------------

TZRConnection::TZRConnection(bool swWebServer, ZRMessages* ATrsEngine, QString& sErr)
    : FucDL(std::make_unique<DbConnection>()), FTrsEngine(ATrsEngine) {
    // The handlers capture this object, so the DbConnection must not outlive it. They are set
    // before anything can open the connection.
    FucDL->setConnectionLostHandler([this](const QString&, int) { return ConnectionLost(); });
    FucDL->setAfterConnect([this] { AfterConnect(); });
    LoadSettings(swWebServer, sErr);
}

TZRConnection::~TZRConnection() {
    // The settings object works through *FucDL, so it is saved and destroyed before the
    // connection. A failed save is only logged, because an exception leaving a destructor ends the
    // program.
    if (FSetariZROrvell) {
        try {
            FSetariZROrvell->SalveazaSetari();
        } catch (const Exception& e) {
            qWarning("Saving the server settings failed: %s", e.what());
        }
        FSetariZROrvell.reset();
    }
    FucDL.reset();
}

void TZRConnection::LoadSettings(bool swWebServer, QString& sErr) {
    sErr.clear();
    try {
        // The connection values come from the machine's root for a web server and from the user's
        // root otherwise. The service values further down are read from the machine's root in both
        // cases.
        Registry reg(swWebServer ? RegistryRoot::LocalMachine : RegistryRoot::CurrentUser);
        // Runs before the key is opened, so that this same load already sees the copied values.
        if (!swWebServer)
            MigreazaCheiaVeche();
        reg.OpenKeyReadOnly(kCheieRegistryZROrvell);
        FServerType = reg.ReadString(QStringLiteral("ServerType"));
        FDatabase = reg.ReadString(QStringLiteral("Database"));
        FHostN = reg.ReadString(QStringLiteral("HostName"));
        FUserN = reg.ReadString(QStringLiteral("User"));
        FPassword = CodificaParola(reg.ReadString(QStringLiteral("Parola")));
        const int portNum = reg.ReadInteger(QStringLiteral("PortNum"), 0);
        // PortNum is the fallback for an installation without PortNumStr: a PortNum of 3306 then
        // reads as the list "3306", a port without knocks.
        SetPortList(reg.ReadString(QStringLiteral("PortNumStr"), QString::number(portNum)));
        // Only FPort gets the default; FPortList keeps its text. A later save writes that text
        // back, and the next load comes to 5432 again.
        if (FServerType == QLatin1String("PostgreSQL") && FPort == 0)
            FPort = 5432;
        FIntarzierePornire = reg.ReadInteger(QStringLiteral("IntarzierePornire"), 0);
        FTimeoutConectare = secundeDinRegistry(reg, QStringLiteral("TimeoutConectare"),
                                               ConnectionSettings{}.connectTimeoutSeconds, 1, 600);
        FTimeoutCitire = secundeDinRegistry(reg, QStringLiteral("TimeoutCitire"),
                                            ConnectionSettings{}.readTimeoutSeconds, 0, 86400);
        FKeepAliveSecunde = secundeDinRegistry(reg, QStringLiteral("KeepAliveSecunde"),
                                               ConnectionSettings{}.keepAliveIdleSeconds, 1, 3600);

        Registry m(RegistryRoot::LocalMachine);
        m.OpenKeyReadOnly(kCheieRegistryZROrvell);
        FPortWebServer = m.ReadInteger(QStringLiteral("PortWebServer"), 9889);
        FPosturiFinalWebServer = m.ReadString(QStringLiteral("PosturiFinal"));
        FPosturiFinalAccWebServer = m.ReadString(QStringLiteral("PosturiFinalAcc"));
        FPortPendarSrv = m.ReadInteger(QStringLiteral("PortPendarSrv"), 57000);
        FPendarSrv_SessionTimeout = m.ReadInteger(QStringLiteral("PendarSrv_SessionTimeout"), 10);
        // Numbers outside an enumeration fall back to its default.
        const int afis = m.ReadInteger(QStringLiteral("AfisProdLiv"), 0);
        FAfisProdLiv = afis >= 0 && afis < kAfisProdLivrareCount ? static_cast<TAfisProdLivrare>(afis)
                                                                 : TAfisProdLivrare::CodIntern;
        const int cod = m.ReadInteger(QStringLiteral("CodUnicitatePendar"), 0);
        FCodUnicitatePendar = cod >= 0 && cod < kCodUnicitatePendarCount
                                  ? static_cast<TCodUnicitatePendar>(cod)
                                  : TCodUnicitatePendar::CodIntern;
        FNumarPostPendarSrv = m.ReadInteger(QStringLiteral("NumarPostPendarSrv"), 0);
        FNumarPostRefuzLivrarePendarSrv = m.ReadInteger(QStringLiteral("NumarPostRefuzLivrarePendarSrv"), 0);
        FLaFerUsaDoarCodBareTocPendarSrv =
            m.ReadBool(QStringLiteral("LaFerUsaDoarCodBareTocPendarSrv"), false);
        SetSeriiExceptateCodbareTocPendar(m.ReadString(QStringLiteral("SeriiExceptateCodbareTocPendar")));
        // The trim acts on the whole text and not on its lines: blank lines at both ends go, while
        // a blank after an inner entry stays part of it.
        FPrefixeLocatii = liniiDinText(m.ReadString(QStringLiteral("PrefixeLocatii")).trimmed());
        FSufixeLocatii = liniiDinText(m.ReadString(QStringLiteral("SufixeLocatii")).trimmed());
        FClientSrv_Port = m.ReadInteger(QStringLiteral("ClientSrv_Port"), 56000);
        // Goes through the setter so that a stored number is brought into the allowed range.
        SetClientSrv_SessionTimeout(m.ReadInteger(QStringLiteral("ClientSrv_SessionTimeout"), 60));
        FClientSrv_WhiteIPList = m.ReadString(QStringLiteral("ClientSrv_WhiteIPList")).trimmed();

        // The prefix set here points to the main database and serves until InitializeazaBazaOrvell
        // replaces it with the product database's. For other server types both texts stay as they
        // were.
        FTip = serverTypeFromName(FServerType);
        switch (FTip) {
        case ServerType::MySQL:
            FSQL_NOW = QStringLiteral("NOW()");
            FSQL_DB_Orvell = FDatabase + u'.';
            break;
        case ServerType::SQLServer:
            FSQL_NOW = QStringLiteral("GETDATE()");
            FSQL_DB_Orvell = FDatabase + QStringLiteral(".dbo.");
            break;
        case ServerType::PostgreSQL:
            FSQL_NOW = QStringLiteral("NOW()");
            FSQL_DB_Orvell = kSchemaPrincipala + u'.';
            break;
        default:
            break;
        }
    } catch (const Exception&) {
        // The values read before the failure stay in the fields; only the message tells the caller
        // that the load is incomplete.
        sErr = QStringLiteral("Eroare la citire din Registry.");
    }
}

// Copies the user's old key to the new one only when the old names a database and the new does
// not. Once copied, the new key has its database, so later starts change nothing and do not
// overwrite newer settings. The old key is left in place.
void TZRConnection::MigreazaCheiaVeche() {
    Registry vechi(RegistryRoot::CurrentUser);
    if (!vechi.OpenKeyReadOnly(kCheieRegistryVeche))
        return;
    Registry nou(RegistryRoot::CurrentUser);
    const bool areNou = nou.OpenKeyReadOnly(kCheieRegistryZROrvell);
    if (vechi.ReadString(QStringLiteral("DataBase")).isEmpty() ||
        (areNou && !nou.ReadString(QStringLiteral("DataBase")).isEmpty()))
        return;
    if (!nou.OpenKey(kCheieRegistryZROrvell, true))
        return;
    for (const QString& nume : vechi.GetValueNames())
        nou.WriteString(nume, vechi.ReadString(nume));
}

void TZRConnection::ScrieValoriConexiune(Registry& AReg) {
    // SaveSettings has no try around the user's case, so there this error reaches the caller and
    // does not end up in sErr.
    if (!AReg.OpenKey(kCheieRegistryZROrvell, true))
        throw EWriteError(
            QStringLiteral("The registry key %1 cannot be written").arg(kCheieRegistryZROrvell));
    AReg.WriteString(QStringLiteral("ServerType"), FServerType);
    AReg.WriteString(QStringLiteral("Database"), FDatabase);
    AReg.WriteString(QStringLiteral("HostName"), FHostN);
    AReg.WriteString(QStringLiteral("User"), FUserN);
    AReg.WriteString(QStringLiteral("Parola"), CodificaParola(FPassword));
    // Both forms are written: the text carries the knocks and is what LoadSettings prefers, the
    // number is its fallback.
    AReg.WriteString(QStringLiteral("PortNumStr"), FPortList);
    AReg.WriteInteger(QStringLiteral("PortNum"), FPort);
    AReg.WriteInteger(QStringLiteral("IntarzierePornire"), FIntarzierePornire);
    AReg.WriteInteger(QStringLiteral("TimeoutConectare"), FTimeoutConectare);
    AReg.WriteInteger(QStringLiteral("TimeoutCitire"), FTimeoutCitire);
    AReg.WriteInteger(QStringLiteral("KeepAliveSecunde"), FKeepAliveSecunde);
}

void TZRConnection::SaveSettings(bool swWebServer, QString& sErr) {
    sErr.clear();
    // The names may belong to the database used before the change. An empty list makes the next
    // TableExists read it from the server.
    FListaTabele_DL.clear();
    FListaTabele_Orvell.clear();
    FIndexTabele_DL.clear();
    FIndexTabele_Orvell.clear();
    // A user's program saves the connection values alone; the service values belong to the
    // machine's root and are written only for the web server.
    if (!swWebServer) {
        Registry reg(RegistryRoot::CurrentUser);
        ScrieValoriConexiune(reg);
        return;
    }
    try {
        Registry reg(RegistryRoot::LocalMachine);
        ScrieValoriConexiune(reg);
        reg.WriteInteger(QStringLiteral("PortWebServer"), FPortWebServer);
        reg.WriteString(QStringLiteral("PosturiFinal"), FPosturiFinalWebServer);
        reg.WriteString(QStringLiteral("PosturiFinalAcc"), FPosturiFinalAccWebServer);
        reg.WriteInteger(QStringLiteral("PortPendarSrv"), FPortPendarSrv);
        reg.WriteInteger(QStringLiteral("PendarSrv_SessionTimeout"), FPendarSrv_SessionTimeout);
        reg.WriteInteger(QStringLiteral("AfisProdLiv"), static_cast<int>(FAfisProdLiv));
        reg.WriteInteger(QStringLiteral("CodUnicitatePendar"), static_cast<int>(FCodUnicitatePendar));
        reg.WriteInteger(QStringLiteral("NumarPostPendarSrv"), FNumarPostPendarSrv);
        reg.WriteInteger(QStringLiteral("NumarPostRefuzLivrarePendarSrv"), FNumarPostRefuzLivrarePendarSrv);
        reg.WriteBool(QStringLiteral("LaFerUsaDoarCodBareTocPendarSrv"), FLaFerUsaDoarCodBareTocPendarSrv);
        reg.WriteString(QStringLiteral("SeriiExceptateCodbareTocPendar"), SeriiExceptateCodbareTocPendar());
        reg.WriteString(QStringLiteral("PrefixeLocatii"), textDinLinii(FPrefixeLocatii));
        reg.WriteString(QStringLiteral("SufixeLocatii"), textDinLinii(FSufixeLocatii));
        reg.WriteInteger(QStringLiteral("ClientSrv_Port"), FClientSrv_Port);
        reg.WriteInteger(QStringLiteral("ClientSrv_SessionTimeout"), FClientSrv_SessionTimeout);
        reg.WriteString(QStringLiteral("ClientSrv_WhiteIPList"), FClientSrv_WhiteIPList.trimmed());
    } catch (const Exception&) {
        sErr =
            QStringLiteral("Eroare la salvare. Incercati sa porniti aplicatia cu drepturi de administrator.");
    }
}

void TZRConnection::SetPortList(const QString& v) {
    // The text, the port and the knocks are set together, so they should be changed through this
    // setter and not one by one.
    FPortList = v;
    FPortKnockingList = ListaPortKnockingDinText(v, FPort);
}

QString TZRConnection::SeriiExceptateCodbareTocPendar() const {
    return textDinLinii(FSeriiExceptateCodbareTocPendar);
}

void TZRConnection::SetSeriiExceptateCodbareTocPendar(const QString& v) {
    FSeriiExceptateCodbareTocPendar = liniiDinText(v);
}

void TZRConnection::SetClientSrv_SessionTimeout(int v) {
    // Keeps the value within 1 and 1380: 0 and -5 become 1, 2000 becomes 1380.
    FClientSrv_SessionTimeout = v > 1380 ? 1380 : (v <= 0 ? 1 : v);
}

bool TZRConnection::SQLMonitorActive() const {
    // The switch belongs to SqlTrace and not to this object, so it is not a setting of a single
    // connection.
    return SqlTrace::isEnabled();
}

void TZRConnection::SetSQLMonitorActive(bool AActive) {
    SqlTrace::setEnabled(AActive);
}

// ---- connecting ------------------------------------------------------------------------------

ConnectionSettings TZRConnection::SetariConexiune() const {
    // Built anew from the fields at each opening through SetConnected, so changed settings take
    // effect at the next one. The type is read from FServerType and not from FTip, which Connect
    // renews only after the opening.
    ConnectionSettings s;
    s.serverType = serverTypeFromName(FServerType);
    s.host = FHostN;
    s.database = FDatabase;
    s.user = FUserN;
    s.password = FPassword;
    s.port = FPort;
    s.connectTimeoutSeconds = FTimeoutConectare;
    s.readTimeoutSeconds = FTimeoutCitire;
    s.keepAliveIdleSeconds = FKeepAliveSecunde;
    if (s.serverType == ServerType::PostgreSQL)
        s.schema = kSchemaPrincipala;
    if (s.serverType == ServerType::SQLServer || s.serverType == ServerType::PostgreSQL)
        s.applicationName = QStringLiteral("ZROrvell");
    return s;
}

bool TZRConnection::Connected() const {
    return FucDL->isOpen();
}

void TZRConnection::SetConnected(bool AValue) {
    if (!AValue) {
        FucDL->close();
        return;
    }
    // The knocks must come before the opening, for a server that accepts the port only after them.
    // Errors of the opening go to the caller; Connect turns them into sErr.
    if (!FPortKnockingList.isEmpty())
        ExecutaPortKnocking(FHostN, FPortKnockingList);
    FucDL->setSettings(SetariConexiune());
    FucDL->open();
}

void TZRConnection::Connect(QString& sErr) {
    sErr.clear();
    // A type name of less than two characters counts as not set, and no connection is attempted.
    if (FServerType.size() < 2) {
        sErr = QStringLiteral("ServerType undefined.");
    } else {
        try {
            SetConnected(true);
        } catch (const Exception& e) {
            sErr = e.message();
        }
    }
    // Tests the connection and not sErr: one that is already open goes on to the steps below even
    // when this call reported an error.
    if (!Connected())
        return;
    // Derived again here because the server type may have been changed since LoadSettings.
    FTip = serverTypeFromName(FServerType);
    FTOP1 = SqlTop1(FTip);
    FLIMIT1 = SqlLimit1(FTip);
    // A name that is set marks the product database as prepared, so a later Connect keeps the
    // table names and the settings object.
    if (FDatabaseOrvell.isEmpty()) {
        try {
            InitializeazaBazaOrvell();
            DeschideSetariOrvell();
        } catch (const Exception& e) {
            // Left unset, so that the next Connect sets the product database up again.
            FDatabaseOrvell.clear();
            FSetariZROrvell.reset();
            sErr = e.message();
        }
    }
}

void TZRConnection::AfterConnect() {
    // Gives ConnectionLost its one silent reconnection again. The counter includes reconnections,
    // so it can exceed the number of Connect calls.
    FConnectionOK = true;
    ++FNrConectari;
    // SQL Server, on every (re)connection: readers do not wait for writers, and date texts
    // 'yyyy-mm-dd' are read as year-month-day whatever the login's language.
    if (FucDL->serverType() == ServerType::SQLServer)
        for (const QString& sql : SqlSesiuneSQLServer())
            FucDL->exec(sql);
}

QStringList TZRConnection::SqlSesiuneSQLServer() {
    // The filtered and covering indexes of the schema refuse writes from a session whose
    // options differ from those they were built with; an ODBC login may start with other ones.
    return {QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED"),
            QStringLiteral("SET DATEFORMAT ymd"),
            QStringLiteral("SET QUOTED_IDENTIFIER ON"),
            QStringLiteral("SET ANSI_NULLS ON"),
            QStringLiteral("SET ANSI_PADDING ON"),
            QStringLiteral("SET ANSI_WARNINGS ON"),
            QStringLiteral("SET ARITHABORT ON"),
            QStringLiteral("SET CONCAT_NULL_YIELDS_NULL ON"),
            QStringLiteral("SET NUMERIC_ROUNDABORT OFF")};
}

DbConnection::LostAnswer TZRConnection::ConnectionLost() {
    using A = DbConnection::LostAnswer;
    // Tested first, so that a service being stopped is not held up by further attempts.
    if (ServiceTerminated && ServiceTerminated())
        return A::Raise;
    // The first loss after a good connection is answered at once, without a message. The flag
    // stays false until AfterConnect runs, so if that attempt fails, the next call goes on to the
    // dialog or to the pause.
    if (FConnectionOK) {
        FConnectionOK = false;
        return A::Reconnect;
    }
    if (MessageDlg) {
        const QString text = ZRMessage(FTrsEngine, u"rsEroareDeComunicatieServer",
                                       QStringLiteral("Eroare de comunicare cu server-ul!")) +
                             QStringLiteral("\r\n") +
                             ZRMessage(FTrsEngine, u"rsSeVaIncercaReconectarea",
                                       QStringLiteral("Se va încerca reconectarea."));
        // The user decides: a positive answer tries again, a negative one lets the error reach the
        // code that was using the connection.
        return MessageDlg(text, mtError) ? A::Reconnect : A::Raise;
    }
    // Without a dialog there is nobody to ask, so the attempts go on until ServiceTerminated says
    // stop. The pause keeps them from following each other without a break.
    Asteapta(3000);
    return A::Reconnect;
}

void TZRConnection::InitializeazaBazaOrvell() {
    // Works from FTip, which Connect has just set, and needs the open connection for the existence
    // test. That test only records its answer; nothing is created here.
    switch (FTip) {
    case ServerType::MySQL:
    case ServerType::SQLServer:
        FDatabaseOrvell = FDatabase + QStringLiteral("_zrorvell");
        FswBazaOrvellExista = ExistaBazaDeDate(*FucDL, FDatabaseOrvell);
        FSQL_DB_Orvell =
            FDatabaseOrvell + (FTip == ServerType::MySQL ? QStringLiteral(".") : QStringLiteral(".dbo."));
        break;
    case ServerType::PostgreSQL:
        FDatabaseOrvell = FDatabase;
        FswBazaOrvellExista = ExistaSchema(*FucDL, FDatabase, kSchemaOrvell);
        FSQL_DB_Orvell = kSchemaOrvell + u'.';
        break;
    default:
        FswBazaOrvellExista = false;
        return;
    }
    // Has to follow the switch, since the table names are built from the prefix chosen there.
    SeteazaNumeTabele(FTblNames, FSQL_DB_Orvell);
    // The number stays 20 without a connection or without the row. A row with a null value gives
    // 0, not 20.
    int nr = 20;
    if (Connected()) {
        const DbResult r =
            FucDL->query(QStringLiteral("SELECT ValInt FROM SetariDateLoc WHERE Categorie='ZROrvell' "
                                        "AND Denumire='ZROrvell_NrMAX_Posturi'"));
        if (r.rowCount() > 0)
            nr = r.rows.front().value(0).isNull() ? 0 : r.rows.front().value(0).toInt();
    }
    NrMaxPosturi = nr;
}

void TZRConnection::DeschideSetariOrvell() {
    // Needs the table name that SeteazaNumeTabele has filled in, so it runs after
    // InitializeazaBazaOrvell.
    FSetariZROrvell = std::make_unique<TSetariDateCDS>(*FucDL, FTblNames.SetariZROrvell);
}

// ---- table tests -----------------------------------------------------------------------------

QDateTime TZRConnection::AcumLocal() const {
    // CeasLocal, when set, replaces the system clock, so the waiting times of TableExists can be
    // driven from outside.
    return CeasLocal ? CeasLocal() : QDateTime::currentDateTime();
}

QDateTime TZRConnection::DataDePeServer() {
    if (CeasServer)
        return CeasServer();
    // LoadSettings sets no time expression for SQLite, so the local clock serves in its place.
    if (FServerType == QLatin1String("SQLite"))
        return QDateTime::currentDateTime();
    // The driver may hand back a date with time, a date alone or a text. A date alone becomes the
    // start of that day, and a text that cannot be read gives an invalid QDateTime, which callers
    // have to expect.
    const QVariant v = FucDL->scalar(QStringLiteral("SELECT ") + FSQL_NOW + QStringLiteral(" AS D"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QVariant t = DataOraDinTextSQL(v.toString());
    return t.typeId() == QMetaType::QDateTime ? t.toDateTime() : QDateTime();
}

void TZRConnection::ReincarcaListaTabeleDL() {
    FListaTabele_DL.clear();
    if (FTip == ServerType::PostgreSQL) {
        // Both schemas are searched, the main one first. A name found in both, in whatever case,
        // is listed once with the spelling of the main schema.
        for (const QString& schema : {kSchemaPrincipala, QStringLiteral("public")})
            for (const QString& t : catalogTables(*FucDL, schema))
                if (!FListaTabele_DL.contains(t, Qt::CaseInsensitive))
                    FListaTabele_DL.append(t);
    } else {
        FListaTabele_DL = catalogTables(*FucDL, FDatabase);
    }
}

void TZRConnection::ReincarcaListaTabeleOrvell() {
    // The list is asked for by schema on PostgreSQL and by database elsewhere.
    const QString nume = FTip == ServerType::PostgreSQL ? kSchemaOrvell : FDatabaseOrvell;
    try {
        ListaTabeleBD(*FucDL, nume, FSQL_DB_Orvell, FListaTabele_Orvell);
    } catch (const EDatabaseError&) {
        // One second try on a fresh connection, which also repeats the port knocks. If it fails
        // too, the error goes to the caller.
        FucDL->close();
        SetConnected(true);
        ListaTabeleBD(*FucDL, nume, FSQL_DB_Orvell, FListaTabele_Orvell);
    }
}

// The callers hand in their own list, index and two times, so the main and the product database
// are refreshed independently. The list serves for reading the names and the index for finding
// them without regard to case.
bool TZRConnection::TableExists(QStringList& ALista, QHash<QString, QString>& AIndex, QDateTime& AUltima,
                                QDateTime& AUrmatoareaVerificare, bool AOrvell, const QString& TableName,
                                bool swListaProaspata) {
    if (TableName.isEmpty())
        return false;
    const auto indexeaza = [&] {
        AIndex.clear();
        AIndex.reserve(ALista.size());
        for (const QString& t : ALista) {
            // Of two names that differ only in case, the first one listed is kept. The value holds
            // the server's own spelling, which NumeTabelReal_Orvell returns.
            const QString k = t.toCaseFolded();
            if (!AIndex.contains(k))
                AIndex.insert(k, t);
        }
    };
    const auto citeste = [&] {
        try {
            if (AOrvell)
                ReincarcaListaTabeleOrvell();
            else
                ReincarcaListaTabeleDL();
        } catch (...) {
            // A failed read may have emptied or partly filled the list. The index is rebuilt from
            // what is there, so that the two agree, before the error goes on.
            indexeaza();
            throw;
        }
        indexeaza();
    };
    // A list that stays empty, after a failed read or for a database without tables, is read again
    // at the next call.
    if (ALista.isEmpty()) {
        AUltima = DataDePeServer();
        AUrmatoareaVerificare = AcumLocal().addSecs(kSecundeReverificare);
        citeste();
    } else if (swListaProaspata) {
        // A requested refresh leaves both times alone, so the regular check still comes when it
        // was due.
        citeste();
    } else if (AcumLocal() > AUrmatoareaVerificare) {
        // Moved on before the server is asked, so a failing question is not repeated at each call
        // but only after ten minutes: a check at 10:00 allows the next one after 10:10.
        AUrmatoareaVerificare = AcumLocal().addSecs(kSecundeReverificare);
        const QDateTime server = DataDePeServer();
        // Read again once the server's day has changed: a list from the 14th at 23:50 is renewed
        // by a check on the 15th at 00:02. On the first day of a month each check that is due
        // reads it again.
        if (!AUltima.isValid() || server.date() > AUltima.date() || server.date().day() == 1) {
            citeste();
            // Set only after the read, so that a failed one is repeated at the next check.
            AUltima = server;
        }
    }
    return AIndex.contains(TableName.toCaseFolded());
}

bool TZRConnection::TableExists_DL(const QString& TableName, bool swListaProaspata) {
    return TableExists(FListaTabele_DL, FIndexTabele_DL, FLastRefreshTblNames_DL,
                       FNextLocalTimeRefreshTblNames_DL, false, TableName, swListaProaspata);
}

bool TZRConnection::TableExists_Orvell(const QString& TableName, bool swListaProaspata) {
    return TableExists(FListaTabele_Orvell, FIndexTabele_Orvell, FLastRefreshTblNames_Orvell,
                       FNextLocalTimeRefreshTblNames_Orvell, true, TableName, swListaProaspata);
}

QString TZRConnection::NumeTabelReal_Orvell(const QString& TableName, bool swListaProaspata) {
    // This call also fills the index read below, so it has to come first. An empty result means
    // that there is no such table.
    if (!TableExists_Orvell(TableName, swListaProaspata))
        return QString();
    return FIndexTabele_Orvell.value(TableName.toCaseFolded());
}

// ---- logins ----------------------------------------------------------------------------------

bool TZRConnection::LoginZR(ClientDataSet& UserDataSet, const QString& sUser, const QString& sPass,
                            TMesajLogin& AMesajLogin) {
    // Without a connection the password is still checked against the loaded rows, but a match of
    // the new password is not copied on the server.
    AMesajLogin = VerificaLogin(UserDataSet, Connected() ? FucDL.get() : nullptr, sUser, sPass);
    // A failed login leaves the earlier user and rights as they were.
    if (AMesajLogin != mlOK)
        return false;
    FUserNameZR = sUser;
    // Read from the row on which VerificaLogin left the dataset, so nothing may move it in
    // between.
    FRightsZR = CitesteDrepturi(UserDataSet);
    FFiltruObligOferte = UserDataSet.FieldByName(u"FiltruObligOferte")->AsString();
    return true;
}

bool TZRConnection::PoateFiCodLogin(ClientDataSet& UserDataSet, const QString& sCodBare) {
    // Looks only at how the code begins; true means that it may be a login, and LoginZROrvell
    // decides. "USER" is accepted in any case, the prefixes only as written. The search moves the
    // dataset's current row.
    if (sCodBare.startsWith(QLatin1String("USER"), Qt::CaseInsensitive))
        return true;
    if (!UserDataSet.Active() || !areCamp(UserDataSet, QStringLiteral("PrefixLogin")))
        return false;
    for (UserDataSet.First(); !UserDataSet.Eof(); UserDataSet.Next()) {
        const QString prefix = UserDataSet.FieldByName(u"PrefixLogin")->AsString();
        // An empty prefix has to be left out, since every text starts with the empty one.
        if (!prefix.isEmpty() && sCodBare.startsWith(prefix))
            return true;
    }
    return false;
}

bool TZRConnection::LoginZROrvell(ClientDataSet& UserDataSet, const QString& sCodBare, bool swRefreshUserList,
                                  bool swDoiUtilizSimultan) {
    if (!Connected())
        throw EDatabaseConnectionLost(QStringLiteral("Connection to SQL server faild"));
    const auto reincarca = [&] {
        IncarcaRezultatInCDS(FucDL->query(QStringLiteral("SELECT * FROM ") + FTblNames.Utilizatori),
                             UserDataSet);
    };
    bool gasit = false;
    // First form of the code, the row's prefix followed by its password: "AB" and "123" match
    // "AB123". The loop stops on the matching row, which is read further down.
    if (areCamp(UserDataSet, QStringLiteral("PrefixLogin"))) {
        if (swRefreshUserList)
            reincarca();
        for (UserDataSet.First(); !UserDataSet.Eof(); UserDataSet.Next()) {
            const QString prefix = UserDataSet.FieldByName(u"PrefixLogin")->AsString();
            if (!prefix.isEmpty() && prefix + UserDataSet.FieldByName(u"Parola")->AsString() == sCodBare) {
                gasit = true;
                break;
            }
        }
    }
    if (!gasit && sCodBare.startsWith(QLatin1String("USER"), Qt::CaseInsensitive)) {
        // Second form: "USER", five characters for the ID, then the password, so "USER00012abc"
        // means ID 12 with the password "abc". The list is loaded again here whatever
        // swRefreshUserList says, and an unreadable ID is looked up as 0.
        reincarca();
        const int id = readInt32(QStringView(sCodBare).mid(4, 5)).value_or(0);
        gasit = UserDataSet.Locate(QStringLiteral("ID"), id) &&
                UserDataSet.FieldByName(u"Parola")->AsString() == sCodBare.mid(9);
    }
    if (!gasit)
        return false;
    const QString user = UserDataSet.FieldByName(u"UserName")->AsString();
    const QString nume = UserDataSet.FieldByName(u"Nume")->AsString();
    // The second place is filled only when it is free, a first operator is logged in and the names
    // differ. In other cases, such as a third user or the same one again, the login replaces the
    // first operator and empties the second place.
    if (!FUserNameOrvell.isEmpty() && swDoiUtilizSimultan && FUserNameOrvellSecundar.isEmpty() &&
        user != FUserNameOrvell) {
        // The three switches are not touched here: they stay those of the first operator.
        FUserNameOrvellSecundar = user;
        FUserNameOrvellSecundar_Nume = nume;
        return true;
    }
    FUserNameOrvell = user;
    FUserNameOrvell_Nume = nume;
    // A user table without one of these columns reads as off, so it needs no column test here.
    FswAnulareCitireProprie = comutator(UserDataSet, QStringLiteral("AnulareCitireProprie"));
    FswAnulareDoarDefectPropriu = comutator(UserDataSet, QStringLiteral("AnulareDoarDefectPropriu"));
    FswCorectareDoarDefectPropriu = comutator(UserDataSet, QStringLiteral("CorectareDoarDefectPropriu"));
    FUserNameOrvellSecundar.clear();
    FUserNameOrvellSecundar_Nume.clear();
    return true;
}

void TZRConnection::LogOffZROrvell() {
    // Ends only the operators' login. FUserNameZR with its rights and the three switches keep
    // their values.
    FUserNameOrvell.clear();
    FUserNameOrvell_Nume.clear();
    FUserNameOrvellSecundar.clear();
    FUserNameOrvellSecundar_Nume.clear();
}

TZRConnection::TStareOperatori TZRConnection::StareOperatori() const {
    // The values go in by position, so their order must follow the fields of TStareOperatori. A
    // new operator field has to be added here and in RefaStareOperatori, or it is lost when the
    // state is restored.
    return {FUserNameOrvell,
            FUserNameOrvell_Nume,
            FUserNameOrvellSecundar,
            FUserNameOrvellSecundar_Nume,
            FswAnulareCitireProprie,
            FswAnulareDoarDefectPropriu,
            FswCorectareDoarDefectPropriu};
}

void TZRConnection::RefaStareOperatori(const TStareOperatori& AStare) {
    FUserNameOrvell = AStare.User;
    FUserNameOrvell_Nume = AStare.Nume;
    FUserNameOrvellSecundar = AStare.UserSec;
    FUserNameOrvellSecundar_Nume = AStare.NumeSec;
    FswAnulareCitireProprie = AStare.AnulareCitireProprie;
    FswAnulareDoarDefectPropriu = AStare.AnulareDoarDefectPropriu;
    FswCorectareDoarDefectPropriu = AStare.CorectareDoarDefectPropriu;
}

bool TZRConnection::UserNameOrvellEsteAdmin() const {
    // Only the first operator counts; an "Admin" in the second place gives false.
    return FUserNameOrvell.compare(QLatin1String("Admin"), Qt::CaseInsensitive) == 0;
}

// ---- services --------------------------------------------------------------------------------

bool TZRConnection::AdaugaDispozitieLivrare(int Numar) {
    const QString tabel = FTblNames.DispLivrare;
    // A table name cannot be passed as a parameter and is joined into the SQL, so it is checked
    // first. The values go in as parameters.
    VerificaNumeTabelSimplu(tabel);
    const SqlParams nr{{QStringLiteral("N"), Numar}};
    // False means that the number exists already; this query answers the usual case without a
    // failing insert.
    if (FucDL
            ->query(QStringLiteral("SELECT Numar, Creat FROM ") + tabel + QStringLiteral(" WHERE Numar=:N"),
                    nr)
            .rowCount() > 0)
        return false;
    const QDate zi = DataDePeServer().date();
    // The date as one number in the form yyyymmdd: 7 March 2024 gives 20240307.
    const int creatIn = zi.year() * 10000 + zi.month() * 100 + zi.day();
    try {
        // The unique key on Numar keeps two sessions from creating the same number.
        FucDL->exec(QStringLiteral("INSERT INTO ") + tabel +
                        QStringLiteral(" (Numar, Creat, CreatIn, CreatDe) VALUES(:N,") + FSQL_NOW +
                        QStringLiteral(",:CI,:UN)"),
                    {{QStringLiteral("N"), Numar},
                     {QStringLiteral("CI"), creatIn},
                     {QStringLiteral("UN"), FUserNameZR}});
    } catch (const EDatabaseDuplicateKey&) {
        // Another session inserted the number after the query above; the answer is the same as if
        // it had been found there.
        return false;
    }
    return true;
}

void TZRConnection::ActualizeazaCampuriCentralizator(const QString& TabelCampuri,
                                                     const QString& TabelDeModificat) {
    // Brings the columns of the second table into line with the rows of the first: an existing
    // column is altered, one not yet there is added. Columns that no row names are left alone.
    VerificaNumeTabelSimplu(TabelCampuri);
    VerificaNumeTabelSimplu(TabelDeModificat);
    const auto coloane = [&] {
        // The condition is never true, so the query returns the column descriptions without any
        // rows.
        return FucDL
            ->query(QStringLiteral("SELECT * FROM ") + TabelDeModificat + QStringLiteral(" WHERE 1=0"))
            .fields;
    };
    std::vector<FieldDef> campuri = coloane();
    const DbResult def =
        FucDL->query(QStringLiteral("SELECT * FROM ") + TabelCampuri + QStringLiteral(" ORDER BY Ordine"));
    const auto are = [&](const QString& n) {
        for (const FieldDef& f : campuri)
            if (sameFieldName(f.Name, n))
                return true;
        return false;
    };
    // Adds a column only when it is not there yet and, unlike the main branch below, does not
    // alter an existing one.
    const auto adauga = [&](const QString& n, FieldType tip, bool variabil, int marime) {
        if (!are(n))
            AdaugaCampTabelDacaLipseste(campuri, FTip, *FucDL, TabelDeModificat, n, tip, variabil, marime,
                                        false, false, QString(), QVariant(), false, 2);
    };
    for (int i = 0; i < def.rowCount(); ++i) {
        const QString n = def.value(i, u"Nume").toString().trimmed();
        if (n.isEmpty())
            continue;
        // Column names come from the administrator: only plain identifiers reach SQL.
        VerificaIdentificatorSimplu(n);
        const bool contor = !def.value(i, u"Contor_TabelSursa").toString().isEmpty();
        std::optional<FieldType> tip;
        int marime = 0;
        // A counter is a Float column and needs no type or length in its row. For the others both
        // are read from the row.
        if (contor) {
            tip = FieldType::Float;
        } else {
            tip = TipCampDinNume(def.value(i, u"Tip").toString());
            marime = def.value(i, u"Lungime").toInt();
        }
        // A type name that is not recognised skips the whole row, its companion columns included.
        if (!tip)
            continue;
        if (are(n))
            ModificaCampTabel(&campuri, FTip, *FucDL, TabelDeModificat, n, *tip, true, marime, false, false,
                              QString(), {}, false, 2);
        else
            adauga(n, *tip, true, marime);
        // Companion columns take the name of the main one: "Ore" can bring "OreTotal" for a
        // running total, and "OreModificat" with "OreModificatData" for who changed it and when.
        const QString contorTip = def.value(i, u"Contor_Tip").toString();
        if (contorTip == kContorNumarCititePerTotal || contorTip == kContorOreCititePerTotal)
            adauga(n + QStringLiteral("Total"), FieldType::Float, true, 0);
        if (!def.value(i, u"RetineCineAModificat").toString().isEmpty()) {
            adauga(n + QStringLiteral("Modificat"), FieldType::String, false, 20);
            adauga(n + QStringLiteral("ModificatData"), FieldType::DateTime, false, 0);
        }
        // Read again from the server, so that the next row sees the columns just made, also when
        // it bears the name of a companion.
        campuri = coloane();
    }
}

bool TZRConnection::AsiguraCheiUniceOrvell() {
    // Both results are stored before they are combined; calls joined directly by || would skip the
    // second index whenever the first returned true. AdaugaDispozitieLivrare relies on the unique
    // key on Numar.
    const bool setari = CreeazaIndex(FTip, *FucDL, FTblNames.SetariZROrvell, QStringLiteral("UK_Cheie"),
                                     QStringLiteral("Categorie,Denumire"), true);
    const bool dispozitii = CreeazaIndex(FTip, *FucDL, FTblNames.DispLivrare, QStringLiteral("UK_Numar"),
                                         QStringLiteral("Numar"), true);
    return setari || dispozitii;
}

bool TZRConnection::LaFerUsaDoarCodBareTocPendarSrv_SeriePrEx(const QString& ASerie) const {
    if (!FLaFerUsaDoarCodBareTocPendarSrv)
        return false;
    // With the setting on, only the listed series are exempt, compared with regard to case. For
    // the list "A1", the series "A1" gives false, while "a1", "B2" and an empty series give true.
    return ASerie.isEmpty() || !FSeriiExceptateCodbareTocPendar.contains(ASerie, Qt::CaseSensitive);
}

} // namespace zr
