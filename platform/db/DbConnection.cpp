#include "platform/db/DbConnection.h"

#include "platform/AsciiText.h"
#include "platform/Exceptions.h"
#include "platform/NumberText.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlTrace.h"

#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <dlfcn.h>
#include <sys/socket.h>

namespace zr {

namespace {

std::atomic<quint64> connectionCounter{0};

QString kindName(DbErrorKind kind) {
    switch (kind) {
    case DbErrorKind::ConnectionLost:
        return QStringLiteral("connection lost");
    case DbErrorKind::DuplicateKey:
        return QStringLiteral("duplicate key");
    case DbErrorKind::DuplicateColumn:
        return QStringLiteral("duplicate column");
    case DbErrorKind::Statement:
        break;
    }
    return QStringLiteral("statement error");
}

// A statement that changes tables: plans prepared before it may no longer fit them.
bool changesSchema(const QString& sql) {
    qsizetype i = 0;
    while (i < sql.size() && sql[i].isSpace())
        ++i;
    qsizetype j = i;
    while (j < sql.size() && sql[j].isLetter())
        ++j;
    const QString word = asciiLower(QStringView(sql).mid(i, j - i));
    return word == u"alter" || word == u"create" || word == u"drop" || word == u"rename" ||
           word == u"truncate";
}

// Ends the query's result set however the statement leaves, so a kept query starts clean.
struct FinishOnExit {
    QSqlQuery& q;
    ~FinishOnExit() { q.finish(); }
};

} // namespace

QString odbcQuoted(const QString& value) {
    QString v = value;
    v.replace(u'}', QStringLiteral("}}"));
    return u'{' + v + u'}';
}

QString odbcConnectionString(const ConnectionSettings& s) {
    QString out = QStringLiteral("DRIVER=") + odbcQuoted(s.odbcDriver);
    out += QStringLiteral(";SERVER=") + odbcQuoted(s.host);
    if (s.port > 0)
        out += QStringLiteral(";PORT=") + odbcQuoted(QString::number(s.port));
    out += QStringLiteral(";DATABASE=") + odbcQuoted(s.database);
    out += QStringLiteral(";UID=") + odbcQuoted(s.user);
    out += QStringLiteral(";PWD=") + odbcQuoted(s.password);
    if (!s.applicationName.isEmpty())
        out += QStringLiteral(";APP=") + odbcQuoted(s.applicationName);
    // FreeTDS: a protocol that knows Unicode, texts exchanged as UTF-8.
    out += QStringLiteral(";TDS_Version={7.4};ClientCharset={UTF-8}");
    return out;
}

QString pgConnOptionQuoted(const QString& value) {
    QString v = value;
    v.replace(u'\\', QStringLiteral("\\\\"));
    v.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + v + u'\'';
}

QString pgQuotedIdentifier(const QString& name) {
    QString v = name;
    v.replace(u'"', QStringLiteral("\"\""));
    return u'"' + v + u'"';
}

QString lastInsertIdSql(ServerType type) {
    switch (type) {
    case ServerType::MySQL:
        return QStringLiteral("SELECT LAST_INSERT_ID()");
    case ServerType::PostgreSQL:
        return QStringLiteral("SELECT lastval()");
    case ServerType::SQLServer:
        // Each statement is its own batch over ODBC, so SCOPE_IDENTITY() would be null here.
        return QStringLiteral("SELECT CAST(@@IDENTITY AS BIGINT)");
    case ServerType::SQLite:
        return QStringLiteral("SELECT last_insert_rowid()");
    case ServerType::Unknown:
        break;
    }
    return QString();
}

// Ends an exchange with the server that waits longer than the read time-out: it shuts the
// connection's socket down from a thread of its own, so that the driver's blocked read returns
// and the loss is handled as any other. PostgreSQL's client library has no read time-out of its
// own, and TCP cannot tell a stopped server from a slow one.
class StatementWatchdog {
public:
    ~StatementWatchdog() {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    void arm(int fd, std::chrono::milliseconds after) {
        const std::lock_guard lock(m_mutex);
        if (!m_thread.joinable())
            m_thread = std::thread([this] { watch(); });
        m_fd = fd;
        m_deadline = std::chrono::steady_clock::now() + after;
        m_armed = true;
        m_fired = false;
        m_wake.notify_all();
    }
    bool disarm() {
        const std::lock_guard lock(m_mutex);
        m_armed = false;
        return m_fired;
    }

private:
    void watch() {
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            if (!m_armed) {
                m_wake.wait(lock);
            } else if (m_wake.wait_until(lock, m_deadline) == std::cv_status::timeout && m_armed &&
                       std::chrono::steady_clock::now() >= m_deadline) {
                ::shutdown(m_fd, SHUT_RDWR);
                m_fired = true;
                m_armed = false;
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
    int m_fd = -1;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_armed = false;
    bool m_fired = false;
    bool m_stop = false;
};

namespace {

// The socket of a PostgreSQL connection, through the client library the Qt driver loaded;
// -1 when it cannot be had.
int postgresSocket(const QSqlDatabase& db) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The driver registers the handle under the structure's own name.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return -1;
    void* conn = *static_cast<void* const*>(handle.constData());
    using SocketOf = int (*)(const void*);
    static const SocketOf socketOf = [] {
        void* lib = dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD);
        return lib ? reinterpret_cast<SocketOf>(dlsym(lib, "PQsocket")) : nullptr;
    }();
    return conn && socketOf ? socketOf(conn) : -1;
}

} // namespace

void DbConnection::armWatchdog() {
    // MariaDB and ODBC have read time-outs of their own (set at connect).
    if (m_settings.serverType != ServerType::PostgreSQL || m_settings.readTimeoutSeconds <= 0 || !isOpen())
        return;
    const int fd = postgresSocket(m_db);
    if (fd < 0)
        return;
    if (!m_watchdog)
        m_watchdog = std::make_unique<StatementWatchdog>();
    m_watchdog->arm(fd, std::chrono::seconds(m_settings.readTimeoutSeconds));
}

bool DbConnection::disarmWatchdog() {
    return m_watchdog && m_watchdog->disarm();
}

DbConnection::DbConnection()
    : m_name(QStringLiteral("zr_db_%1").arg(connectionCounter.fetch_add(1) + 1)),
      m_thread(QThread::currentThread()) {}

DbConnection::DbConnection(const ConnectionSettings& settings) : DbConnection() {
    m_settings = settings;
}

DbConnection::~DbConnection() {
    if (m_db.isValid()) {
        if (m_db.isOpen())
            trace(QStringLiteral("disconnect"));
        closeDb();
    }
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

void DbConnection::setSettings(const ConnectionSettings& settings) {
    checkThread();
    m_settings = settings;
}

void DbConnection::checkThread() const {
    if (QThread::currentThread() != m_thread)
        throw EDatabaseServerError(
            QStringLiteral("The database connection %1 was used from a thread that does not own it")
                .arg(m_name));
}

void DbConnection::trace(const QString& text) const {
    SqlTrace::write(m_name, text);
}

void DbConnection::dropPrepared() {
    // Before the connection closes: a query outliving its connection cannot free itself.
    m_preparedByText.clear();
    m_prepared.clear();
}

QString DbConnection::readTimeoutText() const {
    return QStringLiteral("The database server did not answer within %1 seconds. ")
        .arg(m_settings.readTimeoutSeconds);
}

void DbConnection::closeDb() {
    dropPrepared();
    if (m_db.isValid())
        m_db.close();
}

void DbConnection::forgetPrepared(const QString& text) {
    const auto found = m_preparedByText.find(text);
    if (found == m_preparedByText.end())
        return;
    m_prepared.erase(found.value());
    m_preparedByText.erase(found);
}

QSqlQuery* DbConnection::preparedQuery(const QString& text, bool& reused, QSqlError& failed) {
    const auto found = m_preparedByText.find(text);
    if (found != m_preparedByText.end()) {
        reused = true;
        m_prepared.splice(m_prepared.begin(), m_prepared, found.value());
        return m_prepared.front().query.get();
    }
    reused = false;
    auto q = std::make_unique<QSqlQuery>(m_db);
    q->setForwardOnly(true);
    // Exact decimals arrive as text and are read by our number readers.
    q->setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q->prepare(text)) {
        failed = q->lastError();
        return nullptr;
    }
    if (static_cast<int>(m_prepared.size()) >= kPreparedCacheSize) {
        m_preparedByText.remove(m_prepared.back().text);
        m_prepared.pop_back();
    }
    m_prepared.push_front(Prepared{text, std::move(q)});
    m_preparedByText.insert(text, m_prepared.begin());
    return m_prepared.front().query.get();
}

bool DbConnection::isOpen() const {
    return m_db.isValid() && m_db.isOpen();
}

void DbConnection::open() {
    checkThread();
    const QString driver = qtDriverName(m_settings.serverType);
    if (driver.isEmpty() || m_settings.serverType == ServerType::SQLite)
        throw EDatabaseServerError(QStringLiteral("ServerType undefined."));
    if (m_db.isValid() && m_db.driverName() != driver) {
        closeDb();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    if (!m_db.isValid())
        m_db = QSqlDatabase::addDatabase(driver, m_name);
    if (!m_db.isValid())
        throw EDatabaseServerError(QStringLiteral("The database driver %1 is not installed").arg(driver));
    closeDb();
    m_inTransaction = false;

    const ConnectionSettings& s = m_settings;
    const int timeout = qMax(1, s.connectTimeoutSeconds);
    if (s.serverType == ServerType::SQLServer) {
        // The values go into the connection string escaped; the driver would append a user
        // name and password unescaped.
        m_db.setDatabaseName(odbcConnectionString(s));
        m_db.setUserName(QString());
        m_db.setPassword(QString());
        QString opts = QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%2")
                           .arg(timeout)
                           .arg(qMax(0, s.readTimeoutSeconds));
        m_db.setConnectOptions(opts);
    } else {
        m_db.setHostName(s.host);
        m_db.setDatabaseName(s.database);
        m_db.setUserName(s.user);
        m_db.setPassword(s.password);
        m_db.setPort(s.port > 0 ? s.port : -1);
        if (s.serverType == ServerType::PostgreSQL) {
            // Keepalives and the time-out for unacknowledged data notice a dropped link within
            // about the connection time-out.
            const int idle = qMax(1, s.keepAliveIdleSeconds);
            const int interval = qMax(1, (timeout - idle) / 3);
            QString opts = QStringLiteral("connect_timeout=%1;keepalives=1;keepalives_idle=%2;"
                                          "keepalives_interval=%3;keepalives_count=3;tcp_user_timeout=%4")
                               .arg(timeout)
                               .arg(idle)
                               .arg(interval)
                               .arg(timeout * 1000);
            if (!s.applicationName.isEmpty())
                opts += QStringLiteral(";application_name=") + pgConnOptionQuoted(s.applicationName);
            m_db.setConnectOptions(opts);
        } else {
            // Found rows: an UPDATE counts the rows it matched, as on the other servers.
            QString opts = QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;CLIENT_FOUND_ROWS").arg(timeout);
            if (s.readTimeoutSeconds > 0)
                opts += QStringLiteral(";MYSQL_OPT_READ_TIMEOUT=%1;MYSQL_OPT_WRITE_TIMEOUT=%1")
                            .arg(s.readTimeoutSeconds);
            m_db.setConnectOptions(opts);
        }
    }
    trace(QStringLiteral("connect %1 %2:%3 database %4 user %5")
              .arg(serverTypeName(s.serverType), s.host)
              .arg(s.port)
              .arg(s.database, s.user));
    if (!m_db.open()) {
        const QSqlError err = m_db.lastError();
        trace(QStringLiteral("connect failed (%1)").arg(err.nativeErrorCode()));
        closeDb();
        throw EDatabaseServerError(dbErrorText(err));
    }
    if (s.serverType == ServerType::PostgreSQL && !s.schema.isEmpty()) {
        QSqlQuery q(m_db);
        const QString sql = QStringLiteral("SET search_path TO %1, public").arg(pgQuotedIdentifier(s.schema));
        trace(sql);
        if (!q.exec(sql)) {
            const QSqlError err = q.lastError();
            closeDb();
            throw EDatabaseServerError(dbErrorText(err));
        }
    }
    m_wanted = true;
    if (m_afterConnect)
        m_afterConnect();
}

void DbConnection::close() {
    checkThread();
    m_wanted = false;
    m_inTransaction = false;
    if (isOpen())
        trace(QStringLiteral("disconnect"));
    closeDb();
}

bool DbConnection::ping() {
    checkThread();
    if (!isOpen())
        return false;
    QSqlQuery q(m_db);
    if (q.exec(QStringLiteral("SELECT 1")))
        return true;
    return classifyDbError(m_settings.serverType, q.lastError()) != DbErrorKind::ConnectionLost;
}

void DbConnection::fail(const QSqlError& error, const QString& sql) {
    DbErrorKind kind = classifyDbError(m_settings.serverType, error);
    // A driver error without a server code may be a dead socket the texts do not name.
    if (kind == DbErrorKind::Statement && error.nativeErrorCode().isEmpty() && !ping())
        kind = DbErrorKind::ConnectionLost;
    trace(QStringLiteral("failed: %1 %2").arg(kindName(kind), error.nativeErrorCode()));
    QString message = dbErrorText(error);
    if (kind == DbErrorKind::Statement && !sql.isEmpty())
        message += QStringLiteral("\n") + SqlTrace::redactSecrets(sql).left(2000);
    throwDbError(kind, message);
}

template <typename Consume>
void DbConnection::runOnce(const QString& sql, const SqlParams& params, Consume& consume) {
    const ServerType type = m_settings.serverType;
    const QStringList used = statementParameters(sql, type);
    // Folded names in a set: a statement may carry thousands of parameters.
    QSet<QString> usedFolded;
    usedFolded.reserve(used.size());
    for (const QString& u : used)
        usedFolded.insert(asciiLower(u));
    for (const QString& given : params.names()) {
        const bool found = usedFolded.contains(asciiLower(given));
        if (!found)
            throw EDatabaseServerError(QStringLiteral("The statement has no parameter :%1\n%2")
                                           .arg(given, SqlTrace::redactSecrets(sql).left(2000)));
    }
    for (const QString& u : used)
        if (!params.contains(u))
            throw EDatabaseServerError(QStringLiteral("The parameter :%1 has no value\n%2")
                                           .arg(u, SqlTrace::redactSecrets(sql).left(2000)));

    trace(SqlTrace::redactSecrets(sql));
    if (used.isEmpty()) {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        // Exact decimals arrive as text and are read by our number readers.
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!q.exec(sql))
            fail(q.lastError(), sql);
        if (changesSchema(sql))
            dropPrepared();
        consume(q);
        return;
    }
    const DriverStatement ds = toDriverStatement(sql, type);
    for (bool again = true;; again = false) {
        bool reused = false;
        QSqlError prepareError;
        QSqlQuery* q = preparedQuery(ds.text, reused, prepareError);
        if (!q)
            fail(prepareError, sql);
        QSqlError err;
        {
            FinishOnExit finish{*q};
            q->finish();
            for (int i = 0; i < ds.parameters.size(); ++i)
                q->bindValue(i, *params.find(ds.parameters[i]));
            if (q->exec()) {
                consume(*q);
                return;
            }
            err = q->lastError();
        }
        forgetPrepared(ds.text); // q is gone with it
        // A kept statement may have gone stale (a table changed under it): outside a
        // transaction a failed statement changed nothing, so it is prepared afresh and run once more.
        if (!(again && reused && !m_inTransaction && classifyDbError(type, err) == DbErrorKind::Statement &&
              !err.nativeErrorCode().isEmpty()))
            fail(err, sql);
    }
}

template <typename Op> void DbConnection::run(bool mayRunAgain, Op&& op) {
    checkThread();
    if (!m_wanted)
        throw EDatabaseServerError(QStringLiteral("The database connection is not open"));
    for (int reruns = 0;; ++reruns) {
        // A connection found closed by an earlier loss: the statement has not been sent.
        const bool notSent = !isOpen();
        try {
            if (notSent)
                throw EDatabaseConnectionLost(
                    QStringLiteral("The connection to the database server was lost."));
            armWatchdog();
            try {
                op();
            } catch (const EDatabaseError& e) {
                if (disarmWatchdog())
                    throw EDatabaseConnectionLost(readTimeoutText() + e.message());
                throw;
            } catch (...) {
                disarmWatchdog();
                throw;
            }
            disarmWatchdog();
            return;
        } catch (const EDatabaseConnectionLost& e) {
            const bool wasInTransaction = m_inTransaction;
            m_inTransaction = false;
            closeDb();
            if (wasInTransaction || !m_lostHandler || reruns >= kMaxReconnectAttempts)
                throw;
            reconnectAfterLoss(e.message());
            if (!notSent && !mayRunAgain)
                throw EDatabaseConnectionLost(
                    e.message() + QStringLiteral("\nThe connection was restored; the statement was not "
                                                 "run again because it may have run."));
        }
    }
}

void DbConnection::reconnectAfterLoss(QString message) {
    for (int attempt = 1; attempt <= kMaxReconnectAttempts; ++attempt) {
        if (m_lostHandler(message, attempt) != LostAnswer::Reconnect)
            throw EDatabaseConnectionLost(message);
        trace(QStringLiteral("reconnect, attempt %1").arg(attempt));
        try {
            open();
            return;
        } catch (const EDatabaseError& e) {
            message = e.message();
        }
    }
    throw EDatabaseConnectionLost(message);
}

qint64 DbConnection::exec(const QString& sql, const SqlParams& params) {
    qint64 affected = -1;
    auto consume = [&](QSqlQuery& q) { affected = q.numRowsAffected(); };
    run(isReadOnlyStatement(sql, m_settings.serverType), [&] { runOnce(sql, params, consume); });
    return affected;
}

DbResult DbConnection::query(const QString& sql, const SqlParams& params) {
    DbResult result;
    auto consume = [&](QSqlQuery& q) {
        result = readDbResult(q, m_settings.serverType);
        if (q.lastError().isValid())
            fail(q.lastError(), sql);
    };
    run(isReadOnlyStatement(sql, m_settings.serverType), [&] { runOnce(sql, params, consume); });
    return result;
}

QVariant DbConnection::scalar(const QString& sql, const SqlParams& params) {
    const DbResult r = query(sql, params);
    if (r.rows.isEmpty() || r.fields.empty())
        return QVariant();
    return r.rows.front().front();
}

qint64 DbConnection::lastInsertId() {
    QVariant v;
    // Never again after a reconnection: a new session has no last insert.
    auto consume = [&](QSqlQuery& q) {
        if (q.next())
            v = q.value(0);
    };
    run(false, [&] { runOnce(lastInsertIdSql(m_settings.serverType), {}, consume); });
    if (v.isNull())
        throw EDatabaseServerError(
            QStringLiteral("No row was inserted with an automatic key on this connection"));
    if (v.metaType().id() == QMetaType::QString)
        return textToInt64(v.toString());
    return v.toLongLong();
}

void DbConnection::startTransaction() {
    checkThread();
    if (m_inTransaction)
        throw EDatabaseServerError(QStringLiteral("A transaction is already open on this connection"));
    // Nothing has run inside it yet, so beginning again after a reconnection is safe.
    run(true, [&] {
        trace(QStringLiteral("START TRANSACTION"));
        if (!m_db.transaction())
            fail(m_db.lastError(), QString());
    });
    m_inTransaction = true;
}

void DbConnection::commit() {
    checkThread();
    if (!m_inTransaction)
        throw EDatabaseServerError(QStringLiteral("No transaction is open on this connection"));
    m_inTransaction = false;
    trace(QStringLiteral("COMMIT"));
    if (!isOpen()) {
        closeDb();
        throw EDatabaseConnectionLost(QStringLiteral(
            "The connection to the database server was lost; the transaction was not committed."));
    }
    armWatchdog();
    const bool committed = m_db.commit();
    const bool timedOut = disarmWatchdog();
    if (!committed) {
        const QSqlError err = m_db.lastError();
        if (timedOut || classifyDbError(m_settings.serverType, err) == DbErrorKind::ConnectionLost) {
            closeDb();
            // COMMIT was sent: the server may have committed before the connection went.
            throw EDatabaseCommitOutcomeUnknown(
                QStringLiteral("The connection to the database server was lost while the transaction was "
                               "being committed; whether it was committed is not known. ") +
                (timedOut ? readTimeoutText() : QString()) + dbErrorText(err));
        }
        fail(err, QString());
    }
}

void DbConnection::rollback() {
    checkThread();
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    trace(QStringLiteral("ROLLBACK"));
    if (!isOpen() || m_db.rollback())
        return;
    const QSqlError err = m_db.lastError();
    if (classifyDbError(m_settings.serverType, err) == DbErrorKind::ConnectionLost) {
        closeDb();
        return;
    }
    fail(err, QString());
}

} // namespace zr
