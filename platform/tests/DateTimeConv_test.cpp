/*
 * Checks the conversion between dates with times and day counts, doubles whose whole part numbers
 * the days from 1899-12-30 and whose fraction is the time of day. The tests go both ways through
 * dayCountToDateTime and dateTimeToDayCount and cover rounding, the ends of the range and unusable
 * input. The last one switches the time zone and checks that values built by wallClockDateTime
 * keep their reading where local time jumps or repeats.
 */
#include "platform/DateTimeConv.h"
#include "platform/testing/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace zr {
namespace {

TEST(DateTimeConv, DayCountsBothWays) {
    struct Case {
        double dayCount;
        QDate date;
        QTime time;
    };
    // Below zero the fraction still runs forward from midnight: -1.25 is day -1, 1899-12-29, plus
    // a quarter of a day, so 06:00 and not 18:00 on the 28th.
    const Case cases[] = {
        {0.0, {1899, 12, 30}, {0, 0}},    {1.0, {1899, 12, 31}, {0, 0}},   {2.0, {1900, 1, 1}, {0, 0}},
        {0.25, {1899, 12, 30}, {6, 0}},   {-1.25, {1899, 12, 29}, {6, 0}}, {-1.5, {1899, 12, 29}, {12, 0}},
        {45356.5, {2024, 3, 5}, {12, 0}}, {367.0, {1901, 1, 1}, {0, 0}},   {kMinDayCount, {1, 1, 1}, {0, 0}},
    };
    for (const auto& c : cases) {
        const QDateTime dt = dayCountToDateTime(c.dayCount);
        EXPECT_EQ(dt.date(), c.date) << c.dayCount;
        EXPECT_EQ(dt.time(), c.time) << c.dayCount;
        EXPECT_DOUBLE_EQ(dateTimeToDayCount(QDateTime(c.date, c.time)), c.dayCount) << c.dayCount;
    }
}

TEST(DateTimeConv, MillisecondsRoundToNearestAndCarryIntoNextDay) {
    const QDateTime ms = dayCountToDateTime(45356.0 + 1.0 / 86400000.0 * 0.6);
    EXPECT_EQ(ms.time(), QTime(0, 0, 0, 1));
    const QDateTime late = QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59, 999));
    // The last millisecond of a day must come back as it is, without being rounded into the next
    // day.
    EXPECT_EQ(dayCountToDateTime(dateTimeToDayCount(late)), late);
    // A hair below midnight rounds up to the next day, not to 24:00 of the same day.
    const QDateTime carry = dayCountToDateTime(45356.0 - 1e-10);
    EXPECT_EQ(carry.date(), QDate(2024, 3, 5));
    EXPECT_EQ(carry.time(), QTime(0, 0));
    // This is -1.9999999999, day -1 with almost a full day of time, so the carry goes forward to
    // day 0 and not to day -2.
    const QDateTime negCarry = dayCountToDateTime(-1.0 - (1.0 - 1e-10));
    EXPECT_EQ(negCarry.date(), QDate(1899, 12, 30));
    EXPECT_EQ(negCarry.time(), QTime(0, 0));
}

TEST(DateTimeConv, InvalidInputsGiveDefinedResults) {
    // An invalid value counts as 0.0, the same as midnight on 1899-12-30, so the count alone
    // cannot tell the two apart.
    EXPECT_EQ(dateTimeToDayCount(QDateTime()), 0.0);
    for (double bad :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), kMaxDayCount + 1.0, kMinDayCount - 1.0, 1e300, -1e300})
        EXPECT_FALSE(dayCountToDateTime(bad).isValid()) << bad;
    // The upper limit applies to the day and not to the time in it: half a day past kMaxDayCount
    // is still in range, a whole day past it is refused above.
    EXPECT_EQ(dayCountToDateTime(kMaxDayCount + 0.5).date(), QDate(9999, 12, 31));
}

// Wall-clock values keep their date and time in every zone, also in the hour that the spring
// change to summer time skips and in the hour that the autumn change repeats.
TEST(DateTimeConv, WallClockValuesSurviveDaylightSavingChanges) {
    struct Case {
        const char* zone;
        QDate date;
        QTime time;
    };
    const Case cases[] = {
        {"Europe/Bucharest", {2024, 3, 31}, {3, 30}},       // skipped
        {"Europe/Bucharest", {2024, 3, 31}, {3, 0}},        // first skipped minute
        {"Europe/Bucharest", {2024, 10, 27}, {3, 30}},      // repeated
        {"America/New_York", {2024, 3, 10}, {2, 15, 7, 5}}, // skipped
        {"Asia/Tokyo", {2024, 3, 31}, {3, 30}},
        {"UTC", {2024, 3, 31}, {3, 30}},
    };
    for (const Case& c : cases) {
        // Set before the values are built, so that the whole round trip below runs in the zone of
        // the case.
        testing::ScopedTimeZone zone(c.zone);
        SCOPED_TRACE(c.zone);
        const QDateTime w = wallClockDateTime(c.date, c.time);
        ASSERT_TRUE(w.isValid()) << qPrintable(c.date.toString()) << " " << qPrintable(c.time.toString());
        EXPECT_EQ(w.date(), c.date);
        EXPECT_EQ(w.time(), c.time);
        EXPECT_EQ(wallClockDateTime(QDateTime(c.date, c.time)), w);
        // The day count carries no zone, so the reading must survive the trip through it, down to
        // the 5 ms of the New York case.
        const double count = dateTimeToDayCount(w);
        const QDateTime back = dayCountToDateTime(count);
        ASSERT_TRUE(back.isValid());
        EXPECT_EQ(back.date(), c.date);
        EXPECT_EQ(back.time(), c.time);
        // The skipped reading sorts after the last minute before the change.
        EXPECT_LT(wallClockDateTime(c.date, QTime(0, 0)), w);
    }
    EXPECT_FALSE(wallClockDateTime(QDate(2024, 2, 30), QTime(1, 0)).isValid());
    // A null QTime is refused as well and not taken as midnight.
    EXPECT_FALSE(wallClockDateTime(QDate(2024, 2, 3), QTime()).isValid());
}

} // namespace
} // namespace zr
