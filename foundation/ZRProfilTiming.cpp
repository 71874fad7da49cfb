/*
 * Adds up elapsed nanoseconds and the number of measurements in global atomics; a caller takes a
 * timestamp before the work and hands it back afterwards.
 */
#include "foundation/ZRProfilTiming.h"

#include <chrono>

namespace zr {

std::atomic<bool> ProfilTimingActiv{false};
std::atomic<bool> ProfilTimingActiv2{false};
std::atomic<qint64> ProfilTotal{0};
std::atomic<qint64> ProfilNumar{0};
std::atomic<qint64> ProfilTotal2{0};
std::atomic<qint64> ProfilNumar2{0};

qint64 ProfilTimestamp() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void ProfilAdaugaDurata(qint64 start) {
    const qint64 durata = ProfilTimestamp() - start;
    ProfilTotal.fetch_add(durata);
    ProfilNumar.fetch_add(1);
    if (ProfilTimingActiv2.load()) {
        ProfilTotal2.fetch_add(durata);
        ProfilNumar2.fetch_add(1);
    }
}

void ProfilReseteaza() {
    // These are separate stores, so a total and its count stay matched only if no other thread
    // adds meanwhile.
    ProfilTotal = 0;
    ProfilNumar = 0;
    ProfilTotal2 = 0;
    ProfilNumar2 = 0;
}

} // namespace zr
