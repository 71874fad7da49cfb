#pragma once

#include "platform/db/ServerType.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zr {

class DbConnection;

// What the server's catalog holds, per server type. Names are compared ignoring case where
// the catalog is searched. PostgreSQL sees only the schemas of the database it is connected
// to, so its "catalog" arguments are not used.

struct CatalogSchema {
    QString catalog; // the database
    QString schema;
};

struct CatalogColumn {
    QString name;
    QString typeName;  // as the catalog names it: "varchar", "numeric", "int"...
    int size = 0;      // characters for texts (-1: unlimited), 0 for other types
    int precision = 0; // digits of exact numbers
    int scale = 0;     // digits after the point
    bool nullable = true;
};

// Tables and views of a database (MySQL, SQL Server) or of a schema (PostgreSQL).
QStringList catalogTables(DbConnection& db, const QString& databaseOrSchema);
// Index names of a table. MySQL: catalog = database; SQL Server: catalog = database and
// schema (default "dbo"); PostgreSQL: schema.
QStringList catalogIndexes(DbConnection& db, const QString& catalog, const QString& schema,
                           const QString& table);
QStringList catalogDatabases(DbConnection& db);
QList<CatalogSchema> catalogSchemas(DbConnection& db);
QList<CatalogColumn> catalogColumns(DbConnection& db, const QString& catalog, const QString& schema,
                                    const QString& table);
bool databaseExists(DbConnection& db, const QString& name);
bool schemaExists(DbConnection& db, const QString& catalog, const QString& schema);

// The statements behind the calls above (parameters :db, :schema, :table). On SQL Server
// the database is part of the text as a bracketed identifier.
QString catalogTablesSql(ServerType type, const QString& databaseOrSchema);
QString catalogIndexesSql(ServerType type, const QString& catalog);
QString catalogDatabasesSql(ServerType type);
QString catalogSchemasSql(ServerType type, const QString& catalog);
QString catalogColumnsSql(ServerType type, const QString& catalog);
// "[name]" with "]" doubled.
QString sqlServerQuotedIdentifier(const QString& name);

} // namespace zr
