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
#include "platform/testing/LiveDb.h"
#include "tools/schema/SchemaCreator.h"
#include "tools/tests/support/DemoLive.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zr::schema {
namespace {

const LoginKey kTestLogin{QStringLiteral("TestKey-0123456789x"), QStringLiteral("TSTMARK1")};

class LiveSchema : public testing::LiveDbTest {
protected:
    ConnectionSettings admin; // the test server's own database, to drop ours at the end
    ConnectionSettings server;
    QString database;

    void SetUp() override {
        LiveDbTest::SetUp();
        if (IsSkipped())
            return;
        admin = liveSettings();
        database = testing::liveDbUniqueName(QStringLiteral("zr_tools"));
        server = admin;
        server.database = database;
    }

    void TearDown() override {
        if (database.isEmpty() || admin.host.isEmpty())
            return;
        test::stergeBazele(admin, database);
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
    const SchemaScope scope{{2025, 2026}, kDefaultStationCount, false};
    qsizetype tableCount = 0;
    for (const TableDef& table : schemaTables())
        tableCount += tableInstances(table, scope).size();
    EXPECT_EQ(r1.tablesCreated, tableCount);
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
        for (const auto& [year, period] : tableInstances(table, scope)) {
            const QString name = physicalName(table, year, period);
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

// The day the demo tests' factory lives in: orders of 2025 and 2026, the newest not yet read.
const QDate kDemoDay(2026, 6, 30);

qint64 count(DbConnection& db, const QString& sql) {
    return db.scalar(sql).toLongLong();
}

// The first weekly bar documents table of 2026's bars.
QString weeks2026(DbConnection& db, const QString& prefix) {
    return db
        .scalar(QStringLiteral("SELECT MIN(NumeFisProfile2) FROM ") + prefix + QStringLiteral("profile_2026"))
        .toString();
}

TEST_P(LiveSchema, FullDemoTwiceChangesNothingTheSecondTime) {
    const CreateReport first = createDemoDatabase(server, kDefaultStationCount, kDemoDay);
    EXPECT_GT(first.tablesCreated, 40);
    EXPECT_GT(first.rowsInserted, 900);

    // Over a connection the caller keeps (as a test of another part would), nothing is left to do.
    DbConnection db(pg() ? programSettings() : admin);
    db.open();
    const CreateReport second = createDemoDatabase(db, database, kDefaultStationCount, kDemoDay);
    EXPECT_EQ(second.containersCreated + second.tablesCreated + second.columnsAdded + second.indexesCreated +
                  second.rowsInserted + second.rowsUpdated,
              0);
    EXPECT_TRUE(second.notes.filter(QStringLiteral("already there")).size() == 2)
        << second.notes.join(u'\n').toStdString();
    EXPECT_TRUE(db.isOpen()); // the caller's connection stays the caller's
}

TEST_P(LiveSchema, SmallDemoHasOrdersWithEverythingTheyCarry) {
    createDemoDatabase(server, kDefaultStationCount, kDemoDay);
    DbConnection db(pg() ? programSettings() : admin);
    db.open();
    const QString p = pg() ? QStringLiteral("zrorvell.") : database + QStringLiteral("_zrorvell.");
    const QString m = pg() ? QStringLiteral("tavermo.") : database + u'.';
    // Three orders a year: 9 windows of four kinds with their frames, bars, units, accessories.
    const struct {
        QString table;
        qint64 rows;
    } counts[] = {
        {m + QStringLiteral("Oferte_2026"), 3},        {m + QStringLiteral("Oferte2_2025"), 3},
        {p + QStringLiteral("ferestre_2026"), 9},      {p + QStringLiteral("rame_2026"), 17},
        {p + QStringLiteral("termopane_2025"), 11},    {p + QStringLiteral("profileunice_2026"), 70},
        {p + QStringLiteral("accesorii_2026"), 27},    {p + QStringLiteral("profile_2026"), 120},
        {p + QStringLiteral("IDUnicOferta"), 6},       {p + QStringLiteral("Posturi"), 7},
        {p + QStringLiteral("consumelement_2026"), 35}};
    for (const auto& c : counts)
        EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM ") + c.table), c.rows)
            << c.table.toStdString();

    for (const QString& y : {QStringLiteral("2025"), QStringLiteral("2026")}) {
        const QString prof = p + QStringLiteral("profile_") + y;
        // Codes: unique, longer than 6 characters, of the lengths the lookup tells apart.
        EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(DISTINCT CodBare) FROM ") + prof),
                  count(db, QStringLiteral("SELECT COUNT(*) FROM ") + prof));
        EXPECT_EQ(
            count(db, QStringLiteral("SELECT COUNT(*) FROM ") + prof +
                          QStringLiteral(" WHERE CHAR_LENGTH(CodBare) < 12 OR CHAR_LENGTH(CodBare) > 14")),
            0);
        // Glazing units: "T" codes ending in their unit number, found from the bar table.
        EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM ") + p + QStringLiteral("termopane_") + y +
                                QStringLiteral(" t INNER JOIN ") + prof +
                                QStringLiteral(" b ON b.CodBare = t.CodBare WHERE t.CodBare LIKE 'T%'")),
                  11);
        // Every code has its weekly documents row (the lookup joins them).
        const DbResult weeks = db.query(QStringLiteral("SELECT DISTINCT NumeFisProfile2 FROM ") + prof +
                                        QStringLiteral(" ORDER BY 1"));
        qint64 documented = 0;
        for (int r = 0; r < weeks.rowCount(); ++r)
            documented +=
                count(db, QStringLiteral("SELECT COUNT(*) FROM ") + prof + QStringLiteral(" a INNER JOIN ") +
                              p + weeks.value(r, u"NumeFisProfile2").toString() +
                              QStringLiteral(" b ON a.CodBare = b.CodBare"));
        EXPECT_EQ(documented, 120) << y.toStdString();
        // A window's code is its own: its code row names no frame and no unique profile, so a
        // window scan reads the window alone.
        EXPECT_EQ(count(db, QStringLiteral("SELECT COUNT(*) FROM ") + p + QStringLiteral("ferestre_") + y +
                                QStringLiteral(" f INNER JOIN ") + prof +
                                QStringLiteral(" b ON b.CodBare = f.CodBare WHERE b.IDUnicProfil IS NULL AND "
                                               "b.NrRama IS NULL AND b.CodUnicElement = f.CodUnicElement")),
                  9);
    }
    // A window's documents: its picture and its drawing are PNG pictures, as a design program
    // hands them over; the row read for the window's own code carries its picture too.
    const DbResult fer =
        db.query(QStringLiteral("SELECT IDUnicOferta, CodUnicElement, NumeFisFerestre2, Post3 FROM ") + p +
                 QStringLiteral("ferestre_2026 ORDER BY IDUnicOferta, CodUnicElement"));
    ASSERT_EQ(fer.rowCount(), 9);
    const DbResult doc = db.query(QStringLiteral("SELECT Img1, Doc1 FROM ") + p +
                                      fer.value(0, u"NumeFisFerestre2").toString() +
                                      QStringLiteral(" WHERE IDUnicOferta = :id AND CodUnicElement = :ce"),
                                  {{QStringLiteral("id"), fer.value(0, u"IDUnicOferta")},
                                   {QStringLiteral("ce"), fer.value(0, u"CodUnicElement")}});
    ASSERT_EQ(doc.rowCount(), 1);
    EXPECT_TRUE(doc.value(0, u"Img1").toByteArray().startsWith("\x89PNG"));
    EXPECT_TRUE(doc.value(0, u"Doc1").toByteArray().startsWith("\x89PNG"));
    EXPECT_GT(QImage::fromData(doc.value(0, u"Doc1").toByteArray()).width(), 300) << "a drawing to read";
    {
        const QString cod =
            db.scalar(QStringLiteral("SELECT MIN(CodBare) FROM ") + p + QStringLiteral("ferestre_2026"))
                .toString();
        const QString tabel = db.scalar(QStringLiteral("SELECT NumeFisProfile2 FROM ") + p +
                                            QStringLiteral("profile_2026 WHERE CodBare = :c"),
                                        {{QStringLiteral("c"), cod}})
                                  .toString();
        ASSERT_FALSE(tabel.isEmpty());
        EXPECT_TRUE(
            db.scalar(QStringLiteral("SELECT Img1 FROM ") + p + tabel + QStringLiteral(" WHERE CodBare = :c"),
                      {{QStringLiteral("c"), cod}})
                .toByteArray()
                .startsWith("\x89PNG"));
    }
    // The first order is read at its stations, the order of the demo's day is not.
    EXPECT_NE(fer.value(0, u"Post3").toString(), QStringLiteral("NO"));
    EXPECT_EQ(fer.value(8, u"Post3").toString(), QStringLiteral("NO"));
    EXPECT_GT(count(db, QStringLiteral("SELECT COUNT(*) FROM ") + p + QStringLiteral("log_2026")), 0);
    // The station's table of a bar loads as the in-memory table it is.
    const QVariant tab = db.scalar(QStringLiteral("SELECT Tab3 FROM ") + p + weeks2026(db, p) +
                                   QStringLiteral(" WHERE Tab3 IS NOT NULL"));
    ClientDataSet cds;
    ASSERT_NO_THROW(cds.LoadFromBytes(tab.toByteArray()));
    EXPECT_NE(cds.FieldByName(u"Cod_Mag"), nullptr);

    // The scan's lookup is an index seek on the code.
    const QString lookup = QStringLiteral("SELECT IDUnicOferta, NumeFisProfile2 FROM ") + p +
                           QStringLiteral("profile_2026 WHERE CodBare = '260000101001'");
    QString plan;
    if (pg())
        db.exec(
            QStringLiteral("SET enable_seqscan = off")); // a small table: the plan it would take when large
    const DbResult explain = db.query(QStringLiteral("EXPLAIN ") + lookup);
    for (int r = 0; r < explain.rowCount(); ++r)
        for (const QVariant& v : explain.rows[r])
            plan += v.toString() + u' ';
    EXPECT_TRUE(plan.contains(QStringLiteral("ix_codbare"), Qt::CaseInsensitive)) << plan.toStdString();
    EXPECT_EQ(db.query(lookup).rowCount(), 1);
}

TEST_P(LiveSchema, StationColumnsFollowTheStationCount) {
    SchemaCreator three(server, 3);
    three.create({2026});
    DbConnection& db = three.connection();
    const SchemaTarget& t = three.target();
    const QString fer = t.prefix(SchemaDatabase::Product) + QStringLiteral("ferestre_2026");
    db.exec(QStringLiteral("INSERT INTO ") + fer +
            QStringLiteral(" (IDUnicOferta, CodUnicElement, Post1) VALUES ('20260101-00001', 1, 'ion')"));
    auto columns = [&](const QString& table) {
        QStringList names;
        for (const CatalogColumn& c : catalogColumns(db, t.catalogName(SchemaDatabase::Product),
                                                     t.schemaName(SchemaDatabase::Product), table))
            names.append(c.name);
        return names;
    };
    for (const char* table :
         {"ferestre_2026", "accesorii_2026", "termopane_2026", "rame_2026", "profileunice_2026"}) {
        const QStringList c = columns(QLatin1String(table));
        EXPECT_TRUE(c.contains(QStringLiteral("Post3Statie"), Qt::CaseInsensitive)) << table;
        EXPECT_FALSE(c.contains(QStringLiteral("Post4"), Qt::CaseInsensitive)) << table;
    }
    db.close();

    // Two more stations: their columns and indexes join the existing tables; the rows already
    // there are not read at them.
    SchemaCreator five(server, 5);
    const CreateReport r = five.create({2026});
    EXPECT_EQ(r.tablesCreated, 0);
    EXPECT_EQ(r.columnsAdded, 2 * 4 * 5);
    EXPECT_EQ(r.indexesCreated, 2 * 5);
    const DbResult row = five.connection().query(
        QStringLiteral("SELECT Post1, Post2, Post4, Post5Secundar, Post5Data FROM ") + fer);
    ASSERT_EQ(row.rowCount(), 1);
    EXPECT_EQ(row.value(0, u"Post1").toString(), QStringLiteral("ion"));
    EXPECT_EQ(row.value(0, u"Post2").toString(), QStringLiteral("NO"));
    EXPECT_EQ(row.value(0, u"Post4").toString(), QStringLiteral("NO"));
    EXPECT_EQ(row.value(0, u"Post5Secundar").toString(), QStringLiteral("NO"));
    EXPECT_TRUE(row.value(0, u"Post5Data").isNull());
    const QStringList ix = catalogIndexes(five.connection(), t.catalogName(SchemaDatabase::Product),
                                          t.schemaName(SchemaDatabase::Product), QStringLiteral("rame_2026"));
    EXPECT_TRUE(
        ix.contains(serverIndexName(t.serverType, QStringLiteral("rame_2026"),
                                    IndexDef(QStringLiteral("IX_Post5Data"), {QStringLiteral("Post5Data")})),
                    Qt::CaseInsensitive));
    EXPECT_EQ(five.create({2026}).columnsAdded, 0);
    five.connection().close();

    // The demo at five stations: stations 6 and 7 and their readings are left out; the year
    // that already holds a window keeps it alone.
    const CreateReport demo = createDemoDatabase(server, 5, kDemoDay);
    EXPECT_EQ(demo.notes.filter(QStringLiteral("2026 are already there")).size(), 1);
    DbConnection db2(pg() ? programSettings() : admin);
    db2.open();
    const QString p = t.prefix(SchemaDatabase::Product);
    EXPECT_EQ(count(db2, QStringLiteral("SELECT COUNT(*) FROM ") + p + QStringLiteral("Posturi")), 5);
    EXPECT_EQ(count(db2, QStringLiteral("SELECT COUNT(*) FROM ") + p + QStringLiteral("ferestre_2025")), 9);
    EXPECT_EQ(count(db2, QStringLiteral("SELECT COUNT(*) FROM ") + p + QStringLiteral("ferestre_2026")), 1);
    EXPECT_GT(count(db2, QStringLiteral("SELECT COUNT(*) FROM ") + p +
                             QStringLiteral("ferestre_2025 WHERE Post3 <> 'NO'")),
              0);
}

INSTANTIATE_TEST_SUITE_P(Servers, LiveSchema, zr::testing::liveDbServers(), zr::testing::liveDbServerName);

} // namespace
} // namespace zr::schema
