// What happened in a match, counted as it goes: damage by weapon, kills by kind, damage taken
// by source, healing, the busiest moment and the card after each wave. Counting only reads what
// the match already worked out, so it never changes play.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/enemies.h"
#include "rules/player.h"
#include "rules/upgrades.h"

namespace vontrel {

// Where a hit on the hero came from: an enemy's touch (its kind's row) or one of the attacks
// that are not a touch.
enum class Hurt {
    slime,
    bat,
    ninja,
    skeleton,
    cyclop,
    boss,           // the samurai walking into the hero
    skeleton_star,  // a skeleton's shuriken
    boss_slash,
    boss_dash,
    boss_star,  // the shuriken of the samurai's rings
};

// The names the history file uses, in Hurt order; the touches share the kinds' names.
inline constexpr std::array<std::string_view, 10> HURTS = {{
    "slime",
    "bat",
    "ninja",
    "skeleton",
    "cyclop",
    "boss",
    "skeleton_shuriken",
    "boss_slash",
    "boss_dash",
    "boss_shuriken",
}};
static_assert(HURTS.size() == static_cast<std::size_t>(Hurt::boss_star) + 1);
static_assert(static_cast<std::size_t>(Hurt::boss) == static_cast<std::size_t>(EnemyKind::boss));

constexpr std::string_view name(Hurt source) {
    return HURTS[static_cast<std::size_t>(source)];
}

// The touch of an enemy of `kind`.
constexpr Hurt touch(EnemyKind kind) {
    return static_cast<Hurt>(kind);
}

struct MatchStats {
    std::array<double, WEAPONS.size()> dealt{};  // hit points taken from foes, by weapon
    std::array<int, KINDS.size()> kills{};
    std::array<int, HURTS.size()> taken{};  // quarters lost
    int hearts = 0;                         // picked up
    int healed = 0;                         // quarters won back, from anything
    int peak_foes = 0;                      // most foes on the field at once
    // The card taken after each finished wave, in the match's order; none for a wave after
    // which none was taken.
    std::vector<std::optional<UpgradeId>> cards;
    std::uint64_t seed = 0;  // the match generator's and the ambient generator's
    std::uint64_t ambient_seed = 0;

    // A blow or bolt of `weapon` took `amount` from a foe that had `hp` left.
    void dealt_by(WeaponId weapon, double amount, double hp);
    void killed(EnemyKind kind) { ++kills[static_cast<std::size_t>(kind)]; }
    void hurt_by(Hurt source, int quarters) { taken[static_cast<std::size_t>(source)] += quarters; }
    void foes(std::size_t on_field);
    friend bool operator==(const MatchStats&, const MatchStats&) = default;
};

}  // namespace vontrel
