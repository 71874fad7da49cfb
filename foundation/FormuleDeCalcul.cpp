/*
 * Plane geometry on doubles: lines as coefficients A, B and C, the angle between two rays,
 * rotation of a point, and arcs cut into points. UnghiLaPunct builds on the line routine and the
 * guarded arcsine. Both arc routines share one generator, ArcInPuncteF, which gets its points by
 * rotating (CX + Raza, CY) about the centre; ArcInPuncte only rounds them.
 */
#include "foundation/FormuleDeCalcul.h"

#include <cmath>
#include <numbers>

namespace zr {

namespace {

constexpr double GradInRad = 0.017453292519943295;

int Semn(double v) {
    if (v > 0)
        return 1;
    if (v < 0)
        return -1;
    return 0;
}

QPointF PunctArc(double CX, double CY, double Raza, double UnghiGrade) {
    double x = 0;
    double y = 0;
    RotestePunct(x, y, CX, CY, CX + Raza, CY, UnghiGrade * GradInRad);
    // The drawing surface takes single-precision points.
    return QPointF(static_cast<float>(x), static_cast<float>(y));
}

} // namespace

double Distanta(double X1, double Y1, double X2, double Y2) {
    return std::hypot(X2 - X1, Y2 - Y1);
}

void DreaptaPrinDouaPuncte(double& A, double& B, double& C, double X1, double Y1, double X2, double Y2) {
    const double D = X1 * Y2 - X2 * Y1;
    // D is 0 when the origin lies on the line, and also when the two points coincide. Otherwise
    // the line can be scaled to C = 1: (1, 0) and (0, 1) give D = 1 and -x - y + 1 = 0.
    if (std::fabs(D) >= 1e-20) {
        A = (Y1 - Y2) / D;
        B = (X2 - X1) / D;
        C = 1;
        return;
    }
    // The line passes through the origin.
    C = 0;
    if (std::fabs(X1) > 1e-20) {
        A = -Y1 / X1;
        B = 1;
    } else if (std::fabs(X2) > 1e-20) {
        A = -Y2 / X2;
        B = 1;
    } else {
        A = 1;
        B = 0;
    }
}

double ArcSinSigur(double X) {
    // Near 1 the root below tends to 0 and above 1 it would be NaN, so rounding noise is caught
    // here.
    if (std::fabs(X * X - 1) <= 1e-10 || X > 1)
        return X * std::numbers::pi / 2;
    return std::atan(X / std::sqrt(1 - X * X));
}

double UnghiLaPunct(double VX, double VY, double LX, double LY, double QX, double QY) {
    double A = 0;
    double B = 0;
    double C = 0;
    DreaptaPrinDouaPuncte(A, B, C, LX, LY, VX, VY);
    const double d = std::fabs(A * QX + B * QY + C) / std::hypot(A, B);
    if (d < 0.01) {
        const bool vIntre =
            std::fabs(Distanta(VX, VY, LX, LY) + Distanta(VX, VY, QX, QY) - Distanta(LX, LY, QX, QY)) <= 1e-5;
        return vIntre ? 180 : 0;
    }
    const double u = A * (QX - VX) + B * (QY - VY);
    const double v = A * (QY - VY) - B * (QX - VX);
    if (std::fabs(u) + std::fabs(v) < 1e-10)
        return 0;
    // u is the part of V->Q across the line and v the part along it, so this is the acute angle.
    // With V (0, 0), L (1, 0) and Q (1, 1), u = 1 and v = -1: 45 becomes 135, and the side test
    // makes it 315.
    double alfa = ArcSinSigur(std::sqrt(std::fabs(u * u / (u * u + v * v)))) * 180 / std::numbers::pi;
    if (Semn(v) == -Semn(u))
        alfa = 180 - alfa;
    // A point beside L, off the line, tells on which side of the line Q lies.
    const double TX = LX + LY - VY;
    const double TY = LY + VX - LX;
    if (Semn(A * QX + B * QY + C) == -Semn(A * TX + B * TY + C))
        alfa += 180;
    return alfa;
}

void RotestePunct(double& X, double& Y, double CX, double CY, double PX, double PY, double Unghi) {
    const double c = std::cos(Unghi);
    const double s = std::sin(Unghi);
    X = CX + (PX - CX) * c - (PY - CY) * s;
    Y = CY + (PX - CX) * s + (PY - CY) * c;
}

int ArcInPuncteF(TArrayOfTPointF& Puncte, double CX, double CY, double Raza, double UnghiStart,
                 double UnghiArc) {
    const auto lungimeInitiala = Puncte.size();
    const double s = UnghiArc > 0 ? 1.0 : -1.0;
    Raza = std::fabs(Raza);
    // The step is 60 / Raza degrees but at least 1. Radius 10 gives 6, so a sweep of 90 appends 15
    // stepped points and the exact end, 16 in all.
    double pas = 180 / Raza / 3;
    if (pas < 1)
        pas = 1;
    const double extent = std::fabs(UnghiArc);
    if (extent / pas > ArcMaxPasi)
        pas = extent / ArcMaxPasi;
    double acumulat = 0;
    QPointF curent = PunctArc(CX, CY, Raza, UnghiStart);
    // A zero sweep still passes once and gives start and end.
    do {
        Puncte.append(curent);
        acumulat += pas;
        curent = PunctArc(CX, CY, Raza, UnghiStart + s * acumulat);
    } while (acumulat < extent);
    Puncte.append(PunctArc(CX, CY, Raza, UnghiStart + UnghiArc));
    return static_cast<int>(Puncte.size() - lungimeInitiala);
}

int ArcInPuncte(TArrayOfTPoint& Puncte, double CX, double CY, double Raza, double UnghiStart,
                double UnghiArc) {
    TArrayOfTPointF puncteF;
    const int n = ArcInPuncteF(puncteF, CX, CY, Raza, UnghiStart, UnghiArc);
    Puncte.clear();
    Puncte.reserve(n);
    for (const QPointF& p : puncteF)
        Puncte.append(QPoint(RoundToInt32(p.x()), RoundToInt32(p.y())));
    return n;
}

} // namespace zr
