// The cyclop: a hunched one-eyed brute with a club, drawn facing right in 50x50 frames.
#include <cmath>
#include <vector>

#include "chars.h"
#include "figure.h"

namespace art {
namespace {

constexpr int FRAME = 50;
constexpr int WALK_FRAMES = 6;
constexpr int WINDUP_FRAMES = 4;
constexpr double PI = 3.14159265358979323846;
constexpr int SOLE = 40;  // lowest row of the feet: the picture reaches 9 pixels below them

const Ramp HIDE{pal::PURPLE_DARK, pal::PURPLE, pal::PURPLE_LIGHT};
const Ramp FAR_HIDE{pal::INK, pal::PURPLE_DARK, pal::PURPLE};
const Ramp BELLY{pal::PURPLE, pal::PURPLE_LIGHT, pal::PINK};

struct Stance {
    double near_foot;  // x offset of the near foot from its hip
    double far_foot;
    double near_lift;  // pixels the foot is off the ground
    double far_lift;
    double bob;         // body drop in pixels
    double lean;        // body shift forward in pixels
    double club_angle;  // degrees: 0 hangs down-forward, 180 straight up over the head
    double tremble;     // wind-up shiver
    bool glare;
};

void draw_cyclop(Figure& f, const Stance& s) {
    const int far_leg = f.part(FAR_HIDE);
    const int far_arm = f.part(FAR_HIDE);
    const int leg = f.part(HIDE);
    const int body = f.part(HIDE);
    const int belly = f.part(BELLY);
    const int cloth = f.part(pal::R_BROWN);
    const int head = f.part(HIDE);
    const int horn = f.part(pal::R_BONE);
    const int eye = f.part(Ramp{pal::GREY_LIGHT, pal::WHITE, pal::WHITE});
    const int arm = f.part(HIDE);
    const int club = f.part(pal::R_WOOD);
    const int stud = f.part(pal::R_STEEL);
    f.rim(arm, pal::PURPLE_DARK);
    f.rim(head, pal::PURPLE_DARK);
    f.rim(belly, pal::PURPLE);

    const double bx = 23 + s.lean + s.tremble;
    const double by = 22 + s.bob;

    // Legs: short pillars from the hips to broad feet.
    auto draw_leg = [&](int id, double hip_x, double foot_dx, double lift) {
        const double fx = hip_x + foot_dx;
        const double fy = SOLE - lift;
        f.line(id, hip_x, by + 6, fx, fy - 2, 6.0);
        f.ellipse(id, fx + 1.5, fy - 0.5, 4.0, 2.0);
    };
    draw_leg(far_leg, bx + 4, s.far_foot, s.far_lift);

    // Far arm hangs behind the body.
    f.line(far_arm, bx - 4, by - 6, bx - 7 - s.near_foot * 0.4, by + 6, 4.5);
    f.ellipse(far_arm, bx - 7 - s.near_foot * 0.4, by + 7, 2.5, 2.5);

    draw_leg(leg, bx - 3, s.near_foot, s.near_lift);

    // Hunched barrel of a body with a pale belly and a loincloth.
    f.ellipse(body, bx, by, 11.0, 9.5);
    f.ellipse(body, bx - 2, by - 5, 8.0, 6.0);  // the hump of the shoulders
    f.ellipse(belly, bx + 4, by + 3, 6.5, 6.5);
    f.poly(cloth, {{bx - 10, by + 4}, {bx + 10, by + 5}, {bx + 9, by + 10}, {bx - 9, by + 9}});
    f.poly(cloth,
           {{bx + 1, by + 8}, {bx + 7, by + 8}, {bx + 6, by + 14 - s.bob}, {bx + 2, by + 14}});
    f.ink(static_cast<int>(bx + 3), static_cast<int>(by + 7), pal::GOLD);

    // Head sunk between the shoulders, pushed forward.
    const double hx = bx + 7;
    const double hy = by - 10;
    f.ellipse(head, hx, hy, 7.5, 7.0);
    f.line(horn, hx - 2, hy - 6, hx - 4, hy - 11, 2.5);
    f.px(horn, static_cast<int>(hx - 5), static_cast<int>(hy - 12));
    // The one eye.
    const double ex = hx + 2.5;
    const double ey = hy - 1;
    f.ellipse(eye, ex, ey, 3.2, 3.0);
    const Rgba iris = s.glare ? pal::RED_LIGHT : pal::GOLD;
    f.ink_rect(static_cast<int>(ex), static_cast<int>(ey - 1), 2, 2, iris);
    f.ink(static_cast<int>(ex + 1), static_cast<int>(ey - 1), pal::OUTLINE);
    f.ink(static_cast<int>(ex + 1), static_cast<int>(ey), pal::OUTLINE);
    f.ink(static_cast<int>(ex), static_cast<int>(ey - 1), s.glare ? pal::ORANGE : pal::GOLD_LIGHT);
    // Heavy brow and a tusked mouth.
    f.ink_line(static_cast<int>(ex - 3), static_cast<int>(ey - 4), static_cast<int>(ex + 3),
               static_cast<int>(ey - 3), pal::PURPLE_DARK);
    f.ink_line(static_cast<int>(hx), static_cast<int>(hy + 4), static_cast<int>(hx + 6),
               static_cast<int>(hy + 4), pal::OUTLINE);
    f.ink(static_cast<int>(hx + 1), static_cast<int>(hy + 3), pal::WHITE);
    f.ink(static_cast<int>(hx + 5), static_cast<int>(hy + 3), pal::WHITE);

    // Near arm and club; the club swings about the shoulder.
    const double sx = bx + 3;
    const double sy = by - 5;
    const double a = s.club_angle * PI / 180.0;
    // Angle 0 points down and a little forward; positive turns up through the front.
    const double dx = std::sin(a + 0.35);
    const double dy = std::cos(a + 0.35);
    const double hand_x = sx + dx * 9;
    const double hand_y = sy + dy * 9;
    f.line(arm, sx, sy, hand_x, hand_y, 5.5);
    f.ellipse(arm, sx, sy, 4.0, 3.5);
    f.ellipse(arm, hand_x, hand_y, 3.0, 3.0);
    const double cx = hand_x + dx * 11;
    const double cy = hand_y + dy * 11;
    f.line(club, hand_x - dx * 2, hand_y - dy * 2, cx, cy, 3.0);
    f.ellipse(club, cx, cy, 4.0, 4.0);
    f.px(stud, static_cast<int>(cx + dy * 3), static_cast<int>(cy - dx * 3));
    f.px(stud, static_cast<int>(cx - dy * 3), static_cast<int>(cy + dx * 3));
    f.px(stud, static_cast<int>(cx + dx * 3.5), static_cast<int>(cy + dy * 3.5));
    f.ellipse(arm, hand_x, hand_y, 2.5, 2.5);
}

Canvas frame_of(const Stance& s) {
    Figure f(FRAME, FRAME);
    draw_cyclop(f, s);
    return f.render_outlined(1, true);
}

}  // namespace

Canvas cyclop_walk_strip() {
    std::vector<Canvas> frames;
    for (int i = 0; i < WALK_FRAMES; ++i) {
        const double ph = 2 * PI * i / WALK_FRAMES;
        Stance s{};
        s.near_foot = 5 * std::cos(ph);
        s.far_foot = -5 * std::cos(ph);
        s.near_lift = std::max(0.0, 2.5 * std::sin(ph));
        s.far_lift = std::max(0.0, -2.5 * std::sin(ph));
        s.bob = std::fabs(std::cos(ph)) > 0.6 ? 1 : 0;  // heaviest when both feet are down
        s.lean = 0;
        s.club_angle = 55 - 12 * std::cos(ph);
        frames.push_back(frame_of(s));
    }
    return hstrip(frames);
}

Canvas cyclop_hit_strip() {
    std::vector<Canvas> frames;
    for (int i = 0; i < WINDUP_FRAMES; ++i) {
        Stance s{};
        s.near_foot = 4;
        s.far_foot = -5;
        s.bob = 1;
        s.lean = -2;
        s.club_angle = 225 + (i % 2) * 6;
        s.tremble = (i % 2 == 0) ? 0 : 1;
        s.glare = i % 2 == 1;
        frames.push_back(frame_of(s));
    }
    return hstrip(frames);
}

}  // namespace art
