// The small mark in the top right corner while the game is muted: a speaker struck through,
// over the match's counters and the menus alike.
#pragma once

#include "rules/constants.h"
#include "rules/geometry.h"
#include "view/surface.h"

namespace vontrel {

// Where the mark stands: under the score, clear of the menus' titles.
inline constexpr int MUTED_MARK_RIGHT = SCREEN_W - 12;
inline constexpr int MUTED_MARK_TOP = 38;

// Draws the mark with its top right corner at (MUTED_MARK_RIGHT, MUTED_MARK_TOP); the place it
// covers.
Rect draw_muted_mark(Surface& screen);

}  // namespace vontrel
