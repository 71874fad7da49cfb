/*
 * Slows down repeated logins by address and by account, both kept in one table under one lock.
 * Incearca books every admitted attempt as a failure in advance, and Succes erases both entries
 * once the login has worked. Call Incearca before checking the password and Succes only after a
 * good one; without Succes, valid logins count towards the limit too.
 */
#include "foundation/LimitareLogin.h"

#include "foundation/ZRConnection.h"
#include "platform/Registry.h"

namespace zr {

namespace {
constexpr qsizetype kMaxChei = 10000;
// The prefixes keep an address and an account with the same text apart in the shared table.
QString cheieAdresa(const QString& a) {
    return QStringLiteral("a:") + a;
}
// Accounts are matched as the login matches user names, whatever the case typed.
QString cheieCont(const QString& u) {
    return QStringLiteral("u:") + u.trimmed().toLower();
}
} // namespace

TSetariLimitare CitesteSetariLimitare() {
    TSetariLimitare s;
    Registry r(RegistryRoot::LocalMachine);
    if (!r.OpenKeyReadOnly(kCheieRegistryZROrvell))
        return s;
    s.MaxEsecuri = qBound(1, r.ReadInteger(QStringLiteral("Login_MaxFailures"), s.MaxEsecuri), 100);
    s.Blocare = std::chrono::seconds(qBound(
        1, r.ReadInteger(QStringLiteral("Login_LockSeconds"), static_cast<int>(s.Blocare.count())), 86400));
    s.PauzaInitiala = std::chrono::milliseconds(
        qBound(1, r.ReadInteger(QStringLiteral("Login_DelayMs"), static_cast<int>(s.PauzaInitiala.count())),
               3600000));
    // Read after PauzaInitiala, which is its lower bound, so the longest pause is never below the
    // first.
    s.PauzaMaxima = std::chrono::milliseconds(
        qBound(static_cast<int>(s.PauzaInitiala.count()),
               r.ReadInteger(QStringLiteral("Login_DelayMaxMs"), static_cast<int>(s.PauzaMaxima.count())),
               86400000));
    return s;
}

TLimitareLogin::TLimitareLogin(TSetariLimitare ASetari, Ceas ACeas)
    : FSetari(ASetari), FCeas(std::move(ACeas)) {
    FSetari.MaxEsecuri = qMax(1, FSetari.MaxEsecuri);
}

std::chrono::steady_clock::time_point TLimitareLogin::acum() const {
    return FCeas ? FCeas() : std::chrono::steady_clock::now();
}

// The later of the two waits decides. A refused attempt changes no counter and extends no wait.
TLimitareLogin::TVerdict TLimitareLogin::Incearca(const QString& AAdresa, const QString& ACont) {
    using namespace std::chrono;
    const std::lock_guard<std::mutex> lock(FLock);
    const auto t = acum();
    const QString ka = cheieAdresa(AAdresa), ku = cheieCont(ACont);
    steady_clock::time_point pana{};
    for (const QString& k : {ka, ku}) {
        const auto it = FStari.constFind(k);
        if (it != FStari.cend())
            pana = std::max(pana, it->AsteaptaPana);
    }
    // Rounded up, so a remainder under one millisecond is not reported as zero.
    if (t < pana)
        return {false, ceil<milliseconds>(pana - t)};
    // Invented accounts must not grow the table without end: only live waits are kept then.
    if (FStari.size() >= kMaxChei) {
        for (auto it = FStari.begin(); it != FStari.end();)
            it = t < it->AsteaptaPana ? std::next(it) : FStari.erase(it);
    }
    Stare& a = FStari[ka];
    // The pause doubles from the limit on: with MaxEsecuri 5 and PauzaInitiala 1000 ms, the fifth
    // attempt sets 1 s, the sixth 2 s, the seventh 4 s, up to PauzaMaxima. Capping the exponent at
    // 30 keeps the product from overflowing.
    if (++a.Esecuri >= FSetari.MaxEsecuri) {
        const int peste = std::min(a.Esecuri - FSetari.MaxEsecuri, 30);
        a.AsteaptaPana =
            t + std::min<milliseconds>(FSetari.PauzaInitiala * (1LL << peste), FSetari.PauzaMaxima);
    }
    Stare& u = FStari[ku];
    // The count survives the end of the block, so the next admitted attempt blocks the account
    // again unless Succes clears it.
    if (++u.Esecuri >= FSetari.MaxEsecuri)
        u.AsteaptaPana = t + FSetari.Blocare;
    return {true, milliseconds(0)};
}

void TLimitareLogin::Succes(const QString& AAdresa, const QString& ACont) {
    const std::lock_guard<std::mutex> lock(FLock);
    FStari.remove(cheieAdresa(AAdresa));
    FStari.remove(cheieCont(ACont));
}

QString CodAscuns(const QString& ACod) {
    QString s = ACod.left(2);
    // Control characters are shown as "?" so that a log line stays one line.
    for (QChar& c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u'?';
    return ACod.size() > 2 ? s + u'*' : s;
}

QString TextLoginRefuzat(const QString& AActiune, const QString& ASursa, const QString& ACod) {
    return QStringLiteral("login refused: %1, from %2, code %3").arg(AActiune, ASursa, CodAscuns(ACod));
}

} // namespace zr
