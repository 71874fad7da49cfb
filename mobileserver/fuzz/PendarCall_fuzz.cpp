// Feeds arbitrary bytes to what the remote-method transport reads: a call's body for every
// method, and an answer's body as the app reads it. Nothing may raise, and whatever is accepted
// must be written back and read again unchanged.
#include "mobileserver/api/MetodePendar.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        for (const zr::TMetodaPendar& m : zr::MetodePendar()) {
            QVariantList v, w;
            QString eroare;
            if (zr::IntrariPendarDinJson(m, bytes, v, eroare)) {
                if (!zr::IntrariPendarDinJson(m, zr::CererePendarInJson(m, v), w, eroare) || w != v)
                    __builtin_trap();
            }
            if (zr::IesiriPendarDinJson(m, bytes, v, eroare)) {
                if (!zr::IesiriPendarDinJson(m, zr::RaspunsPendarInJson(m, v), w, eroare) || w != v)
                    __builtin_trap();
            }
        }
    } catch (...) {
        __builtin_trap();
    }
    return 0;
}
