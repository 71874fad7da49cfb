#include "translation/GlobalTrsEngine.h"

#include "translation/TZRTrsEngineV2.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(GlobalTrsEngine, LivesFromCreationToRelease) {
    QTemporaryDir gol;
    ASSERT_EQ(GlobalTrsEngine, nullptr);
    CreateGlobalTrsEngine(gol.path() + QStringLiteral("/"), QStringLiteral("English"));
    ASSERT_NE(GlobalTrsEngine, nullptr);
    EXPECT_EQ(GlobalTrsStrings, &GlobalTrsEngine->TS());
    // A second creation replaces the first without leaving it behind.
    CreateGlobalTrsEngine(gol.path() + QStringLiteral("/"), QString());
    EXPECT_EQ(GlobalTrsStrings, &GlobalTrsEngine->TS());
    FreeGlobalTrsEngine();
    EXPECT_EQ(GlobalTrsEngine, nullptr);
    EXPECT_EQ(GlobalTrsStrings, nullptr);
    FreeGlobalTrsEngine(); // twice is harmless
    EXPECT_EQ(GlobalTrsEngine, nullptr);
}

} // namespace
} // namespace zr
