#pragma once

#include <QStringList>
#include <QTextStream>

namespace zr::schema {

// The zr_schema command line (arguments without the program name):
//   create --server PostgreSQL|MySQL|"SQL Server" --host H [--port P] --user U
//          [--password-env VAR] --database D [--years 2025,2026] [--stations 20]
//          [--demo small|factory]
//   ddl --server "SQL Server"|MySQL|PostgreSQL [--database D] [--years 2025,2026]
//       [--stations 20] [--period-tables all|none]
// --stations: the station columns Post<N>... of the element tables, N = 1..stations.
// --demo: the demo settings and orders of the years (small: three orders a year; factory:
// 10,000 orders and about 500,000 elements a year), with the time the orders took.
// --period-tables all: the weekly and monthly tables of every week and month of the years.
// The password comes only from the environment variable named by --password-env; a password
// on the command line would be visible to every user of the machine. The demo office users'
// password key and marker come from ZR_LOGIN_KEY and ZR_LOGIN_MARKER.
// Returns the process exit code: 0 done, 1 failed, 2 wrong usage.
int runSchemaCommand(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace zr::schema
