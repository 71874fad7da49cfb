#pragma once

#include <QHash>
#include <QString>

#include <chrono>
#include <functional>
#include <mutex>

namespace zr {

// Failed logins counted per client address and per user name across all sessions: after
// MaxEsecuri failures in a row, that address or user is refused for Blocare, so nobody can try
// passwords at the speed of the server. A success clears the user and the address.
class TLimitareLogin {
public:
    using Ceas = std::function<std::chrono::steady_clock::time_point()>;

    explicit TLimitareLogin(int MaxEsecuri = 5, std::chrono::seconds Blocare = std::chrono::seconds(60),
                            Ceas ACeas = {});

    // True when a login of this user from this address may be checked now.
    bool Permis(const QString& AAdresa, const QString& AUser);
    void Esec(const QString& AAdresa, const QString& AUser);
    void Succes(const QString& AAdresa, const QString& AUser);

private:
    struct Stare {
        int Esecuri = 0;
        std::chrono::steady_clock::time_point BlocatPana{};
    };
    bool blocat(const QString& cheie, std::chrono::steady_clock::time_point acum) const;
    void numara(const QString& cheie, std::chrono::steady_clock::time_point acum);
    std::chrono::steady_clock::time_point acum() const;

    int FMaxEsecuri;
    std::chrono::seconds FBlocare;
    Ceas FCeas;
    std::mutex FLock;
    QHash<QString, Stare> FStari;
};

} // namespace zr
