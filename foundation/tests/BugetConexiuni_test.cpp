// The connections' budget of a server: places taken up to the limit and given back however
// their holder goes, from many threads at once; and the machine settings behind it.
#include "foundation/BugetConexiuni.h"
#include "foundation/ZRConnection.h"
#include "platform/Registry.h"
#include "platform/testing/TemporaryRegistryRoot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace zr {
namespace {

TEST(BugetConexiuni, PlacesUpToTheLimitAndBackHoweverTheirHolderGoes) {
    TBugetConexiuni b(2);
    TLocBuget x = b.Ia();
    TLocBuget y = b.Ia();
    EXPECT_TRUE(x && y);
    // With both places taken, Ia does not wait or raise; it returns an empty place that tests
    // false and leaves the count at 2.
    EXPECT_FALSE(b.Ia());
    EXPECT_EQ(b.Folosite(), 2);
    TLocBuget mutat = std::move(x); // a move keeps the one place
    EXPECT_FALSE(x);
    EXPECT_EQ(b.Folosite(), 2);
    y = TLocBuget(); // replaced: given back
    EXPECT_EQ(b.Folosite(), 1);
    {
        const TLocBuget z = b.Ia();
        EXPECT_TRUE(z);
    }
    EXPECT_EQ(b.Folosite(), 1);
    mutat.Elibereaza();
    // The second release must do nothing, or the count would fall to -1 and one place too many
    // could be taken later.
    mutat.Elibereaza();
    EXPECT_EQ(b.Folosite(), 0);
    // A limit of 0 is raised to 1, since a budget without places would refuse everyone.
    EXPECT_EQ(TBugetConexiuni(0).Maxim(), 1);
}

TEST(BugetConexiuni, ManyThreadsNeverTakeMoreThanTheLimit) {
    TBugetConexiuni b(5);
    std::atomic<int> maxim{0};
    std::vector<std::thread> fire;
    for (int t = 0; t < 8; ++t)
        fire.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                // With 8 threads and 5 places some calls may get none. Whatever was taken goes
                // back at the end of each round.
                const TLocBuget l = b.Ia();
                const int n = b.Folosite();
                int m = maxim.load();
                // Keeps the highest count seen. When another thread wins, the failed exchange
                // reloads m: with n = 4 and m turned from 3 into 5, the loop stops.
                while (n > m && !maxim.compare_exchange_weak(m, n)) {
                }
            }
        });
    for (std::thread& f : fire)
        f.join();
    EXPECT_LE(maxim.load(), 5);
    EXPECT_EQ(b.Folosite(), 0);
}

TEST(BugetConexiuni, SettingsOutsideTheirRangeReadAsTheDefault) {
    testing::TemporaryRegistryRoot root;
    // Nothing has been written yet in the temporary root, so the default passed in must come back.
    EXPECT_EQ(CitesteSetariConexiuniSesiuni(QStringLiteral("ClientSrv"), kMaxConexiuniClientSrv).MaxConexiuni,
              40);
    Registry r(RegistryRoot::LocalMachine);
    ASSERT_TRUE(r.OpenKey(kCheieRegistryZROrvell, true));
    const struct {
        const char* valoare;
        // The same text goes into all three settings, so each row tests three ranges at once: 1001
        // is too much for connections and hours, which fall back to 30 and 12, but is accepted as
        // minutes.
        int conexiuni, minute, ore;
    } cazuri[] = {{"", 30, 10, 12},       {"abc", 30, 10, 12},    {"0", 30, 10, 12},     {"5", 5, 5, 5},
                  {"1001", 30, 1001, 12}, {"168", 168, 168, 168}, {"1440", 30, 1440, 12}};
    for (const auto& c : cazuri) {
        for (const char* nume :
             {"PendarSrv_MaxDbConnections", "PendarSrv_DbIdleMinutes", "PendarSrv_SessionMaxHours"})
            r.WriteString(QLatin1String(nume), QLatin1String(c.valoare));
        const TSetariConexiuniSesiuni s = CitesteSetariConexiuniSesiuni(QStringLiteral("PendarSrv"), 30);
        EXPECT_EQ(s.MaxConexiuni, c.conexiuni) << c.valoare;
        EXPECT_EQ(s.MsInactivConexiune, c.minute * 60000) << c.valoare;
        EXPECT_EQ(s.MsViataSesiune, c.ore * 3600000LL) << c.valoare;
    }
    // The defaults stay well under PostgreSQL's 100 connections together.
    EXPECT_LT(kMaxConexiuniClientSrv + kMaxConexiuniPendarSrv + kMaxConexiuniWebServer, 100);
}

} // namespace
} // namespace zr
