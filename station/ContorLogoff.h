#pragma once

// The automatic log-off of a station: after a number of minutes without a code the operator
// is logged off. Every code starts the count again; the length of a minute is injectable so
// tests need not wait.
#include <QObject>
#include <QTimer>

#include <functional>

namespace zr {

class TContorLogoff : public QObject {
public:
    explicit TContorLogoff(std::function<void()> ADelogare, int AMinutMs = 60000, QObject* AParent = nullptr);

    // A code was handled: with AMinute above 0 the count starts again at AMinute; 0 or less
    // leaves the timer as it was (the station has no automatic log-off).
    void CodProcesat(int AMinute);
    // After a login: the timer runs again with the minutes left (stations with minutes only).
    void DupaLogin(int AMinute);
    void Opreste();
    bool Activ() const { return FTimer.isActive(); }
    int MinuteRamase() const { return FMinRamase; }
    // One minute passed (the timer's tick; tests call it directly).
    void Minut();

private:
    std::function<void()> FDelogare;
    QTimer FTimer;
    int FMinRamase = 0;
};

} // namespace zr
