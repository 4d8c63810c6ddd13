// A virtual gamepad plays the game in a real window: it walks the main menu into the settings
// and back, starts a match, walks, aims with the right stick, strikes with the south button,
// switches weapons with the shoulders, pauses with Start and takes an upgrade card, saving a
// picture at each step. Usage: pad_demo OUT_DIR
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/app.h"
#include "rules/game.h"
#include "rules/random.h"
#include "view/assets.h"

namespace vontrel {
namespace {

constexpr double FRAME = 1.0 / 60;

class Demo {
  public:
    Demo(App& app, SDL_Joystick* pad, std::string dir)
        : app_(app), pad_(pad), dir_(std::move(dir)) {}

    void frames(int n) {
        for (int i = 0; i < n && app_.running; ++i) app_.frame(FRAME);
    }
    void press(SDL_GameControllerButton b) {
        SDL_JoystickSetVirtualButton(pad_, b, 1);
        frames(2);
        SDL_JoystickSetVirtualButton(pad_, b, 0);
        frames(8);
    }
    void stick(SDL_GameControllerAxis a, double v) {
        SDL_JoystickSetVirtualAxis(pad_, a, static_cast<Sint16>(std::lround(v * 32767)));
    }
    void shot(const std::string& name) {
        const std::string path = dir_ + "/" + name + ".png";
        IMG_SavePNG(app_.screen.sdl(), path.c_str());
        std::printf("%s\n", path.c_str());
    }
    Game* match() { return app_.game.get(); }

  private:
    App& app_;
    SDL_Joystick* pad_;
    std::string dir_;
};

}  // namespace
}  // namespace vontrel

int main(int argc, char** argv) {
    using namespace vontrel;
    if (argc != 2) {
        std::fprintf(stderr, "usage: pad_demo OUT_DIR\n");
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    assets::set_root(VONTREL_ASSETS_DIR);
    // Events from the virtual pad count even while the window has no focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    std::string error;
    std::unique_ptr<App> app = App::create(error);
    if (!app) {
        std::fprintf(stderr, "pad_demo: %s\n", error.c_str());
        return 1;
    }
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Vontrel demo pad";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    SDL_Joystick* pad = device >= 0 ? SDL_JoystickOpen(device) : nullptr;
    if (!pad) {
        std::fprintf(stderr, "pad_demo: no virtual pad: %s\n", SDL_GetError());
        return 1;
    }
    app->ambient_seed = 3;
    Demo d(*app, pad, argv[1]);
    d.frames(30);
    std::printf("pads open: %d\n", platform::pads_open());
    d.shot("01_menu");

    // Down twice with the left stick (one step per push), into the settings.
    for (int i = 0; i < 2; ++i) {
        d.stick(SDL_CONTROLLER_AXIS_LEFTY, 1);
        d.frames(20);
        d.stick(SDL_CONTROLLER_AXIS_LEFTY, 0);
        d.frames(5);
    }
    d.shot("02_menu_on_settings");
    d.press(SDL_CONTROLLER_BUTTON_A);
    d.press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);  // music up a step
    d.press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    d.press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    d.press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);  // the other language
    d.shot("03_settings");
    d.press(SDL_CONTROLLER_BUTTON_B);  // back
    d.shot("04_menu_back");
    d.press(SDL_CONTROLLER_BUTTON_A);  // play: a new main menu starts on its first row
    d.frames(60);
    d.shot("05_match");

    // Fight the first wave: walk toward the nearest foe, aim the right stick at it.
    Game* g = d.match();
    if (!g) {
        std::fprintf(stderr, "pad_demo: the play row did not start a match\n");
        return 1;
    }
    int step = 0;
    bool paused_shot = false, switched = false;
    for (int frame = 0; frame < 60 * 90 && g && app->game.get() == g; ++frame) {
        if (g->state == MatchState::upgrade) {
            d.shot("08_cards");
            d.press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
            d.shot("09_card_highlight");
            d.press(SDL_CONTROLLER_BUTTON_A);
            d.frames(40);
            d.shot("10_next_wave");
            break;
        }
        const Vector hero = g->player->pos;
        const Enemy* nearest = nullptr;
        double best = 1e9;
        g->enemies.each([&](const auto& e) {
            if (e->active() && hero.distance_to(e->pos) < best) {
                best = hero.distance_to(e->pos);
                nearest = e.get();
            }
        });
        Vector walk, aim;
        if (nearest) {
            const Vector to = (nearest->pos - hero).normalize();
            if (best > 24) walk = to;
            if (best < 60) aim = to;
        }
        d.stick(SDL_CONTROLLER_AXIS_LEFTX, walk.x);
        d.stick(SDL_CONTROLLER_AXIS_LEFTY, walk.y);
        d.stick(SDL_CONTROLLER_AXIS_RIGHTX, aim.x);
        d.stick(SDL_CONTROLLER_AXIS_RIGHTY, aim.y);
        d.frames(1);
        if (nearest && best < 60 && step++ == 20) d.shot("06_right_stick_strike");
        if (!switched && g->kills >= 2) {
            switched = true;
            g->player->unlock(WeaponId::lance);
            d.press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
            d.shot("06b_shoulder_switch_back_to_sword");
        }
        if (!paused_shot && g->kills >= 4) {
            paused_shot = true;
            d.press(SDL_CONTROLLER_BUTTON_START);
            d.shot("07_paused");
            d.press(SDL_CONTROLLER_BUTTON_START);
        }
    }
    std::printf("wave %d, kills %d, state %s, weapon %s\n", g->wave, g->kills,
                std::string(name(g->state)).c_str(), std::string(name(g->player->weapon)).c_str());
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(device);
    d.frames(2);
    std::printf("after unplugging: paused %d\n", g->paused ? 1 : 0);
    d.shot("11_unplugged");
    assets::set_root(VONTREL_ASSETS_DIR);
    app.reset();
    return 0;
}
