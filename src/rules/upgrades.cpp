#include "rules/upgrades.h"

#include <algorithm>
#include <tuple>

namespace vontrel {

namespace {

constexpr std::size_t CARDS = 3;

bool owns(const Player& hero, std::string_view weapon) {
    return std::find(hero.weapons.begin(), hero.weapons.end(), weapon) != hero.weapons.end();
}

}  // namespace

const Upgrade* find_upgrade(std::string_view key) {
    for (const Upgrade& u : POOL)
        if (u.key == key) return &u;
    return nullptr;
}

std::vector<std::string> available(const Player& hero, const UpgradeCounts& taken, int wave) {
    std::vector<std::string> keys;
    for (const Upgrade& u : POOL) {
        if (taken.times(u.key) >= u.limit || wave < u.first_wave) continue;
        if (u.key == "heal" && hero.hp >= hero.max_hp) continue;
        if (u.key == "heart" && hero.max_hp >= PLAYER_MAX_HEARTS * 4) continue;
        // Three bolts need a wand to fire them.
        if (u.key == "multishot" && !owns(hero, "wand")) continue;
        keys.emplace_back(u.key);
    }
    return keys;
}

std::vector<std::string> deal_cards(const Player& hero, const UpgradeCounts& taken, int wave,
                                    Rng& rng) {
    std::vector<std::string> keys = available(hero, taken, wave);
    std::vector<double> weights;
    for (const std::string& k : keys) weights.push_back(find_upgrade(k)->weight);
    std::vector<std::string> picks;
    while (!keys.empty() && picks.size() < CARDS) {
        const std::size_t i = rng.weighted_index(weights);
        picks.push_back(std::move(keys[i]));
        keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(i));
        weights.erase(weights.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return picks;
}

bool apply(std::string_view key, Player& hero, UpgradeCounts& taken) {
    const Upgrade* u = find_upgrade(key);
    if (!u) return false;
    ++taken[key];
    u->effect(hero);
    return true;
}

int xp_needed(int level) {
    return XP_BASE + XP_STEP * (level - 1);
}

}  // namespace vontrel
