// Feeds arbitrary bytes to the editor's settings cookie reader: nothing may raise, heights stay
// within bounds, and what is read writes out and reads back unchanged.
#include "mobileserver/pagini/DispLivEditor_UI.h"

#include <cstddef>
#include <cstdint>

namespace {

bool inLimite(const std::optional<int>& h) {
    return !h || (*h >= zr::TfrmEditDispLiv::kInaltimeMin && *h <= zr::TfrmEditDispLiv::kInaltimeMax);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const zr::TSetariEditDispLiv s = zr::CitesteSetariEditDispLiv(text);
        if (!inLimite(s.PnlSouthOferte) || !inLimite(s.PnlTermopane) || !inLimite(s.PnlAccesorii))
            __builtin_trap();
        const zr::TSetariEditDispLiv r = zr::CitesteSetariEditDispLiv(zr::ScrieSetariEditDispLiv(s));
        if (r.PnlSouthOferte != s.PnlSouthOferte || r.PnlTermopane != s.PnlTermopane ||
            r.PnlAccesorii != s.PnlAccesorii || r.Accesorii != s.Accesorii || r.Termopane != s.Termopane)
            __builtin_trap();
    } catch (...) {
        __builtin_trap();
    }
    return 0;
}
