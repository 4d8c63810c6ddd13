/*
 * Moves the hero through a match one frame at a time. update() runs the timers down, walks,
 * applies knockback and lets animate() derive the picture from the resulting state. try_attack()
 * and hurt() start the timers that update() then counts down, and each refuses while its own timer
 * runs. The direction from try_attack() is what melee_box() expects.
 */
#include "rules/player.h"

#include <algorithm>
#include <cmath>

namespace vontrel {

namespace {

void count_down(double& timer, double dt) {
    timer = std::max(0.0, timer - dt);
}

}  // namespace

Player::Player(const Vector& start) : Entity(start, HIT_W, HIT_H) {
    animate(0);  // standing from the start, so a hero is never drawn blank
}

const Weapon& Player::current() const {
    return stats(weapon);
}

double Player::damage() const {
    return current().damage * damage_mult;
}

bool Player::heal(int amount) {
    const int before = hp;
    if (amount > 0) hp = std::min(max_hp, hp + amount);
    return hp > before;
}

bool Player::hurt(int amount, const Vector& source_pos) {
    if (invulnerable > 0 || dead) return false;
    hp = std::max(0, hp - amount);
    invulnerable = PLAYER_INVULNERABLE;
    flash = HURT_FLASH;
    // A source exactly at the hero's position gives no direction to push in, so the knock is then
    // left as it was.
    if (source_pos != pos) knock = (pos - source_pos).normalize() * HURT_KNOCK;
    if (hp == 0) dead = true;
    return true;
}

bool Player::switch_weapon(int step) {
    const int n = static_cast<int>(weapons.size());
    if (n < 2) return false;
    const int i =
        static_cast<int>(std::find(weapons.begin(), weapons.end(), weapon) - weapons.begin());
    // The remainder of a negative number is negative in C++, so n is added and the remainder taken
    // again: slot 0 of 3 with step -1 gives -1, then 2.
    weapon = weapons[static_cast<std::size_t>(((i + step) % n + n) % n)];
    return true;
}

bool Player::switch_to(int index) {
    if (index < 0 || index >= static_cast<int>(weapons.size())) return false;
    weapon = weapons[static_cast<std::size_t>(index)];
    return true;
}

void Player::unlock(WeaponId id) {
    if (std::find(weapons.begin(), weapons.end(), id) != weapons.end()) return;
    // Inserting at the sorted place keeps slot order whatever the order of unlocking: a lance
    // gained after the wand still lands between sword and wand.
    weapons.insert(std::upper_bound(weapons.begin(), weapons.end(), id), id);
    weapon = id;
}

void Player::update(double dt, const Vector& wish, const Obstacles& obstacles) {
    count_down(cooldown, dt);
    count_down(attack_pose, dt);
    count_down(invulnerable, dt);
    count_down(flash, dt);
    moving = wish.length_squared() > 0;
    if (moving) {
        // Normalised so that diagonal walking is no faster than straight walking.
        const Vector unit = wish.normalize();
        aim = unit;
        // The picture keeps facing the blow while the attack pose lasts, though aim already
        // follows the walk.
        if (attack_pose <= 0) facing = facing_of(unit);
        const double step = attack_pose > 0 ? speed * ATTACK_SLOWDOWN : speed;
        move(unit * step * dt, obstacles);
    }
    apply_knock(dt, obstacles);
    animate(dt);
}

std::optional<Vector> Player::try_attack(const std::optional<Vector>& target) {
    if (cooldown > 0 || dead) return std::nullopt;
    if (target && *target != pos) aim = (*target - pos).normalize();
    const Weapon& w = current();
    Vector direction = aim;
    if (is_melee(w.kind)) {
        // Blows land straight down, up, left or right.
        facing = facing_of(aim);
        // Only the returned direction is snapped to an axis; aim keeps its exact angle.
        direction = dir_vector(facing);
    }
    facing = facing_of(direction);
    cooldown = w.cooldown * cooldown_mult;
    attack_pose = ATTACK_POSE;
    return direction;
}

Rect Player::melee_box(const Vector& direction) const {
    const Weapon& w = current();
    const double reach = w.reach * reach_mult;
    const double width = w.kind == WeaponKind::arc ? w.width * reach_mult : w.width;
    // Half the reach plus the gap puts the near edge MELEE_GAP ahead: an unmodified sword has its
    // centre 20 / 2 + 4 = 14 px out and covers 4 to 24 px, before rounding.
    const Vector centre = pos + Vector(0, -MELEE_LIFT) + direction * (reach / 2 + MELEE_GAP);
    Rect box = direction.x != 0 ? Rect(0, 0, reach, width) : Rect(0, 0, width, reach);
    box.set_center(rounded(centre.x), rounded(centre.y));
    return box;
}

void Player::animate(double dt) {
    int frame = 0;
    if (attack_pose <= 0 && moving) {
        // Wrapping at 4 keeps the frame within 0 to 3. The clock is not reset on stopping, so a
        // walk resumes where it left off.
        anim = std::fmod(anim + dt * WALK_FPS, 4.0);
        frame = trunc_int(anim);
    }
    figure = pose(attack_pose > 0 ? Figure::Pose::attack : Figure::Pose::walk, facing, frame);
    // Every other twentieth of a second while invulnerable.
    figure.faded = invulnerable > 0 && flash <= 0 && trunc_int(invulnerable * BLINK_RATE) % 2 == 1;
}

int Player::gain_xp(int amount, const std::function<int(int)>& need) {
    xp += amount;
    int levels = 0;
    // The need is asked again after each level, so one gain can pass several: 30 xp against needs
    // of 10 and then 15 leaves 5 and returns 2, if the next need is above 5. A need of 0 or less
    // ends the climb.
    for (int n = need(level); n > 0 && xp >= n; n = need(level)) {
        xp -= n;
        ++level;
        ++levels;
    }
    return levels;
}

}  // namespace vontrel
