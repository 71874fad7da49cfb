// The automatic log-off counted in injected minutes.
#include "station/ContorLogoff.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

namespace zr {
namespace {

TEST(TContorLogoff, LogsOffAfterTheMinutesWithoutACode) {
    int delogari = 0;
    TContorLogoff c([&] { ++delogari; });
    c.CodProcesat(2);
    c.Minut();
    EXPECT_EQ(delogari, 0);
    EXPECT_TRUE(c.Activ());
    c.CodProcesat(2); // a code in between starts the count again
    c.Minut();
    EXPECT_EQ(delogari, 0);
    c.Minut();
    EXPECT_EQ(delogari, 1);
    EXPECT_FALSE(c.Activ());
}

TEST(TContorLogoff, StationsWithoutMinutesNeverLogOff) {
    int delogari = 0;
    TContorLogoff c([&] { ++delogari; });
    c.CodProcesat(0);
    c.DupaLogin(0);
    EXPECT_FALSE(c.Activ());
}

TEST(TContorLogoff, ASpentCountEndsInsteadOfRunningForEver) {
    int delogari = 0;
    TContorLogoff c([&] { ++delogari; });
    c.DupaLogin(1); // a login without a code before it
    c.Minut();
    EXPECT_EQ(delogari, 1);
    EXPECT_FALSE(c.Activ());
}

TEST(TContorLogoff, RunsOnItsOwnTimerWithAShortMinute) {
    int delogari = 0;
    TContorLogoff c([&] { ++delogari; }, 20);
    c.CodProcesat(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return delogari == 1; }, 2000));
    EXPECT_FALSE(c.Activ());
}

} // namespace
} // namespace zr
