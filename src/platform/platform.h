// The thin layer over the operating system and SDL: window, events, keyboard and mouse
// state, frame clock, audio device, browser storage and the main-loop driver. Game code sees
// only these types, never SDL's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/events.h"
#include "rules/geometry.h"
#include "view/pictures.h"
#include "view/surface.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace vontrel {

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
    // Fit: the picture fills the window at its own proportions. Whole: it grows by whole
    // multiples only, centred between bars, and fits when the window is smaller than it.
    void set_scaling(Scaling scaling);
    Scaling scaling() const { return scaling_; }
    // Where the picture lands, in the window's own pixels, after the last present().
    Rect picture() const;
    SDL_Window* sdl() const { return window_; }

  private:
    Window() = default;
    // Keeps the renderer's whole-multiple switch in step with the window's present size.
    void apply_scaling();
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int w_ = 0, h_ = 0;
    Scaling scaling_ = Scaling::fit;
};

// The largest whole multiple of a `w`×`h` picture that an `out_w`×`out_h` window holds, or 0
// when not even one does.
int whole_multiple(int out_w, int out_h, int w, int h);

// Every pending event, converted; key repeats never come through, nor the mouse events that
// stand for a finger.
std::vector<Event> poll_events();
// A touch device held upright (the page on a phone); the desktop never is.
bool upright();
// Tells the page's mute button whether the game is muted; nothing on the desktop.
void show_muted(bool muted);
bool key_held(Key key);

// Keys by their place on the keyboard (scancodes), the way bindings name them.
// The stable English name of a key's place ("W", "Space", "Left Shift"), the same on every
// layout and in the browser; "" for a place without one.
std::string scancode_name(int scancode);
// The place of a stable name, 0 when there is none.
int scancode_from_name(std::string_view name);
// What the key at that place shows in the keyboard layout in use ("Z" at the place of W on a
// French keyboard, "Ц" on a Russian one).
std::string key_label(int scancode);
bool scancode_held(int scancode);
// Every key down at this moment, by its place.
std::vector<int> held_scancodes();
// Where `key` lies in the layout in use, as a press of it reports; 0 for gamepad keys.
int scancode_of(Key key);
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
// The family of a pad of SDL's type `sdl_type` (an SDL_GameControllerType).
PadType pad_type(int sdl_type);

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
// Offers `bytes` to the browser's user as a download named `name`; the desktop has none.
void download(const std::string& name, const std::string& bytes);

// The person's languages as the system names them, most wanted first: the page's
// navigator.languages ("de-DE", "zh-Hans-CN"), on the desktop the locale of messages
// (the first of LC_ALL, LC_MESSAGES and LANG that is set, "de_DE.UTF-8"). Only the first start of
// a window for a person asks; the auto-player, replays and tests never do.
std::vector<std::string> system_languages();

}  // namespace platform
}  // namespace vontrel
