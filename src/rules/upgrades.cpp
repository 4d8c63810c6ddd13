/*
 * Decides which upgrade cards the hero may be offered, draws a hand from them and applies a chosen
 * one. The filter walks POOL, the deal draws from the filtered list without putting cards back,
 * and applying a card raises the count that the next filtering checks against its limit.
 */
#include "rules/upgrades.h"

#include <algorithm>

namespace vontrel {

namespace {

bool owns(const Player& hero, WeaponId weapon) {
    return std::find(hero.weapons.begin(), hero.weapons.end(), weapon) != hero.weapons.end();
}

}  // namespace

std::vector<UpgradeId> available(const Player& hero, const UpgradeCounts& taken, int wave) {
    std::vector<UpgradeId> ids;
    for (const Upgrade& u : POOL) {
        if (taken.times(u.id) >= u.limit || wave < u.first_wave) continue;
        if (u.id == UpgradeId::heal && hero.hp >= hero.max_hp) continue;
        // Hit points count in quarters, four to a heart, so the cap is turned into quarters before
        // comparing.
        if (u.id == UpgradeId::heart && hero.max_hp >= PLAYER_MAX_HEARTS * 4) continue;
        // Three bolts need a wand to fire them.
        if (u.id == UpgradeId::multishot && !owns(hero, WeaponId::wand)) continue;
        ids.push_back(u.id);
    }
    return ids;
}

std::vector<UpgradeId> deal_cards(const Player& hero, const UpgradeCounts& taken, int wave,
                                  Rng& rng) {
    std::vector<UpgradeId> ids = available(hero, taken, wave);
    std::vector<double> weights;
    for (const UpgradeId id : ids) weights.push_back(stats(id).weight);
    std::vector<UpgradeId> picks;
    // Ends early when the list runs dry, so a hand may hold fewer than CARDS, or none.
    while (!ids.empty() && static_cast<int>(picks.size()) < CARDS) {
        const std::size_t i = rng.weighted_index(weights);
        picks.push_back(ids[i]);
        // Both lists lose the same index: this keeps each weight beside its id and stops a card
        // from being dealt twice.
        ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
        weights.erase(weights.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return picks;
}

void apply(UpgradeId id, Player& hero, UpgradeCounts& taken) {
    ++taken[id];
    stats(id).effect(hero);
}

int xp_needed(int level) {
    return XP_BASE + XP_STEP * (level - 1);
}

}  // namespace vontrel
