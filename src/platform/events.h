// What the player does, as the screens receive it: key presses, pointer moves and clicks, the
// wheel, fingers on a touch screen, a lost focus or gamepad, the page's mute button, the
// window's close request.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "rules/geometry.h"

namespace vontrel {

// The keys the game reacts to; every other key arrives as `unknown`.
enum class Key {
    unknown,
    a,
    b,
    c,
    d,
    e,
    f,
    g,
    h,
    i,
    j,
    k,
    l,
    m,
    n,
    o,
    p,
    q,
    r,
    s,
    t,
    u,
    v,
    w,
    x,
    y,
    z,
    num0,
    num1,
    num2,
    num3,
    num4,
    num5,
    num6,
    num7,
    num8,
    num9,
    up,
    down,
    left,
    right,
    space,
    enter,
    keypad_enter,
    escape,
    tab,
    backspace,
    del,
    lshift,
    rshift,
    f11,
    keypad1,
    keypad2,
    keypad3,
    // Gamepad buttons that have no key of their own: the d-pad and the left stick arrive as
    // the arrow keys and the south button as Enter, so menus and cards take them as they are.
    pad_back,   // east button: back where Escape goes back
    pad_start,  // pause and resume
    pad_prev,   // left shoulder: the weapon before
    pad_next,   // right shoulder: the next weapon
};

// The device an event came from: the keyboard (and the mouse beside it), a gamepad or a finger.
enum class Device { none, keyboard, pad, touch };
// A gamepad's family, as SDL tells it: each prints its own names on its buttons.
enum class PadType { xbox, playstation, nintendo, other };

struct Event {
    enum class Type {
        quit,
        key_down,
        mouse_motion,
        mouse_down,
        mouse_wheel,
        focus_lost,  // the window lost the focus, or the page was hidden (its tab in the
                     // background)
        pad_lost,    // a gamepad was pulled out
        finger_down,
        finger_move,
        finger_up,
        mute,  // the page's mute button
        other
    };
    Type type = Type::other;
    Key key = Key::unknown;   // key_down
    int scancode = 0;         // key_down from the keyboard: the key's place, whatever the layout
    Vector pos;               // mouse and finger events: in 960×540 screen coordinates
    std::int64_t finger = 0;  // finger events: which finger, the same from down to up
    int button = 0;           // mouse_down: 1 left, 2 middle, 3 right
    int wheel = 0;            // mouse_wheel: vertical amount, positive away from the user
    Device device = Device::none;  // where the player's hand was; none for the window's own
    PadType pad = PadType::other;  // device pad: which kind
};

// A press of one of `keys`.
inline bool is_key(const Event& e, std::initializer_list<Key> keys) {
    if (e.type != Event::Type::key_down) return false;
    for (Key k : keys)
        if (e.key == k) return true;
    return false;
}

}  // namespace vontrel
