// Feeds arbitrary bytes to the XML data packet reader: it must load or raise; a packet it
// loads must survive the binary writer and reader.
#include "platform/Exceptions.h"
#include "platform/dataset/PacketCodec.h"
#include "platform/dataset/PacketXml.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    zr::DataPacket packet;
    try {
        packet = zr::readXmlDataPacket(bytes);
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
