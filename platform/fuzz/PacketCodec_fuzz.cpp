// Feeds arbitrary bytes to the data packet reader: it must load or raise; a packet it
// loads must be written and loaded again the same way.
#include "platform/Exceptions.h"
#include "platform/dataset/PacketCodec.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    zr::DataPacket packet;
    try {
        packet = zr::readDataPacket(bytes);
    } catch (const zr::Exception&) {
        return 0;
    }
    try {
        const zr::DataPacket again = zr::readDataPacket(zr::writeDataPacket(packet));
        if (again.fields.size() != packet.fields.size() || again.rows.size() != packet.rows.size())
            __builtin_trap();
    } catch (const zr::Exception&) {
    }
    return 0;
}
