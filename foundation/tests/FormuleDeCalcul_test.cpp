#include "foundation/FormuleDeCalcul.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <numbers>

namespace zr {
namespace {

TEST(FormuleDeCalcul, DreaptaPrinDouaPuncte) {
    struct Case {
        double x1, y1, x2, y2;
        double a, b, c;
    };
    const Case cases[] = {
        {1, 1, 3, 3, -1, 1, 0}, // through the origin
        {0, 0, 0, 5, 1, 0, 0},  // the vertical axis
        {0, 1, 1, 1, 0, -1, 1},      {0, 0, 0, 0, 1, 0, 0},
        {0, 0, 4, 2, -0.5, 1, 0}, // first point at the origin: slope from the second
        {2, 0, 0, 2, -0.5, -0.5, 1},
    };
    for (const auto& c : cases) {
        double A = 99, B = 99, C = 99;
        DreaptaPrinDouaPuncte(A, B, C, c.x1, c.y1, c.x2, c.y2);
        EXPECT_DOUBLE_EQ(A, c.a) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        EXPECT_DOUBLE_EQ(B, c.b) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        EXPECT_DOUBLE_EQ(C, c.c) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

TEST(FormuleDeCalcul, UnghiLaPunct) {
    struct Case {
        double vx, vy, lx, ly, qx, qy;
        double expected;
    };
    const Case cases[] = {
        {0, 0, 1, 0, 0, -1, 90},      {0, 0, 1, 0, 0, 1, 270},
        {0, 0, 1, 0, 1, -1, 45},      {0, 0, 1, 0, 1, 1, 315},
        {0, 0, 1, 0, -1, -1, 135},    {0, 0, 1, 0, 5, 0, 0},  // on the ray towards L
        {0, 0, 1, 0, -3, 0, 180},                             // V between L and Q
        {0, 0, 1, 0, 5, 0.005, 0},                            // close enough to the line counts as on it
        {0, 0, 1, 0, -5, 0.005, 180}, {2, 3, 2, 5, 4, 3, 90}, // shifted vertex, vertical reference ray
    };
    for (const auto& c : cases)
        EXPECT_NEAR(UnghiLaPunct(c.vx, c.vy, c.lx, c.ly, c.qx, c.qy), c.expected, 1e-9)
            << "V(" << c.vx << "," << c.vy << ") L(" << c.lx << "," << c.ly << ") Q(" << c.qx << "," << c.qy
            << ")";
}

TEST(FormuleDeCalcul, ArcSinSigurAndRotestePunct) {
    EXPECT_DOUBLE_EQ(ArcSinSigur(1), std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(ArcSinSigur(0.5), std::asin(0.5));
    EXPECT_DOUBLE_EQ(ArcSinSigur(0), 0);
    double x = 0, y = 0;
    RotestePunct(x, y, 1, 1, 2, 1, std::numbers::pi / 2);
    EXPECT_NEAR(x, 1, 1e-12);
    EXPECT_NEAR(y, 2, 1e-12);
    EXPECT_DOUBLE_EQ(Distanta(1, 1, 4, 5), 5);
}

// Angle in degrees of a point seen from the centre.
double UnghiDe(const QPointF& p, double cx, double cy) {
    double a = std::atan2(p.y() - cy, p.x() - cx) * 180 / std::numbers::pi;
    return a;
}

TEST(FormuleDeCalcul, ArcInPuncteFStepsAndExactEnd) {
    struct Case {
        double raza, start, arc;
        QList<double> angles; // expected angles of the appended points
    };
    const Case cases[] = {
        {90, 0, 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {20, 0, 10, {0, 3, 6, 9, 10}},
        {20, 30, -10, {30, 27, 24, 21, 20}},  // negative sweep walks the other way
        {-20, 30, -10, {30, 27, 24, 21, 20}}, // a negative radius counts by its size
        {10, 0, 12, {0, 6, 12}},              // the walk reaches the end: only the exact end is added
        {50, 5, 0, {5, 5}},                   // no sweep: start and end
    };
    for (const auto& c : cases) {
        TArrayOfTPointF pts{QPointF(-1, -1)}; // existing content stays
        const int n = ArcInPuncteF(pts, 100, 200, c.raza, c.start, c.arc);
        ASSERT_EQ(n, c.angles.size()) << c.raza << " " << c.arc;
        ASSERT_EQ(pts.size(), n + 1);
        EXPECT_EQ(pts[0], QPointF(-1, -1));
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(UnghiDe(pts[i + 1], 100, 200), c.angles[i], 1e-3)
                << "point " << i << " radius " << c.raza;
            EXPECT_NEAR(std::hypot(pts[i + 1].x() - 100, pts[i + 1].y() - 200), std::fabs(c.raza), 1e-3);
            // Stored as single precision.
            EXPECT_EQ(pts[i + 1].x(), static_cast<double>(static_cast<float>(pts[i + 1].x())));
        }
    }
}

TEST(FormuleDeCalcul, ArcInPuncteFBoundsHugeAndInfiniteSweeps) {
    TArrayOfTPointF pts;
    const int n = ArcInPuncteF(pts, 0, 0, 100, 0, 1e12);
    EXPECT_LE(n, ArcMaxPasi + 2);
    EXPECT_GE(n, ArcMaxPasi);
    pts.clear();
    EXPECT_EQ(ArcInPuncteF(pts, 0, 0, 100, 0, std::numeric_limits<double>::infinity()), 2);
    pts.clear();
    EXPECT_EQ(ArcInPuncteF(pts, 0, 0, 100, 0, std::numeric_limits<double>::quiet_NaN()), 2);
    pts.clear();
    EXPECT_EQ(ArcInPuncteF(pts, 0, 0, 0, 0, 90), 2); // radius 0: one step covers everything
}

TEST(FormuleDeCalcul, ArcInPuncteReplacesAndRounds) {
    TArrayOfTPoint pts{QPoint(7, 7), QPoint(8, 8), QPoint(9, 9)};
    const int n = ArcInPuncte(pts, 10, 10, 20, 0, 90);
    ASSERT_EQ(n, pts.size());
    EXPECT_EQ(n, 31); // 0, 3, ..., 87 degrees, then the exact end at 90
    EXPECT_EQ(pts.first(), QPoint(30, 10));
    EXPECT_EQ(pts.last(), QPoint(10, 30));
    // NaN coordinates become 0 and far ones saturate instead of an undefined conversion.
    const int m = ArcInPuncte(pts, std::numeric_limits<double>::quiet_NaN(), 5, 10, 0, 0);
    ASSERT_EQ(m, 2);
    EXPECT_EQ(pts[0], QPoint(0, 0));
    ASSERT_EQ(ArcInPuncte(pts, 1e12, -1e12, 10, 0, 0), 2);
    EXPECT_EQ(pts[1], QPoint(INT_MAX, INT_MIN));
}

} // namespace
} // namespace zr
