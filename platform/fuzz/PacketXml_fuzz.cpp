// Feeds arbitrary bytes to the XML data packet reader.
#include "platform/dataset/PacketXml.h"
#include "platform/fuzz/PacketRoundTrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return zr::fuzzPacketRoundTrip(data, size, [](const QByteArray& b) { return zr::readXmlDataPacket(b); });
}
