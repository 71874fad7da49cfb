#pragma once

#include "platform/db/DbConnection.h"
#include "tools/schema/SchemaDdl.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace zr::schema {

// What one run changed; a second run over the same database reports zeros.
struct CreateReport {
    int containersCreated = 0; // databases or schemas
    int tablesCreated = 0;
    int columnsAdded = 0;
    int indexesCreated = 0;
    int rowsInserted = 0;
    int rowsUpdated = 0;
    QStringList notes; // what was left out and why
};

// The key and marker of the office users' stored passwords: installation settings that no
// source file holds. Without them the demo office users get no password.
struct LoginKey {
    QString key;
    QString marker;
    bool isSet() const { return !key.isEmpty() && !marker.isEmpty(); }
};

// How many orders the demo makes.
enum class DemoSize {
    Small,   // three orders a year: a few windows with everything they carry
    Factory, // about 10,000 orders and 500,000 elements a year
};

struct DemoOptions {
    DemoSize size = DemoSize::Small;
    // The orders' years; empty: the year of `today` and the one before.
    QList<int> years;
    // The day the demo factory lives in: orders are dated up to it and read at the stations
    // up to it. Null: the local date.
    QDate today;
    // Orders a year; 0: by size.
    int ordersPerYear = 0;
};

// Creates the main and product databases on a live server, or brings an existing pair up to
// the description: missing databases or schemas, tables, columns and indexes are added,
// nothing is dropped or changed, so a second run leaves the databases as they are.
class SchemaCreator {
public:
    // server: host, port, user, password and server type; server.database is the main
    // database's name. The element tables get the columns of stations 1..stationCount.
    explicit SchemaCreator(const ConnectionSettings& server, int stationCount = kDefaultStationCount);
    // Works over a connection the caller opened and keeps: on PostgreSQL it must be connected
    // to the main database; on the other servers every name carries its database anyway.
    SchemaCreator(DbConnection& db, const QString& mainDatabase, int stationCount = kDefaultStationCount);
    ~SchemaCreator();

    const SchemaTarget& target() const { return m_target; }
    int stationCount() const { return m_stationCount; }

    // The yearly tables are made for each year given.
    CreateReport create(const QList<int>& years);
    CreateReport create(const SchemaScope& scope);
    // Makes one table of the description for a year and period (see physicalName) when it is
    // missing, and adds its missing columns and indexes.
    void ensureTable(const TableDef& table, int year, int period, CreateReport& report);

    // The demo factory's settings: stations, operators with badges, office users, clients,
    // settings and configurations. Rows already there (by key) are left alone.
    CreateReport fillDemoSmall(const LoginKey& login);
    // The demo's orders with their windows, accessories, glazing units, frames, unique
    // profiles, bar codes, documents, pictures, consumption, readings, log rows, dispositions
    // and optimisations, in the yearly and weekly tables (made when missing). A year whose
    // windows table already holds rows is left alone. Rows go in by multi-row inserts, one
    // transaction per few hundred orders.
    CreateReport fillDemoOrders(const DemoOptions& options);

    // The connection to the main database (opened by create()).
    DbConnection& connection() { return *m_db; }

private:
    void openServer(CreateReport& report);
    QStringList& knownTables(SchemaDatabase db);
    bool insertIfMissing(const QString& table, const QStringList& keys,
                         const QList<QPair<QString, QVariant>>& row, CreateReport& report);

    ConnectionSettings m_server;
    SchemaTarget m_target;
    int m_stationCount;
    std::unique_ptr<DbConnection> m_own;
    DbConnection* m_db;
    // The tables of each container as the catalog listed them, with those created since.
    QHash<int, QStringList> m_tables;
};

// For tests of other parts: the full schema (this year and last year, `stationCount` stations)
// with the demo settings and the small demo's orders, on the main database `mainDatabase`
// reached over `db` (see the borrowing constructor). Returns what was done.
CreateReport createDemoDatabase(DbConnection& db, const QString& mainDatabase,
                                int stationCount = kDefaultStationCount, const QDate& today = QDate());
// The same over a connection of its own to `server` (server.database: the main database),
// creating the database first when it is missing.
CreateReport createDemoDatabase(const ConnectionSettings& server, int stationCount = kDefaultStationCount,
                                const QDate& today = QDate());

} // namespace zr::schema
