// How the foes' shots and attack warnings are drawn so that no one needs colour to see them:
// each keeps its own shape (a spinning star, a warning sign over the foe, a dashed ring round
// the samurai before his dash), edged in a light outline of the chosen threat colour and set
// off from whatever lies behind by a dark halo.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "rules/enemies.h"
#include "view/colors.h"
#include "view/pictures.h"
#include "view/surface.h"

namespace vontrel {

// The colours of one threat-colour choice: the outline of a foe's shot and the warning marks.
struct ThreatLook {
    Color shot;
    Color warning;
};
// In ThreatColour order. The first keeps the game's own look: the steel's light edge and the
// gold of the warning tint.
inline constexpr std::array<ThreatLook, 5> THREAT_LOOKS = {{
    // shot            | warning
    {{226, 232, 240}, GOLD},
    {{255, 234, 40}, {255, 234, 40}},
    {{80, 232, 255}, {80, 232, 255}},
    {{255, 160, 240}, {255, 160, 240}},
    {WHITE, WHITE},
}};
static_assert(THREAT_LOOKS.size() == THREAT_COLOURS.size());

constexpr const ThreatLook& threat_look(ThreatColour colour) {
    return THREAT_LOOKS[static_cast<std::size_t>(colour)];
}

// The halo round a threat: its colour and its opacity at each pixel's distance from the
// threat's edge, nearest first.
inline constexpr Color HALO_COLOR{12, 9, 16};
inline constexpr std::array<int, 3> HALO_ALPHAS = {250, 230, 200};
inline constexpr int HALO = static_cast<int>(HALO_ALPHAS.size());
inline constexpr int THREAT_EDGE = 1;  // the outline's width
// How far a keyed picture reaches past its picture on each side.
inline constexpr int THREAT_MARGIN = THREAT_EDGE + HALO;

// A threat's picture in two layers, drawn halos first so that no halo covers another threat:
// `body` is the picture with its outline, `halo` the dark band round it. `shape` marks the
// body's opaque pixels, row by row.
struct ThreatPicture {
    Surface body;
    Surface halo;
    std::vector<std::uint8_t> shape;
    bool in_shape(int x, int y) const {
        return x >= 0 && y >= 0 && x < body.get_width() && y < body.get_height() &&
               shape[static_cast<std::size_t>(y * body.get_width() + x)] != 0;
    }
};

// `image` (its pixels above half opacity) outlined in `outline` and haloed, THREAT_MARGIN px
// larger on each side.
ThreatPicture keyed(const Surface& image, Color outline);

// The warning sign shown over a foe about to strike: a triangle of `colour` with a dark mark.
Surface warning_sign(Color colour);
// A dashed ellipse of `colour` with half-axes `rx` and `ry`.
Surface dashed_ring(int rx, int ry, Color colour);

// Which foes warn of an attack, in which state, and whether a ring marks the ground round them
// as well as the sign over them.
struct WarningRow {
    EnemyKind kind;
    EnemyState state;
    bool ring;
};
inline constexpr std::array<WarningRow, 4> WARNINGS = {{
    {EnemyKind::ninja, EnemyState::windup, false},
    {EnemyKind::cyclop, EnemyState::windup, false},
    {EnemyKind::boss, EnemyState::slash_windup, false},
    {EnemyKind::boss, EnemyState::dash_windup, true},
}};
// The row of a foe's kind and state, if it is warning.
const WarningRow* warning_of(EnemyKind kind, EnemyState state);

inline constexpr int SIGN_GAP = 1;                // px between the sign's halo and the foe's head
inline constexpr int RING_RX = 34, RING_RY = 12;  // the samurai's ring
inline constexpr int RING_DASHES = 16;            // dashes round the ring, gaps between

}  // namespace vontrel
