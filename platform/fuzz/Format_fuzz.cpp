// Feeds arbitrary formats to Format: translated messages come from files, so any text must give
// a bounded result with any arguments and never raise.
#include "platform/Format.h"

#include <cstddef>
#include <cstdint>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString format =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QVariantList argLists[] = {
        {},
        {QStringLiteral("x"), 42, 2.5},
        {-7, qint64(1) << 40, quint64(std::numeric_limits<quint64>::max()),
         std::numeric_limits<double>::quiet_NaN()},
        {4096, 4096, 1e300, QVariant(), true, QChar(u'\xd800')},
    };
    zr::RegionalSettings rs = zr::RegionalSettings::invariant();
    rs.decimalSeparator = u',';
    for (const QVariantList& args : argLists) {
        try {
            const QString out = zr::Format(format, args, rs);
            if (out.size() > (format.size() + 1) * 9000)
                __builtin_trap();
        } catch (...) {
            __builtin_trap();
        }
    }
    if (!zr::SameFormatPlaceholders(format, format))
        __builtin_trap();
    return 0;
}
