/*
 * Builds the SQL text that creates and extends the main and product databases from the table
 * descriptions, and runs none of it. A SchemaTarget fixes the server type and the main database's
 * name, and every qualified name is derived from it. The statement builders put these names into
 * the SQL unquoted, so they rely on the plain-identifier check in its constructor. schemaScript()
 * joins the builders into one ordered list of repeatable statements, which scriptText() turns into
 * a script. The multi-row insert helpers stand apart and only share the server type.
 */
#include "tools/schema/SchemaDdl.h"

#include "foundation/FunctiiGeneraleBD.h"
#include "foundation/QKDefs.h"

#include <algorithm>

namespace zr::schema {

namespace {

// The N prefix makes a Unicode literal; without it SQL Server converts the text to the database's
// code page and can lose characters. Quotes are doubled, so a'b becomes N'a''b'.
QString quotedSqlServerText(const QString& text) {
    QString t = text;
    t.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("N'") + t + u'\'';
}

QString quotedPgText(const QString& text) {
    QString t = text;
    t.replace(u'\'', QStringLiteral("''"));
    return u'\'' + t + u'\'';
}

} // namespace

// Throws for an unsupported server or name, so a constructed target always yields names that can
// stand unquoted in SQL. The suffixed name is checked too, because a name that fits alone may be
// too long with the suffix.
SchemaTarget::SchemaTarget(ServerType type, const QString& mainDatabase)
    : serverType(type), database(mainDatabase) {
    if (type != ServerType::MySQL && type != ServerType::SQLServer && type != ServerType::PostgreSQL)
        throw EDoNotSendException(
            QStringLiteral("Server type \"%1\" is not supported (MySQL, SQL Server, PostgreSQL)")
                .arg(serverTypeName(type)));
    // The product database's name adds a suffix; both must stay within the servers' limits.
    if (!EsteIdentificatorSimplu(mainDatabase) ||
        !EsteIdentificatorSimplu(mainDatabase + kProductDatabaseSuffix))
        throw EDoNotSendException(
            QStringLiteral(
                "The database name \"%1\" must be a plain identifier (letters, digits, \"_\", at most %2 "
                "characters)")
                .arg(mainDatabase)
                .arg(64 - kProductDatabaseSuffix.size()));
}

// On PostgreSQL both containers are fixed schemas inside the one main database, since a connection
// there cannot query across databases. Elsewhere they are two databases, the second named by the
// suffix.
QString SchemaTarget::container(SchemaDatabase db) const {
    if (serverType == ServerType::PostgreSQL)
        return db == SchemaDatabase::Main ? kPgMainSchema : kPgProductSchema;
    return db == SchemaDatabase::Main ? database : database + kProductDatabaseSuffix;
}

// SQL Server needs three-part names: for a main database shop the prefix is "shop.dbo.", on MySQL
// "shop.". The final dot is included, so callers append the table name directly.
QString SchemaTarget::prefix(SchemaDatabase db) const {
    const QString c = container(db);
    return serverType == ServerType::SQLServer ? c + QStringLiteral(".dbo.") : c + u'.';
}

QString SchemaTarget::catalogName(SchemaDatabase db) const {
    return serverType == ServerType::PostgreSQL ? database : container(db);
}

// On MySQL a schema and a database are the same thing, so the default branch gives the same name
// as catalogName().
QString SchemaTarget::schemaName(SchemaDatabase db) const {
    switch (serverType) {
    case ServerType::PostgreSQL:
        return container(db);
    case ServerType::SQLServer:
        return QStringLiteral("dbo");
    default:
        return container(db);
    }
}

QString SchemaTarget::qualifiedName(const TableDef& table, int year, int period) const {
    return prefix(table.database) + physicalName(table, year, period);
}

QString columnTypeSql(ServerType type, const ColumnDef& column) {
    // MySQL's FLOAT holds a single-precision value; floating-point columns here keep doubles
    // (settings are compared within 1e-8), as FLOAT does on SQL Server.
    if (type == ServerType::MySQL &&
        (column.type == FieldType::Float || column.type == FieldType::Currency) && column.size < 3)
        return QStringLiteral("DOUBLE");
    const QString t = TipCampSQL(type, column.type, true, column.size, column.scale);
    // A leading question mark is how the type lookup reports that it has no match. Stopping here
    // keeps that text out of a CREATE TABLE statement.
    if (t.startsWith(u'?'))
        throw EDoNotSendException(
            QStringLiteral("Column %1 has no type on %2").arg(column.name, serverTypeName(type)));
    return t;
}

QString columnDefinitionSql(ServerType type, const ColumnDef& column, bool withNotNull) {
    QString s = column.name + u' ' + columnTypeSql(type, column);
    // The default is written as a quoted literal whatever the column's type, and the server
    // converts it. An empty text means no DEFAULT clause, so an empty string cannot be given as a
    // default.
    if (!column.defaultText.isEmpty()) {
        QString v = column.defaultText;
        v.replace(u'\'', QStringLiteral("''"));
        s += QStringLiteral(" DEFAULT '") + v + u'\'';
    }
    if (withNotNull && column.notNull)
        s += QStringLiteral(" NOT NULL");
    return s;
}

QString serverIndexName(ServerType type, const QString& physicalTable, const IndexDef& index) {
    const QString name = NumeIndexPeServer(type, physicalTable, index.name);
    VerificaIdentificatorSimplu(name);
    return name;
}

QString createTableSql(const SchemaTarget& target, const TableDef& table, int year, int period) {
    QStringList parts;
    for (const ColumnDef& c : table.columns)
        parts.append(columnDefinitionSql(target.serverType, c));
    if (!table.primaryKey.isEmpty())
        parts.append(QStringLiteral("PRIMARY KEY (") + table.primaryKey.join(QStringLiteral(", ")) + u')');
    // The text must begin with exactly "CREATE TABLE " (13 characters): schemaScript() cuts that
    // many off to put in its IF NOT EXISTS form.
    QString sql = QStringLiteral("CREATE TABLE ") + target.qualifiedName(table, year, period) +
                  QStringLiteral(" (\n  ") + parts.join(QStringLiteral(",\n  ")) + QStringLiteral("\n)");
    if (target.serverType == ServerType::MySQL)
        sql += QStringLiteral(" ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci");
    return sql;
}

// Leaves out NOT NULL even where the description asks for it, because a filled table may have no
// value for its existing rows. Such a column therefore stays nullable, unlike in a newly created
// table.
QString addColumnSql(const SchemaTarget& target, const TableDef& table, int year, const ColumnDef& column,
                     int period) {
    QString sql = QStringLiteral("ALTER TABLE ") + target.qualifiedName(table, year, period) +
                  QStringLiteral(" ADD ") + columnDefinitionSql(target.serverType, column, false);
    // SQL Server gives existing rows NULL in an added nullable column, even with a default, unless
    // WITH VALUES is present. MySQL and PostgreSQL fill them in by themselves.
    if (target.serverType == ServerType::SQLServer && !column.defaultText.isEmpty())
        sql += QStringLiteral(" WITH VALUES");
    return sql;
}

QString createIndexSql(const SchemaTarget& target, const TableDef& table, int year, const IndexDef& index,
                       int period) {
    QStringList cols = index.columns;
    // Each column is wrapped in lower(), so such an index may hold text columns only. Queries must
    // compare lower(column) for PostgreSQL to use it. On the other servers case handling is left
    // to the collation.
    if (index.ignoreCase && target.serverType == ServerType::PostgreSQL)
        for (QString& c : cols)
            c = QStringLiteral("lower(") + c + u')';
    QString sql = (index.unique ? QStringLiteral("CREATE UNIQUE INDEX ") : QStringLiteral("CREATE INDEX ")) +
                  serverIndexName(target.serverType, physicalName(table, year, period), index) +
                  QStringLiteral(" ON ") + target.qualifiedName(table, year, period) + QStringLiteral(" (") +
                  cols.join(QStringLiteral(", ")) + u')';
    // A unique index on SQL Server treats NULLs as equal, so the filter is what allows many rows
    // without a value. Only the first column is tested, and its plain name is used, not the
    // lower() form.
    if (index.skipNulls && !index.columns.isEmpty() &&
        (target.serverType == ServerType::PostgreSQL || target.serverType == ServerType::SQLServer))
        sql += QStringLiteral(" WHERE ") + index.columns.front() + QStringLiteral(" IS NOT NULL");
    return sql;
}

QString createContainerSql(const SchemaTarget& target, SchemaDatabase db) {
    const QString c = target.container(db);
    switch (target.serverType) {
    case ServerType::MySQL:
        return QStringLiteral("CREATE DATABASE IF NOT EXISTS ") + c +
               QStringLiteral(" CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci");
    case ServerType::SQLServer:
        return QStringLiteral("IF DB_ID(") + quotedSqlServerText(c) +
               QStringLiteral(") IS NULL CREATE DATABASE ") + c;
    case ServerType::PostgreSQL:
        return QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + c;
    default:
        return QString();
    }
}

// Gives the (year, period) pairs for which the table exists, with 0 for a part its naming does not
// use. Whole tables appear once even when no years are given; weekly and monthly ones need
// periodTables. For 2026 a weekly table gives 53 pairs, for 2025 it gives 52.
QList<QPair<int, int>> tableInstances(const TableDef& table, const SchemaScope& scope) {
    QList<QPair<int, int>> out;
    switch (table.naming) {
    case TableNaming::Whole:
        out.append({0, 0});
        break;
    case TableNaming::Yearly:
        for (int y : scope.years)
            out.append({y, 0});
        break;
    case TableNaming::Weekly:
        if (scope.periodTables)
            for (int y : scope.years) {
                // 28 December always lies in the year's last ISO week.
                const int weeks = QDate(y, 12, 28).weekNumber();
                for (int w = 1; w <= weeks; ++w)
                    out.append({y, w});
            }
        break;
    case TableNaming::Monthly:
        if (scope.periodTables)
            for (int y : scope.years)
                for (int m = 1; m <= 12; ++m)
                    out.append({y, m});
        break;
    }
    return out;
}

// Containers come first, then each table followed by its indexes, as each statement needs the
// objects before it.
QStringList schemaScript(const SchemaTarget& target, const SchemaScope& scope) {
    const ServerType type = target.serverType;
    QStringList out;
    out.append(createContainerSql(target, SchemaDatabase::Main));
    out.append(createContainerSql(target, SchemaDatabase::Product));
    for (const TableDef& t : schemaTables(scope.stationCount)) {
        for (const auto& [year, period] : tableInstances(t, scope)) {
            const QString name = target.qualifiedName(t, year, period);
            const QString create = createTableSql(target, t, year, period);
            if (type == ServerType::SQLServer)
                out.append(QStringLiteral("IF OBJECT_ID(") + quotedSqlServerText(name) +
                           QStringLiteral(", N'U') IS NULL\n") + create);
            else
                out.append(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + create.mid(13));
            for (const IndexDef& ix : t.indexes) {
                const QString sql = createIndexSql(target, t, year, ix, period);
                const QString ixName = serverIndexName(type, physicalName(t, year, period), ix);
                if (type == ServerType::SQLServer) {
                    // Index names are unique only within a table on SQL Server, so the test also
                    // matches object_id. It reads the container's own sys.indexes, since the
                    // script may run from another database.
                    out.append(QStringLiteral("IF NOT EXISTS (SELECT 1 FROM ") +
                               target.container(t.database) + QStringLiteral(".sys.indexes WHERE name = ") +
                               quotedSqlServerText(ixName) + QStringLiteral(" AND object_id = OBJECT_ID(") +
                               quotedSqlServerText(name) + QStringLiteral("))\n") + sql);
                } else {
                    // "CREATE [UNIQUE] INDEX IF NOT EXISTS": PostgreSQL and MariaDB.
                    const qsizetype at = sql.indexOf(QStringLiteral("INDEX ")) + 6;
                    // The first "INDEX " is the keyword, as it precedes every name. In "CREATE
                    // UNIQUE INDEX x" it starts at 14, so the clause goes in at 20, just before x.
                    out.append(sql.left(at) + QStringLiteral("IF NOT EXISTS ") + sql.mid(at));
                }
            }
        }
    }
    // CREATE SCHEMA acts on the connected database, which the script cannot switch by SQL. The
    // leading "--" also tells scriptText() to add no terminator.
    if (type == ServerType::PostgreSQL)
        out.prepend(QStringLiteral("-- run while connected to the database ") +
                    quotedPgText(target.database));
    return out;
}

// Placeholders run row by row, so values must be bound in that order. Two rows of three columns on
// PostgreSQL give ($1, $2, $3), ($4, $5, $6); numbering must not restart in each row.
QString multiRowInsertSql(ServerType type, const QString& qualifiedTable, const QStringList& columns,
                          int rows) {
    if (columns.isEmpty() || rows < 1)
        throw EDoNotSendException(QStringLiteral("An insert needs columns and rows"));
    QString sql = QStringLiteral("INSERT INTO ") + qualifiedTable + QStringLiteral(" (") +
                  columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ");
    int n = 0;
    for (int r = 0; r < rows; ++r) {
        if (r > 0)
            sql += QStringLiteral(", ");
        sql += u'(';
        for (qsizetype c = 0; c < columns.size(); ++c) {
            if (c > 0)
                sql += QStringLiteral(", ");
            ++n;
            sql += type == ServerType::PostgreSQL ? QStringLiteral("$%1").arg(n) : QStringLiteral("?");
        }
        sql += u')';
    }
    return sql;
}

// Rows per insert, limited by the parameter count and by 500. Ten columns give 200 rows on SQL
// Server and 500 elsewhere; a hundred give 20 and 300. The result is at least 1, and zero columns
// do not divide by zero.
int multiRowInsertBatch(ServerType type, int columns) {
    const int params = type == ServerType::SQLServer ? 2000 : 30000;
    return std::max(1, std::min(500, params / std::max(1, columns)));
}

// GO is a batch separator for SQL Server's client tools, not SQL, so it must stand on its own line
// and cannot be sent through a database connection.
QString scriptText(ServerType type, const QStringList& statements) {
    QString text;
    for (const QString& s : statements) {
        if (s.startsWith(QStringLiteral("--")))
            text += s + u'\n';
        else if (type == ServerType::SQLServer)
            text += s + QStringLiteral("\nGO\n");
        else
            text += s + QStringLiteral(";\n");
    }
    return text;
}

} // namespace zr::schema
