// Feeds arbitrary bytes to the first-entry reader: it must either unpack or raise EZipError.
#include "platform/Exceptions.h"
#include "platform/Zip.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const auto entry = zr::readFirstZipEntry(bytes, 1 << 20);
        if (entry && entry->data.size() > (1 << 20))
            __builtin_trap();
    } catch (const zr::EZipError&) {
    }
    return 0;
}
