// The connection object without a server: registry settings, port lists and knocking, the
// connection-loss policy and the frame-barcode rule.
#include "foundation/ZRConnection.h"

#include "foundation/FunctiiGenerale.h"
#include "platform/Registry.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/SqlStatement.h"
#include "platform/testing/TemporaryRegistryRoot.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace zr {
namespace {

// Qt 6.4 compares two empty lists with memcmp on a null pointer: compare as vectors.
std::vector<int> vec(const QList<int>& l) {
    return std::vector<int>(l.begin(), l.end());
}

// gtest builds a new fixture object for each TEST_F, so each test gets its own dir. Cases that
// loop inside one test share it, and therefore delete the key themselves before writing the next
// case.
class ZRConn : public ::testing::Test {
protected:
    testing::TemporaryRegistryRoot dir;
    // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to write
    // settings without a valid root.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Stores every value as text, numbers included, so the connection has to convert them when it
    // reads. Values already in the key stay unless they are named again. A failed ASSERT leaves
    // only this helper: the failure is recorded, but the calling test carries on.
    static void scrie(RegistryRoot root, const QString& key,
                      const QList<std::pair<QString, QString>>& values) {
        Registry r(root);
        ASSERT_TRUE(r.OpenKey(key, true));
        for (const auto& v : values)
            r.WriteString(v.first, v.second);
    }
    static void scrie(RegistryRoot root, const QList<std::pair<QString, QString>>& values) {
        scrie(root, kCheieRegistryZROrvell, values);
    }
};

TEST(ZRConnPorts, PortListSplitsIntoKnockingAndPort) {
    struct Case {
        const char* text;
        int port;
        QList<int> knock;
    };
    // The last item that is not empty is the port and the ones before it are knocked, in order:
    // "7000,8000,3306" gives port 3306 and knocks 7000, 8000. Empty items are dropped, so
    // "7000,,3306," still ends in 3306. Text that is not a number becomes 0 and keeps its place,
    // and a leading blank is enough for that: " 3306" gives port 0.
    const Case cases[] = {
        {"3306", 3306, {}},
        {"7000,8000,3306", 3306, {7000, 8000}},
        {",,3306", 3306, {}},
        {"abc", 0, {}},
        {"", 0, {}},
        {"7000,x,3306", 3306, {7000, 0}},
        {"7000,,3306,", 3306, {7000}},
        {" 3306", 0, {}},
    };
    for (const Case& c : cases) {
        // Starts at -1, a value no case expects, so a call that left the port unset would fail
        // even where 0 is the right answer.
        int port = -1;
        EXPECT_EQ(vec(ListaPortKnockingDinText(QLatin1String(c.text), port)), vec(c.knock)) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
}

TEST(ZRConnPrefix, ProductDatabaseAndPrefixPerServer) {
    struct Case {
        ServerType type;
        const char* db;
        const char* prefix;
    };
    // MySQL and SQL Server get a database of their own, the given name plus "_zrorvell", and SQL
    // Server adds the dbo schema to the prefix. PostgreSQL stays in the given database and uses a
    // schema instead. SQLite has neither, so its table names go without a prefix.
    const Case cases[] = {
        {ServerType::MySQL, "fab_zrorvell", "fab_zrorvell."},
        {ServerType::SQLServer, "fab_zrorvell", "fab_zrorvell.dbo."},
        {ServerType::PostgreSQL, "fab", "zrorvell."},
        {ServerType::SQLite, "", ""},
    };
    for (const Case& c : cases) {
        const BazaOrvell b = BazaOrvellPentru(c.type, QStringLiteral("fab"));
        EXPECT_EQ(b.DatabaseOrvell, QLatin1String(c.db));
        EXPECT_EQ(b.Prefix, QLatin1String(c.prefix));
    }
}

TEST(ZRConnSession, SqlServerSessionsMeetTheFilteredIndexes) {
    const QStringList s = TZRConnection::SqlSesiuneSQLServer();
    // Each option the filtered indexes need, once, with the value they need.
    const struct {
        const char* optiune;
        const char* valoare;
    } cerute[] = {{"QUOTED_IDENTIFIER", "ON"},  {"ANSI_NULLS", "ON"}, {"ANSI_PADDING", "ON"},
                  {"ANSI_WARNINGS", "ON"},      {"ARITHABORT", "ON"}, {"CONCAT_NULL_YIELDS_NULL", "ON"},
                  {"NUMERIC_ROUNDABORT", "OFF"}};
    for (const auto& c : cerute) {
        const QString set =
            QStringLiteral("SET %1 %2").arg(QLatin1String(c.optiune), QLatin1String(c.valoare));
        // count compares whole list entries, so each option needs its own statement. One entry
        // such as "SET ANSI_NULLS, ANSI_PADDING ON" would count as 0 for both options.
        EXPECT_EQ(s.count(set), 1) << set.toStdString();
    }
    // Fixes how SQL Server reads date text, which otherwise follows the language of the login:
    // with ymd, 2024-02-01 is the first of February for every user.
    EXPECT_TRUE(s.contains(QStringLiteral("SET DATEFORMAT ymd")));
    // Plain statements: nothing the parameter scanner would take for a value.
    for (const QString& sql : s)
        EXPECT_TRUE(statementParameters(sql, ServerType::SQLServer).isEmpty()) << sql.toStdString();
}

TEST_F(ZRConn, SettingsReadWithDefaultsAndRangeChecks) {
    scrie(RegistryRoot::CurrentUser, {{QStringLiteral("ServerType"), QStringLiteral("PostgreSQL")},
                                      {QStringLiteral("Database"), QStringLiteral("fabrica")},
                                      {QStringLiteral("PortNum"), QStringLiteral("0")}});
    // Each value here meets a different rule: a number below its range, a choice that does not
    // exist, a valid choice, a list with blanks around it, a port that is not a number, and text
    // to be trimmed.
    scrie(RegistryRoot::LocalMachine,
          {{QStringLiteral("ClientSrv_SessionTimeout"), QStringLiteral("0")},
           {QStringLiteral("AfisProdLiv"), QStringLiteral("7")},
           {QStringLiteral("CodUnicitatePendar"), QStringLiteral("1")},
           {QStringLiteral("PrefixeLocatii"), QStringLiteral("  A-\r\nB-\r\n  ")},
           {QStringLiteral("PortPendarSrv"), QStringLiteral("not a number")},
           {QStringLiteral("ClientSrv_WhiteIPList"), QStringLiteral(" 10.0.0.1 ")}});
    QString err;
    TZRConnection c(false, nullptr, err);
    // Values that cannot be used are replaced without a message, so an empty err does not mean
    // that every stored setting was accepted.
    EXPECT_EQ(err, QString());
    EXPECT_EQ(c.Port(), 5432); // PostgreSQL without a port
    EXPECT_EQ(c.Database(), QStringLiteral("fabrica"));
    EXPECT_EQ(c.SQL_DB_Orvell(), QStringLiteral("tavermo."));
    EXPECT_EQ(c.SQL_NOW(), QStringLiteral("NOW()"));
    // A timeout outside its range is moved to the nearest bound, here 0 to 1, while the
    // out-of-range choice on the next line goes back to its default.
    EXPECT_EQ(c.ClientSrv_SessionTimeout(), 1);
    EXPECT_EQ(c.AfisProdLiv(), TAfisProdLivrare::CodIntern); // out of range: default
    EXPECT_EQ(c.CodUnicitatePendar(), TCodUnicitatePendar::CodUnicOferta);
    // The text is split at line breaks and its outer blanks fall away: "  A-" becomes "A-", and
    // the last line, which holds only blanks, adds no entry.
    EXPECT_EQ(c.PrefixeLocatii(), (QStringList{QStringLiteral("A-"), QStringLiteral("B-")}));
    EXPECT_EQ(c.PortPendarSrv(), 57000);
    // Neither this port nor the next was written to the registry, so both checks show defaults.
    EXPECT_EQ(c.PortWebServer(), 9889);
    EXPECT_EQ(c.ClientSrv_Port(), 56000);
    EXPECT_EQ(c.ClientSrv_WhiteIPList(), QStringLiteral("10.0.0.1"));
    // The setter keeps the same lower bound as the reading and also has an upper one: 5000 becomes
    // 1380 and -3 becomes 1.
    c.SetClientSrv_SessionTimeout(5000);
    EXPECT_EQ(c.ClientSrv_SessionTimeout(), 1380);
    c.SetClientSrv_SessionTimeout(-3);
    EXPECT_EQ(c.ClientSrv_SessionTimeout(), 1);
}

TEST_F(ZRConn, TimeOutSettingsReachTheConnectionAndBadValuesFallBack) {
    // The expected defaults come from a default-constructed object, so changing a default there
    // needs no change in this table.
    const ConnectionSettings implicit;
    struct Case {
        const char* value;
        // Each case writes the same text to all three settings, and the columns show where their
        // ranges differ. 3000 is refused only for connecting, so that upper bound lies from 40 up
        // to 2999, while the other two lie from 3000 up to 99999.
        int connect, read, keepAlive; // expected; -1: the default
    } cases[] = {
        {nullptr, -1, -1, -1},    // missing
        {"40", 40, 40, 40},       // in range everywhere
        {"0", -1, 0, -1},         // 0 is "wait for ever" only for reading
        {"-5", -1, -1, -1},       // negative
        {"abc", -1, -1, -1},      // not a number
        {"100000", -1, -1, -1},   // above every bound
        {"3000", -1, 3000, 3000}, // too long to wait for a connection
    };
    // A port nobody listens on: the opening is refused at once.
    int portInchis = 0;
    {
        // listen without a port number lets the system choose a free one. The server is destroyed
        // at the end of this block, so the port is closed again before the cases use it.
        QTcpServer liber;
        ASSERT_TRUE(liber.listen(QHostAddress::LocalHost));
        portInchis = liber.serverPort();
    }
    for (const Case& k : cases) {
        SCOPED_TRACE(k.value ? k.value : "(missing)");
        {
            Registry r(RegistryRoot::CurrentUser);
            // Starts each case from an empty key. Otherwise the case with missing values would
            // read what an earlier case had left, and the result would depend on the order of the
            // table.
            r.DeleteKey(kCheieRegistryZROrvell);
        }
        scrie(RegistryRoot::CurrentUser, {{QStringLiteral("ServerType"), QStringLiteral("PostgreSQL")},
                                          {QStringLiteral("HostName"), QStringLiteral("127.0.0.1")},
                                          {QStringLiteral("PortNum"), QString::number(portInchis)}});
        if (k.value)
            scrie(RegistryRoot::CurrentUser,
                  {{QStringLiteral("TimeoutConectare"), QString::fromLatin1(k.value)},
                   {QStringLiteral("TimeoutCitire"), QString::fromLatin1(k.value)},
                   {QStringLiteral("KeepAliveSecunde"), QString::fromLatin1(k.value)}});
        QString err;
        TZRConnection c(false, nullptr, err);
        EXPECT_EQ(err, QString());
        // What the database connection was given when the opening was tried.
        c.Connect(err);
        // The opening has to fail here, yet the settings handed to the database connection can
        // still be read from it afterwards.
        EXPECT_FALSE(c.Connected());
        const ConnectionSettings& s = c.ucDL().settings();
        // Only -1 stands for the default. The test is "< 0" because 0 is a real expected value for
        // reading.
        EXPECT_EQ(s.connectTimeoutSeconds, k.connect < 0 ? implicit.connectTimeoutSeconds : k.connect);
        EXPECT_EQ(s.readTimeoutSeconds, k.read < 0 ? implicit.readTimeoutSeconds : k.read);
        EXPECT_EQ(s.keepAliveIdleSeconds, k.keepAlive < 0 ? implicit.keepAliveIdleSeconds : k.keepAlive);
    }
}

TEST_F(ZRConn, PortNumIsTheListWhenPortNumStrIsMissing) {
    struct Case {
        const char* serverType;
        const char* portNum;
        const char* portNumStr; // nullptr: not written
        int port;
        QList<int> knock;
        const char* prefix;
    };
    // A filled PortNumStr wins over PortNum: "1433" with "7000,8000,1434" connects to 1434 and
    // knocks the other two. When PortNumStr is missing or empty, PortNum decides, and a 0 there
    // becomes 5432 for PostgreSQL but stays 0 for MySQL.
    const Case cases[] = {
        {"MySQL", "3307", nullptr, 3307, {}, "fabrica."},
        {"MySQL", "0", nullptr, 0, {}, "fabrica."}, // the driver's default
        {"SQL Server", "1433", "7000,8000,1434", 1434, {7000, 8000}, "fabrica.dbo."},
        {"PostgreSQL", "0", "", 5432, {}, "tavermo."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serverType);
        Registry r(RegistryRoot::CurrentUser);
        // Without this, a PortNumStr written by one case would still be found by a later case that
        // leaves it out.
        r.DeleteKey(kCheieRegistryZROrvell);
        QList<std::pair<QString, QString>> v{{QStringLiteral("ServerType"), QLatin1String(c.serverType)},
                                             {QStringLiteral("Database"), QStringLiteral("fabrica")},
                                             {QStringLiteral("PortNum"), QLatin1String(c.portNum)}};
        // A missing value and a value written as empty text are separate cases, so nullptr and ""
        // must not be merged in the table.
        if (c.portNumStr)
            v.append({QStringLiteral("PortNumStr"), QLatin1String(c.portNumStr)});
        scrie(RegistryRoot::CurrentUser, v);
        QString err;
        TZRConnection z(false, nullptr, err);
        EXPECT_EQ(z.Port(), c.port);
        EXPECT_EQ(vec(z.PortKnockingList()), vec(c.knock));
        EXPECT_EQ(z.SQL_DB_Orvell(), QLatin1String(c.prefix));
    }
}

TEST_F(ZRConn, SavedSettingsReadBackAndThePasswordSurvivesAnyCharacter) {
    // Holds both kinds of quotes, a backslash, letters beyond Latin-1, a character that takes two
    // UTF-16 units, a line break and a control character. Storage that escapes or narrows any of
    // them wrongly changes the password.
    const QString parola = QStringLiteral("Pă'r\"ola\\ Ș中\U0001F600 \n\x01");
    {
        QString err;
        TZRConnection c(false, nullptr, err);
        c.SetServerType(QStringLiteral("MySQL"));
        c.SetDatabase(QStringLiteral("fabrica"));
        c.SetHostN(QStringLiteral("db.local"));
        c.SetUserN(QStringLiteral("zr"));
        c.SetPassword(parola);
        c.SetPortList(QStringLiteral("7000,3306"));
        c.SetIntarzierePornire(5);
        // The remaining settings are set after this call, so their read-back further down rests on
        // the later SaveSettings(true).
        c.SaveSettings(false, err);
        EXPECT_EQ(err, QString());
        c.SetSeriiExceptateCodbareTocPendar(QStringLiteral("S1\r\nS2"));
        c.PrefixeLocatii() = QStringList{QStringLiteral("P1"), QStringLiteral("P2")};
        c.SetAfisProdLiv(TAfisProdLivrare::DirectCodUnicOferta);
        c.SetClientSrv_SessionTimeout(90);
        c.SaveSettings(true, err);
        EXPECT_EQ(err, QString());
    }
    Registry r(RegistryRoot::CurrentUser);
    ASSERT_TRUE(r.OpenKeyReadOnly(kCheieRegistryZROrvell));
    EXPECT_NE(r.ReadString(QStringLiteral("Parola")), parola); // not kept in clear
    EXPECT_EQ(r.ReadString(QStringLiteral("PortNumStr")), QStringLiteral("7000,3306"));
    // PortNum receives only the port to connect to, the last item of the list, while PortNumStr
    // keeps the whole text.
    EXPECT_EQ(r.ReadString(QStringLiteral("PortNum")), QStringLiteral("3306"));
    // Both kinds of connection must find what a client saved. Servers do not read the per-user
    // key, so the pass with true shows that saving also reaches the place they read.
    for (bool server : {false, true}) {
        QString err;
        TZRConnection c(server, nullptr, err);
        EXPECT_EQ(err, QString());
        EXPECT_EQ(c.Password(), parola);
        EXPECT_EQ(c.HostN(), QStringLiteral("db.local"));
        EXPECT_EQ(c.Port(), 3306);
        EXPECT_EQ(vec(c.PortKnockingList()), std::vector<int>{7000});
        EXPECT_EQ(c.IntarzierePornire(), 5);
        EXPECT_EQ(c.SeriiExceptateCodbareTocPendar(), QStringLiteral("S1\r\nS2"));
        EXPECT_EQ(c.PrefixeLocatii(), (QStringList{QStringLiteral("P1"), QStringLiteral("P2")}));
        EXPECT_EQ(c.AfisProdLiv(), TAfisProdLivrare::DirectCodUnicOferta);
        EXPECT_EQ(c.ClientSrv_SessionTimeout(), 90);
    }
    // A Latin-1 password keeps the one-byte-per-character scramble, both ways.
    EXPECT_EQ(CodificaParola(CodificaParola(parola)), parola);
    // ÿ is U+00FF, the last Latin-1 character, so the upper edge is covered too. The check above
    // applies CodificaParola twice because the same function scrambles and restores.
    const QString latin = QStringLiteral("abcÿ");
    for (int i = 0; i < latin.size(); ++i)
        EXPECT_LT(CodificaParola(latin).at(i).unicode(), 256);
}

TEST_F(ZRConn, OldPerUserKeyIsMigratedOnlyIntoAnEmptyKey) {
    // The old key spells the name "DataBase", and the value must still come back through
    // Database().
    scrie(RegistryRoot::CurrentUser, kCheieRegistryVeche,
          {{QStringLiteral("DataBase"), QStringLiteral("veche")},
           {QStringLiteral("ServerType"), QStringLiteral("MySQL")},
           {QStringLiteral("NrPost"), QStringLiteral("3")}});
    {
        QString err;
        // Constructing the client connection is enough to copy the old values; no save is called.
        TZRConnection c(false, nullptr, err);
        EXPECT_EQ(c.Database(), QStringLiteral("veche"));
        EXPECT_EQ(c.ServerType(), QStringLiteral("MySQL"));
    }
    Registry r(RegistryRoot::CurrentUser);
    ASSERT_TRUE(r.OpenKeyReadOnly(kCheieRegistryZROrvell));
    // NrPost is read straight from the new key to show that the migration copied it along with the
    // values checked above.
    EXPECT_EQ(r.ReadString(QStringLiteral("NrPost")), QStringLiteral("3"));
    ASSERT_TRUE(r.OpenKeyReadOnly(kCheieRegistryVeche)); // nothing deleted
    // The new key now holds values, so the ServerType changed in the old key must not be copied
    // again: the next client still reports "MySQL" from the first migration, not "SQL Server".
    scrie(RegistryRoot::CurrentUser, {{QStringLiteral("Database"), QStringLiteral("noua")}});
    scrie(RegistryRoot::CurrentUser, kCheieRegistryVeche,
          {{QStringLiteral("ServerType"), QStringLiteral("SQL Server")}});
    QString err;
    TZRConnection c(false, nullptr, err);
    EXPECT_EQ(c.Database(), QStringLiteral("noua"));
    EXPECT_EQ(c.ServerType(), QStringLiteral("MySQL"));
    // The servers never read the per-user key.
    TZRConnection s(true, nullptr, err);
    // Stays empty although both per-user keys hold a database name by now.
    EXPECT_EQ(s.Database(), QString());
}

TEST_F(ZRConn, UndefinedServerTypeOpensNothing) {
    QString err;
    TZRConnection c(false, nullptr, err);
    // No ServerType was written, so Connect gives up before any opening and reports through err
    // instead of throwing. The login below, which needs a database, throws instead.
    c.Connect(err);
    EXPECT_EQ(err, QStringLiteral("ServerType undefined."));
    EXPECT_FALSE(c.Connected());
    EXPECT_EQ(c.SetariZROrvell(), nullptr);
    // An empty name is answered without asking the (absent) server.
    EXPECT_FALSE(c.TableExists_DL(QString(), false));
    EXPECT_FALSE(c.TableExists_Orvell(QString(), true));
    EXPECT_THROW(
        c.LoginZROrvell(*std::make_unique<ClientDataSet>(), QStringLiteral("USER00001x"), false, false),
        EDatabaseError);
}

int g_asteptat = 0;
// Takes the place of the real wait, so the test can check the requested time without spending it.
// The total is global because a plain function has no object to keep it in, so it must be set to 0
// before use.
void asteaptaFals(int ms) {
    g_asteptat += ms;
}

TEST_F(ZRConn, ConnectionLossReconnectsSilentlyOnceThenAsks) {
    using A = DbConnection::LostAnswer;
    QString err;
    TZRConnection c(false, nullptr, err);
    QStringList intrebari;
    bool raspuns = false;
    // raspuns is captured by reference, so changing it later changes the user's answer without
    // setting the callback again.
    c.MessageDlg = [&](const QString& t, TMsgDlgType tip) {
        EXPECT_EQ(tip, mtError);
        intrebari.append(t);
        return raspuns;
    };
    // Called directly in place of a successful opening. Each call grants one reconnection without
    // a question, and the first loss uses it up.
    c.AfterConnect();
    EXPECT_EQ(c.ConnectionLost(), A::Reconnect); // the first loss after a connection
    EXPECT_TRUE(intrebari.isEmpty());
    EXPECT_EQ(c.ConnectionLost(), A::Raise); // the user said no
    ASSERT_EQ(intrebari.size(), 1);
    EXPECT_EQ(intrebari.front(),
              QStringLiteral("Eroare de comunicare cu server-ul!\r\nSe va încerca reconectarea."));
    raspuns = true;
    EXPECT_EQ(c.ConnectionLost(), A::Reconnect);
    c.AfterConnect();
    // The call to AfterConnect renewed the silent attempt, so this loss asks nothing. The count
    // stays at 2: one question answered no and one answered yes.
    EXPECT_EQ(c.ConnectionLost(), A::Reconnect);
    EXPECT_EQ(intrebari.size(), 2);

    // Without a question callback: wait 3 s, then reconnect.
    c.MessageDlg = {};
    const FunctieAsteptare vechi = SetFunctieAsteptare(&asteaptaFals);
    g_asteptat = 0;
    // The silent attempt was already used by the previous loss, so this one goes through the wait.
    EXPECT_EQ(c.ConnectionLost(), A::Reconnect);
    EXPECT_EQ(g_asteptat, 3000);
    // The wait function is shared by the whole process. Leaving the fake in place would make later
    // tests skip their waits.
    SetFunctieAsteptare(vechi);

    // A stopping service never reconnects, not even the first time.
    c.AfterConnect();
    c.ServiceTerminated = [] { return true; };
    EXPECT_EQ(c.ConnectionLost(), A::Raise);
    EXPECT_TRUE(c.ConnectionOK());
}

TEST_F(ZRConn, ListedPortsAreKnockedBeforeConnecting) {
    QTcpServer a, b;
    ASSERT_TRUE(a.listen(QHostAddress::LocalHost));
    ASSERT_TRUE(b.listen(QHostAddress::LocalHost));
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // Keeps the number of a port that was free a moment ago. Once the server is closed, connecting
    // there is refused.
    const quint16 nobody = closed.serverPort();
    closed.close();
    QString err;
    TZRConnection c(false, nullptr, err);
    c.SetServerType(QStringLiteral("PostgreSQL"));
    c.SetHostN(QStringLiteral("127.0.0.1"));
    c.SetDatabase(QStringLiteral("x"));
    c.SetPortList(QStringLiteral("%1,%2,%3").arg(a.serverPort()).arg(b.serverPort()).arg(nobody));
    QElapsedTimer t;
    t.start();
    c.Connect(err);
    EXPECT_FALSE(err.isEmpty()); // nothing listens on the last port
    EXPECT_FALSE(c.Connected());
    EXPECT_LT(t.elapsed(), 5000);
    // The knocks came while Connect was running, and the system queued them for the listening
    // sockets, so they can still be accepted here afterwards.
    EXPECT_TRUE(a.waitForNewConnection(2000));
    EXPECT_TRUE(b.waitForNewConnection(2000));
    // A single port knocks nothing.
    c.SetPortList(QString::number(nobody));
    EXPECT_TRUE(c.PortKnockingList().isEmpty());
}

TEST_F(ZRConn, FrameBarcodeRuleAndItsExceptions) {
    QString err;
    TZRConnection c(true, nullptr, err);
    c.SetSeriiExceptateCodbareTocPendar(QStringLiteral("S70\r\nAlu 5"));
    struct Case {
        bool on;
        const char* serie;
        bool result;
    };
    // With the rule on, a series is exempt only if it equals a whole line of the list, case
    // included: "S70" is exempt, "s70" and "S7" are not. An empty series is not exempt, and with
    // the rule off the answer is false.
    const Case cases[] = {
        {false, "X", false}, {true, "", true},       {true, "S70", false},
        {true, "s70", true}, {true, "Alu 5", false}, {true, "S7", true},
    };
    for (const Case& k : cases) {
        c.SetLaFerUsaDoarCodBareTocPendarSrv(k.on);
        EXPECT_EQ(c.LaFerUsaDoarCodBareTocPendarSrv_SeriePrEx(QLatin1String(k.serie)), k.result) << k.serie;
    }
}

} // namespace
} // namespace zr
