#pragma once

// Number conversions of the optimisation documents: every narrowing to 32 bits is checked and
// raises ERangeError instead of wrapping.
#include <QtGlobal>

namespace zr {

// Truncated towards zero after rounding to 10 decimals (2.9999999999999 gives 3).
int Int32CuToleranta(double AValoare);
// Rounded to the nearest integer, halves to even.
int Int32RotunjitPar(double AValoare);
int Int32DinInt64(qint64 AValoare);

// One visitor of a field variant from a lambda per member kind.
template <class... F> struct Supraincarcat : F... { using F::operator()...; };
template <class... F> Supraincarcat(F...) -> Supraincarcat<F...>;

} // namespace zr
