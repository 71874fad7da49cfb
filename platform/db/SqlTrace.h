#pragma once

#include <QString>

#include <functional>

namespace zr {

// The statement trace, in place of the platform's SQL monitor. Off by default. It records
// what was run on which connection: the statement text as written (parameters appear by
// name), connects and disconnects with host, port, database and user, transactions, and the
// kind and code of a failure. It never records a password, a connection string or the
// value of a parameter. Process-wide; the settings are behind a lock.
namespace SqlTrace {

using Sink = std::function<void(const QString& line)>;

void setEnabled(bool enabled);
bool isEnabled();
// Where lines go; an empty sink sends them to the "zr.sql" logging category.
void setSink(Sink sink);
// Writes one line when the trace is on.
void write(const QString& connectionName, const QString& text);

// The statement with the quoted text after PASSWORD or IDENTIFIED BY replaced by '***', for
// account statements written with the password inline.
QString redactSecrets(const QString& sql);

} // namespace SqlTrace
} // namespace zr
