#include "platform/db/DbConnection.h"

#include "platform/AsciiText.h"
#include "platform/Exceptions.h"
#include "platform/NumberText.h"
#include "platform/db/DbError.h"
#include "platform/db/PgPipeline.h"
#include "platform/db/SqlTrace.h"

#include <QDateTime>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

#include <algorithm>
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
// own, and TCP cannot tell a stopped server from a slow one. Arming and disarming are two
// atomic stores: the thread is never woken by a statement, it looks at the deadline once a
// period and acts only on a statement that has run past it.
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
        if (!m_thread.joinable()) {
            // A quarter of the time-out, at most a second: the statement is given up at most
            // that much after its deadline.
            m_period = std::clamp(after / 4, std::chrono::milliseconds(10), std::chrono::milliseconds(1000));
            m_thread = std::thread([this] { watch(); });
        }
        m_fd.store(fd, std::memory_order_relaxed);
        m_deadline.store((std::chrono::steady_clock::now() + after).time_since_epoch().count(),
                         std::memory_order_release);
    }
    // True when the deadline passed and the socket was shut down.
    bool disarm() {
        if (m_deadline.exchange(kDisarmed, std::memory_order_acq_rel) != kFired)
            return false;
        // The shutdown is done before the caller may close the socket (and its number be reused).
        const std::lock_guard lock(m_mutex);
        return true;
    }

private:
    static constexpr std::int64_t kDisarmed = 0;
    static constexpr std::int64_t kFired = -1;

    void watch() {
        std::unique_lock lock(m_mutex);
        while (!m_stop) {
            m_wake.wait_for(lock, m_period);
            std::int64_t deadline = m_deadline.load(std::memory_order_acquire);
            if (deadline > 0 && std::chrono::steady_clock::now().time_since_epoch().count() >= deadline &&
                m_deadline.compare_exchange_strong(deadline, kFired, std::memory_order_acq_rel))
                ::shutdown(m_fd.load(std::memory_order_relaxed), SHUT_RDWR);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
    std::chrono::milliseconds m_period{1000};
    std::atomic<int> m_fd{-1};
    std::atomic<std::int64_t> m_deadline{kDisarmed};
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
    m_pipelined.clear();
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
    sent(1);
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
    if (type == ServerType::MySQL) {
        runAsText(sql, params, used, consume);
        return;
    }
    if (type == ServerType::PostgreSQL && (m_beginPending || m_commitWithNext)) {
        runPipelined(sql, params, used, consume);
        return;
    }
    if (used.isEmpty()) {
        sent(1);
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
        if (!reused)
            ++m_traffic.roundTrips; // the prepare
        if (!q)
            fail(prepareError, sql);
        sent(1);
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

namespace {

// MariaDB's own quoting of a text for the connection's character set and SQL mode, from the
// client library the Qt driver loaded; null when that library is not there.
using EscapeFn = unsigned long (*)(void*, char*, const char*, unsigned long);
EscapeFn mysqlEscape() {
    static const EscapeFn fn = [] {
        for (const char* lib : {"libmariadb.so.3", "libmysqlclient.so.21"})
            if (void* h = dlopen(lib, RTLD_LAZY | RTLD_NOLOAD))
                if (void* f = dlsym(h, "mysql_real_escape_string"))
                    return reinterpret_cast<EscapeFn>(f);
        return static_cast<EscapeFn>(nullptr);
    }();
    return fn;
}

} // namespace

QString DbConnection::mysqlLiteral(const QVariant& v) const {
    if (v.isNull() || !v.isValid())
        return QStringLiteral("NULL");
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return v.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QByteArray:
        return QStringLiteral("X'") + QString::fromLatin1(v.toByteArray().toHex()) + u'\'';
    case QMetaType::QDateTime: {
        // The date and time as they are, as the driver binds them.
        const QDateTime dt = v.toDateTime();
        return u'\'' + dt.date().toString(Qt::ISODate) + u' ' +
               dt.time().toString(QStringLiteral("HH:mm:ss.zzz")) + u'\'';
    }
    case QMetaType::QDate:
        return u'\'' + v.toDate().toString(Qt::ISODate) + u'\'';
    case QMetaType::QTime:
        return u'\'' + v.toTime().toString(QStringLiteral("HH:mm:ss.zzz")) + u'\'';
    default:
        break;
    }
    const QByteArray text = v.toString().toUtf8();
    const QVariant handle = m_db.driver() ? m_db.driver()->handle() : QVariant();
    void* mysql = handle.isValid() && (qstrcmp(handle.typeName(), "MYSQL*") == 0 ||
                                       qstrcmp(handle.typeName(), "st_mysql*") == 0)
                      ? *static_cast<void* const*>(handle.constData())
                      : nullptr;
    if (mysql && mysqlEscape()) {
        QByteArray out(text.size() * 2 + 1, Qt::Uninitialized);
        const unsigned long n =
            mysqlEscape()(mysql, out.data(), text.constData(), static_cast<unsigned long>(text.size()));
        out.truncate(static_cast<qsizetype>(n));
        return u'\'' + QString::fromUtf8(out) + u'\'';
    }
    throw EDatabaseServerError(QStringLiteral("The MariaDB client library's quoting is not available"));
}

template <typename Consume>
void DbConnection::runAsText(const QString& sql, const SqlParams& params, const QStringList& used,
                             Consume& consume) {
    const ServerType type = m_settings.serverType;
    QString text = sql;
    if (!used.isEmpty()) {
        const DriverStatement ds = toDriverStatement(sql, type);
        QStringList literals;
        literals.reserve(ds.parameters.size());
        for (const QString& name : ds.parameters)
            literals.append(mysqlLiteral(*params.find(name)));
        text = fillPlaceholders(ds.text, type, literals);
    }
    const int statements = statementCount(sql, type);
    const bool begin = std::exchange(m_beginPending, false);
    const bool commitAfter = m_commitWithNext;
    if (begin)
        text.prepend(QStringLiteral("START TRANSACTION;\n"));
    if (commitAfter)
        text += QStringLiteral(";\nCOMMIT");
    sent(statements + (begin ? 1 : 0) + (commitAfter ? 1 : 0));
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // Exact decimals arrive as text and are read by our number readers.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    FinishOnExit finish{q};
    // Each statement of the text has its answer; one that fails ends the text there.
    if (!q.exec(text) || (begin && !q.nextResult()))
        fail(q.lastError(), sql);
    if (changesSchema(sql))
        dropPrepared();
    consume(q);
    for (int i = 1; i < statements; ++i)
        if (!q.nextResult())
            fail(q.lastError(), sql);
    if (commitAfter) {
        if (!q.nextResult()) {
            // The server ended the transaction whatever the answer.
            m_inTransaction = false;
            fail(q.lastError(), QString());
        }
        m_inTransaction = false;
    }
}

template <typename Consume>
void DbConnection::runPipelined(const QString& sql, const SqlParams& params, const QStringList& used,
                                Consume& consume) {
    const ServerType type = m_settings.serverType;
    std::vector<pgpipe::Step> steps;
    const bool begin = std::exchange(m_beginPending, false);
    const bool commitAfter = m_commitWithNext;
    if (begin)
        steps.push_back({QByteArrayLiteral("BEGIN"), {}, false, {}});
    pgpipe::Step step;
    const DriverStatement ds = used.isEmpty() ? DriverStatement{sql, {}} : toDriverStatement(sql, type);
    step.sql = ds.text.toUtf8();
    for (const QString& name : ds.parameters)
        step.values.append(*params.find(name));
    // Kept prepared, as the driver keeps its own; past the limit a text runs unnamed.
    const auto known = m_pipelined.constFind(ds.text);
    if (known != m_pipelined.cend()) {
        step.name = known.value();
    } else if (m_pipelined.size() < kPreparedCacheSize) {
        step.name = QByteArrayLiteral("zr_pipe_") + QByteArray::number(++m_pipelineNames);
        step.prepare = true;
    }
    const size_t at = steps.size();
    steps.push_back(step);
    if (commitAfter)
        steps.push_back({QByteArrayLiteral("COMMIT"), {}, false, {}});
    sent(static_cast<int>(steps.size()));
    std::vector<pgpipe::Answer> answers;
    if (!pgpipe::run(m_db.driver()->handle(), steps, answers))
        throwDbError(DbErrorKind::ConnectionLost,
                     QStringLiteral("The connection to the database server was lost."));
    if (begin && answers[0].error.isValid())
        fail(answers[0].error, QString());
    const pgpipe::Answer& a = answers[at];
    if (a.prepared)
        m_pipelined.insert(ds.text, step.name);
    if (a.error.isValid())
        fail(a.error, sql);
    consume(a);
    if (commitAfter) {
        // COMMIT ends the transaction whatever its answer.
        m_inTransaction = false;
        if (answers[at + 1].error.isValid())
            fail(answers[at + 1].error, QString());
    }
}

template <typename Op> void DbConnection::run(bool mayRunAgain, Op&& op) {
    checkThread();
    if (!m_wanted)
        throw EDatabaseServerError(QStringLiteral("The database connection is not open"));
    for (int reruns = 0;; ++reruns) {
        // A connection found closed by an earlier loss: the statement has not been sent.
        const bool notSent = !isOpen();
        // The statement that carries the transaction's BEGIN: a loss takes the whole transaction
        // with it, so it begins again on the new connection. Not with COMMIT: that may have run.
        const bool carriesBegin = m_beginPending && !m_commitWithNext;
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
            const bool wasInTransaction = m_inTransaction && !carriesBegin;
            m_inTransaction = false;
            m_beginPending = false;
            closeDb();
            if (wasInTransaction || !m_lostHandler || reruns >= kMaxReconnectAttempts)
                throw;
            reconnectAfterLoss(e.message());
            if (carriesBegin) {
                m_inTransaction = true;
                m_beginPending = true;
                continue;
            }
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

namespace {

// What a statement gave back, from the driver's query or from a pipeline's answer.
struct Affected {
    qint64& affected;
    void operator()(QSqlQuery& q) { affected = q.numRowsAffected(); }
    void operator()(const pgpipe::Answer& a) { affected = a.affected; }
};

} // namespace

qint64 DbConnection::exec(const QString& sql, const SqlParams& params) {
    qint64 affected = -1;
    Affected consume{affected};
    run(isReadOnlyStatement(sql, m_settings.serverType), [&] { runOnce(sql, params, consume); });
    return affected;
}

qint64 DbConnection::execAndCommit(const QString& sql, const SqlParams& params) {
    checkThread();
    if (!m_inTransaction)
        throw EDatabaseServerError(QStringLiteral("No transaction is open on this connection"));
    const ServerType type = m_settings.serverType;
    if (type != ServerType::PostgreSQL && type != ServerType::MySQL) {
        const qint64 affected = exec(sql, params);
        commit();
        return affected;
    }
    qint64 affected = -1;
    Affected consume{affected};
    m_commitWithNext = true;
    try {
        run(false, [&] { runOnce(sql, params, consume); });
    } catch (const EDatabaseConnectionLost& e) {
        m_commitWithNext = false;
        m_inTransaction = false;
        throw EDatabaseCommitOutcomeUnknown(
            QStringLiteral("The connection to the database server was lost while the transaction was being "
                           "committed; whether it was committed is not known. ") +
            e.message());
    } catch (...) {
        m_commitWithNext = false;
        throw;
    }
    m_commitWithNext = false;
    trace(QStringLiteral("COMMIT"));
    return affected;
}

DbResult DbConnection::query(const QString& sql, const SqlParams& params) {
    DbResult result;
    struct Rows {
        DbConnection& c;
        DbResult& result;
        const QString& sql;
        void operator()(QSqlQuery& q) {
            result = readDbResult(q, c.m_settings.serverType);
            if (q.lastError().isValid())
                c.fail(q.lastError(), sql);
        }
        void operator()(const pgpipe::Answer& a) { result = a.rows; }
    } consume{*this, result, sql};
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
    struct First {
        QVariant& v;
        void operator()(QSqlQuery& q) {
            if (q.next())
                v = q.value(0);
        }
        void operator()(const pgpipe::Answer& a) {
            if (!a.rows.rows.isEmpty() && !a.rows.rows.front().isEmpty())
                v = a.rows.rows.front().front();
        }
    } consume{v};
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
    const ServerType type = m_settings.serverType;
    if (type == ServerType::PostgreSQL || type == ServerType::MySQL) {
        // BEGIN goes with the first statement; a connection found closed is reopened now.
        run(true, [&] { trace(QStringLiteral("START TRANSACTION")); });
        m_inTransaction = true;
        m_beginPending = true;
        return;
    }
    // Nothing has run inside it yet, so beginning again after a reconnection is safe.
    run(true, [&] {
        trace(QStringLiteral("START TRANSACTION"));
        sent(1);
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
    if (std::exchange(m_beginPending, false))
        return; // nothing was sent
    if (!isOpen()) {
        closeDb();
        throw EDatabaseConnectionLost(QStringLiteral(
            "The connection to the database server was lost; the transaction was not committed."));
    }
    armWatchdog();
    sent(1);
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
    if (std::exchange(m_beginPending, false) || !isOpen())
        return;
    sent(1);
    if (m_db.rollback())
        return;
    const QSqlError err = m_db.lastError();
    if (classifyDbError(m_settings.serverType, err) == DbErrorKind::ConnectionLost) {
        closeDb();
        return;
    }
    fail(err, QString());
}

} // namespace zr
