// The game's own sin, cos, atan2 and pow: within a few units in the last place of the C
// library's, with its zeros, signs and quadrants.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "rules/maths.h"
#include "rules/random.h"

namespace vontrel {
namespace {

// Units in the last place between two doubles.
double ulps(double got, double want) {
    if (got == want) return 0;
    const double unit =
        std::nextafter(std::fabs(want), std::numeric_limits<double>::infinity()) - std::fabs(want);
    return std::fabs(got - want) / unit;
}

TEST(Maths, AgreesWithTheLibraryOverTheAnglesPlayUses) {
    Rng rng(11);
    for (int i = 0; i < 200000; ++i) {
        const double x = rng.uniform(-100, 100);
        const double y = rng.uniform(-300, 300);
        // Near a zero of the function an absolute error is what counts.
        EXPECT_LE(std::fabs(maths::sin(x) - std::sin(x)), 2.3e-16) << x;
        EXPECT_LE(std::fabs(maths::cos(x) - std::cos(x)), 2.3e-16) << x;
        ASSERT_LE(ulps(maths::atan2(y, x), std::atan2(y, x)), 4) << y << " " << x;
    }
    for (double x : {1e-300, 1e-9, 0.5, 0.785398, 1.5707963267948966, 1e4, 3e5})
        EXPECT_LE(ulps(maths::sin(x), std::sin(x)), 2) << x;
}

TEST(Maths, ZerosSignsAndQuadrants) {
    constexpr double PI = std::numbers::pi;
    EXPECT_TRUE(std::signbit(maths::sin(-0.0)));
    EXPECT_EQ(maths::cos(0), 1);
    EXPECT_TRUE(std::isnan(maths::sin(std::numeric_limits<double>::infinity())));
    struct Case {
        double y, x, angle;
    };
    for (const Case& c :
         {Case{0.0, 1, 0.0}, Case{-0.0, 1, -0.0}, Case{0.0, -1, PI}, Case{-0.0, -1, -PI},
          Case{0.0, -0.0, PI}, Case{1, 0, PI / 2}, Case{-1, 0, -PI / 2}, Case{1, 1, PI / 4},
          Case{-1, -1, -3 * PI / 4}, Case{1, -1, 3 * PI / 4}}) {
        const double got = maths::atan2(c.y, c.x);
        EXPECT_LE(ulps(got, c.angle), 1) << c.y << " " << c.x;
        EXPECT_EQ(std::signbit(got), std::signbit(c.angle)) << c.y << " " << c.x;
    }
    EXPECT_EQ(maths::pow(1.25, 0), 1);
    EXPECT_EQ(maths::pow(1.25, 3), 1.953125);
    EXPECT_EQ(maths::pow(2, -2), 0.25);
    EXPECT_LE(ulps(maths::pow(1.1, 17), std::pow(1.1, 17)), 8);
}

}  // namespace
}  // namespace vontrel
