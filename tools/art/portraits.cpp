// Portraits of the hero and the boss (also the window icon), and the ground shadow.
#include <cmath>

#include "chars.h"
#include "figure.h"

namespace art {

namespace {
constexpr int FACE = 32;
}

Canvas hero_face() {
    Figure f(FACE, FACE);
    const int tunic = f.part(pal::R_BLUE);
    const int collar = f.part(pal::R_GOLD);
    const int neck = f.part(pal::R_SKIN);
    const int skin = f.part(pal::R_SKIN);
    const int hair = f.part(pal::R_GOLD);

    f.ellipse(tunic, 16, 33, 13, 7);
    f.poly(collar, {{11, 26}, {21, 26}, {19, 29}, {16, 31}, {13, 29}});
    f.rect(neck, 13, 22, 6, 5);
    f.ellipse(skin, 16, 16, 9.5, 9);
    f.ellipse(skin, 6.5, 17, 1.8, 2.5);  // ears
    f.ellipse(skin, 25.5, 17, 1.8, 2.5);
    // Hair: a rounded cap with spiky bangs falling over the brow.
    f.ellipse(hair, 16, 10, 11, 7.5);
    f.poly(hair, {{5, 10},
                  {9, 17},
                  {10, 12},
                  {13, 16},
                  {15, 12},
                  {18, 16},
                  {20, 12},
                  {23, 17},
                  {24, 12},
                  {27, 16},
                  {27, 9}});
    f.poly(hair, {{5, 9}, {4, 19}, {7, 15}});
    f.poly(hair, {{27, 9}, {28, 19}, {25, 15}});
    f.ink_line(9, 7, 13, 5, pal::GOLD_LIGHT);
    f.ink_line(18, 8, 21, 10, pal::GOLD_DARK);
    // Eyes with a glint, brows, a small mouth and warm cheeks.
    for (int ex : {11, 19}) {
        f.ink_rect(ex, 17, 2, 3, pal::OUTLINE);
        f.ink(ex, 17, pal::WHITE);
        f.ink(ex + 1, 19, pal::BLUE);
    }
    f.ink_line(10, 15, 12, 15, pal::GOLD_DARK);
    f.ink_line(19, 15, 21, 15, pal::GOLD_DARK);
    f.ink_line(15, 22, 17, 22, pal::SKIN_DARK);
    f.ink(9, 20, pal::PINK);
    f.ink(22, 20, pal::PINK);
    f.ink(16, 20, pal::SKIN_DARK);
    return f.render_outlined(1, false);
}

Canvas boss_face() {
    Figure f(FACE, FACE);
    const int shoulder = f.part(Ramp{pal::RED_DARK, pal::RED, pal::RED_LIGHT});
    const int neck = f.part(Ramp{pal::RED_DARK, pal::RED, pal::RED_LIGHT});
    const int helm = f.part(Ramp{pal::RED_DARK, pal::RED, pal::RED_LIGHT});
    const int mask = f.part(Ramp{pal::INK, pal::GREY_DARK, pal::GREY});
    const int horn = f.part(pal::R_GOLD);
    f.rim(neck, pal::RED_DARK);

    f.ellipse(shoulder, 16, 34, 15, 6);
    // Flared neck guard in laced rows.
    f.poly(neck, {{7, 16}, {25, 16}, {30, 28}, {2, 28}});
    for (int y : {20, 24}) f.ink_line(4 + (28 - y) / 3, y, 27 - (28 - y) / 3, y, pal::RED_DARK);
    f.ellipse(helm, 16, 13, 10, 7.5);
    f.ink_line(7, 16, 25, 16, pal::GOLD);
    f.ink_line(10, 9, 13, 7, pal::RED_LIGHT);
    // Iron mask: glowing slits, a snarl of fangs, white moustache.
    f.rect(mask, 10, 16, 12, 11);
    f.ink_rect(11, 18, 4, 2, pal::GOLD_LIGHT);
    f.ink_rect(17, 18, 4, 2, pal::GOLD_LIGHT);
    f.ink(11, 18, pal::ORANGE);
    f.ink(20, 18, pal::ORANGE);
    f.ink_line(12, 17, 15, 18, pal::OUTLINE);  // scowl
    f.ink_line(20, 17, 17, 18, pal::OUTLINE);
    f.ink_rect(12, 23, 8, 2, pal::OUTLINE);
    f.ink(13, 23, pal::WHITE);
    f.ink(18, 23, pal::WHITE);
    f.ink(14, 24, pal::RED_LIGHT);
    f.ink(15, 24, pal::RED_LIGHT);
    f.ink(16, 24, pal::RED_LIGHT);
    f.ink(17, 24, pal::RED_LIGHT);
    f.ink_line(10, 22, 13, 21, pal::WHITE);
    f.ink_line(21, 22, 18, 21, pal::WHITE);
    // Golden horns sweeping out to the corners, a crest between them.
    for (double side : {-1.0, 1.0}) {
        f.line(horn, 16 + side * 2, 7, 16 + side * 9, 5.5, 2.4);
        f.line(horn, 16 + side * 9, 5.5, 16 + side * 13.5, 1, 2.2);
    }
    f.ellipse(horn, 16, 7, 2.5, 2.5);
    f.ink(16, 7, pal::RED);
    return f.render_outlined(1, true);
}

Canvas ground_shadow() {
    // Soft edge: denser in the middle, fading toward the rim.
    Canvas c(14, 6);
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            const double dx = (x + 0.5 - 7.0) / 7.0;
            const double dy = (y + 0.5 - 3.0) / 3.0;
            const double d = dx * dx + dy * dy;
            if (d > 1.0) continue;
            const int alpha = d < 0.45 ? 200 : (d < 0.8 ? 150 : 90);
            c.set(x, y, pal::OUTLINE.with_alpha(static_cast<std::uint8_t>(alpha)));
        }
    }
    return c;
}

}  // namespace art
