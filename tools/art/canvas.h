// RGBA drawing surface shared by all of Vontrel's picture generators. Link vontrel_art; it
// already holds the stb_image_write implementation, so do not define it again.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "palette.h"

namespace art {

// Small deterministic generator (splitmix64) so regenerated art is byte-identical everywhere.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    // Uniform fraction in [0, 1).
    double fraction();
    // Uniform integer in [lo, hi); returns lo when the range is empty.
    int range(int lo, int hi);
    // Uniform real in [a, b).
    double uniform(double a, double b);
    bool chance(double p) { return fraction() < p; }

  private:
    std::uint64_t state_;
};

struct Point {
    double x = 0;
    double y = 0;
};

class Canvas {
  public:
    Canvas() = default;
    Canvas(int width, int height, Rgba fill = pal::CLEAR);

    int width() const { return w_; }
    int height() const { return h_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }

    // Reads outside the canvas give transparent; writes outside are ignored.
    Rgba get(int x, int y) const;
    void set(int x, int y, Rgba c);
    // Source-over blend of c onto the pixel.
    void blend(int x, int y, Rgba c);
    // Writes only where the canvas is already opaque-ish (alpha > 0): paints details onto a shape.
    void paint(int x, int y, Rgba c);
    void clear(Rgba c = pal::CLEAR);

    void fill_rect(int x, int y, int w, int h, Rgba c);
    void rect(int x, int y, int w, int h, Rgba c);
    void hline(int x0, int x1, int y, Rgba c);
    void vline(int x, int y0, int y1, Rgba c);
    void line(int x0, int y0, int x1, int y1, Rgba c);
    // Line of given pen width (square pen), for blades and limbs.
    void thick_line(double x0, double y0, double x1, double y1, double width, Rgba c);
    // Ellipse centred at (cx, cy) covering pixels whose centres lie inside; radii in pixels.
    void fill_ellipse(double cx, double cy, double rx, double ry, Rgba c);
    void ellipse(double cx, double cy, double rx, double ry, Rgba c);
    void disc(double cx, double cy, double r, Rgba c) { fill_ellipse(cx, cy, r, r, c); }
    // Polygon by pixel-centre inclusion (even-odd rule).
    void fill_polygon(const std::vector<Point>& pts, Rgba c);

    // Shaded shapes lit from the top left: lit rim, body, shadowed rim.
    void shaded_ellipse(double cx, double cy, double rx, double ry, const Ramp& ramp);
    void shaded_rect(int x, int y, int w, int h, const Ramp& ramp);

    // Mirror the whole canvas in place.
    void flip_h();
    void flip_v();
    Canvas mirrored_h() const;
    Canvas mirrored_v() const;
    Canvas crop(int x, int y, int w, int h) const;
    Canvas scaled(int factor) const;

    // Alpha-over copy of src with its top-left at (x, y), optionally mirrored left-right.
    void blit(const Canvas& src, int x, int y, bool mirror = false);
    // Plain copy, replacing pixels (transparent source pixels included).
    void paste(const Canvas& src, int x, int y);

    void replace(Rgba from, Rgba to);

    // Draws colour c on every transparent pixel that touches an opaque one (alpha >= 128),
    // 4-connected, or 8-connected when diagonal is set.
    void outline(Rgba c = pal::OUTLINE, bool diagonal = false);
    // Lights opaque pixels with a transparent/outline neighbour up or left, darkens those
    // with one down or right: the house lighting from the top left applied to any silhouette.
    // Each pixel colour found in a ramp's mid is moved to its light or dark.
    void rim_light(const std::vector<Ramp>& ramps, Rgba outline_colour = pal::OUTLINE);
    // Moves every pixel of colour ramp.mid at row y or below to ramp.dark (a ground-side shade).
    void darken_below(int y, const Ramp& ramp);

    const std::vector<Rgba>& pixels() const { return px_; }
    // Writes an 8-bit RGBA PNG, creating missing folders; false with a message in *error.
    bool write_png(const std::string& path, std::string* error = nullptr) const;

  private:
    int w_ = 0;
    int h_ = 0;
    std::vector<Rgba> px_;
};

// Colour helpers that stay inside the palette's spirit: blend two colours by t in [0, 1].
Rgba mix(Rgba a, Rgba b, double t);

// Side-by-side strip of frames of equal size.
Canvas hstrip(const std::vector<Canvas>& frames);

}  // namespace art
