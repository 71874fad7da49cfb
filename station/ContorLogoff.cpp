#include "station/ContorLogoff.h"

namespace zr {

TContorLogoff::TContorLogoff(std::function<void()> ADelogare, int AMinutMs, QObject* AParent)
    : QObject(AParent), FDelogare(std::move(ADelogare)) {
    FTimer.setInterval(AMinutMs);
    QObject::connect(&FTimer, &QTimer::timeout, this, [this] { Minut(); });
}

void TContorLogoff::CodProcesat(int AMinute) {
    if (AMinute <= 0)
        return;
    FMinRamase = AMinute;
    FTimer.start();
}

void TContorLogoff::DupaLogin(int AMinute) {
    if (AMinute <= 0)
        return;
    if (FMinRamase <= 0)
        FMinRamase = AMinute;
    FTimer.start();
}

void TContorLogoff::Opreste() {
    FTimer.stop();
}

void TContorLogoff::Minut() {
    FTimer.stop();
    // A count that is already spent ends too, so the timer never runs on for ever.
    if (--FMinRamase <= 0) {
        FMinRamase = 0;
        if (FDelogare)
            FDelogare();
        return;
    }
    FTimer.start();
}

} // namespace zr
