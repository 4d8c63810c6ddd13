// The palette the interface and the match's pictures share.
#pragma once

#include <cstdint>

namespace vontrel {

// Holds a colour as four 8-bit channels that compare by value, and names the shared palette as
// compile-time constants; these give only red, green and blue, so alpha stays at 255, fully
// opaque.
struct Color {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color WHITE{255, 255, 255};
inline constexpr Color BLACK{20, 16, 24};
inline constexpr Color GOLD{255, 214, 92};
inline constexpr Color RED{230, 72, 72};
inline constexpr Color GREEN{120, 220, 110};
inline constexpr Color BLUE{110, 180, 255};
inline constexpr Color GREY{150, 150, 160};
inline constexpr Color PANEL{44, 32, 40};
inline constexpr Color PANEL_LIGHT{92, 64, 70};
inline constexpr Color PANEL_EDGE{16, 10, 16};

}  // namespace vontrel
