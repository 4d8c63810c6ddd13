// Playing a submitted run again, whole, and the one line in which the checker hands the result
// back to the server.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/intake.h"

namespace vontrel::server {

// What checking a run came to: verified with its end, or refused for `reason`.
struct Checked {
    std::optional<Reason> refused;  // none when it verified
    std::int64_t score = 0;
    int wave = 0;
    int kills = 0;
    std::int64_t ticks = 0;
    std::string result;  // "victory", "dead" or "none" (left or cut short first)
    friend bool operator==(const Checked&, const Checked&) = default;
};

Checked refused(Reason reason);

// Reads `file` as a run of `day` and plays it to its end.
Checked check_run(std::string_view file, const DaySeeds& day);

// "verified SCORE WAVE KILLS TICKS RESULT\n" or "rejected CODE\n".
std::string result_line(const Checked& checked);
// The result in such a line; none for anything else.
std::optional<Checked> parse_result_line(std::string_view line);

// What the server hands the checker: "day SEED AMBIENT TIER RULES\n", then the file's bytes.
std::string check_request(std::string_view file, const DaySeeds& day);
// The day and the file in such a request; none when the first line is not a day.
std::optional<std::pair<DaySeeds, std::string_view>> parse_check_request(std::string_view bytes);

}  // namespace vontrel::server
