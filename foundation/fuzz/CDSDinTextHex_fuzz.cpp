// Feeds arbitrary input to the hexadecimal table form, as it comes from a registry value: it
// must either give a table or raise a zr::Exception. The first byte picks how the rest is used:
// as the text itself, or as the payload (plain or zipped packet) written out in hex, so that
// the packet and ZIP readers behind the text see every odd byte. What loads is also copied
// into a table of another layout and written back to text.
#include "foundation/FunctiiGeneraleCDS.h"
#include "platform/Exceptions.h"
#include "platform/Zip.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    QString text;
    switch (data[0] % 3) {
    case 0:
        text = QString::fromLatin1(rest);
        break;
    case 1:
        text = QString::fromLatin1(rest.toHex());
        break;
    default:
        try {
            text = QString::fromLatin1(zr::writeSingleEntryZip(QStringLiteral("CDS"), rest).toHex());
        } catch (const zr::Exception&) {
            return 0;
        }
        break;
    }
    try {
        auto cds = zr::CDSDinTextHex(text);
        if (cds->Active()) {
            (void)zr::CDSInTextHex(cds.get(), true);
            zr::ClientDataSet other;
            other.FieldDefs().Add(QStringLiteral("Id"), zr::FieldType::Integer);
            other.FieldDefs().Add(QStringLiteral("Nume"), zr::FieldType::WideString, 20);
            other.CreateDataSet();
            zr::IncarcaCDSDinTextHex(other, text);
        }
    } catch (const zr::Exception&) {
    }
    return 0;
}
