// The console's lines about a match: the progress line of a long unattended run and the two
// summary lines at its end, the same whoever played it (the auto-player, a replay, a server).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vontrel {

class Game;

// Foes listed on a status line at most.
inline constexpr std::size_t STATUS_FOES = 6;

// The progress line of a fast auto-player run after `frames` frames of the match `g`.
std::string status_line(std::int64_t frames, const Game& g);
// The two summary lines: the frames counted, then the match `g` (the first line alone without
// one), ending as `result` says.
std::string summary_lines(std::int64_t frames, const Game* g, std::string_view result);

}  // namespace vontrel
