// Painters of Vontrel's characters: each returns a finished sheet or strip.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"

namespace art {

// Character sheets: 4 columns (down, up, left, right) x 7 rows of 16x16 cells; rows 0-3 walk,
// row 4 attack, rows 5-6 empty.
Canvas hero_sheet();
Canvas ninja_sheet();
Canvas skeleton_sheet();

// Monster sheets: 4 columns (down, up, left, right) x 4 rows of 16x16 cells.
Canvas slime_sheet();
Canvas bat_sheet();

// Cyclop strips, 50x50 frames facing right.
Canvas cyclop_walk_strip();
Canvas cyclop_hit_strip();

// Boss strips, 96x96 frames.
Canvas boss_walk_strip();
Canvas boss_idle_strip();
Canvas boss_roar_strip();
Canvas boss_attack_strip(bool left);
Canvas boss_charge_strip(bool left);

Canvas hero_face();
Canvas boss_face();
Canvas ground_shadow();

struct Output {
    std::string path;  // relative to the asset directory
    Canvas image;
};

// Every picture make_chars writes, in a fixed order.
std::vector<Output> all_character_images();

}  // namespace art
