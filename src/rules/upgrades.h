// The upgrade cards offered between waves, what each does to the hero, and the experience
// curve of the hero's levels.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rules/player.h"
#include "rules/random.h"

namespace vontrel {

struct Upgrade {
    std::string_view key;  // also its card icon and text
    int limit;             // times it can be taken in one match
    int first_wave;        // the first wave whose offer may hold it
    double weight;         // chance of being drawn, relative to the others
    void (*effect)(Player&);
};

// clang-format off
inline constexpr std::array<Upgrade, 11> POOL = {{
    // key        limit first weight effect
    {"heart",     4,    1,    1, [](Player& p) { p.max_hp += 4; p.heal(4); }},
    {"damage",    4,    1,    1, [](Player& p) { p.damage_mult *= 1.15; }},
    {"speed",     3,    1,    1, [](Player& p) { p.speed *= 1.12; }},
    {"haste",     3,    1,    1, [](Player& p) { p.cooldown_mult *= 0.88; }},
    {"heal",      99,   2,    1, [](Player& p) { p.heal(p.max_hp); }},
    {"reach",     3,    1,    1, [](Player& p) { p.reach_mult *= 1.2; }},
    {"lance",     1,    2,    3, [](Player& p) { p.unlock("lance"); }},
    {"wand",      1,    3,    3, [](Player& p) { p.unlock("wand"); }},
    {"multishot", 1,    4,    1, [](Player& p) { p.multishot = true; }},
    {"vampire",   2,    3,    1, [](Player& p) { p.vampire += 0.12; }},
    {"knockback", 2,    2,    1, [](Player& p) { p.knock_mult *= 1.4; }},
}};
// clang-format on

// How often each upgrade was taken this match, in the order each was first taken: the
// auto-player's summary lists them so. A missing key counts 0.
class UpgradeCounts {
  public:
    using Entry = std::pair<std::string, int>;
    UpgradeCounts() = default;
    UpgradeCounts(std::initializer_list<Entry> entries) {
        for (const auto& [key, n] : entries) (*this)[key] = n;
    }
    // The count of `key`, entered at the end with 0 when new.
    int& operator[](std::string_view key) {
        for (Entry& e : entries_)
            if (e.first == key) return e.second;
        return entries_.emplace_back(std::string(key), 0).second;
    }
    int times(std::string_view key) const {
        for (const Entry& e : entries_)
            if (e.first == key) return e.second;
        return 0;
    }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() { entries_.clear(); }
    friend bool operator==(const UpgradeCounts&, const UpgradeCounts&) = default;

  private:
    std::vector<Entry> entries_;
};

// The row of an upgrade key, or null for a key the game does not know.
const Upgrade* find_upgrade(std::string_view key);

// The keys the hero may be offered for `wave`, in POOL order.
std::vector<std::string> available(const Player& hero, const UpgradeCounts& taken, int wave);
// Up to three distinct keys, weighted, in the order drawn on `rng` (one draw per card).
std::vector<std::string> deal_cards(const Player& hero, const UpgradeCounts& taken, int wave,
                                    Rng& rng);
// Counts the key and applies its effect; false, changing nothing, for an unknown key.
bool apply(std::string_view key, Player& hero, UpgradeCounts& taken);

// Experience that completes `level`: XP_BASE for the first, XP_STEP more for each after.
int xp_needed(int level);
// What each level gained gives the hero: a damage factor and quarters healed.
inline constexpr double LEVEL_DAMAGE = 1.02;
inline constexpr int LEVEL_HEAL = 3;

}  // namespace vontrel
