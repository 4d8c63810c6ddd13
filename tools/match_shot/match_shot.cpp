// Plays a match headless with a scripted pilot and saves 960x540 pictures of the moments worth
// a look: the wave banner, a busy fight, each weapon's blow, enemy shots, a cyclop's charge, the
// upgrade cards, the pause, the boss and the end of the match. Each moment is saved once, the
// first time it shows. Usage: match_shot OUT_DIR [--wave N] [--seed S] [--lang en|ru] [--strong]
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "rules/boss.h"
#include "rules/game.h"
#include "rules/random.h"
#include "view/assets.h"

namespace vontrel {
namespace {

constexpr double FRAME = 1.0 / 60;
constexpr long MAX_FRAMES = 60L * 60 * 8;
constexpr long GIVE_UP_FRAME = MAX_FRAMES * 3 / 4;  // the pilot stops fighting from here on
constexpr int CROWD = 4;                            // enemies in view that make a fight
constexpr double WAND_RANGE = 150;                  // the wand strikes from this far
constexpr double MELEE_RANGE = 36;
constexpr double SHOWN_END = 0.4;  // seconds of the outcome before its picture

// Every moment, in the order they usually come; the outcome ones close the list.
const std::vector<std::string_view> MOMENTS = {
    "intro", "fight", "sword", "lance", "wand", "pause", "upgrade", "boss", "shuriken", "charge",
    // The boss's phases: its slash, the roar into phase 2, a dash, the roar into phase 3 and
    // a fight with its summons around.
    "boss_slash", "boss_roar2", "boss_dash", "boss_roar3", "boss_phase3", "dead", "victory"};

struct Options {
    std::string out;
    int wave = 1;
    std::uint64_t seed = 1;
    std::string lang = "ru";
    bool strong = false;  // a tougher hero, for the late waves and the boss
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool value = i + 1 < argc;
        if (arg == "--wave" && value) {
            o.wave = std::atoi(argv[++i]);
        } else if (arg == "--seed" && value) {
            o.seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--lang" && value) {
            o.lang = argv[++i];
        } else if (arg == "--strong") {
            o.strong = true;
        } else if (o.out.empty() && !arg.starts_with("--")) {
            o.out = arg;
        } else {
            return false;
        }
    }
    return !o.out.empty() && o.wave >= 1 && o.wave <= WAVES_TOTAL &&
           (o.lang == "ru" || o.lang == "en");
}

// Whether a picture at `where` in the arena shows at the camera.
bool in_view(const Game& g, const Rect& where) {
    const Rect view(round_int(g.camera.x), round_int(g.camera.y), WIDTH, HEIGHT);
    return where.colliderect(view);
}

// Walks at the nearest enemy that can be hit and, while it fights, strikes at it.
Controls pilot(const Game& g, bool fighting) {
    const Player& hero = *g.player;
    const Enemy* nearest = nullptr;
    double best = std::numeric_limits<double>::max();
    g.enemies.each([&](const auto& e) {
        if (e->active() && hero.distance_to(*e) < best) {
            best = hero.distance_to(*e);
            nearest = e.get();
        }
    });
    Controls c;
    if (!nearest) return c;
    const bool wand = hero.current().kind == WeaponKind::bolt;
    if (best > (wand && fighting ? WAND_RANGE * 0.7 : 18)) c.move = nearest->pos - hero.pos;
    c.attack = fighting && best < (wand ? WAND_RANGE : MELEE_RANGE);
    c.target = nearest->pos;
    return c;
}

class Camera {
  public:
    Camera(App& app, std::string dir) : app_(app), dir_(std::move(dir)) {}

    bool saved(std::string_view name) const { return saved_.contains(std::string(name)); }
    // All but the outcome are in.
    bool done_but_end() const {
        return std::all_of(MOMENTS.begin(), MOMENTS.end() - 2,
                           [&](std::string_view m) { return saved(m); });
    }
    // Draws the interface over the world drawn last and saves it, once per moment.
    void take(std::string_view name, Game& g, long frame) {
        if (saved(name)) return;
        app_.view.scale_into(app_.screen);
        app_.current_scene().draw_ui(app_.screen);  // the play screen: the match, its pause menu
        const std::string path = dir_ + "/" + std::string(name) + ".png";
        if (IMG_SavePNG(app_.screen.sdl(), path.c_str()) != 0) {
            std::fprintf(stderr, "match_shot: cannot write %s: %s\n", path.c_str(), IMG_GetError());
            return;
        }
        saved_.emplace(name);
        std::printf("wave %d, %.1f s: %s\n", g.wave, frame * FRAME, path.c_str());
    }

  private:
    App& app_;
    std::string dir_;
    std::set<std::string, std::less<>> saved_;
};

// Plays until the outcome is saved or the frames run out.
void play(App& app, Game& g, Camera& cam, bool strong) {
    Player& hero = *g.player;
    if (strong) {
        hero.max_hp = hero.hp = 60;
        hero.damage_mult = 3;
    }
    long blow_age = 0;                    // frames since the last attack began
    std::optional<WeaponId> blow_weapon;  // none before the first blow
    for (long frame = 0; frame < MAX_FRAMES; ++frame) {
        if (g.state == MatchState::upgrade && cam.saved("upgrade")) g.choose(0);
        // Each weapon gets its turn once the previous one has been seen; the lance stays.
        if (cam.saved("sword") && hero.weapons.size() == 1) hero.unlock(WeaponId::lance);
        if (cam.saved("lance") && hero.weapons.size() == 2) hero.unlock(WeaponId::wand);
        if (cam.saved("wand") && hero.weapon == WeaponId::wand) hero.switch_to(1);

        const double cooldown = hero.cooldown;
        const bool fighting = !cam.done_but_end() && frame < GIVE_UP_FRAME;
        Controls controls = pilot(g, fighting);
        // The boss dashes only at a hero far away: run from it until a dash is seen.
        if (g.boss && g.boss->phase >= 2 && !cam.saved("boss_dash")) {
            controls.move = hero.pos - g.boss->pos;
            controls.attack = false;
        }
        g.update(FRAME, controls);
        if (hero.cooldown > cooldown) {
            blow_age = 0;
            blow_weapon = hero.weapon;
        } else {
            ++blow_age;
        }
        MatchView& view = dynamic_cast<PlayScene&>(app.current_scene()).view;
        view.take_cues(g, app.audio.get());
        view.draw_world(app.view, g, app.data.pictures());
        auto shown = [&](const auto& thing) { return in_view(g, view.picture_of(thing).second); };

        int crowd = 0;
        g.enemies.each([&](const auto& e) { crowd += e->active() && shown(*e) ? 1 : 0; });
        auto flying = [&](const Group<Projectile>& shots, double age) {
            return shots.find([&](const auto& s) { return s->t >= age && shown(*s); });
        };
        const bool charging = g.enemies.find([&](const auto& e) {
            return e->kind == EnemyKind::cyclop && e->state == EnemyState::charge &&
                   e->timer < 0.55 && shown(*e);
        }) != nullptr;

        if (g.state == MatchState::intro && g.wave_time >= 0.5) cam.take("intro", g, frame);
        if (g.state == MatchState::fight && crowd >= CROWD) cam.take("fight", g, frame);
        if (blow_age == 2 && blow_weapon == WeaponId::sword) cam.take("sword", g, frame);
        if (blow_age == 4 && blow_weapon == WeaponId::lance) cam.take("lance", g, frame);
        if (flying(g.shots, 0.1)) cam.take("wand", g, frame);
        if (flying(g.enemy_shots, 0.2)) cam.take("shuriken", g, frame);
        if (charging) cam.take("charge", g, frame);
        if (g.state == MatchState::upgrade) cam.take("upgrade", g, frame);
        if (g.boss && g.boss->active() && shown(*g.boss)) cam.take("boss", g, frame);
        if (const Boss* b = g.boss.get(); b && shown(*b)) {
            const int summons = static_cast<int>(g.enemies.size()) - 1;
            if (b->state == EnemyState::slash && b->timer < 0.1) cam.take("boss_slash", g, frame);
            if (b->state == EnemyState::roar && b->timer < 0.6)
                cam.take(b->phase == 2 ? "boss_roar2" : "boss_roar3", g, frame);
            if (b->state == EnemyState::dash && b->timer < 0.3) cam.take("boss_dash", g, frame);
            if (b->phase == 3 && summons >= 3 && b->active()) cam.take("boss_phase3", g, frame);
        }
        if (g.result && g.end_timer <= Game::END_TIME - SHOWN_END) {
            cam.take(name(*g.result), g, frame);
            return;
        }
        // The pause comes over the first busy fight, on the frame after it.
        if (cam.saved("fight") && !cam.saved("pause") && !g.result) {
            g.command({Command::Type::focus_pause});
            cam.take("pause", g, frame);
            g.command({Command::Type::resume});
        }
    }
}

}  // namespace
}  // namespace vontrel

int main(int argc, char** argv) {
    using namespace vontrel;
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: match_shot OUT_DIR [--wave N] [--seed S] [--lang en|ru] [--strong]\n"
                     "  saves one picture per moment of a scripted match (--wave 10: the boss)\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(options.out, ec);
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);
    assets::set_root(VONTREL_ASSETS_DIR);

    std::string error;
    std::unique_ptr<App> app = App::create(error);
    if (!app) {
        std::fprintf(stderr, "match_shot: %s\n", error.c_str());
        return 1;
    }
    int status = 0;
    Camera cam(*app, options.out);
    Rng rng(options.seed);  // the match keeps it for its life
    try {
        app->lang = Lang(options.lang);
        app->ambient_seed = options.seed;
        app->new_game_at(options.wave, &rng);
        std::shared_ptr<Game> game = app->game;
        play(*app, *game, cam, options.strong);
        std::printf("saved:");
        for (std::string_view m : MOMENTS)
            if (cam.saved(m)) std::printf(" %s", std::string(m).c_str());
        std::printf("\nmissed:");
        for (std::string_view m : MOMENTS)
            if (!cam.saved(m)) std::printf(" %s", std::string(m).c_str());
        std::printf("\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "match_shot: %s\n", e.what());
        status = 1;
    }
    assets::set_root(VONTREL_ASSETS_DIR);  // drops the cached pictures and fonts while SDL is up
    app.reset();
    return status;
}
