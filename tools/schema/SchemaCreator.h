#pragma once

#include "platform/db/DbConnection.h"
#include "tools/schema/SchemaDdl.h"

#include <QList>
#include <QString>
#include <QStringList>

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

// Creates the main and product databases on a live server, or brings an existing pair up to
// the description: missing databases or schemas, tables, columns and indexes are added,
// nothing is dropped or changed, so a second run leaves the databases as they are.
class SchemaCreator {
public:
    // server: host, port, user, password and server type; server.database is the main
    // database's name.
    explicit SchemaCreator(const ConnectionSettings& server);

    const SchemaTarget& target() const { return m_target; }

    // The yearly tables are made for each year given.
    CreateReport create(const QList<int>& years);
    // The small demo factory: stations, operators with badges, office users, clients,
    // settings and configurations. Rows already there (by key) are left alone.
    CreateReport fillDemoSmall(const LoginKey& login);

    // The connection to the main database (opened by create()).
    DbConnection& connection() { return m_db; }

private:
    void openServer(CreateReport& report);
    void ensureTable(const TableDef& table, int year, CreateReport& report);
    bool insertIfMissing(const QString& table, const QStringList& keys,
                         const QList<QPair<QString, QVariant>>& row, CreateReport& report);

    ConnectionSettings m_server;
    SchemaTarget m_target;
    DbConnection m_db;
};

} // namespace zr::schema
