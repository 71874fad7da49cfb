#pragma once

#include "platform/db/ServerType.h"

#include <QString>

class QSqlError;

namespace zr {

// What a driver's error means to the caller.
enum class DbErrorKind {
    Statement,       // the server refused this statement; the connection is fine
    ConnectionLost,  // the connection is gone (killed, server down, network)
    DuplicateKey,    // a unique key would repeat
    DuplicateColumn, // ALTER TABLE ADD of a column that exists
};

// Classifies by the driver's native code (PostgreSQL: SQLSTATE; MariaDB: error number;
// SQL Server over ODBC: native error number) and, where the client library gives no code
// (a dead socket), by its message text.
DbErrorKind classifyDbError(ServerType type, const QString& nativeCode, const QString& message);
DbErrorKind classifyDbError(ServerType type, const QSqlError& error);

// The user-facing text of a driver error: the server's message, then the driver's.
QString dbErrorText(const QSqlError& error);

// Raises the exception class that matches the kind, with the error text and a context.
[[noreturn]] void throwDbError(DbErrorKind kind, const QString& message);

} // namespace zr
