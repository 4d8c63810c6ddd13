// Renders a sample of the interface in Russian (top) and English (bottom) to a PNG: a main
// menu with its second row active, and a match screen with the heads-up display under the
// upgrade cards. Usage: ui_sample OUT.png
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/config.h"
#include "platform/platform.h"
#include "rules/geometry.h"
#include "view/assets.h"
#include "view/i18n.h"
#include "view/menu.h"
#include "view/surface.h"
#include "view/ui.h"

namespace vontrel {
namespace {

// A stand-in for the world layer: a coarse checker, so that dimming shows.
Surface ground() {
    Surface s = Surface::opaque(SCREEN_W, SCREEN_H);
    // The parity of column plus row picks the shade, so squares sharing a side differ: the one at
    // (0, 0) is the lighter, its neighbour at (32, 0) the darker.
    for (int y = 0; y < SCREEN_H; y += 32)
        for (int x = 0; x < SCREEN_W; x += 32)
            s.fill_rect(Rect(x, y, 32, 32),
                        (x / 32 + y / 32) % 2 ? Color{62, 120, 70} : Color{74, 136, 78});
    return s;
}

Surface menu_screen(const Lang& lang) {
    Surface screen = ground();
    // Dims before any text is drawn, so that only the ground darkens.
    dim(screen, 110);
    text(screen, TITLE, {SCREEN_W / 2.0, 120}, 64, GOLD, Anchor::center, "title");
    text(screen, lang("subtitle"), {SCREEN_W / 2.0, 180}, SMALL, WHITE, Anchor::center);
    text(screen, lang("best", {{"score", 12500}}), {SCREEN_W / 2.0, 230}, SMALL, GOLD,
         Anchor::center);
    Menu menu({{"play", lang("play")},
               {"controls", lang("controls")},
               {"settings", lang("settings")},
               {"quit", lang("quit")}},
              {480, 344});
    // Rows count from zero, so this marks "controls"; it has to be set before draw().
    menu.index = 1;
    menu.draw(screen);
    text(screen, lang("credits"), {12, SCREEN_H - 10.0}, SMALL, GREY, Anchor::bottomleft);
    return screen;
}

// Painted back to front: ground, heads-up display, a dimming layer, then the heading and cards.
// Moving a call across the dim() changes how bright it appears.
Surface match_screen(const Lang& lang) {
    Surface screen = ground();
    const std::vector<WeaponId> weapons = {WeaponId::sword, WeaponId::lance, WeaponId::wand};
    draw_hearts(screen, 7, 12, {12, 10});
    text(screen, lang("level", {{"n", 4}}), {12, 46}, SMALL, GOLD);
    bar(screen, Rect(80, 52, 128, 12), 0.55, BLUE);
    draw_weapon_slots(screen, weapons, WeaponId::lance, {12, SCREEN_H - 66.0});
    // The 3 matches the number of weapons above and puts the letter at x = 148; change it along
    // with that list.
    text(screen, "Q", {12 + 3 * 44 + 4.0, SCREEN_H - 40.0}, SMALL, GREY);
    text(screen, lang("wave", {{"n", 4}, {"total", WAVES_TOTAL}}), {SCREEN_W / 2.0, 10}, SMALL,
         WHITE, Anchor::midtop);
    // A fixed string that bypasses lang, so it reads the same in both languages.
    text(screen, "3 000", {SCREEN_W - 12.0, 10}, SMALL, GOLD, Anchor::topright);
    dim(screen, 140);
    text(screen, lang("choose"), {SCREEN_W / 2.0, 80}, LARGE, GOLD, Anchor::center);
    const std::vector<UpgradeId> offer = {UpgradeId::vampire, UpgradeId::lance,
                                          UpgradeId::multishot};
    draw_cards(screen, offer, lang, 1);
    text(screen, lang("choose_hint"), {SCREEN_W / 2.0, SCREEN_H - 52.0}, SMALL, GREY,
         Anchor::center);
    return screen;
}

// Returns 0 on success and 1 on failure. Once SDL is up, a failed save or a caught AssetError only
// sets status, so the cleanup at the end still runs.
int run(const char* out) {
    std::string error;
    if (!platform::init(error)) {
        std::fprintf(stderr, "ui_sample: cannot start SDL: %s\n", error.c_str());
        return 1;
    }
    assets::set_root(VONTREL_ASSETS_DIR);
    int status = 0;
    try {
        // Two screens by two: menus in the left column, matches in the right, one row per
        // language. The sheet lives inside the try block, so it is destroyed before
        // platform::quit().
        Surface sheet = Surface::opaque(2 * SCREEN_W, 2 * SCREEN_H);
        int row = 0;
        for (const char* code : {"ru", "en"}) {
            const Lang lang(code);
            sheet.blit(menu_screen(lang), 0, row * SCREEN_H);
            sheet.blit(match_screen(lang), SCREEN_W, row * SCREEN_H);
            ++row;
        }
        if (IMG_SavePNG(sheet.sdl(), out) != 0) {
            std::fprintf(stderr, "ui_sample: cannot write %s: %s\n", out, IMG_GetError());
            status = 1;
        }
    } catch (const AssetError& e) {
        std::fprintf(stderr, "ui_sample: %s\n", e.what());
        status = 1;
    }
    assets::set_root(VONTREL_ASSETS_DIR);  // drops the cached pictures while SDL is still up
    // Must stay last, since the cached pictures have to go while SDL is running.
    platform::quit();
    return status;
}

}  // namespace
}  // namespace vontrel

int main(int argc, char** argv) {
    // Wrong usage exits with 2, which keeps it apart from the 1 of a failed run.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    // The driver variable is set before this call because SDL reads it when video starts; its
    // final 0 leaves a value already in the environment untouched.
    return vontrel::run(argv[1]);
}
