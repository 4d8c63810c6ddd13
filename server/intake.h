// What the server accepts of a submitted replay before it is played again: the packing within
// bounds, and a header that names a person's match of a day open for submissions, in fixed
// ticks, from wave 1, under this build's rules.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "rules/replay.h"
#include "server/reasons.h"

namespace vontrel::server {

// The largest request body the server reads: a whole replay file.
inline constexpr std::size_t MAX_UPLOAD = 256u << 10;
// Unpacking stops past this many bytes of body (a ten-wave match takes about 150 KiB)...
inline constexpr std::size_t MAX_INFLATED = 8u << 20;
// ...or once the body is past RATIO_FLOOR and more than MAX_RATIO times the packed bytes read
// so far: a person's match packs about four to one, hours of pause a few dozen to one.
inline constexpr std::size_t RATIO_FLOOR = 1u << 20;
inline constexpr std::size_t MAX_RATIO = 256;

// The seeds and rules a day's matches are played from.
struct DaySeeds {
    std::uint64_t seed = 0;
    std::uint64_t ambient_seed = 0;
    int tier = 0;
    std::uint32_t rules = RULES_REVISION;
    friend bool operator==(const DaySeeds&, const DaySeeds&) = default;
};

// Unpacks the body of replay file `file` without keeping it, and says why it is refused when
// it outgrows the bounds above; none when the packing is within them (or is no zlib at all,
// which reading the replay then refuses).
std::optional<Reason> check_packing(std::string_view file);

// The header of `file`, or why it is refused: the packing, then what no daily run can be (not
// a replay, the auto-player's, another format or rules revision, a later first wave, endless).
std::variant<Replay, Reason> read_header(std::string_view file);

// Why a header that read is not a match of `day`; none when it is.
std::optional<Reason> fits_day(const Replay& header, const DaySeeds& day);

// The whole replay, read and held to the same checks as its header and `day`.
std::variant<Replay, Reason> read_run(std::string_view file, const DaySeeds& day);

}  // namespace vontrel::server
