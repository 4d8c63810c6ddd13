// Effect strips: smoke puff, sword arc, wand bolt, throwing star, rock debris, falling leaf.
#include <cmath>
#include <vector>

#include "draw.h"
#include "scenery.h"

namespace scenery {

namespace {

using art::Canvas;
using art::Rgba;
namespace pal = art::pal;

constexpr double PI = 3.14159265358979323846;

// ---- smoke: clumps drift outward, swell, then thin out and vanish ----

constexpr int SMOKE = 32;
constexpr int SMOKE_FRAMES = 7;

struct Puff {
    double angle;  // degrees, direction of drift
    double size;   // radius at its fullest
    double drift;  // distance travelled by the last frame
};

constexpr Puff PUFFS[] = {
    {-90, 6.0, 8},  {-30, 5.5, 10}, {30, 5.0, 9},   {90, 5.5, 6},
    {150, 5.0, 10}, {-150, 5.5, 9}, {-60, 4.0, 12}, {200, 4.0, 11},
};

Canvas smoke_frame(int f) {
    const double t = f / static_cast<double>(SMOKE_FRAMES);
    Canvas c(SMOKE, SMOKE);
    std::vector<Blob> blobs;
    // Lower clumps first so the upper ones overlap them, as rising smoke does.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Puff& p : PUFFS) {
            const double a = p.angle * PI / 180.0;
            const bool upper = std::sin(a) < 0;
            if ((pass == 0) == upper) continue;
            const double grow = (0.45 + 1.5 * t) * std::pow(1.0 - t, 0.75);
            const double r = p.size * std::min(1.0, grow);
            if (r < 1.0) continue;
            const double d = 2.0 + p.drift * std::sqrt(t);
            // The whole puff rises a little as it fades.
            blobs.push_back({16 + std::cos(a) * d, 17 + std::sin(a) * d * 0.8 - 4 * t, r});
        }
    }
    if (t < 0.5) blobs.push_back({16, 16 - 2 * t, 7 * (1.0 - t * 1.6)});
    foliage(c, blobs, {pal::GREY, pal::GREY_LIGHT, pal::WHITE, pal::WHITE}, 90 + f);
    c.outline(pal::GREY_DARK);
    return c;
}

// ---- sword arc: a crescent below the wielder, drawn for the downward stroke ----

constexpr int ARC = 38;

struct ArcFrame {
    double head;   // leading angle of the blade's path (degrees, 90 = straight down)
    double tail;   // trailing angle
    double thick;  // widest thickness in pixels, near the head
};

// The blade sweeps from the wielder's left (screen right, 20°) round to screen left (160°).
constexpr ArcFrame ARC_FRAMES[] = {
    {60, 20, 4}, {115, 20, 6}, {160, 25, 7}, {165, 80, 5}, {168, 130, 3},
};

Canvas arc_frame(const ArcFrame& a) {
    Canvas c(ARC, ARC);
    const double cx = 19, cy = 3, outer = 18.5;
    for (int y = 0; y < ARC; ++y) {
        for (int x = 0; x < ARC; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double r = std::sqrt(dx * dx + dy * dy);
            const double ang = std::atan2(dy, dx) * 180.0 / PI;
            if (ang < a.tail || ang > a.head) continue;
            // Thickest at the head, tapering to a point at the tail.
            const double s = (ang - a.tail) / std::max(1.0, a.head - a.tail);
            const double thick = a.thick * std::pow(s, 0.7);
            if (r > outer || r < outer - thick) continue;
            Rgba col = pal::CYAN;
            if (r > outer - 1.6)
                col = pal::WHITE;
            else if (s < 0.35)
                col = pal::BLUE_LIGHT;
            c.set(x, y, col);
        }
    }
    c.outline(pal::BLUE_DARK);
    return c;
}

// ---- wand bolt: a glowing orb with its trail behind, drawn flying down ----

constexpr int BOLT = 16;

Canvas bolt_frame(int f) {
    Canvas c(BOLT, BOLT);
    // Trail flickers: its sparks change from frame to frame.
    const int trail[4][3] = {{2, 4, 6}, {3, 5, 6}, {1, 4, 7}, {2, 5, 7}};
    for (int i = 0; i < 3; ++i) {
        const int y = trail[f][i];
        const int x = 8 + ((f + i) % 3 == 0 ? -1 : (f + i) % 3 == 1 ? 0 : 1) - (i == 2 ? 0 : 0);
        c.set(x, y, i == 2 ? pal::PINK : pal::PURPLE_LIGHT);
    }
    c.fill_ellipse(8, 8.5, 1.5, 2.5, pal::PURPLE_LIGHT);
    const double pulse = (f % 2) ? 3.6 : 3.2;
    c.disc(8, 11, pulse, pal::PURPLE_LIGHT);
    c.disc(8, 11, pulse - 1.0, pal::PINK);
    c.disc(7.8, 10.8, 1.4, pal::WHITE);
    c.outline(pal::PURPLE_DARK);
    return c;
}

// ---- throwing star: four blades turning a quarter turn over four frames ----

constexpr int STAR = 16;

Canvas star_frame(int f) {
    Canvas c(STAR, STAR);
    const double base = f * 22.5;
    // Hooked blades: each inner corner sits past the middle, so the star reads as a pinwheel
    // at every angle and the quarter turn looks like a spin.
    std::vector<art::Point> pts;
    for (int i = 0; i < 4; ++i) {
        const double tip = (base + i * 90.0) * PI / 180.0;
        const double inner = (base + i * 90.0 + 55.0) * PI / 180.0;
        pts.push_back({8 + std::cos(tip) * 7.3, 8 + std::sin(tip) * 7.3});
        pts.push_back({8 + std::cos(inner) * 2.2, 8 + std::sin(inner) * 2.2});
    }
    c.fill_polygon(pts, pal::GREY_LIGHT);
    shade_mask(c, art::pal::R_STEEL);
    c.fill_rect(7, 7, 2, 2, pal::INK);
    c.outline(pal::OUTLINE);
    return c;
}

// ---- rock debris: small stone chips, one per frame ----

const PixelMap CHIPS[] = {
    {"......33.......", ".....3222......", ".....22221.....", "......2211.....", ".......11......"},
    {
        "...............",
        "......32.......",
        ".....3221......",
        ".....2211......",
        "...............",
    },
    {
        "...............",
        ".....332.......",
        ".....22221.....",
        "......221......",
        "...............",
    },
    {
        "...............",
        "......3........",
        ".....321.......",
        "......1........",
        "...............",
    },
};

Canvas chip_frame(int f) {
    Canvas c(16, 16);
    stamp(c, CHIPS[f], 0, 5);
    c.outline(pal::OUTLINE);
    return c;
}

// ---- falling leaf: tumbling through four poses ----

const PixelMap LEAVES[] = {
    {"..........hh....", "........hhmh....", ".......hmmgm....", "......hmmgmm....",
     ".....hmmgmmg....", ".....mmgmmg.....", ".....mgmmg......", "....g.gg........",
     "...g............"},
    {"................", "................", "................", "..hhhmm.........",
     ".hmmmmmmmgg.....", "..gggggggmmg....", "...gmmmmgg...g..", "................",
     "................"},
    {"................", "....g...........", "....gmg.........", "....gmmmh.......",
     ".....gmmmh......", "......gmmmh.....", ".......gmmh.....", "........hh......",
     "................"},
    {"................", "................", "................", "................",
     "...gggmmmhh.....", "..g..mmmmmmh....", ".......gmmh.....", "................",
     "................"},
};

Canvas leaf_frame(int f) {
    Canvas c(16, 16);
    stamp(c, LEAVES[f], 0, 3);
    c.outline(pal::GREEN_DARK);
    return c;
}

}  // namespace

art::Canvas smoke_strip() {
    std::vector<Canvas> frames;
    for (int f = 0; f < SMOKE_FRAMES; ++f) frames.push_back(smoke_frame(f));
    return art::hstrip(frames);
}

art::Canvas arc_strip() {
    std::vector<Canvas> frames;
    for (const ArcFrame& a : ARC_FRAMES) frames.push_back(arc_frame(a));
    return art::hstrip(frames);
}

art::Canvas energy_ball_strip() {
    std::vector<Canvas> frames;
    for (int f = 0; f < 4; ++f) frames.push_back(bolt_frame(f));
    return art::hstrip(frames);
}

art::Canvas shuriken_strip() {
    std::vector<Canvas> frames;
    for (int f = 0; f < 4; ++f) frames.push_back(star_frame(f));
    return art::hstrip(frames);
}

art::Canvas rock_strip() {
    std::vector<Canvas> frames;
    for (int f = 0; f < 4; ++f) frames.push_back(chip_frame(f));
    return art::hstrip(frames);
}

art::Canvas leaf_strip() {
    std::vector<Canvas> frames;
    for (int f = 0; f < 4; ++f) frames.push_back(leaf_frame(f));
    return art::hstrip(frames);
}

}  // namespace scenery
