// Crowds far beyond a wave's, for measuring what a frame costs as they grow: the horde
// benchmarks and the browser's development hook fill a match's field with them.
#pragma once

#include <cstddef>

#include "rules/game.h"
#include "rules/random.h"

namespace vontrel {

// Foes of every kind but the boss, in turn, are added until `count` stand on the field: each
// on a free spot of the arena floor, or, `packed`, within PACKED_RADIUS of the arena's middle
// with no care for props or one another. Places are drawn from `place` alone, so the match's
// own generators are left as they were.
inline constexpr double PACKED_RADIUS = 120;
void fill_with_horde(Game& game, std::size_t count, bool packed, Rng& place);

}  // namespace vontrel
