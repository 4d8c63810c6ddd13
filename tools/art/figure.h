// A figure is painted as flat parts in back-to-front order, then shaded from the top left.
#pragma once

#include <cstdint>
#include <vector>

#include "canvas.h"

namespace art {

class Figure {
  public:
    // With mirror set, every coordinate is reflected left-right before it is stored, so one
    // drawing routine paints both facings while the light still comes from the top left.
    Figure(int width, int height, bool mirror = false);

    int width() const { return w_; }
    int height() const { return h_; }
    bool mirrored() const { return mirror_; }

    // Registers a part painted with the ramp; later parts lie in front of earlier ones.
    int part(const Ramp& ramp);

    void px(int id, int x, int y);
    void rect(int id, int x, int y, int w, int h);
    void ellipse(int id, double cx, double cy, double rx, double ry);
    void poly(int id, std::vector<Point> pts);
    void line(int id, double x0, double y0, double x1, double y1, double width);
    // Clears any part and detail at a pixel (cut-outs such as a gap between legs).
    void erase(int x, int y);

    // Gives a part a thin inner line of colour c wherever it overlaps a part behind it, so a
    // limb in front of a body of the same material still reads.
    void rim(int id, Rgba c);

    // Fixed colours painted over the shaded result: eyes, seams, glints.
    void ink(int x, int y, Rgba c);
    void ink_line(int x0, int y0, int x1, int y1, Rgba c);
    void ink_rect(int x, int y, int w, int h, Rgba c);
    // Forces a tone (0 dark, 1 mid, 2 light) for a pixel of whatever part lies there.
    void tone(int x, int y, int t);

    // Shading: a pixel whose up or left neighbour lies behind it (or is empty) is lit; one whose
    // down or right neighbour within dark_depth pixels lies behind is shaded; a pixel just below
    // or right of a part in front of it is shaded too (its cast shadow) when cast is set.
    Canvas render(int dark_depth = 1, bool cast = true) const;
    // render() followed by the dark outline pass.
    Canvas render_outlined(int dark_depth = 1, bool cast = true, Rgba outline = pal::OUTLINE) const;

  private:
    int mx(int x) const { return mirror_ ? w_ - 1 - x : x; }
    double mxd(double x) const { return mirror_ ? w_ - x : x; }
    void store(int id, int x, int y);  // x already transformed

    int w_;
    int h_;
    bool mirror_;
    std::vector<Ramp> ramps_;
    std::vector<Rgba> rims_;         // alpha 0: no rim
    std::vector<std::int16_t> id_;   // -1 empty
    std::vector<std::int8_t> tone_;  // -1 automatic
    std::vector<Rgba> ink_;          // alpha 0: none
};

}  // namespace art
