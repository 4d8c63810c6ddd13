// The game's geometry and drawing layer: float vectors, integer rectangles, shared pixel
// images over SDL surfaces, and sprites held in insertion-ordered groups.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "settings.h"

struct SDL_Surface;

namespace vontrel {

// ---- Rounding ---------------------------------------------------------------------------

// Nearest integer with exact halves going to the even neighbour (2.5 -> 2, 3.5 -> 4).
double rounded(double v);
// rounded(), as an int; out-of-range values saturate, NaN gives 0.
int round_int(double v);
// Fraction dropped toward zero, as an int; out-of-range values saturate, NaN gives 0.
int trunc_int(double v);
// The nearest tenth of the exact value, exact ties going to the even tenth (0.25 -> 0.2).
double rounded_tenth(double v);
// Integer division rounding down (-7 div 2 = -4); a zero divisor gives 0.
int div_floor(int a, int b);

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

    double length() const;
    double length_squared() const { return x * x + y * y; }
    // Same direction, length 1; the zero vector stays zero.
    Vector normalize() const;
    // Turned by `degrees`, clockwise on screen for positive angles (y grows downward);
    // whole multiples of 90 are exact so a component that should vanish is exactly 0.
    Vector rotate(double degrees) const;
    double dot(const Vector& w) const { return x * w.x + y * w.y; }
    double distance_to(const Vector& w) const;
    double distance_squared_to(const Vector& w) const { return (w - *this).length_squared(); }

    void update(double x_, double y_) {
        x = x_;
        y = y_;
    }
    void update(const Vector& v) { *this = v; }
    void update(std::pair<int, int> p) { *this = Vector(p); }
    void update(std::pair<double, double> p) { *this = Vector(p); }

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
    void set_center(double a, double b) { set_at(Anchor::center, a, b); }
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

    Rect move(double dx, double dy) const;
    Rect move(const Vector& d) const { return move(d.x, d.y); }
    void move_ip(double dx, double dy) { *this = move(dx, dy); }
    void move_ip(const Vector& d) { *this = move(d.x, d.y); }
    // Grown about the centre by (dx, dy); the halves taken off x and y truncate toward zero.
    Rect inflate(double dx, double dy) const;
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
    // Index of the first rect that overlaps this one, or -1.
    int collidelist(std::span<const Rect> rects) const;
    // Indices of every overlapping rect, ascending.
    std::vector<int> collidelistall(std::span<const Rect> rects) const;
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
    Rect clip(const Rect& r) const;

    friend bool operator==(const Rect&, const Rect&) = default;

    // Coordinates and sizes saturate here, so sums such as right() never overflow.
    static constexpr std::int32_t LIMIT = 1'000'000'000;

  private:
    static constexpr std::int32_t fit(std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -LIMIT, LIMIT));
    }
    std::int32_t x_ = 0, y_ = 0, w_ = 0, h_ = 0;
};

// ---- Obstacles --------------------------------------------------------------------------

// The rects that bodies and shots collide with, read like a list. A coarse grid over them
// lets a small rect learn which ones it overlaps without testing every tree of the arena.
class Obstacles {
  public:
    Obstacles() = default;
    Obstacles(std::vector<Rect> rects);            // NOLINT: a list of rects is a set of obstacles
    Obstacles(std::initializer_list<Rect> rects);  // NOLINT
    Obstacles(std::span<const Rect> rects);        // NOLINT

    std::size_t size() const { return rects_.size(); }
    bool empty() const { return rects_.empty(); }
    const Rect& operator[](std::size_t i) const { return rects_[i]; }
    std::vector<Rect>::const_iterator begin() const { return rects_.begin(); }
    std::vector<Rect>::const_iterator end() const { return rects_.end(); }
    operator std::span<const Rect>() const { return rects_; }  // NOLINT
    friend bool operator==(const Obstacles& a, const Obstacles& b) { return a.rects_ == b.rects_; }

    // Writes the indices of every rect that `r` overlaps into `out`, ascending.
    void overlapping(const Rect& r, std::vector<int>& out) const;
    // Index of the first rect that `r` overlaps, or -1.
    int first_overlapping(const Rect& r) const;

  private:
    static constexpr int CELL = 32;          // grid cell side, px
    static constexpr std::size_t SMALL = 8;  // fewer rects are simply scanned
    void build();
    // The grid cells that `r` touches, clipped to the grid; false when it touches none.
    bool cells(const Rect& r, int& x0, int& y0, int& x1, int& y1) const;

    std::vector<Rect> rects_;
    Rect bounds_;  // all rects lie in here
    int cols_ = 0, rows_ = 0;
    std::vector<std::vector<int>> grid_;  // per cell, ascending rect indices
};

// ---- Surface ----------------------------------------------------------------------------

// A pixel image with an optional per-pixel alpha channel and a surface alpha (255 = none).
// The object is a handle: copies share one image, like references; copy() makes an
// independent image. Pixels are XRGB8888 when opaque (the display format) or ARGB8888.
class Surface {
  public:
    // A null handle: zero size, blits to and from it do nothing.
    Surface() = default;

    // Opaque black, no per-pixel alpha.
    static Surface opaque(int w, int h);
    // Per-pixel alpha, every pixel (0, 0, 0, 0).
    static Surface transparent(int w, int h);
    // Takes ownership of `s` (null gives a null handle); other pixel formats are converted,
    // to ARGB8888 when they carry any transparency, else to XRGB8888.
    static Surface adopt(SDL_Surface* s);

    SDL_Surface* sdl() const;
    explicit operator bool() const { return static_cast<bool>(img_); }
    // A key that stays unique to this image while any handle to it lives.
    const void* id() const { return img_.get(); }
    // How many handles share this image, this one included.
    long handles() const { return img_.use_count(); }
    bool has_alpha() const;

    int get_width() const;
    int get_height() const;
    std::pair<int, int> get_size() const { return {get_width(), get_height()}; }
    Rect get_rect() const { return Rect(0, 0, get_width(), get_height()); }
    // The image's rect placed with the named point at (x, y): get_rect_at(Anchor::midbottom,
    // feet.x, feet.y).
    Rect get_rect_at(Anchor anchor, double x, double y) const;
    Rect get_rect(Anchor anchor, double x, double y) const { return get_rect_at(anchor, x, y); }

    // Draws `src` with its top-left corner at the given point (fractions truncated) or at
    // dest's top-left corner, clipped to this surface. Opaque sources are copied (blended by
    // their surface alpha when below 255); per-pixel alpha sources are composited source-over
    // with alpha = pixel alpha x surface alpha / 255, and onto per-pixel alpha targets the
    // alpha channel accumulates.
    void blit(const Surface& src, double x, double y);
    void blit(const Surface& src, const Vector& dest) { blit(src, dest.x, dest.y); }
    void blit(const Surface& src, std::pair<int, int> dest) { blit(src, dest.first, dest.second); }
    void blit(const Surface& src, const Rect& dest) { blit(src, dest.x(), dest.y()); }

    // A window onto `r` of this image's pixels: writes show through both ways, and the
    // parent's pixels live as long as the subsurface does. A rect reaching outside the image
    // is cut down to the part inside it.
    Surface subsurface(const Rect& r) const;
    // An independent image with the same pixels and surface alpha.
    Surface copy() const;

    // Surface alpha 0..255 (clamped), used whenever this image is blitted.
    void set_alpha(int a);
    int get_alpha() const;

    // Every pixel set to `c`; the alpha is kept only on per-pixel alpha images.
    void fill(Color c);
    // Lays `c` over every pixel at opacity `alpha` (0 to 255, clamped): the same pixels as
    // blitting an opaque image of that colour at that surface alpha, without the image.
    void fill_blended(Color c, int alpha);
    // Sets the pixels of `r` (clipped) to `c`; a radius cuts the four corners as quarter discs.
    void fill_rect(const Rect& r, Color c, int radius = 0);

    // Nearest-neighbour resampling of the whole image to w x h.
    Surface scaled(int w, int h) const;
    // Writes a nearest-neighbour scale of the whole image over every pixel of `target`.
    void scale_into(Surface& target) const;
    // scaled() with both sides multiplied by `factor` (truncated).
    Surface scale_by(double factor) const;

    // Turned counter-clockwise on screen for positive angles. Multiples of 90 rearrange the
    // pixels exactly; other angles give a per-pixel alpha image just large enough for the
    // turned picture, centred, with uncovered pixels transparent.
    Surface rotated(double degrees) const;
    Surface flipped(bool horizontal, bool vertical) const;
    // Same size, ARGB: pixels with alpha above 127 become opaque white, the rest (0, 0, 0, 0).
    Surface silhouette() const;

    // Single pixels; reads outside the image give (0, 0, 0, 0), writes outside do nothing.
    Color get_at(int x, int y) const;
    void set_at(int x, int y, Color c);

  private:
    struct Image;
    explicit Surface(std::shared_ptr<Image> img) : img_(std::move(img)) {}
    std::shared_ptr<Image> img_;
};

// ---- Sprites and groups -----------------------------------------------------------------

class Sprite;

// What a sprite knows about the groups that hold it.
class GroupBase {
  public:
    GroupBase() = default;
    GroupBase(const GroupBase&) = delete;
    GroupBase& operator=(const GroupBase&) = delete;
    virtual ~GroupBase() = default;

  protected:
    friend class Sprite;
    // Drops `s` from the member list; the caller keeps `s` alive meanwhile.
    virtual void drop(Sprite* s) = 0;
    static void link(Sprite& s, GroupBase* g);
    static void unlink(Sprite& s, GroupBase* g);
    static bool linked(const Sprite& s, const GroupBase* g);
};

// A drawable object: `image` drawn with its top-left corner at `rect`. Sprites are owned
// through std::shared_ptr (subclasses reach theirs with weak_from_this(), never a second
// enable_shared_from_this); leaving every group never invalidates a holder's pointer.
class Sprite : public std::enable_shared_from_this<Sprite> {
  public:
    Surface image;
    Rect rect;

    Sprite() = default;
    // A copy has the picture and place but belongs to no group.
    Sprite(const Sprite& o)
        : std::enable_shared_from_this<Sprite>(), image(o.image), rect(o.rect) {}
    Sprite& operator=(const Sprite& o) {
        image = o.image;
        rect = o.rect;
        return *this;
    }
    virtual ~Sprite();

    // Depth key of the world drawing: larger is nearer the viewer and drawn later. By default
    // the lower edge of the picture; bodies, pickups and effects answer for themselves.
    virtual double sort_y() const { return rect.bottom(); }

    // Leaves every group that holds it.
    void kill();
    // True while some group holds it.
    bool alive() const { return !groups_.empty(); }
    const std::vector<GroupBase*>& groups() const { return groups_; }

  private:
    friend class GroupBase;
    std::vector<GroupBase*> groups_;
};

// An insertion-ordered set of sprites. Walks go over sprites(), a snapshot, so members may
// leave or join while a walk runs.
template <class T = Sprite>
class Group : public GroupBase {
  public:
    using Ptr = std::shared_ptr<T>;

    Group() = default;
    Group(const Group& o) : GroupBase() {
        for (const Ptr& s : o.members_) add(s);
    }
    Group& operator=(const Group& o) {
        if (this != &o) {
            std::vector<Ptr> keep = o.members_;
            clear();
            for (const Ptr& s : keep) add(s);
        }
        return *this;
    }
    ~Group() override { clear(); }

    // Appends `s` unless it is already a member.
    void add(Ptr s) {
        if (!s || linked(*s, this)) return;
        link(*s, this);
        members_.push_back(std::move(s));
    }
    void remove(const Sprite* s) {
        if (!s || !linked(*s, this)) return;
        drop(const_cast<Sprite*>(s));
    }
    template <class U>
    void remove(const std::shared_ptr<U>& s) {
        remove(static_cast<const Sprite*>(s.get()));
    }
    bool has(const Sprite* s) const { return s && linked(*s, this); }
    template <class U>
    bool has(const std::shared_ptr<U>& s) const {
        return has(static_cast<const Sprite*>(s.get()));
    }

    std::size_t size() const { return members_.size(); }
    bool empty() const { return members_.empty(); }
    explicit operator bool() const { return !members_.empty(); }

    // The members in insertion order, as a list of their own.
    std::vector<Ptr> sprites() const { return members_; }

    // Calls f with every member in insertion order, without a snapshot: for walks that make
    // no member join or leave.
    template <class F>
    void each(F&& f) const {
        for (const Ptr& s : members_) f(s);
    }
    // The first member for which `pred` holds, or null; no snapshot either.
    template <class P>
    Ptr find(P&& pred) const {
        for (const Ptr& s : members_)
            if (pred(s)) return s;
        return nullptr;
    }

    // Calls update(args...) on every member of a snapshot taken now, in insertion order.
    template <class... A>
    void update(A&&... args) {
        const std::vector<Ptr> snapshot = members_;
        for (const Ptr& s : snapshot) s->update(args...);
    }

    void clear() {
        // Members are released only after the list is consistent again.
        std::vector<Ptr> gone;
        gone.swap(members_);
        for (const Ptr& s : gone) unlink(*s, this);
    }

  protected:
    void drop(Sprite* s) override {
        unlink(*s, this);
        auto it = std::find_if(members_.begin(), members_.end(),
                               [s](const Ptr& m) { return static_cast<Sprite*>(m.get()) == s; });
        if (it == members_.end()) return;
        Ptr keep = std::move(*it);  // released after the list is consistent
        members_.erase(it);
    }

  private:
    std::vector<Ptr> members_;
};

}  // namespace vontrel
