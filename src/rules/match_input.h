// What a match is told: the hero's controls every frame, and the player's discrete orders as
// they come. Whoever drives the match (the play screen from the devices, the auto-player, a
// test) makes these; the match reads no device itself.
#pragma once

#include <optional>

#include "rules/geometry.h"

namespace vontrel {

class Game;

// What the hero is asked to do this frame: walk (any length), attack, and aim at a world
// point or, with none, along the hero's own aim.
struct Controls {
    Vector move;
    bool attack = false;
    std::optional<Vector> target;
};

// One order to the match, carrying no key or event.
struct Command {
    enum class Type {
        pause,            // the pause key: a click, and the pause menu from its first row
        focus_pause,      // the window or the gamepad was lost: silent, the menu row kept
        resume,           //
        leave,            // back to the main menu, without results
        take_card,        // `index`: which of the offered cards
        point_card,       // `index`: the card under the pointer becomes the highlighted one
        next_card,        // the highlight one card on, wrapping, with a click
        previous_card,    //
        weapon_slot,      // `index`: which held weapon, from 0
        next_weapon,      //
        previous_weapon,  //
        carry_on,         // after a victory, on into endless waves
    };
    Type type;
    int index = 0;
    friend bool operator==(const Command&, const Command&) = default;
};

// Told of every input a match takes, in the order it takes them: how a replay is recorded.
class InputListener {
  public:
    virtual ~InputListener() = default;
    virtual void ordered(const Command& order) = 0;
    // A frame of `dt` seconds with `controls` is over; `match` stands as it left it.
    virtual void stepped(double dt, const Controls& controls, const Game& match) = 0;
};

}  // namespace vontrel
