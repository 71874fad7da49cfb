// Feeds arbitrary text to the XML optimisation reader: it must either read a list or raise a
// zr::Exception. The extra named fields of what was read are parsed and written again.
#include "mobileserver/optimizare/IncarcaOptimizare.h"
#include "platform/Exceptions.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray doc("<?xml version=\"1.0\"?>");
    doc.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buf(&doc);
    buf.open(QIODevice::ReadOnly);
    zr::TArrayOfTListaProfile lista;
    try {
        zr::IncarcaOptimizare(buf, lista);
    } catch (const zr::Exception&) {
    }
    for (zr::TListaProfile& p : lista) {
        (void)p.LungMaxBara();
        for (zr::TOptimizat& o : p.Opti) {
            for (zr::TDeOptimizat& d : o.Profile) {
                try {
                    (void)d.ValoareCampSup(QStringLiteral("A"));
                    (void)d.ValoareCampSupElm(QStringLiteral("A"));
                    (void)d.GenereazaXMLDinCampSup();
                } catch (const zr::Exception&) {
                }
            }
        }
    }
    return 0;
}
