// The web station's server settings and the small rules of its pages.
#include "platform/Registry.h"
#include "platform/testing/TemporaryRegistryRoot.h"
#include "webstation/Login_UI.h"
#include "webstation/MainForm_UI.h"
#include "webstation/ServerModule.h"

#include <gtest/gtest.h>

#include <optional>

namespace zr {
namespace {

// Checks how registry values become the server's settings, and two small text rules of the pages.
// CitesteSetariClientSrv reads the machine values, with defaults and limits, and SetariServerWeb
// combines them with the install folders into what the web server takes. The station name and
// message colour checks call plain functions and need no registry.
TEST(ServerModule, ReadsTheMachineValuesWithDefaultsAndClamps) {
    struct Case {
        // An empty optional leaves the value unwritten, so the default is read.
        std::optional<int> port, minutes;
        // Minutes are held between 1 and 1000 and then turned into milliseconds: 30 gives 1800000,
        // -5 gives 60000, 5000 gives 60000000. A missing value counts as 60 minutes.
        int expectPort, expectMs;
    } cases[] = {
        {std::nullopt, std::nullopt, 56000, 3600000},
        {57000, 0, 57000, 60000},
        {56000, -5, 56000, 60000},
        {56000, 5000, 56000, 60000000},
        {56000, 1000, 56000, 60000000},
        {56000, 30, 56000, 1800000},
    };
    for (const Case& c : cases) {
        // A new root for each case, or a port written by one case would hide the default expected
        // by another.
        testing::TemporaryRegistryRoot root;
        Registry r(RegistryRoot::LocalMachine);
        ASSERT_TRUE(r.OpenKey(QStringLiteral("\\SOFTWARE\\Brendlor\\ZROrvell"), true));
        if (c.port)
            r.WriteInteger(QStringLiteral("ClientSrv_Port"), *c.port);
        if (c.minutes)
            r.WriteInteger(QStringLiteral("ClientSrv_SessionTimeout"), *c.minutes);
        // With 30000 stored as text, the setting still comes out as 60 seconds.
        r.WriteString(QStringLiteral("ClientSrv_KeepAlive"), QStringLiteral("30000"));
        const TSetariClientSrv s = CitesteSetariClientSrv();
        EXPECT_EQ(s.Port, c.expectPort);
        EXPECT_EQ(s.SessionTimeoutMs, c.expectMs) << c.minutes.value_or(-999);
        EXPECT_EQ(s.KeepAliveSeconds, 60);
    }
    testing::TemporaryRegistryRoot root;
    Registry r(RegistryRoot::LocalMachine);
    ASSERT_TRUE(r.OpenKey(QStringLiteral("\\SOFTWARE\\Brendlor\\ZROrvell"), true));
    r.WriteString(QStringLiteral("ClientSrv_WhiteIPList"),
                  QStringLiteral("10.0.0.1\r\n\r\n::ffff:10.0.0.2\r\n"));
    const WebServerSettings w =
        SetariServerWeb(CitesteSetariClientSrv(), QStringLiteral("/opt/zr"), QStringLiteral("/opt/zr/webkit"),
                        QStringLiteral("/opt/node"));
    EXPECT_EQ(w.whiteList, (QStringList{QStringLiteral("10.0.0.1"), QStringLiteral("::ffff:10.0.0.2")}));
    EXPECT_TRUE(addressAllowed(w.whiteList, QStringLiteral("10.0.0.2")));
    EXPECT_EQ(w.tempFolder, QStringLiteral("/opt/zr/temp"));
    EXPECT_EQ(w.staticRoots, QStringList{QStringLiteral("/opt/zr/www")})
        << "session folders are never served";
    EXPECT_EQ(w.mounts.value(QStringLiteral("tabulator")), QStringLiteral("/opt/node/tabulator-tables/dist"));
}

TEST(LoginPage, StationNameFromAnAddressIsNeverCutInsideIt) {
    struct Case {
        const char* address;
        const char* name;
    } cases[] = {
        {"192.168.100.200", "192.168.100.200"},
        {"fe80::1", "fe80::1"},
        {"2001:db8:85a3::8a2e:370:7334", "~:8a2e:370:7334"},
        {"2001:db8:1234:5678:9abc:def0:1234:5678", "~:def0:1234:5678"},
    };
    for (const Case& c : cases) {
        const QString n = NumeStatieDinAdresa(QLatin1String(c.address));
        EXPECT_EQ(n, QLatin1String(c.name));
        // The limit explains the cuts: keeping 9abc too would give ~:9abc:def0:1234:5678, which is
        // 21 characters.
        EXPECT_LE(n.size(), 20);
    }
}

TEST(StationScreen, BigMessageColours) {
    const char* expected[] = {"#008000", "#0000ff", "#ff0000", "#ffffff", "", ""};
    // The sixth round stands for -1, so numbers on both sides of the known range must give no
    // colour.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(CuloareMesajWeb(i == 5 ? -1 : i), QLatin1String(expected[i])) << i;
}

} // namespace
} // namespace zr
