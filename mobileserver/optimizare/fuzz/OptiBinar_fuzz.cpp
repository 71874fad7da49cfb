// Feeds arbitrary bytes to the binary optimisation reader behind a known header: it must either
// read a list or raise a zr::Exception, and never allocate for counts the bytes do not hold.
// What was read, also after an error, goes through the records' computed operations.
#include "mobileserver/optimizare/IncarcaOptimizare.h"
#include "platform/Exceptions.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

namespace {

void Calculeaza(zr::TArrayOfTListaProfile& lista) {
    for (zr::TListaProfile& p : lista) {
        try {
            (void)p.PierdereTotalaCalculata();
            (void)p.LungTotalPierdere();
            (void)p.NrTotalBucResturiDePusInStoc();
            (void)p.NrProfileOptimizate();
            for (int i = 0; i < static_cast<int>(p.Opti.size()); ++i) {
                (void)p.LungimeRest2DePusInStoc(i);
                (void)p.RestulFaraPrExDebInOptiSeTaieInDouaSiPrExDebNuIntraPeCeleDouaJumatati(i);
            }
            p.StergeProfileExDebInOpti();
        } catch (const zr::Exception&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the version 02..07; the rest follows the header.
    const int versiune = 2 + data[0] % 6;
    QByteArray doc("\x0e\0\0\0", 4);
    doc += "OptiProfile 0" + QByteArray::number(versiune);
    doc.append(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    QBuffer buf(&doc);
    buf.open(QIODevice::ReadOnly);
    zr::TArrayOfTListaProfile lista;
    try {
        zr::IncarcaOptimizare(buf, lista);
    } catch (const zr::Exception&) {
    }
    Calculeaza(lista);
    return 0;
}
