// The leftover screen's pure rules: how codes are read and which drawer a new leftover gets.
#include "mobileserver/optimizare/TOrvellClientGestRest.h"

#include <gtest/gtest.h>

namespace zr {
namespace {

using GestRest = TOrvellClientGestRest;

// A code is a capital O, four digits of year, two of month, then at least one digit of number:
// O2024031234 reads as 2024, 3 and 1234. Leading zeros do not count towards the 32-bit limit, so
// the very long code is still number 7.
TEST(TOrvellClientGestRest, OptimisationCodes) {
    struct Caz {
        const char* cod;
        bool valid;
        int an = 0, luna = 0, nr = 0;
    };
    const Caz cazuri[] = {
        {"O2024031234", true, 2024, 3, 1234},
        {"O2024120", true, 2024, 12, 0},
        {"O2024030000000000000000000000000000000000000000007", true, 2024, 3, 7},
        {"O202403", false, 0, 0, 0},            // no number
        {"O2024131234", false, 0, 0, 0},        // month 13
        {"O2024001234", false, 0, 0, 0},        // month 0
        {"O0000011234", false, 0, 0, 0},        // year 0
        {"O2024031234 ", false, 0, 0, 0},       // trailing space
        {"O2024-31234", false, 0, 0, 0},        // sign inside
        {"O20240312a4", false, 0, 0, 0},        // letter in the number
        {"O20240399999999999", false, 0, 0, 0}, // number beyond 32 bits
        {"o2024031234", false, 0, 0, 0},
        {"R2024031234", false, 0, 0, 0},
    };
    for (const Caz& c : cazuri) {
        SCOPED_TRACE(c.cod);
        const auto r = GestRest::ParseazaCodOptimizare(QString::fromLatin1(c.cod));
        // Must be an ASSERT: reading through an empty optional below would be undefined.
        ASSERT_EQ(r.has_value(), c.valid);
        if (c.valid) {
            EXPECT_EQ(r->An, c.an);
            EXPECT_EQ(r->Luna, c.luna);
            EXPECT_EQ(r->NrOpti, c.nr);
        }
    }
}

// A capital R followed by digits only, with 0 allowed. 2147483648 is one above the largest int,
// and R5O12 has a letter O among its digits.
TEST(TOrvellClientGestRest, LeftoverCodes) {
    EXPECT_EQ(GestRest::ParseazaCodRest(QStringLiteral("R5012")), 5012);
    EXPECT_EQ(GestRest::ParseazaCodRest(QStringLiteral("R0")), 0);
    for (const char* rau : {"R", "r5012", "R-5", "R+5", "R5 ", "R 5", "R2147483648", "R5O12", "O5012"}) {
        SCOPED_TRACE(rau);
        EXPECT_FALSE(GestRest::ParseazaCodRest(QString::fromLatin1(rau)).has_value());
    }
}

// Each pair is a drawer number and the pieces in it. A drawer fits when its pieces plus the new
// ones do not exceed the capacity: with capacity 5 and 2 new pieces, drawer 1 gives 5 + 2 and is
// passed over, drawer 2 gives 3 + 2 and is taken. A batch larger than the capacity still gets a
// drawer, number 2 in an empty group, so the result alone does not prove that the pieces fit.
TEST(TOrvellClientGestRest, DrawerChoice) {
    struct Caz {
        const char* nume;
        std::vector<std::pair<int, qint64>> sertare;
        qint64 capacitate;
        int nrBuc;
        int sertar;
    };
    const Caz cazuri[] = {
        {"empty group", {}, 1, 1, 1},
        {"more pieces than a drawer takes", {}, 1, 2, 2},
        {"room left in the second drawer", {{1, 2}, {2, 1}}, 2, 1, 2},
        {"room left in the first drawer", {{1, 1}, {2, 1}}, 2, 1, 1},
        {"gap at 2 between full drawers", {{1, 1}, {3, 1}}, 1, 1, 2},
        {"1 and 2 full", {{1, 1}, {2, 1}}, 1, 1, 3},
        // The walk starts at candidate 1 and only looks above it: drawer 1 is not proposed.
        {"only drawer 2 occupied and full", {{2, 1}}, 1, 1, 3},
        {"only drawer 3 occupied", {{3, 1}}, 1, 1, 2},
        {"last drawer has room", {{1, 5}, {2, 3}}, 5, 2, 2},
        {"capacity 0", {}, 0, 1, 2},
    };
    for (const Caz& c : cazuri) {
        SCOPED_TRACE(c.nume);
        EXPECT_EQ(GestRest::AlegeSertar(c.sertare, c.capacitate, c.nrBuc), c.sertar);
    }
}

} // namespace
} // namespace zr
