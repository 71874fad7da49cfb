// What the database layer hands to a driver, checked without a server (SQL Server has none
// in the test run).
#include "platform/Exceptions.h"
#include "platform/db/DbCatalog.h"
#include "platform/db/DbConnection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlTrace.h"

#include <QSqlError>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>

namespace zr {
namespace {

// Braces keep a ';' inside a value from ending it. A '}' in the value is doubled, so "sa}" becomes
// "{sa}}}": the doubled brace, then the one that closes the value.
TEST(DbConnectionText, OdbcValuesAreBracedWithClosingBracesDoubled) {
    ConnectionSettings s;
    s.serverType = ServerType::SQLServer;
    s.host = QStringLiteral("srv\\SQLEXPRESS");
    s.port = 1433;
    s.database = QStringLiteral("tav;ermo");
    s.user = QStringLiteral("sa}");
    s.password = QStringLiteral("p;w}d={x}ă");
    s.applicationName = QStringLiteral("ZROrvell");
    EXPECT_EQ(
        odbcConnectionString(s),
        QStringLiteral("DRIVER={FreeTDS};SERVER={srv\\SQLEXPRESS};PORT={1433};DATABASE={tav;ermo};UID={sa}}};"
                       "PWD={p;w}}d={x}}ă};APP={ZROrvell};TDS_Version={7.4};ClientCharset={UTF-8}"));
    // Port 0 and an empty application name drop their keys from the string, while an empty
    // password is still written, as "PWD={}".
    s.port = 0;
    s.applicationName.clear();
    s.password.clear();
    EXPECT_EQ(
        odbcConnectionString(s),
        QStringLiteral("DRIVER={FreeTDS};SERVER={srv\\SQLEXPRESS};DATABASE={tav;ermo};UID={sa}}};PWD={};"
                       "TDS_Version={7.4};ClientCharset={UTF-8}"));
    // Two closing braces become four, and the enclosing pair brings the total to one opening and
    // five closing braces.
    EXPECT_EQ(odbcQuoted(QStringLiteral("}}")), QStringLiteral("{}}}}}"));
}

TEST(DbConnectionText, QuotingOfPostgreSqlOptionsAndIdentifiers) {
    // Connection options take single quotes with a backslash before each quote or backslash,
    // unlike the identifiers below, which double their closing delimiter.
    EXPECT_EQ(pgConnOptionQuoted(QStringLiteral("a b'c\\d")), QStringLiteral("'a b\\'c\\\\d'"));
    EXPECT_EQ(pgQuotedIdentifier(QStringLiteral("ta\"vermo")), QStringLiteral("\"ta\"\"vermo\""));
    // Only ']' ends a bracketed name, so it is the character to double.
    EXPECT_EQ(sqlServerQuotedIdentifier(QStringLiteral("db]x")), QStringLiteral("[db]]x]"));
}

TEST(DbConnectionText, SqlServerStatements) {
    const ServerType ms = ServerType::SQLServer;
    // @@IDENTITY is a numeric(38,0) on SQL Server; the cast turns it into a 64-bit integer.
    EXPECT_EQ(lastInsertIdSql(ms), QStringLiteral("SELECT CAST(@@IDENTITY AS BIGINT)"));
    // The database name appears in two roles: as a quoted identifier in front of
    // INFORMATION_SCHEMA, with its ']' doubled, and as a value that is bound through :db and needs
    // no quoting.
    EXPECT_EQ(
        catalogTablesSql(ms, QStringLiteral("tav]ermo")),
        QStringLiteral("SELECT TABLE_NAME FROM [tav]]ermo].INFORMATION_SCHEMA.TABLES WHERE TABLE_CATALOG = "
                       ":db ORDER BY TABLE_NAME"));
    // A table without a clustered index has a row with a null name in sys.indexes, which the IS
    // NOT NULL condition leaves out.
    EXPECT_EQ(catalogIndexesSql(ms, QStringLiteral("tavermo_zrorvell")),
              QStringLiteral(
                  "SELECT i.name FROM [tavermo_zrorvell].sys.indexes i JOIN [tavermo_zrorvell].sys.tables "
                  "t ON t.object_id = i.object_id JOIN [tavermo_zrorvell].sys.schemas s ON s.schema_id = "
                  "t.schema_id WHERE s.name = :schema AND t.name = :table AND i.name IS NOT NULL ORDER BY "
                  "i.name"));
    EXPECT_EQ(catalogDatabasesSql(ms), QStringLiteral("SELECT name FROM sys.databases ORDER BY name"));
    // With an empty database name the statement has no database prefix in front of sys.schemas.
    EXPECT_EQ(catalogSchemasSql(ms, QString()), QStringLiteral("SELECT name FROM sys.schemas ORDER BY name"));
    EXPECT_TRUE(catalogColumnsSql(ms, QStringLiteral("x"))
                    .contains(QStringLiteral("FROM [x].INFORMATION_SCHEMA.COLUMNS")));
    // Every catalog statement binds the same way on every server: the parameter pass accepts it.
    for (ServerType t : {ServerType::MySQL, ServerType::PostgreSQL, ServerType::SQLServer})
        for (const QString& sql :
             {catalogTablesSql(t, QStringLiteral("d")), catalogIndexesSql(t, QStringLiteral("d")),
              catalogColumnsSql(t, QStringLiteral("d"))})
            EXPECT_FALSE(toDriverStatement(sql, t).parameters.isEmpty()) << sql.toStdString();
}

TEST(DbError, ClassifiesDriverErrors) {
    struct Case {
        ServerType type;
        const char* code;
        const char* text;
        DbErrorKind kind;
    };
    // The code alone can be enough, as 08006 with no text shows. Where it is empty or "0", the
    // text has to reveal a lost connection. SQL Server reports duplicates under two numbers, 2627
    // for a constraint and 2601 for a unique index, and both must end as DuplicateKey.
    const Case cases[] = {
        {ServerType::PostgreSQL, "57P01", "terminating connection due to administrator command",
         DbErrorKind::ConnectionLost},
        {ServerType::PostgreSQL, "08006", "", DbErrorKind::ConnectionLost},
        {ServerType::PostgreSQL, "", "server closed the connection unexpectedly",
         DbErrorKind::ConnectionLost},
        {ServerType::PostgreSQL, "", "no connection to the server", DbErrorKind::ConnectionLost},
        {ServerType::PostgreSQL, "23505", "duplicate key value violates unique constraint",
         DbErrorKind::DuplicateKey},
        {ServerType::PostgreSQL, "42701", "column \"x\" of relation \"t\" already exists",
         DbErrorKind::DuplicateColumn},
        {ServerType::PostgreSQL, "42P01", "relation \"x\" does not exist", DbErrorKind::Statement},
        // A statement error whose text mentions a connection is still a statement error.
        {ServerType::PostgreSQL, "42601", "syntax error near \"connection to server\"",
         DbErrorKind::Statement},
        {ServerType::MySQL, "2006", "MySQL server has gone away", DbErrorKind::ConnectionLost},
        {ServerType::MySQL, "2013", "Lost connection to server during query", DbErrorKind::ConnectionLost},
        {ServerType::MySQL, "1927", "Connection was killed", DbErrorKind::ConnectionLost},
        {ServerType::MySQL, "1062", "Duplicate entry 'x' for key 'PRIMARY'", DbErrorKind::DuplicateKey},
        {ServerType::MySQL, "1060", "Duplicate column name 'x'", DbErrorKind::DuplicateColumn},
        {ServerType::MySQL, "1146", "Table 'x' doesn't exist", DbErrorKind::Statement},
        {ServerType::SQLServer, "2627", "Violation of PRIMARY KEY constraint", DbErrorKind::DuplicateKey},
        {ServerType::SQLServer, "2601", "Cannot insert duplicate key row", DbErrorKind::DuplicateKey},
        {ServerType::SQLServer, "2705", "Column names in each table must be unique",
         DbErrorKind::DuplicateColumn},
        {ServerType::SQLServer, "20004", "Read from the server failed", DbErrorKind::ConnectionLost},
        {ServerType::SQLServer, "0", "[FreeTDS][SQL Server]Communication link failure",
         DbErrorKind::ConnectionLost},
        {ServerType::SQLServer, "208", "Invalid object name 'x'", DbErrorKind::Statement},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classifyDbError(c.type, QString::fromLatin1(c.code), QString::fromLatin1(c.text)), c.kind)
            << c.code << " " << c.text;

    // The kind decides the exception type, so a caller can catch a lost connection or a duplicate
    // key without reading the message.
    EXPECT_THROW(throwDbError(DbErrorKind::ConnectionLost, QStringLiteral("x")), EDatabaseConnectionLost);
    EXPECT_THROW(throwDbError(DbErrorKind::DuplicateKey, QStringLiteral("x")), EDatabaseDuplicateKey);
    EXPECT_THROW(throwDbError(DbErrorKind::DuplicateColumn, QStringLiteral("x")), EDatabaseDuplicateColumn);
    EXPECT_THROW(throwDbError(DbErrorKind::Statement, QStringLiteral("x")), EDatabaseError);
}

TEST(DbConnectionText, UnusableSettingsAndForeignThreadsAreRefused) {
    // Default settings name no server type, so open() has to refuse before any driver is involved.
    DbConnection unknown;
    try {
        unknown.open();
        // Reached only when open() returns normally; FAIL records the failure and leaves the test
        // without throwing, so the catch below does not see it.
        FAIL() << "no server type";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("ServerType undefined."));
    }
    EXPECT_THROW(unknown.exec(QStringLiteral("SELECT 1")), EDatabaseError) << "never opened";

    DbConnection a;
    DbConnection b;
    // QtSql registers connections by name for the whole process, and adding one under a name in
    // use replaces the earlier one, so two objects need different names.
    EXPECT_NE(a.connectionName(), b.connectionName());

    // Written by the other thread and read by this one.
    std::atomic<bool> refused{false};
    QThread* other = QThread::create([&] {
        try {
            a.exec(QStringLiteral("SELECT 1"));
        } catch (const EDatabaseError& e) {
            // `a` was never opened, which is an EDatabaseError too, so the type alone proves
            // nothing here. Looking for "thread" in the message shows that the check of the
            // calling thread comes first.
            refused = e.message().contains(QStringLiteral("thread"));
        }
    });
    other->start();
    // The lambda holds references to this test's locals, and a QThread must not be destroyed while
    // it runs, so the thread has to end before the delete and before `refused` is read.
    other->wait();
    delete other;
    EXPECT_TRUE(refused);
}

TEST(SqlTraceTest, OffByDefaultAndNeverShowsSecrets) {
    // The switch and the sink belong to the process and not to an object, so this holds only while
    // no earlier test leaves tracing on.
    EXPECT_FALSE(SqlTrace::isEnabled());
    QStringList lines;
    SqlTrace::setSink([&](const QString& l) { lines.append(l); });
    // A sink is already set here, so an empty list shows that the switch alone holds the line
    // back.
    SqlTrace::write(QStringLiteral("c"), QStringLiteral("off"));
    EXPECT_TRUE(lines.isEmpty());

    SqlTrace::setEnabled(true);
    ConnectionSettings s;
    s.serverType = ServerType::PostgreSQL;
    s.host = QStringLiteral("127.0.0.1");
    s.port = 1; // nothing listens there
    s.database = QStringLiteral("d");
    s.user = QStringLiteral("u");
    s.password = QStringLiteral("TopSecret42");
    // Bounds the wait should the connection attempt hang instead of being refused at once.
    s.connectTimeoutSeconds = 2;
    DbConnection db(s);
    // The attempt has to fail and still leave a trace, since the lines checked below come from
    // this call.
    EXPECT_THROW(db.open(), EDatabaseError);
    // Tracing is reset before the first ASSERT, which would leave the test on failure. The sink
    // refers to `lines`, so it must be gone before that list is destroyed.
    SqlTrace::setEnabled(false);
    SqlTrace::setSink({});
    // Guards front() on the next line, and keeps the password loop from passing merely because
    // nothing was traced.
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.front().contains(QStringLiteral("127.0.0.1"))) << lines.front().toStdString();
    for (const QString& l : lines)
        EXPECT_FALSE(l.contains(QStringLiteral("TopSecret42"))) << l.toStdString();
}

TEST(SqlTraceTest, PasswordsWrittenInStatementsAreMasked) {
    struct Case {
        const char* sql;
        const char* traced;
    };
    // The whole literal must go, whatever its form: the doubled quote in 'se''cret' and the
    // backslash quote in 'a\'b' do not end it, and the N of N'p' is dropped with it. The mask has
    // a fixed length, so it does not give away that of the password. Keywords match in lower case
    // too, and a column named Password with no literal after it stays as written.
    const Case cases[] = {
        {"CREATE ROLE u LOGIN PASSWORD 'se''cret'", "CREATE ROLE u LOGIN PASSWORD '***'"},
        {"CREATE USER 'u'@'h' IDENTIFIED BY 'a\\'b'", "CREATE USER 'u'@'h' IDENTIFIED BY '***'"},
        {"SET PASSWORD FOR u = PASSWORD('x')", "SET PASSWORD FOR u = PASSWORD('***')"},
        {"alter login sa with password = N'p'", "alter login sa with password = '***'"},
        {"SELECT Password FROM UsersList WHERE Name = :n", "SELECT Password FROM UsersList WHERE Name = :n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SqlTrace::redactSecrets(QString::fromUtf8(c.sql)), QString::fromUtf8(c.traced)) << c.sql;
}

} // namespace
} // namespace zr
