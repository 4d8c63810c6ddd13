/*
 * Turns a score or a time into display text, keeping no state between calls.
 */
#include "view/numbers.h"

#include <algorithm>
#include <cstdio>

#include "rules/geometry.h"

namespace vontrel {

std::string grouped(std::int64_t value) {
    // Unsigned, so that the most negative value has a magnitude too.
    const std::uint64_t magnitude =
        value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A space goes in where a multiple of three digits remains: 1234567 splits at i = 1 and i
        // = 4.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

std::string clock_time(double seconds) {
    const int whole = std::max(0, trunc_int(seconds));
    char text[32];
    // Minutes never carry into hours: 3600 seconds read 60:00.
    std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
    return text;
}

}  // namespace vontrel
