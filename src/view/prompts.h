// How the interface names a control: the key after the keyboard was last used, the gamepad's
// button, in the names its family prints, after a pad was; nothing after a finger, since a
// touch screen has neither.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/events.h"
#include "view/i18n.h"

namespace vontrel {

// The device the player last used, as the screens name controls for it.
struct InputSeen {
    Device device = Device::keyboard;
    PadType pad = PadType::other;
    // Follows `event`: events that carry no device (a lost focus, the page's mute) leave it.
    void notice(const Event& event);
    friend bool operator==(const InputSeen&, const InputSeen&) = default;
};

// The gamepad's controls the interface names.
enum class PadButton {
    south,           // choose, attack
    east,            // back
    start,           // pause
    left_shoulder,   // the weapon before; in replays, slower
    right_shoulder,  // the next weapon; in replays, faster
    right_trigger,   // attack
    dpad,            // menus and cards, walking
    left_stick,      // walking
    right_stick,     // aiming
};

// A button's name on each family of pads, in PadType order: printed as it is, or a text key
// (starting "pad_") for a name in words.
struct PadNameRow {
    PadButton button;
    std::array<std::string_view, 4> names;
};
// clang-format off
inline constexpr std::array<PadNameRow, 9> PAD_NAMES = {{
    //                          xbox               playstation        nintendo           other
    {PadButton::south,          {"A",              "pad_cross",       "B",               "A"}},
    {PadButton::east,           {"B",              "pad_circle",      "A",               "B"}},
    {PadButton::start,          {"Menu",           "Options",         "+",               "Start"}},
    {PadButton::left_shoulder,  {"LB",             "L1",              "L",               "LB"}},
    {PadButton::right_shoulder, {"RB",             "R1",              "R",               "RB"}},
    {PadButton::right_trigger,  {"RT",             "R2",              "ZR",              "RT"}},
    {PadButton::dpad,           {"pad_dpad",       "pad_dpad",        "pad_dpad",        "pad_dpad"}},
    {PadButton::left_stick,     {"pad_left_stick", "pad_left_stick",  "pad_left_stick",  "pad_left_stick"}},
    {PadButton::right_stick,    {"pad_right_stick", "pad_right_stick", "pad_right_stick", "pad_right_stick"}},
}};
// clang-format on

// The name of `button` on a pad of family `type`, in `lang`.
std::string pad_name(const Lang& lang, PadType type, PadButton button);
// What the interface shows for a control whose key is named `key` and whose pad button is
// `button`: the key after the keyboard, the button after a pad, nothing after a finger.
std::string prompt(const Lang& lang, const InputSeen& seen, const std::string& key,
                   PadButton button);

}  // namespace vontrel
