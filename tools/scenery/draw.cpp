/*
 * Turns character maps, leaf clumps and opaque masks into canvas pixels, either on the caller's
 * canvas or on a new one. Maps pass through a single colour table, and a canvas made from a map is
 * sized first and then stamped. Clumps and masks are shaded from the top left, the former with a
 * sphere's slope and the latter with a one-pixel rim. Nothing is kept between calls, and the
 * speckle is hashed from position and seed, so equal input gives equal pixels.
 */
#include "draw.h"

#include <algorithm>
#include <cmath>

namespace scenery {

namespace {

struct Key {
    char c;
    art::Rgba colour;
};

// Map characters: outline and greys by digits, materials by mnemonic letters.
constexpr Key PIXEL_KEYS[] = {
    {'#', art::pal::OUTLINE},     {'k', art::pal::INK},          {'1', art::pal::GREY_DARK},
    {'2', art::pal::GREY},        {'3', art::pal::GREY_LIGHT},   {'w', art::pal::WHITE},
    {'r', art::pal::RED_DARK},    {'R', art::pal::RED},          {'e', art::pal::RED_LIGHT},
    {'o', art::pal::ORANGE},      {'y', art::pal::GOLD_DARK},    {'Y', art::pal::GOLD},
    {'l', art::pal::GOLD_LIGHT},  {'b', art::pal::BROWN_DARK},   {'B', art::pal::BROWN},
    {'n', art::pal::BROWN_LIGHT}, {'t', art::pal::TAN},          {'G', art::pal::GREEN_DARK},
    {'g', art::pal::GREEN},       {'m', art::pal::GREEN_MID},    {'h', art::pal::GREEN_LIGHT},
    {'p', art::pal::GREEN_PALE},  {'T', art::pal::TEAL_DARK},    {'c', art::pal::TEAL},
    {'C', art::pal::TEAL_LIGHT},  {'u', art::pal::BLUE_DARK},    {'U', art::pal::BLUE},
    {'v', art::pal::BLUE_LIGHT},  {'z', art::pal::CYAN},         {'P', art::pal::PURPLE_DARK},
    {'q', art::pal::PURPLE},      {'Q', art::pal::PURPLE_LIGHT}, {'i', art::pal::PINK},
    {'d', art::pal::BONE_DARK},   {'D', art::pal::BONE},         {'s', art::pal::SKIN},
    {'S', art::pal::SKIN_DARK},   {'j', art::pal::SKIN_LIGHT},
};

}  // namespace

// Case matters: 'r' is RED_DARK and 'R' is RED. A character without an entry comes back clear,
// which is how '.' and ' ' work without being listed.
art::Rgba key_colour(char c) {
    for (const Key& k : PIXEL_KEYS)
        if (k.c == c) return k.colour;
    return art::pal::CLEAR;
}

void stamp(art::Canvas& c, const PixelMap& map, int x, int y) {
    for (int j = 0; j < static_cast<int>(map.size()); ++j) {
        const std::string& row = map[j];
        for (int i = 0; i < static_cast<int>(row.size()); ++i) {
            const art::Rgba col = key_colour(row[i]);
            if (col.a > 0) c.set(x + i, y + j, col);
        }
    }
}

// The longest row sets the width. Shorter rows are allowed, and the pixels past their end are
// simply not stamped. An empty map gives a canvas of 0 by 0.
art::Canvas from_map(const PixelMap& map) {
    int w = 0;
    for (const std::string& row : map) w = std::max(w, static_cast<int>(row.size()));
    art::Canvas c(w, static_cast<int>(map.size()));
    stamp(c, map, 0, 0);
    return c;
}

// Unsigned arithmetic wraps, so negative coordinates and large products are well defined. The
// shifts fold high bits down: foliage reads only the low byte, which multiplying and adding alone
// would derive from just the low bytes of the inputs.
unsigned hash2(int x, int y, unsigned seed) {
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

void foliage(art::Canvas& c, const std::vector<Blob>& blobs, const Foliage& tones, unsigned seed) {
    // Light comes from the top left and a little toward the viewer.
    const double lx = -0.55, ly = -0.65, lz = 0.52;
    for (const Blob& b : blobs) {
        // The canvas as it stood before this clump. It includes whatever the caller had drawn, so
        // a seam can also appear over things other than leaves.
        const art::Canvas before = c;
        const int x0 = static_cast<int>(std::floor(b.x - b.r)) - 1;
        const int x1 = static_cast<int>(std::ceil(b.x + b.r)) + 1;
        const int y0 = static_cast<int>(std::floor(b.y - b.r)) - 1;
        const int y1 = static_cast<int>(std::ceil(b.y + b.r)) + 1;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                // Measures from the pixel's centre in units of the radius, so r must not be zero.
                // With b.x = 16 and r = 8, pixel 19 gives (19.5 - 16) / 8 = 0.4375.
                const double nx = (x + 0.5 - b.x) / b.r;
                const double ny = (y + 0.5 - b.y) / b.r;
                const double d2 = nx * nx + ny * ny;
                if (d2 > 1.0) continue;
                // Height of the sphere's surface at this pixel; the d2 test above keeps the root's
                // argument from going negative.
                const double nz = std::sqrt(1.0 - d2);
                double lit = nx * lx + ny * ly + nz * lz;
                // Leaf speckle: a small per-pixel wobble breaks the bands into leaves.
                const unsigned h = hash2(x, y, seed);
                // The low byte shifts the light by at most 0.14 either way. At a clump's centre
                // the light is about 0.52, so it varies from 0.38 to 0.66: mostly mid, now and
                // then dark.
                lit += ((h & 0xff) / 255.0 - 0.5) * 0.28;
                art::Rgba col = tones.mid;
                if (lit > 0.78)
                    col = tones.light;
                else if (lit < 0.05)
                    col = tones.deep;
                else if (lit < 0.40)
                    col = tones.dark;
                // The rim of a clump lying over older leaves is a dark seam.
                const double edge = std::sqrt(d2) * b.r;
                // Covers the outer 1.1 pixels of the clump. The ny test leaves the top free of a
                // seam: with r = 8, rows more than 2.4 pixels above the centre keep their lit
                // tone.
                if (edge > b.r - 1.1 && before.get(x, y).a > 0 && ny > -0.3) col = tones.deep;
                c.set(x, y, col);
            }
        }
    }
}

// Only the opacity of the input matters; its colours are replaced. The dark test comes first, so a
// pixel open on both sides turns dark. A lone 3 by 3 block gets five dark pixels along the right
// and bottom, three light ones and a mid centre. Neighbour lookups reach one pixel past the canvas
// edge.
void shade_mask(art::Canvas& c, const art::Ramp& ramp) {
    const art::Canvas src = c;
    auto out = [&](int x, int y) { return src.get(x, y).a == 0; };
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            if (out(x, y)) continue;
            art::Rgba col = ramp.mid;
            if (out(x + 1, y) || out(x, y + 1))
                col = ramp.dark;
            else if (out(x - 1, y) || out(x, y - 1))
                col = ramp.light;
            c.set(x, y, col);
        }
    }
}

void ground_shadow(art::Canvas& c, double cx, double cy, double rx, double ry) {
    // A second canvas is needed because the ellipse must go down before the existing picture. Call
    // this once the object itself has been drawn.
    art::Canvas s(c.width(), c.height());
    s.fill_ellipse(cx, cy, rx, ry, art::pal::SHADOW);
    s.blit(c, 0, 0);
    c = s;
}

art::Canvas rotated(const art::Canvas& c, double deg) {
    const double a = deg * 3.14159265358979323846 / 180.0;
    const double ca = std::cos(a), sa = std::sin(a);
    const double cx = c.width() / 2.0, cy = c.height() / 2.0;
    // The result keeps the source's size, so corners that turn past the edge are cut off.
    art::Canvas out(c.width(), c.height());
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            // Inverse mapping: where in the source does this destination pixel come from.
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            // At 90 degrees on a 16 by 16 canvas, destination (15, 0) has dx = 7.5 and dy = -7.5,
            // which gives source (0.5, 0.5): the top-left pixel moves to the top right.
            const double sx = ca * dx + sa * dy + cx;
            const double sy = -sa * dx + ca * dy + cy;
            // floor matters for negative positions: a plain cast would turn -0.5 into 0 and smear
            // the first row or column outward.
            out.set(x, y,
                    c.get(static_cast<int>(std::floor(sx)), static_cast<int>(std::floor(sy))));
        }
    }
    return out;
}

}  // namespace scenery
