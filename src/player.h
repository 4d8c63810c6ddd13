// The hero: walking, the three weapons, hits taken in quarter hearts, healing and levels.
#pragma once

#include <array>
#include <string_view>

namespace vontrel {

// "arc" and "thrust" strike a rectangle in front of the hero; "bolt" fires projectiles.
enum class WeaponKind { arc, thrust, bolt };

struct Weapon {
    std::string_view name;  // also its attack sound, slot icon and unlocking upgrade
    WeaponKind kind;
    double damage;
    double cooldown;  // seconds between attacks
    double reach;     // px along the stroke; 0 for the bolt
    double width;     // px across the stroke; 0 for the bolt
    double speed;     // px/s of the bolt; 0 for melee
    double life;      // seconds a bolt flies; 0 for melee
    double knock;     // px/s pushed into whatever is hit
};

// Weapon slots, in this order.
inline constexpr std::array<std::string_view, 3> WEAPON_ORDER = {"sword", "lance", "wand"};

// clang-format off
inline constexpr std::array<Weapon, 3> WEAPONS = {{
    // name    kind                damage cooldown reach width speed life  knock
    {"sword", WeaponKind::arc,    12,    0.36,    20,   34,   0,    0,    160},
    {"lance", WeaponKind::thrust, 17,    0.52,    38,   12,   0,    0,    120},
    {"wand",  WeaponKind::bolt,   9,     0.4,     0,    0,    240,  0.85, 70},
}};
// clang-format on

static_assert(WEAPONS.size() == WEAPON_ORDER.size());
static_assert(WEAPONS[0].name == WEAPON_ORDER[0] && WEAPONS[1].name == WEAPON_ORDER[1] &&
              WEAPONS[2].name == WEAPON_ORDER[2]);

// The row of a weapon name, or null for a name the game does not know.
constexpr const Weapon* find_weapon(std::string_view name) {
    for (const Weapon& w : WEAPONS)
        if (w.name == name) return &w;
    return nullptr;
}

constexpr bool is_melee(WeaponKind kind) {
    return kind != WeaponKind::bolt;
}

}  // namespace vontrel
