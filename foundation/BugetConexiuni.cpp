/*
 * Hands out a limited number of places through one atomic counter; each place is a move-only
 * object that lowers the counter when it goes. A place keeps a bare pointer to its budget, so the
 * budget must outlive it. The rest reads machine settings from the registry and turns minutes and
 * hours into milliseconds.
 */
#include "foundation/BugetConexiuni.h"

#include "foundation/ZRConnection.h"
#include "platform/Registry.h"

namespace zr {

TLocBuget& TLocBuget::operator=(TLocBuget&& A) noexcept {
    if (this != &A) {
        // Gives back the place held so far; otherwise it would stay counted for good.
        Elibereaza();
        FBuget = A.FBuget;
        A.FBuget = nullptr;
    }
    return *this;
}

void TLocBuget::Elibereaza() {
    if (FBuget)
        --FBuget->FFolosite;
    FBuget = nullptr;
}

TLocBuget TBugetConexiuni::Ia() {
    int n = FFolosite.load();
    do {
        // A failed exchange reloads n, so the limit is tested again: at 39 of 40, two racing
        // callers get one place between them.
        if (n >= FMaxim)
            return TLocBuget();
    } while (!FFolosite.compare_exchange_weak(n, n + 1));
    return TLocBuget(this);
}

int CitesteSetareMasina(const QString& AValoare, int AImplicit, int AMinim, int AMaxim) {
    Registry r(RegistryRoot::LocalMachine);
    if (!r.OpenKeyReadOnly(kCheieRegistryZROrvell))
        return AImplicit;
    const int n = r.ReadInteger(AValoare, AImplicit);
    // Out of range means the default, not the nearest limit: 5000 for 1..1000 gives AImplicit.
    return n < AMinim || n > AMaxim ? AImplicit : n;
}

TSetariConexiuniSesiuni CitesteSetariConexiuniSesiuni(const QString& APrefix, int AMaxImplicit) {
    TSetariConexiuniSesiuni s;
    s.MaxConexiuni =
        CitesteSetareMasina(APrefix + QStringLiteral("_MaxDbConnections"), AMaxImplicit, 1, 1000);
    s.MsInactivConexiune =
        CitesteSetareMasina(APrefix + QStringLiteral("_DbIdleMinutes"), 10, 1, 1440) * 60000;
    s.MsViataSesiune =
        CitesteSetareMasina(APrefix + QStringLiteral("_SessionMaxHours"), 12, 1, 168) * 3600000LL;
    return s;
}

} // namespace zr
