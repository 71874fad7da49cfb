#pragma once

// Live database tests: the servers come from scripts/dbservers.sh (ZR_TEST_PG_* and
// ZR_TEST_MY_*); a server that is not configured skips its cases.
#include "platform/db/DbConnection.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace zr::testing {

// The test server's own database; empty host and database when none is configured.
inline ConnectionSettings liveDbSettings(ServerType type) {
    const QString p =
        type == ServerType::PostgreSQL ? QStringLiteral("ZR_TEST_PG_") : QStringLiteral("ZR_TEST_MY_");
    auto env = [&](const char* name) {
        return qEnvironmentVariable((p + QLatin1String(name)).toLatin1().constData());
    };
    ConnectionSettings s;
    s.serverType = type;
    s.host = env("HOST");
    s.port = env("PORT").toInt();
    s.user = env("USER");
    s.password = env("PASSWORD");
    s.database = env("DB");
    s.connectTimeoutSeconds = 5;
    return s;
}

// "<prefix>_<pid>_<random>": tests run in parallel processes on the same server.
inline QString liveDbUniqueName(const QString& prefix) {
    return QStringLiteral("%1_%2_%3")
        .arg(prefix)
        .arg(QCoreApplication::applicationPid())
        .arg(QRandomGenerator::global()->bounded(1000000));
}

// The cases of a fixture run once per server type. A derived SetUp calls this one first and
// returns when IsSkipped().
class LiveDbTest : public ::testing::TestWithParam<ServerType> {
protected:
    bool pg() const { return GetParam() == ServerType::PostgreSQL; }
    ConnectionSettings liveSettings() const { return liveDbSettings(GetParam()); }

    void SetUp() override {
        const ConnectionSettings s = liveSettings();
        if (s.host.isEmpty() || s.database.isEmpty())
            GTEST_SKIP() << "no test server configured (scripts/dbservers.sh)";
    }
};

// INSTANTIATE_TEST_SUITE_P(Servers, Fixture, testing::liveDbServers(), testing::liveDbServerName);
inline auto liveDbServers() {
    return ::testing::Values(ServerType::PostgreSQL, ServerType::MySQL);
}

inline std::string liveDbServerName(const ::testing::TestParamInfo<ServerType>& info) {
    return info.param == ServerType::PostgreSQL ? std::string("PostgreSQL") : std::string("MariaDB");
}

} // namespace zr::testing
