// The few transcendental functions that play uses, computed the same way on every build: the
// C libraries of the desktop and of the browser round sin, cos, atan2 and pow differently in
// the last bit, and over a match such bits grow into another match. Built from +, −, ×, ÷ and
// sqrt alone, which IEEE arithmetic rounds the same everywhere.
#pragma once

namespace vontrel::maths {

double sin(double x);
double cos(double x);
// The angle of (x, y) in −π…π, as std::atan2 gives it, zeros and signs included.
double atan2(double y, double x);
// `base` to a whole power.
double pow(double base, int exponent);

}  // namespace vontrel::maths
