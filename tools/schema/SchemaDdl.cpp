#include "tools/schema/SchemaDdl.h"

#include "foundation/FunctiiGeneraleBD.h"
#include "foundation/QKDefs.h"

namespace zr::schema {

namespace {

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

QString SchemaTarget::container(SchemaDatabase db) const {
    if (serverType == ServerType::PostgreSQL)
        return db == SchemaDatabase::Main ? kPgMainSchema : kPgProductSchema;
    return db == SchemaDatabase::Main ? database : database + kProductDatabaseSuffix;
}

QString SchemaTarget::prefix(SchemaDatabase db) const {
    const QString c = container(db);
    return serverType == ServerType::SQLServer ? c + QStringLiteral(".dbo.") : c + u'.';
}

QString SchemaTarget::catalogName(SchemaDatabase db) const {
    return serverType == ServerType::PostgreSQL ? database : container(db);
}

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

QString SchemaTarget::qualifiedName(const TableDef& table, int year) const {
    return prefix(table.database) + physicalName(table, year);
}

QString columnTypeSql(ServerType type, const ColumnDef& column) {
    // MySQL's FLOAT holds a single-precision value; floating-point columns here keep doubles
    // (settings are compared within 1e-8), as FLOAT does on SQL Server.
    if (type == ServerType::MySQL &&
        (column.type == FieldType::Float || column.type == FieldType::Currency) && column.size < 3)
        return QStringLiteral("DOUBLE");
    const QString t = TipCampSQL(type, column.type, true, column.size, column.scale);
    if (t.startsWith(u'?'))
        throw EDoNotSendException(
            QStringLiteral("Column %1 has no type on %2").arg(column.name, serverTypeName(type)));
    return t;
}

QString columnDefinitionSql(ServerType type, const ColumnDef& column, bool withNotNull) {
    QString s = column.name + u' ' + columnTypeSql(type, column);
    if (withNotNull && column.notNull)
        s += QStringLiteral(" NOT NULL");
    return s;
}

QString serverIndexName(ServerType type, const QString& physicalTable, const IndexDef& index) {
    const QString name = NumeIndexPeServer(type, physicalTable, index.name);
    VerificaIdentificatorSimplu(name);
    return name;
}

QString createTableSql(const SchemaTarget& target, const TableDef& table, int year) {
    QStringList parts;
    for (const ColumnDef& c : table.columns)
        parts.append(columnDefinitionSql(target.serverType, c));
    if (!table.primaryKey.isEmpty())
        parts.append(QStringLiteral("PRIMARY KEY (") + table.primaryKey.join(QStringLiteral(", ")) + u')');
    QString sql = QStringLiteral("CREATE TABLE ") + target.qualifiedName(table, year) +
                  QStringLiteral(" (\n  ") + parts.join(QStringLiteral(",\n  ")) + QStringLiteral("\n)");
    if (target.serverType == ServerType::MySQL)
        sql += QStringLiteral(" ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci");
    return sql;
}

QString addColumnSql(const SchemaTarget& target, const TableDef& table, int year, const ColumnDef& column) {
    return QStringLiteral("ALTER TABLE ") + target.qualifiedName(table, year) + QStringLiteral(" ADD ") +
           columnDefinitionSql(target.serverType, column, false);
}

QString createIndexSql(const SchemaTarget& target, const TableDef& table, int year, const IndexDef& index) {
    QStringList cols = index.columns;
    if (index.ignoreCase && target.serverType == ServerType::PostgreSQL)
        for (QString& c : cols)
            c = QStringLiteral("lower(") + c + u')';
    return (index.unique ? QStringLiteral("CREATE UNIQUE INDEX ") : QStringLiteral("CREATE INDEX ")) +
           serverIndexName(target.serverType, physicalName(table, year), index) + QStringLiteral(" ON ") +
           target.qualifiedName(table, year) + QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + u')';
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

QStringList schemaScript(const SchemaTarget& target, const QList<int>& years) {
    const ServerType type = target.serverType;
    QStringList out;
    out.append(createContainerSql(target, SchemaDatabase::Main));
    out.append(createContainerSql(target, SchemaDatabase::Product));
    for (const TableDef& t : schemaTables()) {
        const QList<int> tableYears = t.naming == TableNaming::Yearly ? years : QList<int>{0};
        for (int year : tableYears) {
            const QString name = target.qualifiedName(t, year);
            const QString create = createTableSql(target, t, year);
            if (type == ServerType::SQLServer)
                out.append(QStringLiteral("IF OBJECT_ID(") + quotedSqlServerText(name) +
                           QStringLiteral(", N'U') IS NULL\n") + create);
            else
                out.append(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + create.mid(13));
            for (const IndexDef& ix : t.indexes) {
                const QString sql = createIndexSql(target, t, year, ix);
                const QString ixName = serverIndexName(type, physicalName(t, year), ix);
                if (type == ServerType::SQLServer) {
                    out.append(QStringLiteral("IF NOT EXISTS (SELECT 1 FROM ") +
                               target.container(t.database) + QStringLiteral(".sys.indexes WHERE name = ") +
                               quotedSqlServerText(ixName) + QStringLiteral(" AND object_id = OBJECT_ID(") +
                               quotedSqlServerText(name) + QStringLiteral("))\n") + sql);
                } else {
                    // "CREATE [UNIQUE] INDEX IF NOT EXISTS": PostgreSQL and MariaDB.
                    const qsizetype at = sql.indexOf(QStringLiteral("INDEX ")) + 6;
                    out.append(sql.left(at) + QStringLiteral("IF NOT EXISTS ") + sql.mid(at));
                }
            }
        }
    }
    if (type == ServerType::PostgreSQL)
        out.prepend(QStringLiteral("-- run while connected to the database ") +
                    quotedPgText(target.database));
    return out;
}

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
