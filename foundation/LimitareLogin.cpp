#include "foundation/LimitareLogin.h"

namespace zr {

namespace {
constexpr qsizetype kMaxChei = 10000;
QString cheieAdresa(const QString& a) {
    return QStringLiteral("a:") + a;
}
// User names are matched as the login matches them, whatever the case typed.
QString cheieUser(const QString& u) {
    return QStringLiteral("u:") + u.trimmed().toLower();
}
} // namespace

TLimitareLogin::TLimitareLogin(int MaxEsecuri, std::chrono::seconds Blocare, Ceas ACeas)
    : FMaxEsecuri(qMax(1, MaxEsecuri)), FBlocare(Blocare), FCeas(std::move(ACeas)) {}

std::chrono::steady_clock::time_point TLimitareLogin::acum() const {
    return FCeas ? FCeas() : std::chrono::steady_clock::now();
}

bool TLimitareLogin::blocat(const QString& cheie, std::chrono::steady_clock::time_point t) const {
    const auto it = FStari.constFind(cheie);
    return it != FStari.cend() && it->Esecuri >= FMaxEsecuri && t < it->BlocatPana;
}

void TLimitareLogin::numara(const QString& cheie, std::chrono::steady_clock::time_point t) {
    // Invented user names must not grow the table without end: only live locks are kept then.
    if (FStari.size() >= kMaxChei) {
        for (auto it = FStari.begin(); it != FStari.end();)
            it = blocat(it.key(), t) ? std::next(it) : FStari.erase(it);
    }
    Stare& s = FStari[cheie];
    // A lock that has run out gives one more try before the next lock.
    if (s.Esecuri >= FMaxEsecuri && t >= s.BlocatPana)
        s.Esecuri = FMaxEsecuri - 1;
    if (++s.Esecuri >= FMaxEsecuri)
        s.BlocatPana = t + FBlocare;
}

bool TLimitareLogin::Permis(const QString& AAdresa, const QString& AUser) {
    std::lock_guard<std::mutex> lock(FLock);
    const auto t = acum();
    return !blocat(cheieAdresa(AAdresa), t) && !blocat(cheieUser(AUser), t);
}

void TLimitareLogin::Esec(const QString& AAdresa, const QString& AUser) {
    std::lock_guard<std::mutex> lock(FLock);
    const auto t = acum();
    numara(cheieAdresa(AAdresa), t);
    numara(cheieUser(AUser), t);
}

void TLimitareLogin::Succes(const QString& AAdresa, const QString& AUser) {
    std::lock_guard<std::mutex> lock(FLock);
    FStari.remove(cheieAdresa(AAdresa));
    FStari.remove(cheieUser(AUser));
}

} // namespace zr
