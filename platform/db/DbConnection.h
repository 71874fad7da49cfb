#pragma once

#include "platform/db/DbResult.h"
#include "platform/db/ServerType.h"
#include "platform/db/SqlStatement.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QThread>
#include <QVariant>

#include <functional>
#include <list>
#include <memory>

namespace zr {

// Where and how to connect.
struct ConnectionSettings {
    ServerType serverType = ServerType::Unknown;
    QString host;
    int port = 0; // 0: the driver's default port
    QString database;
    QString user;
    QString password;
    QString applicationName; // shown by the server (PostgreSQL, SQL Server)
    QString schema;          // PostgreSQL: the schema searched first for names without prefix
    int connectTimeoutSeconds = 15;
    // A dropped link is noticed by TCP keepalives (PostgreSQL) and by the time-out for data the
    // server does not acknowledge, both within about the connection time-out. A server that
    // holds the connection but does not answer (stopped, hung) is given up after the read
    // time-out, long enough for the longest report; 0 waits for ever. Either way the statement
    // fails as a lost connection and the reconnection rule runs.
    int keepAliveIdleSeconds = 5;
    int readTimeoutSeconds = 300;
    QString odbcDriver = QStringLiteral("FreeTDS"); // SQL Server: the ODBC driver's name
};

// "{value}" with every "}" doubled: an ODBC connection-string value that may hold ";", "="
// or braces.
QString odbcQuoted(const QString& value);
// The ODBC connection string for SQL Server; it holds the password, so it is never traced.
QString odbcConnectionString(const ConnectionSettings& settings);
// "'value'" with "\" and "'" escaped: a libpq connection-option value.
QString pgConnOptionQuoted(const QString& value);
// A PostgreSQL/SQL standard quoted identifier: "name" with '"' doubled.
QString pgQuotedIdentifier(const QString& name);
// The statement that gives the key of the row the last insert created on this connection.
QString lastInsertIdSql(ServerType type);

// One connection to a database server over Qt SQL: QPSQL for PostgreSQL, QMARIADB for MySQL,
// QODBC through FreeTDS for SQL Server. Each object has its own Qt connection name.
//
// Threads: the object is used only by the thread that created it (Qt SQL connections belong
// to their thread); a call from another thread raises EDatabaseError.
//
// Statements take named parameters (":name", ":1"); see toDriverStatement. Every parameter of
// the statement needs a value and every value a parameter, else EDatabaseError. Failures raise
// EDatabaseError, or EDatabaseConnectionLost / EDatabaseDuplicateKey / EDatabaseDuplicateColumn.
//
// Statements with parameters stay prepared on the connection (the last kPreparedCacheSize
// driver texts, least recently used dropped first) and run again without a new prepare; the
// prepared statements go with every close, reconnection or loss of the connection. On MySQL
// (MariaDB) they go as text instead, each value written by the connection's own quoting: its
// driver would reset a prepared statement on the server before every run, one exchange more.
//
// A transaction's BEGIN is sent with its first statement, and execAndCommit sends the last one
// with COMMIT: one exchange each (a pipeline on PostgreSQL, statements in one text on MySQL).
//
// Lost connection: with a handler set, a statement that finds the connection gone asks it
// (attempt 1, 2, ...); Reconnect reopens the connection. The statement then runs again only
// when it only reads (isReadOnlyStatement); a write raises EDatabaseConnectionLost after the
// reconnection, as it may have run. Inside a transaction nothing is repeated: the transaction
// is gone with the connection, so EDatabaseConnectionLost is raised at once. At most
// kMaxReconnectAttempts reconnections are tried for one statement.
class StatementWatchdog;

class DbConnection {
public:
    enum class LostAnswer { Raise, Reconnect };
    using LostHandler = std::function<LostAnswer(const QString& message, int attempt)>;
    static constexpr int kMaxReconnectAttempts = 3;
    static constexpr int kPreparedCacheSize = 64;

    DbConnection();
    explicit DbConnection(const ConnectionSettings& settings);
    ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    const ConnectionSettings& settings() const { return m_settings; }
    // Takes effect on the next open.
    void setSettings(const ConnectionSettings& settings);
    ServerType serverType() const { return m_settings.serverType; }
    const QString& connectionName() const { return m_name; }

    // Raises EDatabaseError with the server's or driver's message when it cannot connect.
    void open();
    void close();
    bool isOpen() const;

    // Runs a statement; gives the number of rows it changed (-1 when the driver cannot tell).
    // On MySQL rows matched count, as on the other servers.
    qint64 exec(const QString& sql, const SqlParams& params = {});
    // Runs a statement that returns rows and reads them all.
    DbResult query(const QString& sql, const SqlParams& params = {});
    // The first column of the first row; a null QVariant when there is no row.
    QVariant scalar(const QString& sql, const SqlParams& params = {});
    // The key the last insert on this connection created (auto-increment, serial, identity).
    qint64 lastInsertId();

    void startTransaction();
    void commit();
    // Runs the statement that ends the open transaction and commits it, in one exchange on
    // PostgreSQL and MySQL. A failing statement leaves the transaction open for the rollback; a
    // connection lost on the way raises EDatabaseCommitOutcomeUnknown.
    qint64 execAndCommit(const QString& sql, const SqlParams& params = {});
    // A rollback on a lost connection is not an error: the server drops the transaction.
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    void setConnectionLostHandler(LostHandler handler) { m_lostHandler = std::move(handler); }
    // Called after every successful opening, reconnections included.
    void setAfterConnect(std::function<void()> handler) { m_afterConnect = std::move(handler); }

    // True when the server answers a trivial statement.
    bool ping();

    // The Qt connection, for what this class does not offer (metadata of the driver).
    QSqlDatabase& database() { return m_db; }

    // How many prepared statements the connection keeps now.
    int preparedCount() const { return static_cast<int>(m_prepared.size()); }

    // What the connection sent since it was made or the count was reset: statements (BEGIN and
    // COMMIT among them) and exchanges with the server, each one round trip, statements sent
    // together counting one.
    struct Traffic {
        qint64 statements = 0;
        qint64 roundTrips = 0;
    };
    Traffic traffic() const { return m_traffic; }
    void resetTraffic() { m_traffic = Traffic(); }

private:
    void checkThread() const;
    template <typename Op> void run(bool mayRunAgain, Op&& op);
    template <typename Consume> void runOnce(const QString& sql, const SqlParams& params, Consume& consume);
    template <typename Consume>
    void runAsText(const QString& sql, const SqlParams& params, const QStringList& used, Consume& consume);
    template <typename Consume>
    void runPipelined(const QString& sql, const SqlParams& params, const QStringList& used, Consume& consume);
    QString mysqlLiteral(const QVariant& value) const;
    void sent(int statements) {
        m_traffic.statements += statements;
        ++m_traffic.roundTrips;
    }
    void reconnectAfterLoss(QString message);
    [[noreturn]] void fail(const QSqlError& error, const QString& sql);
    void trace(const QString& text) const;
    // Every close of the Qt connection goes through here: prepared statements die with it.
    void closeDb();
    void dropPrepared();
    // Arms the read time-out around one exchange with the server; true when it fired.
    void armWatchdog();
    bool disarmWatchdog();
    QString readTimeoutText() const;
    void forgetPrepared(const QString& text);
    // The prepared query of a driver text, prepared now when not kept; nullptr when the
    // prepare failed (the error is in failed).
    QSqlQuery* preparedQuery(const QString& text, bool& reused, QSqlError& failed);

    ConnectionSettings m_settings;
    QString m_name;
    QSqlDatabase m_db;
    QThread* m_thread;
    bool m_wanted = false; // opened by the caller and not closed by the caller
    bool m_inTransaction = false;
    bool m_beginPending = false;   // the transaction's BEGIN goes with its first statement
    bool m_commitWithNext = false; // set by execAndCommit for its statement
    Traffic m_traffic;
    // Statements prepared for pipelines on PostgreSQL, by driver text: their server-side names.
    QHash<QString, QByteArray> m_pipelined;
    quint64 m_pipelineNames = 0; // names are never used twice: a schema change leaves old ones
    LostHandler m_lostHandler;
    std::function<void()> m_afterConnect;
    std::unique_ptr<StatementWatchdog> m_watchdog;

    struct Prepared {
        QString text;
        std::unique_ptr<QSqlQuery> query;
    };
    std::list<Prepared> m_prepared; // most recently used first
    QHash<QString, std::list<Prepared>::iterator> m_preparedByText;
};

} // namespace zr
