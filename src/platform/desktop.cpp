// The desktop's half of the platform layer: a window drawn through SDL's renderer, a plain main
// loop, no page to keep things in, and what the system tells of the process's memory.
#include <SDL.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/platform.h"
#include "platform/side.h"

namespace vontrel::platform {

namespace side {

#if defined(__linux__)

namespace {

void alsa_says_nothing(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

// ALSA prints its own diagnostics on standard error while SDL probes for a sound device, some
// ten lines on a machine without one; the game itself stays silent then, as it should. A
// silent handler is set in ALSA's library (already linked to SDL, or loaded here before SDL
// loads it) and the handle stays open, so it lasts the run. Without the library nothing happens.
void quiet_audio_system() {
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

void quiet_audio_system() {}

#endif

bool take_mute_press() {
    return false;
}

}  // namespace side

std::unique_ptr<Window> Window::open(int w, int h, bool scaled, const char* title,
                                     std::string& error) {
    std::unique_ptr<Window> win(new Window());
    win->w_ = w;
    win->h_ = h;
    win->window_ = side::open_window(w, h, scaled, title, error);
    if (!win->window_) return nullptr;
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

void Window::set_scaling(Scaling scaling) {
    scaling_ = scaling;
    apply_scaling();
}

void Window::apply_scaling() {
    int out_w = 0, out_h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &out_w, &out_h) != 0) return;
    // Below one whole multiple SDL would crop the picture: it fits instead.
    const bool whole = scaling_ == Scaling::whole && whole_multiple(out_w, out_h, w_, h_) >= 1;
    if ((SDL_RenderGetIntegerScale(renderer_) == SDL_TRUE) != whole)
        SDL_RenderSetIntegerScale(renderer_, whole ? SDL_TRUE : SDL_FALSE);
}

Rect Window::picture() const {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    SDL_RenderLogicalToWindow(renderer_, 0, 0, &x0, &y0);
    SDL_RenderLogicalToWindow(renderer_, static_cast<float>(w_), static_cast<float>(h_), &x1, &y1);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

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

bool upright() {
    return false;
}

void show_muted(bool) {}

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

std::vector<std::string> system_languages() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return {value};
    return {};
}

MemoryUse memory_use() {
    MemoryUse use;
#if defined(__GLIBC__)
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    use.heap = (info.uordblks + info.hblkhd) / 1024;
#endif
#if defined(__linux__)
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) use.resident = std::stoul(line.substr(6));
    }
#endif
    return use;
}

}  // namespace vontrel::platform
