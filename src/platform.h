// The thin layer over the operating system and SDL: window, events, keyboard and mouse
// state, frame clock, audio device, browser storage and the main-loop driver. Game code sees
// only these types, never SDL's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "geometry.h"
#include "surface.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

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

struct Event {
    enum class Type {
        quit,
        key_down,
        mouse_motion,
        mouse_down,
        mouse_wheel,
        focus_lost,
        pad_lost,  // a gamepad was pulled out
        other
    };
    Type type = Type::other;
    Key key = Key::unknown;  // key_down
    Vector pos;              // mouse_motion, mouse_down: in 960×540 screen coordinates
    int button = 0;          // mouse_down: 1 left, 2 middle, 3 right
    int wheel = 0;           // mouse_wheel: vertical amount, positive away from the user
};

// A press of one of `keys`.
inline bool is_key(const Event& e, std::initializer_list<Key> keys) {
    if (e.type != Event::Type::key_down) return false;
    for (Key k : keys)
        if (e.key == k) return true;
    return false;
}

namespace platform {

// Video, events and timers. False with SDL's message in `error` when it fails.
bool init(std::string& error);
// Audio output; false when there is no device or no audio support at all.
bool open_audio();
void quit();

class Window {
  public:
    // A window whose drawing surface is `w`×`h`, shown scaled to the window's real size with
    // the aspect ratio kept; `scaled` asks for a resizable window, falling back to a plain one.
    static std::unique_ptr<Window> open(int w, int h, bool scaled, const char* title,
                                        std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void set_icon(const Surface& icon);
    // Switches fullscreen on or off; false when the platform refuses, nothing changed then.
    bool set_fullscreen(bool on);
    bool fullscreen() const;
    // Shows `screen` (of the drawing surface's size) scaled into the window.
    void present(const Surface& screen);
    // Window pixels to drawing-surface pixels, whatever the window size and bars.
    Vector to_logical(int x, int y) const;
    // True while the pointer is over this window.
    bool has_mouse_focus() const;

  private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int w_ = 0, h_ = 0;
};

// Every pending event, converted; key repeats never come through.
std::vector<Event> poll_events();
bool key_held(Key key);
// Pointer position in drawing-surface coordinates and whether each button is held.
Vector mouse_position(const Window& window);
bool mouse_held(int button);

// A stick's travel that counts as resting: worn sticks never return quite to the middle.
inline constexpr double PAD_DEAD_ZONE = 0.25;
// A push of the left stick this far is one step in a menu; it must come back within
// STICK_RELEASE before the next step, so a held stick never floods a menu.
inline constexpr double STICK_STEP = 0.6;
inline constexpr double STICK_RELEASE = 0.35;
// The right trigger pulled this far attacks.
inline constexpr double TRIGGER_PRESS = 0.5;

// What the gamepads hold down, all pads together.
struct PadState {
    Vector left;  // sticks: length 0 to 1, zero inside the dead zone
    Vector right;
    bool up = false, down = false, left_dpad = false, right_dpad = false;
    bool south = false;
    double right_trigger = 0;  // 0 to 1

    // Where the hero should walk: the left stick, else the d-pad.
    Vector walk() const;
};

// A stick's position (each axis -1 to 1) with the dead zone taken out and the rest spread
// over 0 to 1 in the same direction.
Vector dead_zone(Vector stick);
PadState pad_state();
// How many gamepads are plugged in and opened.
int pads_open();

// What the process holds in memory, in KiB; zeros where the system does not tell.
struct MemoryUse {
    std::size_t resident = 0;  // pages in memory
    std::size_t heap = 0;      // allocated and not yet freed
};
// Hands the heap's free pages back to the system first, so that `resident` follows what is
// still in use rather than the highest point the heap ever reached.
MemoryUse memory_use();

// Limits the frame rate and measures frame times in whole milliseconds.
class Clock {
  public:
    Clock();
    // Waits as needed so that frames come no faster than `fps` per second and returns the
    // whole milliseconds since the previous tick (the first tick: since the clock was made,
    // without waiting). In the browser the page paces the frames.
    int tick(int fps);

  private:
    std::uint64_t last_;
    bool ticked_ = false;
};

// Runs `step` until it returns false, then `done`. On the desktop this is a plain loop; in the
// browser the page calls `step` once per animation frame.
void run_loop(std::function<bool()> step, std::function<void()> done);

// The browser page's local storage; the desktop has none.
std::optional<std::string> storage_read(const std::string& key);
bool storage_write(const std::string& key, const std::string& text);

}  // namespace platform
}  // namespace vontrel
