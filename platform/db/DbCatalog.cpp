/*
 * Reads names and column descriptions from the catalogs of MySQL, SQL Server and PostgreSQL. For
 * each question one function builds the statement for the server type and another runs it through
 * DbConnection::query and turns the rows into plain lists. The two must agree on the parameter
 * names and on the order of the columns. The existence checks fetch the list of names and search
 * it here, ignoring case. Nothing is cached, so a call that reaches the server sees the catalog as
 * it is then.
 */
#include "platform/db/DbCatalog.h"

#include "platform/Exceptions.h"
#include "platform/db/DbConnection.h"
#include "platform/db/SqlStatement.h"

namespace zr {

namespace {

// "[db]." before a catalog view on SQL Server, so another database can be read.
QString sqlServerPrefix(const QString& catalog) {
    // With no catalog the view names stay unqualified and resolve in the connected database.
    return catalog.isEmpty() ? QString() : sqlServerQuotedIdentifier(catalog) + u'.';
}

QStringList firstColumn(const DbResult& r) {
    QStringList out;
    for (const auto& row : r.rows)
        if (!row.isEmpty() && !row.front().isNull())
            out.append(row.front().toString());
    return out;
}

// The statement builders return an empty text for other server types; running this check first
// keeps such a text from being sent.
void requireKnown(ServerType type) {
    if (type != ServerType::MySQL && type != ServerType::SQLServer && type != ServerType::PostgreSQL)
        throw EDatabaseServerError(
            QStringLiteral("The catalog of server type \"%1\" cannot be read").arg(serverTypeName(type)));
}

bool containsIgnoringCase(const QStringList& list, const QString& name) {
    for (const QString& s : list)
        if (s.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int intOf(const QVariant& v) {
    if (v.isNull())
        return 0;
    const qlonglong n = v.toLongLong();
    // A length beyond int counts as unlimited: MySQL reports 4294967295 for LONGTEXT, which
    // becomes -1, the value SQL Server itself reports for varchar(max).
    return n > std::numeric_limits<int>::max() ? -1 : static_cast<int>(n);
}

// Names one table for the catalog queries; an empty catalog or schema is the server's default.
SqlParams tableParams(DbConnection& db, const QString& catalog, const QString& schema, const QString& table) {
    // Sets just the names that the statements use, because DbConnection::runOnce raises for a
    // given parameter that the text lacks as well as for a used one without a value. The SQL
    // Server catalog is therefore not among them: it goes into the text through sqlServerPrefix.
    const ServerType type = db.serverType();
    requireKnown(type);
    SqlParams p;
    p.set(QStringLiteral("table"), table);
    switch (type) {
    case ServerType::MySQL:
        p.set(QStringLiteral("db"), catalog.isEmpty() ? db.settings().database : catalog);
        break;
    case ServerType::SQLServer:
        p.set(QStringLiteral("schema"), schema.isEmpty() ? QStringLiteral("dbo") : schema);
        break;
    // After requireKnown only PostgreSQL is left for this branch.
    default:
        p.set(QStringLiteral("schema"), schema.isEmpty() ? QStringLiteral("public") : schema);
        break;
    }
    return p;
}

} // namespace

QString sqlServerQuotedIdentifier(const QString& name) {
    QString v = name;
    // A name a]b becomes [a]]b]; with a single bracket the identifier would end early and the rest
    // would be read as SQL.
    v.replace(u']', QStringLiteral("]]"));
    return u'[' + v + u']';
}

QString catalogTablesSql(ServerType type, const QString& databaseOrSchema) {
    switch (type) {
    case ServerType::MySQL:
        return QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = :db "
                              "ORDER BY TABLE_NAME");
    case ServerType::SQLServer:
        // A parameter cannot stand for the database in front of a view, so the name appears in the
        // text as an identifier and again in :db as a value.
        return QStringLiteral("SELECT TABLE_NAME FROM %1INFORMATION_SCHEMA.TABLES WHERE TABLE_CATALOG = :db "
                              "ORDER BY TABLE_NAME")
            .arg(sqlServerPrefix(databaseOrSchema));
    // Schemas are matched in lower case, so two whose names differ only by case both contribute
    // rows; catalogTables drops the repeated names.
    case ServerType::PostgreSQL:
        // Tables, views, materialised views, partitioned and foreign tables.
        return QStringLiteral(
            "SELECT c.relname FROM pg_catalog.pg_class c "
            "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
            "WHERE lower(n.nspname) = lower(:schema) AND c.relkind IN ('r', 'v', 'm', 'p', 'f') "
            "ORDER BY c.relname");
    default:
        return QString();
    }
}

QString catalogIndexesSql(ServerType type, const QString& catalog) {
    switch (type) {
    case ServerType::MySQL:
        // STATISTICS has one row per indexed column; DISTINCT brings an index over three columns
        // back to one name.
        return QStringLiteral(
            "SELECT DISTINCT INDEX_NAME FROM information_schema.STATISTICS "
            "WHERE TABLE_SCHEMA = :db AND LOWER(TABLE_NAME) = LOWER(:table) ORDER BY INDEX_NAME");
    case ServerType::SQLServer: {
        const QString p = sqlServerPrefix(catalog);
        // arg replaces each %1, so the three views come from the same database. A table without a
        // clustered index has a nameless row in sys.indexes, which IS NOT NULL removes.
        return QStringLiteral(
                   "SELECT i.name FROM %1sys.indexes i JOIN %1sys.tables t ON t.object_id = i.object_id "
                   "JOIN %1sys.schemas s ON s.schema_id = t.schema_id "
                   "WHERE s.name = :schema AND t.name = :table AND i.name IS NOT NULL ORDER BY i.name")
            .arg(p);
    }
    case ServerType::PostgreSQL:
        // pg_class is joined twice: as i for the name of the index and as t for the table it
        // belongs to.
        return QStringLiteral("SELECT i.relname FROM pg_catalog.pg_index x "
                              "JOIN pg_catalog.pg_class i ON i.oid = x.indexrelid "
                              "JOIN pg_catalog.pg_class t ON t.oid = x.indrelid "
                              "JOIN pg_catalog.pg_namespace n ON n.oid = t.relnamespace "
                              "WHERE lower(n.nspname) = lower(:schema) AND lower(t.relname) = lower(:table) "
                              "ORDER BY i.relname");
    default:
        return QString();
    }
}

QString catalogDatabasesSql(ServerType type) {
    switch (type) {
    case ServerType::MySQL:
        return QStringLiteral("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA ORDER BY SCHEMA_NAME");
    case ServerType::SQLServer:
        return QStringLiteral("SELECT name FROM sys.databases ORDER BY name");
    case ServerType::PostgreSQL:
        return QStringLiteral(
            "SELECT datname FROM pg_catalog.pg_database WHERE NOT datistemplate ORDER BY datname");
    default:
        return QString();
    }
}

QString catalogSchemasSql(ServerType type, const QString& catalog) {
    switch (type) {
    case ServerType::MySQL:
        // A schema and a database are the same thing in MySQL, so one list serves both.
        return catalogDatabasesSql(type);
    case ServerType::SQLServer:
        return QStringLiteral("SELECT name FROM %1sys.schemas ORDER BY name").arg(sqlServerPrefix(catalog));
    case ServerType::PostgreSQL:
        return QStringLiteral("SELECT nspname FROM pg_catalog.pg_namespace ORDER BY nspname");
    default:
        return QString();
    }
}

// The statements must return the same six columns in the same order, because catalogColumns reads
// them by position.
QString catalogColumnsSql(ServerType type, const QString& catalog) {
    switch (type) {
    case ServerType::MySQL:
        return QStringLiteral(
            "SELECT COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, "
            "NUMERIC_SCALE, IS_NULLABLE FROM information_schema.COLUMNS "
            "WHERE TABLE_SCHEMA = :db AND LOWER(TABLE_NAME) = LOWER(:table) ORDER BY ORDINAL_POSITION");
    case ServerType::SQLServer:
        return QStringLiteral(
                   "SELECT COLUMN_NAME, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, "
                   "NUMERIC_SCALE, IS_NULLABLE FROM %1INFORMATION_SCHEMA.COLUMNS "
                   "WHERE TABLE_SCHEMA = :schema AND TABLE_NAME = :table ORDER BY ORDINAL_POSITION")
            .arg(sqlServerPrefix(catalog));
    case ServerType::PostgreSQL:
        return QStringLiteral(
            "SELECT column_name, data_type, character_maximum_length, numeric_precision, "
            "numeric_scale, is_nullable FROM information_schema.columns "
            "WHERE lower(table_schema) = lower(:schema) AND lower(table_name) = lower(:table) "
            "ORDER BY ordinal_position");
    default:
        return QString();
    }
}

QStringList catalogTables(DbConnection& db, const QString& databaseOrSchema) {
    const ServerType type = db.serverType();
    requireKnown(type);
    SqlParams p;
    // The name is passed as given, without the defaults that tableParams fills in.
    p.set(type == ServerType::PostgreSQL ? QStringLiteral("schema") : QStringLiteral("db"), databaseOrSchema);
    QStringList names;
    for (const QString& n : firstColumn(db.query(catalogTablesSql(type, databaseOrSchema), p)))
        if (!containsIgnoringCase(names, n))
            names.append(n);
    return names;
}

QStringList catalogIndexes(DbConnection& db, const QString& catalog, const QString& schema,
                           const QString& table) {
    const ServerType type = db.serverType();
    const SqlParams p = tableParams(db, catalog, schema, table);
    return firstColumn(db.query(catalogIndexesSql(type, catalog), p));
}

QStringList catalogDatabases(DbConnection& db) {
    requireKnown(db.serverType());
    return firstColumn(db.query(catalogDatabasesSql(db.serverType())));
}

QList<CatalogSchema> catalogSchemas(DbConnection& db) {
    requireKnown(db.serverType());
    QList<CatalogSchema> out;
    const bool mysql = db.serverType() == ServerType::MySQL;
    // The empty catalog keeps SQL Server to the connected database, which is why the database from
    // the settings is right for each of its schemas.
    for (const QString& name : firstColumn(db.query(catalogSchemasSql(db.serverType(), QString()))))
        out.append({mysql ? name : db.settings().database, name});
    return out;
}

QList<CatalogColumn> catalogColumns(DbConnection& db, const QString& catalog, const QString& schema,
                                    const QString& table) {
    const ServerType type = db.serverType();
    const SqlParams p = tableParams(db, catalog, schema, table);
    QList<CatalogColumn> out;
    const DbResult r = db.query(catalogColumnsSql(type, catalog), p);
    // A table that the catalog does not know gives no rows and so an empty list, not an error.
    for (const auto& row : r.rows) {
        CatalogColumn c;
        c.name = row[0].toString();
        c.typeName = row[1].toString().toLower();
        c.size = row[2].isNull() ? 0 : intOf(row[2]);
        // Integer columns can report a numeric precision too, so it is kept just for exact
        // decimals and stays 0 elsewhere. The comparison is exact and relies on the type name
        // being in lower case by now.
        if (c.typeName == u"decimal" || c.typeName == u"numeric") {
            c.precision = intOf(row[3]);
            c.scale = intOf(row[4]);
        }
        c.nullable = row[5].toString().compare(QStringLiteral("YES"), Qt::CaseInsensitive) == 0;
        out.append(c);
    }
    return out;
}

bool databaseExists(DbConnection& db, const QString& name) {
    // An empty name is answered without a query.
    return !name.isEmpty() && containsIgnoringCase(catalogDatabases(db), name);
}

bool schemaExists(DbConnection& db, const QString& catalog, const QString& schema) {
    const ServerType type = db.serverType();
    requireKnown(type);
    if (schema.isEmpty())
        return false;
    if (type == ServerType::PostgreSQL && !catalog.isEmpty() &&
        catalog.compare(db.settings().database, Qt::CaseInsensitive) != 0)
        return false; // only the connected database's schemas are visible
    // MySQL ignores the catalog and looks for the schema among its databases. On SQL Server the
    // catalog goes into the text, so a database that does not exist makes the query raise instead
    // of giving false.
    const QString cat = type == ServerType::SQLServer ? catalog : QString();
    return containsIgnoringCase(firstColumn(db.query(catalogSchemasSql(type, cat))), schema);
}

} // namespace zr
