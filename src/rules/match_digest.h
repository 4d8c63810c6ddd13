// Checksums of a match's state, one per part, so that two runs of the same match can be
// compared every so often and a difference named by where it first shows.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vontrel {

class Game;

// The parts of a match's state, each with a checksum of its own.
enum class MatchPart { hero, foes, field, progress, match_rng, ambient_rng };

inline constexpr std::array<std::string_view, 6> MATCH_PARTS = {{
    // name as a failed check prints it in the console's language, in MatchPart order
    "герой",
    "враги",
    "выстрелы и подбираемое",
    "счёт, убийства, волна и ход матча",
    "генератор матча",
    "фоновый генератор",
}};

using MatchDigest = std::array<std::uint32_t, MATCH_PARTS.size()>;

// The checksums of `game` as it stands. Covers what decides how the match goes on: the hero's
// body and gear, every foe, the shots, hearts and rocks, the wave flow and both generators;
// nothing that only changes pictures.
MatchDigest digest(const Game& game);

}  // namespace vontrel
