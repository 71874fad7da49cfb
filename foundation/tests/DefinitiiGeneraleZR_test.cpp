/*
 * Checks the value rules that callers of points, enum sets and dialog callbacks rely on: how
 * doubles become integer points, what counts as similar, zero or NaN, and what an out-of-range
 * ordinal does. The rounding and similarity tests walk tables of inputs and print the coordinates
 * on failure. The callback test plays the dialog's part with a lambda and gets the answer back
 * through a second callback.
 */
#include "foundation/DefinitiiGeneraleZR.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

namespace zr {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

TEST(TQKPointD, RoundToPointHalvesToEvenAndSaturates) {
    struct Case {
        double x, y;
        QPoint expected;
    };
    // 0.49999999999999994 is the largest double below 0.5: adding 0.5 and truncating would give 1,
    // so this row rules that shortcut out. Near the limits, 2147483646.6 rounds up to INT_MAX,
    // while 2147483646.4 must stay 2147483646 and not be clamped.
    const Case cases[] = {
        {2.5, 3.5, QPoint(2, 4)},
        {-2.5, -3.5, QPoint(-2, -4)},
        {0.49999999999999994, 1.5000001, QPoint(0, 2)},
        // Undefined conversions get a defined result: NaN is 0, out of range saturates.
        {NaN, 7.0, QPoint(0, 7)},
        {1e300, -1e300, QPoint(INT_MAX, INT_MIN)},
        {Inf, -Inf, QPoint(INT_MAX, INT_MIN)},
        {2147483647.4, -2147483648.4, QPoint(INT_MAX, INT_MIN)},
        {2147483646.6, -2147483647.6, QPoint(INT_MAX, INT_MIN)},
        {2147483646.4, -2147483647.4, QPoint(2147483646, -2147483647)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TQKPointD::Create(c.x, c.y).RoundToPoint(), c.expected) << c.x << " " << c.y;
}

TEST(TQKPointD, SimilarToIsInclusiveAndFalseForNaN) {
    struct Case {
        TQKPointD a, b;
        double eps;
        bool expected;
    };
    // The limit holds per coordinate: with eps 0.5 a difference of exactly 0.5 on both axes
    // passes, but 0.75 on Y alone fails. A NaN fails even against an infinite eps.
    const Case cases[] = {
        {{1, 2}, {1, 2}, 0, true},        {{1, 2}, {1, 2.0000001}, 0, false},
        {{1, 2}, {1.5, 1.5}, 0.5, true},  {{1, 2}, {1.5, 2.75}, 0.5, false},
        {{NaN, 2}, {NaN, 2}, 1e9, false}, {{1, 2}, {1, NaN}, Inf, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.a.SimilarTo(c.b, c.eps), c.expected)
            << c.a.X << "," << c.a.Y << " vs " << c.b.X << "," << c.b.Y;
}

TEST(TQKPointD, NaNAndZeroStates) {
    TQKPointD p = TQKPointD::Create(3, 4);
    EXPECT_TRUE(p.IsNotZero());
    EXPECT_TRUE(p.IsNotNaN());
    p.ResetToNaN();
    EXPECT_TRUE(p.IsNaN());
    // The bits are compared because NaN differs from itself. This pattern is a quiet NaN with the
    // sign bit set.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(p.X), 0xFFF8000000000000ULL);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(p.Y), 0xFFF8000000000000ULL);
    EXPECT_FALSE(p.IsZero()); // NaN is not zero
    p.ResetToZero();
    EXPECT_TRUE(p.IsZero());
    EXPECT_TRUE(TQKPointD::Create(-0.0, 0.0).IsZero());
    // One NaN coordinate is enough.
    EXPECT_TRUE(TQKPointD::Create(NaN, 1).IsNaN());
}

TEST(TQKPointD, ArithmeticWithIntegerAndDoublePoints) {
    TQKPointD p = TQKPointD::Create(1.5, -2);
    p.AddPoint(QPoint(2, 3));
    p.SubPoint(TQKPointD::Create(0.5, 0.5));
    p.Zoom(2, -1);
    // (1.5, -2) becomes (3.5, 1), then (3, 0.5), then (6, -0.5). These values are exact in binary,
    // so plain equality works.
    EXPECT_EQ(p, TQKPointD::Create(6, -0.5));
    p.SubPoint(QPoint(6, 0));
    p.AddPoint(TQKPointD::Zero());
    EXPECT_EQ(p, TQKPointD::Create(0, -0.5));
}

TEST(EnumSet, MembersAndSetOperations) {
    TSetOfProfileListaPrinderi s{TProfileListaPrinderi::Bandou};
    EXPECT_TRUE(s.contains(TProfileListaPrinderi::Bandou));
    EXPECT_FALSE(s.contains(TProfileListaPrinderi::Stulp));
    const TSetOfProfileListaPrinderi both = s | TSetOfProfileListaPrinderi{TProfileListaPrinderi::Stulp};
    EXPECT_EQ(both.size(), 2u);
    EXPECT_EQ(both - s, TSetOfProfileListaPrinderi{TProfileListaPrinderi::Stulp});
    EXPECT_TRUE((s & TSetOfProfileListaPrinderi{TProfileListaPrinderi::Stulp}).isEmpty());
    // An ordinal beyond the set's range is ignored instead of touching memory.
    TMsgDlgButtons b{mbOK};
    b.insert(static_cast<TMsgDlgBtn>(40)).remove(static_cast<TMsgDlgBtn>(-1));
    EXPECT_EQ(b, TMsgDlgButtons{mbOK});
    EXPECT_FALSE(b.contains(static_cast<TMsgDlgBtn>(40)));
}

TEST(Callbacks, EmptyMeansNoneGiven) {
    TFunctMsgDlg none;
    EXPECT_FALSE(static_cast<bool>(none));
    QString shown;
    TZREngMessageDlgProc proc = [&](const QString& t, TMsgDlgType k, TMsgDlgButtons btn,
                                    const TInputCloseDialogProc& close) {
        shown = t;
        EXPECT_EQ(k, mtError);
        EXPECT_TRUE(btn.contains(mbOK));
        if (close)
            close(mrOk);
    };
    // Starts at mrNone so that mrOk at the end proves the close callback ran.
    TModalResult closedWith = mrNone;
    proc(QStringLiteral("x"), mtError, TMsgDlgButtons{mbOK}, [&](TModalResult r) { closedWith = r; });
    EXPECT_EQ(shown, QStringLiteral("x"));
    EXPECT_EQ(closedWith, mrOk);
}

} // namespace
} // namespace zr
