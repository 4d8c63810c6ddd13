// The game's own sin, cos, atan2 and pow: within a few units in the last place of the C
// library's, with its zeros, signs and quadrants; and every build rounds the match's arithmetic
// one operation at a time, never a multiply and an add fused into one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>

#include "rules/bits.h"
#include "rules/geometry.h"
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

// Read through a volatile, so that the compiler cannot fold the arithmetic at build time and
// the instructions the build chose do the work.
double opaque(double v) {
    volatile double kept = v;
    return kept;
}

std::uint64_t bits(double v) {
    return bit_cast<std::uint64_t>(v);
}

// a*b + c rounded once, as a fused multiply-add gives it, is not what the game computes: a*b is
// rounded to a double first. Built with -march=x86-64-v3 (or native, or on arm64) and without
// -ffp-contract=off, GCC fuses these and every check here fails.
TEST(Maths, EachOperationIsRoundedOnItsOwn) {
    // (1 + 2^-30)^2 = 1 + 2^-29 + 2^-60: the product rounds to 1 + 2^-29, so the dot product
    // below is exactly 0 when rounded step by step and ±2^-60 when fused. Each operand is read
    // on its own, so that the compiler cannot see that the two products are one.
    constexpr double A = 1 + 0x1p-30;
    ASSERT_NE(std::fma(opaque(A), opaque(A), -(opaque(A) * opaque(A))), 0.0)
        << "the operands no longer tell fused from unfused";
    // Vector::dot is inline in geometry.h: built here, with this target's flags.
    const double dot = Vector(opaque(A), opaque(A)).dot(Vector(opaque(A), opaque(-A)));
    EXPECT_EQ(bits(dot), bits(0.0)) << std::hexfloat << dot;

    // Through the rules as the game library built them: the bits of the separately rounded
    // result; a build that fuses gives the neighbouring double in each case.
    struct Case {
        const char* what;
        std::function<double()> got;
        std::uint64_t want;
    };
    const Case cases[] = {
        {"Vector(0.2, 0.5).length()", [] { return Vector(opaque(0.2), 0.5).length(); },
         0x3fe13b86ea20ae5d},
        {"Vector(1.5, 2).rotate(4).x", [] { return Vector(opaque(1.5), 2).rotate(4).x; },
         0x3ff5b596a76775d3},
        {"maths::atan2(2.25, 3.5)", [] { return maths::atan2(opaque(2.25), 3.5); },
         0x3fe2486589dba9e0},
        {"maths::sin(0.75)", [] { return maths::sin(opaque(0.75)); }, 0x3fe5cffc16bf8f0e},
        {"maths::cos(0.1)", [] { return maths::cos(opaque(0.1)); }, 0x3fefd712f9a817c0},
    };
    for (const Case& c : cases) {
        const double got = c.got();
        EXPECT_EQ(bits(got), c.want) << c.what << " = " << std::hexfloat << got;
    }
}

}  // namespace
}  // namespace vontrel
