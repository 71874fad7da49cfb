/*
 * Narrows doubles and 64-bit integers to int, raising ERangeError when the value does not fit.
 * Both double versions pass VerificaMarime first and leave the exact limit to Int32DinInt64.
 */
#include "mobileserver/optimizare/ConversiiOpti.h"

#include "foundation/FunctiiGenerale.h"
#include "platform/Exceptions.h"

#include <cmath>
#include <limits>

namespace zr {

namespace {
[[noreturn]] void DepasireInt32(double AValoare) {
    throw ERangeError(
        QStringLiteral("Range check error: %1 does not fit in 32 bits").arg(AValoare, 0, 'g', 17));
}

// Below 2^31 + 1 in magnitude: the 64-bit paths that follow cannot overflow.
void VerificaMarime(double AValoare) {
    // isfinite also stops NaN, which the magnitude comparison alone would let through.
    if (!std::isfinite(AValoare) || std::fabs(AValoare) > 2147483649.0)
        DepasireInt32(AValoare);
}
} // namespace

int Int32DinInt64(qint64 AValoare) {
    if (AValoare < std::numeric_limits<int>::min() || AValoare > std::numeric_limits<int>::max())
        DepasireInt32(static_cast<double>(AValoare));
    return static_cast<int>(AValoare);
}

int Int32CuToleranta(double AValoare) {
    VerificaMarime(AValoare);
    return Int32DinInt64(TruncCuToleranta(AValoare));
}

int Int32RotunjitPar(double AValoare) {
    VerificaMarime(AValoare);
    // Halves go to even under the default rounding mode: 2.5 gives 2, 3.5 gives 4.
    return Int32DinInt64(static_cast<qint64>(std::nearbyint(AValoare)));
}

} // namespace zr
