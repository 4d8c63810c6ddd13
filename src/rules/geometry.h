// Rounding words, float vectors and integer rectangles: the arithmetic every unit shares.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

namespace vontrel {

// ---- Rounding ---------------------------------------------------------------------------

namespace detail {
// A whole double as an int: out-of-range values saturate, NaN gives 0.
inline int saturate(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}
}  // namespace detail

// These few are written here, where every caller sees them: a crowd's walk calls them for
// every foe, many times a frame.

// Nearest integer with exact halves going to the even neighbour (2.5 -> 2, 3.5 -> 4).
inline double rounded(double v) {
    return std::nearbyint(v);
}
// rounded(), as an int; out-of-range values saturate, NaN gives 0.
inline int round_int(double v) {
    return detail::saturate(std::nearbyint(v));
}
// Fraction dropped toward zero, as an int; out-of-range values saturate, NaN gives 0.
inline int trunc_int(double v) {
    return detail::saturate(std::trunc(v));
}
// The nearest tenth of the exact value, exact ties going to the even tenth (0.25 -> 0.2).
double rounded_tenth(double v);
// Integer division rounding down (-7 div 2 = -4); a zero divisor gives 0.
inline int div_floor(int a, int b) {
    if (b == 0) return 0;
    if (b == -1) return a == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -a;
    int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// ---- Vector -----------------------------------------------------------------------------

struct Vector {
    double x = 0, y = 0;

    constexpr Vector() = default;
    constexpr Vector(double x_, double y_) : x(x_), y(y_) {}
    constexpr Vector(std::pair<int, int> p) : x(p.first), y(p.second) {}
    constexpr Vector(std::pair<double, double> p) : x(p.first), y(p.second) {}

    // Index 0 is x, every other index is y.
    double& operator[](int i) { return i == 0 ? x : y; }
    double operator[](int i) const { return i == 0 ? x : y; }

    Vector operator-() const { return {-x, -y}; }
    Vector& operator+=(const Vector& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector& operator-=(const Vector& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector& operator*=(double s) {
        x *= s;
        y *= s;
        return *this;
    }
    Vector& operator/=(double s) {
        x /= s;
        y /= s;
        return *this;
    }

    // False only for the exact zero vector.
    explicit operator bool() const { return x != 0.0 || y != 0.0; }

    double length() const { return std::sqrt(length_squared()); }
    double length_squared() const { return x * x + y * y; }
    // Same direction, length 1; the zero vector stays zero.
    Vector normalize() const {
        const double len = length();
        if (len == 0.0) return {};
        return {x / len, y / len};
    }
    // Turned by `degrees`, clockwise on screen for positive angles (y grows downward);
    // whole multiples of 90 are exact so a component that should vanish is exactly 0.
    Vector rotate(double degrees) const;
    double dot(const Vector& w) const { return x * w.x + y * w.y; }
    double distance_to(const Vector& w) const { return Vector(w.x - x, w.y - y).length(); }
    double distance_squared_to(const Vector& w) const { return (w - *this).length_squared(); }

    friend Vector operator+(const Vector& a, const Vector& b) { return {a.x + b.x, a.y + b.y}; }
    friend Vector operator-(const Vector& a, const Vector& b) { return {a.x - b.x, a.y - b.y}; }
    friend Vector operator+(const Vector& a, std::pair<int, int> b) { return a + Vector(b); }
    friend Vector operator+(std::pair<int, int> a, const Vector& b) { return Vector(a) + b; }
    friend Vector operator-(const Vector& a, std::pair<int, int> b) { return a - Vector(b); }
    friend Vector operator-(std::pair<int, int> a, const Vector& b) { return Vector(a) - b; }
    friend Vector operator+(const Vector& a, std::pair<double, double> b) { return a + Vector(b); }
    friend Vector operator+(std::pair<double, double> a, const Vector& b) { return Vector(a) + b; }
    friend Vector operator-(const Vector& a, std::pair<double, double> b) { return a - Vector(b); }
    friend Vector operator-(std::pair<double, double> a, const Vector& b) { return Vector(a) - b; }
    friend Vector operator*(const Vector& v, double s) { return {v.x * s, v.y * s}; }
    friend Vector operator*(double s, const Vector& v) { return {v.x * s, v.y * s}; }
    friend Vector operator/(const Vector& v, double s) { return {v.x / s, v.y / s}; }
    friend bool operator==(const Vector&, const Vector&) = default;
};

// ---- Rect -------------------------------------------------------------------------------

// The named points of a rect that an image can be placed by.
enum class Anchor {
    topleft,
    topright,
    bottomleft,
    bottomright,
    midleft,
    midright,
    midtop,
    midbottom,
    center
};

// An integer axis-aligned rectangle. Every number handed in (constructor, setters, move,
// inflate, points) is truncated toward zero first. Width and height are expected to be
// non-negative; a rect of zero width or height overlaps nothing. Values saturate at +-LIMIT.
class Rect {
  public:
    using Point = std::pair<int, int>;

    constexpr Rect() = default;
    Rect(double x, double y, double w, double h);
    // Whole numbers need no truncating: the common case of the drawing code.
    template <class... I>
    requires(sizeof...(I) == 4 && (std::is_same_v<I, int> && ...)) constexpr Rect(I... v) {
        const int values[] = {v...};
        x_ = fit(values[0]);
        y_ = fit(values[1]);
        w_ = fit(values[2]);
        h_ = fit(values[3]);
    }

    Rect copy() const { return *this; }

    // Readers.
    int x() const { return x_; }
    int y() const { return y_; }
    int left() const { return x_; }
    int top() const { return y_; }
    int w() const { return w_; }
    int h() const { return h_; }
    int width() const { return w_; }
    int height() const { return h_; }
    int right() const { return x_ + w_; }
    int bottom() const { return y_ + h_; }
    int centerx() const { return x_ + div_floor(w_, 2); }
    int centery() const { return y_ + div_floor(h_, 2); }
    Point size() const { return {w_, h_}; }
    Point center() const { return {centerx(), centery()}; }
    Point topleft() const { return {x_, y_}; }
    Point topright() const { return {right(), y_}; }
    Point bottomleft() const { return {x_, bottom()}; }
    Point bottomright() const { return {right(), bottom()}; }
    Point midleft() const { return {x_, centery()}; }
    Point midright() const { return {right(), centery()}; }
    Point midtop() const { return {centerx(), y_}; }
    Point midbottom() const { return {centerx(), bottom()}; }
    // The point named by `a`.
    Point at(Anchor a) const;

    // Writers: each moves the rect, keeping its size (set_width/set_height resize).
    void set_x(double a) { x_ = fit(trunc_int(a)); }
    void set_y(double a) { y_ = fit(trunc_int(a)); }
    void set_left(double a) { set_x(a); }
    void set_top(double a) { set_y(a); }
    void set_width(double a) { w_ = fit(trunc_int(a)); }
    void set_height(double a) { h_ = fit(trunc_int(a)); }
    void set_size(double w, double h) {
        set_width(w);
        set_height(h);
    }
    void set_right(double a) { x_ = fit(std::int64_t{trunc_int(a)} - w_); }
    void set_bottom(double a) { y_ = fit(std::int64_t{trunc_int(a)} - h_); }
    void set_centerx(double a) { x_ = fit(std::int64_t{trunc_int(a)} - div_floor(w_, 2)); }
    void set_centery(double a) { y_ = fit(std::int64_t{trunc_int(a)} - div_floor(h_, 2)); }
    // Places the point named by `anchor` at (a, b).
    void set_at(Anchor anchor, double a, double b);
    void set_center(double a, double b) {
        x_ = fit(std::int64_t{trunc_int(a)} - div_floor(w_, 2));
        y_ = fit(std::int64_t{trunc_int(b)} - div_floor(h_, 2));
    }
    void set_topleft(double a, double b) { set_at(Anchor::topleft, a, b); }
    void set_topright(double a, double b) { set_at(Anchor::topright, a, b); }
    void set_bottomleft(double a, double b) { set_at(Anchor::bottomleft, a, b); }
    void set_bottomright(double a, double b) { set_at(Anchor::bottomright, a, b); }
    void set_midleft(double a, double b) { set_at(Anchor::midleft, a, b); }
    void set_midright(double a, double b) { set_at(Anchor::midright, a, b); }
    void set_midtop(double a, double b) { set_at(Anchor::midtop, a, b); }
    void set_midbottom(double a, double b) { set_at(Anchor::midbottom, a, b); }
    void set_center(const Vector& p) { set_center(p.x, p.y); }
    void set_topleft(const Vector& p) { set_topleft(p.x, p.y); }
    void set_midbottom(const Vector& p) { set_midbottom(p.x, p.y); }

    Rect move(double dx, double dy) const {
        Rect r = *this;
        r.x_ = fit(std::int64_t{x_} + trunc_int(dx));
        r.y_ = fit(std::int64_t{y_} + trunc_int(dy));
        return r;
    }
    Rect move(const Vector& d) const { return move(d.x, d.y); }
    void move_ip(double dx, double dy) { *this = move(dx, dy); }
    void move_ip(const Vector& d) { *this = move(d.x, d.y); }
    // Grown about the centre by (dx, dy); the halves taken off x and y truncate toward zero.
    Rect inflate(double dx, double dy) const {
        const std::int64_t ix = trunc_int(dx), iy = trunc_int(dy);
        Rect r;
        r.x_ = fit(x_ - ix / 2);  // integer division truncates toward zero
        r.y_ = fit(y_ - iy / 2);
        r.w_ = fit(w_ + ix);
        r.h_ = fit(h_ + iy);
        return r;
    }
    void inflate_ip(double dx, double dy) { *this = inflate(dx, dy); }

    // Overlap of positive area; touching edges or corners do not count.
    bool colliderect(const Rect& r) const {
        return w_ > 0 && h_ > 0 && r.w_ > 0 && r.h_ > 0 && x_ < r.right() && right() > r.x_ &&
               y_ < r.bottom() && bottom() > r.y_;
    }
    // left <= px < right and top <= py < bottom, after truncating the point.
    bool collidepoint(double px, double py) const;
    bool collidepoint(const Vector& p) const { return collidepoint(p.x, p.y); }
    bool collidepoint(Point p) const { return collidepoint(p.first, p.second); }
    // True when r lies wholly inside this rect.
    bool contains(const Rect& r) const {
        return r.x_ >= x_ && r.y_ >= y_ && r.right() <= right() && r.bottom() <= bottom();
    }
    // Moves the rect inside `area` axis by axis; a rect at least as wide (tall) as the area is
    // centred on it along that axis.
    void clamp_ip(const Rect& area);
    Rect clamp(const Rect& area) const {
        Rect r = *this;
        r.clamp_ip(area);
        return r;
    }
    // The overlapping part of the two rects (zero size at this rect's corner when none).
    Rect clip(const Rect& r) const {
        const int l = std::max(x_, r.x_), t = std::max(y_, r.y_);
        const int rr = std::min(right(), r.right()), b = std::min(bottom(), r.bottom());
        if (rr <= l || b <= t) return Rect(x_, y_, 0, 0);
        return Rect(l, t, rr - l, b - t);
    }

    friend bool operator==(const Rect&, const Rect&) = default;

    // Coordinates and sizes saturate here, so sums such as right() never overflow.
    static constexpr std::int32_t LIMIT = 1'000'000'000;

  private:
    static constexpr std::int32_t fit(std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -LIMIT, LIMIT));
    }
    std::int32_t x_ = 0, y_ = 0, w_ = 0, h_ = 0;
};

}  // namespace vontrel
