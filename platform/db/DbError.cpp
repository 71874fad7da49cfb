/*
 * Turns database driver errors into a small set of kinds and raises the exception class for a
 * kind. Classification goes by server type first, then by native code, and falls back on message
 * wording for some servers. An error no rule recognises counts as a plain statement failure.
 * Classifying, wording and throwing are separate steps that share no state.
 */
#include "platform/db/DbError.h"

#include "platform/Exceptions.h"

#include <QSqlError>

namespace zr {

namespace {

// Looks for a marker anywhere in the text and ignores case; one hit is enough.
bool containsAny(const QString& text, std::initializer_list<const char*> markers) {
    for (const char* m : markers)
        if (text.contains(QLatin1String(m), Qt::CaseInsensitive))
            return true;
    return false;
}

// Compares whole codes, so "2" in a list does not match "2627".
bool codeIn(const QString& code, std::initializer_list<const char*> codes) {
    for (const char* c : codes)
        if (code == QLatin1String(c))
            return true;
    return false;
}

} // namespace

// The server type must be right, because a code has meaning only within its own server: "1062" is
// a duplicate key under MySQL and an ordinary statement error under PostgreSQL.
DbErrorKind classifyDbError(ServerType type, const QString& nativeCode, const QString& message) {
    // The code tests below are exact, so surrounding blanks would defeat them; a code of blanks
    // only counts as no code.
    const QString code = nativeCode.trimmed();
    switch (type) {
    case ServerType::PostgreSQL:
        if (code == u"23505")
            return DbErrorKind::DuplicateKey;
        if (code == u"42701")
            return DbErrorKind::DuplicateColumn;
        // Class 08: connection exception; 57P01-57P03: the server ended the session.
        if (code.startsWith(u"08") || codeIn(code, {"57P01", "57P02", "57P03"}))
            return DbErrorKind::ConnectionLost;
        // libpq reports a dead socket without a SQLSTATE.
        if (code.isEmpty() &&
            containsAny(message, {"server closed the connection", "no connection to the server",
                                  "could not send data to server", "could not receive data from server",
                                  "terminating connection", "connection to server", "SSL SYSCALL error",
                                  "lost synchronization with server", "connection not open"}))
            return DbErrorKind::ConnectionLost;
        return DbErrorKind::Statement;
    case ServerType::MySQL:
        if (codeIn(code, {"1062", "1586", "1022"}))
            return DbErrorKind::DuplicateKey;
        if (code == u"1060")
            return DbErrorKind::DuplicateColumn;
        // 2002/2003 cannot connect, 2006 gone away, 2013/2055 lost during query,
        // 1927 connection killed, 1053 shutdown, 1152-1161 aborted or network errors,
        // 4031 ended for inactivity.
        if (codeIn(code, {"2002", "2003", "2006", "2013", "2055", "1927", "1053", "1152", "1158", "1159",
                          "1160", "1161", "4031"}))
            return DbErrorKind::ConnectionLost;
        // Wording is consulted only when there is no code, so a statement error that has one is
        // not taken for a lost connection because its text quotes such words.
        if (code.isEmpty() &&
            containsAny(message, {"server has gone away", "Lost connection to", "Connection was killed"}))
            return DbErrorKind::ConnectionLost;
        return DbErrorKind::Statement;
    case ServerType::SQLServer:
        if (codeIn(code, {"2627", "2601"}))
            return DbErrorKind::DuplicateKey;
        if (code == u"2705")
            return DbErrorKind::DuplicateColumn;
        // FreeTDS 20004/20006/20017/20047: read, write, EOF, dead process; Windows socket
        // errors 10053/10054; SQL Server 233 (no process on the other end) and 64/53/2.
        if (codeIn(code,
                   {"20004", "20006", "20009", "20017", "20047", "10053", "10054", "233", "64", "53", "2"}))
            return DbErrorKind::ConnectionLost;
        // Unlike the two branches above, this check runs whatever the code is: an unlisted code
        // with "Communication link failure" in its text still means a lost connection.
        if (containsAny(message, {"Communication link failure", "08S01", "Read from the server failed",
                                  "Write to the server failed", "DBPROCESS is dead",
                                  "Unexpected EOF from the server"}))
            return DbErrorKind::ConnectionLost;
        return DbErrorKind::Statement;
    case ServerType::SQLite:
    // No codes are read for these two types, so the kind is Statement whatever the error says.
    case ServerType::Unknown:
        break;
    }
    return DbErrorKind::Statement;
}

// Joins both texts, since a marker may stand in either of them.
DbErrorKind classifyDbError(ServerType type, const QSqlError& error) {
    return classifyDbError(type, error.nativeErrorCode(), error.databaseText() + u' ' + error.driverText());
}

QString dbErrorText(const QSqlError& error) {
    const QString db = error.databaseText().trimmed();
    const QString drv = error.driverText().trimmed();
    if (db.isEmpty())
        return drv;
    // The driver's text is added only when it says something new: "no such table" with "Unable to
    // run" gives "no such table (Unable to run)", while a text already contained in the first is
    // not repeated.
    if (drv.isEmpty() || db.contains(drv))
        return db;
    return db + QStringLiteral(" (") + drv + u')';
}

void throwDbError(DbErrorKind kind, const QString& message) {
    switch (kind) {
    case DbErrorKind::ConnectionLost:
        throw EDatabaseConnectionLost(message);
    case DbErrorKind::DuplicateKey:
        throw EDatabaseDuplicateKey(message);
    case DbErrorKind::DuplicateColumn:
        throw EDatabaseDuplicateColumn(message);
    // Leaves the switch for the general exception below, which also catches a value outside the
    // enum, so the function never returns.
    case DbErrorKind::Statement:
        break;
    }
    throw EDatabaseServerError(message);
}

} // namespace zr
