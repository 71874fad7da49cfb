#pragma once

#include <QtGlobal>

#include <atomic>

namespace zr {

// Two running totals of measured durations. Switches start off; the table loader times its
// loads only while ProfilTimingActiv is on. Totals are atomic: any thread may add.
extern std::atomic<bool> ProfilTimingActiv;
extern std::atomic<bool> ProfilTimingActiv2;
extern std::atomic<qint64> ProfilTotal;
extern std::atomic<qint64> ProfilNumar;
extern std::atomic<qint64> ProfilTotal2;
extern std::atomic<qint64> ProfilNumar2;

// Ticks of the monotonic clock (nanoseconds).
qint64 ProfilTimestamp();
// Adds now - start to the first total (and to the second while ProfilTimingActiv2 is on).
void ProfilAdaugaDurata(qint64 start);
void ProfilReseteaza();

} // namespace zr
