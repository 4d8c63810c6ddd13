// How a match ended, and the names the console prints for it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace vontrel {

// How a match ended.
enum class Outcome { victory, dead };

inline constexpr std::array<std::string_view, 2> OUTCOMES = {{
    // name, in Outcome order
    "victory",
    "dead",
}};
static_assert(OUTCOMES.size() == static_cast<std::size_t>(Outcome::dead) + 1);

constexpr std::string_view name(Outcome outcome) {
    return OUTCOMES[static_cast<std::size_t>(outcome)];
}

}  // namespace vontrel
