/*
 * Turns held and pressed keys into what the match takes as input. Held keys are sampled into
 * Controls for walking and attacking, while a single press yields a Command for the weapons or is
 * recognised as the pause. auto_attack() amends Controls that are already filled, so it has to run
 * after key_controls(), which starts from a fresh object.
 */
#include "app/play_input.h"

#include <limits>

#include "rules/game.h"

namespace vontrel {

namespace {

bool any_held(const Keymap& keys, Action action, const std::function<bool(int)>& held) {
    for (int k : keys.keys(action))
        if (held(k)) return true;
    return false;
}

}  // namespace

Controls key_controls(const Keymap& keys, const std::function<bool(int)>& held) {
    auto axis = [&](Action minus, Action plus) {
        // Opposite keys held together cancel: 1 - 1 = 0.
        return (any_held(keys, plus, held) ? 1 : 0) - (any_held(keys, minus, held) ? 1 : 0);
    };
    Controls c;
    c.move = Vector(axis(Action::left, Action::right), axis(Action::up, Action::down));
    c.attack = any_held(keys, Action::attack, held);
    return c;
}

std::optional<Command> key_order(const Keymap& keys, int scancode) {
    using Type = Command::Type;
    const std::optional<Action> action = keys.action_of(scancode);
    if (!action) return std::nullopt;
    switch (*action) {
        case Action::next_weapon:
            return Command{Type::next_weapon};
        case Action::previous_weapon:
            return Command{Type::previous_weapon};
        case Action::slot_1:
        case Action::slot_2:
        case Action::slot_3:
            // The subtraction needs the three slots to stay consecutive in Action: slot_3 gives 2,
            // so slots count from 0.
            return Command{Type::weapon_slot,
                           static_cast<int>(*action) - static_cast<int>(Action::slot_1)};
        default:
            return std::nullopt;
    }
}

bool pause_key(const Keymap& keys, int scancode) {
    // An unbound key gives an empty optional, which never equals an action.
    return keys.action_of(scancode) == Action::pause;
}

bool in_reach(const Player& hero, const Enemy& foe) {
    const Weapon& weapon = hero.current();
    if (!is_melee(weapon.kind)) return hero.pos.distance_to(foe.pos) < BOLT_AIM;
    // A click on the foe turns the blow to the nearest of the four directions toward it.
    const Vector toward = foe.pos != hero.pos ? (foe.pos - hero.pos).normalize() : hero.aim;
    // When both stand on one point there is no direction to normalize, so the hero's aim picks the
    // side.
    return hero.melee_box(dir_vector(facing_of(toward))).colliderect(hit_body(foe));
}

void auto_attack(Controls& controls, const Game& game) {
    if (controls.attack) return;
    const Player& hero = *game.player;
    const Enemy* nearest = nullptr;
    double best = std::numeric_limits<double>::infinity();
    game.enemies.each([&](const auto& e) {
        if (!e->active()) return;
        const double d = hero.pos.distance_squared_to(e->pos);
        // Strictly less, so the first visited of equally distant foes stays chosen.
        if (d < best) {
            best = d;
            nearest = e.get();
        }
    });
    // Only the nearest foe is tried; if it is out of reach, the controls stay unchanged.
    if (!nearest || !in_reach(hero, *nearest)) return;
    controls.attack = true;
    controls.target = nearest->pos;
}

}  // namespace vontrel
