// The slime (squash-and-stretch hop) and the bat (wing flaps), four facings each.
#include <array>

#include "chars.h"
#include "figure.h"

namespace art {
namespace {

constexpr int CELL = 16;
enum Facing { DOWN = 0, UP = 1, LEFT = 2, RIGHT = 3 };

// One hop of the slime: resting, squashed for the jump, stretched in the air, landing.
struct Blob {
    double rx;      // half width
    double height;  // pixels from the sole up to the crown
    int lift;       // pixels off the ground
};
constexpr std::array<Blob, 4> HOP{{
    {5.5, 8.0, 0},
    {6.0, 6.0, 0},
    {4.5, 10.0, 2},
    {6.0, 7.0, 0},
}};

Canvas slime_cell(int facing, int frame) {
    Figure f(CELL, CELL, facing == LEFT);
    const int body = f.part(pal::R_TEAL);
    const Blob& b = HOP[static_cast<size_t>(frame)];
    const int sole = 12 - b.lift;
    const double top = sole + 1 - b.height;
    // A dome: the upper half of an ellipse standing on a flat base.
    f.ellipse(body, 8.0, sole + 1 - 1.5, b.rx, b.height - 1.5);
    for (int y = sole + 1; y < CELL; ++y)
        for (int x = 0; x < CELL; ++x) f.erase(x, y);
    // Round off the base so the blob does not end in single-pixel spikes.
    for (int x = 0; x < CELL; ++x)
        if (x + 0.5 < 8 - b.rx + 1 || x + 0.5 > 8 + b.rx - 1) f.erase(x, sole);
    // Darker belly on the ground side, a glossy highlight up left.
    for (int x = 0; x < CELL; ++x) f.tone(x, sole, 0);
    const int hx = static_cast<int>(8 - b.rx * 0.5);
    const int hy = static_cast<int>(top + 2);
    f.ink(hx, hy, pal::WHITE);
    f.ink(hx + 1, hy - 1, pal::CYAN);
    f.ink(hx, hy + 1, pal::TEAL_LIGHT);

    const int eye_y = static_cast<int>(sole - b.height * 0.45);
    if (facing == DOWN) {
        f.ink_rect(6, eye_y, 1, 2, pal::OUTLINE);
        f.ink_rect(9, eye_y, 1, 2, pal::OUTLINE);
        f.ink(7, eye_y + 2, pal::TEAL_DARK);
        f.ink(8, eye_y + 2, pal::TEAL_DARK);
    } else if (facing == LEFT || facing == RIGHT) {
        // Eyes slide toward the side it is heading to (mirroring handles the left).
        f.ink_rect(9, eye_y, 1, 2, pal::OUTLINE);
        f.ink_rect(11, eye_y, 1, 2, pal::OUTLINE);
        f.ink(10, eye_y + 2, pal::TEAL_DARK);
    } else {
        f.ink(10, eye_y, pal::TEAL_LIGHT);  // a second gleam on its back
    }
    return f.render_outlined(1, false);
}

// Wing tip positions over one flap: up, level, down, level.
struct Flap {
    double tip_x;  // distance of the tip from the body's centre
    double tip_y;
    int body_dy;  // the body rises a little on the down-stroke
};
constexpr std::array<Flap, 4> FLAPS{{
    {5.0, 1.5, 1},
    {5.5, 4.5, 0},
    {5.0, 10.0, -1},
    {5.5, 4.5, 0},
}};

void wing(Figure& f, int id, double sx, double sy, const Flap& fl, int side, double reach) {
    const double tx = sx + side * fl.tip_x * reach;
    const double ty = fl.tip_y + (sy - 7.0);
    // Leading edge from shoulder to tip, then a scalloped trailing edge back to the body.
    const double mx = sx + side * fl.tip_x * reach * 0.55;
    const double my = (sy + ty) / 2 + 2.5;
    f.poly(id, {{sx, sy - 1}, {tx, ty}, {tx - side * 0.5, ty + 2.5}, {mx, my}, {sx, sy + 2.5}});
}

Canvas bat_cell(int facing, int frame) {
    Figure f(CELL, CELL, facing == LEFT);
    const Flap& fl = FLAPS[static_cast<size_t>(frame)];
    const int wing_part = f.part(Ramp{pal::PURPLE_DARK, pal::PURPLE, pal::PURPLE_LIGHT});
    const int body = f.part(Ramp{pal::INK, pal::GREY_DARK, pal::GREY});
    const int ear = f.part(Ramp{pal::PURPLE, pal::PINK, pal::PINK});
    const double cy = 7.0 + fl.body_dy;
    wing(f, wing_part, 7.0, cy, fl, -1, 1.0);
    wing(f, wing_part, 9.0, cy, fl, 1, 1.0);
    f.ellipse(body, 8.0, cy + 1, 2.6, 3.0);
    const int y = static_cast<int>(cy);
    if (facing == UP) {
        f.px(ear, 6, y - 3);
        f.px(ear, 9, y - 3);
        f.px(body, 6, y - 2);
        f.px(body, 9, y - 2);
    } else if (facing == DOWN) {
        f.px(ear, 6, y - 3);
        f.px(ear, 6, y - 2);
        f.px(ear, 9, y - 3);
        f.px(ear, 9, y - 2);
        f.ink(7, y, pal::RED_LIGHT);
        f.ink(8, y, pal::RED_LIGHT);
        f.ink(7, y + 2, pal::WHITE);
        f.ink(8, y + 2, pal::WHITE);
    } else {
        // Head turned toward the flight: one ear behind, eye and fang in front.
        f.px(ear, 7, y - 3);
        f.px(ear, 7, y - 2);
        f.px(ear, 10, y - 2);
        f.ink(9, y, pal::RED_LIGHT);
        f.ink(10, y, pal::RED_LIGHT);
        f.ink(10, y + 2, pal::WHITE);
    }
    return f.render_outlined(1, true);
}

template <typename Cell>
Canvas monster_sheet(Cell cell) {
    Canvas sheet(4 * CELL, 4 * CELL);
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) sheet.paste(cell(col, row), col * CELL, row * CELL);
    return sheet;
}

}  // namespace

Canvas slime_sheet() {
    return monster_sheet(slime_cell);
}
Canvas bat_sheet() {
    return monster_sheet(bat_cell);
}

}  // namespace art
