#pragma once

#include "foundation/DefinitiiGeneraleZR.h"

namespace zr {

// Plane geometry of the drawing code. Angles of the arc routines are in degrees, of
// RotestePunct in radians.

double Distanta(double X1, double Y1, double X2, double Y2);
// Coefficients of A*x + B*y + C = 0 through (X1, Y1) and (X2, Y2).
void DreaptaPrinDouaPuncte(double& A, double& B, double& C, double X1, double Y1, double X2, double Y2);
// Angle 0..360 through which the ray V->L turns to reach the ray V->Q (clockwise with y up).
double UnghiLaPunct(double VX, double VY, double LX, double LY, double QX, double QY);
// Arcsine that stays defined at the end of the range (callers pass 0..1).
double ArcSinSigur(double X);
// (PX, PY) turned about (CX, CY) by Unghi radians, counter-clockwise with y up.
void RotestePunct(double& X, double& Y, double CX, double CY, double PX, double PY, double Unghi);

// Most steps one arc is cut into; a larger sweep gets coarser steps so that a huge or
// infinite sweep cannot hang the caller or exhaust memory.
inline constexpr int ArcMaxPasi = 65536;

// Appends the arc's points (start, steps, exact end) and returns how many were appended.
int ArcInPuncteF(TArrayOfTPointF& Puncte, double CX, double CY, double Raza, double UnghiStart,
                 double UnghiArc);
// Replaces Puncte by the same points rounded to integers (NaN as 0); returns their number.
int ArcInPuncte(TArrayOfTPoint& Puncte, double CX, double CY, double Raza, double UnghiStart,
                double UnghiArc);

} // namespace zr
