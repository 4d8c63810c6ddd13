// The hero: walking, the three weapons, hits taken in quarter hearts, healing and levels.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rules/constants.h"
#include "rules/entity.h"
#include "rules/geometry.h"
#include "rules/id_rows.h"
#include "rules/obstacles.h"

namespace vontrel {

// "arc" and "thrust" strike a rectangle in front of the hero; "bolt" fires projectiles.
enum class WeaponKind { arc, thrust, bolt };

// The weapons, in slot order.
enum class WeaponId { sword, lance, wand };

struct Weapon {
    WeaponId id;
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

// clang-format off
inline constexpr std::array<Weapon, 3> WEAPONS = {{
    // id               name     kind                damage cooldown reach width speed life  knock
    {WeaponId::sword, "sword", WeaponKind::arc,    12,    0.36,    20,   34,   0,    0,    160},
    {WeaponId::lance, "lance", WeaponKind::thrust, 17,    0.52,    38,   12,   0,    0,    120},
    {WeaponId::wand,  "wand",  WeaponKind::bolt,   9,     0.4,     0,    0,    240,  0.85, 70},
}};
// clang-format on
static_assert(WEAPONS.size() == static_cast<std::size_t>(WeaponId::wand) + 1);
static_assert(rows_in_id_order(WEAPONS));

// A bolt is worth aiming at foes nearer than this, px: farther ones dodge it or it fades.
inline constexpr double BOLT_AIM = 130;

constexpr const Weapon& stats(WeaponId id) {
    return WEAPONS[static_cast<std::size_t>(id)];
}
constexpr std::string_view name(WeaponId id) {
    return stats(id).name;
}
// The weapon called `name` in files and on the command line, or none for a name the game
// does not know.
constexpr std::optional<WeaponId> weapon_named(std::string_view name) {
    return id_named(WEAPONS, name);
}

constexpr bool is_melee(WeaponKind kind) {
    return kind != WeaponKind::bolt;
}

// The hero. One per match; it never joins a sprite group. Hit points are quarter hearts.
class Player : public Entity {
  public:
    static constexpr int HIT_W = 10, HIT_H = 8;
    static constexpr int IMAGE_OFFSET = 3;           // feet to the picture's lower edge, px
    static constexpr double ATTACK_POSE = 0.18;      // seconds of attack frame per attack
    static constexpr double ATTACK_SLOWDOWN = 0.45;  // share of speed while in the pose
    static constexpr double HURT_FLASH = 0.12;       // seconds of white silhouette after a hit
    static constexpr double HURT_KNOCK = 170;        // px/s away from what hit
    static constexpr double WALK_FPS = 8;            // walk frames per second, of four
    static constexpr double BLINK_RATE = 20;         // blink phases per second
    static constexpr double MELEE_LIFT = 4;          // melee boxes sit this far above the feet
    static constexpr double MELEE_GAP = 4;           // and start this far ahead of them
    static constexpr bool heavy = false;             // casts the small ground shadow

    // A fresh hero at `pos`.
    explicit Player(const Vector& pos);

    int max_hp = PLAYER_HEARTS * 4;
    int hp = max_hp;
    double speed = PLAYER_SPEED;
    double damage_mult = 1.0;
    double cooldown_mult = 1.0;
    double reach_mult = 1.0;
    double knock_mult = 1.0;
    double vampire = 0.0;  // chance per kill to heal a quarter
    bool multishot = false;
    std::vector<WeaponId> weapons = {WeaponId::sword};  // in slot order
    WeaponId weapon = WeaponId::sword;                  // always one of `weapons`
    double cooldown = 0;                                // seconds until the next attack may start
    double attack_pose = 0;
    double invulnerable = 0;
    Vector aim = Vector(0, 1);  // last walk or aimed attack
    bool moving = false;
    int level = 1;
    int xp = 0;  // toward the next level
    bool dead = false;

    // The hero's part of the checksums; its walk's clock moves only its picture.
    void hash(StateHash& h) const {
        Entity::hash(h);
        h.i64(max_hp).i64(hp).num(speed).num(damage_mult).num(cooldown_mult);
        h.num(reach_mult).num(knock_mult).num(vampire).i64(multishot);
        for (const WeaponId w : weapons) h.text(name(w));
        h.text(name(weapon)).num(cooldown).num(attack_pose).num(invulnerable).vec(aim);
        h.i64(moving).i64(level).i64(xp).i64(dead);
    }

    // The current weapon's row.
    const Weapon& current() const;
    // Damage of one blow or bolt of the current weapon.
    double damage() const;
    // True when hp rose; works on a dead hero too.
    bool heal(int amount);
    // True when the hit landed: not invulnerable and not dead.
    bool hurt(int amount, const Vector& source_pos);
    // One slot forward (+1) or back (-1), wrapping; false with fewer than two weapons.
    bool switch_weapon(int step = 1);
    // The weapon in slot `index`; false when that slot is empty.
    bool switch_to(int index);
    // Adds and selects a weapon not yet held; a held one changes nothing.
    void unlock(WeaponId id);

    // One frame: timers, walking toward `wish` (any length, zero to stand), knockback, the
    // walk's animation clock.
    void update(double dt, const Vector& wish, const Obstacles& obstacles);
    // The direction of an attack started now, aimed at `target` or along `aim`; none while
    // the cooldown runs or the hero is dead.
    std::optional<Vector> try_attack(const std::optional<Vector>& target = std::nullopt);
    // Where the current melee weapon strikes for an axis-aligned attack direction.
    Rect melee_box(const Vector& direction) const;
    // Runs the walk's animation clock while walking outside the attack pose; sets the figure.
    void animate(double dt);
    // Adds experience; `need` gives the experience a level needs. Returns levels gained.
    int gain_xp(int amount, const std::function<int(int)>& need);
};

}  // namespace vontrel
