/*
 * Plain lookups between the setting's text, the enum and the Qt driver name, with no state. The
 * texts in the first two functions must stay equal, so that a name turned into a type and back
 * comes out unchanged.
 */
#include "platform/db/ServerType.h"

namespace zr {

ServerType serverTypeFromName(const QString& name) {
    if (name == u"MySQL")
        return ServerType::MySQL;
    if (name == u"SQL Server")
        return ServerType::SQLServer;
    if (name == u"PostgreSQL")
        return ServerType::PostgreSQL;
    if (name == u"SQLite")
        return ServerType::SQLite;
    return ServerType::Unknown;
}

QString serverTypeName(ServerType type) {
    // No default label, so a compiler that checks enum switches can report a type left out here;
    // Unknown falls through to the empty string.
    switch (type) {
    case ServerType::MySQL:
        return QStringLiteral("MySQL");
    case ServerType::SQLServer:
        return QStringLiteral("SQL Server");
    case ServerType::PostgreSQL:
        return QStringLiteral("PostgreSQL");
    case ServerType::SQLite:
        return QStringLiteral("SQLite");
    case ServerType::Unknown:
        break;
    }
    return QString();
}

QString qtDriverName(ServerType type) {
    switch (type) {
    case ServerType::MySQL:
        return QStringLiteral("QMARIADB");
    case ServerType::SQLServer:
        return QStringLiteral("QODBC");
    case ServerType::PostgreSQL:
        return QStringLiteral("QPSQL");
    case ServerType::SQLite:
        return QStringLiteral("QSQLITE");
    case ServerType::Unknown:
        break;
    }
    return QString();
}

} // namespace zr
