#include "platform/platform.h"

#include <SDL.h>
#include <SDL_mixer.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#ifdef __wasm_simd128__
#include <wasm_simd128.h>
#endif

// The page's local storage; any refusal (storage disabled, quota) reads as absent or unwritten.
// clang-format off
EM_JS(int, vontrel_storage_size, (const char* key), {
    try {
        var text = localStorage.getItem(UTF8ToString(key));
        return text === null ? -1 : lengthBytesUTF8(text);
    } catch (e) {
        return -1;
    }
});
EM_JS(void, vontrel_storage_copy, (const char* key, char* out, int size), {
    var text = "";
    try {
        text = localStorage.getItem(UTF8ToString(key)) || "";
    } catch (e) {
    }
    stringToUTF8(text, out, size);
});
EM_JS(int, vontrel_storage_set, (const char* key, const char* text), {
    try {
        localStorage.setItem(UTF8ToString(key), UTF8ToString(text));
        return 1;
    } catch (e) {
        return 0;
    }
});
// The image is a view of the game's own pixels, made again only when they move or the memory
// grows (which replaces the buffer under every view): the canvas copies them once, itself.
EM_JS(void, vontrel_download, (const char* name, const void* bytes, int size), {
    const data = HEAPU8.slice(bytes, bytes + size);
    const url = URL.createObjectURL(new Blob([data], {type: "application/octet-stream"}));
    const link = document.createElement("a");
    link.href = url;
    link.download = UTF8ToString(name);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1000);
});

EM_JS(void, vontrel_canvas_put, (const void* rgba, int w, int h), {
    var canvas = Module["canvas"];
    var ctx = Module["vontrelContext"] || (Module["vontrelContext"] = canvas.getContext("2d"));
    var image = Module["vontrelImage"];
    if (!image || image.width !== w || image.height !== h || image.data.buffer !== HEAPU8.buffer ||
        image.data.byteOffset !== rgba) {
        var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4);
        image = Module["vontrelImage"] = new ImageData(pixels, w, h);
    }
    ctx.putImageData(image, 0, 0);
});
// A phone or tablet held upright: taller than wide, with a touch screen.
EM_JS(int, vontrel_page_upright, (void), {
    return window.innerHeight > window.innerWidth &&
           (navigator.maxTouchPoints > 0 || "ontouchstart" in window) ? 1 : 0;
});
// The page's mute button shows the state the game is in.
EM_JS(void, vontrel_page_muted, (int muted), {
    var button = document.getElementById("mute");
    if (button) button.setAttribute("aria-pressed", muted ? "true" : "false");
});
// The page sizes the canvas; it is told which way.
EM_JS(void, vontrel_page_scaling, (int whole), {
    var canvas = Module["canvas"];
    canvas.setAttribute("data-scaling", whole ? "whole" : "fit");
    if (Module["vontrelLayout"]) Module["vontrelLayout"]();
});
// clang-format on
#endif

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

namespace {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)

void alsa_says_nothing(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints its own diagnostics on standard error while SDL probes for a sound device, some
// ten lines on a machine without one; the game itself stays silent then, as it should. A
// silent handler is set in ALSA's library (already linked to SDL, or loaded here before SDL
// loads it) and the handle stays open, so it lasts the run. Without the library nothing happens.
void quiet_alsa() {
    static void* alsa = SDL_LoadObject("libasound.so.2");
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set =
            reinterpret_cast<SetHandler>(SDL_LoadFunction(alsa, "snd_lib_error_set_handler")))
        set(alsa_says_nothing);
    SDL_ClearError();  // a missing library is no error of the game's
}

#else

void quiet_alsa() {}

#endif

}  // namespace

bool open_audio() {
    quiet_alsa();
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

std::unique_ptr<Window> Window::open(int w, int h, bool scaled, const char* title,
                                     std::string& error) {
    std::unique_ptr<Window> win(new Window());
    win->w_ = w;
    win->h_ = h;
    const Uint32 flags = scaled ? SDL_WINDOW_RESIZABLE : 0;
    win->window_ =
        SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!win->window_ && flags) {
        win->window_ =
            SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
    }
    if (!win->window_) {
        error = SDL_GetError();
        return nullptr;
    }
#ifdef __EMSCRIPTEN__
    // The page's canvas is drawn directly (present below); the page's style scales it.
    return win;
#endif
    win->renderer_ = SDL_CreateRenderer(win->window_, -1, 0);
    if (!win->renderer_)
        win->renderer_ = SDL_CreateRenderer(win->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!win->renderer_) {
        error = SDL_GetError();
        return nullptr;
    }
    // The drawing surface keeps its size; SDL letterboxes it into the window and maps the
    // pointer back onto it.
    SDL_RenderSetLogicalSize(win->renderer_, w, h);
    win->texture_ = SDL_CreateTexture(win->renderer_, SDL_PIXELFORMAT_RGB888,
                                      SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!win->texture_) {
        error = SDL_GetError();
        return nullptr;
    }
    return win;
}

int whole_multiple(int out_w, int out_h, int w, int h) {
    if (w <= 0 || h <= 0 || out_w <= 0 || out_h <= 0) return 0;
    return std::min(out_w / w, out_h / h);
}

void Window::set_scaling(Scaling scaling) {
    scaling_ = scaling;
#ifdef __EMSCRIPTEN__
    vontrel_page_scaling(scaling == Scaling::whole ? 1 : 0);
#else
    apply_scaling();
#endif
}

void Window::apply_scaling() {
    if (!renderer_) return;
    int out_w = 0, out_h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &out_w, &out_h) != 0) return;
    // Below one whole multiple SDL would crop the picture: it fits instead.
    const bool whole = scaling_ == Scaling::whole && whole_multiple(out_w, out_h, w_, h_) >= 1;
    if ((SDL_RenderGetIntegerScale(renderer_) == SDL_TRUE) != whole)
        SDL_RenderSetIntegerScale(renderer_, whole ? SDL_TRUE : SDL_FALSE);
}

Rect Window::picture() const {
    if (!renderer_) return Rect(0, 0, w_, h_);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    SDL_RenderLogicalToWindow(renderer_, 0, 0, &x0, &y0);
    SDL_RenderLogicalToWindow(renderer_, static_cast<float>(w_), static_cast<float>(h_), &x1, &y1);
    return Rect(x0, y0, x1 - x0, y1 - y0);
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

#ifdef __EMSCRIPTEN__

namespace {

// The canvas's pixels in the page's byte order (R, G, B, A), reused from frame to frame.
std::vector<std::uint32_t> canvas_pixels;

// One row of XRGB8888 pixels (bytes B, G, R, X in memory) as the canvas's R, G, B, 255.
void to_canvas_order(const std::uint32_t* in, std::uint32_t* out, int n) {
    int x = 0;
#ifdef __wasm_simd128__
    const v128_t opaque = wasm_i32x4_splat(static_cast<std::int32_t>(0xff000000u));
    for (; x + 4 <= n; x += 4) {
        const v128_t p = wasm_v128_load(in + x);
        const v128_t q =
            wasm_i8x16_shuffle(p, p, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
        wasm_v128_store(out + x, wasm_v128_or(q, opaque));
    }
#endif
    for (; x < n; ++x) {
        const std::uint32_t p = in[x];  // 0xXXRRGGBB
        out[x] = 0xff000000u | (p & 0x0000ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
    }
}

}  // namespace

// SDL's renderer would reorder the colour bytes twice on their way to the canvas (a generic
// blit and a JavaScript loop, about 2 ms a frame); one pass here, and the canvas reads the
// result where it lies.
void Window::present(const Surface& screen) {
    SDL_Surface* s = screen.sdl();
    SDL_Surface* converted = nullptr;
    if (s->format->format != SDL_PIXELFORMAT_RGB888) {
        converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0);
        if (!converted) return;
        s = converted;
    }
    canvas_pixels.resize(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h));
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
        to_canvas_order(row, canvas_pixels.data() + static_cast<std::size_t>(y) * s->w, s->w);
    }
    vontrel_canvas_put(canvas_pixels.data(), s->w, s->h);
    if (converted) SDL_FreeSurface(converted);
}

Vector Window::to_logical(int x, int y) const {
    // The window is the drawing surface's size; SDL already maps page pixels onto it.
    return Vector(x, y);
}

#else

void Window::present(const Surface& screen) {
    SDL_Surface* s = screen.sdl();
    if (s->format->format == SDL_PIXELFORMAT_RGB888) {
        SDL_UpdateTexture(texture_, nullptr, s->pixels, s->pitch);
    } else {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0);
        if (converted) {
            SDL_UpdateTexture(texture_, nullptr, converted->pixels, converted->pitch);
            SDL_FreeSurface(converted);
        }
    }
    apply_scaling();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

Vector Window::to_logical(int x, int y) const {
    float lx = 0, ly = 0;
    SDL_RenderWindowToLogical(renderer_, x, y, &lx, &ly);
    return Vector(lx, ly);
}

#endif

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
    pads().push_back({controller, id});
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

// Set by the page's mute button between frames; the next poll reports it.
bool mute_asked = false;

}  // namespace

#ifdef __EMSCRIPTEN__
extern "C" EMSCRIPTEN_KEEPALIVE void vontrel_page_mute() {
    mute_asked = true;
}
#endif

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

std::vector<Event> poll_events() {
    std::vector<Event> events;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        Event ev;
        switch (e.type) {
            case SDL_QUIT:
                ev.type = Event::Type::quit;
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) continue;  // a held key is one press
                ev.type = Event::Type::key_down;
                ev.key = key_of(e.key.keysym.sym);
                ev.scancode = e.key.keysym.scancode;
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) continue;  // a finger, seen as a mouse
                // SDL already maps pointer events of a window with a logical size onto it.
                ev.type = Event::Type::mouse_motion;
                ev.pos = Vector(e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID) continue;
                ev.type = Event::Type::mouse_down;
                ev.pos = Vector(e.button.x, e.button.y);
                ev.button = e.button.button;
                break;
            case SDL_MOUSEWHEEL:
                ev.type = Event::Type::mouse_wheel;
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
                ev.key = pad_key(e.cbutton.button);
                if (ev.key == Key::unknown) continue;
                ev.type = Event::Type::key_down;
                break;
            case SDL_CONTROLLERAXISMOTION: {
                Pad* pad = find_pad(e.caxis.which);
                if (!pad) continue;
                const double value = axis_value(e.caxis.value);
                if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                    ev.key = stick_step(pad->step_x, value, Key::left, Key::right);
                else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                    ev.key = stick_step(pad->step_y, value, Key::up, Key::down);
                if (ev.key == Key::unknown) continue;
                ev.type = Event::Type::key_down;
                break;
            }
            default:
                continue;
        }
        events.push_back(ev);
    }
    if (mute_asked) {
        mute_asked = false;
        Event ev;
        ev.type = Event::Type::mute;
        events.push_back(ev);
    }
    return events;
}

bool upright() {
#ifdef __EMSCRIPTEN__
    return vontrel_page_upright() != 0;
#else
    return false;
#endif
}

void show_muted([[maybe_unused]] bool muted) {
#ifdef __EMSCRIPTEN__
    vontrel_page_muted(muted ? 1 : 0);
#endif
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

#ifdef __EMSCRIPTEN__

namespace {

struct Loop {
    std::function<bool()> step;
    std::function<void()> done;
};

void loop_frame(void* arg) {
    auto* loop = static_cast<Loop*>(arg);
    if (loop->step()) return;
    emscripten_cancel_main_loop();
    loop->done();
    delete loop;
}

}  // namespace

// The page calls one step per animation frame; main returns at once and the runtime stays.
void run_loop(std::function<bool()> step, std::function<void()> done) {
    emscripten_set_main_loop_arg(loop_frame, new Loop{std::move(step), std::move(done)}, 0, 0);
}

std::optional<std::string> storage_read(const std::string& key) {
    const int size = vontrel_storage_size(key.c_str());
    if (size < 0) return std::nullopt;
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    vontrel_storage_copy(key.c_str(), text.data(), size + 1);
    text.resize(static_cast<std::size_t>(size));
    return text;
}

bool storage_write(const std::string& key, const std::string& text) {
    return vontrel_storage_set(key.c_str(), text.c_str()) != 0;
}

void download(const std::string& name, const std::string& bytes) {
    vontrel_download(name.c_str(), bytes.data(), static_cast<int>(bytes.size()));
}

#else

void run_loop(std::function<bool()> step, std::function<void()> done) {
    while (step()) {
    }
    done();
}

std::optional<std::string> storage_read(const std::string&) {
    return std::nullopt;
}
bool storage_write(const std::string&, const std::string&) {
    return false;
}
void download(const std::string&, const std::string&) {}

#endif

MemoryUse memory_use() {
    MemoryUse use;
#if defined(__GLIBC__)
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    use.heap = (info.uordblks + info.hblkhd) / 1024;
#endif
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) use.resident = std::stoul(line.substr(6));
    }
#endif
    return use;
}

}  // namespace vontrel::platform
