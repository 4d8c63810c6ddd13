// The player's options beyond volume and language: how the pictures are made (shake, flashes,
// scaling), the auto-attack assist and the key bindings. Plain values and tables; the record
// stores them by the names below.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "view/pictures.h"

namespace vontrel {

// A table of names in enum order, and the lookups both ways.
template <class E, std::size_t N>
constexpr std::string_view option_name(const std::array<std::string_view, N>& names, E value) {
    return names[static_cast<std::size_t>(value)];
}
template <class E, std::size_t N>
constexpr std::optional<E> option_from(const std::array<std::string_view, N>& names,
                                       std::string_view text) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == text) return static_cast<E>(i);
    return std::nullopt;
}

// ---- Game speed -------------------------------------------------------------------------

// The share of real time a person's match runs at, in percent: the same ticks, further apart.
// A run played below the first for any part of it is marked as assisted.
inline constexpr std::array<int, 3> GAME_SPEEDS = {100, 75, 50};

// The value `step` places from `value` in `values`, wrapping; from a value not in them, the
// first.
template <std::size_t N>
constexpr int stepped_value(const std::array<int, N>& values, int value, int step) {
    for (std::size_t i = 0; i < N; ++i) {
        if (values[i] != value) continue;
        const int n = static_cast<int>(N);
        return values[static_cast<std::size_t>(((static_cast<int>(i) + step) % n + n) % n)];
    }
    return values[0];
}

// ---- Key bindings -----------------------------------------------------------------------

// What a bound key does during play.
enum class Action {
    up,
    down,
    left,
    right,
    attack,
    next_weapon,
    previous_weapon,
    slot_1,
    slot_2,
    slot_3,
    pause,
};

// Keys per action on the rebinding screen, and the most a stored list may hold.
inline constexpr std::size_t SLOTS = 2;

struct ActionRow {
    Action action;
    std::string_view name;                         // in the record
    std::string_view label;                        // text key of its name on screen
    std::array<std::string_view, SLOTS> defaults;  // scancode names, "" for an empty slot
    bool required;                                 // may never be left without a key
};

// clang-format off
inline constexpr std::array<ActionRow, 11> ACTIONS = {{
    // action                 | record name       | label            | default keys   | required
    {Action::up,              "up",              "action_up",       {"W", "Up"},     true},
    {Action::down,            "down",            "action_down",     {"S", "Down"},   true},
    {Action::left,            "left",            "action_left",     {"A", "Left"},   true},
    {Action::right,           "right",           "action_right",    {"D", "Right"},  true},
    {Action::attack,          "attack",          "action_attack",   {"Space", "J"},  true},
    {Action::next_weapon,     "next_weapon",     "action_next",     {"Q", "Tab"},    false},
    {Action::previous_weapon, "previous_weapon", "action_previous", {"", ""},        false},
    {Action::slot_1,          "slot_1",          "action_slot_1",   {"1", ""},       false},
    {Action::slot_2,          "slot_2",          "action_slot_2",   {"2", ""},       false},
    {Action::slot_3,          "slot_3",          "action_slot_3",   {"3", ""},       false},
    {Action::pause,           "pause",           "action_pause",    {"P", ""},       false},
}};
// clang-format on
inline constexpr std::size_t ACTION_COUNT = ACTIONS.size();
static_assert(ACTION_COUNT == static_cast<std::size_t>(Action::pause) + 1);

constexpr const ActionRow& row(Action action) {
    return ACTIONS[static_cast<std::size_t>(action)];
}

// Keys that keep their own role and can never be bound: Escape (pause and back), F11
// (fullscreen) and M (mute).
inline constexpr std::array<std::string_view, 3> FIXED_KEYS = {"Escape", "F11", "M"};

// Which keys do what during play, by scancode (the key's place on the keyboard, whatever its
// layout); 0 is an empty slot. A key does at most one thing.
class Keymap {
  public:
    // How a binding went.
    enum class Outcome {
        bound,     // the key now does the action
        moved,     // the same, and the slot that held it before is empty now
        fixed,     // the key keeps its own role
        last_key,  // the key is the last of an action that must keep one
    };

    // The table of ACTIONS; `code` turns a scancode name into its number (0 when unknown).
    template <class Code>
    static Keymap defaults(Code code) {
        Keymap map;
        for (const ActionRow& r : ACTIONS)
            for (std::size_t s = 0; s < SLOTS; ++s)
                map.slots[static_cast<std::size_t>(r.action)][s] =
                    r.defaults[s].empty() ? 0 : code(r.defaults[s]);
        return map;
    }

    // Puts `scancode` into slot `slot` of `action`, taking it from wherever it was; `fixed`
    // names the keys that may not be bound. A key that would leave another required action
    // without a key stays where it is.
    template <class IsFixed>
    Outcome bind(Action action, std::size_t slot, int scancode, IsFixed fixed) {
        if (scancode == 0 || fixed(scancode)) return Outcome::fixed;
        const std::optional<std::pair<Action, std::size_t>> before = find(scancode);
        if (before && before->first != action && row(before->first).required &&
            count(before->first) == 1)
            return Outcome::last_key;
        if (before) at(before->first, before->second) = 0;
        at(action, slot) = scancode;
        return before && *before != std::pair{action, slot} ? Outcome::moved : Outcome::bound;
    }

    // Empties slot `slot` of `action`; false (nothing changed) when that would leave a required
    // action without a key.
    bool clear(Action action, std::size_t slot);

    // The action and slot that hold `scancode`, if any.
    std::optional<std::pair<Action, std::size_t>> find(int scancode) const;
    // The action of `scancode` during play, if any.
    std::optional<Action> action_of(int scancode) const;
    // How many keys `action` has.
    int count(Action action) const;
    // The keys of `action`, empty slots left out.
    std::vector<int> keys(Action action) const;
    // Every required action has a key and no key is bound twice.
    bool valid() const;

    int& at(Action action, std::size_t slot) {
        return slots[static_cast<std::size_t>(action)][slot];
    }
    int at(Action action, std::size_t slot) const {
        return slots[static_cast<std::size_t>(action)][slot];
    }

    std::array<std::array<int, SLOTS>, ACTION_COUNT> slots{};
    // The same keys for every action, in the same order; where the empty slots lie does not
    // matter, as the record keeps no empty slots.
    friend bool operator==(const Keymap& a, const Keymap& b) {
        for (const ActionRow& r : ACTIONS)
            if (a.keys(r.action) != b.keys(r.action)) return false;
        return true;
    }
};

}  // namespace vontrel
