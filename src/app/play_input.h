// What the play screen makes of the player's keys and options before the match sees them:
// bound keys become controls and orders, and the auto-attack assist adds strikes. The match
// only ever receives the result, so it plays the same whoever or whatever made it.
#pragma once

#include <functional>
#include <optional>

#include "app/options.h"
#include "rules/match_input.h"

namespace vontrel {

class Enemy;
class Game;
class Player;

// Walking and attacking from the keys that `held` reports down (by scancode), through `keys`.
Controls key_controls(const Keymap& keys, const std::function<bool(int)>& held);
// The weapon order a press of `scancode` gives during the fight through `keys`, if any.
std::optional<Command> key_order(const Keymap& keys, int scancode);
// True when a press of `scancode` is bound to the pause.
bool pause_key(const Keymap& keys, int scancode);

// Whether `foe` is within the reach of the hero's weapon: for the sword and the lance, their
// strike box aimed at it as a click on it would; for the wand, nearer than BOLT_AIM.
bool in_reach(const Player& hero, const Enemy& foe);
// The auto-attack assist: when `controls` hold no attack, a strike at the nearest active foe,
// if it is in reach. A held attack is left as it is; so is the walking.
void auto_attack(Controls& controls, const Game& game);

}  // namespace vontrel
