#pragma once

#include "platform/db/ServerType.h"
#include "tools/schema/SchemaModel.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zr::schema {

// Where the two databases live for one server type and main database name D, as the
// connection derives it: MySQL and SQL Server keep the product tables in a second database
// D + "_zrorvell"; PostgreSQL keeps both in database D, the main tables in the schema
// "tavermo" (the connection's search path) and the product tables in the schema "zrorvell".
struct SchemaTarget {
    ServerType serverType = ServerType::Unknown;
    QString database; // the main database, as the connection names it

    // Raises EDoNotSendException for an unsupported server type or a database name that is not
    // a plain identifier.
    SchemaTarget(ServerType type, const QString& mainDatabase);

    // The database (MySQL, SQL Server) or schema (PostgreSQL) that holds the tables.
    QString container(SchemaDatabase db) const;
    // The text put before a table name: "D.", "D.dbo.", "tavermo." and the product's forms.
    QString prefix(SchemaDatabase db) const;
    // Catalog arguments of DbCatalog for the container.
    QString catalogName(SchemaDatabase db) const;
    QString schemaName(SchemaDatabase db) const;
    // prefix + physical name.
    QString qualifiedName(const TableDef& table, int year, int period = 0) const;
};

inline const QString kPgMainSchema = QStringLiteral("tavermo");
inline const QString kPgProductSchema = QStringLiteral("zrorvell");
inline const QString kProductDatabaseSuffix = QStringLiteral("_zrorvell");

// The column type of a column on a server type; the one place that maps types.
QString columnTypeSql(ServerType type, const ColumnDef& column);
// "Name TYPE [DEFAULT 'text'] [NOT NULL]".
QString columnDefinitionSql(ServerType type, const ColumnDef& column, bool withNotNull = true);
// The index's name on the server: bare table name + "_" + index name, except on MySQL where
// an index name is per table (the naming the foundation's index routines expect).
QString serverIndexName(ServerType type, const QString& physicalTable, const IndexDef& index);

// year and period name the table as physicalName does.
QString createTableSql(const SchemaTarget& target, const TableDef& table, int year, int period = 0);
// A column added to an existing table is nullable: a NOT NULL column cannot be added to a
// table that holds rows without a default. A column with a default gets it in the rows already
// there too (WITH VALUES on SQL Server, as the other servers do by themselves).
QString addColumnSql(const SchemaTarget& target, const TableDef& table, int year, const ColumnDef& column,
                     int period = 0);
QString createIndexSql(const SchemaTarget& target, const TableDef& table, int year, const IndexDef& index,
                       int period = 0);
// The statement that creates the database or schema when it is missing; empty for the
// PostgreSQL main database itself, which the connection must already name.
QString createContainerSql(const SchemaTarget& target, SchemaDatabase db);

// What a script or a creation covers.
struct SchemaScope {
    QList<int> years;                        // the yearly tables are made for each year given
    int stationCount = kDefaultStationCount; // station columns of the element tables
    // Weekly and monthly tables for every week and month of the years. Otherwise they are made
    // only where rows go into them (the export, or the demo), as the programs expect.
    bool periodTables = false;
};

// Every (year, period) of a table for a scope: (0, 0) for a whole table, (year, 0) per year
// for a yearly one, every ISO week of the years or every month for the others (none unless
// scope.periodTables).
QList<QPair<int, int>> tableInstances(const TableDef& table, const SchemaScope& scope);

// The whole schema as a script that can run again without harm: every statement tests first
// (IF NOT EXISTS, or the catalog on SQL Server).
QStringList schemaScript(const SchemaTarget& target, const SchemaScope& scope);
inline QStringList schemaScript(const SchemaTarget& target, const QList<int>& years) {
    return schemaScript(target, SchemaScope{years, kDefaultStationCount, false});
}
// "INSERT INTO table (a, b) VALUES (?, ?), (?, ?)" for `rows` rows, with the positional
// placeholders of the server type's driver ("$1".."$n" on PostgreSQL, "?" elsewhere): the
// demo's bulk insert, prepared once and run again for every full batch.
QString multiRowInsertSql(ServerType type, const QString& qualifiedTable, const QStringList& columns,
                          int rows);
// Rows of one such statement: at most 500, and within the server's limit of parameters a
// statement (2100 on SQL Server, 65535 on the others, kept well below).
int multiRowInsertBatch(ServerType type, int columns);

// The script as text: statements ended by ";" or, for SQL Server, each followed by "GO".
QString scriptText(ServerType type, const QStringList& statements);

} // namespace zr::schema
