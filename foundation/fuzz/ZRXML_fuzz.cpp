// Feeds arbitrary bytes to the XML reader: it must either read a tree or raise a zr::Exception.
// What it read is written and read again, so the writer runs on every odd tree the reader builds.
#include "foundation/ZRXML.h"
#include "platform/Exceptions.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the entry point; the rest is the document.
    const bool prinStream = (data[0] & 1) != 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    auto doc = zr::TZRXMLDocument::Create();
    try {
        if (prinStream) {
            QBuffer buf;
            buf.setData(bytes);
            buf.open(QIODevice::ReadOnly);
            doc->LoadFromStream(buf);
        } else {
            doc->LoadFromXML(bytes);
        }
    } catch (const zr::Exception&) {
        // A failed load keeps the part it built; that part must still be writable.
    }
    for (bool prietenos : {false, true}) {
        const QByteArray scris = doc->SaveToBytes(prietenos);
        auto inapoi = zr::TZRXMLDocument::Create();
        try {
            inapoi->LoadFromXML(scris);
        } catch (const zr::Exception&) {
        }
    }
    return 0;
}
