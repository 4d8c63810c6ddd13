// The list of character pictures and where each one goes under the asset directory.
#include "chars.h"

namespace art {

// Runs each painter and pairs its finished picture with a path relative to the asset directory.
// The braced entries are evaluated in the order written, which is also the order of the returned
// list.
std::vector<Output> all_character_images() {
    // The braces build a temporary initializer list whose elements are const, so each picture is
    // copied into the vector, not moved.
    return {
        {"images/chars/player.png", hero_sheet()},
        {"images/chars/ninja.png", ninja_sheet()},
        {"images/chars/skeleton.png", skeleton_sheet()},
        {"images/chars/slime.png", slime_sheet()},
        {"images/chars/bat.png", bat_sheet()},
        {"images/chars/cyclop_walk.png", cyclop_walk_strip()},
        {"images/chars/cyclop_hit.png", cyclop_hit_strip()},
        {"images/chars/boss_walk.png", boss_walk_strip()},
        {"images/chars/boss_idle.png", boss_idle_strip()},
        {"images/chars/boss_hit.png", boss_roar_strip()},
        {"images/chars/boss_attack_l.png", boss_attack_strip(true)},
        {"images/chars/boss_attack_r.png", boss_attack_strip(false)},
        {"images/chars/boss_charge_l.png", boss_charge_strip(true)},
        {"images/chars/boss_charge_r.png", boss_charge_strip(false)},
        {"images/chars/boss_face.png", boss_face()},
        {"images/chars/player_face.png", hero_face()},
        {"images/chars/shadow.png", ground_shadow()},
    };
}

}  // namespace art
