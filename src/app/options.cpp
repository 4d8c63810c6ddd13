/*
 * Looks up, counts and clears key bindings in a Keymap's slots, where 0 marks an empty one. The
 * lookups and checks walk the ACTIONS table, and clear and valid both rely on count to keep
 * required actions bound.
 */
#include "app/options.h"

#include <algorithm>

namespace vontrel {

// Clearing an already empty slot succeeds, even for a required action.
bool Keymap::clear(Action action, std::size_t slot) {
    int& key = at(action, slot);
    if (key == 0) return true;
    if (row(action).required && count(action) == 1) return false;
    key = 0;
    return true;
}

std::optional<std::pair<Action, std::size_t>> Keymap::find(int scancode) const {
    // Without this, 0 would match the first empty slot.
    if (scancode == 0) return std::nullopt;
    for (const ActionRow& r : ACTIONS)
        for (std::size_t s = 0; s < SLOTS; ++s)
            if (at(r.action, s) == scancode) return std::pair{r.action, s};
    return std::nullopt;
}

std::optional<Action> Keymap::action_of(int scancode) const {
    if (const auto place = find(scancode)) return place->first;
    return std::nullopt;
}

int Keymap::count(Action action) const {
    const auto& keys = slots[static_cast<std::size_t>(action)];
    return static_cast<int>(std::count_if(keys.begin(), keys.end(), [](int k) { return k != 0; }));
}

std::vector<int> Keymap::keys(Action action) const {
    std::vector<int> out;
    for (int k : slots[static_cast<std::size_t>(action)])
        if (k != 0) out.push_back(k);
    return out;
}

bool Keymap::valid() const {
    std::vector<int> seen;
    for (const ActionRow& r : ACTIONS) {
        if (r.required && count(r.action) == 0) return false;
        for (int k : keys(r.action)) {
            // Catches a key repeated within one action as well as across two.
            if (std::find(seen.begin(), seen.end(), k) != seen.end()) return false;
            seen.push_back(k);
        }
    }
    return true;
}

}  // namespace vontrel
