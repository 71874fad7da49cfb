#include "foundation/FunctiiGeneraleZR.h"

#include <memory>
#include <mutex>

namespace zr {

namespace {

// The hooks are shared by every session thread of a server: a reader takes a reference to
// the installed function under the lock and calls it outside, so a slow or re-entrant
// translator never blocks an installer or deadlocks.
std::mutex mutexHooks;
std::shared_ptr<const TTraduceNumeCampFunc> hookNumeCamp;
std::shared_ptr<const TTraduceTextFunc> hookText;

template <typename F> void Instaleaza(std::shared_ptr<const F>& hook, F func) {
    auto nou = func ? std::make_shared<const F>(std::move(func)) : nullptr;
    std::lock_guard lock(mutexHooks);
    hook = std::move(nou);
}

template <typename F> std::shared_ptr<const F> Citeste(const std::shared_ptr<const F>& hook) {
    std::lock_guard lock(mutexHooks);
    return hook;
}

} // namespace

void InstaleazaTraducereNumeCamp(TTraduceNumeCampFunc AFunc) {
    Instaleaza(hookNumeCamp, std::move(AFunc));
}

void InstaleazaTraducereTextGlobal(TTraduceTextFunc AFunc) {
    Instaleaza(hookText, std::move(AFunc));
}

bool AreTraducereNumeCamp() {
    return Citeste(hookNumeCamp) != nullptr;
}

QString TraduceNumeCamp(const QString& AFieldName) {
    const auto f = Citeste(hookNumeCamp);
    return f ? (*f)(AFieldName) : AFieldName;
}

QString TraduceTextGlobal(const QString& AText) {
    const auto f = Citeste(hookText);
    return f ? (*f)(AText) : AText;
}

// ---- Currency table layout and the "IDUnicOferta IN (" filter builders

} // namespace zr
