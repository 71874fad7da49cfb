#pragma once

#include <QString>

namespace zr {

// The database servers the programs talk to, chosen by the setting `ServerType`.
enum class ServerType { Unknown, MySQL, SQLServer, PostgreSQL, SQLite };

// "MySQL", "SQL Server", "PostgreSQL", "SQLite", compared exactly; anything else is Unknown.
ServerType serverTypeFromName(const QString& name);
// The setting's text for a type; empty for Unknown.
QString serverTypeName(ServerType type);
// The Qt SQL driver that serves a type: QMARIADB, QODBC (FreeTDS), QPSQL, QSQLITE.
QString qtDriverName(ServerType type);

} // namespace zr
