// What a screen that opens in the middle of play takes of the player's presses. The attack key
// is also the key that takes a card and starts the next match: a player mashing it or holding it
// as a wave ends or the hero falls would otherwise choose on a screen never seen. So for a moment
// such a screen takes no press at all, and a key or button already down when it opened counts
// only once it has been let go and pressed afresh. Pointer moves always count: they only point.
// The match never sees any of this; it only gets the orders the screens send.
#pragma once

#include <vector>

#include "platform/events.h"

namespace vontrel {

// How long a screen that opens in the middle of play waits before it takes a choice, in seconds:
// long enough for the player to see what it offers, short enough not to feel sluggish.
inline constexpr double SCREEN_SETTLE = 0.3;

// What the player holds down at one moment.
struct Held {
    std::vector<int> keys;     // by scancode
    std::vector<int> buttons;  // mouse buttons: 1 left, 2 middle, 3 right
    bool pad_south = false;    // a gamepad's south button, which arrives as Enter
};

// What the platform reports held down now.
Held held_now();

class ScreenGate {
  public:
    // The screen opens now, with `held` down.
    void open(const Held& held);
    // `dt` seconds have passed and `held` is down now: what was let go counts again.
    void update(double dt, const Held& held);
    // Whether the screen takes `event`.
    bool admits(const Event& event) const;
    // Whether the moment after opening is over.
    bool settled() const { return age_ >= SCREEN_SETTLE; }

  private:
    double age_ = SCREEN_SETTLE;  // a gate never opened takes every press
    Held masked_;                 // down when the screen opened and not let go since
};

}  // namespace vontrel
