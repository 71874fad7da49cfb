#pragma once

#include <QHash>
#include <QString>

#include <chrono>
#include <functional>
#include <mutex>

namespace zr {

// How hard guessing is made; read from the machine's settings by CitesteSetariLimitare.
struct TSetariLimitare {
    int MaxEsecuri = 5;                               // failures in a row before the waits start
    std::chrono::seconds Blocare{60};                 // an account's lock
    std::chrono::milliseconds PauzaInitiala{1000};    // an address's first wait, doubled each failure
    std::chrono::milliseconds PauzaMaxima{60 * 1000}; // the longest wait of an address
};

// Login_MaxFailures, Login_LockSeconds, Login_DelayMs and Login_DelayMaxMs of the machine's key;
// values outside sane bounds are brought into them.
TSetariLimitare CitesteSetariLimitare();

// Every secret a person or a device types or scans (badges, passwords, the devices' password)
// is checked through one of these, shared by all sessions of a server. Failures are counted per
// client address and per account (user name, station or device): after MaxEsecuri failures in a
// row the address waits before each next attempt, the wait doubling up to PauzaMaxima, and the
// account is locked for Blocare. A success clears both.
class TLimitareLogin {
public:
    using Ceas = std::function<std::chrono::steady_clock::time_point()>;

    explicit TLimitareLogin(TSetariLimitare ASetari = {}, Ceas ACeas = {});

    struct TVerdict {
        bool Permis = false;
        std::chrono::milliseconds Asteapta{0}; // when refused: how long until the next attempt
    };
    // Checks and counts in one step: a permitted attempt is counted as a failure until Succes
    // clears it, so attempts sent at once cannot all pass the check before any is counted.
    TVerdict Incearca(const QString& AAdresa, const QString& ACont);
    void Succes(const QString& AAdresa, const QString& ACont);

private:
    struct Stare {
        int Esecuri = 0;
        std::chrono::steady_clock::time_point AsteaptaPana{};
    };
    std::chrono::steady_clock::time_point acum() const;

    TSetariLimitare FSetari;
    Ceas FCeas;
    std::mutex FLock; // guards FStari: every session of the server shares the throttle
    QHash<QString, Stare> FStari;
};

// The server log's line for a refused login: the action, where it came from (address or
// device) and only the first two characters of the code typed, never the whole secret.
QString TextLoginRefuzat(const QString& AActiune, const QString& ASursa, const QString& ACod);
// The code as a log row may show it: its first two characters.
QString CodAscuns(const QString& ACod);

// The user's message for a refused attempt (Romanian; the caller translates it).
inline const QString kMesajPreaMulteIncercari =
    QStringLiteral("Prea multe încercări. Încercați din nou peste un minut.");

} // namespace zr
