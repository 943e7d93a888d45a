/*
 * Checks that RoundHalfEven turns a double into an int32 with ties going to even, throws
 * ERangeError when the rounded value does not fit, and gives the same answer in each of four
 * rounding modes. A table pins exact results, a second list pins the refusals, and a seeded random
 * sweep compares against std::nearbyint. The sweep changes the floating-point mode and restores it
 * at the end.
 */
#include "base/CheckedMath.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace checked_math_test {

namespace {

struct RoundCase {
    double In;
    int32_t Out;
};

// Halves go to the even neighbour on both sides of zero; values next to a half
// go to the nearer integer; the ends of int32 are still reachable.
constexpr RoundCase RoundCases[] = {
    {0.0, 0},
    {-0.0, 0},
    {0.5, 0},
    {1.5, 2},
    {2.5, 2},
    {3.5, 4},
    {-0.5, 0},
    {-1.5, -2},
    {-2.5, -2},
    {-3.5, -4},
    {0.49999999999999994, 0},
    {-0.49999999999999994, 0},
    {0.5000000000000001, 1},
    {-0.5000000000000001, -1},
    {2.4999999999999996, 2},
    {2.5000000000000004, 3},
    {-2.5000000000000004, -3},
    {590.55, 591},
    {-7.2, -7},
    {-7.7, -8},
    {1048576.5, 1048576},
    {1048577.5, 1048578},
    {2147483646.5, 2147483646},
    {2147483647.4, 2147483647},
    {-2147483647.5, -2147483648},
    {-2147483648.4, -2147483648},
    {-2147483648.5, -2147483648},
};

TEST(CheckedMath, RoundHalfEvenTable)
{
    for (const RoundCase &c : RoundCases)
        EXPECT_EQ(RoundHalfEven(c.In), c.Out) << "input " << c.In;
}

TEST(CheckedMath, RoundHalfEvenRefusesWhatDoesNotFit)
{
    // The range applies to the rounded value: 2147483647.5 ties up to 2147483648 and is refused,
    // and -2147483648.6 rounds to -2147483649, although -2147483648.5 in the table above still
    // fits.
    for (double v : {2147483647.5, 2147483648.0, -2147483648.6, -2147483649.0, 1e300, -1e300, 9007199254740993.0,
                     std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW(RoundHalfEven(v), ERangeError) << "input " << v;
}

// Whatever rounding mode the process runs in, the answer is the one the
// round-to-nearest mode gives.
TEST(CheckedMath, RoundHalfEvenAgreesWithNearestModeInEveryMode)
{
    std::mt19937_64 rng(19);
    std::uniform_real_distribution<double> wide(-3e9, 3e9);
    std::uniform_int_distribution<int> halves(-4000000, 4000000);
    std::vector<double> inputs;
    for (int i = 0; i < 20000; ++i) {
        inputs.push_back(wide(rng) / double(1 << (i % 24)));
        // An odd integer times 0.5 is an exact tie, which the wide random values would rarely hit.
        inputs.push_back(halves(rng) * 0.5);
    }
    const int saved = std::fegetround();
    for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        for (double v : inputs) {
            // nearbyint obeys the current mode, so the reference must be computed in FE_TONEAREST
            // before the mode under test is set.
            std::fesetround(FE_TONEAREST);
            const double expected = std::nearbyint(v);
            std::fesetround(mode);
            // This also passes over -2147483648, which does fit; the table covers that end.
            if (std::fabs(expected) > 2147483647.0)
                continue;
            const int32_t got = RoundHalfEven(v);
            std::fesetround(FE_TONEAREST);
            ASSERT_EQ(double(got), expected) << "input " << v << " mode " << mode;
        }
    }
    std::fesetround(saved);
}

} // namespace

} // namespace checked_math_test
