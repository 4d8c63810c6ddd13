// Renders the text face's digits at every size the game draws text, each size as plain white
// glyphs, then outlined in gold over a checker of grass the way the heads-up display shows
// numbers, then beside the letters a digit could be taken for. Usage: digit_sheet OUT.png
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/config.h"
#include "platform/platform.h"
#include "rules/geometry.h"
#include "view/assets.h"
#include "view/surface.h"
#include "view/ui.h"

namespace vontrel {
namespace {

constexpr const char* LINES[] = {
    "0123456789",
    "24 647  0:24  1 234 567",
    "4d 2Z 3З 6б 0O 1l 7T 5S 9g",
};

int run(const char* out) {
    std::string error;
    if (!platform::init(error)) {
        std::fprintf(stderr, "digit_sheet: cannot start SDL: %s\n", error.c_str());
        return 1;
    }
    assets::set_root(VONTREL_ASSETS_DIR);
    int status = 0;
    try {
        Surface sheet = Surface::opaque(SCREEN_W, 2 * SCREEN_H);
        for (int y = 0; y < sheet.get_height(); y += 16)
            for (int x = 0; x < SCREEN_W; x += 16)
                sheet.fill_rect(Rect(x, y, 16, 16),
                                (x / 16 + y / 16) % 2 ? Color{62, 120, 70} : Color{74, 136, 78});
        double y = 8;
        for (const int size : TEXT_SIZES) {
            const Font& font = assets::font(size);
            Surface plain = font.render(LINES[0], WHITE);
            sheet.fill_rect(Rect(8, static_cast<int>(y), plain.get_width() + 8, font.height()),
                            Color{10, 8, 14});
            sheet.blit(plain, 12, y);
            y += font.height() + 6;
            for (const char* line : {LINES[1], LINES[2]})
                y = text(sheet, line, {12, y}, size, GOLD).bottom() + 4;
            y += 10;
        }
        if (IMG_SavePNG(sheet.sdl(), out) != 0) {
            std::fprintf(stderr, "digit_sheet: cannot write %s: %s\n", out, IMG_GetError());
            status = 1;
        }
    } catch (const AssetError& e) {
        std::fprintf(stderr, "digit_sheet: %s\n", e.what());
        status = 1;
    }
    assets::set_root(VONTREL_ASSETS_DIR);  // drops the cached fonts while SDL is still up
    platform::quit();
    return status;
}

}  // namespace
}  // namespace vontrel

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    return vontrel::run(argv[1]);
}
