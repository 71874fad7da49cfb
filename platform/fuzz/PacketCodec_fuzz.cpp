// Feeds arbitrary bytes to the data packet reader.
#include "platform/fuzz/PacketRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return zr::fuzzPacketRoundTrip(data, size, [](const QByteArray& b) { return zr::readDataPacket(b); });
}
