// zr_schema's creation against live servers: the same cases on PostgreSQL and MariaDB.
// The servers come from scripts/dbservers.sh (ZR_TEST_PG_* and ZR_TEST_MY_*); without them
// the tests are skipped. Each test makes databases of its own and drops them at the end.
#include "foundation/SetariDateCDS.h"
#include "foundation/VerificaLoginZR.h"
#include "foundation/ZRConnection.h"
#include "platform/Exceptions.h"
#include "platform/Registry.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbCatalog.h"
#include "platform/db/DbConnection.h"
#include "tools/schema/SchemaCreator.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zr::schema {
namespace {

ConnectionSettings settingsFromEnvironment(ServerType type) {
    const QString p =
        type == ServerType::PostgreSQL ? QStringLiteral("ZR_TEST_PG_") : QStringLiteral("ZR_TEST_MY_");
    auto env = [&](const char* name) {
        return qEnvironmentVariable((p + QLatin1String(name)).toLatin1().constData());
    };
    ConnectionSettings s;
    s.serverType = type;
    s.host = env("HOST");
    s.port = env("PORT").toInt();
    s.user = env("USER");
    s.password = env("PASSWORD");
    s.database = env("DB");
    s.connectTimeoutSeconds = 5;
    return s;
}

const LoginKey kTestLogin{QStringLiteral("TestKey-0123456789x"), QStringLiteral("TSTMARK1")};

class LiveSchema : public ::testing::TestWithParam<ServerType> {
protected:
    ConnectionSettings admin; // the test server's own database, to drop ours at the end
    ConnectionSettings server;
    QString database;

    bool pg() const { return GetParam() == ServerType::PostgreSQL; }

    void SetUp() override {
        admin = settingsFromEnvironment(GetParam());
        if (admin.host.isEmpty() || admin.database.isEmpty())
            GTEST_SKIP() << "no test server configured (scripts/dbservers.sh)";
        // Tests run in parallel processes on the same server.
        database = QStringLiteral("zr_tools_%1_%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(QRandomGenerator::global()->bounded(1000000));
        server = admin;
        server.database = database;
    }

    void TearDown() override {
        if (database.isEmpty() || admin.host.isEmpty())
            return;
        DbConnection c(admin);
        c.open();
        if (pg()) {
            c.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + pgQuotedIdentifier(database) +
                   QStringLiteral(" WITH (FORCE)"));
        } else {
            c.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + database);
            c.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + database + kProductDatabaseSuffix);
        }
    }

    // A connection as the programs open it: to the main database (and, on PostgreSQL, with
    // the main schema first in the search path).
    ConnectionSettings programSettings() const {
        ConnectionSettings s = server;
        if (pg())
            s.schema = kPgMainSchema;
        return s;
    }
};

TEST_P(LiveSchema, CreateTwiceLeavesTheSameDatabases) {
    SchemaCreator first(server);
    const CreateReport r1 = first.create({2025, 2026});
    EXPECT_EQ(r1.containersCreated, pg() ? 3 : 2); // PostgreSQL: the database and two schemas
    EXPECT_EQ(r1.tablesCreated, schemaTables().size() + 1);
    const CreateReport d1 = first.fillDemoSmall(kTestLogin);
    EXPECT_GT(d1.rowsInserted, 0);
    first.connection().close();

    SchemaCreator second(server);
    const CreateReport r2 = second.create({2025, 2026});
    const CreateReport d2 = second.fillDemoSmall(kTestLogin);
    EXPECT_EQ(r2.containersCreated + r2.tablesCreated + r2.columnsAdded + r2.indexesCreated, 0);
    EXPECT_EQ(d2.rowsInserted + d2.rowsUpdated, 0);

    // Every table, column and index of the description is on the server.
    DbConnection& db = second.connection();
    const SchemaTarget& t = second.target();
    for (const TableDef& table : schemaTables()) {
        for (int year : table.naming == TableNaming::Yearly ? QList<int>{2025, 2026} : QList<int>{0}) {
            const QString name = physicalName(table, year);
            const QStringList tables = catalogTables(db, t.container(table.database));
            EXPECT_TRUE(tables.contains(name, Qt::CaseInsensitive)) << name.toStdString();
            QStringList columns;
            for (const CatalogColumn& c :
                 catalogColumns(db, t.catalogName(table.database), t.schemaName(table.database), name))
                columns.append(c.name);
            for (const ColumnDef& c : table.columns)
                EXPECT_TRUE(columns.contains(c.name, Qt::CaseInsensitive))
                    << (name + u'.' + c.name).toStdString();
            EXPECT_EQ(columns.size(), table.columns.size()) << name.toStdString();
            const QStringList indexes =
                catalogIndexes(db, t.catalogName(table.database), t.schemaName(table.database), name);
            for (const IndexDef& ix : table.indexes)
                EXPECT_TRUE(indexes.contains(serverIndexName(t.serverType, name, ix), Qt::CaseInsensitive))
                    << (name + u'.' + ix.name).toStdString();
        }
    }
}

TEST_P(LiveSchema, ProgramsFindTheTablesByTheirUnquotedNames) {
    SchemaCreator creator(server);
    creator.create({2026});
    creator.fillDemoSmall(kTestLogin);
    creator.connection().close();

    DbConnection db(programSettings());
    db.open();
    // Main tables without a prefix, as the connection names them.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT ValInt FROM SetariDateLoc WHERE Categorie='ZROrvell' AND "
                                       "Denumire='ZROrvell_NrMAX_Posturi'"))
                  .toInt(),
              20);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM UsersList")).toInt(), 3);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Clienti")).toInt(), 3);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM Oferte_2026")).toInt(), 0);
    // Product tables through the product prefix.
    const QString p = pg() ? QStringLiteral("zrorvell.") : database + QStringLiteral("_zrorvell.");
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT Ver FROM ") + p + QStringLiteral("ZR_Ver")).toInt(), 17001000);
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT Nume FROM ") + p + QStringLiteral("Posturi WHERE Cod=2")).toString(),
        QStringLiteral("Sudură"));
    // Badges: prefix + password, and "USER" + number + password for an operator without prefix.
    const DbResult ops = db.query(QStringLiteral("SELECT ID, PrefixLogin, Parola FROM ") + p +
                                  QStringLiteral("Utilizatori ORDER BY ID"));
    ASSERT_EQ(ops.rowCount(), 4);
    EXPECT_EQ(ops.value(1, u"PrefixLogin").toString() + ops.value(1, u"Parola").toString(),
              QStringLiteral("OP1111"));
    EXPECT_TRUE(ops.value(3, u"PrefixLogin").toString().isEmpty());
    // Office users: the stored wide form of the password, all rights for admin.
    SeteazaCheieLoginZR(kTestLogin.key, kTestLogin.marker);
    const DbResult admin = db.query(QStringLiteral("SELECT * FROM UsersList WHERE UserName='admin'"));
    ASSERT_EQ(admin.rowCount(), 1);
    EXPECT_EQ(admin.value(0, u"Password").toByteArray(), ParolaStocataWide(QStringLiteral("admin")));
    EXPECT_EQ(admin.value(0, u"R43").toString(), QStringLiteral("X"));
    EXPECT_TRUE(admin.value(0, u"NewPassword").isNull());
}

TEST_P(LiveSchema, UniqueKeysRefuseDuplicates) {
    SchemaCreator creator(server);
    creator.create({2026});
    DbConnection& db = creator.connection();
    const QString p = creator.target().prefix(SchemaDatabase::Product);
    const QString m = creator.target().prefix(SchemaDatabase::Main);
    struct Case {
        QString table;
        QString first;
        QString second;
    };
    const Case cases[] = {
        {p + QStringLiteral("DispLivrare"), QStringLiteral("(Numar) VALUES (7)"),
         QStringLiteral("(Numar) VALUES (7)")},
        // Settings rows are found ignoring case, so they must be unique ignoring case.
        {p + QStringLiteral("SetariZROrvell"), QStringLiteral("(Categorie, Denumire) VALUES ('Cat', 'Nume')"),
         QStringLiteral("(Categorie, Denumire) VALUES ('CAT', 'nume')")},
        {m + QStringLiteral("SetariDateLoc"),
         QStringLiteral("(Categorie, Denumire) VALUES ('ZROrvell', 'X')"),
         QStringLiteral("(Categorie, Denumire) VALUES ('ZROrvell', 'X')")},
    };
    for (const Case& c : cases) {
        db.exec(QStringLiteral("INSERT INTO ") + c.table + u' ' + c.first);
        EXPECT_THROW(db.exec(QStringLiteral("INSERT INTO ") + c.table + u' ' + c.second),
                     EDatabaseDuplicateKey)
            << c.table.toStdString();
    }
    // Different rows are accepted.
    EXPECT_NO_THROW(
        db.exec(QStringLiteral("INSERT INTO ") + p + QStringLiteral("DispLivrare (Numar) VALUES (8)")));
}

TEST_P(LiveSchema, MissingColumnsAndIndexesAreAddedToExistingTables) {
    SchemaCreator first(server);
    first.create({2026});
    DbConnection& db = first.connection();
    const SchemaTarget& t = first.target();
    const QString posturi = t.prefix(SchemaDatabase::Product) + QStringLiteral("Posturi");
    const QString dispo = t.prefix(SchemaDatabase::Product) + QStringLiteral("DispLivrare");
    db.exec(QStringLiteral("INSERT INTO ") + posturi + QStringLiteral(" (Cod, Nume) VALUES (9, 'Rămas')"));
    db.exec(QStringLiteral("ALTER TABLE ") + posturi + QStringLiteral(" DROP COLUMN TexteDefect"));
    db.exec(QStringLiteral("ALTER TABLE ") + posturi + QStringLiteral(" DROP COLUMN TipCitiri2"));
    const IndexDef numar{QStringLiteral("UX_Numar"), {QStringLiteral("Numar")}, true, false};
    const QString ixName = serverIndexName(t.serverType, QStringLiteral("DispLivrare"), numar);
    db.exec(pg() ? QStringLiteral("DROP INDEX zrorvell.") + ixName
                 : QStringLiteral("DROP INDEX ") + ixName + QStringLiteral(" ON ") + dispo);
    db.close();

    SchemaCreator second(server);
    const CreateReport r = second.create({2026});
    EXPECT_EQ(r.tablesCreated, 0);
    EXPECT_EQ(r.columnsAdded, 2);
    EXPECT_EQ(r.indexesCreated, 1);
    // The rows are kept; the added columns are empty.
    const DbResult row =
        second.connection().query(QStringLiteral("SELECT Nume, TexteDefect, TipCitiri2 FROM ") + posturi +
                                  QStringLiteral(" WHERE Cod=9"));
    ASSERT_EQ(row.rowCount(), 1);
    EXPECT_EQ(row.value(0, u"Nume").toString(), QStringLiteral("Rămas"));
    EXPECT_TRUE(row.value(0, u"TexteDefect").isNull());
    EXPECT_TRUE(row.value(0, u"TipCitiri2").isNull());
}

TEST_P(LiveSchema, OfficePasswordsWaitForTheKey) {
    SchemaCreator first(server);
    first.create({2026});
    const CreateReport without = first.fillDemoSmall(LoginKey{});
    ASSERT_EQ(without.notes.size(), 1);
    EXPECT_TRUE(without.notes.front().contains(QStringLiteral("ZR_LOGIN_KEY")));
    const QString users = first.target().prefix(SchemaDatabase::Main) + QStringLiteral("UsersList");
    EXPECT_EQ(first.connection()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + users +
                          QStringLiteral(" WHERE Password IS NULL"))
                  .toInt(),
              3);
    // A later run with the key stores the missing passwords and leaves the rest.
    const CreateReport with = first.fillDemoSmall(kTestLogin);
    EXPECT_EQ(with.rowsInserted, 0);
    EXPECT_EQ(with.rowsUpdated, 3);
    EXPECT_TRUE(with.notes.isEmpty());
    EXPECT_EQ(first.connection()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + users +
                          QStringLiteral(" WHERE Password IS NULL"))
                  .toInt(),
              0);
}

// The databases made by the tool serve the connection object as the programs use it: connected
// by the registry settings, it finds the product database, the station limit, the tables, the
// office users and the operators' badges, and refuses a second disposition of one number.
TEST_P(LiveSchema, TheConnectionWorksOnTheCreatedDatabases) {
    SchemaCreator creator(server);
    creator.create({2026});
    creator.fillDemoSmall(kTestLogin);
    creator.connection().close();

    QTemporaryDir registryDir;
    ASSERT_TRUE(registryDir.isValid());
    qputenv("ZR_REGISTRY_ROOT", QFile::encodeName(registryDir.path()));
    {
        Registry r(RegistryRoot::CurrentUser);
        ASSERT_TRUE(r.OpenKey(kCheieRegistryZROrvell, true));
        r.WriteString(QStringLiteral("ServerType"), serverTypeName(GetParam()));
        r.WriteString(QStringLiteral("Database"), database);
        r.WriteString(QStringLiteral("HostName"), server.host);
        r.WriteString(QStringLiteral("User"), server.user);
        r.WriteString(QStringLiteral("Parola"), CodificaParola(server.password));
        r.WriteString(QStringLiteral("PortNumStr"), QString::number(server.port));
    }
    QString err;
    {
        TZRConnection conn(false, nullptr, err);
        ASSERT_EQ(err, QString());
        conn.Connect(err);
        ASSERT_EQ(err, QString());
        ASSERT_TRUE(conn.Connected());
        EXPECT_EQ(NrMaxPosturi.load(), 20);
        EXPECT_TRUE(conn.TableExists_DL(QStringLiteral("Clienti"), true));
        EXPECT_TRUE(conn.TableExists_DL(QStringLiteral("Oferte_2026"), false));
        EXPECT_TRUE(conn.TableExists_Orvell(conn.TblNames().Posturi, true));
        EXPECT_TRUE(conn.TableExists_Orvell(conn.TblNames().CentrComenzi_Campuri, false));

        SeteazaCheieLoginZR(kTestLogin.key, kTestLogin.marker);
        ClientDataSet users;
        IncarcaRezultatInCDS(conn.ucDL().query(QStringLiteral("SELECT * FROM UsersList")), users);
        TMesajLogin m = mlUserParolaGresita;
        EXPECT_TRUE(conn.LoginZR(users, QStringLiteral("livrare"), QStringLiteral("livrare"), m));
        EXPECT_EQ(m, mlOK);
        EXPECT_EQ(conn.RightsZR(), (QList<int>{26, 27}));
        EXPECT_FALSE(conn.LoginZR(users, QStringLiteral("admin"), QStringLiteral("livrare"), m));

        ClientDataSet ops;
        IncarcaRezultatInCDS(
            conn.ucDL().query(QStringLiteral("SELECT * FROM ") + conn.TblNames().Utilizatori), ops);
        EXPECT_TRUE(conn.LoginZROrvell(ops, QStringLiteral("OP1111"), false, false));
        EXPECT_EQ(conn.UserNameOrvell(), QStringLiteral("ion"));
        EXPECT_TRUE(conn.LoginZROrvell(ops, QStringLiteral("USER000043333"), false, false));
        EXPECT_EQ(conn.UserNameOrvell(), QStringLiteral("vasile"));

        EXPECT_TRUE(conn.AdaugaDispozitieLivrare(100));
        EXPECT_FALSE(conn.AdaugaDispozitieLivrare(100));
    }
    qunsetenv("ZR_REGISTRY_ROOT");
}

INSTANTIATE_TEST_SUITE_P(Servers, LiveSchema, ::testing::Values(ServerType::PostgreSQL, ServerType::MySQL),
                         [](const ::testing::TestParamInfo<ServerType>& info) {
                             return info.param == ServerType::PostgreSQL ? std::string("PostgreSQL")
                                                                         : std::string("MariaDB");
                         });

} // namespace
} // namespace zr::schema
