// Feeds arbitrary bytes to what the web kit reads from a request: the event body and the
// Cookie header. Neither may raise, and what they accept must hold to their own rules.
#include "platform/web/WebCookies.h"
#include "platform/web/WebProtocol.h"
#include "platform/web/WebSettings.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        if (const auto e = zr::parseWebEvent(bytes)) {
            if (!zr::isPlainName(e->event) || e->params.size() > 64)
                __builtin_trap();
        }
        const QMap<QString, QString> cookies = zr::parseCookieHeader(bytes);
        for (auto it = cookies.begin(); it != cookies.end(); ++it) {
            if (!zr::isCookieName(it.key()))
                __builtin_trap();
            zr::formatSetCookie({it.key(), it.value(), true, 0, false});
        }
        zr::addressAllowed({QStringLiteral("10.0.0.1")}, QString::fromUtf8(bytes));
    } catch (...) {
        __builtin_trap();
    }
    return 0;
}
