// The few transcendental functions that play uses, computed the same way on every build: the
// C libraries of the desktop and of the browser round sin, cos, atan2 and pow differently in
// the last bit, and over a match such bits grow into another match. Built from +, −, ×, ÷ and
// sqrt alone, which IEEE arithmetic rounds the same everywhere, but only while each operation is
// rounded to a double on its own: a multiply and an add contracted into one fused multiply-add
// (GCC does so by default wherever the processor has one: -march=native, x86-64-v3, arm64) or
// sums kept in wider registers (x87) give other bits. The build turns contraction off on every
// target that compiles game code (vontrel_fp in CMakeLists.txt); the rest is refused here.
#pragma once

#include <cfloat>

// -ffast-math (and -Ofast, which sets it) lets the compiler reorder and fuse operations.
#if defined(__FAST_MATH__)
#error "Vontrel refuses -ffast-math and -Ofast: the match would round otherwise and replays fail"
// The functions here test for NaN and infinity, which -ffinite-math-only takes to be false.
#elif defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__
#error "Vontrel refuses -ffinite-math-only: the match's maths tests for NaN and infinity"
#endif
// x87 floating point (32-bit x86 without SSE2) keeps doubles in 80-bit registers.
#if (defined(__FLT_EVAL_METHOD__) && __FLT_EVAL_METHOD__ != 0) || \
    (defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD != 0)
#error "Vontrel needs FLT_EVAL_METHOD 0, not excess precision (x87): use -msse2 -mfpmath=sse"
#endif

namespace vontrel::maths {

double sin(double x);
double cos(double x);
// The angle of (x, y) in −π…π, as std::atan2 gives it, zeros and signs included.
double atan2(double y, double x);
// `base` to a whole power.
double pow(double base, int exponent);

}  // namespace vontrel::maths
