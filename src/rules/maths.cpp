#include "rules/maths.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace vontrel::maths {

namespace {

constexpr double PI = std::numbers::pi;
constexpr double TWO_OVER_PI = 2 / std::numbers::pi;
// π/2 in three parts: the first two have 33 significant bits, so that k times them is exact
// for every k below 2^20, and the third is what is left.
constexpr double PIO2_1 = 1.5707963267341256;
constexpr double PIO2_2 = 6.077100506303966e-11;
constexpr double PIO2_3 = 2.0222662487959506e-21;
constexpr double REDUCE_LIMIT = 1e6;  // beyond, k × PIO2_1 is no longer exact: fold first

// Taylor series on |r| ≤ π/4; the first term left out is below 10^-19 there.
double sin_kernel(double r) {
    const double z = r * r;
    constexpr double S1 = -1.0 / 6, S2 = 1.0 / 120, S3 = -1.0 / 5040, S4 = 1.0 / 362880,
                     S5 = -1.0 / 39916800, S6 = 1.0 / 6227020800, S7 = -1.0 / 1307674368000,
                     S8 = 1.0 / 355687428096000;
    return r +
           r * z * (S1 + z * (S2 + z * (S3 + z * (S4 + z * (S5 + z * (S6 + z * (S7 + z * S8)))))));
}

double cos_kernel(double r) {
    const double z = r * r;
    constexpr double C1 = -1.0 / 2, C2 = 1.0 / 24, C3 = -1.0 / 720, C4 = 1.0 / 40320,
                     C5 = -1.0 / 3628800, C6 = 1.0 / 479001600, C7 = -1.0 / 87178291200,
                     C8 = 1.0 / 20922789888000, C9 = -1.0 / 6402373705728000;
    return 1 + z * (C1 +
                    z * (C2 +
                         z * (C3 + z * (C4 + z * (C5 + z * (C6 + z * (C7 + z * (C8 + z * C9))))))));
}

// sin(x + quarter × π/2).
double sine(double x, int quarter) {
    if (!std::isfinite(x)) return x - x;  // NaN, as the library gives
    // fmod is exact, so the fold is the same everywhere, if not the true remainder.
    if (std::fabs(x) > REDUCE_LIMIT) x = std::fmod(x, 2 * PI);
    const double k = std::nearbyint(x * TWO_OVER_PI);
    const double r = ((x - k * PIO2_1) - k * PIO2_2) - k * PIO2_3;
    switch ((static_cast<std::int64_t>(k) + quarter) & 3) {
        case 0:
            return sin_kernel(r);
        case 1:
            return cos_kernel(r);
        case 2:
            return -sin_kernel(r);
        default:
            return -cos_kernel(r);
    }
}

// atan(z) for 0 ≤ z ≤ 1: the angle halved (tan(a/2) = t / (1 + √(1 + t²))) leaves z below
// tan(π/8), where 22 terms of the series reach past the last bit. Halving more often would
// need fewer terms but lose more to rounding.
double atan_unit(double z) {
    z = z / (1 + std::sqrt(1 + z * z));
    const double w = z * z;
    double sum = 0;
    for (int n = 22; n >= 1; --n) sum = (n % 2 ? -1.0 : 1.0) / (2 * n + 1) + w * sum;
    return 2 * (z + z * w * sum);
}

}  // namespace

double sin(double x) {
    if (x == 0) return x;  // keeps the sign of a zero
    return sine(x, 0);
}

double cos(double x) {
    return sine(x, 1);
}

double atan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    if (std::isinf(x) || std::isinf(y)) return std::atan2(y, x);  // exact fractions of π
    if (y == 0) return std::signbit(x) ? std::copysign(PI, y) : std::copysign(0.0, y);
    if (x == 0) return std::copysign(PI / 2, y);
    const double ax = std::fabs(x), ay = std::fabs(y);
    double a = ay <= ax ? atan_unit(ay / ax) : PI / 2 - atan_unit(ax / ay);
    if (x < 0) a = PI - a;
    return std::copysign(a, y);
}

double pow(double base, int exponent) {
    const bool invert = exponent < 0;
    // Unsigned, so that the most negative int has a magnitude too.
    auto n = invert ? 0u - static_cast<unsigned>(exponent) : static_cast<unsigned>(exponent);
    double result = 1, square = base;
    for (; n; n >>= 1) {
        if (n & 1) result *= square;
        square *= square;
    }
    return invert ? 1 / result : result;
}

}  // namespace vontrel::maths
