// The database layer against live servers: the same cases on PostgreSQL and MariaDB.
// The servers come from scripts/dbservers.sh (ZR_TEST_PG_* and ZR_TEST_MY_*); without them
// the tests are skipped.
#include "platform/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbCatalog.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbDataSet.h"
#include "platform/db/DbTransaction.h"
#include "platform/testing/LiveDb.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

namespace zr {
namespace {

class LiveDb : public testing::LiveDbTest {
protected:
    ConnectionSettings settings;
    DbConnection db;
    QStringList tables;

    void SetUp() override {
        LiveDbTest::SetUp();
        if (IsSkipped())
            return;
        settings = liveSettings();
        settings.applicationName = QStringLiteral("ZROrvell");
        db.setSettings(settings);
        db.open();
    }

    void TearDown() override {
        if (tables.isEmpty())
            return;
        DbConnection cleaner(settings);
        cleaner.open();
        for (const QString& t : tables)
            cleaner.exec(QStringLiteral("DROP TABLE IF EXISTS ") + t);
    }

    // A table name of this test only: tests run in parallel processes on the same database.
    QString table(const char* base) {
        const QString name = testing::liveDbUniqueName(QStringLiteral("zr_") + QLatin1String(base));
        tables.append(name);
        return name;
    }

    // Statements the connection keeps prepared: on MariaDB they go as text, none are kept.
    int kept(int n) const { return pg() ? n : 0; }

    QString blobType() const { return pg() ? QStringLiteral("BYTEA") : QStringLiteral("LONGBLOB"); }
    QString memoType() const { return pg() ? QStringLiteral("TEXT") : QStringLiteral("LONGTEXT"); }

    // The server's id of a connection's session, and a second connection that ends it.
    qint64 sessionId(DbConnection& c) {
        return c
            .scalar(pg() ? QStringLiteral("SELECT pg_backend_pid()")
                         : QStringLiteral("SELECT CONNECTION_ID()"))
            .toLongLong();
    }
    void killSession(qint64 id) {
        DbConnection killer(settings);
        killer.open();
        if (pg())
            killer.exec(QStringLiteral("SELECT pg_terminate_backend(:pid)"), {{QStringLiteral("pid"), id}});
        else
            killer.exec(QStringLiteral("KILL CONNECTION %1").arg(id));
        // Wait until the server has really ended it.
        const QString gone =
            pg() ? QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = :pid")
                 : QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = :pid");
        for (int i = 0; i < 100 && killer.scalar(gone, {{QStringLiteral("pid"), id}}).toLongLong() > 0; ++i)
            QThread::msleep(50);
    }
};

TEST_P(LiveDb, TextsRoundTripThroughParameters) {
    const QString t = table("texts");
    db.exec(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, txt VARCHAR(100), memo %2)")
                .arg(t, memoType()));
    const QString texts[] = {
        QStringLiteral("O'Brien \"quoted\" \\back\\slash\\"),
        QStringLiteral("Ţară ăîşţ ÂÎŞŢ 中文 \U0001F600"),
        QStringLiteral(":name ? $1 -- not a comment /* nor this */ ''"),
        QString(""),
    };
    const QString insert = QStringLiteral("INSERT INTO %1 (id, txt, memo) VALUES (:id, :t, :T)").arg(t);
    int id = 0;
    for (const QString& text : texts)
        EXPECT_EQ(db.exec(insert, {{QStringLiteral("id"), ++id}, {QStringLiteral("t"), text}}), 1);
    db.exec(insert, {{QStringLiteral("id"), 99}, {QStringLiteral("t"), QVariant()}});

    id = 0;
    for (const QString& text : texts) {
        const DbResult r = db.query(QStringLiteral("SELECT txt, memo FROM %1 WHERE id = :1").arg(t),
                                    {{QStringLiteral("1"), ++id}});
        ASSERT_EQ(r.rowCount(), 1);
        EXPECT_EQ(r.value(0, u"TXT").toString(), text);
        EXPECT_EQ(r.value(0, u"Memo").toString(), text);
        // The same value found by the text itself, bound twice.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT id FROM %1 WHERE txt = :v AND memo = :v").arg(t),
                            {{QStringLiteral("v"), text}})
                      .toInt(),
                  id);
    }
    const DbResult nulls = db.query(QStringLiteral("SELECT txt, memo FROM %1 WHERE id = 99").arg(t));
    ASSERT_EQ(nulls.rowCount(), 1);
    EXPECT_TRUE(nulls.rows[0][0].isNull());
    EXPECT_TRUE(nulls.rows[0][1].isNull());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE txt IS NULL").arg(t)).toInt(), 1);

    // Every parameter needs a value and every value a parameter; nothing runs otherwise.
    EXPECT_THROW(db.exec(insert, {{QStringLiteral("id"), 100}}), EDatabaseError);
    EXPECT_THROW(
        db.exec(insert, {{QStringLiteral("id"), 100}, {QStringLiteral("t"), 1}, {QStringLiteral("x"), 1}}),
        EDatabaseError);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toInt(), 5);
}

// A generated statement with thousands of parameters binds each value at its place, names
// matched without regard to the case of A-Z; a value without a parameter still stops it.
TEST_P(LiveDb, ThousandsOfParametersBindInOneStatement) {
    constexpr int kRows = 3000;
    const QString t = table("many");
    db.exec(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, txt VARCHAR(20))").arg(t));
    QStringList rows;
    SqlParams params;
    for (int k = 0; k < kRows; ++k) {
        rows.append(QStringLiteral("(:i%1, :t%1)").arg(k));
        params.set(QStringLiteral("I%1").arg(k), k);
        params.set(QStringLiteral("T%1").arg(k), QStringLiteral("r%1").arg(k));
    }
    const QString insert = QStringLiteral("INSERT INTO %1 (id, txt) VALUES ").arg(t) + rows.join(u',');
    SqlParams extra = params;
    extra.set(QStringLiteral("x"), 1);
    EXPECT_THROW(db.exec(insert, extra), EDatabaseError);
    EXPECT_EQ(db.exec(insert, params), kRows);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT SUM(id) FROM %1").arg(t)).toLongLong(),
              qint64{kRows} * (kRows - 1) / 2);
    for (const int k : {0, 1234, kRows - 1})
        EXPECT_EQ(
            db.scalar(QStringLiteral("SELECT txt FROM %1 WHERE id = :id").arg(t), {{QStringLiteral("id"), k}})
                .toString(),
            QStringLiteral("r%1").arg(k));
}

TEST_P(LiveDb, ColumnTypesAndSizesInCharacters) {
    const QString t = table("types");
    db.exec(QStringLiteral("CREATE TABLE %1 (i INTEGER, s SMALLINT, b BIGINT, v VARCHAR(40), m %2, "
                           "n NUMERIC(18,4), f %3, d DATE, dt %4, bl %5)")
                .arg(t, memoType(), pg() ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("DOUBLE"),
                     pg() ? QStringLiteral("TIMESTAMP WITH TIME ZONE") : QStringLiteral("DATETIME"),
                     blobType()));
    const QDateTime when(QDate(2024, 2, 29), QTime(23, 59, 58));
    db.exec(QStringLiteral("INSERT INTO %1 VALUES (:i, :s, :b, :v, :m, :n, :f, :d, :dt, :bl)").arg(t),
            {{QStringLiteral("i"), -7},
             {QStringLiteral("s"), 12},
             {QStringLiteral("b"), Q_INT64_C(9007199254740993)},
             {QStringLiteral("v"), QStringLiteral("ăîş")},
             {QStringLiteral("m"), QStringLiteral("memo")},
             {QStringLiteral("n"), 1234567.8901},
             {QStringLiteral("f"), 0.1},
             {QStringLiteral("d"), QDate(1899, 12, 30)},
             {QStringLiteral("dt"), when},
             {QStringLiteral("bl"), QByteArray("\x00\x01", 2)}});
    const DbResult plain = db.query(QStringLiteral("SELECT * FROM %1").arg(t));
    // The first statement of a transaction travels with BEGIN (past the driver on PostgreSQL):
    // the same columns, sizes and values.
    db.startTransaction();
    const DbResult first =
        db.query(QStringLiteral("SELECT * FROM %1 WHERE i = :i").arg(t), {{QStringLiteral("i"), -7}});
    db.rollback();
    for (const DbResult& r : {plain, first}) {
        ASSERT_EQ(r.rowCount(), 1);
        struct Expect {
            const char* name;
            FieldType type;
            int size;
            int precision;
            QVariant value;
        };
        const Expect expected[] = {
            {"i", FieldType::Integer, 0, 0, -7},
            {"s", FieldType::SmallInt, 0, 0, 12},
            {"b", FieldType::LargeInt, 0, 0, Q_INT64_C(9007199254740993)},
            {"v", FieldType::WideString, 40, 0, QStringLiteral("ăîş")},
            {"m", FieldType::WideMemo, 0, 0, QStringLiteral("memo")},
            {"n", FieldType::BCD, 4, 18, 1234567.8901},
            {"f", FieldType::Float, 0, 0, 0.1},
            {"d", FieldType::Date, 0, 0, QDate(1899, 12, 30)},
            {"dt", FieldType::DateTime, 0, 0, when},
            {"bl", FieldType::Blob, 0, 0, QByteArray("\x00\x01", 2)},
        };
        for (const Expect& e : expected) {
            const int col = r.fieldIndex(QString::fromLatin1(e.name));
            ASSERT_GE(col, 0) << e.name;
            const FieldDef& f = r.fields[static_cast<size_t>(col)];
            EXPECT_EQ(f.DataType, e.type) << e.name;
            EXPECT_EQ(f.Size, e.size) << e.name;
            EXPECT_EQ(f.Precision, e.precision) << e.name;
            EXPECT_EQ(r.rows[0][col], e.value) << e.name << " " << r.rows[0][col].toString().toStdString();
        }
    }

    // The catalog gives the same sizes, in characters.
    const QList<CatalogColumn> cols = catalogColumns(db, settings.database, QString(), t);
    ASSERT_EQ(cols.size(), 10);
    EXPECT_EQ(cols[3].name.toLower(), QStringLiteral("v"));
    EXPECT_EQ(cols[3].size, 40);
    EXPECT_EQ(cols[5].precision, 18);
    EXPECT_EQ(cols[5].scale, 4);
    EXPECT_TRUE(cols[0].nullable);
}

TEST_P(LiveDb, BlobsKeepEveryByte) {
    const QString t = table("blobs");
    db.exec(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, data %2)").arg(t, blobType()));
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    QByteArray big(1 << 20, Qt::Uninitialized);
    QRandomGenerator gen(42);
    for (char& c : big)
        c = static_cast<char>(gen.bounded(256));
    const QByteArray blobs[] = {all, big, QByteArray("'\\?:x", 5), QByteArray()};
    int id = 0;
    for (const QByteArray& b : blobs)
        db.exec(QStringLiteral("INSERT INTO %1 VALUES (:id, :data)").arg(t),
                {{QStringLiteral("id"), ++id},
                 {QStringLiteral("data"), b.isEmpty() ? QVariant(QByteArray("")) : b}});
    db.exec(QStringLiteral("INSERT INTO %1 VALUES (:id, :data)").arg(t),
            {{QStringLiteral("id"), 99}, {QStringLiteral("data"), QVariant()}});
    id = 0;
    for (const QByteArray& b : blobs) {
        const QVariant v = db.scalar(QStringLiteral("SELECT data FROM %1 WHERE id = :id").arg(t),
                                     {{QStringLiteral("id"), ++id}});
        EXPECT_EQ(v.toByteArray(), b) << id;
        EXPECT_FALSE(v.isNull()) << id;
    }
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT data FROM %1 WHERE id = 99").arg(t)).isNull());
}

TEST_P(LiveDb, TransactionsCommitRollBackAndRefuseNesting) {
    const QString t = table("tx");
    db.exec(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, v VARCHAR(10))").arg(t));
    const QString insert = QStringLiteral("INSERT INTO %1 VALUES (:id, 'x')").arg(t);
    const QString count = QStringLiteral("SELECT COUNT(*) FROM %1").arg(t);

    db.startTransaction();
    EXPECT_TRUE(db.inTransaction());
    EXPECT_THROW(db.startTransaction(), EDatabaseError);
    db.exec(insert, {{QStringLiteral("id"), 1}});
    db.exec(insert, {{QStringLiteral("id"), 2}});
    db.rollback();
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(db.scalar(count).toInt(), 0);

    db.startTransaction();
    db.exec(insert, {{QStringLiteral("id"), 1}});
    // Another connection does not see uncommitted rows.
    DbConnection other(settings);
    other.open();
    EXPECT_EQ(other.scalar(count).toInt(), 0);
    db.commit();
    EXPECT_EQ(other.scalar(count).toInt(), 1);
    EXPECT_THROW(db.commit(), EDatabaseError) << "nothing to commit";

    // A failing statement inside a transaction; the rollback still cleans up.
    db.startTransaction();
    db.exec(insert, {{QStringLiteral("id"), 2}});
    EXPECT_THROW(db.exec(insert, {{QStringLiteral("id"), 1}}), EDatabaseDuplicateKey);
    db.rollback();
    EXPECT_EQ(db.scalar(count).toInt(), 1);

    // Rows matched count, even when nothing changes (as on SQL Server and PostgreSQL).
    EXPECT_EQ(db.exec(QStringLiteral("UPDATE %1 SET v = 'x' WHERE id = 1").arg(t)), 1);
    EXPECT_EQ(db.exec(QStringLiteral("UPDATE %1 SET v = 'x' WHERE id = 7").arg(t)), 0);
}

TEST_P(LiveDb, TransactionGuardRollsBackUnlessCommitted) {
    const QString t = table("guard");
    db.exec(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY)").arg(t));
    const QString insert = QStringLiteral("INSERT INTO %1 VALUES (:id)").arg(t);
    const QString count = QStringLiteral("SELECT COUNT(*) FROM %1").arg(t);
    // Left by an error: the rows written before it go.
    EXPECT_THROW(
        {
            DbTransaction tx(db);
            db.exec(insert, {{QStringLiteral("id"), 1}});
            db.exec(insert, {{QStringLiteral("id"), 1}});
            tx.commit();
        },
        EDatabaseDuplicateKey);
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(db.scalar(count).toInt(), 0);
    // Left early without an error: nothing stays either.
    {
        DbTransaction tx(db);
        db.exec(insert, {{QStringLiteral("id"), 2}});
    }
    EXPECT_EQ(db.scalar(count).toInt(), 0);
    {
        DbTransaction tx(db);
        db.exec(insert, {{QStringLiteral("id"), 3}});
        tx.commit();
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(db.scalar(count).toInt(), 1);
}

TEST_P(LiveDb, LastInsertIdAndDuplicateColumn) {
    const QString t = table("auto");
    db.exec(pg()
                ? QStringLiteral("CREATE TABLE %1 (id BIGSERIAL PRIMARY KEY, v INTEGER)").arg(t)
                : QStringLiteral("CREATE TABLE %1 (id BIGINT AUTO_INCREMENT PRIMARY KEY, v INTEGER)").arg(t));
    db.exec(QStringLiteral("INSERT INTO %1 (v) VALUES (:v)").arg(t), {{QStringLiteral("v"), 1}});
    db.exec(QStringLiteral("INSERT INTO %1 (v) VALUES (:v)").arg(t), {{QStringLiteral("v"), 2}});
    const qint64 id = db.lastInsertId();
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT v FROM %1 WHERE id = :id").arg(t), {{QStringLiteral("id"), id}})
            .toInt(),
        2);
    EXPECT_THROW(db.exec(QStringLiteral("ALTER TABLE %1 ADD v INTEGER").arg(t)), EDatabaseDuplicateColumn);
    EXPECT_THROW(db.exec(QStringLiteral("SELECT * FROM %1_missing").arg(t)), EDatabaseError);
    EXPECT_TRUE(db.ping()) << "a statement error leaves the connection usable";
}

TEST_P(LiveDb, QueryLoadsIntoTheInMemoryTable) {
    const QString t = table("load");
    db.exec(QStringLiteral("CREATE TABLE %1 (Cod VARCHAR(20), Cant INTEGER, Pret NUMERIC(10,2))").arg(t));
    const QString insert = QStringLiteral("INSERT INTO %1 VALUES (:c, :n, :p)").arg(t);
    db.exec(insert, {{QStringLiteral("c"), QStringLiteral("USA-1")},
                     {QStringLiteral("n"), 3},
                     {QStringLiteral("p"), 9.99}});
    db.exec(insert, {{QStringLiteral("c"), QStringLiteral("Fereastră-2")},
                     {QStringLiteral("n"), QVariant()},
                     {QStringLiteral("p"), 0.5}});
    ClientDataSet ds;
    openQuery(db, ds,
              QStringLiteral("SELECT Cod, Cant, Pret FROM %1 WHERE Cant IS NULL OR Cant > :min").arg(t),
              {{QStringLiteral("min"), 0}});
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(ds.ChangeCount(), 0);
    ASSERT_TRUE(ds.Locate(QStringLiteral("COD"), QStringLiteral("fereastră-2"), loCaseInsensitive));
    EXPECT_TRUE(ds.FieldByName(u"cant")->IsNull());
    EXPECT_EQ(ds.FieldByName(u"PRET")->AsFloat(), 0.5);
    EXPECT_EQ(ds.FieldByName(u"Cod")->Size(), 20);
}

TEST_P(LiveDb, CatalogListsTablesIndexesDatabasesSchemas) {
    const QString t = table("Catalog");
    db.exec(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, code VARCHAR(20))").arg(t));
    const QString index = t.toLower() + QStringLiteral("_ixcode");
    db.exec(QStringLiteral("CREATE INDEX %1 ON %2 (code)").arg(index, t));

    const QString container = pg() ? QStringLiteral("public") : settings.database;
    const QStringList tablesNow = catalogTables(db, container);
    EXPECT_TRUE(tablesNow.contains(t, Qt::CaseInsensitive)) << tablesNow.join(u',').toStdString();
    EXPECT_FALSE(catalogTables(db, QStringLiteral("no_such_schema")).contains(t, Qt::CaseInsensitive));

    const QStringList indexes =
        catalogIndexes(db, settings.database, pg() ? QStringLiteral("public") : QString(), t);
    EXPECT_TRUE(indexes.contains(index, Qt::CaseInsensitive)) << indexes.join(u',').toStdString();
    EXPECT_TRUE(
        catalogIndexes(db, settings.database, QString(), t.toUpper()).contains(index, Qt::CaseInsensitive))
        << "table names ignore case";

    EXPECT_TRUE(catalogDatabases(db).contains(settings.database));
    EXPECT_TRUE(databaseExists(db, settings.database.toUpper()));
    EXPECT_FALSE(databaseExists(db, QStringLiteral("zr_no_such_database")));

    const QString schema = pg() ? QStringLiteral("public") : settings.database;
    EXPECT_TRUE(schemaExists(db, settings.database, schema));
    EXPECT_FALSE(schemaExists(db, settings.database, QStringLiteral("zrorvell_missing")));
    bool listed = false;
    for (const CatalogSchema& s : catalogSchemas(db))
        listed = listed || (s.schema == schema && s.catalog == settings.database);
    EXPECT_TRUE(listed);
}

TEST_P(LiveDb, KilledConnectionIsDetectedAndReadsRunAgain) {
    const QString t = table("lost");
    db.exec(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY)").arg(t));
    db.exec(QStringLiteral("INSERT INTO %1 VALUES (1)").arg(t));
    const QString count = QStringLiteral("SELECT COUNT(*) FROM %1").arg(t);

    // Without a handler the loss reaches the caller.
    killSession(sessionId(db));
    EXPECT_THROW(db.scalar(count), EDatabaseConnectionLost);
    EXPECT_FALSE(db.isOpen());

    // With one: reconnect, and the read runs again.
    QList<int> attempts;
    db.setConnectionLostHandler([&](const QString&, int attempt) {
        attempts.append(attempt);
        return DbConnection::LostAnswer::Reconnect;
    });
    EXPECT_EQ(db.scalar(count).toInt(), 1)
        << "the closed connection is reopened before the statement is sent";
    EXPECT_EQ(attempts, QList<int>{1});

    attempts.clear();
    killSession(sessionId(db));
    EXPECT_EQ(db.scalar(count).toInt(), 1);
    EXPECT_EQ(attempts, QList<int>{1});

    // A write is not repeated: it may have run before the connection dropped.
    attempts.clear();
    killSession(sessionId(db));
    EXPECT_THROW(db.exec(QStringLiteral("INSERT INTO %1 VALUES (2)").arg(t)), EDatabaseConnectionLost);
    EXPECT_EQ(attempts, QList<int>{1});
    EXPECT_TRUE(db.isOpen()) << "reconnected all the same";
    EXPECT_EQ(db.scalar(count).toInt(), 1);

    // Inside a transaction nothing is asked and nothing repeated: the transaction is gone.
    attempts.clear();
    db.startTransaction();
    db.exec(QStringLiteral("INSERT INTO %1 VALUES (3)").arg(t));
    killSession(sessionId(db));
    EXPECT_THROW(db.scalar(count), EDatabaseConnectionLost);
    EXPECT_FALSE(db.inTransaction());
    EXPECT_TRUE(attempts.isEmpty());
    EXPECT_EQ(db.scalar(count).toInt(), 1) << "the uncommitted row went with the session";

    // The answer "raise" gives the error to the caller.
    db.setConnectionLostHandler([](const QString&, int) { return DbConnection::LostAnswer::Raise; });
    killSession(sessionId(db));
    EXPECT_THROW(db.scalar(count), EDatabaseConnectionLost);
}

// Statements with parameters stay prepared: each run binds its own values, a result left
// unread does not reach the next run, a failed run does not spoil the next, and the number
// kept is bounded.
TEST_P(LiveDb, KeptStatementsRunWithEachCallsValues) {
    const QString t = table("kept");
    db.exec(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, txt VARCHAR(40), qty INTEGER)").arg(t));
    const QString insert = QStringLiteral("INSERT INTO %1 (id, txt, qty) VALUES (:id, :t, :q)").arg(t);
    for (int i = 1; i <= 200; ++i)
        EXPECT_EQ(db.exec(insert,
                          {{QStringLiteral("id"), i},
                           {QStringLiteral("t"), i % 7 == 0 ? QVariant() : QVariant(QString::number(i * 3))},
                           {QStringLiteral("q"), i % 10}}),
                  1);
    EXPECT_EQ(db.preparedCount(), kept(1));

    const QString byId = QStringLiteral("SELECT txt, qty FROM %1 WHERE id = :id").arg(t);
    const QString range =
        QStringLiteral("SELECT id FROM %1 WHERE qty = :q AND id > :from ORDER BY id").arg(t);
    for (int i = 1; i <= 200; ++i) {
        const DbResult r = db.query(byId, {{QStringLiteral("id"), i}});
        ASSERT_EQ(r.rowCount(), 1) << i;
        EXPECT_EQ(r.value(0, u"txt").toString(), i % 7 == 0 ? QString() : QString::number(i * 3)) << i;
        EXPECT_EQ(r.value(0, u"txt").isNull(), i % 7 == 0) << i;
        EXPECT_EQ(r.value(0, u"qty").toInt(), i % 10) << i;
        // A run whose rows are not read, then the same statement read: only its own rows.
        db.exec(range, {{QStringLiteral("q"), (i + 1) % 10}, {QStringLiteral("from"), 0}});
        const DbResult ids = db.query(range, {{QStringLiteral("q"), i % 10}, {QStringLiteral("from"), i}});
        ASSERT_EQ(ids.rowCount(), (200 - i) / 10) << i;
        for (int k = 0; k < ids.rowCount(); ++k)
            EXPECT_EQ(ids.rows[k][0].toInt(), i + 10 * (k + 1)) << i;
    }
    EXPECT_EQ(db.preparedCount(), kept(3));

    // A kept insert that fails on a duplicate key is prepared afresh and runs on.
    EXPECT_THROW(
        db.exec(insert, {{QStringLiteral("id"), 5}, {QStringLiteral("t"), 1}, {QStringLiteral("q"), 1}}),
        EDatabaseDuplicateKey);
    EXPECT_EQ(
        db.exec(insert, {{QStringLiteral("id"), 201}, {QStringLiteral("t"), 1}, {QStringLiteral("q"), 1}}),
        1);

    // More texts than are kept: the oldest are dropped, and still run when asked again.
    for (int i = 0; i < DbConnection::kPreparedCacheSize + 6; ++i)
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) + %1 FROM %2 WHERE id <= :id").arg(i).arg(t),
                            {{QStringLiteral("id"), i}})
                      .toInt(),
                  2 * i);
    EXPECT_EQ(db.preparedCount(), kept(DbConnection::kPreparedCacheSize));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) + 0 FROM %1 WHERE id <= :id").arg(t),
                        {{QStringLiteral("id"), 3}})
                  .toInt(),
              3);
    EXPECT_EQ(db.preparedCount(), kept(DbConnection::kPreparedCacheSize));

    // A table changed after its statements were prepared, here and from another connection:
    // the statements see its new columns.
    const QString all = QStringLiteral("SELECT * FROM %1 WHERE id = :id").arg(t);
    EXPECT_EQ(db.query(all, {{QStringLiteral("id"), 1}}).fieldCount(), 3);
    db.exec(QStringLiteral("ALTER TABLE %1 ADD extra1 INTEGER").arg(t));
    EXPECT_EQ(db.query(all, {{QStringLiteral("id"), 1}}).fieldCount(), 4);
    DbConnection other(settings);
    other.open();
    other.exec(QStringLiteral("ALTER TABLE %1 ADD extra2 INTEGER").arg(t));
    other.exec(QStringLiteral("UPDATE %1 SET extra2 = id * 2").arg(t));
    const DbResult wider = db.query(all, {{QStringLiteral("id"), 4}});
    ASSERT_EQ(wider.fieldCount(), 5);
    EXPECT_EQ(wider.value(0, u"extra2").toInt(), 8);
}

// Prepared statements belong to one session: a close or a reconnection drops them, and the
// statements are prepared again on the new session.
TEST_P(LiveDb, KeptStatementsGoWithTheConnection) {
    const QString t = table("keptgone");
    db.exec(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, qty INTEGER)").arg(t));
    const QString insert = QStringLiteral("INSERT INTO %1 (id, qty) VALUES (:id, :q)").arg(t);
    const QString qty = QStringLiteral("SELECT qty FROM %1 WHERE id = :id").arg(t);
    for (int i = 1; i <= 3; ++i)
        db.exec(insert, {{QStringLiteral("id"), i}, {QStringLiteral("q"), i * 10}});
    EXPECT_EQ(db.scalar(qty, {{QStringLiteral("id"), 2}}).toInt(), 20);
    EXPECT_EQ(db.preparedCount(), kept(2));

    db.close();
    EXPECT_EQ(db.preparedCount(), kept(0));
    db.open();
    EXPECT_EQ(db.scalar(qty, {{QStringLiteral("id"), 3}}).toInt(), 30);
    EXPECT_EQ(db.preparedCount(), kept(1));

    int asked = 0;
    db.setConnectionLostHandler([&](const QString&, int) {
        ++asked;
        return DbConnection::LostAnswer::Reconnect;
    });
    for (int round = 1; round <= 2; ++round) {
        killSession(sessionId(db));
        // The read finds the session gone, reconnects and runs again on a fresh prepare.
        EXPECT_EQ(db.scalar(qty, {{QStringLiteral("id"), round}}).toInt(), round * 10);
        EXPECT_EQ(asked, round);
        EXPECT_EQ(db.preparedCount(), kept(1));
        if (pg()) {
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements")).toInt(), 1);
        }
        EXPECT_EQ(db.exec(insert, {{QStringLiteral("id"), 10 + round}, {QStringLiteral("q"), round}}), 1);
    }
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toInt(), 5);
}

TEST_P(LiveDb, ReconnectionAttemptsAreBounded) {
    int asked = 0;
    db.setConnectionLostHandler([&](const QString&, int) {
        ++asked;
        return DbConnection::LostAnswer::Reconnect;
    });
    const qint64 id = sessionId(db);
    ConnectionSettings unreachable = settings;
    unreachable.port = 1; // nothing listens there: every reconnection fails
    unreachable.connectTimeoutSeconds = 2;
    db.setSettings(unreachable);
    killSession(id);
    EXPECT_THROW(db.scalar(QStringLiteral("SELECT 1")), EDatabaseConnectionLost);
    EXPECT_EQ(asked, DbConnection::kMaxReconnectAttempts);
}

TEST_P(LiveDb, PasswordOutsideLatin1AndQuotesConnects) {
    const QString user = testing::liveDbUniqueName(QStringLiteral("zr_pw"));
    const QString password = QStringLiteral("Pă'ss\"wörd€;} {=中");
    QString literal = password;
    literal.replace(u'\'', QStringLiteral("''"));
    // Account statements take no parameters; the literal is escaped by hand here.
    if (pg())
        db.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(user, literal));
    else
        db.exec(QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY '%2'").arg(user, literal));
    ConnectionSettings s = settings;
    s.user = user;
    s.password = password;
    if (!pg())
        s.database.clear(); // the new account has no rights on the test database
    {
        DbConnection c(s);
        EXPECT_NO_THROW(c.open());
        EXPECT_TRUE(c.ping());
        s.password = QStringLiteral("Pa'ss\"word");
        DbConnection wrong(s);
        EXPECT_THROW(wrong.open(), EDatabaseError);
    }
    db.exec(pg() ? QStringLiteral("DROP ROLE %1").arg(user)
                 : QStringLiteral("DROP USER '%1'@'127.0.0.1'").arg(user));
}

TEST_P(LiveDb, PostgreSqlSchemaIsSearchedFirst) {
    if (!pg())
        GTEST_SKIP() << "schemas of PostgreSQL only";
    const QString schema = testing::liveDbUniqueName(QStringLiteral("zr_s"));
    db.exec(QStringLiteral("CREATE SCHEMA %1").arg(schema));
    db.exec(QStringLiteral("CREATE TABLE %1.only_here (v INTEGER)").arg(schema));
    db.exec(QStringLiteral("INSERT INTO %1.only_here VALUES (5)").arg(schema));
    ConnectionSettings s = settings;
    s.schema = schema;
    {
        DbConnection c(s);
        c.open();
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT v FROM only_here")).toInt(), 5);
        EXPECT_TRUE(schemaExists(c, settings.database, schema));
        EXPECT_TRUE(catalogTables(c, schema).contains(QStringLiteral("only_here")));
    }
    db.exec(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
}

// The process that serves this connection: the PostgreSQL backend, or the MariaDB server.
pid_t serverProcess(DbConnection& c, bool pg) {
    if (pg)
        return static_cast<pid_t>(c.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong());
    QFile f(c.scalar(QStringLiteral("SELECT @@pid_file")).toString());
    return f.open(QIODevice::ReadOnly) ? static_cast<pid_t>(f.readAll().trimmed().toLongLong()) : 0;
}

// Waits until every thread of the process has stopped: SIGSTOP takes a moment to reach them
// all, and a thread still running could answer the next statement.
void waitUntilStopped(pid_t pid) {
    for (int i = 0; i < 200; ++i) {
        bool all = true;
        const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
        for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat(tasks + u'/' + task + QStringLiteral("/stat"));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray line = stat.readAll();
            const qsizetype close = line.lastIndexOf(')');
            if (close < 0 || close + 2 >= line.size() || line[close + 2] != 'T')
                all = false;
        }
        if (all)
            return;
        QThread::msleep(10);
    }
}

// A transaction's BEGIN goes with its first statement and its last statement with COMMIT: one
// exchange each, counted by the connection; MariaDB's statements go as text, so the server
// never resets or runs a prepared statement. A failing last statement leaves the transaction to
// the rollback, a loss on the way leaves the commit's outcome unknown, and a loss under the
// statement that carries BEGIN begins again on a new connection.
TEST_P(LiveDb, TransactionsTravelWithTheirFirstAndLastStatements) {
    const QString t = table("travel");
    db.exec(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY, v VARCHAR(20))").arg(t));
    const QString insert = QStringLiteral("INSERT INTO %1 VALUES (:id, :v)").arg(t);
    const QString lock = QStringLiteral("SELECT id, v FROM %1 WHERE id = :id FOR UPDATE").arg(t);
    const QString update = QStringLiteral("UPDATE %1 SET v = :v WHERE id = :id").arg(t);
    const QString count = QStringLiteral("SELECT COUNT(*) FROM %1").arg(t);
    db.exec(insert, {{QStringLiteral("id"), 1}, {QStringLiteral("v"), QStringLiteral("a")}});
    const auto status = [&](const char* name) {
        return db.query(QStringLiteral("SHOW SESSION STATUS LIKE '%1'").arg(QLatin1String(name)))
            .rows[0][1]
            .toLongLong();
    };
    const qint64 resets = pg() ? 0 : status("Com_stmt_reset");
    const qint64 executes = pg() ? 0 : status("Com_stmt_execute");
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        db.resetTraffic();
        db.startTransaction();
        EXPECT_EQ(db.traffic().roundTrips, 0);
        const DbResult r = db.query(lock, {{QStringLiteral("id"), 1}});
        ASSERT_EQ(r.rowCount(), 1);
        EXPECT_EQ(db.traffic().statements, 2);
        EXPECT_EQ(db.traffic().roundTrips, 1);
        const QString v = QStringLiteral("r%1 it's \\ %1").arg(round);
        EXPECT_EQ(db.execAndCommit(update, {{QStringLiteral("id"), 1}, {QStringLiteral("v"), v}}), 1);
        EXPECT_FALSE(db.inTransaction());
        EXPECT_EQ(db.traffic().statements, 4);
        EXPECT_EQ(db.traffic().roundTrips, 2);
        DbConnection other(settings);
        other.open();
        EXPECT_EQ(other.scalar(QStringLiteral("SELECT v FROM %1 WHERE id = 1").arg(t)).toString(), v);
    }
    if (!pg()) {
        EXPECT_EQ(status("Com_stmt_reset"), resets);
        EXPECT_EQ(status("Com_stmt_execute"), executes);
    }

    // A failing last statement: nothing committed, the rollback takes the first one back.
    db.startTransaction();
    db.exec(insert, {{QStringLiteral("id"), 2}, {QStringLiteral("v"), QStringLiteral("b")}});
    EXPECT_THROW(
        db.execAndCommit(insert, {{QStringLiteral("id"), 1}, {QStringLiteral("v"), QStringLiteral("c")}}),
        EDatabaseDuplicateKey);
    EXPECT_TRUE(db.inTransaction());
    db.rollback();
    EXPECT_EQ(db.scalar(count).toInt(), 1);
    // A transaction that sent nothing ends without an exchange.
    db.resetTraffic();
    db.startTransaction();
    db.commit();
    db.startTransaction();
    db.rollback();
    EXPECT_EQ(db.traffic().roundTrips, 0);

    int asked = 0;
    db.setConnectionLostHandler([&](const QString&, int) {
        ++asked;
        return DbConnection::LostAnswer::Reconnect;
    });
    // The session gone before the statement that carries BEGIN: it all runs on a new one.
    killSession(sessionId(db));
    db.startTransaction();
    db.exec(insert, {{QStringLiteral("id"), 3}, {QStringLiteral("v"), QStringLiteral("d")}});
    db.commit();
    EXPECT_EQ(db.scalar(count).toInt(), 2);
    EXPECT_EQ(asked, 1);
    // The session gone before the statement that carries COMMIT: the outcome is not known.
    db.startTransaction();
    db.exec(insert, {{QStringLiteral("id"), 4}, {QStringLiteral("v"), QStringLiteral("e")}});
    killSession(sessionId(db));
    EXPECT_THROW(
        db.execAndCommit(update, {{QStringLiteral("id"), 4}, {QStringLiteral("v"), QStringLiteral("f")}}),
        EDatabaseCommitOutcomeUnknown);
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(db.scalar(count).toInt(), 2);
}

// A server that stops answering (SIGSTOP) is given up after the read time-out: the statement
// fails as a lost connection instead of hanging, and once the server runs again the
// reconnection rule brings the connection back.
TEST_P(LiveDb, AServerThatStopsAnsweringIsGivenUpAfterTheReadTimeOut) {
    ConnectionSettings quick = settings;
    quick.readTimeoutSeconds = 2;
    DbConnection c(quick);
    c.open();
    const pid_t server = serverProcess(c, pg());
    ASSERT_GT(server, 0);
    struct Resume {
        pid_t pid;
        ~Resume() { ::kill(pid, SIGCONT); }
    } resume{server};
    ASSERT_EQ(::kill(server, SIGSTOP), 0);
    waitUntilStopped(server);
    QElapsedTimer timer;
    timer.start();
    EXPECT_THROW(c.scalar(QStringLiteral("SELECT 1")), EDatabaseConnectionLost);
    EXPECT_LT(timer.elapsed(), 15000);
    EXPECT_FALSE(c.isOpen());
    ::kill(server, SIGCONT);
    c.setConnectionLostHandler([](const QString&, int) { return DbConnection::LostAnswer::Reconnect; });
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT 2")).toInt(), 2);
}

// COMMIT sent and the connection gone before the answer: the outcome is unknown, and said so.
TEST_P(LiveDb, ALossDuringCommitLeavesTheOutcomeUnknown) {
    const QString t = table("commit");
    db.exec(QStringLiteral("CREATE TABLE %1 (id INTEGER PRIMARY KEY)").arg(t));
    db.startTransaction();
    db.exec(QStringLiteral("INSERT INTO %1 VALUES (1)").arg(t));
    killSession(sessionId(db));
    try {
        db.commit();
        ADD_FAILURE() << "the commit went through a killed session";
    } catch (const EDatabaseCommitOutcomeUnknown& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("not known"))) << e.message().toStdString();
    }
    EXPECT_FALSE(db.inTransaction());
    // Here the session ended before COMMIT arrived: the caller's check finds nothing written.
    db.setConnectionLostHandler([](const QString&, int) { return DbConnection::LostAnswer::Reconnect; });
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Servers, LiveDb, testing::liveDbServers(), testing::liveDbServerName);

} // namespace
} // namespace zr
