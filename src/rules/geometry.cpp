/*
 * Rounds to tenths, turns vectors, and places, tests and clamps integer rectangles. When a
 * rectangle is placed, incoming doubles are truncated to int, offsets are taken off in 64 bits,
 * and fit() saturates the result before it is stored.
 */
#include "rules/geometry.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numbers>

#include "rules/maths.h"

namespace vontrel {

// ---- Rounding ---------------------------------------------------------------------------

double rounded_tenth(double v) {
    if (!std::isfinite(v)) return v;
    // printf rounds the exact binary value correctly; v * 10 would round twice.
    char text[512];
    // The largest finite double has 309 digits before the point, so the buffer always suffices.
    // 0.35 is stored slightly low and prints as 0.3, while 0.35 * 10 rounds to exactly 3.5.
    std::snprintf(text, sizeof text, "%.1f", v);
    return std::strtod(text, nullptr);
}

// ---- Vector -----------------------------------------------------------------------------

Vector Vector::rotate(double degrees) const {
    // Adding 4 before the last modulo keeps the quarter index non-negative: -90 gives -1 + 4 = 3.
    // NaN and infinite angles fail this test and take the trigonometric path.
    if (std::fmod(degrees, 90.0) == 0.0) {
        // Adding 0.0 turns a negated zero into a plain one.
        switch (static_cast<int>(std::fmod(degrees / 90.0, 4.0) + 4.0) % 4) {
            case 0:
                return {x, y};
            case 1:
                return {-y + 0.0, x};
            case 2:
                return {-x + 0.0, -y + 0.0};
            default:
                return {y, -x + 0.0};
        }
    }
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = maths::cos(a), s = maths::sin(a);
    return {x * c - y * s, x * s + y * c};
}

// ---- Rect -------------------------------------------------------------------------------

Rect::Rect(double x, double y, double w, double h)
    : x_(fit(trunc_int(x))), y_(fit(trunc_int(y))), w_(fit(trunc_int(w))), h_(fit(trunc_int(h))) {}

Rect::Point Rect::at(Anchor a) const {
    switch (a) {
        case Anchor::topleft:
            return topleft();
        case Anchor::topright:
            return topright();
        case Anchor::bottomleft:
            return bottomleft();
        case Anchor::bottomright:
            return bottomright();
        case Anchor::midleft:
            return midleft();
        case Anchor::midright:
            return midright();
        case Anchor::midtop:
            return midtop();
        case Anchor::midbottom:
            return midbottom();
        case Anchor::center:
            return center();
    }
    return topleft();
}

// Takes the named point's offset off the target, so at() then returns the truncated target unless
// fit() saturates. With width 5, midtop at a = 10 gives ox = 2 and x_ = 8, and centerx() reads 8 +
// 2 = 10.
void Rect::set_at(Anchor anchor, double a, double b) {
    // Held in 64 bits because trunc_int can return the int extremes, and taking a size off those
    // could overflow an int.
    const std::int64_t ax = trunc_int(a), by = trunc_int(b);
    // How far the named point lies from the top-left corner, per axis.
    std::int64_t ox = 0, oy = 0;
    switch (anchor) {
        case Anchor::topleft:
            break;
        case Anchor::topright:
            ox = w_;
            break;
        case Anchor::bottomleft:
            oy = h_;
            break;
        case Anchor::bottomright:
            ox = w_;
            oy = h_;
            break;
        case Anchor::midleft:
            oy = div_floor(h_, 2);
            break;
        case Anchor::midright:
            ox = w_;
            oy = div_floor(h_, 2);
            break;
        case Anchor::midtop:
            ox = div_floor(w_, 2);
            break;
        case Anchor::midbottom:
            ox = div_floor(w_, 2);
            oy = h_;
            break;
        case Anchor::center:
            ox = div_floor(w_, 2);
            oy = div_floor(h_, 2);
            break;
    }
    x_ = fit(ax - ox);
    y_ = fit(by - oy);
}

bool Rect::collidepoint(double px, double py) const {
    // Truncation goes toward zero, so -0.5 becomes 0 and counts as inside a non-empty rect
    // starting at 0.
    const std::int64_t x = trunc_int(px), y = trunc_int(py);
    return x >= x_ && x < right() && y >= y_ && y < bottom();
}

namespace {

// One axis of clamp_ip: position p and size n into the span [a, a + m).
std::int64_t clamp_axis(std::int64_t p, std::int64_t n, std::int64_t a, std::int64_t m) {
    // Halving each size separately makes both centres agree as centerx() computes them: a = 0, m =
    // 4, n = 7 gives 2 - 3 = -1, and -1 + 3 equals 0 + 2.
    if (n >= m) return a + div_floor(static_cast<int>(m), 2) - div_floor(static_cast<int>(n), 2);
    if (p < a) return a;
    if (p + n > a + m) return a + m - n;
    return p;
}

}  // namespace

void Rect::clamp_ip(const Rect& area) {
    x_ = fit(clamp_axis(x_, w_, area.x_, area.w_));
    y_ = fit(clamp_axis(y_, h_, area.y_, area.h_));
}

}  // namespace vontrel
