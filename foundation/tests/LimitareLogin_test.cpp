/*
 * Checks the login limiter by account and by address, first with a clock the test moves by hand
 * and then with real threads. Each permitted attempt counts as a failure until Succes is called,
 * so Incearca both asks and records. Too many attempts lock the account for a fixed time and make
 * the address wait for a time that doubles up to a maximum. The last test covers the text meant
 * for the log.
 */
#include "foundation/LimitareLogin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace zr {
namespace {

using namespace std::chrono_literals;

class LimitareLogin : public ::testing::Test {
protected:
    std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now(), t = t0;
    // Three attempts are free, an account lock lasts 60 s, and the address wait runs from 1 s up
    // to 8 s. The clock reads t through this, so t is declared before l and holds a value when l
    // is built.
    TLimitareLogin l{TSetariLimitare{3, 60s, 1000ms, 8000ms}, [this] { return t; }};
    const QString a1 = QStringLiteral("10.0.0.1"), a2 = QStringLiteral("10.0.0.2");
    const QString ion = QStringLiteral("ion"), ana = QStringLiteral("ana");
};

TEST_F(LimitareLogin, FailuresLockTheAccountFromEveryAddressAndMakeTheAddressWait) {
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(l.Incearca(a1, ion).Permis);
    // Case and outer spaces are ignored, so this is the third attempt on the same account.
    ASSERT_TRUE(l.Incearca(a1, QStringLiteral(" ION ")).Permis);
    const auto v = l.Incearca(a1, ion);
    EXPECT_FALSE(v.Permis);
    EXPECT_EQ(v.Asteapta, 60000ms) << "the account's lock is the longer wait";
    EXPECT_FALSE(l.Incearca(a2, ion).Permis) << "the account is locked from another address";
    EXPECT_EQ(l.Incearca(a1, ana).Asteapta, 1000ms) << "the address waits for another account";
    EXPECT_TRUE(l.Incearca(a2, ana).Permis);
}

TEST_F(LimitareLogin, TheAddressWaitDoublesUpToTheMostAndTheAccountLockRunsOut) {
    // Every attempt names a new account, as badge guesses do.
    int n = 0;
    const auto incearca = [&] { return l.Incearca(a1, QStringLiteral("c%1").arg(++n)); };
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(incearca().Permis);
    for (const auto asteapta : {1000ms, 2000ms, 4000ms, 8000ms, 8000ms}) {
        const auto v = incearca();
        ASSERT_FALSE(v.Permis);
        EXPECT_EQ(v.Asteapta, asteapta);
        // A refused attempt adds nothing to the wait: after the try 1 ms too early the same moment
        // still opens, and the attempt let through then doubles the next wait.
        t += v.Asteapta - 1ms;
        EXPECT_FALSE(incearca().Permis) << "a moment too early";
        t += 1ms;
        ASSERT_TRUE(incearca().Permis);
    }
    t += 60s;
    EXPECT_TRUE(l.Incearca(a2, ion).Permis);
}

TEST_F(LimitareLogin, ASuccessClearsTheAccountAndTheAddress) {
    for (int i = 0; i < 3; ++i)
        l.Incearca(a1, ion);
    ASSERT_FALSE(l.Incearca(a1, ion).Permis);
    t += 60s;
    ASSERT_TRUE(l.Incearca(a1, ion).Permis);
    l.Succes(a1, ion);
    // The clock stands still here, so these pass only because the success cleared the address wait
    // as well as the count.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(l.Incearca(a1, ion).Permis);
    EXPECT_TRUE(l.Incearca(a1, ion).Permis) << "the count started again at the success";
}

// Attempts sent at once from many threads: only as many as the limit are let through.
TEST(LimitareLoginParalel, ThirtyAttemptsAtOnceLetFiveThrough) {
    for (const bool aceeasiAdresa : {true, false}) {
        TLimitareLogin l;
        std::atomic<int> permise{0};
        std::atomic<bool> start{false};
        std::vector<std::thread> fire;
        for (int i = 0; i < 30; ++i)
            fire.emplace_back([&, i] {
                // The threads spin until all have been started, so that their attempts meet inside
                // Incearca.
                while (!start.load())
                    std::this_thread::yield();
                const QString adresa =
                    aceeasiAdresa ? QStringLiteral("127.0.0.1") : QStringLiteral("10.0.0.%1").arg(i);
                if (l.Incearca(adresa, QStringLiteral("admin")).Permis)
                    ++permise;
            });
        start = true;
        for (auto& f : fire)
            f.join();
        EXPECT_EQ(permise.load(), 5) << (aceeasiAdresa ? "one address" : "thirty addresses");
    }
}

TEST(LimitareLoginText, TheLogShowsOnlyTheFirstTwoCharacters) {
    const QString nul(QChar(0));
    // A text longer than two characters ends in one star, which hides its length, and control
    // characters become question marks.
    const std::pair<QString, QString> cazuri[] = {{QStringLiteral("OP0000"), QStringLiteral("OP*")},
                                                  {QStringLiteral("O"), QStringLiteral("O")},
                                                  {QString(), QString()},
                                                  {nul + QStringLiteral("\asecret"), QStringLiteral("??*")}};
    for (const auto& [cod, vazut] : cazuri)
        EXPECT_EQ(CodAscuns(cod), vazut);
    const QString linie =
        TextLoginRefuzat(QStringLiteral("badge"), QStringLiteral("127.0.0.1"), QStringLiteral("OP0000"));
    EXPECT_FALSE(linie.contains(QStringLiteral("0000")));
    EXPECT_TRUE(linie.contains(QStringLiteral("127.0.0.1")));
}

} // namespace
} // namespace zr
