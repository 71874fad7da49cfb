/*
 * Brings a server up to the wanted schema and fills it with demo settings. Creating goes from the
 * connection to the two containers and then table by table, comparing the catalog with the
 * definitions and adding what is missing; filling looks for each row before inserting it. Both can
 * therefore be repeated on an existing database without replacing its rows. The steps share one
 * connection, own or borrowed, which is opened when first needed, and a list of known tables that
 * create clears at its start. The tables have to exist before they are filled.
 */
#include "tools/schema/SchemaCreator.h"

#include "foundation/QKDefs.h"
#include "foundation/VerificaLoginZR.h"
#include "platform/Exceptions.h"
#include "platform/db/DbCatalog.h"

#include <QDate>

namespace zr::schema {

namespace {

// Names read from a catalog can differ in case from the definitions, as PostgreSQL folds unquoted
// names to lower case, so an exact comparison could take an existing table for a missing one.
bool containsIgnoringCase(const QStringList& list, const QString& name) {
    for (const QString& s : list)
        if (s.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The product database's version: major * 1000000 + minor * 1000 + release.
constexpr int kProductVersion = 17 * 1000000 + 1 * 1000 + 0;
// By the formula above, 17.1.0 gives 17000000 + 1000 + 0 = 17001000. It is written only into an
// empty version table; an existing row keeps its number.
constexpr int kDesignVersion = 17 * 1000000 + 1 * 1000 + 0;

using Row = QList<QPair<QString, QVariant>>;

QVariant none() {
    return QVariant();
}

} // namespace

SchemaCreator::SchemaCreator(const ConnectionSettings& server, int stationCount)
    : m_server(server), m_target(server.serverType, server.database), m_stationCount(stationCount),
      m_own(std::make_unique<DbConnection>()), m_db(m_own.get()) {
    checkStationCount(stationCount);
}

// Works on the caller's connection, which must outlive this object. m_own stays empty, and
// openServer takes that as the sign to open with the caller's settings. Only the copy in m_server
// gets the new database name.
SchemaCreator::SchemaCreator(DbConnection& db, const QString& mainDatabase, int stationCount)
    : m_server(db.settings()), m_target(db.serverType(), mainDatabase), m_stationCount(stationCount),
      m_db(&db) {
    checkStationCount(stationCount);
    m_server.database = mainDatabase;
}

SchemaCreator::~SchemaCreator() = default;

// Uses an open connection as it is. The wanted database may not exist yet, so an own connection
// enters each server by a way that works without it: no database on MySQL, master on SQL Server,
// and on PostgreSQL a try at the database itself, then a detour through postgres.
void SchemaCreator::openServer(CreateReport& report) {
    if (m_db->isOpen())
        return;
    if (!m_own)
        m_db->open(); // a borrowed connection that was closed: the caller's settings
    if (m_db->isOpen())
        return;
    DbConnection& db = *m_db;
    ConnectionSettings s = m_server;
    s.applicationName = QStringLiteral("zr_schema");
    switch (m_target.serverType) {
    case ServerType::MySQL:
        // Connected to no database: both databases are created first and named by prefix.
        s.database.clear();
        db.setSettings(s);
        db.open();
        break;
    case ServerType::SQLServer:
        s.database = QStringLiteral("master");
        db.setSettings(s);
        db.open();
        break;
    case ServerType::PostgreSQL: {
        // Both schemas live in the main database itself, which may have to be created first.
        ConnectionSettings admin = s;
        admin.database = QStringLiteral("postgres");
        bool exists = true;
        // Opening is the test for existence. It can also fail for a lasting reason such as a wrong
        // password; then a later open fails as well, and that error is not caught here but reaches
        // the caller.
        try {
            db.setSettings(s);
            db.open();
        } catch (const EDatabaseError&) {
            exists = false;
        }
        if (!exists) {
            DbConnection maint(admin);
            maint.open();
            // Asked again because the failed open does not prove that the database is missing.
            // PostgreSQL accepts a freely chosen encoding only with template0 as the template.
            if (!databaseExists(maint, s.database)) {
                // Quoted: a connection names its database exactly.
                maint.exec(QStringLiteral("CREATE DATABASE ") + pgQuotedIdentifier(s.database) +
                           QStringLiteral(" ENCODING 'UTF8' TEMPLATE template0"));
                ++report.containersCreated;
            }
            maint.close();
            db.setSettings(s);
            db.open();
        }
        break;
    }
    default:
        break;
    }
}

CreateReport SchemaCreator::create(const QList<int>& years) {
    return create(SchemaScope{years, m_stationCount, false});
}

// No transaction is started here, so a failure can leave the containers, tables and columns made
// so far. Running it again goes on from there, because each step looks at the catalog first.
CreateReport SchemaCreator::create(const SchemaScope& scope) {
    CreateReport report;
    openServer(report);
    DbConnection& db = *m_db;
    m_tables.clear(); // the catalog is read again: another session may have changed it
    for (SchemaDatabase d : {SchemaDatabase::Main, SchemaDatabase::Product}) {
        const QString name = m_target.container(d);
        // On PostgreSQL a container is a schema inside the main database; on the other servers it
        // is a database of its own.
        const bool present = m_target.serverType == ServerType::PostgreSQL
                                 ? schemaExists(db, m_target.database, name)
                                 : databaseExists(db, name);
        if (!present) {
            db.exec(createContainerSql(m_target, d));
            ++report.containersCreated;
        }
    }
    SchemaScope s = scope;
    // The count checked by the constructor replaces the one in the scope, so schemaTables and
    // tableInstances work with the same number of stations.
    s.stationCount = m_stationCount;
    for (const TableDef& t : schemaTables(m_stationCount))
        for (const auto& [year, period] : tableInstances(t, s))
            ensureTable(t, year, period, report);
    return report;
}

// Reads the table list of a database at the first request and keeps it, which saves a catalog
// query per table. The reference leads into m_tables, so use it before asking for the other
// database, whose insertion may move the entries.
QStringList& SchemaCreator::knownTables(SchemaDatabase d) {
    const int key = static_cast<int>(d);
    auto it = m_tables.find(key);
    if (it == m_tables.end())
        it = m_tables.insert(key, catalogTables(*m_db, m_target.container(d)));
    return *it;
}

// Handles one physical table, the definition's name completed for the year and period. An existing
// table gets its missing columns and indexes, but no column is dropped or given another type.
void SchemaCreator::ensureTable(const TableDef& table, int year, int period, CreateReport& report) {
    DbConnection& db = *m_db;
    const QString physical = physicalName(table, year, period);
    QStringList& known = knownTables(table.database);
    if (!containsIgnoringCase(known, physical)) {
        db.exec(createTableSql(m_target, table, year, period));
        // Added by hand because the list is not read from the catalog again; without this a second
        // request for the same table would try to create it twice.
        known.append(physical);
        ++report.tablesCreated;
    } else {
        const QList<CatalogColumn> have = catalogColumns(db, m_target.catalogName(table.database),
                                                         m_target.schemaName(table.database), physical);
        QStringList names;
        for (const CatalogColumn& c : have)
            names.append(c.name);
        // Raising the stations from 20 to 25 is handled here: the catalog has Post1 to Post20, so
        // an element table gets five columns, Post21 to Post25. With a lower count nothing is
        // removed.
        for (const ColumnDef& c : table.columns) {
            if (containsIgnoringCase(names, c.name))
                continue;
            db.exec(addColumnSql(m_target, table, year, c, period));
            ++report.columnsAdded;
        }
    }
    // Indexes come after the columns because one may cover a column added just above. They are
    // compared by name alone, so an index of the same name over other columns is not rebuilt.
    const QStringList indexes = catalogIndexes(db, m_target.catalogName(table.database),
                                               m_target.schemaName(table.database), physical);
    for (const IndexDef& ix : table.indexes) {
        if (containsIgnoringCase(indexes, serverIndexName(m_target.serverType, physical, ix)))
            continue;
        db.exec(createIndexSql(m_target, table, year, ix, period));
        ++report.indexesCreated;
    }
}

// Inserts only when no row matches the key columns, so values changed since the first run stay.
// With the key Cod and a row where Cod is 2, it counts the rows WHERE Cod = :Cod with 2 bound.
// Table and column names become SQL text, so they must be constants of the code; the values go as
// parameters.
bool SchemaCreator::insertIfMissing(const QString& table, const QStringList& keys, const Row& row,
                                    CreateReport& report) {
    SqlParams keyParams;
    QStringList where;
    for (const QString& k : keys) {
        // Each key has to appear in the row with the same spelling, otherwise the condition names
        // a parameter that has no value.
        for (const auto& [name, value] : row)
            if (name == k)
                keyParams.set(name, value);
        where.append(k + QStringLiteral(" = :") + k);
    }
    // Without keys the condition is left out and any row in the table prevents the insert, which
    // is how the version tables stay at one row.
    const QString exists =
        QStringLiteral("SELECT COUNT(*) FROM ") + table +
        (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")));
    if (m_db->scalar(exists, keyParams).toLongLong() > 0)
        return false;
    QStringList cols;
    QStringList marks;
    SqlParams values;
    for (const auto& [name, value] : row) {
        cols.append(name);
        marks.append(u':' + name);
        values.set(name, value);
    }
    m_db->exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                   cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                   marks.join(QStringLiteral(", ")) + u')',
               values);
    ++report.rowsInserted;
    return true;
}

// The rows go in as one transaction, so a failure leaves no half-filled demo. The report counts
// this call alone: a second run over unchanged data inserts nothing.
CreateReport SchemaCreator::fillDemoSmall(const LoginKey& login) {
    CreateReport report;
    // Has to come before startTransaction, because PostgreSQL refuses CREATE DATABASE inside a
    // transaction.
    openServer(report);
    DbConnection& db = *m_db;
    // Table names carry the prefix of their container because the session may be in no database or
    // in another one, as after openServer on MySQL and SQL Server.
    auto main = [&](const QString& t) { return m_target.prefix(SchemaDatabase::Main) + t; };
    auto product = [&](const QString& t) { return m_target.prefix(SchemaDatabase::Product) + t; };
    const QString X = QStringLiteral("X");

    db.startTransaction();
    try {
        // Version tables: one row each.
        insertIfMissing(main(QStringLiteral("ZR_Ver")), {}, {{QStringLiteral("Ver"), kDesignVersion}},
                        report);
        insertIfMissing(product(QStringLiteral("ZR_Ver")), {}, {{QStringLiteral("Ver"), kProductVersion}},
                        report);

        // Main database settings: the highest station number.
        insertIfMissing(main(QStringLiteral("SetariDateLoc")),
                        {QStringLiteral("Categorie"), QStringLiteral("Denumire")},
                        {{QStringLiteral("Categorie"), QStringLiteral("ZROrvell")},
                         {QStringLiteral("Denumire"), QStringLiteral("ZROrvell_NrMAX_Posturi")},
                         {QStringLiteral("ValInt"), m_stationCount}},
                        report);

        struct Client {
            int cod;
            const char* id;
            const char* nume;
            const char* oras;
        };
        const Client clients[] = {{1, "CL0001", "Construct Vest SRL", "Timișoara"},
                                  {2, "CL0002", "Popescu Ion", "Arad"},
                                  {3, "CL0003", "Rezidențial Nord SA", "Oradea"}};
        for (const Client& c : clients)
            insertIfMissing(main(QStringLiteral("Clienti")), {QStringLiteral("Cod")},
                            {{QStringLiteral("Cod"), c.cod},
                             {QStringLiteral("IDUnicClient"), QString::fromUtf8(c.id)},
                             {QStringLiteral("Nume"), QString::fromUtf8(c.nume)},
                             {QStringLiteral("Oras"), QString::fromUtf8(c.oras)},
                             {QStringLiteral("Tara"), QStringLiteral("România")}},
                            report);

        // Office users of the design program, with their rights.
        struct Office {
            const char* user;
            const char* password;
            QList<int> rights;
        };
        QList<int> all;
        for (int i = 0; i <= 43; ++i)
            all.append(i);
        const Office office[] = {
            {"admin", "admin", all}, {"livrare", "livrare", {26, 27}}, {"birou", "birou", {12, 13}}};
        for (const Office& o : office) {
            // Only granted rights become columns: birou with 12 and 13 inserts UserName, R12 and
            // R13, and the other R columns are left to the table's default.
            Row row{{QStringLiteral("UserName"), QString::fromUtf8(o.user)}};
            for (int r : o.rights)
                row.append({QStringLiteral("R%1").arg(r), X});
            insertIfMissing(main(QStringLiteral("UsersList")), {QStringLiteral("UserName")}, row, report);
        }
        if (login.isSet()) {
            // Must precede ParolaStocataWide, which is given the password but no key.
            SeteazaCheieLoginZR(login.key, login.marker);
            for (const Office& o : office) {
                // Only a missing password is set, so a password changed since stays.
                const qint64 n =
                    db.exec(QStringLiteral("UPDATE ") + main(QStringLiteral("UsersList")) +
                                QStringLiteral(" SET Password = :p WHERE UserName = :u AND Password IS NULL"),
                            {{QStringLiteral("p"), ParolaStocataWide(QString::fromUtf8(o.password))},
                             {QStringLiteral("u"), QString::fromUtf8(o.user)}});
                // Qt reports -1 when the number of changed rows is unknown; qMax keeps such a
                // result from lowering the count.
                report.rowsUpdated += static_cast<int>(qMax<qint64>(n, 0));
            }
        } else {
            // These users can still get a password later: a run with the key and marker set finds
            // Password NULL and fills it.
            report.notes.append(QStringLiteral("office users created without passwords: set ZR_LOGIN_KEY (19 "
                                               "characters) and ZR_LOGIN_MARKER "
                                               "(8 characters) to store them"));
        }

        // Work stations.
        // Reading kinds: 1 windows, 2 frames, 3 unique profiles, 4 glazing units, 5 accessories.
        struct Station {
            int cod;
            const char* nume;
            int culoare;
            int tipCitiri;
            const char* docFer;
            const char* manopere;
        };
        const Station stations[] = {
            {1, "Debitare", 0x0000FF, 3, "1", "MAN-DEB"},    {2, "Sudură", 0x00A5FF, 2, "1", "MAN-SUD"},
            {3, "Curățare", 0x00FFFF, 1, "1,2", ""},         {4, "Feronerie", 0x00FF00, 1, "2,3", "MAN-FER"},
            {5, "Geam termopan", 0xFF0000, 4, "1", ""},      {6, "Ambalare și livrare", 0x800080, 1, "1", ""},
            {7, "Pregătire accesorii", 0x808000, 5, "1", ""}};
        for (const Station& s : stations) {
            // With 5 stations, rows 1 to 5 go in and 6 and 7 are skipped.
            if (s.cod > m_stationCount)
                continue; // the element tables have no columns for it
            insertIfMissing(product(QStringLiteral("Posturi")), {QStringLiteral("Cod")},
                            {{QStringLiteral("Cod"), s.cod},
                             {QStringLiteral("Nume"), QString::fromUtf8(s.nume)},
                             {QStringLiteral("Culoare"), s.culoare},
                             {QStringLiteral("NrDocFer"), QString::fromUtf8(s.docFer)},
                             {QStringLiteral("NrDocAcc"), QStringLiteral("1")},
                             {QStringLiteral("NrTextFer"), QStringLiteral("1,6")},
                             {QStringLiteral("NrTextPr"), QStringLiteral("3,6")},
                             {QStringLiteral("NrImgPr"), QStringLiteral("1")},
                             {QStringLiteral("NrTabPr"), QStringLiteral("3")},
                             {QStringLiteral("CoduriManopere"), QString::fromUtf8(s.manopere)},
                             {QStringLiteral("MinuteLogout"), 30},
                             {QStringLiteral("MinuteManopera"), 4.5},
                             {QStringLiteral("TipCitiri"), s.tipCitiri},
                             {QStringLiteral("TipCitiri2"), 0},
                             {QStringLiteral("TexteDefect"),
                              QStringLiteral("Zgârietură\nSudură defectă\nLipsă garnitură")}},
                            report);
        }

        // Operators and their badges: prefix + password ("OP1111"), or "USER" + five-digit
        // number + password for those without a prefix ("USER000043333").
        struct Operator {
            // For vasile, id 4 without a prefix, the badge is USER, then 00004, then 3333; for ion
            // it is OP and 1111.
            int id;
            const char* user;
            const char* nume;
            const char* parola;
            const char* prefix;
            bool anulare;
        };
        const Operator operators[] = {{1, "Admin", "Administrator", "0000", "OP", true},
                                      {2, "ion", "Ion Ionescu", "1111", "OP", true},
                                      {3, "maria", "Maria Popa", "2222", "OP", false},
                                      {4, "vasile", "Vasile Țurcanu", "3333", "", false}};
        for (const Operator& o : operators)
            insertIfMissing(product(QStringLiteral("Utilizatori")), {QStringLiteral("ID")},
                            {{QStringLiteral("ID"), o.id},
                             {QStringLiteral("UserName"), QString::fromUtf8(o.user)},
                             {QStringLiteral("Nume"), QString::fromUtf8(o.nume)},
                             {QStringLiteral("Parola"), QString::fromUtf8(o.parola)},
                             {QStringLiteral("PrefixLogin"), QString::fromUtf8(o.prefix)},
                             {QStringLiteral("AnulareCitireProprie"), o.anulare ? QVariant(X) : none()}},
                            report);

        const QString setari = product(QStringLiteral("SetariZROrvell"));
        // Both columns form the key because the two settings share one Categorie; with that alone
        // the second would be taken for present and not inserted.
        const QStringList setKey{QStringLiteral("Categorie"), QStringLiteral("Denumire")};
        const QString cat = QStringLiteral("ZROrvellClientSrv");
        insertIfMissing(setari, setKey,
                        {{QStringLiteral("Categorie"), cat},
                         {QStringLiteral("Denumire"), QStringLiteral("DefaultClientTheme")},
                         {QStringLiteral("ValStr"), QStringLiteral("neptune")}},
                        report);
        insertIfMissing(setari, setKey,
                        {{QStringLiteral("Categorie"), cat},
                         {QStringLiteral("Denumire"), QStringLiteral("DefaultClientLang")},
                         {QStringLiteral("ValStr"), QStringLiteral("English")}},
                        report);

        insertIfMissing(product(QStringLiteral("ConfigClient")), {QStringLiteral("Cod")},
                        {{QStringLiteral("Cod"), QStringLiteral("W1")},
                         {QStringLiteral("Denumire"), QStringLiteral("Post web sudură")},
                         {QStringLiteral("Post"), 2},
                         {QStringLiteral("Urmarire_PosturiFinalFer"), QStringLiteral("6")},
                         {QStringLiteral("Urmarire_ListaOf"), X}},
                        report);
        // Options a scanner lacks are absent from its row, so P1 gets two marks while P2 below
        // lists more.
        insertIfMissing(product(QStringLiteral("ConfigPendar")), {QStringLiteral("Cod")},
                        {{QStringLiteral("Cod"), QStringLiteral("P1")},
                         {QStringLiteral("Denumire"), QStringLiteral("Scaner depozit")},
                         {QStringLiteral("Post"), 6},
                         {QStringLiteral("InregLocatie"), X},
                         {QStringLiteral("LivrareDupaNumar"), X}},
                        report);
        // A scanner that offers every operation, for the foreman.
        insertIfMissing(product(QStringLiteral("ConfigPendar")), {QStringLiteral("Cod")},
                        {{QStringLiteral("Cod"), QStringLiteral("P2")},
                         {QStringLiteral("Denumire"), QStringLiteral("Scaner complet")},
                         {QStringLiteral("Post"), 6},
                         {QStringLiteral("InregLocatie"), X},
                         {QStringLiteral("InregLocatieCadru"), X},
                         {QStringLiteral("InregLocatieProfil"), X},
                         {QStringLiteral("CrearePachet"), X},
                         {QStringLiteral("ContinutPachet"), X},
                         {QStringLiteral("LivrareDupaNumar"), X},
                         {QStringLiteral("LivrareDupaGrupa"), X},
                         {QStringLiteral("LocatiiComanda"), X},
                         {QStringLiteral("GestiuneResturiDinOpti"), X},
                         {QStringLiteral("LocatiiTocCcv"), X}},
                        report);
        insertIfMissing(product(QStringLiteral("IntrebariFormular")), {QStringLiteral("Numar")},
                        {{QStringLiteral("Numar"), 1},
                         {QStringLiteral("Intrebare"), QStringLiteral("Garnitura este montată corect?")},
                         {QStringLiteral("Raspunsuri"), QStringLiteral("Da\nNu")}},
                        report);
        // Inside the try, so a commit that throws leads to the rollback too.
        db.commit();
    } catch (...) {
        // The original exception goes on to the caller, and the counts of this run are dropped
        // with it, since their rows are undone.
        db.rollback();
        throw;
    }
    return report;
}

} // namespace zr::schema
