// The browser's half of the platform layer: the page's canvas drawn directly, the page's own
// buttons and layout, its local storage and downloads, and the main loop the page drives one
// animation frame at a time.
#include <SDL.h>
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/side.h"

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
// The page's languages, most wanted first, one a line.
EM_JS(char*, vontrel_languages, (), {
    var list = [];
    try {
        list = navigator.languages && navigator.languages.length ? navigator.languages
                                                                  : [navigator.language || ""];
    } catch (e) {
    }
    var text = list.join("\n");
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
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
// The image is a view of the game's own pixels, made again only when they move or the memory
// grows (which replaces the buffer under every view): the canvas copies them once, itself.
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

namespace vontrel::platform {

namespace side {

namespace {

// Set by the page's mute button between frames; the next poll reports it.
bool mute_asked = false;

}  // namespace

void quiet_audio_system() {}

bool take_mute_press() {
    const bool asked = mute_asked;
    mute_asked = false;
    return asked;
}

}  // namespace side

extern "C" EMSCRIPTEN_KEEPALIVE void vontrel_page_mute() {
    side::mute_asked = true;
}

std::unique_ptr<Window> Window::open(int w, int h, bool scaled, const char* title,
                                     std::string& error) {
    std::unique_ptr<Window> win(new Window());
    win->w_ = w;
    win->h_ = h;
    win->window_ = side::open_window(w, h, scaled, title, error);
    if (!win->window_) return nullptr;
    // The page's canvas is drawn directly (present below); the page's style scales it.
    return win;
}

void Window::set_scaling(Scaling scaling) {
    scaling_ = scaling;
    vontrel_page_scaling(scaling == Scaling::whole ? 1 : 0);
}

Rect Window::picture() const {
    return Rect(0, 0, w_, h_);
}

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

bool upright() {
    return vontrel_page_upright() != 0;
}

void show_muted(bool muted) {
    vontrel_page_muted(muted ? 1 : 0);
}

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

std::vector<std::string> system_languages() {
    char* text = vontrel_languages();
    std::vector<std::string> out;
    std::string line;
    for (const char* c = text; *c; ++c) {
        if (*c == '\n') {
            out.push_back(line);
            line.clear();
        } else {
            line += *c;
        }
    }
    if (!line.empty()) out.push_back(line);
    std::free(text);
    return out;
}

// The page is told nothing of what the tab holds.
MemoryUse memory_use() {
    return {};
}

}  // namespace vontrel::platform
