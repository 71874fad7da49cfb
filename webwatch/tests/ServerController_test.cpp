// The web watch's server settings from the machine registry.
#include "platform/Registry.h"
#include "platform/testing/TemporaryRegistryRoot.h"
#include "webwatch/ServerController.h"

#include <gtest/gtest.h>

#include <optional>

namespace zr {
namespace {

// Opens the program's key, creating it when absent, and returns it ready for writing. A
// TemporaryRegistryRoot must already be alive in the caller.
Registry cheieMasina() {
    Registry r(RegistryRoot::LocalMachine);
    EXPECT_TRUE(r.OpenKey(QStringLiteral("\\Software\\Brendlor\\ZROrvell"), true));
    return r;
}

TEST(ServerController, PortFromTheRegistryWithTheDefaultForMissingOrInvalidValues) {
    // Ports outside 1 to 65535 are replaced by 9889, not cut to the nearest bound: 70000 gives
    // 9889, while 65535 is kept.
    const std::pair<std::optional<int>, int> cazuri[] = {{std::nullopt, 9889}, {9900, 9900},  {0, 9889},
                                                         {-1, 9889},           {70000, 9889}, {65535, 65535}};
    for (const auto& [scris, asteptat] : cazuri) {
        // A fresh root for each case removes the port written by the one before.
        testing::TemporaryRegistryRoot root;
        Registry r = cheieMasina();
        if (scris)
            r.WriteInteger(QStringLiteral("PortWebServer"), *scris);
        const TSetariWebServer s = CitesteSetariWebServer();
        EXPECT_EQ(s.Port, asteptat) << scris.value_or(-999);
        EXPECT_EQ(s.SessionTimeoutMs, 30 * 60000);
        EXPECT_EQ(SetariServerWebWatch(s, {}, {}, {}).port, asteptat);
    }
}

TEST(ServerController, FinalStationsOneALineAndNoneWhenMissing) {
    testing::TemporaryRegistryRoot root;
    // Here even the key is missing; further down the key exists and only the value is missing.
    EXPECT_TRUE(CitestePosturiFinal(QStringLiteral("PosturiFinal")).isEmpty());
    Registry r = cheieMasina();
    // Mixed line ends, a blank line and " 4 " must still give three trimmed entries in their
    // stored order.
    r.WriteString(QStringLiteral("PosturiFinal"), QStringLiteral("3\r\n\r\n 4 \n12\r\n"));
    EXPECT_EQ(CitestePosturiFinal(QStringLiteral("PosturiFinal")),
              (QStringList{QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("12")}));
    EXPECT_TRUE(CitestePosturiFinal(QStringLiteral("PosturiFinalAcc")).isEmpty());
}

} // namespace
} // namespace zr
