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
        throw EDatabaseError(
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
        throw EDatabaseError(QStringLiteral("ServerType undefined."));
    if (m_db.isValid() && m_db.driverName() != driver) {
        closeDb();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    if (!m_db.isValid())
        m_db = QSqlDatabase::addDatabase(driver, m_name);
    if (!m_db.isValid())
        throw EDatabaseError(QStringLiteral("The database driver %1 is not installed").arg(driver));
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
        m_db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(timeout));
    } else {
        m_db.setHostName(s.host);
        m_db.setDatabaseName(s.database);
        m_db.setUserName(s.user);
        m_db.setPassword(s.password);
        m_db.setPort(s.port > 0 ? s.port : -1);
        if (s.serverType == ServerType::PostgreSQL) {
            QString opts = QStringLiteral("connect_timeout=%1").arg(timeout);
            if (!s.applicationName.isEmpty())
                opts += QStringLiteral(";application_name=") + pgConnOptionQuoted(s.applicationName);
            m_db.setConnectOptions(opts);
        } else {
            // Found rows: an UPDATE counts the rows it matched, as on the other servers.
            m_db.setConnectOptions(
                QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;CLIENT_FOUND_ROWS").arg(timeout));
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
        throw EDatabaseError(dbErrorText(err));
    }
    if (s.serverType == ServerType::PostgreSQL && !s.schema.isEmpty()) {
        QSqlQuery q(m_db);
        const QString sql = QStringLiteral("SET search_path TO %1, public").arg(pgQuotedIdentifier(s.schema));
        trace(sql);
        if (!q.exec(sql)) {
            const QSqlError err = q.lastError();
            closeDb();
            throw EDatabaseError(dbErrorText(err));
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
            throw EDatabaseError(QStringLiteral("The statement has no parameter :%1\n%2")
                                     .arg(given, SqlTrace::redactSecrets(sql).left(2000)));
    }
    for (const QString& u : used)
        if (!params.contains(u))
            throw EDatabaseError(QStringLiteral("The parameter :%1 has no value\n%2")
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
        throw EDatabaseError(QStringLiteral("The database connection is not open"));
    for (int reruns = 0;; ++reruns) {
        // A connection found closed by an earlier loss: the statement has not been sent.
        const bool notSent = !isOpen();
        try {
            if (notSent)
                throw EDatabaseConnectionLost(
                    QStringLiteral("The connection to the database server was lost."));
            op();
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
        throw EDatabaseError(QStringLiteral("No row was inserted with an automatic key on this connection"));
    if (v.metaType().id() == QMetaType::QString)
        return textToInt64(v.toString());
    return v.toLongLong();
}

void DbConnection::startTransaction() {
    checkThread();
    if (m_inTransaction)
        throw EDatabaseError(QStringLiteral("A transaction is already open on this connection"));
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
        throw EDatabaseError(QStringLiteral("No transaction is open on this connection"));
    m_inTransaction = false;
    trace(QStringLiteral("COMMIT"));
    if (!isOpen() || !m_db.commit()) {
        const QSqlError err = isOpen() ? m_db.lastError() : QSqlError();
        if (!isOpen() || classifyDbError(m_settings.serverType, err) == DbErrorKind::ConnectionLost) {
            closeDb();
            throw EDatabaseConnectionLost(
                QStringLiteral(
                    "The connection to the database server was lost; the transaction was not committed. ") +
                dbErrorText(err));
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
