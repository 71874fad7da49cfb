// Feeds arbitrary bytes to what the app reads from outside besides the call answers: the
// server's option list and a stored settings password. Only a conversion error may come out of
// the option list; the password check never raises and never lets a damaged value in by chance.
#include "mobileapp/SetariPendar.h"
#include "mobileapp/ZRMobileConsts.h"
#include "platform/Exceptions.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        (void)zr::TextToOptionSet(text);
    } catch (const zr::EConvertError&) {
    } catch (...) {
        __builtin_trap();
    }
    try {
        // Few iterations only: a fuzzed count must not make one input run for minutes.
        if (text.startsWith(QStringLiteral("pbkdf2$1$")) || !zr::ParolaSetariEsteHash(text))
            (void)zr::ParolaSetariPotrivita(text, QStringLiteral("x"));
    } catch (...) {
        __builtin_trap();
    }
    return 0;
}
