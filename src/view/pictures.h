// What changes only how the game looks: the shake's and the flashes' strength, how the picture
// fills the window, the damage numbers, the hero's own effects and the colour of the foes'
// threats. A match plays the same under every setting.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace vontrel {

enum class ShakeLevel { full, reduced, off };
inline constexpr std::array<std::string_view, 3> SHAKE_LEVELS = {"full", "reduced", "off"};
// The share of the shake's offset that reaches the picture, in ShakeLevel order.
inline constexpr std::array<double, 3> SHAKE_SHARE = {1.0, 0.5, 0.0};
static_assert(SHAKE_LEVELS.size() == static_cast<std::size_t>(ShakeLevel::off) + 1);
static_assert(SHAKE_SHARE.size() == SHAKE_LEVELS.size());

enum class Flashes { full, reduced };
inline constexpr std::array<std::string_view, 2> FLASH_LEVELS = {"full", "reduced"};
static_assert(FLASH_LEVELS.size() == static_cast<std::size_t>(Flashes::reduced) + 1);

enum class Scaling { fit, whole };
inline constexpr std::array<std::string_view, 2> SCALINGS = {"fit", "whole"};
static_assert(SCALINGS.size() == static_cast<std::size_t>(Scaling::whole) + 1);

// The damage of each of the hero's blows, written over the foe it hurt: not at all, the hits on
// one foe in a short while as one number, or every hit.
enum class DamageNumbers { off, compact, full };
inline constexpr std::array<std::string_view, 3> DAMAGE_NUMBERS = {"off", "compact", "full"};
static_assert(DAMAGE_NUMBERS.size() == static_cast<std::size_t>(DamageNumbers::full) + 1);

// How strongly the hero's own arcs, thrusts and bolts show, in percent; the foes' shots and
// warnings always show in full.
inline constexpr std::array<int, 3> OWN_EFFECTS = {100, 60, 30};
// The colours the foes' shots and warnings are edged in (see view/threats.h).
enum class ThreatColour { standard, yellow, cyan, pink, white };
inline constexpr std::array<std::string_view, 5> THREAT_COLOURS = {"standard", "yellow", "cyan",
                                                                   "pink", "white"};
static_assert(THREAT_COLOURS.size() == static_cast<std::size_t>(ThreatColour::white) + 1);

// What changes only how a match looks; the match plays the same under every setting.
struct Pictures {
    ShakeLevel shake = ShakeLevel::full;
    Flashes flashes = Flashes::full;
    int own_effects = OWN_EFFECTS[0];  // percent, one of OWN_EFFECTS
    ThreatColour threat = ThreatColour::standard;
    friend bool operator==(const Pictures&, const Pictures&) = default;
};

}  // namespace vontrel
