/*
 * Turns the server's option text into a bit set and its message code into an ARGB colour, keeping
 * no state.
 */
#include "mobileapp/ZRMobileConsts.h"

#include "platform/Exceptions.h"

#include <QStringList>

namespace zr {

TOptionSet TextToOptionSet(const QString& AText) {
    TOptionSet s;
    for (const QString& bucata : AText.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = bucata.toInt(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(bucata));
        // Only the low byte counts: 260 becomes 4 and sets bit 4, while -1 becomes 255 and is
        // dropped.
        const unsigned octet = static_cast<unsigned>(n) & 0xFFu;
        if (octet <= 15)
            s.set(octet);
    }
    return s;
}

std::uint32_t MessageColor(int ACod) {
    switch (ACod) {
    case 0:
        return kCuloareVerde;
    case 1:
        return 0xFF00FFFFu;
    case 3:
        return kCuloareAlba;
    default:
        return 0xFFFF0000u;
    }
}

} // namespace zr
