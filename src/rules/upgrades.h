// The upgrade cards offered between waves, what each does to the hero, and the experience
// curve of the hero's levels.
#pragma once

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rules/id_rows.h"
#include "rules/player.h"
#include "rules/random.h"

namespace vontrel {

// The upgrades, in POOL order.
enum class UpgradeId {
    heart,
    damage,
    speed,
    haste,
    heal,
    reach,
    lance,
    wand,
    multishot,
    vampire,
    knockback,
};

struct Upgrade {
    UpgradeId id;
    std::string_view name;  // also its card icon, its text and its key in files
    int limit;              // times it can be taken in one match
    int first_wave;         // the first wave whose offer may hold it
    double weight;          // chance of being drawn, relative to the others
    void (*effect)(Player&);
};

// clang-format off
inline constexpr std::array<Upgrade, 11> POOL = {{
    // id                     name         limit first weight effect
    {UpgradeId::heart,     "heart",     4,    1,    1, [](Player& p) { p.max_hp += 4; p.heal(4); }},
    {UpgradeId::damage,    "damage",    4,    1,    1, [](Player& p) { p.damage_mult *= 1.15; }},
    {UpgradeId::speed,     "speed",     3,    1,    1, [](Player& p) { p.speed *= 1.12; }},
    {UpgradeId::haste,     "haste",     3,    1,    1, [](Player& p) { p.cooldown_mult *= 0.88; }},
    {UpgradeId::heal,      "heal",      99,   2,    1, [](Player& p) { p.heal(p.max_hp); }},
    {UpgradeId::reach,     "reach",     3,    1,    1, [](Player& p) { p.reach_mult *= 1.2; }},
    {UpgradeId::lance,     "lance",     1,    2,    3, [](Player& p) { p.unlock(WeaponId::lance); }},
    {UpgradeId::wand,      "wand",      1,    3,    3, [](Player& p) { p.unlock(WeaponId::wand); }},
    {UpgradeId::multishot, "multishot", 1,    4,    1, [](Player& p) { p.multishot = true; }},
    {UpgradeId::vampire,   "vampire",   2,    3,    1, [](Player& p) { p.vampire += 0.12; }},
    {UpgradeId::knockback, "knockback", 2,    2,    1, [](Player& p) { p.knock_mult *= 1.4; }},
}};
// clang-format on
static_assert(POOL.size() == static_cast<std::size_t>(UpgradeId::knockback) + 1);
static_assert(rows_in_id_order(POOL));

constexpr const Upgrade& stats(UpgradeId id) {
    return POOL[static_cast<std::size_t>(id)];
}
constexpr std::string_view name(UpgradeId id) {
    return stats(id).name;
}
// The upgrade called `name` in files, or none for a name the game does not know.
constexpr std::optional<UpgradeId> upgrade_named(std::string_view name) {
    return id_named(POOL, name);
}

// How often each upgrade was taken this match, in the order each was first taken: the
// auto-player's summary lists them so. A missing upgrade counts 0.
class UpgradeCounts {
  public:
    using Entry = std::pair<UpgradeId, int>;
    UpgradeCounts() = default;
    UpgradeCounts(std::initializer_list<Entry> entries) {
        for (const auto& [id, n] : entries) (*this)[id] = n;
    }
    // The count of `id`, entered at the end with 0 when new.
    int& operator[](UpgradeId id) {
        for (Entry& e : entries_)
            if (e.first == id) return e.second;
        return entries_.emplace_back(id, 0).second;
    }
    int times(UpgradeId id) const {
        for (const Entry& e : entries_)
            if (e.first == id) return e.second;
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

// The upgrades the hero may be offered for `wave`, in POOL order.
std::vector<UpgradeId> available(const Player& hero, const UpgradeCounts& taken, int wave);
// Cards offered between waves.
inline constexpr int CARDS = 3;
// Up to CARDS distinct upgrades, weighted, in the order drawn on `rng` (one draw per card).
std::vector<UpgradeId> deal_cards(const Player& hero, const UpgradeCounts& taken, int wave,
                                  Rng& rng);
// Counts the upgrade and applies its effect.
void apply(UpgradeId id, Player& hero, UpgradeCounts& taken);

// Experience that completes `level`: XP_BASE for the first, XP_STEP more for each after.
int xp_needed(int level);
// What each level gained gives the hero: a damage factor and quarters healed.
inline constexpr double LEVEL_DAMAGE = 1.02;
inline constexpr int LEVEL_HEAL = 3;

}  // namespace vontrel
