#pragma once

// How many connections a live test server holds to one database (and, on MariaDB, to its
// "<database>_zrorvell" product database): what a server under test costs the factory's
// database. Counted from a connection of its own to the server's test database.
#include "platform/db/DbConnection.h"
#include "platform/testing/LiveDb.h"

namespace zr::testing {

class DbConnectionCount {
public:
    explicit DbConnectionCount(ServerType type) : m_type(type), m_db(liveDbSettings(type)) { m_db.open(); }

    int of(const QString& database) {
        if (m_type == ServerType::PostgreSQL)
            return m_db
                .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname=:d"),
                        {{QStringLiteral("d"), database}})
                .toInt();
        return m_db
            .scalar(
                QStringLiteral("SELECT COUNT(*) FROM information_schema.processlist WHERE DB=:d OR DB=:p"),
                {{QStringLiteral("d"), database},
                 {QStringLiteral("p"), database + QStringLiteral("_zrorvell")}})
            .toInt();
    }

    // The server still takes a new connection (a factory's psql, a station).
    bool acceptsANewConnection() {
        DbConnection c(liveDbSettings(m_type));
        c.open();
        return c.scalar(QStringLiteral("SELECT 1")).toInt() == 1;
    }

private:
    ServerType m_type;
    DbConnection m_db;
};

} // namespace zr::testing
