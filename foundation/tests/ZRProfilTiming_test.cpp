/*
 * Checks the profiling counters: each added duration goes into the first count and total, and into
 * the second pair only while ProfilTimingActiv2 is on. Counters and switch are global, so each
 * test resets the counters first and turns the switch off again.
 */
#include "foundation/ZRProfilTiming.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace zr {
namespace {

TEST(ProfilTiming, SecondTotalOnlyWhileItsSwitchIsOn) {
    EXPECT_FALSE(ProfilTimingActiv.load());
    EXPECT_FALSE(ProfilTimingActiv2.load());
    ProfilReseteaza();
    const qint64 start = ProfilTimestamp() - 1000;
    ProfilAdaugaDurata(start);
    EXPECT_EQ(ProfilNumar.load(), 1);
    EXPECT_GE(ProfilTotal.load(), 1000);
    EXPECT_EQ(ProfilNumar2.load(), 0);
    EXPECT_EQ(ProfilTotal2.load(), 0);
    ProfilTimingActiv2 = true;
    ProfilAdaugaDurata(ProfilTimestamp() - 500);
    ProfilTimingActiv2 = false;
    EXPECT_EQ(ProfilNumar.load(), 2);
    EXPECT_EQ(ProfilNumar2.load(), 1);
    EXPECT_GE(ProfilTotal2.load(), 500);
    // The first total holds both durations, the second only the later one, so they differ by at
    // least the 1000 of the first call.
    EXPECT_GE(ProfilTotal.load(), ProfilTotal2.load() + 1000);
}

TEST(ProfilTiming, ConcurrentAddsAreNotLost) {
    ProfilReseteaza();
    ProfilTimingActiv2 = true;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 2000; ++i)
                ProfilAdaugaDurata(ProfilTimestamp());
        });
    for (auto& th : threads)
        th.join();
    ProfilTimingActiv2 = false;
    // 8 threads with 2000 additions each.
    EXPECT_EQ(ProfilNumar.load(), 16000);
    EXPECT_EQ(ProfilNumar2.load(), 16000);
    EXPECT_GE(ProfilTotal.load(), 0);
}

} // namespace
} // namespace zr
