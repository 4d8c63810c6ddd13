// The platform layer's shared half, the same on the desktop and in the browser: SDL's start and
// end, the sound device, the window's common parts, events, keys, gamepads and the frame clock.
// Each build adds its own half: desktop.cpp or browser.cpp.
#include "platform/platform.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "platform/config.h"
#include "platform/side.h"

namespace vontrel::platform {

bool init(std::string& error) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // Fingers arrive as fingers only: a finger on the stick must not read as a held button.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return false;
    }
    // Gamepads are welcome but never required. The pads already plugged in announce
    // themselves as the first events.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    return true;
}

bool open_audio() {
    side::quiet_audio_system();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // 512 frames on the desktop: a blow is heard 12 ms after it lands rather than 23 ms, and
    // closing the device (which lets two buffers drain) takes half as long. The page keeps
    // the larger buffer that browsers play without gaps.
    const int frames = WEB ? 1024 : 512;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, frames) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

void close_pads();

void quit() {
    close_pads();
    if (SDL_WasInit(SDL_INIT_AUDIO)) {
        int frequency, channels;
        Uint16 format;
        if (Mix_QuerySpec(&frequency, &format, &channels)) Mix_CloseAudio();
    }
    SDL_Quit();
}

SDL_Window* side::open_window(int w, int h, bool scaled, const char* title, std::string& error) {
    const Uint32 flags = scaled ? SDL_WINDOW_RESIZABLE : 0;
    SDL_Window* window =
        SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window && flags)
        window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
    if (!window) error = SDL_GetError();
    return window;
}

int whole_multiple(int out_w, int out_h, int w, int h) {
    if (w <= 0 || h <= 0 || out_w <= 0 || out_h <= 0) return 0;
    return std::min(out_w / w, out_h / h);
}

bool Window::has_mouse_focus() const {
    return SDL_GetMouseFocus() == window_;
}

Window::~Window() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

void Window::set_icon(const Surface& icon) {
    if (icon) SDL_SetWindowIcon(window_, icon.sdl());
}

bool Window::set_fullscreen(bool on) {
    return SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

bool Window::fullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

namespace {

struct KeyName {
    SDL_Keycode code;
    Key key;
};

constexpr KeyName KEYS[] = {
    {SDLK_UP, Key::up},
    {SDLK_DOWN, Key::down},
    {SDLK_LEFT, Key::left},
    {SDLK_RIGHT, Key::right},
    {SDLK_SPACE, Key::space},
    {SDLK_RETURN, Key::enter},
    {SDLK_KP_ENTER, Key::keypad_enter},
    {SDLK_ESCAPE, Key::escape},
    {SDLK_TAB, Key::tab},
    {SDLK_BACKSPACE, Key::backspace},
    {SDLK_DELETE, Key::del},
    {SDLK_LSHIFT, Key::lshift},
    {SDLK_RSHIFT, Key::rshift},
    {SDLK_F11, Key::f11},
    {SDLK_KP_1, Key::keypad1},
    {SDLK_KP_2, Key::keypad2},
    {SDLK_KP_3, Key::keypad3},
};

Key key_of(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::a) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::num0) + (code - SDLK_0));
    for (const auto& k : KEYS)
        if (k.code == code) return k.key;
    return Key::unknown;
}

SDL_Keycode code_of(Key key) {
    const int k = static_cast<int>(key);
    if (k >= static_cast<int>(Key::a) && k <= static_cast<int>(Key::z))
        return SDLK_a + (k - static_cast<int>(Key::a));
    if (k >= static_cast<int>(Key::num0) && k <= static_cast<int>(Key::num9))
        return SDLK_0 + (k - static_cast<int>(Key::num0));
    for (const auto& entry : KEYS)
        if (entry.key == key) return entry.code;
    return SDLK_UNKNOWN;
}

// ---- Gamepads ---------------------------------------------------------------------------

struct Pad {
    SDL_GameController* controller;
    SDL_JoystickID id;
    PadType type;
    int step_x = 0, step_y = 0;  // the left stick's current menu step on each axis, -1 to 1
};

std::vector<Pad>& pads() {
    static std::vector<Pad> open;
    return open;
}

Pad* find_pad(SDL_JoystickID id) {
    for (Pad& pad : pads())
        if (pad.id == id) return &pad;
    return nullptr;
}

void open_pad(int device_index) {
    SDL_GameController* controller = SDL_GameControllerOpen(device_index);
    if (!controller) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // A pad present at start-up may announce itself twice; one handle is enough.
    if (find_pad(id)) {
        SDL_GameControllerClose(controller);
        return;
    }
    pads().push_back({controller, id, pad_type(SDL_GameControllerGetType(controller))});
}

// True when the pad was one of ours.
bool close_pad(SDL_JoystickID id) {
    auto& open = pads();
    const auto it =
        std::find_if(open.begin(), open.end(), [id](const Pad& p) { return p.id == id; });
    if (it == open.end()) return false;
    SDL_GameControllerClose(it->controller);
    open.erase(it);
    return true;
}

// A pad's own event: from the pad `id`, of its kind (the other kind when it is not open).
Event pad_event(SDL_JoystickID id) {
    Event ev;
    ev.device = Device::pad;
    if (const Pad* pad = find_pad(id)) ev.pad = pad->type;
    return ev;
}

Key pad_key(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return Key::enter;
        case SDL_CONTROLLER_BUTTON_B:
            return Key::pad_back;
        case SDL_CONTROLLER_BUTTON_START:
            return Key::pad_start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return Key::pad_prev;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return Key::pad_next;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return Key::up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return Key::down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return Key::left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return Key::right;
        default:
            return Key::unknown;
    }
}

double axis_value(Sint16 raw) {
    return std::clamp(raw / 32767.0, -1.0, 1.0);
}

// The arrow key of a new push of the left stick along one axis, if this motion is one.
Key stick_step(int& step, double value, Key negative, Key positive) {
    if (step != 0) {
        if (std::abs(value) < STICK_RELEASE) step = 0;
        return Key::unknown;
    }
    if (std::abs(value) < STICK_STEP) return Key::unknown;
    step = value < 0 ? -1 : 1;
    return step < 0 ? negative : positive;
}

// A finger's place in drawing-surface coordinates: SDL gives it as a share of the window.
Vector finger_position(const SDL_TouchFingerEvent& f) {
    SDL_Window* window = SDL_GetWindowFromID(f.windowID);
    if (!window) window = SDL_GetKeyboardFocus();
    int w = 0, h = 0;
    if (window) SDL_GetWindowSize(window, &w, &h);
    const float x = f.x * static_cast<float>(w), y = f.y * static_cast<float>(h);
    SDL_Renderer* renderer = window ? SDL_GetRenderer(window) : nullptr;
    if (!renderer) return Vector(x, y);  // the page: the window is the drawing surface
    float lx = 0, ly = 0;
    SDL_RenderWindowToLogical(renderer, static_cast<int>(x), static_cast<int>(y), &lx, &ly);
    return Vector(lx, ly);
}

}  // namespace

PadType pad_type(int sdl_type) {
    switch (sdl_type) {
        case SDL_CONTROLLER_TYPE_XBOX360:
        case SDL_CONTROLLER_TYPE_XBOXONE:
            return PadType::xbox;
        case SDL_CONTROLLER_TYPE_PS3:
        case SDL_CONTROLLER_TYPE_PS4:
        case SDL_CONTROLLER_TYPE_PS5:
            return PadType::playstation;
        case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
            return PadType::nintendo;
        default:
            return PadType::other;
    }
}

void close_pads() {
    for (const Pad& pad : pads()) SDL_GameControllerClose(pad.controller);
    pads().clear();
}

int pads_open() {
    return static_cast<int>(pads().size());
}

Vector dead_zone(Vector stick) {
    const double length = stick.length();
    if (length <= PAD_DEAD_ZONE) return Vector();
    const double travel = std::min(1.0, (length - PAD_DEAD_ZONE) / (1 - PAD_DEAD_ZONE));
    return stick * (travel / length);
}

Vector PadState::walk() const {
    if (left != Vector()) return left;
    return Vector((right_dpad ? 1 : 0) - (left_dpad ? 1 : 0), (down ? 1 : 0) - (up ? 1 : 0));
}

PadState pad_state() {
    PadState state;
    for (const Pad& pad : pads()) {
        SDL_GameController* c = pad.controller;
        auto axis = [c](SDL_GameControllerAxis a) {
            return axis_value(SDL_GameControllerGetAxis(c, a));
        };
        auto held = [c](SDL_GameControllerButton b) {
            return SDL_GameControllerGetButton(c, b) != 0;
        };
        state.left += dead_zone({axis(SDL_CONTROLLER_AXIS_LEFTX), axis(SDL_CONTROLLER_AXIS_LEFTY)});
        state.right +=
            dead_zone({axis(SDL_CONTROLLER_AXIS_RIGHTX), axis(SDL_CONTROLLER_AXIS_RIGHTY)});
        state.up = state.up || held(SDL_CONTROLLER_BUTTON_DPAD_UP);
        state.down = state.down || held(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        state.left_dpad = state.left_dpad || held(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        state.right_dpad = state.right_dpad || held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        state.south = state.south || held(SDL_CONTROLLER_BUTTON_A);
        state.right_trigger = std::max(state.right_trigger, axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    }
    return state;
}

namespace {

// Where the pointer stood on the desktop when its last move was passed on.
std::optional<std::pair<int, int>> pointer_seen;

// Whether the pointer has moved on the desktop since its last move was passed on. A window that
// switches to fullscreen, changes size or scaling reports a pointer that stayed put at a new
// place in it; that is no move, and must not take a menu's highlight to another row.
// The place on the desktop is the pointer's place in the window under it plus the window's own
// place, both as SDL keeps them once the frame's events are in.
bool pointer_moved() {
    std::pair<int, int> now;
    SDL_GetMouseState(&now.first, &now.second);
    if (SDL_Window* under = SDL_GetMouseFocus()) {
        std::pair<int, int> corner;
        SDL_GetWindowPosition(under, &corner.first, &corner.second);
        now.first += corner.first;
        now.second += corner.second;
    }
    const bool moved = now != pointer_seen;
    pointer_seen = now;
    return moved;
}

}  // namespace

std::vector<Event> poll_events() {
    std::vector<Event> events;
    SDL_Event e;
    std::optional<bool> moved;  // asked once, at the first move of the frame
    while (SDL_PollEvent(&e)) {
        Event ev;
        switch (e.type) {
            case SDL_QUIT:
                ev.type = Event::Type::quit;
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) continue;  // a held key is one press
                ev.type = Event::Type::key_down;
                ev.device = Device::keyboard;
                ev.key = key_of(e.key.keysym.sym);
                ev.scancode = e.key.keysym.scancode;
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) continue;  // a finger, seen as a mouse
                if (!moved) moved = pointer_moved();
                if (!*moved) continue;
                // SDL already maps pointer events of a window with a logical size onto it.
                ev.type = Event::Type::mouse_motion;
                ev.device = Device::keyboard;
                ev.pos = Vector(e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID) continue;
                ev.type = Event::Type::mouse_down;
                ev.device = Device::keyboard;
                ev.pos = Vector(e.button.x, e.button.y);
                ev.button = e.button.button;
                break;
            case SDL_MOUSEWHEEL:
                ev.type = Event::Type::mouse_wheel;
                ev.device = Device::keyboard;
                ev.wheel = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
                break;
            case SDL_WINDOWEVENT:
                // A hidden page (its tab in the background) counts as unfocused. The desktop
                // leaves hiding alone: a window being destroyed hides itself first.
                if (e.window.event != SDL_WINDOWEVENT_FOCUS_LOST &&
                    !(WEB && e.window.event == SDL_WINDOWEVENT_HIDDEN))
                    continue;
                ev.type = Event::Type::focus_lost;
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                ev.type = e.type == SDL_FINGERDOWN ? Event::Type::finger_down
                          : e.type == SDL_FINGERUP ? Event::Type::finger_up
                                                   : Event::Type::finger_move;
                ev.device = Device::touch;
                ev.finger = static_cast<std::int64_t>(e.tfinger.fingerId);
                ev.pos = finger_position(e.tfinger);
                break;
            case SDL_CONTROLLERDEVICEADDED:
                open_pad(e.cdevice.which);
                continue;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (!close_pad(e.cdevice.which)) continue;
                ev.type = Event::Type::pad_lost;
                break;
            case SDL_CONTROLLERBUTTONDOWN:
                // A button that does nothing still tells which device is in hand.
                ev = pad_event(e.cbutton.which);
                ev.key = pad_key(e.cbutton.button);
                if (ev.key != Key::unknown) ev.type = Event::Type::key_down;
                break;
            case SDL_CONTROLLERAXISMOTION: {
                Pad* pad = find_pad(e.caxis.which);
                if (!pad) continue;
                ev = pad_event(e.caxis.which);
                const double value = axis_value(e.caxis.value);
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                    ev.key = stick_step(pad->step_x, value, Key::left, Key::right);
                else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                    ev.key = stick_step(pad->step_y, value, Key::up, Key::down);
                if (ev.key != Key::unknown)
                    ev.type = Event::Type::key_down;
                else if (std::abs(value) < STICK_STEP)
                    continue;  // a stick at rest or a trigger barely touched
                break;
            }
            default:
                continue;
        }
        events.push_back(ev);
    }
    if (side::take_mute_press()) {
        Event ev;
        ev.type = Event::Type::mute;
        events.push_back(ev);
    }
    return events;
}

bool key_held(Key key) {
    const SDL_Keycode code = code_of(key);
    if (code == SDLK_UNKNOWN) return false;
    return SDL_GetKeyboardState(nullptr)[SDL_GetScancodeFromKey(code)] != 0;
}

namespace {

// A lone lower-case Cyrillic letter as a capital, the way keycaps print it.
std::string capital(std::string label) {
    if (label.size() != 2) return label;
    const auto b0 = static_cast<unsigned char>(label[0]), b1 = static_cast<unsigned char>(label[1]);
    const unsigned code = (b0 & 0x1Fu) << 6 | (b1 & 0x3Fu);
    if ((b0 & 0xE0u) != 0xC0u || (b1 & 0xC0u) != 0x80u) return label;
    unsigned upper = code;
    if (code >= 0x430 && code <= 0x44F) upper = code - 0x20;  // а to я
    if (code >= 0x450 && code <= 0x45F) upper = code - 0x50;  // ѐ to џ, ё among them
    if (upper == code) return label;
    return {static_cast<char>(0xC0u | (upper >> 6)), static_cast<char>(0x80u | (upper & 0x3Fu))};
}

}  // namespace

std::string key_label(int scancode) {
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES) return "";
    const SDL_Keycode key = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode));
    std::string label = key == SDLK_UNKNOWN ? "" : SDL_GetKeyName(key);
    if (label.empty()) label = scancode_name(scancode);
    return capital(label);
}

bool scancode_held(int scancode) {
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES) return false;
    return SDL_GetKeyboardState(nullptr)[scancode] != 0;
}

std::vector<int> held_scancodes() {
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    std::vector<int> held;
    for (int k = SDL_SCANCODE_UNKNOWN + 1; k < count; ++k)
        if (keys[k]) held.push_back(k);
    return held;
}

int scancode_of(Key key) {
    const SDL_Keycode code = code_of(key);
    return code == SDLK_UNKNOWN ? 0 : static_cast<int>(SDL_GetScancodeFromKey(code));
}

Vector mouse_position(const Window& window) {
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    return window.to_logical(x, y);
}

bool mouse_held(int button) {
    return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON(button)) != 0;
}

Clock::Clock() : last_(SDL_GetPerformanceCounter()) {}

int Clock::tick(int fps) {
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    auto since_last_ms = [&] {
        return static_cast<double>(SDL_GetPerformanceCounter() - last_) * 1000.0 / freq;
    };
    // The first frame is not held back: no frame came before it.
    if (!WEB && ticked_) {
        // Sleep for the whole milliseconds, then spin for the fraction: 60 frames, not 58 or 62.
        const double frame_ms = 1000.0 / fps;
        const double wait = frame_ms - since_last_ms();
        if (wait >= 1.0) SDL_Delay(static_cast<Uint32>(wait));
        while (since_last_ms() < frame_ms) {
        }
    }
    ticked_ = true;
    // The fraction of a millisecond left over counts towards the next frame, so whole
    // milliseconds add up to the real time.
    const int elapsed = static_cast<int>(since_last_ms());
    last_ += static_cast<std::uint64_t>(elapsed * freq / 1000.0);
    return elapsed;
}

}  // namespace vontrel::platform
