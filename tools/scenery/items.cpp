// Item pictures (pickup heart, weapon slot icons, weapons in hand), the eleven upgrade icons
// and the heads-up heart strip.
#include <cmath>
#include <vector>

#include "draw.h"
#include "scenery.h"

namespace scenery {

namespace {

using art::Canvas;
using art::Rgba;
namespace pal = art::pal;

// Bodies are drawn flat in a ramp's middle tone, then lit from the top left by rim_light.
const std::vector<art::Ramp> RAMPS = {pal::R_RED,    pal::R_GOLD, pal::R_STEEL,
                                      pal::R_WOOD,   pal::R_LEAF, pal::R_BLUE,
                                      pal::R_PURPLE, pal::R_SKIN, pal::R_TEAL};

// The order matters: rim_light has to see the bare silhouette, and an outline drawn first would
// put OUTLINE pixels between each body and the empty cells around it. The canvas comes in by
// value, so the caller's own stays unchanged.
Canvas finish(Canvas c) {
    c.rim_light(RAMPS);
    c.outline(pal::OUTLINE);
    return c;
}

// ---- hearts ----

// The heads-up heart: 10 × 9, split into quarters at column 5 and row 4.
const PixelMap SMALL_HEART = {
    ".XXX..XXX.", "XXXXXXXXXX", "XXXXXXXXXX", "XXXXXXXXXX", "XXXXXXXXXX",
    ".XXXXXXXX.", "..XXXXXX..", "...XXXX...", "....XX....",
};

// Answers false beyond the map as well as on its dots, so heart() can ask about the neighbours of
// border pixels without checks of its own. The row test has to stay ahead of m[y], or a bad row
// would be indexed.
bool in_heart(const PixelMap& m, int x, int y) {
    return y >= 0 && y < static_cast<int>(m.size()) && x >= 0 &&
           x < static_cast<int>(m[y].size()) && m[y][x] == 'X';
}

// Quarters fill clockwise from the bottom left, so two quarters are the left half.
int quarter_of(int x, int y) {
    const bool left = x < 5, top = y < 4;
    if (left && !top) return 1;
    if (left && top) return 2;
    if (!left && top) return 3;
    return 4;
}

// Paints the heart with q quarters full at (ox, oy); the empty part is a dark vessel.
void heart(Canvas& c, const PixelMap& m, int ox, int oy, int q) {
    for (int y = 0; y < static_cast<int>(m.size()); ++y) {
        for (int x = 0; x < static_cast<int>(m[y].size()); ++x) {
            if (!in_heart(m, x, y)) continue;
            // Quarter numbers start at 1, so q = 0 fills nothing and q = 4 fills all. With q = 2
            // the pixel (7, 2) lies in quarter 3 and stays dark, while (3, 5) lies in quarter 1
            // and is red.
            const bool full = quarter_of(x, y) <= q;
            const bool lit = !in_heart(m, x - 1, y) || !in_heart(m, x, y - 1);
            const bool shade = !in_heart(m, x + 1, y) || !in_heart(m, x, y + 1);
            Rgba col = full ? pal::RED : pal::INK;
            // Shade is tested first, so a pixel open on both sides takes the dark tone. At (3, 0)
            // the cell to the right is a gap and the cell above is off the map, which sets both
            // flags, and a full heart gets RED_DARK there.
            if (shade)
                col = full ? pal::RED_DARK : pal::OUTLINE;
            else if (lit)
                col = full ? pal::RED_LIGHT : pal::GREY_DARK;
            c.set(ox + x, oy + y, col);
        }
    }
    // Shine on the upper left lobe of the filled part.
    if (quarter_of(1, 1) <= q) {
        // The guard asks about (1, 1), which is in quarter 2, and all three shine pixels share
        // that quarter, so the shine shows from q = 2 upward and never on the empty vessel.
        c.set(ox + 1, oy + 1, pal::WHITE);
        c.set(ox + 2, oy + 1, pal::PINK);
        c.set(ox + 1, oy + 2, pal::PINK);
    }
    c.outline(pal::OUTLINE);
}

Canvas heart_frame(int q) {
    Canvas c(16, 16);
    // At offset (3, 4) the art spans columns 3 to 12 and rows 4 to 12, which leaves empty cells on
    // all four sides for the outline.
    heart(c, SMALL_HEART, 3, 4, q);
    return c;
}

// ---- weapons ----

const PixelMap SWORD = {
    "................", "..............w.", ".............w3.", "............w32.",
    "...........w32..", "..........w32...", ".........w32....", "........w32.....",
    "...Y...w32......", "...lY.w32.......", "....lYY2........", ".....YlY........",
    "....B.lYl.......", "...B....Y.......", "..YY............", "..YY............",
};

const PixelMap LANCE = {
    "................", "...........33w..", "..........3ww3..", "..........w3322.",
    "...........322..", ".........Re.2...", "........RRe.....", ".......tRR......",
    "......tn........", ".....tn.........", "....tn..........", "...tn...........",
    "..tn............", ".tn.............", "................", "................",
};

const PixelMap WAND = {
    "................", "...........w....", "..........QQQ...", "..w......QiwQQ..",
    ".........QiiQQ..", "..........QQQ...", ".........lY.....", "........tn......",
    ".......tn.......", "......tn........", ".....tn.........", "....tn..........",
    "...tn...........", "..lY............", "................", "................",
};

// Weapons held in the hand, drawn pointing down (their tips at the bottom).
const PixelMap LANCE_HAND = {
    "...tn...", "...tn...", "...tn...", "...tn...", "...tn...", "...tn...", "...tn...", "...tn...",
    "...tn...", "...tn...", "...tn...", "...tn...", "..YlYY..", "..eRRR..", "..RRRr..", "..3ww2..",
    ".3ww322.", ".3w3322.", ".3w3322.", "..w332..", "..3322..", "...32...", "...32...", "...2....",
};

const PixelMap SWORD_HAND = {
    "...YY...", "...nB...", "...nB...", "YlllYYYy", "...w32..", "...w32..", "...w32..", "...w32..",
    "...w32..", "...w32..", "...w32..", "...w32..", "...w32..", "...w2...", "...w....",
};

const PixelMap WAND_HAND = {
    "..lY..", "..tn..", "..tn..", "..tn..", "..tn..", "..tn..", "..tn..",
    "..tn..", "..Yy..", ".QQQq.", ".Qiwq.", ".QiiQ.", "..QQ..",
};

// These maps carry their light and dark tones in their letters, so unlike finish() this adds an
// outline and no rim light.
Canvas weapon(const PixelMap& m) {
    Canvas c = from_map(m);
    c.outline(pal::OUTLINE);
    return c;
}

// ---- upgrade icons ----

const PixelMap ICON_HEART = {
    "................", "................", "................", "................",
    "..RRRR..RRRR....", ".RRRRRRRRRRRR...", ".RRRRRRRRRRRR...", ".RRRRRRRRRRRR...",
    ".RRRRRRRRRRRR...", "..RRRRRRRRRR....", "...RRRRRRRR.....", "....RRRRRR......",
    ".....RRRR.......", "......RR........", "................", "................",
};

const PixelMap PLUS = {
    "..l..", "..l..", "llwll", "..l..", "..l..",
};

const PixelMap ICON_SPEED = {
    "................", "................", "......vvvvv.....", "w.....wwwww.....",
    "ww....UUUUU.....", ".www..UUUUU.....", "ww33w.UUUUU.....", ".www3wUUUUU.....",
    "..ww3wUUUUUU....", "....33UUUUUUUU..", "......UUUUUUUUU.", "..w...UUUUUUUUU.",
    "......nnnnnnnnn.", "................", "................", "................",
};

const PixelMap ICON_HASTE = {
    "................", "..........YYYY..", ".........YYYY...", "........YYYY....",
    ".......YYYY.....", "......YYYY......", ".....YYYYYYYY...", "....YYYYYYYY....",
    ".......YYYY.....", "......YYYY......", ".....YYY........", "....YYY.........",
    "...YY...........", "..Y.............", "................", "................",
};

const PixelMap ICON_HEAL = {
    "................", "................", "......mmmm......", "......mmmm......",
    "......mmmm......", "......mmmm......", "..mmmmmmmmmmmm..", "..mmmmmmmmmmmm..",
    "..mmmmmmmmmmmm..", "..mmmmmmmmmmmm..", "......mmmm......", "......mmmm......",
    "......mmmm......", "......mmmm......", "................", "................",
};

const PixelMap ICON_REACH = {
    "................", "................", "................", "................",
    ".c............c.", ".c...c....c...c.", ".c..cc....cc..c.", ".cccccccccccccc.",
    ".cccccccccccccc.", ".c..cc....cc..c.", ".c...c....c...c.", ".c............c.",
    "................", "................", "................", "................",
};

// The side trails step one column per row along two diagonals, from (3, 6) and (11, 6), and meet
// at (7, 10). Row 8 is blank, which breaks them into dashes.
const PixelMap ICON_MULTISHOT = {
    "................", ".......QQ.......", "..QQ..QiwQ..QQ..", ".QiwQ.QiiQ.QiwQ.",
    ".QiiQ..QQ..QiiQ.", "..QQ...i...QQ...", "...i.......i....", "....i..i..i.....",
    "................", "......i.i.......", ".......i........", "................",
    "................", "................", "................", "................",
};

const PixelMap ICON_VAMPIRE = {
    "................", "................", "..RRRRRRRRRRRR..", ".RRRRRRRRRRRRRR.",
    ".RRwwRRRRRRwwRR.", "..Rww......wwR..", "...ww......ww...", "...ww......ww...",
    "....w......w....", "................", ".......R........", "......RRR.......",
    "......RRR.......", ".....RRRRR......", "......RRR.......", "................",
};

const PixelMap ICON_KNOCKBACK = {
    "................", "................", ".....333333333..", "ww...333333333..",
    ".....3311133333.", ".www.333333333..", ".....333333333..", "ww.......YY.....",
    "..........nn....", "..........nn....", "..........nn....", "..........nn....",
    "..........nn....", "..........nn....", "..........YY....", "................",
};

// Damage: a burst of sparks around a white-hot core.
Canvas icon_damage() {
    Canvas c(16, 16);
    constexpr double PI = 3.14159265358979323846;
    // Sixteen corners 22.5 degrees apart close the circle, and alternating radii turn them into
    // eight points. With y growing downward, a turn of -90 starts at the top: the first corner of
    // the red star is (8, 0.4).
    auto star = [&](double outer, double inner, double turn, Rgba col) {
        std::vector<art::Point> pts;
        for (int i = 0; i < 16; ++i) {
            const double a = (turn + i * 22.5) * PI / 180.0;
            const double r = (i % 2 == 0) ? outer : inner;
            pts.push_back({8 + std::cos(a) * r, 8 + std::sin(a) * r});
        }
        c.fill_polygon(pts, col);
    };
    // Layers go from back to front. The orange star is turned by one corner, so its tips fall at
    // the red star's inner corners and reach 5.4 where red stops at 3.6, showing between the red
    // points.
    star(7.6, 3.6, -90, pal::RED);
    star(5.4, 2.8, -90 + 22.5, pal::ORANGE);
    c.disc(8, 8, 2.6, pal::GOLD_LIGHT);
    c.disc(7.6, 7.6, 1.2, pal::WHITE);
    c.outline(pal::OUTLINE);
    return c;
}

Canvas icon_heart() {
    Canvas c = finish(from_map(ICON_HEART));
    c.set(3, 5, pal::WHITE);
    c.set(4, 5, pal::PINK);
    c.set(3, 6, pal::PINK);
    Canvas plus = from_map(PLUS);
    plus.outline(pal::OUTLINE);
    // The plus is outlined on a canvas of its own, with a free cell on each side for the ring,
    // then laid over the heart's upper right at columns 9 to 15 and rows 0 to 6.
    Canvas big(7, 7);
    big.blit(from_map(PLUS), 1, 1);
    big.outline(pal::OUTLINE);
    c.blit(big, 9, 0);
    return c;
}

Canvas icon_with_sparkle(const PixelMap& m, int sx, int sy) {
    // The sparkle goes on after the outline, so it has no dark ring. It overwrites what it lands
    // on, so the map should be empty there: for the wand's (13, 9) the arms reach columns 12 to 14
    // and rows 8 to 10.
    Canvas c = weapon(m);
    c.set(sx, sy, pal::WHITE);
    c.set(sx - 1, sy, pal::GOLD_LIGHT);
    c.set(sx + 1, sy, pal::GOLD_LIGHT);
    c.set(sx, sy - 1, pal::GOLD_LIGHT);
    c.set(sx, sy + 1, pal::GOLD_LIGHT);
    return c;
}

}  // namespace

std::vector<Output> item_pictures() {
    Canvas pickup(16, 16);
    heart(pickup, SMALL_HEART, 3, 4, 4);
    // Set after heart() has drawn its outline, so this glint beyond the upper right lobe stays a
    // lone white pixel.
    pickup.set(13, 3, pal::WHITE);
    return {
        {"items/heart.png", pickup},
        {"items/sword.png", weapon(SWORD)},
        {"items/lance.png", weapon(LANCE)},
        {"items/wand.png", weapon(WAND)},
        {"items/lance_hand.png", weapon(LANCE_HAND)},
        {"items/sword_hand.png", weapon(SWORD_HAND)},
        {"items/wand_hand.png", weapon(WAND_HAND)},
    };
}

// The lance and wand icons are made from the item maps, so a change to LANCE or WAND alters two
// pictures each.
std::vector<Output> icon_pictures() {
    return {
        {"icons/heart.png", icon_heart()},
        {"icons/damage.png", icon_damage()},
        {"icons/speed.png", finish(from_map(ICON_SPEED))},
        {"icons/haste.png", finish(from_map(ICON_HASTE))},
        {"icons/heal.png", finish(from_map(ICON_HEAL))},
        {"icons/reach.png", finish(from_map(ICON_REACH))},
        {"icons/lance.png", icon_with_sparkle(LANCE, 4, 4)},
        {"icons/wand.png", icon_with_sparkle(WAND, 13, 9)},
        {"icons/multishot.png", finish(from_map(ICON_MULTISHOT))},
        {"icons/vampire.png", finish(from_map(ICON_VAMPIRE))},
        {"icons/knockback.png", finish(from_map(ICON_KNOCKBACK))},
    };
}

art::Canvas hearts_strip() {
    std::vector<Canvas> frames;
    // The frame index equals the number of full quarters: frame 0 is empty, frame 2 has its left
    // half full, frame 4 is full.
    for (int q = 0; q <= 4; ++q) frames.push_back(heart_frame(q));
    return art::hstrip(frames);
}

}  // namespace scenery
