/*
 * Converts between QDateTime values and day counts from a fixed base date, working on the
 * wall-clock date and time alone. For local time dayCountToDateTime finishes in wallClockDateTime,
 * which supplies a usable offset when the local clock skips that reading; other time specs are
 * built directly. Invalid input comes out as an invalid date-time or as 0.
 */
#include "platform/DateTimeConv.h"

#include <cmath>

namespace zr {

namespace {
constexpr qint64 kMsPerDay = 86400000;

QDate baseDate() {
    return QDate(1899, 12, 30);
}
} // namespace

QDateTime wallClockDateTime(QDate date, QTime time) {
    if (!date.isValid() || !time.isValid())
        return {};
    QDateTime local(date, time);
    if (local.isValid())
        return local;
    // Skipped by the local clock: the offset a day earlier is the one before the change.
    const qint64 asUtc = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
    const int before = QDateTime::fromMSecsSinceEpoch(asUtc - kMsPerDay, Qt::LocalTime).offsetFromUtc();
    return QDateTime(date, time, Qt::OffsetFromUTC, before);
}

QDateTime wallClockDateTime(const QDateTime& value) {
    if (value.isValid() || value.timeSpec() != Qt::LocalTime)
        return value;
    return wallClockDateTime(value.date(), value.time());
}

double dateTimeToDayCount(const QDateTime& value) {
    if (!value.isValid())
        return 0.0;
    const qint64 days = baseDate().daysTo(value.date());
    const double fraction = static_cast<double>(value.time().msecsSinceStartOfDay()) / kMsPerDay;
    return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

QDateTime dayCountToDateTime(double dayCount, Qt::TimeSpec timeSpec) {
    // The fraction moves away from zero, so each limit day runs almost a whole unit past its
    // number: -693593.75 is 0001-01-01 18:00.
    if (!std::isfinite(dayCount) || dayCount <= kMinDayCount - 1.0 || dayCount >= kMaxDayCount + 1.0)
        return {};
    const double whole = std::trunc(dayCount);
    qint64 ms = std::llround(std::fabs(dayCount - whole) * static_cast<double>(kMsPerDay));
    QDate date = baseDate().addDays(static_cast<qint64>(whole));
    if (ms >= kMsPerDay) {
        // Rounded up to midnight: the next day chronologically, whichever the sign.
        ms = 0;
        date = date.addDays(1);
    }
    // Rounding up in the last half millisecond of 9999-12-31 gives a date in year 10000, refused
    // here.
    if (!date.isValid() || date.year() > 9999)
        return {};
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
    if (timeSpec == Qt::LocalTime)
        return wallClockDateTime(date, time);
    return QDateTime(date, time, timeSpec);
}

} // namespace zr
