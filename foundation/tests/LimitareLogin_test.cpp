#include "foundation/LimitareLogin.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

using namespace std::chrono_literals;

class LimitareLogin : public ::testing::Test {
protected:
    std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now(), t = t0;
    TLimitareLogin l{3, 60s, [this] { return t; }};
    const QString a1 = QStringLiteral("10.0.0.1"), a2 = QStringLiteral("10.0.0.2");
    const QString ion = QStringLiteral("ion"), ana = QStringLiteral("ana");
};

TEST_F(LimitareLogin, FailuresLockTheUserFromEveryAddressAndTheAddressForEveryUser) {
    for (int i = 0; i < 2; ++i)
        l.Esec(a1, ion);
    EXPECT_TRUE(l.Permis(a1, ion));
    l.Esec(a1, QStringLiteral(" ION "));
    EXPECT_FALSE(l.Permis(a1, ion));
    EXPECT_FALSE(l.Permis(a2, ion)) << "the user is locked from another address";
    EXPECT_FALSE(l.Permis(a1, ana)) << "the address is locked for another user";
    EXPECT_TRUE(l.Permis(a2, ana));
}

TEST_F(LimitareLogin, TheLockRunsOutAndTheNextFailureLocksAgain) {
    for (int i = 0; i < 3; ++i)
        l.Esec(a1, ion);
    t = t0 + 59s;
    EXPECT_FALSE(l.Permis(a1, ion));
    t = t0 + 60s;
    EXPECT_TRUE(l.Permis(a1, ion));
    l.Esec(a1, ion);
    EXPECT_FALSE(l.Permis(a1, ion));
}

TEST_F(LimitareLogin, ASuccessClearsTheCount) {
    for (int i = 0; i < 2; ++i)
        l.Esec(a1, ion);
    l.Succes(a1, ion);
    for (int i = 0; i < 2; ++i)
        l.Esec(a1, ion);
    EXPECT_TRUE(l.Permis(a1, ion));
}

} // namespace
} // namespace zr
