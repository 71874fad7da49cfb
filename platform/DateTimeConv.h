#pragma once

#include <QDateTime>

namespace zr {

// The stored date-time form: days since 1899-12-30, the fraction being the time of day.
// For days before that date the integer part counts backwards while the fraction still
// runs forward from midnight (-1.25 is 1899-12-29 06:00), as the stored values do.
// Day counts are wall-clock values without a zone; the QDateTime side uses date() and
// time() as they stand.

// Limits of the day count: 0001-01-01 and 9999-12-31 23:59:59.999.
constexpr double kMinDayCount = -693593.0;
constexpr double kMaxDayCount = 2958465.0; // the day itself, its time may follow

// A wall-clock date and time as a QDateTime whose date() and time() give them back unchanged:
// local time where that reading of the clock exists; a reading the local clock skips (the hour
// of the spring daylight-saving change) keeps the offset in force before the change, so it
// stays valid instead of turning into an invalid date-time. An invalid date or time gives an
// invalid QDateTime. Every place that rebuilds a stored date-time goes through here.
QDateTime wallClockDateTime(QDate date, QTime time);
// The same for a date-time read from elsewhere (a database driver, a parsed text): a local one
// that fell into the skipped hour gets its date and time back as above; others stand as given.
QDateTime wallClockDateTime(const QDateTime& value);

// The day count of a date-time, milliseconds exact. An invalid date-time gives 0.
double dateTimeToDayCount(const QDateTime& value);

// The date-time of a day count, milliseconds rounded to the nearest. A value that is not
// finite or lies outside kMinDayCount..kMaxDayCount gives an invalid QDateTime.
QDateTime dayCountToDateTime(double dayCount, Qt::TimeSpec timeSpec = Qt::LocalTime);

} // namespace zr
