#pragma once

// The programs' connection values, written to a registry of the test's own.
#include "foundation/ZRConnection.h"
#include "platform/Registry.h"
#include "platform/db/DbConnection.h"
#include "platform/testing/FreePort.h"

#include <gtest/gtest.h>

namespace zr::test {

// The programs' connection to database `baza` on the server of `admin`, under the given root.
inline void scrieConexiunea(RegistryRoot radacina, const ConnectionSettings& admin, const QString& baza) {
    Registry r(radacina);
    ASSERT_TRUE(r.OpenKey(kCheieRegistryZROrvell, true));
    r.WriteString(QStringLiteral("ServerType"), admin.serverType == ServerType::PostgreSQL
                                                    ? QStringLiteral("PostgreSQL")
                                                    : QStringLiteral("MySQL"));
    r.WriteString(QStringLiteral("HostName"), admin.host);
    r.WriteString(QStringLiteral("Database"), baza);
    r.WriteString(QStringLiteral("User"), admin.user);
    r.WriteString(QStringLiteral("Parola"), CodificaParola(admin.password));
    r.WriteString(QStringLiteral("PortNumStr"), QString::number(admin.port));
}

// The user's connection to a PostgreSQL port on loopback that nobody listens on; the port.
inline int scrieConexiuneFaraServer(const QString& baza) {
    ConnectionSettings s;
    s.serverType = ServerType::PostgreSQL;
    s.host = QStringLiteral("127.0.0.1");
    s.port = testing::freeTcpPort();
    s.user = QStringLiteral("zr");
    scrieConexiunea(RegistryRoot::CurrentUser, s, baza);
    return s.port;
}

} // namespace zr::test
