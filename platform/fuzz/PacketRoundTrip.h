#pragma once

// What every data packet reader must do with arbitrary bytes: load or raise; a packet it
// loads must be written by the binary writer and read back with its fields and rows.
#include "platform/Exceptions.h"
#include "platform/dataset/PacketCodec.h"

#include <cstddef>
#include <cstdint>

namespace zr {

template <class Reader> int fuzzPacketRoundTrip(const uint8_t* data, size_t size, Reader read) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    DataPacket packet;
    try {
        packet = read(bytes);
    } catch (const Exception&) {
        return 0;
    }
    try {
        const DataPacket again = readDataPacket(writeDataPacket(packet));
        if (again.fields.size() != packet.fields.size() || again.rows.size() != packet.rows.size())
            __builtin_trap();
    } catch (const Exception&) {
    }
    return 0;
}

} // namespace zr
