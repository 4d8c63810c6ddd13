/*
 * Stores pictures as rows of RGBA pixels and draws shapes, shading and outlines into them without
 * smoothing. Shape drawing ends in set, which drops pixels outside the picture, so shapes may hang
 * over an edge; get answers with the clear colour there, which makes the border look transparent
 * to neighbour tests. Blit composites through blend, while paste and the shapes overwrite. Outline
 * and rim_light read from a copy, so their own changes do not spread. Finished frames are joined
 * by hstrip and saved by write_png, and the generator at the top repeats its sequence for an equal
 * starting state.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace art {

// This is SplitMix64: the state moves by a fixed odd step and wraps at 64 bits, and the mixing
// works on a copy. A state of 0 is as good a start as another.
std::uint64_t Rng::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rng::fraction() {
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2 to the 53rd. The
    // result is at least 0 and below 1.
    return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
}

// The upper bound is excluded: range(3, 6) gives 3, 4 or 5. An empty range returns lo without
// advancing the state, so later draws do not shift.
int Rng::range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Subtracts in 64 bits, since the distance between two ints may not fit in an int.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
    return static_cast<int>(lo + static_cast<std::int64_t>(next() % span));
}

double Rng::uniform(double a, double b) {
    return a + (b - a) * fraction();
}

// Negative sizes become 0. The pixel count uses w_ and h_, so both must be declared before px_ in
// the class, because members are initialised in declaration order.
Canvas::Canvas(int width, int height, Rgba fill)
    : w_(std::max(0, width)), h_(std::max(0, height)), px_(static_cast<size_t>(w_) * h_, fill) {}

Rgba Canvas::get(int x, int y) const {
    if (!inside(x, y)) return pal::CLEAR;
    return px_[static_cast<size_t>(y) * w_ + x];
}

void Canvas::set(int x, int y, Rgba c) {
    if (inside(x, y)) px_[static_cast<size_t>(y) * w_ + x] = c;
}

// Puts c over the pixel with unpremultiplied alpha. Value 200 at alpha 128 over an opaque 100
// gives 200 * 0.502 + 100 * 0.498, rounded to 150. Over a clear pixel the colour of c is kept as
// it is.
void Canvas::blend(int x, int y, Rgba c) {
    // Leaving at alpha 0 also keeps oa above 0, so the division below cannot be by zero.
    if (!inside(x, y) || c.a == 0) return;
    if (c.a == 255) {
        set(x, y, c);
        return;
    }
    const Rgba d = get(x, y);
    const double sa = c.a / 255.0;
    const double da = d.a / 255.0;
    const double oa = sa + da * (1.0 - sa);
    auto chan = [&](int s, int t) {
        const double v = (s * sa + t * da * (1.0 - sa)) / oa;
        return static_cast<std::uint8_t>(std::clamp(std::nearbyint(v), 0.0, 255.0));
    };
    set(x, y,
        Rgba{chan(c.r, d.r), chan(c.g, d.g), chan(c.b, d.b),
             static_cast<std::uint8_t>(std::clamp(std::nearbyint(oa * 255.0), 0.0, 255.0))});
}

// Recolours only what is already drawn. The alpha is replaced too, so a translucent pixel takes
// that of c.
void Canvas::paint(int x, int y, Rgba c) {
    if (get(x, y).a > 0) set(x, y, c);
}

void Canvas::clear(Rgba c) {
    std::fill(px_.begin(), px_.end(), c);
}

void Canvas::fill_rect(int x, int y, int w, int h, Rgba c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) set(i, j, c);
}

void Canvas::rect(int x, int y, int w, int h, Rgba c) {
    // Needed because hline and vline swap reversed ends: a width of 0 would otherwise draw from x
    // - 1 to x.
    if (w <= 0 || h <= 0) return;
    hline(x, x + w - 1, y, c);
    hline(x, x + w - 1, y + h - 1, c);
    vline(x, y, y + h - 1, c);
    vline(x + w - 1, y, y + h - 1, c);
}

// Both ends are included and may come in either order.
void Canvas::hline(int x0, int x1, int y, Rgba c) {
    if (x1 < x0) std::swap(x0, x1);
    for (int x = x0; x <= x1; ++x) set(x, y, c);
}

void Canvas::vline(int x, int y0, int y1, Rgba c) {
    if (y1 < y0) std::swap(y0, y1);
    for (int y = y0; y <= y1; ++y) set(x, y, c);
}

// Bresenham's method with both ends included. dy is kept negative so that one error term serves
// both axes, and a turn of the loop may step in x, in y or in both. From (0, 0) to (3, 1) it sets
// (0, 0), (1, 0), (2, 1) and (3, 1).
void Canvas::line(int x0, int y0, int x1, int y1, Rgba c) {
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        set(x0, y0, c);
        // Tested after the pixel is set, so a line of length zero still draws one pixel.
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void Canvas::thick_line(double x0, double y0, double x1, double y1, double width, Rgba c) {
    // Pixels whose centre lies within width/2 of the segment.
    const double r = width / 2.0;
    const int minx = static_cast<int>(std::floor(std::min(x0, x1) - r - 1));
    const int maxx = static_cast<int>(std::ceil(std::max(x0, x1) + r + 1));
    const int miny = static_cast<int>(std::floor(std::min(y0, y1) - r - 1));
    const int maxy = static_cast<int>(std::ceil(std::max(y0, y1) + r + 1));
    const double vx = x1 - x0;
    const double vy = y1 - y0;
    const double len2 = vx * vx + vy * vy;
    for (int y = miny; y <= maxy; ++y) {
        for (int x = minx; x <= maxx; ++x) {
            const double px = x + 0.5 - x0;
            const double py = y + 0.5 - y0;
            // t is the nearest point's place along the segment. Clamping it to 0..1 gives round
            // ends, and a segment without length becomes a disc instead of dividing by zero.
            double t = len2 > 0 ? (px * vx + py * vy) / len2 : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            const double ex = px - t * vx;
            const double ey = py - t * vy;
            if (ex * ex + ey * ey <= r * r + 1e-9) set(x, y, c);
        }
    }
}

namespace {

// Calls f(x, y, dx, dy) for every pixel whose centre lies inside the ellipse; (dx, dy) is that
// centre's place in the unit circle.
template <class F>
void for_each_in_ellipse(double cx, double cy, double rx, double ry, F f) {
    // Flat or negative radii draw nothing, and the divisions below rely on this.
    if (rx <= 0 || ry <= 0) return;
    const int x0 = static_cast<int>(std::floor(cx - rx));
    const int x1 = static_cast<int>(std::ceil(cx + rx));
    const int y0 = static_cast<int>(std::floor(cy - ry));
    const int y1 = static_cast<int>(std::ceil(cy + ry));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const double dx = (x + 0.5 - cx) / rx;
            const double dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0 + 1e-9) f(x, y, dx, dy);
        }
    }
}

}  // namespace

void Canvas::fill_ellipse(double cx, double cy, double rx, double ry, Rgba c) {
    for_each_in_ellipse(cx, cy, rx, ry, [&](int x, int y, double, double) { set(x, y, c); });
}

// Fills a scratch canvas, then keeps only the filled pixels with a clear neighbour above, below or
// beside them. Where the ellipse is cut by the border, the line runs along that border, since get
// reports clear outside.
void Canvas::ellipse(double cx, double cy, double rx, double ry, Rgba c) {
    Canvas shape(w_, h_);
    shape.fill_ellipse(cx, cy, rx, ry, pal::WHITE);
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            if (shape.get(x, y).a == 0) continue;
            if (shape.get(x - 1, y).a == 0 || shape.get(x + 1, y).a == 0 ||
                shape.get(x, y - 1).a == 0 || shape.get(x, y + 1).a == 0)
                set(x, y, c);
        }
    }
}

// For each row, finds where the outline crosses the line through the pixel centres, sorts the
// crossings and fills between pairs. Overlapping parts of a self-crossing outline therefore stay
// empty.
void Canvas::fill_polygon(const std::vector<Point>& pts, Rgba c) {
    if (pts.size() < 3) return;
    double miny = pts[0].y, maxy = pts[0].y;
    for (const Point& p : pts) {
        miny = std::min(miny, p.y);
        maxy = std::max(maxy, p.y);
    }
    for (int y = static_cast<int>(std::floor(miny)); y <= static_cast<int>(std::ceil(maxy)); ++y) {
        const double sy = y + 0.5;
        std::vector<double> xs;
        for (size_t i = 0; i < pts.size(); ++i) {
            const Point& a = pts[i];
            const Point& b = pts[(i + 1) % pts.size()];
            // One end of the edge counts and the other does not, so a corner shared by two edges
            // is not counted twice on a row. Level edges fail both tests, which keeps b.y - a.y
            // from being zero.
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy)) {
                xs.push_back(a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y));
            }
        }
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            // Starts at the first pixel whose centre is not left of the crossing. Crossings at 2.3
            // and 5.6 fill columns 2 to 5.
            for (int x = static_cast<int>(std::ceil(xs[i] - 0.5)); x + 0.5 <= xs[i + 1]; ++x)
                set(x, y, c);
        }
    }
}

void Canvas::shaded_ellipse(double cx, double cy, double rx, double ry, const Ramp& ramp) {
    for_each_in_ellipse(cx, cy, rx, ry, [&](int x, int y, double dx, double dy) {
        // Light from the top left: compare with a copy of the ellipse shifted that way.
        const double lx = dx + 0.45;
        const double ly = dy + 0.45;
        const double sx = dx - 0.35;
        const double sy = dy - 0.35;
        Rgba c = ramp.mid;
        if (sx * sx + sy * sy < 0.18) c = ramp.light;
        if (lx * lx + ly * ly > 1.45) c = ramp.dark;
        set(x, y, c);
    });
}

void Canvas::shaded_rect(int x, int y, int w, int h, const Ramp& ramp) {
    fill_rect(x, y, w, h, ramp.mid);
    // Each edge stops one pixel short, so the top right and bottom left corners, where light meets
    // dark, keep the middle colour. Below 3 pixels in either direction there is no room for this,
    // and only a dark bottom row is drawn.
    if (w >= 3 && h >= 3) {
        hline(x, x + w - 2, y, ramp.light);
        vline(x, y, y + h - 2, ramp.light);
        hline(x + 1, x + w - 1, y + h - 1, ramp.dark);
        vline(x + w - 1, y + 1, y + h - 1, ramp.dark);
    } else if (h >= 2) {
        hline(x, x + w - 1, y + h - 1, ramp.dark);
    }
}

void Canvas::flip_h() {
    for (int y = 0; y < h_; ++y)
        std::reverse(px_.begin() + static_cast<long>(y) * w_,
                     px_.begin() + static_cast<long>(y + 1) * w_);
}

void Canvas::flip_v() {
    // Swaps rows from outside inward. With an odd height the middle row stays where it is.
    for (int y = 0; y < h_ / 2; ++y)
        std::swap_ranges(px_.begin() + static_cast<long>(y) * w_,
                         px_.begin() + static_cast<long>(y + 1) * w_,
                         px_.begin() + static_cast<long>(h_ - 1 - y) * w_);
}

Canvas Canvas::mirrored_h() const {
    Canvas c = *this;
    c.flip_h();
    return c;
}

Canvas Canvas::mirrored_v() const {
    Canvas c = *this;
    c.flip_v();
    return c;
}

// The area may reach outside the picture; those parts come out clear.
Canvas Canvas::crop(int x, int y, int w, int h) const {
    Canvas c(w, h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) c.set(i, j, get(x + i, y + j));
    return c;
}

// Integer division repeats each source pixel in a square: at factor 3, columns 0 to 2 all read
// column 0. No new colours arise.
Canvas Canvas::scaled(int factor) const {
    factor = std::max(1, factor);
    Canvas c(w_ * factor, h_ * factor);
    for (int y = 0; y < c.h_; ++y)
        for (int x = 0; x < c.w_; ++x) c.set(x, y, get(x / factor, y / factor));
    return c;
}

// Clear source pixels leave the target as it was. Mirroring turns only the source, so x and y
// still name the top left corner of the result.
void Canvas::blit(const Canvas& src, int x, int y, bool mirror) {
    for (int j = 0; j < src.h_; ++j)
        for (int i = 0; i < src.w_; ++i) {
            const int si = mirror ? src.w_ - 1 - i : i;
            blend(x + i, y + j, src.get(si, j));
        }
}

// Unlike blit, this copies clear pixels too and so erases what was below.
void Canvas::paste(const Canvas& src, int x, int y) {
    for (int j = 0; j < src.h_; ++j)
        for (int i = 0; i < src.w_; ++i) set(x + i, y + j, src.get(i, j));
}

void Canvas::replace(Rgba from, Rgba to) {
    for (Rgba& p : px_)
        if (p == from) p = to;
}

// Grows the shape by one pixel, outward only. Pixels with alpha 1 to 127 neither receive the
// outline nor cause one. The copy is essential: without it, a freshly set pixel would count as
// solid for the next and the colour would run across the row.
void Canvas::outline(Rgba c, bool diagonal) {
    const Canvas src = *this;
    auto solid = [&](int x, int y) { return src.get(x, y).a >= 128; };
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            if (src.get(x, y).a != 0) continue;
            bool near = solid(x - 1, y) || solid(x + 1, y) || solid(x, y - 1) || solid(x, y + 1);
            if (diagonal && !near)
                near = solid(x - 1, y - 1) || solid(x + 1, y - 1) || solid(x - 1, y + 1) ||
                       solid(x + 1, y + 1);
            if (near) set(x, y, c);
        }
    }
}

void Canvas::rim_light(const std::vector<Ramp>& ramps, Rgba outline_colour) {
    const Canvas src = *this;
    // Clear and outline pixels both count as the edge, so this works before or after outlining.
    auto edge = [&](int x, int y) {
        const Rgba p = src.get(x, y);
        return p.a == 0 || p == outline_colour;
    };
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            const Rgba p = src.get(x, y);
            for (const Ramp& r : ramps) {
                if (!(p == r.mid)) continue;
                // The right and lower sides are tested first, so a piece one pixel thick turns
                // dark, not light. Only pixels exactly in a ramp's middle colour change, which
                // preserves details drawn in other colours.
                if (edge(x + 1, y) || edge(x, y + 1))
                    set(x, y, r.dark);
                else if (edge(x - 1, y) || edge(x, y - 1))
                    set(x, y, r.light);
                break;
            }
        }
    }
}

// Row y itself is included. Light and dark pixels stay, so earlier shading survives.
void Canvas::darken_below(int y, const Ramp& ramp) {
    for (int j = std::max(0, y); j < h_; ++j)
        for (int i = 0; i < w_; ++i)
            if (get(i, j) == ramp.mid) set(i, j, ramp.dark);
}

// Creates missing parent folders, then writes the file. Failure returns false, and the reason is
// stored only if error is not null.
bool Canvas::write_png(const std::string& path, std::string* error) const {
    if (w_ <= 0 || h_ <= 0) {
        if (error) *error = "cannot write an empty picture to " + path;
        return false;
    }
    const std::filesystem::path p(path);
    if (p.has_parent_path()) {
        // With an error code the call reports failure without throwing, and a folder that already
        // exists is no error.
        std::error_code ec;
        std::filesystem::create_directories(p.parent_path(), ec);
        if (ec) {
            if (error)
                *error = "cannot create folder " + p.parent_path().string() + ": " + ec.message();
            return false;
        }
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(px_.size() * 4);
    for (const Rgba& c : px_) {
        // Fully transparent pixels carry no colour, so equal pictures give equal files.
        if (c.a == 0) {
            bytes.insert(bytes.end(), {0, 0, 0, 0});
        } else {
            bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
        }
    }
    // Four bytes per pixel and no padding, so a row is w_ * 4 bytes. The library returns 0 on
    // failure.
    if (!stbi_write_png(path.c_str(), w_, h_, 4, bytes.data(), w_ * 4)) {
        if (error) *error = "cannot write PNG file " + path;
        return false;
    }
    return true;
}

// Blends all four channels, alpha included: 100 and 200 at t = 0.25 give 125. A t outside 0..1 is
// clamped, which also keeps the results within a byte.
Rgba mix(Rgba a, Rgba b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto ch = [t](int x, int y) {
        return static_cast<std::uint8_t>(std::nearbyint(x + (y - x) * t));
    };
    return Rgba{ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
}

// Places the frames side by side in list order. The width is their sum and the height that of the
// tallest; shorter ones sit at the top with clear pixels below.
Canvas hstrip(const std::vector<Canvas>& frames) {
    if (frames.empty()) return Canvas();
    int w = 0;
    int h = 0;
    for (const Canvas& f : frames) {
        w += f.width();
        h = std::max(h, f.height());
    }
    Canvas out(w, h);
    int x = 0;
    for (const Canvas& f : frames) {
        out.paste(f, x, 0);
        x += f.width();
    }
    return out;
}

}  // namespace art
