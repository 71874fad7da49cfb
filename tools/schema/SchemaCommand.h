#pragma once

#include <QStringList>
#include <QTextStream>

namespace zr::schema {

// The zr_schema command line (arguments without the program name):
//   create --server PostgreSQL|MySQL|"SQL Server" --host H [--port P] --user U
//          [--password-env VAR] --database D [--years 2025,2026] [--demo small]
//   ddl --server "SQL Server"|MySQL|PostgreSQL [--database D] [--years 2025,2026]
// The password comes only from the environment variable named by --password-env; a password
// on the command line would be visible to every user of the machine. The demo office users'
// password key and marker come from ZR_LOGIN_KEY and ZR_LOGIN_MARKER.
// Returns the process exit code: 0 done, 1 failed, 2 wrong usage.
int runSchemaCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace zr::schema
