/*
 * Turns flat parts into a shaded picture in two phases. The drawing calls only fill three
 * per-pixel grids: the owning part, a forced tone and a fixed ink. Rendering then reads those
 * grids and picks each colour by comparing a pixel's part id with its neighbours'. Ids come from
 * registering parts, so that must precede drawing; ink and tone must follow the shapes beneath
 * them, since storing a part pixel wipes both.
 */
#include "figure.h"

#include <algorithm>
#include <cmath>

namespace art {

// Width and height are declared before the grids, so they are clamped first and a negative size
// gives empty grids instead of a huge allocation.
Figure::Figure(int width, int height, bool mirror)
    : w_(std::max(0, width)),
      h_(std::max(0, height)),
      mirror_(mirror),
      id_(static_cast<size_t>(w_) * h_, -1),
      tone_(static_cast<size_t>(w_) * h_, -1),
      ink_(static_cast<size_t>(w_) * h_, pal::CLEAR) {}

// The id indexes both lists, which therefore grow together. It ranks depth for shading only; a
// pixel belongs to whichever part was stored there last, even one with a lower id.
int Figure::part(const Ramp& ramp) {
    ramps_.push_back(ramp);
    rims_.push_back(pal::CLEAR);
    return static_cast<int>(ramps_.size()) - 1;
}

void Figure::store(int id, int x, int y) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    const size_t i = static_cast<size_t>(y) * w_ + x;
    id_[i] = static_cast<std::int16_t>(id);
    tone_[i] = -1;
    ink_[i] = pal::CLEAR;
}

void Figure::rim(int id, Rgba c) {
    if (id >= 0 && id < static_cast<int>(rims_.size())) rims_[static_cast<size_t>(id)] = c;
}

void Figure::px(int id, int x, int y) {
    store(id, mx(x), y);
}

void Figure::rect(int id, int x, int y, int w, int h) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) px(id, i, j);
}

// Shapes are rasterised on a scratch canvas with the shared primitives, then stored as the part.
namespace {
template <typename Draw>
void via_canvas(int w, int h, Draw draw, std::vector<std::pair<int, int>>& out) {
    Canvas c(w, h);
    draw(c);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (c.get(x, y).a != 0) out.emplace_back(x, y);
}
}  // namespace

void Figure::ellipse(int id, double cx, double cy, double rx, double ry) {
    std::vector<std::pair<int, int>> cells;
    // Shape coordinates are continuous, so they mirror about w, not w - 1: at width 16 a centre of
    // 3.5 becomes 12.5, inside pixel 12, just where px sends pixel 3.
    const double tx = mxd(cx);
    via_canvas(
        w_, h_, [&](Canvas& c) { c.fill_ellipse(tx, cy, rx, ry, pal::WHITE); }, cells);
    // These cells are already mirrored; going through px would reflect them back.
    for (auto [x, y] : cells) store(id, x, y);
}

void Figure::poly(int id, std::vector<Point> pts) {
    for (Point& p : pts) p.x = mxd(p.x);
    std::vector<std::pair<int, int>> cells;
    via_canvas(
        w_, h_, [&](Canvas& c) { c.fill_polygon(pts, pal::WHITE); }, cells);
    for (auto [x, y] : cells) store(id, x, y);
}

void Figure::line(int id, double x0, double y0, double x1, double y1, double width) {
    std::vector<std::pair<int, int>> cells;
    const double a = mxd(x0);
    const double b = mxd(x1);
    via_canvas(
        w_, h_, [&](Canvas& c) { c.thick_line(a, y0, b, y1, width, pal::WHITE); }, cells);
    for (auto [x, y] : cells) store(id, x, y);
}

void Figure::erase(int x, int y) {
    x = mx(x);
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    const size_t i = static_cast<size_t>(y) * w_ + x;
    id_[i] = -1;
    tone_[i] = -1;
    ink_[i] = pal::CLEAR;
}

void Figure::ink(int x, int y, Rgba c) {
    x = mx(x);
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    ink_[static_cast<size_t>(y) * w_ + x] = c;
}

void Figure::ink_line(int x0, int y0, int x1, int y1, Rgba c) {
    Canvas scratch(w_, h_);
    // Drawn unmirrored, because ink reflects each pixel itself.
    scratch.line(x0, y0, x1, y1, pal::WHITE);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (scratch.get(x, y).a != 0) ink(x, y, c);
}

void Figure::ink_rect(int x, int y, int w, int h, Rgba c) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) ink(i, j, c);
}

void Figure::tone(int x, int y, int t) {
    x = mx(x);
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    tone_[static_cast<size_t>(y) * w_ + x] = static_cast<std::int8_t>(std::clamp(t, 0, 2));
}

Canvas Figure::render(int dark_depth, bool cast) const {
    Canvas out(w_, h_);
    auto at = [&](int x, int y) -> int {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return -1;
        return id_[static_cast<size_t>(y) * w_ + x];
    };
    for (int y = 0; y < h_; ++y) {
        for (int x = 0; x < w_; ++x) {
            const size_t i = static_cast<size_t>(y) * w_ + x;
            const int id = id_[i];
            if (id < 0) {
                // Ink on an empty pixel is copied with its own alpha, so a translucent streak
                // stays translucent.
                if (ink_[i].a != 0) out.set(x, y, ink_[i]);
                continue;
            }
            int t = 1;
            const int up = at(x, y - 1);
            const int left = at(x - 1, y);
            bool lit = up < id || left < id;
            bool shaded = cast && (up > id || left > id);
            for (int d = 1; d <= dark_depth && !shaded; ++d)
                shaded = at(x + d, y) < id || at(x, y + d) < id;
            // Shade outranks light: at depth 1, a one-pixel-wide upright of id 3 over id 1 has
            // lower ids on both sides, so it comes out dark.
            if (shaded)
                t = 0;
            else if (lit)
                t = 2;
            if (tone_[i] >= 0) t = tone_[i];
            const Ramp& r = ramps_[static_cast<size_t>(id)];
            out.set(x, y, t == 0 ? r.dark : (t == 2 ? r.light : r.mid));
            const Rgba rim = rims_[static_cast<size_t>(id)];
            if (rim.a != 0) {
                const int down = at(x, y + 1);
                const int right = at(x + 1, y);
                // Requiring 0 or more leaves out empty neighbours, so a bare silhouette edge gets
                // no rim. Where it applies, the rim replaces even a forced tone.
                const bool over = (up >= 0 && up < id) || (left >= 0 && left < id) ||
                                  (down >= 0 && down < id) || (right >= 0 && right < id);
                if (over) out.set(x, y, rim);
            }
            if (ink_[i].a != 0) out.blend(x, y, ink_[i]);
        }
    }
    return out;
}

Canvas Figure::render_outlined(int dark_depth, bool cast, Rgba outline) const {
    Canvas c = render(dark_depth, cast);
    c.outline(outline);
    return c;
}

}  // namespace art
