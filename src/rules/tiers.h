// How hard a match is: the danger tiers, each adding one rule to those below it, and the endless
// waves that may follow a victory.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "rules/constants.h"
#include "rules/enemies.h"
#include "rules/upgrades.h"

namespace vontrel {

inline constexpr int TIER_TOP = 5;  // tiers run from 0, the game as it always was, to this

// What a match is played under: its tier, and whether it goes on past the last wave.
struct MatchRules {
    int tier = 0;
    bool endless = false;
    friend bool operator==(const MatchRules&, const MatchRules&) = default;
};

// The rules in force at a tier: every row up to it, folded together.
struct Danger {
    double health = 1;  // times every foe's hit points, the boss's too
    double speed = 1;   // times every foe's walking speed
    double crowd = 1;   // times the foes of every kind a wave sends (the boss comes alone)
    double hearts = 1;  // times the chance that a kill or a rock drops a heart
    int blow = 0;       // quarters added to every blow that lands on the hero
    double boss = 1;    // times the boss's hit points, on top of `health`
    friend bool operator==(const Danger&, const Danger&) = default;
};

// One tier's rule: a factor or a step on one of the dangers; the others stay neutral.
struct TierRow {
    std::string_view name;  // for the command line and the lab
    double health;
    double speed;
    double crowd;
    double hearts;
    int blow;
    double boss;
};

// clang-format off
// Each row adds its one rule to every row above it.
inline constexpr std::array<TierRow, TIER_TOP + 1> TIERS = {{
    // name       health speed crowd hearts blow boss
    {"as ever",   1,     1,    1,    1,     0,   1},    // the ten waves as they always were
    {"tougher",   1.12,  1,    1,    1,     0,   1},    // every foe takes longer to fell
    {"swifter",   1,     1.1,  1,    1,     0,   1},    // and walks faster: fewer free hits
    {"crowded",   1,     1,    1.25, 1,     0,   1},    // a quarter more foes in every wave
    {"leaner",    1,     1,    1,    0.5,   0,   1},    // hearts drop half as often
    {"fiercer",   1,     1,    1,    1,     1,   1.3},  // every blow a quarter more; a stronger boss
}};
// clang-format on

// The rules in force at `tier`, from 0 to TIER_TOP; outside that, the nearest tier's.
Danger danger(int tier);

// ---- Endless ----
// After a victory the match may go on: wave n past WAVES_TOTAL (k = n - WAVES_TOTAL) sends
//   ENDLESS_BASE + ENDLESS_STEP * k foes, shared among the kinds by ENDLESS_MIX,
// with hit points times hp_multiplier(n) * (1 + ENDLESS_HEALTH * k), and every blow on the hero
// ENDLESS_BLOW quarters harder per ENDLESS_BLOW_EVERY waves (k div ENDLESS_BLOW_EVERY). Every
// ENDLESS_BOSS_EVERY-th wave is the boss's again, its hit points times
// (1 + ENDLESS_BOSS_GROWTH * its return), on top of the rest.
inline constexpr int ENDLESS_BASE = 22;
inline constexpr int ENDLESS_STEP = 4;
inline constexpr double ENDLESS_HEALTH = 0.06;
inline constexpr int ENDLESS_BLOW = 1;
inline constexpr int ENDLESS_BLOW_EVERY = 5;
inline constexpr int ENDLESS_BOSS_EVERY = 5;
inline constexpr double ENDLESS_BOSS_GROWTH = 0.25;

struct MixRow {
    EnemyKind kind;
    int share;  // out of the row's total
};
inline constexpr std::array<MixRow, 5> ENDLESS_MIX = {{
    {EnemyKind::slime, 6},
    {EnemyKind::bat, 5},
    {EnemyKind::ninja, 6},
    {EnemyKind::skeleton, 5},
    {EnemyKind::cyclop, 2},
}};

// Whether wave `n` is fought against the boss: the last of the ten, and every
// ENDLESS_BOSS_EVERY-th after it.
bool boss_wave(int n);
// How many times the boss has come back by wave `n` (0 at the last of the ten and before).
int boss_returns(int n);
// What wave `n` past the ten sends, in the order of ENDLESS_MIX; nothing for the ten.
std::vector<std::pair<EnemyKind, int>> endless_wave(int n);
// Times the hit points of a foe at wave `n` past the ten (1 at or before the last of the ten).
double endless_health(int n);
// Quarters added to every blow at wave `n` (0 at or before the last of the ten).
int endless_blow(int n);

}  // namespace vontrel
