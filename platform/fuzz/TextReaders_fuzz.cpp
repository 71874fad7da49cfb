// Numbers and dates read from files, packets and user input: any text gives a value or none,
// never a crash, and a number written back reads as the same number.
#include "platform/DateTimeConv.h"
#include "platform/NumberText.h"
#include "platform/dataset/DataStore.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)zr::readInt64(text);
    (void)zr::readInt32(text);
    for (const QChar separator : {QChar(u'.'), QChar(u',')}) {
        const std::optional<double> v = zr::readFloat(text, separator);
        if (v && std::isfinite(*v)) {
            const std::optional<double> again = zr::readFloat(zr::floatToText(*v, separator), separator);
            if (!again || *again != *v)
                __builtin_trap();
        }
    }
    if (const std::optional<QDateTime> dt = zr::parseDateTimeText(text)) {
        if (!dt->isValid())
            __builtin_trap();
    }
    (void)zr::parseTimeText(text);
    if (size >= sizeof(double)) {
        double count = 0;
        std::memcpy(&count, data, sizeof count);
        const QDateTime dt = zr::dayCountToDateTime(count);
        // A valid day count from the base day on comes back to within a millisecond. Before it
        // the stored form counts days backwards and times forwards, so a count just short of a
        // whole negative day rounds to another day's form.
        if (count >= 0 && dt.isValid() && std::fabs(zr::dateTimeToDayCount(dt) - count) > 1.0 / 86400000.0)
            __builtin_trap();
    }
    return 0;
}
