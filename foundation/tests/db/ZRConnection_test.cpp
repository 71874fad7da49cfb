// The connection object, the settings table and the DDL against live PostgreSQL and MariaDB
// servers (scripts/dbservers.sh). Each test works in databases of its own, created here and
// dropped afterwards, with the connection settings in a registry of its own.
#include "foundation/FunctiiGeneraleBD.h"
#include "foundation/QKDefs.h"
#include "foundation/SetariDateCDS.h"
#include "foundation/VerificaLoginZR.h"
#include "foundation/ZRConnection.h"
#include "platform/Exceptions.h"
#include "platform/Registry.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbCatalog.h"
#include "platform/testing/LiveDb.h"
#include "platform/testing/TemporaryRegistryRoot.h"

#include <QThread>
#include <gtest/gtest.h>

#include <optional>

namespace zr {
namespace {

// Runs each test once per server kind, against a connection that has read its settings from the
// registry. SetUp creates the databases, fills the tables through setupDb, writes the settings and
// only then opens conn, so a test starts with a connected object over a known schema. Tests act
// mainly through conn and check the result through setupDb, a separate session that sees what
// really reached the server. adminDb stays outside the test's databases, so it can drop them and
// end conn's session from without.
class LiveZR : public testing::LiveDbTest {
protected:
    // The template for the other connections: setupDb takes a copy with another database name, and
    // writeRegistry takes the host and port from here.
    ConnectionSettings admin;
    std::unique_ptr<DbConnection> adminDb; // on the test server's own database
    std::unique_ptr<DbConnection> setupDb; // on the test's main database
    // Optional so that it starts in SetUp, after the skip check, and ends in TearDown once the
    // connections are closed.
    std::optional<testing::TemporaryRegistryRoot> registry;
    // Names the main database and, on MariaDB, the second one as base + "_zrorvell". It stays
    // empty until SetUp has chosen it, which TearDown checks before dropping.
    QString base;
    // PostgreSQL roles belong to the whole server and survive DROP DATABASE, so a test that
    // creates one lists it here for TearDown.
    QStringList roles;
    std::unique_ptr<TZRConnection> conn;

    QString blob() const { return pg() ? QStringLiteral("BYTEA") : QStringLiteral("LONGBLOB"); }
    QString memo() const { return pg() ? QStringLiteral("TEXT") : QStringLiteral("LONGTEXT"); }
    QString dateTime() const { return pg() ? QStringLiteral("TIMESTAMP") : QStringLiteral("DATETIME"); }
    // The product prefix as the connection builds it.
    QString prod() const { return pg() ? QStringLiteral("zrorvell.") : base + QStringLiteral("_zrorvell."); }
    // Ends in a dot, so a table name can be appended directly: a schema on PostgreSQL, the
    // database itself on MariaDB, for example "tavermo.UsersList" against base + ".UsersList".
    QString main() const { return pg() ? QStringLiteral("tavermo.") : base + u'.'; }

    void SetUp() override {
        LiveDbTest::SetUp();
        // A skip inside the base SetUp returns only from that function, so this one has to leave
        // by itself before it touches a server.
        if (IsSkipped())
            return;
        admin = liveSettings();
        ASSERT_TRUE(registry.emplace().isValid());
        base = testing::liveDbUniqueName(QStringLiteral("zrf"));
        adminDb = std::make_unique<DbConnection>(admin);
        adminDb->open();
        ConnectionSettings s = admin;
        // PostgreSQL keeps both halves as schemas of one database; MariaDB has no schemas inside a
        // database, so there the product half is a second database.
        if (pg()) {
            adminDb->exec(QStringLiteral("CREATE DATABASE ") + base);
            s.database = base;
            setupDb = std::make_unique<DbConnection>(s);
            setupDb->open();
            setupDb->exec(QStringLiteral("CREATE SCHEMA tavermo"));
            setupDb->exec(QStringLiteral("CREATE SCHEMA zrorvell"));
        } else {
            adminDb->exec(QStringLiteral("CREATE DATABASE ") + base);
            adminDb->exec(QStringLiteral("CREATE DATABASE ") + base + QStringLiteral("_zrorvell"));
            s.database = base;
            setupDb = std::make_unique<DbConnection>(s);
            setupDb->open();
        }
        // The tables and the registry values must exist before connectNew, because connecting
        // reads the settings from the registry and the station limit from SetariDateLoc.
        createTables();
        writeRegistry(admin.user, admin.password);
        connectNew(conn);
        // createTables declares no unique keys, so the first call finds work and returns true; the
        // second finds it done and returns false.
        ASSERT_TRUE(conn->AsiguraCheiUniceOrvell());
        ASSERT_FALSE(conn->AsiguraCheiUniceOrvell());
    }

    // The connections close before their databases are dropped, and the private registry goes
    // last.
    void TearDown() override {
        conn.reset();
        setupDb.reset();
        // TearDown also runs after a skipped or failed SetUp, when adminDb may be null or base
        // still empty.
        if (adminDb && !base.isEmpty()) {
            if (pg()) {
                // PostgreSQL refuses to drop a database that has sessions; FORCE ends any that a
                // failed test left behind.
                adminDb->exec(QStringLiteral("DROP DATABASE IF EXISTS ") + base +
                              QStringLiteral(" WITH (FORCE)"));
                // Roles go after the database: PostgreSQL will not drop a role that still holds
                // grants, and those grants disappear with the objects they were given on.
                for (const QString& r : roles)
                    adminDb->exec(QStringLiteral("DROP ROLE IF EXISTS ") + r);
            } else {
                adminDb->exec(QStringLiteral("DROP DATABASE IF EXISTS ") + base);
                adminDb->exec(QStringLiteral("DROP DATABASE IF EXISTS ") + base +
                              QStringLiteral("_zrorvell"));
            }
        }
        registry.reset();
    }

    // Creates the main tables and then the product tables, with the few rows the tests count on.
    // The types that differ between the servers come from blob(), memo() and dateTime().
    void createTables() {
        // Builds R0 to R43, 44 columns, each with its leading comma, so the text fits straight
        // behind the last fixed column of UsersList.
        QString rights;
        for (int i = 0; i <= 43; ++i)
            rights += QStringLiteral(", R%1 VARCHAR(1)").arg(i);
        // The seeded values return in the tests: the limit 30, the Posturi row 'Debitare', and
        // CentrComenzi.Existent with length 10, which the summary test widens to 20.
        const QStringList ddl{
            QStringLiteral("CREATE TABLE %1SetariDateLoc (Categorie VARCHAR(100), Denumire VARCHAR(100), "
                           "ValInt INTEGER)")
                .arg(main()),
            QStringLiteral("INSERT INTO %1SetariDateLoc VALUES ('ZROrvell', 'ZROrvell_NrMAX_Posturi', 30)")
                .arg(main()),
            QStringLiteral(
                "CREATE TABLE %1UsersList (UserName VARCHAR(50), Password %2, NewPassword %2, Dezactivat "
                "VARCHAR(1), FiltruObligOferte VARCHAR(100)%3)")
                .arg(main(), blob(), rights),
            QStringLiteral(
                "CREATE TABLE %1SetariZROrvell (Categorie VARCHAR(100) NOT NULL, Denumire VARCHAR(100) NOT "
                "NULL, ValAnsiStr %2, ValStr %3, ValInt INTEGER, ValFloat DOUBLE PRECISION, ValBool "
                "VARCHAR(1), ValBlob %2)")
                .arg(prod(), blob(), memo()),
            QStringLiteral("CREATE TABLE %1Posturi (ID INTEGER, Nume VARCHAR(50))").arg(prod()),
            QStringLiteral("INSERT INTO %1Posturi VALUES (1, 'Debitare')").arg(prod()),
            QStringLiteral(
                "CREATE TABLE %1DispLivrare (Numar INTEGER NOT NULL, Creat %2, CreatIn INTEGER, CreatDe "
                "VARCHAR(50))")
                .arg(prod(), dateTime()),
            QStringLiteral(
                "CREATE TABLE %1Utilizatori (ID INTEGER, UserName VARCHAR(50), Nume VARCHAR(100), Parola "
                "VARCHAR(50), PrefixLogin VARCHAR(10), AnulareCitireProprie VARCHAR(1))")
                .arg(prod()),
            QStringLiteral("CREATE TABLE %1CentrComenzi (ID INTEGER, Existent VARCHAR(10))").arg(prod()),
            QStringLiteral(
                "CREATE TABLE %1CentrComenzi_Campuri (Ordine INTEGER, Nume VARCHAR(64), Tip VARCHAR(20), "
                "Lungime INTEGER, Contor_TabelSursa VARCHAR(50), Contor_Tip VARCHAR(50), "
                "RetineCineAModificat VARCHAR(1))")
                .arg(prod()),
        };
        for (const QString& s : ddl)
            setupDb->exec(s);
    }

    // User and password are parameters so that a test can log in wrongly or under another role;
    // everything else stays as SetUp chose it. The password is stored encoded by CodificaParola. A
    // failed ASSERT here leaves only this helper, and the caller goes on.
    void writeRegistry(const QString& user, const QString& password) {
        Registry r(RegistryRoot::CurrentUser);
        ASSERT_TRUE(r.OpenKey(kCheieRegistryZROrvell, true));
        r.WriteString(QStringLiteral("ServerType"),
                      pg() ? QStringLiteral("PostgreSQL") : QStringLiteral("MySQL"));
        r.WriteString(QStringLiteral("Database"), base);
        r.WriteString(QStringLiteral("HostName"), admin.host);
        r.WriteString(QStringLiteral("User"), user);
        r.WriteString(QStringLiteral("Parola"), CodificaParola(password));
        r.WriteString(QStringLiteral("PortNumStr"), QString::number(admin.port));
    }

    // Hands the object back through a parameter because ASSERT macros work only in functions
    // returning void. Both the constructor and Connect report through err, so it is checked after
    // each.
    void connectNew(std::unique_ptr<TZRConnection>& c) {
        QString err;
        // The new object is built before the assignment destroys the old one, so a test that needs
        // the old session closed first calls conn.reset() itself.
        c = std::make_unique<TZRConnection>(false, nullptr, err);
        ASSERT_EQ(err, QString());
        c->Connect(err);
        ASSERT_EQ(err, QString());
        ASSERT_TRUE(c->Connected());
    }

    // The condition is false for every row, so the answer carries the column definitions and no
    // data. Going through setupDb shows the table as the server has it, not as conn may remember
    // it.
    std::vector<FieldDef> columns(const QString& table) {
        return setupDb->query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1=0")).fields;
    }
    // The result points into cols and is valid only as long as that vector is. A missing column
    // gives nullptr.
    const FieldDef* column(const std::vector<FieldDef>& cols, const char* name) {
        for (const FieldDef& f : cols)
            if (sameFieldName(f.Name, QString::fromLatin1(name)))
                return &f;
        return nullptr;
    }
    qint64 count(const QString& sql, const SqlParams& p = {}) { return setupDb->scalar(sql, p).toLongLong(); }

    // Asked through conn's own session, since the server answers for whoever asks. A reconnection
    // brings a new id, so it is read again before each kill.
    qint64 sessionId() {
        return conn->ucDL()
            .scalar(pg() ? QStringLiteral("SELECT pg_backend_pid()")
                         : QStringLiteral("SELECT CONNECTION_ID()"))
            .toLongLong();
    }
    void killSession(qint64 id) {
        if (pg())
            adminDb->exec(QStringLiteral("SELECT pg_terminate_backend(:pid)"), {{QStringLiteral("pid"), id}});
        else
            adminDb->exec(QStringLiteral("KILL CONNECTION %1").arg(id));
        // Ending a session is asynchronous on the server. The loop looks up to 100 times, 50 ms
        // apart, about 5 seconds, until the id has left the session list; otherwise the next
        // statement of conn could still find the session alive.
        const QString gone =
            pg() ? QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = :pid")
                 : QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = :pid");
        for (int i = 0; i < 100 && adminDb->scalar(gone, {{QStringLiteral("pid"), id}}).toLongLong() > 0; ++i)
            QThread::msleep(50);
    }
};

TEST_P(LiveZR, ConnectsByRegistryAndSetsUpTheProductDatabase) {
    // On PostgreSQL the product tables are a schema of the main database, so the name of the
    // product database is base itself.
    EXPECT_EQ(conn->DatabaseOrvell(), pg() ? base : base + QStringLiteral("_zrorvell"));
    EXPECT_TRUE(conn->swBazaOrvellExista());
    EXPECT_EQ(conn->SQL_DB_Orvell(), prod());
    EXPECT_EQ(conn->TblNames().Posturi, prod() + QStringLiteral("Posturi"));
    EXPECT_EQ(conn->TblNames().SetariZROrvell, prod() + QStringLiteral("SetariZROrvell"));
    EXPECT_EQ(NrMaxPosturi.load(), 30);
    // Both servers limit rows at the end of a query, so the text for the front of the SELECT is
    // empty.
    EXPECT_EQ(conn->LIMIT1(), QStringLiteral("LIMIT 1"));
    EXPECT_EQ(conn->TOP1(), QString());
    EXPECT_TRUE(conn->ConnectionOK());
    ASSERT_NE(conn->SetariZROrvell(), nullptr);
    // The product tables are reached through the names, without quoting, on both servers.
    EXPECT_EQ(conn->ucDL().scalar(QStringLiteral("SELECT Nume FROM ") + conn->TblNames().Posturi).toString(),
              QStringLiteral("Debitare"));
    const QDateTime now = conn->DataDePeServer();
    ASSERT_TRUE(now.isValid());
    // A day of tolerance absorbs a time zone difference between the server and this machine.
    EXPECT_LT(std::abs(now.secsTo(QDateTime::currentDateTime())), 24 * 3600);
    // A second Connect keeps what the first one fixed.
    QString err;
    conn->SetConnected(false);
    conn->Connect(err);
    EXPECT_EQ(err, QString());
    EXPECT_EQ(conn->SQL_DB_Orvell(), prod());
}

// Connecting has to succeed when the product half is gone and the limit has no row, with defaults
// in place of both.
TEST_P(LiveZR, MissingProductDatabaseAndStationLimitAreNotFatal) {
    // Closed before the change, so that connectNew below reads the altered state from the start.
    conn.reset();
    // The + binds tighter than ?:, so base and its suffix are appended to the MariaDB statement
    // only.
    setupDb->exec(pg() ? QStringLiteral("DROP SCHEMA zrorvell CASCADE")
                       : QStringLiteral("DROP DATABASE ") + base + QStringLiteral("_zrorvell"));
    setupDb->exec(QStringLiteral("DELETE FROM %1SetariDateLoc").arg(main()));
    // The limit is a global that still holds 30 from SetUp. Setting 7 shows that the 20 below
    // comes from connecting and is not a leftover.
    NrMaxPosturi = 7;
    connectNew(conn);
    EXPECT_FALSE(conn->swBazaOrvellExista());
    EXPECT_EQ(conn->TblNames().Posturi, prod() + QStringLiteral("Posturi"));
    EXPECT_EQ(NrMaxPosturi.load(), 20);
    // A lookup in a product database that does not exist answers false and does not raise.
    EXPECT_FALSE(conn->TableExists_Orvell(conn->TblNames().Posturi, false));
}

TEST_P(LiveZR, WrongPasswordGivesTheServersMessage) {
    conn.reset();
    writeRegistry(admin.user, admin.password + QStringLiteral("x"));
    QString err;
    // Built by hand because connectNew asserts that there is no error, and here the error is the
    // expected result.
    TZRConnection c(false, nullptr, err);
    c.Connect(err);
    EXPECT_FALSE(err.isEmpty());
    EXPECT_FALSE(c.Connected());
    EXPECT_EQ(c.SetariZROrvell(), nullptr);
}

TEST_P(LiveZR, TableListsAreCachedAndRefreshedOnANewServerDay) {
    // The two clocks are captured by reference below, so changing these variables moves time for
    // conn. The 10th is chosen because the first day of a month follows another rule, tested
    // further down.
    QDateTime local(QDate(2026, 3, 10), QTime(12, 0));
    QDateTime server = local;
    conn->CeasLocal = [&] { return local; };
    conn->CeasServer = [&] { return server; };
    // Creates the table through setupDb, behind conn's back, so conn can learn of it only by
    // reading the list again. Returns the prefixed name that TableExists_Orvell expects.
    const auto create = [&](const char* name) {
        setupDb->exec(QStringLiteral("CREATE TABLE %1%2 (ID INTEGER)").arg(prod(), QLatin1String(name)));
        return prod() + QLatin1String(name);
    };
    // This first question fills the cache that the following steps rely on; the next one shows
    // that letter case does not matter.
    EXPECT_TRUE(conn->TableExists_Orvell(conn->TblNames().Posturi, false));
    EXPECT_TRUE(conn->TableExists_Orvell(conn->TblNames().Posturi.toUpper(), false));
    EXPECT_FALSE(conn->TableExists_Orvell(QStringLiteral("Posturi"), false)); // without the prefix
    const QString a = create("NouA");
    EXPECT_FALSE(conn->TableExists_Orvell(a, false)); // cached
    local = local.addSecs(300);
    EXPECT_FALSE(conn->TableExists_Orvell(a, false));
    local = local.addSecs(301); // past 600 s, same server day: not read again
    EXPECT_FALSE(conn->TableExists_Orvell(a, false));
    // Now both conditions hold: more than 600 s have passed locally and the server is on a new
    // day, so NouA is found.
    local = local.addSecs(601);
    server = server.addDays(1);
    EXPECT_TRUE(conn->TableExists_Orvell(a, false));
    const QString b = create("NouB");
    EXPECT_TRUE(conn->TableExists_Orvell(b, true)); // a fresh list asked for
    // On the first day of a month the list is read again after every 600 s.
    server = QDateTime(QDate(2026, 4, 1), QTime(8, 0));
    // This step moves the cache to 1 April. NouB was already known from the forced reading, so the
    // monthly rule is really proved by NouC below, found while the server date stays the same.
    local = local.addSecs(601);
    EXPECT_TRUE(conn->TableExists_Orvell(b, false));
    const QString c = create("NouC");
    local = local.addSecs(601);
    EXPECT_TRUE(conn->TableExists_Orvell(c, false));
    // The main database: names without a prefix.
    EXPECT_TRUE(conn->TableExists_DL(QStringLiteral("SetariDateLoc"), false));
    EXPECT_TRUE(conn->TableExists_DL(QStringLiteral("userslist"), false));
    EXPECT_FALSE(conn->TableExists_DL(QStringLiteral("Posturi"), false));
    // Saving the settings empties both caches.
    setupDb->exec(QStringLiteral("CREATE TABLE %1Clienti (ID INTEGER)").arg(main()));
    // The new table stays unknown because the earlier questions filled the cache for the main
    // database; only then does the true after SaveSettings show that the cache was emptied.
    EXPECT_FALSE(conn->TableExists_DL(QStringLiteral("Clienti"), false));
    QString err;
    conn->SaveSettings(false, err);
    EXPECT_TRUE(conn->TableExists_DL(QStringLiteral("Clienti"), false));
}

TEST_P(LiveZR, SettingsRowsRoundTripAndNeverRepeat) {
    TSetariDateCDS& s = *conn->SetariZROrvell();
    const QString c = QStringLiteral("Web");
    // The length is given because the data starts with a zero byte. FE and FF never occur in
    // UTF-8, so treating the value as text on the way would damage it.
    const QByteArray bytes("\x00\x01\xfe\xff", 4);
    s.WriteValStr(c, QStringLiteral("Str"), QStringLiteral("Țară 中文 'q'"));
    s.WriteValInt(c, QStringLiteral("Int"), 12);
    // 0.125 is a power of two and exact in binary, so it can be compared below without a
    // tolerance.
    s.WriteValFloat(c, QStringLiteral("Float"), 0.125);
    s.WriteValBool(c, QStringLiteral("Bool"), true);
    s.WriteValBool(c, QStringLiteral("BoolF"), false);
    s.WriteValBlob(c, QStringLiteral("Blob"), bytes);
    s.WriteValAnsiStr(c, QStringLiteral("Ansi"), bytes);
    // A second write under the same name must update the row; the count of 7 below would otherwise
    // be 8.
    s.WriteValInt(c, QStringLiteral("Int"), 13);

    std::unique_ptr<TZRConnection> other;
    // A second connection loads its own copy, so the values read from it come from the server and
    // not from what s holds in memory.
    connectNew(other);
    TSetariDateCDS& o = *other->SetariZROrvell();
    EXPECT_EQ(o.ReadValStr(c, QStringLiteral("Str"), QString()), QStringLiteral("Țară 中文 'q'"));
    EXPECT_EQ(o.ReadValInt(c, QStringLiteral("Int"), 0), 13);
    EXPECT_EQ(o.ReadValFloat(c, QStringLiteral("Float"), 0), 0.125);
    // The defaults passed to the boolean reads are the opposite of the stored values, so a row
    // that was not found would fail the check.
    EXPECT_TRUE(o.ReadValBool(c, QStringLiteral("Bool"), false));
    EXPECT_FALSE(o.ReadValBool(c, QStringLiteral("BoolF"), true));
    EXPECT_EQ(o.ReadValBlobAsBytes(c, QStringLiteral("Blob"), {}), bytes);
    EXPECT_EQ(o.ReadValAnsiStr(c, QStringLiteral("Ansi"), {}), bytes);
    // The server kind finds a row whose name differs only in letter case.
    EXPECT_EQ(o.ReadValInt(QStringLiteral("WEB"), QStringLiteral("int"), 0), 13);
    o.WriteValInt(QStringLiteral("WEB"), QStringLiteral("int"), 14);
    const QString rows = QStringLiteral("SELECT COUNT(*) FROM %1SetariZROrvell").arg(prod());
    // Seven different names were written: Str, Int, Float, Bool, BoolF, Blob and Ansi. Neither the
    // second write to Int nor the one under WEB and int added a row.
    EXPECT_EQ(count(rows), 7);

    // Both sessions create the same new row: the second one updates it instead.
    s.ReadValInt(c, QStringLiteral("Nou"), 0);
    // Both sessions look before either writes, so both take the row for missing and both will try
    // to insert it.
    o.ReadValInt(c, QStringLiteral("Nou"), 0);
    s.WriteValInt(c, QStringLiteral("Nou"), 1);
    o.WriteValInt(c, QStringLiteral("Nou"), 2);
    EXPECT_EQ(count(rows), 8);
    // s still holds its own 1 until it refreshes; after that it sees the 2 written by the other
    // session.
    s.ReimprospateazaDacaEstePeServer();
    EXPECT_EQ(s.ReadValInt(c, QStringLiteral("Nou"), 0), 2);

    s.SchimbaDenumire(c, QStringLiteral("Nou"), QStringLiteral("Nou2"));
    s.DubleazaDenumire(c, QStringLiteral("Nou2"), QStringLiteral("Nou3"));
    s.DeleteVal(c, QStringLiteral("Float"));
    // The rename, the copy and the deletion were made in s, so o has to refresh first. The default
    // -1 then tells a missing row from a stored 2.
    o.ReimprospateazaDacaEstePeServer();
    EXPECT_EQ(o.ReadValInt(c, QStringLiteral("Nou"), -1), -1);
    EXPECT_EQ(o.ReadValInt(c, QStringLiteral("Nou2"), -1), 2);
    EXPECT_EQ(o.ReadValInt(c, QStringLiteral("Nou3"), -1), 2);
    EXPECT_EQ(o.ReadValFloat(c, QStringLiteral("Float"), -1), -1);

    // A write that the server refuses is reported, never a silent success.
    TSetariDateCDS missing(conn->ucDL(), prod() + QStringLiteral("NuExista"));
    // Constructing the object on a table that does not exist raises nothing; the error comes out
    // at the write.
    EXPECT_THROW(missing.WriteValInt(c, QStringLiteral("X"), 1), EDatabaseError);
}

TEST_P(LiveZR, SummaryColumnsFollowTheirDefinitionsIdempotently) {
    const QString campuri = conn->TblNames().CentrComenzi_Campuri;
    const QString tabel = conn->TblNames().CentrComenzi;
    const QString ins =
        QStringLiteral("INSERT INTO ") + campuri +
        QStringLiteral(" (Ordine, Nume, Tip, Lungime, Contor_TabelSursa, Contor_Tip, RetineCineAModificat)"
                       " VALUES (:o, :n, :t, :l, :s, :c, :r)");
    // One row of the definitions table, with the members in the order of the INSERT columns above.
    struct Def {
        int ordine;
        const char* nume;
        const char* tip;
        int lungime;
        const char* sursa;
        const char* contor;
        const char* retine;
    };
    // Each row picks a case. Decimal with length 10 becomes a decimal of 10 digits, with length 2
    // a float. The X on Nota adds two columns for who changed it and when. The counter source on
    // Citite turns Integer into a float and adds CititeTotal. The type Text is not recognised and
    // gives no column. Existent is already there with 10 characters and must grow to 20.
    const Def defs[] = {
        {1, "Cant", "Decimal", 10, "", "", ""},
        {2, "Pret", "decimal", 2, "", "", ""},
        {3, "Nota", "String", 40, "", "", "X"},
        {4, "Citite", "Integer", 0, "ferestre", "OreCititePerTotal", ""},
        {5, "Zi", "DateTime", 0, "", "", ""},
        {6, "Ok", "Boolean", 0, "", "", ""},
        {7, "Necunoscut", "Text", 5, "", "", ""},
        {8, "Existent", "String", 20, "", "", ""},
        {9, "Numar", "Integer", 0, "", "", ""},
    };
    for (const Def& d : defs)
        setupDb->exec(ins, {{QStringLiteral("o"), d.ordine},
                            {QStringLiteral("n"), QLatin1String(d.nume)},
                            {QStringLiteral("t"), QLatin1String(d.tip)},
                            {QStringLiteral("l"), d.lungime},
                            {QStringLiteral("s"), QLatin1String(d.sursa)},
                            {QStringLiteral("c"), QLatin1String(d.contor)},
                            {QStringLiteral("r"), QLatin1String(d.retine)}});
    // The second run meets the finished table and must leave the same columns, with no error and
    // no duplicates.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        conn->ActualizeazaCampuriCentralizator(campuri, tabel);
        const auto cols = columns(tabel);
        struct Want {
            const char* name;
            FieldType type;
            int size;
        };
        // Twelve columns: eight from the nine definitions, Necunoscut being left out, plus
        // NotaModificat, NotaModificatData and CititeTotal, plus the original ID.
        const Want want[] = {
            {"Cant", FieldType::BCD, 2},
            {"Pret", FieldType::Float, 0},
            {"Nota", FieldType::WideString, 40},
            {"NotaModificat", FieldType::WideString, 20},
            {"NotaModificatData", FieldType::DateTime, 0},
            {"Citite", FieldType::Float, 0},
            {"CititeTotal", FieldType::Float, 0},
            {"Zi", FieldType::DateTime, 0},
            {"Ok", FieldType::WideString, 1},
            {"Existent", FieldType::WideString, 20},
            {"Numar", FieldType::Integer, 0},
            {"ID", FieldType::Integer, 0},
        };
        for (const Want& w : want) {
            const FieldDef* f = column(cols, w.name);
            ASSERT_NE(f, nullptr) << w.name;
            EXPECT_EQ(f->DataType, w.type) << w.name;
            EXPECT_EQ(f->Size, w.size) << w.name;
        }
        // For a BCD field Size holds the decimals, 2 here, and Precision the total digits, 10.
        EXPECT_EQ(column(cols, "Cant")->Precision, 10);
        EXPECT_EQ(column(cols, "Necunoscut"), nullptr);
        // The loop proves that the wanted columns exist; the equal count proves that there are no
        // others.
        EXPECT_EQ(cols.size(), std::size(want));
    }
    // A name that is no plain identifier is refused before any SQL runs.
    setupDb->exec(ins, {{QStringLiteral("o"), 10},
                        {QStringLiteral("n"), QStringLiteral("x INT; DROP TABLE y")},
                        {QStringLiteral("t"), QStringLiteral("Integer")},
                        {QStringLiteral("l"), 0},
                        {QStringLiteral("s"), QString()},
                        {QStringLiteral("c"), QString()},
                        {QStringLiteral("r"), QString()}});
    EXPECT_THROW(conn->ActualizeazaCampuriCentralizator(campuri, tabel), EDoNotSendException);
    EXPECT_THROW(conn->ActualizeazaCampuriCentralizator(campuri, tabel + QStringLiteral(" x")),
                 EDoNotSendException);
}

TEST_P(LiveZR, IndexesAndColumnsAreAddedOnceAndChanged) {
    DbConnection& db = conn->ucDL();
    const ServerType t = GetParam();
    const QString posturi = conn->TblNames().Posturi;
    EXPECT_FALSE(ExistaIndex(db, posturi, QStringLiteral("IX_ID")));
    EXPECT_TRUE(CreeazaIndex(t, db, posturi, QStringLiteral("IX_ID"), QStringLiteral("ID"), false));
    EXPECT_TRUE(ExistaIndex(db, posturi, QStringLiteral("ix_id")));
    // False means the index is already there and nothing was done, so the call can be repeated at
    // each start.
    EXPECT_FALSE(CreeazaIndex(t, db, posturi, QStringLiteral("IX_ID"), QStringLiteral("ID"), false));
    // With these trailing arguments the index is built anew under the taken name, over two columns
    // separated by a semicolon, and the answer is true again.
    EXPECT_TRUE(CreeazaIndex(t, db, posturi, QStringLiteral("IX_ID"), QStringLiteral("ID;Nume"), true,
                             nullptr, true));
    QStringList idx;
    ListaIndecsiTabel(db, posturi, idx);
    // The name on the server is derived from the server kind and the table, so the list is
    // searched for that name and not for plain IX_ID.
    EXPECT_TRUE(idx.contains(NumeIndexPeServer(t, posturi, QStringLiteral("IX_ID")), Qt::CaseInsensitive));

    // Kept unchanged on purpose while columns are added below, so that it becomes a stale list.
    const auto cols = columns(posturi);
    // One call adds both columns. The existing row is filled with 'umplut', while "it's" becomes
    // the default for rows inserted later; the quote tests the escaping.
    EXPECT_TRUE(AdaugaCampTabel(cols, t, db, posturi, QStringLiteral("Cod;Cod2"), FieldType::String, true, 30,
                                false, true, QStringLiteral("it's"), QStringLiteral("umplut"), true));
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Cod='umplut' AND Cod2='umplut'").arg(posturi)),
        1);
    // The stale column list does not know them: the server's duplicate-column answer counts as added.
    EXPECT_THROW(AdaugaCampTabel(cols, t, db, posturi, QStringLiteral("Cod"), FieldType::String, true, 30,
                                 false, false, QString(), QVariant(), false),
                 EDatabaseDuplicateColumn);
    EXPECT_TRUE(AdaugaCampTabelDacaLipseste(cols, t, db, posturi, QStringLiteral("Cod"), FieldType::String,
                                            true, 30, false, false, QString(), QVariant(), false));
    // With a fresh column list the existing column is recognised, even as "cod", and the call
    // returns false without raising.
    EXPECT_FALSE(AdaugaCampTabel(columns(posturi), t, db, posturi, QStringLiteral("cod"), FieldType::String,
                                 true, 30, false, false, QString(), QVariant(), false));
    // The default is kept as text, quote included.
    setupDb->exec(QStringLiteral("INSERT INTO %1 (ID) VALUES (2)").arg(posturi));
    // The insert named only ID, so Cod took its default.
    EXPECT_EQ(setupDb->scalar(QStringLiteral("SELECT Cod FROM %1 WHERE ID=2").arg(posturi)).toString(),
              QStringLiteral("it's"));

    auto now = columns(posturi);
    EXPECT_TRUE(ModificaCampTabel(&now, t, db, posturi, QStringLiteral("Cod"), FieldType::WideString, true,
                                  60, false, false, QString()));
    now = columns(posturi);
    EXPECT_EQ(column(now, "Cod")->Size, 60);
    // The column already has the wanted type and length, so there is nothing to change. A column
    // that does not exist also gives false, below, and is not created.
    EXPECT_FALSE(ModificaCampTabel(&now, t, db, posturi, QStringLiteral("Cod"), FieldType::WideString, true,
                                   60, false, false, QString()));
    EXPECT_FALSE(ModificaCampTabel(&now, t, db, posturi, QStringLiteral("Lipsa"), FieldType::Integer, true, 0,
                                   false, false, QString()));
}

TEST_P(LiveZR, TableIsRebuiltThroughATemporaryCopy) {
    DbConnection& db = conn->ucDL();
    const QString posturi = conn->TblNames().Posturi;
    QList<int> faze;
    // The rebuild calls this once per phase. In phase 1 it must create the new layout under the
    // name it is given, here with a wider Nume and an extra column; phase 2 is only recorded.
    const TProcRefaTabel refa = [&](const QString& t, ServerType, DbConnection& d, int faza, int) {
        faze.append(faza);
        if (faza == 1)
            d.exec(QStringLiteral("CREATE TABLE %1 (ID INTEGER, Nume VARCHAR(80), Nou INTEGER)").arg(t));
    };
    RefaTabelPrinTemp(GetParam(), db, refa, posturi);
    EXPECT_EQ(faze, (QList<int>{1, 2}));
    const auto cols = columns(posturi);
    EXPECT_EQ(column(cols, "Nume")->Size, 80);
    EXPECT_NE(column(cols, "Nou"), nullptr);
    // The old row has come through the copy into the new layout.
    EXPECT_EQ(setupDb->scalar(QStringLiteral("SELECT Nume FROM %1 WHERE ID=1").arg(posturi)).toString(),
              QStringLiteral("Debitare"));
    // The list is read afresh here, since a cached one could not tell whether the temporary table
    // is gone.
    EXPECT_FALSE(conn->TableExists_Orvell(posturi + QStringLiteral("_temp"), true));
}

TEST_P(LiveZR, DeliveryDispositionNumbersAreUnique) {
    const QDate zi = conn->DataDePeServer().date();
    EXPECT_TRUE(conn->AdaugaDispozitieLivrare(1001));
    // A number already in use is answered with false and no exception, and the row count below
    // shows that no second row was written.
    EXPECT_FALSE(conn->AdaugaDispozitieLivrare(1001));
    const DbResult r =
        setupDb->query(QStringLiteral("SELECT Numar, Creat, CreatIn, CreatDe FROM %1 WHERE Numar=1001")
                           .arg(conn->TblNames().DispLivrare));
    ASSERT_EQ(r.rowCount(), 1);
    // CreatIn holds the day as one number, year, month, day: 10 March 2026 gives 20260000 + 300 +
    // 10 = 20260310. The date comes from the server, so the local clock plays no part.
    EXPECT_EQ(r.value(0, u"CreatIn").toInt(), zi.year() * 10000 + zi.month() * 100 + zi.day());
    EXPECT_TRUE(r.value(0, u"Creat").toDateTime().isValid());
}

TEST_P(LiveZR, BadgeLoginsForOneAndTwoOperators) {
    // The three users differ in what the login reads: ion has a prefix and an X in the last
    // column, ana has empty text in both, and Admin has NULL in both.
    setupDb->exec(QStringLiteral("INSERT INTO %1Utilizatori VALUES (1, 'ion', 'Ion Pop', '111', 'B-', 'X'), "
                                 "(2, 'ana', 'Ana M', '222', '', ''), (3, 'Admin', 'Sef', '333', NULL, NULL)")
                      .arg(prod()));
    ClientDataSet ops;
    IncarcaRezultatInCDS(conn->ucDL().query(QStringLiteral("SELECT * FROM ") + conn->TblNames().Utilizatori),
                         ops);
    struct Step {
        const char* badge;
        bool two;
        bool ok;
        const char* op;
        const char* second;
    };
    // Two badge forms occur. "B-111" is the user's prefix followed by Parola. "USER00002222" is
    // USER in any letter case, the ID in five digits, 00002, and then Parola 222. So USER00002223
    // fails on the password, USERabcde222 on the ID, and "-111" on the incomplete prefix.
    const Step steps[] = {
        {"B-111", true, true, "ion", ""},          {"USER00002222", true, true, "ion", "ana"},
        {"USER00003333", true, true, "Admin", ""}, {"B-111", true, true, "Admin", "ion"},
        {"B-111", true, true, "ion", ""}, // the operator's own badge logs the second one off
        {"user00002222", false, true, "ana", ""},  {"USER00002223", false, false, "ana", ""},
        {"USERabcde222", false, false, "ana", ""}, {"-111", false, false, "ana", ""},
    };
    // The order matters, since each step starts from the operators the previous one left. With two
    // allowed, ana joins ion, then Admin replaces both, then ion joins Admin. With one allowed,
    // ana takes over alone, and the three refused badges leave her logged in.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.badge);
        EXPECT_EQ(conn->LoginZROrvell(ops, QLatin1String(s.badge), true, s.two), s.ok);
        EXPECT_EQ(conn->UserNameOrvell(), QLatin1String(s.op));
        EXPECT_EQ(conn->UserNameOrvellSecundar(), QLatin1String(s.second));
    }
    EXPECT_EQ(conn->UserNameOrvell_Nume(), QStringLiteral("Ana M"));
    // The flag follows the current operator: ana's column is empty, while ion's X makes it true
    // after the next login.
    EXPECT_FALSE(conn->swAnulareCitireProprie());
    EXPECT_TRUE(conn->LoginZROrvell(ops, QStringLiteral("USER00001111"), false, false));
    EXPECT_TRUE(conn->swAnulareCitireProprie());
    EXPECT_TRUE(conn->LoginZROrvell(ops, QStringLiteral("USER00003333"), false, false));
    EXPECT_TRUE(conn->UserNameOrvellEsteAdmin());
    conn->LogOffZROrvell();
    EXPECT_EQ(conn->UserNameOrvell(), QString());
}

TEST_P(LiveZR, NewPasswordIsPromotedOnTheServer) {
    // Set before the stored forms are computed, because LoginZR must later work with the same key.
    SeteazaCheieLoginZR(QStringLiteral("TestKey-0123456789X"), QStringLiteral("MARK!end"));
    // The current password is stored in the wide form and the new one in the byte form, so the
    // final check can tell which form ended up in Password.
    setupDb->exec(
        QStringLiteral(
            "INSERT INTO %1UsersList (UserName, Password, NewPassword, R3) VALUES (:u, :p, :n, 'X')")
            .arg(main()),
        {{QStringLiteral("u"), QStringLiteral("ana")},
         {QStringLiteral("p"), ParolaStocataWide(QStringLiteral("veche"))},
         {QStringLiteral("n"), ParolaStocataOcteti(QStringLiteral("noua"))}});
    ClientDataSet users;
    // The table name has no prefix, so conn's session must resolve it to the main tables by
    // itself.
    IncarcaRezultatInCDS(conn->ucDL().query(QStringLiteral("SELECT * FROM UsersList")), users);
    // Starts with a value other than mlOK, so that the check below proves the call set it.
    TMesajLogin m = mlUserDezactivat;
    EXPECT_TRUE(conn->LoginZR(users, QStringLiteral("ana"), QStringLiteral("noua"), m));
    EXPECT_EQ(m, mlOK);
    // The list holds the numbers of the R columns marked X, here R3 alone.
    EXPECT_EQ(conn->RightsZR(), QList<int>{3});
    EXPECT_EQ(
        setupDb->scalar(QStringLiteral("SELECT Password FROM %1UsersList WHERE UserName='ana'").arg(main()))
            .toByteArray(),
        ParolaStocataOcteti(QStringLiteral("noua")));
}

TEST_P(LiveZR, KilledSessionIsSurvivedAsThePolicySays) {
    int asked = 0;
    // Counts the questions put to the user and answers no, so asked staying 0 proves that the
    // reconnection was silent.
    conn->MessageDlg = [&](const QString&, TMsgDlgType) {
        ++asked;
        return false;
    };
    // A read runs again after the silent reconnection.
    killSession(sessionId());
    // The true forces a query; a cached list would answer without ever touching the dead session.
    EXPECT_TRUE(conn->TableExists_Orvell(conn->TblNames().Posturi, true));
    EXPECT_EQ(asked, 0);
    // A write is not repeated: it may have run.
    killSession(sessionId());
    const QString ins = QStringLiteral("INSERT INTO %1Posturi (ID) VALUES (77)").arg(prod());
    EXPECT_THROW(conn->ucDL().exec(ins), EDatabaseConnectionLost);
    // The client cannot know whether the server ran the insert before the loss, so 0 and 1 rows
    // are both right, and only a repeated insert would give 2.
    EXPECT_LE(count(QStringLiteral("SELECT COUNT(*) FROM %1Posturi WHERE ID=77").arg(prod())), 1);
    // The write raised, yet the session was restored, so the caller can go on and decide for
    // itself what to do.
    EXPECT_TRUE(conn->Connected());
    EXPECT_EQ(asked, 0);
    // A stopping service raises at once.
    conn->ServiceTerminated = [] { return true; };
    killSession(sessionId());
    EXPECT_THROW(conn->DataDePeServer(), EDatabaseConnectionLost);
    // Unlike the two cases above, no reconnection is made once the service is stopping.
    EXPECT_FALSE(conn->Connected());
}

TEST_P(LiveZR, PasswordOutsideLatin1ConnectsThroughTheRegistry) {
    // Granting rights to a fresh account is needed here, so the test runs on PostgreSQL alone.
    if (!pg())
        GTEST_SKIP() << "the MariaDB test account cannot grant rights to a new account";
    const QString role = base + QStringLiteral("_u");
    // Mixes Latin letters, characters outside Latin-1, and U+1F600, which takes two UTF-16 units,
    // so a loss at any step of encoding into the registry and back would break the login.
    const QString password = QStringLiteral("Pă中\U0001F600x");
    // Listed before it is created, so TearDown removes the role even when a later step fails; IF
    // EXISTS covers the case where the creation itself failed.
    roles.append(role);
    adminDb->exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(role, password));
    // PostgreSQL needs both grants: USAGE to reach into the schemas and SELECT to read the tables.
    // The role gets no right to write, so connecting must manage with reading.
    setupDb->exec(QStringLiteral("GRANT USAGE ON SCHEMA tavermo, zrorvell TO ") + role);
    setupDb->exec(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA tavermo, zrorvell TO ") + role);
    conn.reset();
    writeRegistry(role, password);
    connectNew(conn);
    EXPECT_EQ(conn->Password(), password);
    EXPECT_EQ(NrMaxPosturi.load(), 30);
    conn.reset();
}

// Creates the whole suite once per entry of liveDbServers(); the entry is the ServerType that
// GetParam() returns.
INSTANTIATE_TEST_SUITE_P(Servers, LiveZR, testing::liveDbServers(), testing::liveDbServerName);

} // namespace
} // namespace zr
