// The hero, the ninja and the skeleton: one body plan with per-kind heads, clothes and weapon.
#include <array>
#include <string_view>

#include "chars.h"
#include "figure.h"

namespace art {
namespace {

constexpr int CELL = 16;

enum Facing { DOWN = 0, UP = 1, LEFT = 2, RIGHT = 3 };

// Head pictures, 16 wide and 8 tall, drawn at the top of the cell. Letters are parts:
// H hair/hood/skull, S skin, B band; lower case are fixed inks: e eye, w glint,
// k socket, r ember, d tooth gap, m mouth.
using HeadArt = std::array<std::string_view, 8>;

struct Kind {
    Ramp hair;
    Ramp skin;
    Ramp band;
    Ramp torso;
    Ramp belt;
    Ramp sleeve;
    Ramp hand;
    Ramp leg;
    Ramp foot;
    Ramp blade;
    bool bony;      // one-pixel limbs and a rib cage instead of clothes
    int blade_len;  // pixels of steel held in the attack frame
    bool tails;     // headband tails that flutter behind the head
    bool buckle;    // a gold buckle on the belt
    // Strikes with a bare open hand: the hero's one attack frame serves the sword, the lance and
    // the wand alike, and each weapon draws its own blade, spear or bolt over it.
    bool palm;
    HeadArt down;
    HeadArt up;
    HeadArt right;
};

constexpr Ramp FAR_OF(const Ramp& r) {
    return Ramp{r.dark, r.dark, r.mid};
}

// clang-format off
const Kind HERO{
    pal::R_GOLD, pal::R_SKIN, pal::R_RED, pal::R_BLUE, pal::R_BROWN, pal::R_BLUE, pal::R_SKIN,
    pal::R_BROWN, Ramp{pal::OUTLINE, pal::BROWN_DARK, pal::BROWN},
    pal::R_STEEL, false, 0, false, true, true,
    {"................",
     ".....HHHHHH.....",
     "....HHHHHHHH....",
     "...HHHHHHHHHH...",
     "...HHHhHHHhHH...",
     "...HSSeSSeSSH...",
     "...HSSeSSeSSH...",
     "....SSSSSSSS...."},
    {"................",
     ".....HHHHHH.....",
     "....HHHHHHHH....",
     "...HHHHHHHHHH...",
     "...HHhHHHHhHH...",
     "...HHhHHHHhHH...",
     "...HHHHHHHHHH...",
     "....HHHHHHHH...."},
    {"................",
     ".....HHHHHH.....",
     "....HHHHHHHH....",
     "...HHHHHHHHHH...",
     "...HHHHHHHhHH...",
     "...HHHHHSSSeS...",
     "...HHHHSSSSeS...",
     "....HHHSSSSS...."},
};

const Kind NINJA{
    pal::R_PURPLE, pal::R_SKIN, pal::R_RED, Ramp{pal::INK, pal::PURPLE_DARK, pal::PURPLE},
    pal::R_RED, Ramp{pal::INK, pal::PURPLE_DARK, pal::PURPLE}, pal::R_INK,
    Ramp{pal::INK, pal::PURPLE_DARK, pal::PURPLE}, pal::R_INK,
    pal::R_STEEL, false, 3, true, false, false,
    {"................",
     ".....HHHHHH.....",
     "....HHHHHHHH....",
     "...BBBBBBBBBB...",
     "...HHHHHHHHHH...",
     "...HSSSSSSSSH...",
     "...HSeSSSSeSH...",
     "....HHHHHHHH...."},
    {"................",
     ".....HHHHHH.....",
     "....HHHHHHHH....",
     "...BBBBBBBBBB...",
     "...HHHHBBHHHH...",
     "...HHHHHHHHHH...",
     "...HHHHHHHHHH...",
     "....HHHHHHHH...."},
    {"................",
     ".....HHHHHH.....",
     "....HHHHHHHH....",
     "...BBBBBBBBBB...",
     "...HHHHHHHHHH...",
     "...HHHHHSSSSH...",
     "...HHHHHSSeSH...",
     "....HHHHHHHH...."},
};

const Kind SKELETON{
    pal::R_BONE, pal::R_BONE, pal::R_RED, pal::R_BONE, Ramp{pal::INK, pal::BROWN_DARK, pal::BROWN},
    pal::R_BONE, pal::R_BONE, pal::R_BONE, pal::R_BONE, pal::R_GREY, true, 0, false, false, false,
    {"................",
     ".....HHHHHH.....",
     "....HHHHHHHH....",
     "....HHHHHHHH....",
     "....HkkHHkkH....",
     "....HkrHHrkH....",
     ".....HHkkHH.....",
     ".....HdHHdH....."},
    {"................",
     ".....HHHHHH.....",
     "....HHHHHHHH....",
     "....HHHHHHHH....",
     "....HHHHHHHH....",
     "....HHHHHHHH....",
     ".....HHHHHH.....",
     "......HHHH......"},
    {"................",
     ".....HHHHHH.....",
     "....HHHHHHHH....",
     "....HHHHHHHH....",
     "....HHHHHHkkH...",
     "....HHHHHHkrH...",
     ".....HHHHHHHk...",
     ".......HdHdH...."},
};

// clang-format on

// Where the limbs are in one frame.
struct Pose {
    int head = 0;  // head bob in y: the head dips on the step frames
    int step = 0;  // -1, 0, +1: which foot is forward (+1: the right one on screen)
    bool attack = false;
};

Pose pose_for(int frame) {
    Pose p;
    if (frame == 4) {
        p.attack = true;
        p.head = 1;
        return p;
    }
    p.step = frame == 1 ? 1 : (frame == 3 ? -1 : 0);
    p.head = p.step != 0 ? 1 : 0;
    return p;
}

void draw_head(Figure& f, const HeadArt& art, int dy, int hair, int skin, int band, Rgba strand) {
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < CELL; ++x) {
            const char c = art[static_cast<size_t>(y)][static_cast<size_t>(x)];
            const int py = y + dy;
            switch (c) {
                case 'H':
                    f.px(hair, x, py);
                    break;
                case 'S':
                    f.px(skin, x, py);
                    break;
                case 'B':
                    f.px(band, x, py);
                    break;
                case 'e':
                    f.px(skin, x, py);
                    f.ink(x, py, pal::OUTLINE);
                    break;
                case 'w':
                    f.px(skin, x, py);
                    f.ink(x, py, pal::WHITE);
                    break;
                case 'k':
                    f.px(hair, x, py);
                    f.ink(x, py, pal::INK);
                    break;
                case 'r':
                    f.px(hair, x, py);
                    f.ink(x, py, pal::RED_LIGHT);
                    break;
                case 'd':
                    f.px(hair, x, py);
                    f.ink(x, py, pal::BONE_DARK);
                    break;
                case 'm':
                    f.px(skin, x, py);
                    f.ink(x, py, pal::SKIN_DARK);
                    break;
                case 'h':
                    f.px(hair, x, py);
                    f.ink(x, py, strand);
                    break;
                default:
                    break;
            }
        }
    }
}

// A faint trail of air behind a fast hand: translucent, so the outline pass leaves it bare.
void streak(Figure& f, int x, int y, int dx, int dy, int n) {
    for (int i = 0; i < n; ++i) f.ink(x + i * dx, y + i * dy, pal::MIST);
}

// Front and back views share the body; only the head and the attack pose differ.
void draw_front_back(Figure& f, const Kind& k, bool back, const Pose& p) {
    const int tail = k.tails ? f.part(k.band) : -1;
    const int leg = f.part(k.leg);
    const int foot = f.part(k.foot);
    const int torso = f.part(k.torso);
    const int belt = f.part(k.belt);
    const int arm = f.part(k.sleeve);
    const int hand = f.part(k.hand);
    const int blade = f.part(k.blade);
    const int hair = f.part(k.hair);
    const int skin = f.part(k.skin);
    const int band = f.part(k.band);

    // The hero strikes standing tall, so the thrusting arm shows between chin and belt.
    const int head = p.attack && k.palm ? 0 : p.head;

    // Feet: the forward foot steps one pixel toward the viewer, the other is lifted.
    int lx = 5;
    int rx = 9;
    if (p.attack) {
        lx = 4;
        rx = 10;
    }
    const int l_foot = 12 + (p.step < 0 ? 1 : 0) - (p.step > 0 ? 1 : 0);
    const int r_foot = 12 + (p.step > 0 ? 1 : 0) - (p.step < 0 ? 1 : 0);
    if (k.bony) {
        // Thigh bones from the pelvis, then feet turned outward.
        f.rect(leg, lx + 1, 11, 1, l_foot - 11);
        f.rect(leg, rx, 11, 1, r_foot - 11);
        f.rect(foot, lx, l_foot, 2, 1);
        f.rect(foot, rx, r_foot, 2, 1);
    } else {
        f.rect(leg, 5, 11, 6, 1);  // hips
        f.rect(leg, lx, 11, 2, l_foot - 11);
        f.rect(leg, rx, 11, 2, r_foot - 11);
        f.rect(foot, lx, l_foot, 2, 1);
        f.rect(foot, rx, r_foot, 2, 1);
    }

    if (tail >= 0 && back) {
        // Knot tails hang down the back and sway with the step.
        const int sway = p.step;
        f.px(tail, 7 + sway, 8);
        f.px(tail, 8 + sway, 8);
        f.px(tail, 7 + sway, 9);
        f.px(tail, 9 + sway, 10);
    }

    if (k.bony) {
        f.rect(torso, 5, 8, 6, 1);  // collar bones and shoulder joints
        f.rect(torso, 6, 9, 4, 1);  // ribs
        f.ink(7, 9, pal::INK);
        f.ink(8, 9, pal::INK);
        if (!back) f.ink(7, 8, pal::BONE_DARK);
        // A rotten loincloth, ragged at the hem.
        f.rect(belt, 5, 10, 6, 2);
        f.erase(6, 11);
        f.erase(9, 11);
        f.ink(7, 10, pal::GREY_DARK);
    } else {
        f.rect(torso, 5, 8, 6, 3);
        f.rect(belt, 5, 10, 6, 1);
        if (k.buckle && !back) f.ink(7, 10, pal::GOLD_LIGHT);
        if (!back && k.tails) {
            f.ink(7, 8, pal::PURPLE_LIGHT);  // the crossed front of the ninja's jacket
            f.ink(8, 9, pal::PURPLE_LIGHT);
        }
    }
    if (tail >= 0 && back) {
        f.px(tail, 7 + p.step, 8);
        f.px(tail, 8 + p.step, 9);
    }

    // Arms swing against the feet: the hand on the side of the forward foot swings back.
    const int swing_l = p.attack ? 0 : p.step;
    const int swing_r = p.attack ? 0 : -p.step;
    if (p.attack && k.palm && !back) {
        // Lunging at the viewer: the right arm drives down past the belt to an open hand
        // between the feet, the left fist pulled back to the hip.
        f.rect(arm, 4, 8, 1, 2);
        f.px(hand, 4, 10);
        f.rect(arm, 11, 8, 1, 2);
        f.px(arm, 10, 10);
        f.px(arm, 9, 11);
        f.px(hand, 8, 12);
        f.rect(hand, 7, 13, 2, 2);
        // The palm faces the light so it stands out from the boots beside it.
        f.tone(7, 13, 2);
        f.tone(8, 13, 1);
        f.tone(7, 14, 1);
        f.tone(8, 14, 1);
    } else if (p.attack && k.palm && back) {
        // Reaching away up the screen: the right arm thrown up beside the head, hand open.
        f.rect(arm, 4, 8, 1, 2);
        f.px(hand, 4, 10);
        f.px(arm, 12, 8);
        f.rect(arm, 13, 5, 1, 3);
        f.rect(hand, 13, 3, 2, 2);
        f.tone(13, 3, 2);
        f.tone(14, 3, 1);
        f.tone(13, 4, 1);
    } else if (p.attack && !back) {
        // Both hands together in front, the weapon pointing down at the foe.
        f.rect(arm, 4, 8, 1, 2);
        f.rect(arm, 11, 8, 1, 2);
        f.rect(arm, 5, 10, 1, 1);
        f.rect(arm, 10, 10, 1, 1);
        f.rect(hand, 6, 11, 4, 1);
        if (k.blade_len > 0) {
            f.rect(blade, 7, 12, 2, k.blade_len - 1);
            f.px(blade, 7, 12 + k.blade_len - 1);
            f.ink(6, 11, pal::GOLD);
            f.ink(9, 11, pal::GOLD);
        }
        if (k.bony) {
            // A throwing star about to fly.
            f.px(blade, 7, 12);
            f.px(blade, 8, 13);
            f.px(blade, 8, 12);
            f.px(blade, 7, 13);
            f.px(blade, 6, 13);
            f.px(blade, 9, 12);
        }
    } else if (p.attack && back) {
        // The weapon arm raised over the right shoulder.
        f.rect(arm, 4, 8, 1, 2);
        f.px(hand, 4, 10);
        f.rect(arm, 11, 5, 1, 4);
        f.px(hand, 11, 4);
        if (k.blade_len > 0) f.rect(blade, 11, 4 - k.blade_len, 1, k.blade_len);
        if (k.bony) {
            f.px(blade, 11, 3);
            f.px(blade, 10, 2);
            f.px(blade, 12, 2);
        }
    } else {
        // Bare arm bones hang a pixel away from the ribs so the gap shows.
        const int top = k.bony ? 9 : 8;
        f.rect(arm, 4, top, 1, 10 - top + swing_l);
        f.rect(arm, 11, top, 1, 10 - top + swing_r);
        f.px(hand, 4, 10 + swing_l);
        f.px(hand, 11, 10 + swing_r);
    }

    draw_head(f, back ? k.up : k.down, head, hair, skin, band, k.hair.dark);
    if (p.attack && k.palm) {
        if (back) {
            streak(f, 15, 5, 0, 1, 3);
            streak(f, 12, 0, 0, 1, 2);
        } else {
            streak(f, 5, 14, 0, 1, 2);
            streak(f, 10, 14, 0, 1, 2);
        }
    }
}

void draw_side(Figure& f, const Kind& k, const Pose& p, int frame) {
    const int tail = k.tails ? f.part(k.band) : -1;
    const int far_arm = f.part(FAR_OF(k.sleeve));
    const int far_hand = f.part(FAR_OF(k.hand));
    const int far_leg = f.part(FAR_OF(k.leg));
    const int far_foot = f.part(FAR_OF(k.foot));
    const int leg = f.part(k.leg);
    const int foot = f.part(k.foot);
    // Bones in profile: the ribs sit in shade so the near arm bone stands out against them.
    const int torso = f.part(k.bony ? FAR_OF(k.torso) : k.torso);
    const int belt = f.part(k.belt);
    const int hair = f.part(k.hair);
    const int skin = f.part(k.skin);
    const int band = f.part(k.band);
    const Ramp near_bone{k.sleeve.mid, k.sleeve.light, k.sleeve.light};
    const int arm = f.part(k.bony ? near_bone : k.sleeve);
    const int hand = f.part(k.bony ? near_bone : k.hand);
    const int blade = f.part(k.blade);

    if (tail >= 0) {
        // Headband tails stream behind and flutter from frame to frame.
        const int flap = frame % 2;
        f.px(tail, 2, 3 + p.head + flap);
        f.px(tail, 1, 4 + p.head - flap);
        f.px(tail, 2, 4 + p.head);
    }

    // Legs: apart on the step frames, the near leg alternating front and back.
    struct Leg {
        int x_hip;
        int x_foot;
    };
    Leg near{7, 7};
    Leg farl{7, 7};
    if (p.attack) {
        near = Leg{8, 10};
        farl = Leg{6, 4};
    } else if (p.step > 0) {
        near = Leg{8, 9};
        farl = Leg{6, 5};
    } else if (p.step < 0) {
        near = Leg{6, 5};
        farl = Leg{8, 9};
    }
    const int lw = k.bony ? 1 : 2;
    auto draw_leg = [&](int id, int fid, const Leg& l) {
        f.rect(id, l.x_hip, 11, lw, 1);
        f.rect(id, l.x_foot, 12, lw, 1);
        f.rect(fid, l.x_foot + (k.bony ? 0 : 1), 12, 2, 1);
    };
    draw_leg(far_leg, far_foot, farl);
    draw_leg(leg, foot, near);

    // Far arm behind the body, swinging opposite to the near arm.
    const int swing = p.attack ? 0 : p.step;
    if (p.attack && k.palm) {
        // Flung back for balance while the near hand strikes.
        f.px(far_arm, 5, 9);
        f.px(far_arm, 4, 9);
        f.px(far_hand, 3, 9);
    } else if (!p.attack) {
        f.px(far_arm, 8 - swing, 8);
        f.px(far_arm, 8 - swing, 9);
        f.px(far_hand, 8 - 2 * swing, 10);
    }

    if (k.bony) {
        f.rect(torso, 6, 8, 4, 2);
        f.ink(7, 9, pal::INK);
        f.ink(9, 9, pal::INK);
        f.rect(belt, 5, 10, 5, 2);
        f.erase(6, 11);
        f.erase(8, 11);
    } else {
        f.rect(torso, 5, 8, 5, 3);
        f.rect(belt, 5, 10, 5, 1);
        if (k.buckle) f.ink(9, 10, pal::GOLD_LIGHT);
        if (k.tails) f.ink(9, 8, pal::PURPLE_LIGHT);
    }

    draw_head(f, k.right, p.head, hair, skin, band, k.hair.dark);

    // Near arm in front of the body.
    if (p.attack && k.palm) {
        // Straight out at shoulder height, the open palm turned to the foe.
        f.rect(arm, 8, 8, 4, 1);
        f.px(hand, 12, 8);
        f.rect(hand, 13, 7, 1, 3);
        // Lit like the walking arm, not sunk in the shade of the body it crosses.
        for (int x = 8; x <= 13; ++x) f.tone(x, 8, 1);
        f.tone(13, 7, 2);
        f.tone(13, 9, 1);
        streak(f, 11, 10, 1, 0, 2);
    } else if (p.attack) {
        f.rect(arm, 8, 8, 3, 1);
        f.px(hand, 11, 8);
        if (k.blade_len > 0) {
            f.rect(blade, 12, 8, k.blade_len - 1, 1);
            f.px(blade, 12, 7);
            f.px(blade, 12, 9);
            f.ink(12, 7, pal::GOLD);
            f.ink(12, 9, pal::GOLD);
            f.ink(12, 8, pal::GOLD);
        }
        if (k.bony) {
            f.px(blade, 12, 7);
            f.px(blade, 13, 8);
            f.px(blade, 12, 9);
            f.px(blade, 11, 8);
        }
    } else {
        f.px(arm, 7 + swing, 8);
        f.px(arm, 7 + swing, 9);
        f.px(hand, 7 + 2 * swing, 10);
    }
}

Canvas draw_cell(const Kind& k, int facing, int frame) {
    const bool mirror = facing == LEFT;
    Figure f(CELL, CELL, mirror);
    const Pose p = pose_for(frame);
    if (facing == DOWN || facing == UP)
        draw_front_back(f, k, facing == UP, p);
    else
        draw_side(f, k, p, frame);
    return f.render_outlined(1, false);
}

Canvas character_sheet(const Kind& k) {
    Canvas sheet(4 * CELL, 7 * CELL);
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 5; ++row)
            sheet.paste(draw_cell(k, col, row), col * CELL, row * CELL);
    return sheet;
}

}  // namespace

Canvas hero_sheet() {
    return character_sheet(HERO);
}
Canvas ninja_sheet() {
    return character_sheet(NINJA);
}
Canvas skeleton_sheet() {
    return character_sheet(SKELETON);
}

}  // namespace art
