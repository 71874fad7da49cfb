/*
 * Does the arithmetic of a double-precision point in place and rounds doubles to 32-bit integers
 * within bounds. RoundToPoint sends each coordinate through RoundToInt32, which deals with NaN and
 * values out of range before the cast, where they would be undefined. A NaN coordinate stays NaN
 * through adding, subtracting and zooming.
 */
#include "foundation/DefinitiiGeneraleZR.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>

namespace zr {

int RoundToInt32(double value) {
    if (std::isnan(value))
        return 0;
    // nearbyint follows the default rounding mode: to nearest, halves to even.
    const double r = std::nearbyint(value);
    // Compared after rounding: 2.5 becomes 2, 3.5 becomes 4, and 3e9 stops at INT_MAX.
    if (r >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (r <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(r);
}

void TQKPointD::SetPoint(double AX, double AY) {
    X = AX;
    Y = AY;
}

void TQKPointD::AddPoint(const TQKPointD& P) {
    X += P.X;
    Y += P.Y;
}

void TQKPointD::AddPoint(const QPoint& P) {
    X += P.x();
    Y += P.y();
}

void TQKPointD::SubPoint(const TQKPointD& P) {
    X -= P.X;
    Y -= P.Y;
}

void TQKPointD::SubPoint(const QPoint& P) {
    X -= P.x();
    Y -= P.y();
}

void TQKPointD::Zoom(double ZoomX, double ZoomY) {
    X *= ZoomX;
    Y *= ZoomY;
}

bool TQKPointD::IsZero() const {
    // A NaN point is not zero, so IsNotZero() is true for it.
    return X == 0.0 && Y == 0.0;
}

bool TQKPointD::IsNaN() const {
    return std::isnan(X) || std::isnan(Y);
}

void TQKPointD::ResetToZero() {
    X = Y = 0.0;
}

void TQKPointD::ResetToNaN() {
    // NaN differs even from itself, so two points reset this way are unequal under ==; test with
    // IsNaN().
    X = Y = std::bit_cast<double>(std::uint64_t{0xFFF8000000000000ULL});
}

QPoint TQKPointD::RoundToPoint() const {
    return QPoint(RoundToInt32(X), RoundToInt32(Y));
}

bool TQKPointD::SimilarTo(const TQKPointD& P, double Epsilon) const {
    // NaN makes both comparisons false, so NaN never counts as similar.
    return std::fabs(X - P.X) <= Epsilon && std::fabs(Y - P.Y) <= Epsilon;
}

} // namespace zr
