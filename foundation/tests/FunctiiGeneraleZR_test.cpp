/*
 * Exercises two process-wide translation hooks, one for field names and one for general texts.
 * Without a hook a text comes back unchanged, and passing an empty function to the installer
 * removes the hook. The fixture clears both after each test, because an installed hook would
 * otherwise stay active in the next one. The later tests cover a hook that calls the other and
 * reads that run while hooks are being replaced.
 */
#include "foundation/FunctiiGeneraleZR.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace zr {
namespace {

class HookuriGlobale : public ::testing::Test {
protected:
    void TearDown() override {
        InstaleazaTraducereNumeCamp({});
        InstaleazaTraducereTextGlobal({});
    }
};

TEST_F(HookuriGlobale, WithoutHooksTextsComeBackUnchanged) {
    EXPECT_FALSE(AreTraducereNumeCamp());
    EXPECT_EQ(TraduceNumeCamp(QStringLiteral("CodIntern")), QStringLiteral("CodIntern"));
    EXPECT_EQ(TraduceTextGlobal(QStringLiteral("Comanda")), QStringLiteral("Comanda"));
}

TEST_F(HookuriGlobale, InstalledHooksTranslateAndCanBeRemoved) {
    InstaleazaTraducereNumeCamp([](const QString& f) { return QStringLiteral("[") + f + u']'; });
    InstaleazaTraducereTextGlobal([](const QString& t) { return t.toUpper(); });
    EXPECT_TRUE(AreTraducereNumeCamp());
    EXPECT_EQ(TraduceNumeCamp(QStringLiteral("Post1")), QStringLiteral("[Post1]"));
    EXPECT_EQ(TraduceTextGlobal(QStringLiteral("da")), QStringLiteral("DA"));
    InstaleazaTraducereNumeCamp({});
    EXPECT_FALSE(AreTraducereNumeCamp());
    EXPECT_EQ(TraduceNumeCamp(QStringLiteral("Post1")), QStringLiteral("Post1"));
}

TEST_F(HookuriGlobale, TranslatorMayCallBackIntoTheHooks) {
    // A translator that itself asks the other hook must not deadlock.
    InstaleazaTraducereTextGlobal([](const QString& t) { return t + u'!'; });
    // The field name "x" goes through this hook into the text hook, which appends "!".
    InstaleazaTraducereNumeCamp([](const QString& f) { return TraduceTextGlobal(f); });
    EXPECT_EQ(TraduceNumeCamp(QStringLiteral("x")), QStringLiteral("x!"));
}

TEST_F(HookuriGlobale, SessionThreadsReadWhileAProgramInstalls) {
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                const QString r = TraduceNumeCamp(QStringLiteral("f"));
                // The plain "f" is also a right answer, since a reader may run before the first
                // install.
                if (r != QStringLiteral("f") && r != QStringLiteral("F1") && r != QStringLiteral("F2"))
                    ++wrong;
            }
        });
    }
    for (int i = 0; i < 2000; ++i) {
        if (i % 2)
            InstaleazaTraducereNumeCamp([](const QString&) { return QStringLiteral("F1"); });
        else
            InstaleazaTraducereNumeCamp([](const QString&) { return QStringLiteral("F2"); });
    }
    // The readers loop until this flag is set, so setting it after the joins would block for ever.
    stop = true;
    for (auto& t : readers)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
} // namespace zr
