// The Red Samurai: lacquered armour, golden horns, a black banner and a long blade; 96x96 frames.
#include <array>
#include <cmath>
#include <vector>

#include "chars.h"
#include "figure.h"

namespace art {
namespace {

// Frame width and height, also the bound of the loops in slash_trail. The literal 48 in draw_boss
// and boss_attack_strip is half of it and has to change with it.
constexpr int FRAME = 96;
constexpr double PI = 3.14159265358979323846;

// Lowest row of the feet per pose: the picture reaches 4, 15 or 19 pixels below them.
constexpr int SOLE_STAND = FRAME - 1 - 4;
// Row 80, eleven above the standing sole, which moves the whole figure up because draw_boss
// measures from the sole.
constexpr int SOLE_ATTACK = FRAME - 1 - 15;
constexpr int SOLE_CHARGE = FRAME - 1 - 19;

const Ramp ARMOUR{pal::RED_DARK, pal::RED, pal::RED_LIGHT};
const Ramp CLOTH{pal::OUTLINE, pal::INK, pal::GREY_DARK};
const Ramp IRON{pal::INK, pal::GREY_DARK, pal::GREY};
const Ramp BANNER{pal::OUTLINE, pal::INK, pal::PURPLE_DARK};

// The defaults form the standing pose, so a strip function sets only what differs. Positive y is
// down. Both hand offsets start from cx and Y(40): the default guard_y of -26 puts the sword hand
// at Y(14), level with the shoulders.
struct BossPose {
    int sole = SOLE_STAND;
    double lean = 0;    // body shift in x (toward the facing side)
    double bob = 0;     // body drop
    double crouch = 0;  // legs bent: hips lowered and knees out
    // Moves the feet in opposite directions by up to 3 pixels. Without a crouch, 1 brings them in
    // to cx - 4 and cx + 4, while -1 spreads them to cx - 10 and cx + 10.
    double step = 0;    // -1..1: which foot is ahead
    double lift_l = 0;
    double lift_r = 0;
    double sword = 110;    // blade angle in degrees, 0 = right, 90 = down (screen)
    double guard_x = -18;  // sword hand relative to the body centre
    double guard_y = -26;
    double off_x = 16;  // free hand
    double off_y = -26;
    bool arms_up = false;  // the roar
    double head_up = 0;
    Rgba eyes = pal::GOLD_LIGHT;
    bool mouth_open = false;
    bool two_hands = false;  // both hands on the hilt, swinging from the leading shoulder
};

// Builds the figure from one pose around two anchors: the feet hang on H, while hips, trunk, head
// and hands hang on top through Y. Changing bob or crouch therefore moves the body and bends the
// legs but leaves the soles in place.
void draw_boss(Figure& f, const BossPose& p) {
    const int banner = f.part(BANNER);
    const int pole = f.part(pal::R_BROWN);
    const int leg = f.part(CLOTH);
    const int shin = f.part(ARMOUR);
    const int foot = f.part(IRON);
    const int skirt = f.part(ARMOUR);
    const int body = f.part(ARMOUR);
    const int obi = f.part(CLOTH);
    const int arm = f.part(CLOTH);
    const int sode = f.part(ARMOUR);
    const int neck = f.part(ARMOUR);
    const int helm = f.part(ARMOUR);
    const int mask = f.part(IRON);
    const int horn = f.part(pal::R_GOLD);
    const int hand = f.part(IRON);
    const int hilt = f.part(CLOTH);
    const int guard = f.part(pal::R_GOLD);
    const int blade = f.part(pal::R_STEEL);
    f.rim(sode, pal::RED_DARK);
    f.rim(arm, pal::OUTLINE);
    f.rim(skirt, pal::RED_DARK);
    f.rim(helm, pal::RED_DARK);

    const double H = p.sole + 1;
    const double cx = 48 + p.lean;
    // Standing gives 92 - 58 = 34. The charge gives 77 - 58 + 4 = 23, where the 4 is its crouch.
    const double top = H - 58 + p.bob + p.crouch;  // top of the body column (shoulders at +12)
    auto Y = [&](double dy) { return top + dy; };

    // Banner on a pole behind the back.
    f.line(pole, cx + 9, Y(0), cx + 9, Y(-17) - p.head_up, 1.6);
    // Only the two upper corners follow head_up, so the cloth stretches when the head rises and
    // its lower hem stays put.
    f.poly(banner, {{cx + 10, Y(-16) - p.head_up},
                    {cx + 22, Y(-14) - p.head_up},
                    {cx + 21, Y(2)},
                    {cx + 17, Y(0)},
                    {cx + 10, Y(3)}});
    // Four pixels around (cx + 16, Y(-8)) form a small hollow diamond, the crest on the cloth.
    f.ink(static_cast<int>(cx + 15), static_cast<int>(Y(-8)), pal::GOLD);
    f.ink(static_cast<int>(cx + 16), static_cast<int>(Y(-9)), pal::GOLD);
    f.ink(static_cast<int>(cx + 16), static_cast<int>(Y(-7)), pal::GOLD);
    f.ink(static_cast<int>(cx + 17), static_cast<int>(Y(-8)), pal::GOLD);

    // Legs in dark trousers with red shin guards; knees spread when crouching.
    const double hip_y = Y(42);
    // side is -1 or 1 and mirrors the offsets. The knee sits midway between hip and foot, pushed
    // outward by the crouch. With crouch 4 and no step, the foot is 7 + 3.2 = 10.2 from cx and the
    // knee (5 + 10.2) / 2 + 2.4 = 10.
    auto draw_leg = [&](double side, double lift, double ahead) {
        const double hx = cx + side * 5;
        const double fx = cx + side * (7 + p.crouch * 0.8) + ahead;
        const double fy = H - 1 - lift;
        const double kx = (hx + fx) / 2 + side * p.crouch * 0.6;
        const double ky = (hip_y + fy) / 2;
        f.line(leg, hx, hip_y, kx, ky, 7.0);
        f.line(leg, kx, ky, fx, fy - 2, 6.0);
        f.line(shin, kx, ky + 1, fx, fy - 3, 5.0);
        f.ellipse(foot, fx + side * 0.5, fy - 0.5, 4.0, 2.0);
    };
    // The step has opposite signs for the two legs, so they swing against each other.
    draw_leg(-1, p.lift_l, p.step * 3);
    draw_leg(1, p.lift_r, -p.step * 3);

    // Armoured skirt of laced plates.
    f.poly(skirt, {{cx - 12, Y(31)}, {cx + 12, Y(31)}, {cx + 16, Y(45)}, {cx - 16, Y(45)}});
    // The seams widen with the flare of the skirt: half widths 14 at Y(35) and 15 at Y(40), after
    // the cast drops the fraction.
    for (double dy : {35.0, 40.0}) {
        const int w = static_cast<int>(13 + (dy - 31) * 0.3);
        f.ink_line(static_cast<int>(cx - w), static_cast<int>(Y(dy)), static_cast<int>(cx + w),
                   static_cast<int>(Y(dy)), pal::RED_DARK);
    }
    // The pleats spread toward the hem. The cast truncates, so with cx at 48 the lower ends fall
    // on columns 41 and 54, one pixel wider on the left.
    for (double dx : {-5.0, 5.0}) {
        f.ink_line(static_cast<int>(cx + dx), static_cast<int>(Y(32)),
                   static_cast<int>(cx + dx * 1.3), static_cast<int>(Y(44)), pal::OUTLINE);
    }
    for (double dx : {-10.0, 0.0, 10.0})
        f.ink(static_cast<int>(cx + dx), static_cast<int>(Y(37)), pal::GOLD);

    // Cuirass with lames and a golden crest.
    f.poly(body, {{cx - 11, Y(12)}, {cx + 11, Y(12)}, {cx + 10, Y(31)}, {cx - 10, Y(31)}});
    f.ink_line(static_cast<int>(cx - 10), static_cast<int>(Y(21)), static_cast<int>(cx + 10),
               static_cast<int>(Y(21)), pal::RED_DARK);
    f.ink_line(static_cast<int>(cx - 10), static_cast<int>(Y(25)), static_cast<int>(cx + 10),
               static_cast<int>(Y(25)), pal::RED_DARK);
    f.ink_line(static_cast<int>(cx - 9), static_cast<int>(Y(12)), static_cast<int>(cx + 9),
               static_cast<int>(Y(12)), pal::GOLD);
    f.ink(static_cast<int>(cx), static_cast<int>(Y(16)), pal::GOLD_LIGHT);
    f.ink(static_cast<int>(cx - 1), static_cast<int>(Y(17)), pal::GOLD);
    f.ink(static_cast<int>(cx + 1), static_cast<int>(Y(17)), pal::GOLD);
    f.ink(static_cast<int>(cx), static_cast<int>(Y(18)), pal::GOLD);
    // Covers rows Y(29) to Y(31), hiding the join where the cuirass ends and the skirt begins.
    f.rect(obi, static_cast<int>(cx - 11), static_cast<int>(Y(29)), 22, 3);

    // Arms: the sword hand and the free hand.
    const double shoulder_y = Y(14);
    const double sxl = cx - 13;
    const double sxr = cx + 13;
    // Hands are placed from cx and Y(40), so they move along with lean, bob and crouch, and a pose
    // need not correct for these.
    const double gx = cx + p.guard_x;
    const double gy = Y(40) + p.guard_y;
    const double ox = cx + p.off_x;
    const double oy = Y(40) + p.off_y;
    // With both hands on the hilt the sword arm starts at the right shoulder, and the other arm
    // reaches across from a point lower and further in on the left. Otherwise the sword hand
    // belongs to the left shoulder.
    if (p.two_hands) {
        f.line(arm, sxr - 2, shoulder_y, gx, gy, 5.0);
        f.line(arm, sxl + 4, shoulder_y + 2, ox, oy, 4.5);
    } else {
        f.line(arm, sxl, shoulder_y, gx, gy, 5.0);
        f.line(arm, sxr, shoulder_y, ox, oy, 5.0);
    }

    // Great shoulder plates.
    const double lift = p.arms_up ? -3 : 0;
    // Raised arms lift only the outer corners, by 3 pixels. The inner corners stay at the chest,
    // so the plates tilt instead of moving off the body.
    f.poly(sode,
           {{cx - 21, Y(9) + lift}, {cx - 10, Y(10)}, {cx - 10, Y(22)}, {cx - 22, Y(22) + lift}});
    f.poly(sode,
           {{cx + 10, Y(10)}, {cx + 21, Y(9) + lift}, {cx + 22, Y(22) + lift}, {cx + 10, Y(22)}});
    // The outer end of each lace line takes the same lift, keeping it parallel to the tilted
    // plate.
    for (double dy : {14.0, 18.0}) {
        f.ink_line(static_cast<int>(cx - 21), static_cast<int>(Y(dy) + lift),
                   static_cast<int>(cx - 11), static_cast<int>(Y(dy)), pal::RED_DARK);
        f.ink_line(static_cast<int>(cx + 11), static_cast<int>(Y(dy)), static_cast<int>(cx + 21),
                   static_cast<int>(Y(dy) + lift), pal::RED_DARK);
    }

    // Helmet: flared neck guard, bowl, iron mask and the golden horns.
    const double hy = Y(4) - p.head_up;
    // The whole head is placed from hy, so head_up moves the guard, bowl, mask, face and horns
    // together.
    f.poly(neck, {{cx - 9, hy - 3}, {cx + 9, hy - 3}, {cx + 13, hy + 6}, {cx - 13, hy + 6}});
    f.ellipse(helm, cx, hy - 5, 8.5, 6.5);
    f.ink_line(static_cast<int>(cx - 8), static_cast<int>(hy - 2), static_cast<int>(cx + 8),
               static_cast<int>(hy - 2), pal::GOLD);
    // Ten columns, cx - 5 to cx + 4, have their middle between cx - 1 and cx. That is why the eyes
    // at -3, -2 and 1, 2 are symmetric although their offsets are not.
    f.rect(mask, static_cast<int>(cx - 5), static_cast<int>(hy - 2), 10, 8);
    f.ink(static_cast<int>(cx - 3), static_cast<int>(hy), p.eyes);
    f.ink(static_cast<int>(cx - 2), static_cast<int>(hy), p.eyes);
    f.ink(static_cast<int>(cx + 1), static_cast<int>(hy), p.eyes);
    f.ink(static_cast<int>(cx + 2), static_cast<int>(hy), p.eyes);
    f.ink_line(static_cast<int>(cx - 3), static_cast<int>(hy + 3), static_cast<int>(cx + 2),
               static_cast<int>(hy + 3), p.mouth_open ? pal::RED_LIGHT : pal::OUTLINE);
    // An open mouth gains a second, shorter row under the first, which has already changed from
    // the outline colour to red.
    if (p.mouth_open)
        f.ink_line(static_cast<int>(cx - 2), static_cast<int>(hy + 4), static_cast<int>(cx + 1),
                   static_cast<int>(hy + 4), pal::RED);
    f.ink(static_cast<int>(cx - 4), static_cast<int>(hy + 2), pal::WHITE);  // moustache tips
    f.ink(static_cast<int>(cx + 3), static_cast<int>(hy + 2), pal::WHITE);
    // Each horn bends once: a flat piece outward, then a steep one up, ending in a single pixel as
    // the point.
    for (double side : {-1.0, 1.0}) {
        f.line(horn, cx + side * 2, hy - 9, cx + side * 7, hy - 12, 2.2);
        f.line(horn, cx + side * 7, hy - 12, cx + side * 10, hy - 19, 2.0);
        f.px(horn, static_cast<int>(cx + side * 10.5), static_cast<int>(hy - 20));
    }
    f.ellipse(horn, cx, hy - 9.5, 2.0, 2.0);

    // Hands and the katana.
    f.ellipse(hand, ox, oy, 2.5, 2.5);
    // Rows grow downward, so a larger angle turns the blade clockwise on screen. (dx, dy) is the
    // unit vector along the blade and (-dy, dx) the one across it. At 90 degrees the hilt runs
    // from gy - 3 to gy + 4, the guard crosses it at gy + 4 from gx - 2 to gx + 2, and the blade
    // covers gy + 5 to gy + 30.
    const double a = p.sword * PI / 180.0;
    const double dx = std::cos(a);
    const double dy = std::sin(a);
    f.line(hilt, gx - dx * 3, gy - dy * 3, gx + dx * 4, gy + dy * 4, 2.5);
    f.line(guard, gx + dx * 4 - dy * 2, gy + dy * 4 + dx * 2, gx + dx * 4 + dy * 2,
           gy + dy * 4 - dx * 2, 1.8);
    f.line(blade, gx + dx * 5, gy + dy * 5, gx + dx * 30, gy + dy * 30, 2.0);
    f.ink(static_cast<int>(gx + dx * 30), static_cast<int>(gy + dy * 30), pal::WHITE);
    f.ellipse(hand, gx, gy, 2.5, 2.5);
}

// Poses are written for one facing, and the mirror flag goes to the Figure. Effects added to the
// returned canvas must handle mirroring themselves, as slash_trail does.
Canvas render_boss(const BossPose& p, bool mirror) {
    Figure f(FRAME, FRAME, mirror);
    draw_boss(f, p);
    return f.render_outlined(1, true);
}

// A glowing ring of menace just outside the outline.
void aura(Canvas& c, Rgba colour) {
    // Canvas::outline colours only fully clear pixels that touch solid ones, so this has to follow
    // render_boss: the ring then lies around the finished outline and hides nothing of the figure.
    Canvas glow = c;
    glow.outline(colour, true);
    c = glow;
}

// The white crescent a slash leaves between two blade angles, around the shoulder.
void slash_trail(Canvas& c, double cx, double cy, double from, double to, bool mirror) {
    // Sorting lets the caller give the angles in either order. It also means that the thick end is
    // at the larger angle, whichever one was passed as the end.
    const double a0 = std::min(from, to) * PI / 180.0;
    const double a1 = std::max(from, to) * PI / 180.0;
    for (int y = 0; y < FRAME; ++y) {
        for (int x = 0; x < FRAME; ++x) {
            const double px = x + 0.5 - cx;
            const double py = y + 0.5 - cy;
            const double r = std::sqrt(px * px + py * py);
            // atan2 returns -180 to 180 degrees. Angles below the start move up by one full turn,
            // so a sweep that passes 180 is still one unbroken range.
            double ang = std::atan2(py, px);
            if (ang < a0 - 1e-9) ang += 2 * PI;
            if (ang < a0 || ang > a1) continue;
            // Thickest at the leading edge, thinning toward the tail.
            const double t = (ang - a0) / std::max(1e-9, a1 - a0);
            // The band reaches from inner to 45: 4 pixels wide at the tail and 20 at the leading
            // edge. Halfway, inner is 33, giving blue up to 36, cyan up to 42.5 and white beyond.
            // Near the tail inner + 3 exceeds 42.5, so no cyan appears there.
            const double inner = 41 - 16 * t;
            if (r < inner || r > 45) continue;
            const Rgba col = r > 42.5 ? pal::WHITE
                                      : (r > inner + 3 ? pal::CYAN.with_alpha(230)
                                                       : pal::BLUE_LIGHT.with_alpha(150));
            // Only the target column is flipped, 0 to 95 and so on. The centre and angles must
            // therefore be given for the unmirrored picture.
            const int dxp = mirror ? FRAME - 1 - x : x;
            c.blend(dxp, y, col);
        }
    }
}

}  // namespace

// Six phases 60 degrees apart make a loop, with the last frame leading back to the first. Cosine
// swings the feet and sine lifts them, so a foot is up while the legs pass. At phase 0 both feet
// are down and bob is 1; at 60 degrees the left foot is up about 2.6 and the body rises again.
Canvas boss_walk_strip() {
    std::vector<Canvas> frames;
    constexpr int N = 6;
    for (int i = 0; i < N; ++i) {
        const double ph = 2 * PI * i / N;
        BossPose p;
        p.step = std::cos(ph);
        p.lift_l = std::max(0.0, 3 * std::sin(ph));
        p.lift_r = std::max(0.0, -3 * std::sin(ph));
        p.bob = std::fabs(std::sin(ph)) > 0.5 ? 0 : 1;
        p.sword = 115 - 6 * std::cos(ph);
        p.off_y = -24 + std::cos(ph) * 2;
        frames.push_back(render_boss(p, false));
    }
    return hstrip(frames);
}

// The body sinks one pixel in the two middle frames while the feet stay, since bob does not touch
// them. The eyes glow orange in the third frame.
Canvas boss_idle_strip() {
    std::vector<Canvas> frames;
    constexpr int N = 4;
    for (int i = 0; i < N; ++i) {
        BossPose p;
        p.bob = (i == 1 || i == 2) ? 1 : 0;  // slow breathing
        p.eyes = i == 2 ? pal::ORANGE : pal::GOLD_LIGHT;
        frames.push_back(render_boss(p, false));
    }
    return hstrip(frames);
}

// Odd and even frames alternate by one pixel and in colour, which makes the boss tremble.
Canvas boss_roar_strip() {
    std::vector<Canvas> frames;
    constexpr int N = 4;
    for (int i = 0; i < N; ++i) {
        BossPose p;
        p.arms_up = true;
        p.head_up = 1 + i % 2;
        p.crouch = 2;
        p.guard_x = -24;
        p.guard_y = -44 - (i % 2);
        // Nearly upright. In odd frames the hand is at row 31 and the tip about 28 rows higher, in
        // row 2, so hands raised further would push the blade out of the frame.
        p.sword = -70;
        p.off_x = 24;
        p.off_y = -44 - (i % 2);
        p.mouth_open = true;
        p.eyes = i % 2 ? pal::WHITE : pal::GOLD_LIGHT;
        Canvas c = render_boss(p, false);
        aura(c, i % 2 ? pal::ORANGE : pal::RED_LIGHT);
        frames.push_back(c);
    }
    return hstrip(frames);
}

Canvas boss_attack_strip(bool left) {
    // The blade sweeps from high behind the head, over the top and down in front.
    constexpr std::array<double, 6> ANGLES{-150, -110, -50, 10, 50, 60};
    std::vector<Canvas> frames;
    for (size_t i = 0; i < ANGLES.size(); ++i) {
        BossPose p;
        p.sole = SOLE_ATTACK;
        // Leans from 2 to 7 pixels forward, one more per frame, so the body follows the blow.
        p.lean = 2 + static_cast<double>(i);
        p.step = 1;
        p.sword = ANGLES[i];
        const double a = ANGLES[i] * PI / 180.0;
        // The sword hand runs on a circle of radius 12 around the point (cx + 8, Y(14)), in the
        // direction of the blade. The tip is thus 12 + 30 = 42 pixels from that centre, inside the
        // outer radius 45 of the trail.
        p.guard_x = 8 + std::cos(a) * 12;
        p.guard_y = -26 + std::sin(a) * 12;
        // The second hand lies 3 pixels nearer the shoulder on the same line, so both stay on the
        // hilt at all six angles.
        p.off_x = p.guard_x - std::cos(a) * 3;
        p.off_y = p.guard_y - std::sin(a) * 3;
        p.two_hands = true;
        p.eyes = pal::WHITE;
        Canvas c = render_boss(p, left);
        // Only the fast middle of the swing leaves a trail. The lower bound also keeps ANGLES[i -
        // 1] inside the array.
        if (i >= 2 && i <= 4) {
            const double shoulder_x = 48 + p.lean + 8;
            // Equals Y(14) in draw_boss, here row 37, because this pose leaves bob and crouch at
            // 0. Setting either one would need the same shift here, or the trail would leave the
            // hand's circle.
            const double shoulder_y = (p.sole + 1) - 58 + 14 - 0;
            // Each trail starts at the previous blade angle. The first is lengthened by 30 degrees
            // and covers -140 to -50; the next two cover -50 to 10 and 10 to 50.
            slash_trail(c, shoulder_x, shoulder_y, ANGLES[i - 1] - (i == 2 ? 30 : 0), ANGLES[i],
                        left);
        }
        frames.push_back(c);
    }
    return hstrip(frames);
}

Canvas boss_charge_strip(bool left) {
    std::vector<Canvas> frames;
    constexpr int N = 4;
    for (int i = 0; i < N; ++i) {
        BossPose p;
        p.sole = SOLE_CHARGE;
        p.crouch = 4;
        // Negative lean draws the body back from the facing side, and the one pixel change between
        // frames makes it shake.
        p.lean = -1 - (i % 2);
        p.step = 1;
        p.sword = 160 + (i % 2) * 4;  // drawn back low, point behind
        p.guard_x = -14;
        p.guard_y = -16;
        p.off_x = 14;
        p.off_y = -22;
        p.eyes = i % 2 ? pal::RED_LIGHT : pal::GOLD_LIGHT;
        Canvas c = render_boss(p, left);
        // The ring appears in every second frame only, so it blinks as the strip plays.
        if (i % 2 == 1) aura(c, pal::RED_LIGHT);
        frames.push_back(c);
    }
    return hstrip(frames);
}

}  // namespace art
