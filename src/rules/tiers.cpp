/*
 * Folds the tier rows into one set of danger factors and sizes the endless waves by how far a wave
 * lies past the last fixed one. That distance never drops below zero, so the health and blow
 * formulas stay neutral during the fixed waves.
 */
#include "rules/tiers.h"

#include <algorithm>

namespace vontrel {

Danger danger(int tier) {
    Danger d;
    // A tier outside the table would index past TIERS, so 9 counts as 5 and -1 as 0.
    const int top = std::clamp(tier, 0, TIER_TOP);
    for (int t = 0; t <= top; ++t) {
        const TierRow& row = TIERS[static_cast<std::size_t>(t)];
        d.health *= row.health;
        d.speed *= row.speed;
        d.crowd *= row.crowd;
        d.hearts *= row.hearts;
        d.blow += row.blow;
        d.boss *= row.boss;
    }
    return d;
}

namespace {

int past(int n) {
    return std::max(0, n - WAVES_TOTAL);
}

}  // namespace

bool boss_wave(int n) {
    return n == WAVES_TOTAL || (past(n) > 0 && past(n) % ENDLESS_BOSS_EVERY == 0);
}

int boss_returns(int n) {
    return past(n) / ENDLESS_BOSS_EVERY;
}

std::vector<std::pair<EnemyKind, int>> endless_wave(int n) {
    std::vector<std::pair<EnemyKind, int>> out;
    const int k = past(n);
    if (k == 0) return out;
    if (boss_wave(n)) {
        out.emplace_back(EnemyKind::boss, 1);
        return out;
    }
    int whole = 0;
    for (const MixRow& row : ENDLESS_MIX) whole += row.share;
    const int total = ENDLESS_BASE + ENDLESS_STEP * k;
    // Integer division rounds each share down, so the sum may fall short: at k = 1 the total of 26
    // gives 6, 5, 6, 5 and 2, which is 24.
    for (const MixRow& row : ENDLESS_MIX) out.emplace_back(row.kind, total * row.share / whole);
    return out;
}

double endless_health(int n) {
    return 1 + ENDLESS_HEALTH * past(n);
}

int endless_blow(int n) {
    return ENDLESS_BLOW * (past(n) / ENDLESS_BLOW_EVERY);
}

}  // namespace vontrel
