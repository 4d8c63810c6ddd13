/*
 * Screens presses by two tests: enough time since open(), and no press held over from before it.
 * open() keeps a snapshot of what is down, update() adds time and shrinks that snapshot to what is
 * still down, and admits() reads both without changing them. Without regular calls of update() the
 * gate would not settle and a released key would stay masked.
 */
#include "app/screen_gate.h"

#include <algorithm>

#include "platform/platform.h"

namespace vontrel {

namespace {

constexpr int MOUSE_BUTTONS = 3;

bool holds(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Keeps only the entries of `list` that `now` still holds.
void keep_held(std::vector<int>& list, const std::vector<int>& now) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](int v) { return !holds(now, v); }),
               list.end());
}

}  // namespace

Held held_now() {
    Held held;
    held.keys = platform::held_scancodes();
    for (int b = 1; b <= MOUSE_BUTTONS; ++b)
        if (platform::mouse_held(b)) held.buttons.push_back(b);
    held.pad_south = platform::pad_state().south;
    return held;
}

void ScreenGate::open(const Held& held) {
    age_ = 0;
    masked_ = held;
}

void ScreenGate::update(double dt, const Held& held) {
    age_ += dt;
    keep_held(masked_.keys, held.keys);
    keep_held(masked_.buttons, held.buttons);
    // Like the two lists, this only goes from true to false, so a button pressed again after its
    // release is not masked again.
    masked_.pad_south = masked_.pad_south && held.pad_south;
}

bool ScreenGate::admits(const Event& event) const {
    if (event.type == Event::Type::key_down) {
        if (!settled()) return false;
        // A gamepad's buttons have no place on the keyboard; its south button arrives as Enter.
        if (event.scancode == 0) return !(event.key == Key::enter && masked_.pad_south);
        return !holds(masked_.keys, event.scancode);
    }
    if (event.type == Event::Type::mouse_down)
        return settled() && !holds(masked_.buttons, event.button);
    // Every type other than a key or mouse press passes, even before the gate has settled.
    return true;
}

}  // namespace vontrel
