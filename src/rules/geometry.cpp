#include "rules/geometry.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numbers>

#include "rules/maths.h"

namespace vontrel {

// ---- Rounding ---------------------------------------------------------------------------

namespace {

int saturate(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

double rounded(double v) {
    return std::nearbyint(v);
}

double rounded_tenth(double v) {
    if (!std::isfinite(v)) return v;
    // printf rounds the exact binary value correctly; v * 10 would round twice.
    char text[512];
    std::snprintf(text, sizeof text, "%.1f", v);
    return std::strtod(text, nullptr);
}

int round_int(double v) {
    return saturate(std::nearbyint(v));
}

int trunc_int(double v) {
    return saturate(std::trunc(v));
}

int div_floor(int a, int b) {
    if (b == 0) return 0;
    if (b == -1) return a == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -a;
    int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// ---- Vector -----------------------------------------------------------------------------

double Vector::length() const {
    return std::sqrt(length_squared());
}

Vector Vector::normalize() const {
    const double len = length();
    if (len == 0.0) return {};
    return {x / len, y / len};
}

Vector Vector::rotate(double degrees) const {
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

double Vector::distance_to(const Vector& w) const {
    return (w - *this).length();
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

void Rect::set_at(Anchor anchor, double a, double b) {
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

Rect Rect::move(double dx, double dy) const {
    Rect r = *this;
    r.x_ = fit(std::int64_t{x_} + trunc_int(dx));
    r.y_ = fit(std::int64_t{y_} + trunc_int(dy));
    return r;
}

Rect Rect::inflate(double dx, double dy) const {
    const std::int64_t ix = trunc_int(dx), iy = trunc_int(dy);
    Rect r;
    r.x_ = fit(x_ - ix / 2);  // integer division truncates toward zero
    r.y_ = fit(y_ - iy / 2);
    r.w_ = fit(w_ + ix);
    r.h_ = fit(h_ + iy);
    return r;
}

bool Rect::collidepoint(double px, double py) const {
    const std::int64_t x = trunc_int(px), y = trunc_int(py);
    return x >= x_ && x < right() && y >= y_ && y < bottom();
}

namespace {

// One axis of clamp_ip: position p and size n into the span [a, a + m).
std::int64_t clamp_axis(std::int64_t p, std::int64_t n, std::int64_t a, std::int64_t m) {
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

Rect Rect::clip(const Rect& r) const {
    const int l = std::max(x_, r.x_), t = std::max(y_, r.y_);
    const int rr = std::min(right(), r.right()), b = std::min(bottom(), r.bottom());
    if (rr <= l || b <= t) return Rect(x_, y_, 0, 0);
    return Rect(l, t, rr - l, b - t);
}

}  // namespace vontrel
