// Floor and nature tile sheets: the grass every arena tile is painted with, its decor, the
// three trees, the bushes, the breakable rock and the stump.
#include <cmath>
#include <vector>

#include "draw.h"
#include "scenery.h"

namespace scenery {

namespace {

using art::Canvas;
using art::Rgba;
namespace pal = art::pal;

constexpr int T = 16;

// Cells of the sheets that the arena reads; all other cells stay transparent.
constexpr int FLOOR_COLS = 5;
constexpr int FLOOR_ROWS = 13;
constexpr int NATURE_COLS = 20;
constexpr int NATURE_ROWS = 13;

// A grass mark drawn at a hand-placed spot, wrapping round the tile edges.
enum class Mark { tuft, tipped_tuft, blade, speck };

struct Spot {
    int x, y;
    Mark mark;
};

// Spots placed by eye: irregular, none closer than four pixels to another across the edges, so
// neither a seam nor a row of marks shows when the tile repeats.
constexpr Spot GRASS_SPOTS[] = {
    {1, 2, Mark::tuft},    {10, 3, Mark::tipped_tuft}, {4, 8, Mark::tipped_tuft},
    {12, 10, Mark::tuft},  {7, 13, Mark::tuft},        {7, 0, Mark::blade},
    {15, 6, Mark::blade},  {1, 11, Mark::blade},       {6, 4, Mark::speck},
    {13, 14, Mark::speck}, {14, 1, Mark::speck},
};

int wrap(int v) {
    return ((v % T) + T) % T;
}

// The seamless grass tile: the body tone with small tufts in shadow and a few sunlit tips.
Canvas grass_tile() {
    Canvas c(T, T, pal::GREEN_MID);
    auto put = [&](int x, int y, Rgba col) { c.set(wrap(x), wrap(y), col); };
    for (const Spot& s : GRASS_SPOTS) {
        switch (s.mark) {
            case Mark::tipped_tuft:
                put(s.x, s.y - 1, pal::GREEN_LIGHT);
                [[fallthrough]];
            case Mark::tuft:
                put(s.x, s.y, pal::GREEN);
                put(s.x + 2, s.y, pal::GREEN);
                put(s.x + 1, s.y + 1, pal::GREEN);
                break;
            case Mark::blade:
                put(s.x, s.y, pal::GREEN_LIGHT);
                put(s.x, s.y + 1, pal::GREEN);
                break;
            case Mark::speck:
                put(s.x, s.y, pal::GREEN_LIGHT);
                break;
        }
    }
    return c;
}

// Decor is drawn on a transparent tile and laid over the grass by the arena.
const PixelMap DAISIES = {
    "................", "................", "...w............", "..wlw...........",
    "...w.g......w...", "....g......wlw..", "...........gw...", "..........g.....",
    "................", "......w.........", ".....wlw........", "......wg........",
    ".....g..........", "................", "................", "................",
};

const PixelMap TALL_GRASS = {
    "................", "................", "................", "................",
    "......h...h.....", "...h..g..hg.....", "...gh.g.hg..h...", "....g.gGg..hg...",
    "..h.gGgGg.gg....", "...ggGGGgGg.....", "....gGGGGg......", ".....GGGG.......",
    "................", "................", "................", "................",
};

const PixelMap PEBBLES = {
    "................", "................", "................", "........33......",
    ".......3221.....", ".......2221.....", "........11g.....", "................",
    "...32...........", "...211.....3....", "....1g....321...", "...........1g...",
    "................", "................", "................", "................",
};

const PixelMap CLOVER = {
    "................", "................", "................", "................",
    "......hh........", ".....hgmh.hh....", "....hhmGhhmgh...", "....gmmgGgmmG...",
    ".....GgGGmgG....", "......hhGG......", ".....hmmgh......", ".....gmGgG......",
    "......GG........", "................", "................", "................",
};

const PixelMap BUTTERCUPS = {
    "................", "................", "................", "..........l.....",
    ".........lYl....", "..l.......lg....", ".lYl.......g....", "..lg............",
    "...g....l.......", ".......lYl......", "........lg......", "........g.......",
    "................", "................", "................", "................",
};

// ---- trees ----

struct TreeStyle {
    Foliage tones;
    std::vector<Blob> blobs;
    unsigned seed;
};

// The trunk stands on the tree's hit box (16 × 10 at pixel (8, 20) of the 32 × 32 picture).
void trunk(Canvas& c, int top, int width) {
    const int x0 = 16 - width / 2;
    c.fill_rect(x0, top, width, 28 - top, pal::BROWN);
    c.vline(x0, top, 27, pal::BROWN_LIGHT);
    c.vline(x0 + width - 1, top, 27, pal::BROWN_DARK);
    // Roots flare out at the foot.
    c.fill_rect(x0 - 2, 26, width + 4, 2, pal::BROWN);
    c.set(x0 - 2, 26, pal::CLEAR);
    c.set(x0 + width + 1, 26, pal::CLEAR);
    c.hline(x0 - 1, x0 + width, 27, pal::BROWN_DARK);
    c.set(x0 - 1, 26, pal::BROWN_LIGHT);
    // Bark lines.
    c.vline(x0 + 2, top + 3, top + 5, pal::BROWN_DARK);
    c.vline(x0 + width - 3, top + 6, top + 8, pal::BROWN_DARK);
}

Canvas leafy_tree(const TreeStyle& s, int trunk_top, int trunk_w) {
    Canvas c(32, 32);
    trunk(c, trunk_top, trunk_w);
    foliage(c, s.blobs, s.tones, s.seed);
    c.outline(pal::OUTLINE);
    ground_shadow(c, 16, 28.5, 11, 3);
    return c;
}

// Broad oak: a wide dome of clumps that hides most of the trunk.
Canvas oak() {
    TreeStyle s{{pal::GREEN_DARK, pal::GREEN, pal::GREEN_MID, pal::GREEN_LIGHT},
                {{11, 7, 6.5},
                 {21, 7, 6.5},
                 {16, 5.6, 5},
                 {6, 13, 6},
                 {26, 13, 6},
                 {16, 11, 7.5},
                 {9.5, 18, 6},
                 {22.5, 18, 6},
                 {16, 19.5, 5.5}},
                11};
    return leafy_tree(s, 17, 6);
}

// Pine: stacked tiers, darker and cooler than the oak, narrow at the top.
Canvas pine() {
    Canvas c(32, 32);
    trunk(c, 22, 4);
    struct Tier {
        double top, bottom, half;
    };
    const Tier tiers[] = {{1, 10, 7}, {4, 16, 10.5}, {9, 22, 13.5}, {14, 26.5, 15.8}};
    for (const Tier& t : tiers) {
        std::vector<art::Point> pts;
        pts.push_back({16, t.top});
        // Jagged hem: needle tips along the bottom edge.
        const int teeth = static_cast<int>(t.half / 2.5) * 2 + 1;
        for (int i = 0; i <= teeth; ++i) {
            const double x = 16 + t.half - 2 * t.half * i / teeth;
            const double y = t.bottom - ((i % 2) ? 2.0 : 0.0);
            pts.push_back({x, y});
        }
        Canvas tier(32, 32);
        tier.fill_polygon(pts, pal::GREEN);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                if (tier.get(x, y).a == 0) continue;
                // Lit left flank, shaded right flank and a dark hem.
                const double across = (x + 0.5 - 16) / t.half;
                const double down = (y + 0.5 - t.top) / (t.bottom - t.top);
                Rgba col = pal::GREEN;
                const unsigned h = hash2(x, y, 77) & 0xff;
                const double wob = (h / 255.0 - 0.5) * 0.35;
                if (across + wob < -0.35 && down < 0.8) col = pal::GREEN_MID;
                if (across + wob < -0.6 && down < 0.55) col = pal::GREEN_LIGHT;
                if (across + wob > 0.35 || down + wob * 0.5 > 0.82) col = pal::GREEN_DARK;
                tier.set(x, y, col);
            }
        }
        c.blit(tier, 0, 0);
    }
    c.outline(pal::OUTLINE);
    ground_shadow(c, 16, 28.5, 11, 3);
    return c;
}

// Young birch-like tree: pale bark and a light, loose crown with gaps between clumps.
Canvas birch() {
    Canvas c(32, 32);
    // Pale bark, lit on the left, with dark marks on alternating sides.
    c.fill_rect(14, 12, 4, 16, pal::BONE);
    c.vline(14, 12, 27, pal::WHITE);
    c.vline(17, 12, 27, pal::BONE_DARK);
    c.fill_rect(12, 26, 8, 2, pal::BONE);
    c.hline(12, 19, 27, pal::BONE_DARK);
    c.set(12, 26, pal::CLEAR);
    c.set(19, 26, pal::CLEAR);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{14, 20}, {16, 22}, {15, 25}})
        c.hline(x, x + 1, y, pal::INK);
    c.set(17, 18, pal::INK);
    foliage(c,
            {{16, 6, 6.5},
             {9, 8.5, 5.5},
             {23, 8.5, 5.5},
             {16, 5.2, 4},
             {5, 13.5, 4.5},
             {27, 13.5, 4.5},
             {11.5, 14, 5},
             {20.5, 14, 5}},
            {pal::GREEN, pal::GREEN_MID, pal::GREEN_LIGHT, pal::GREEN_PALE}, 23);
    c.outline(pal::OUTLINE);
    ground_shadow(c, 16, 28.5, 10, 3);
    return c;
}

// ---- bushes, rock, stump ----

Canvas bush(const std::vector<Blob>& blobs, const Foliage& tones, unsigned seed) {
    Canvas c(T, T);
    foliage(c, blobs, tones, seed);
    c.outline(pal::OUTLINE);
    ground_shadow(c, 8, 13.5, 6.5, 2);
    return c;
}

void dots(Canvas& c, const std::vector<std::pair<int, int>>& at, Rgba body, Rgba shine) {
    for (const auto& [x, y] : at) {
        c.set(x, y, body);
        c.set(x + 1, y, body);
        c.set(x, y + 1, body);
        c.set(x + 1, y + 1, pal::RED_DARK);
        c.set(x, y, shine);
    }
}

const Foliage BUSH_GREEN{pal::GREEN_DARK, pal::GREEN, pal::GREEN_MID, pal::GREEN_LIGHT};

Canvas round_bush() {
    return bush({{5, 9, 4}, {11, 9, 4}, {8, 6.5, 4.5}, {8, 10, 4}}, BUSH_GREEN, 5);
}

Canvas berry_bush() {
    Canvas c = bush({{5.5, 8.5, 4.2}, {10.5, 8, 4.5}, {8, 10.5, 4}}, BUSH_GREEN, 6);
    dots(c, {{4, 7}, {9, 5}, {11, 9}, {6, 10}}, pal::RED_LIGHT, pal::PINK);
    return c;
}

Canvas flower_bush() {
    Canvas c = bush({{5, 9, 4}, {11, 9.5, 3.8}, {8, 7, 4.5}},
                    {pal::GREEN_DARK, pal::GREEN, pal::GREEN_MID, pal::GREEN_LIGHT}, 7);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{5, 6}, {10, 5}, {8, 9}, {12, 9}}) {
        c.set(x, y, pal::WHITE);
        c.set(x - 1, y, pal::PINK);
        c.set(x + 1, y, pal::PINK);
        c.set(x, y - 1, pal::PINK);
        c.set(x, y + 1, pal::PINK);
        c.set(x, y, pal::GOLD_LIGHT);
    }
    return c;
}

// Spiky clump: long blades fanning up from one root, lit tips on the left-hand blades.
Canvas fern() {
    Canvas c(T, T);
    struct Leaf {
        double angle, length;
        Rgba body;
    };
    const Leaf leaves[] = {
        {-160, 6.5, pal::GREEN},      {-20, 6.5, pal::GREEN},      {-135, 8, pal::GREEN_MID},
        {-45, 8, pal::GREEN},         {-112, 9.5, pal::GREEN_MID}, {-68, 9.5, pal::GREEN_MID},
        {-90, 8.5, pal::GREEN_LIGHT},
    };
    for (const Leaf& l : leaves) {
        const double rad = l.angle * 3.14159265358979323846 / 180.0;
        const double ex = 8 + std::cos(rad) * l.length, ey = 13.5 + std::sin(rad) * l.length;
        c.thick_line(8, 13.5, ex, ey, 1.6, l.body);
        if (l.angle < -80) c.set(static_cast<int>(ex), static_cast<int>(ey), pal::GREEN_PALE);
    }
    c.fill_ellipse(8, 13, 3, 1.6, pal::GREEN_DARK);
    c.outline(pal::OUTLINE);
    ground_shadow(c, 8, 14, 5.5, 1.6);
    return c;
}

// The breakable boulder; its body fills the rock's hit box (12 × 11 at pixel (2, 4)).
Canvas boulder() {
    Canvas c(T, T);
    c.fill_polygon({{3, 8}, {5, 5}, {9, 4}, {12, 5}, {14, 8}, {14, 13}, {11, 15}, {4, 15}, {2, 12}},
                   pal::GREY);
    shade_mask(c, art::pal::R_GREY);
    // Facets and a crack.
    c.paint(5, 6, pal::GREY_LIGHT);
    c.paint(6, 6, pal::GREY_LIGHT);
    c.paint(6, 5, pal::WHITE);
    c.paint(4, 8, pal::GREY_LIGHT);
    c.paint(9, 8, pal::GREY_DARK);
    c.paint(10, 9, pal::GREY_DARK);
    c.paint(10, 10, pal::GREY_DARK);
    c.paint(11, 11, pal::GREY_DARK);
    c.paint(8, 9, pal::GREY_LIGHT);
    for (int x = 3; x < 14; ++x)
        if (c.get(x, 13).a > 0 && !(c.get(x, 13) == pal::GREY_DARK)) c.set(x, 13, pal::GREY_DARK);
    // Moss on the top.
    c.paint(9, 5, pal::GREEN_MID);
    c.paint(10, 5, pal::GREEN_LIGHT);
    c.paint(11, 6, pal::GREEN_MID);
    c.paint(8, 5, pal::GREEN);
    c.outline(pal::OUTLINE);
    ground_shadow(c, 8.5, 14.5, 6.5, 1.8);
    return c;
}

// The stump: ringed top face over bark sides, inside its hit box (12 × 10 at pixel (2, 5)).
const PixelMap STUMP = {
    "................", "................", "................", "................",
    "................", "....########....", "...#tttttttt#...", "..#tnnnnnnnnt#..",
    "..#tnttttttnt#..", "..#ttnnnnnntn#..", "..#nttttttttB#..", "..#nBnBBnBBBb#..",
    "..#nBnBBnBBbb#..", ".#nnBnBBbBBbbb#.", ".#nB##BBb##Bbb#.", "..##..####..##..",
};

Canvas stump() {
    Canvas c = from_map(STUMP);
    ground_shadow(c, 8, 14.5, 7, 1.6);
    return c;
}

}  // namespace

art::Canvas floor_sheet() {
    Canvas sheet(FLOOR_COLS * T, FLOOR_ROWS * T);
    sheet.paste(grass_tile(), 0 * T, 12 * T);
    stamp(sheet, DAISIES, 1 * T, 12 * T);
    stamp(sheet, TALL_GRASS, 2 * T, 12 * T);
    stamp(sheet, PEBBLES, 3 * T, 12 * T);
    stamp(sheet, CLOVER, 4 * T, 12 * T);
    stamp(sheet, BUTTERCUPS, 3 * T, 11 * T);
    return sheet;
}

art::Canvas nature_sheet() {
    Canvas sheet(NATURE_COLS * T, NATURE_ROWS * T);
    sheet.paste(oak(), 0 * T, 0 * T);
    sheet.paste(pine(), 16 * T, 0 * T);
    sheet.paste(birch(), 18 * T, 0 * T);
    sheet.paste(round_bush(), 0 * T, 10 * T);
    sheet.paste(berry_bush(), 1 * T, 10 * T);
    sheet.paste(flower_bush(), 2 * T, 10 * T);
    sheet.paste(fern(), 3 * T, 10 * T);
    sheet.paste(boulder(), 7 * T, 12 * T);
    sheet.paste(stump(), 15 * T, 9 * T);
    return sheet;
}

}  // namespace scenery
