// The daily run: one set of seeds for everyone each UTC day, drawn at random by the server when
// the day is first asked for, signed in the canonical form the README writes down.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/intake.h"

namespace vontrel::server {

inline constexpr std::int64_t DAY_SECONDS = 86400;
// Submissions of a day are taken until this long after it ends; its replays are served after.
inline constexpr std::int64_t GRACE_SECONDS = 3600;

struct Day {
    std::string date;  // YYYY-MM-DD, UTC
    DaySeeds seeds;
    friend bool operator==(const Day&, const Day&) = default;
};

// The UTC date of a moment (seconds since 1970), as YYYY-MM-DD.
std::string utc_date(std::int64_t seconds);
// The moment a YYYY-MM-DD date starts; none for anything but a real date from 1970 to 9999.
std::optional<std::int64_t> day_start(std::string_view date);
// A moment as YYYY-MM-DDTHH:MM:SSZ, and back (none for anything else).
std::string utc_time(std::int64_t seconds);
std::optional<std::int64_t> parse_utc_time(std::string_view text);

// When the day ends (its `closes`), and when it stops taking submissions.
std::int64_t day_closes(const Day& day);
std::int64_t submissions_close(const Day& day);

// New seeds and a tier from libsodium's generator, under this build's rules.
DaySeeds draw_seeds();

// The bytes the signature covers: the fields of /api/daily, one "name=value\n" line each, in a
// fixed order, after a first line naming the form.
std::string canonical(const Day& day);

}  // namespace vontrel::server
