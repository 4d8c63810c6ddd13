#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/bot_run.h"
#include "app/cli.h"
#include "app/history.h"
#include "app/replay_store.h"
#include "app/runner.h"
#include "app/save.h"
#include "platform/config.h"
#include "platform/platform.h"
#include "record/capture.h"
#include "rules/bot.h"
#include "rules/game.h"
#include "rules/match_digest.h"
#include "rules/random.h"
#include "rules/replay.h"
#include "rules/replay_play.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

// A whole number from 0 up, in decimal, with nothing else around it.
std::optional<std::uint64_t> parse_seed(const char* text) {
    if (*text < '0' || *text > '9') return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0') return std::nullopt;
    return value;
}

#ifdef __EMSCRIPTEN__
// The running game, for the development hook below.
vontrel::App* web_app = nullptr;
#endif

// VONTREL_CHECKSUMS=1 in the environment: a checked replay's checksums follow its summary.
bool checksums_asked() {
    const char* value = std::getenv("VONTREL_CHECKSUMS");
    return value && std::string(value) == "1";
}

}  // namespace

#ifdef __EMSCRIPTEN__
// A development hook for measuring the browser build, called from the page's console or a test
// (Module._vontrel_dev_match(9, 1, 30)): the auto-player plays a match from `wave` on, with the
// ambient draws seeded by `seed` so the field repeats, and `crowd` foes of the wave brought onto
// the field at once around the hero, beyond the usual ten. Nothing in the game's page calls it.
extern "C" EMSCRIPTEN_KEEPALIVE void vontrel_dev_match(int wave, int seed, int crowd) {
    using namespace vontrel;
    static std::unique_ptr<Bot> bot;
    if (!web_app) return;
    bot = std::make_unique<Bot>(static_cast<std::uint64_t>(seed));
    web_app->ambient_seed = static_cast<std::uint64_t>(seed);
    web_app->bot = bot.get();
    web_app->new_game_at(wave);
    Game& game = *web_app->game;
    Rng place(static_cast<std::uint64_t>(seed));
    const Vector hero = game.player->pos;
    for (int i = 0; i < crowd && game.spawner && !game.spawner->queue.empty(); ++i) {
        const double angle = place.uniform(0, 2 * std::numbers::pi);
        const Vector at = hero + Vector(std::cos(angle), std::sin(angle)) * place.uniform(90, 220);
        game.add_enemy(game.spawner->queue.front(),
                       Vector(std::clamp(at.x, 48.0, game.world.width - 48.0),
                              std::clamp(at.y, 48.0, game.world.height - 48.0)));
        game.spawner->queue.pop_front();
    }
}

// Development hooks for checking replays in the browser: nothing in the game's page calls them.
// vontrel_dev_verify(SOURCE) plays a replay headless as `vontrel --replay F --verify` does and
// returns what it came to: the summary lines, "расхождение: …" when it went another way, then the
// checksums as VONTREL_CHECKSUMS=1 prints them, or one "ошибка: …" line for a replay it cannot
// read; the reasons in the console's language, as the desktop's.
// SOURCE is a path in the page's file system (FS.writeFile), the replay's bytes in base64, or ""
// for the last match kept in the page's storage. From a test:
//   Module.ccall('vontrel_dev_verify', 'string', ['string'], [''])
extern "C" EMSCRIPTEN_KEEPALIVE const char* vontrel_dev_verify(const char* source) {
    using namespace vontrel;
    static std::string report;
    std::string error;
    std::optional<Replay> replay;
    const std::string text(source ? source : "");
    if (text.starts_with("/")) {
        replay = read_replay(text, error);
    } else {
        const std::optional<std::string> kept =
            text.empty() ? platform::storage_read(replays::STORAGE_KEY) : text;
        const std::optional<std::string> bytes = kept ? replays::unbase64(*kept) : std::nullopt;
        if (!kept)
            error = "в хранилище страницы нет повтора";
        else if (!bytes)
            error = "текст не в base64";
        else
            replay = decode(*bytes, error);
    }
    if (!replay) {
        report = "ошибка: " + error + "\n";
    } else {
        const Verified result = verify(*replay);
        report = result.summary + (result.failure ? "расхождение: " + *result.failure + "\n" : "") +
                 result.checksums;
    }
    std::fputs(report.c_str(), stdout);
    std::fflush(stdout);
    return report.c_str();
}

// The last match a person played in the page, as the base64 text kept in the page's storage
// (local storage item "vontrel.replay"), or "" when there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vontrel_dev_last_replay() {
    static std::string kept;
    kept = vontrel::platform::storage_read(vontrel::replays::STORAGE_KEY).value_or("");
    return kept.c_str();
}

// The hero's time until the next blow may start, or -1 without a match: above 0 just after
// a blow, which tells a test that a key struck.
extern "C" EMSCRIPTEN_KEEPALIVE double vontrel_dev_hero_cooldown() {
    if (!web_app || !web_app->game) return -1;
    return web_app->game->player->cooldown;
}

// Leaves the hero of the current match `quarters` of a heart (at least one), so that a test can
// play a short match to its end; -1 without a match.
extern "C" EMSCRIPTEN_KEEPALIVE int vontrel_dev_hero_hp(int quarters) {
    if (!web_app || !web_app->game) return -1;
    web_app->game->player->hp = std::max(1, quarters);
    return web_app->game->player->hp;
}

// What the page's test reads of the running game, as one JSON object: the screen's match (its
// state, pause, time, the hero's place, the nearest foe, the foes' hit points and kills), whether
// the touch controls are drawn and whether the game is muted. Nothing in the game's page calls it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vontrel_dev_state() {
    using namespace vontrel;
    static std::string state;
    state = "{}";
    if (!web_app) return state.c_str();
    auto* play = dynamic_cast<PlayScene*>(&web_app->current_scene());
    auto number = [](double v) { return std::to_string(v); };
    state = "{\"mute\": " + std::string(web_app->data.mute ? "true" : "false") + ", \"music\": \"" +
            web_app->audio->track.value_or("") + "\"" +
            ", \"touch\": " + (play && play->touch_drawn() ? "true" : "false");
    if (play) {
        const Game& game = *play->game;
        double hp = 0, best = -1;
        int hurt = 0;
        Vector nearest;
        game.enemies.each([&](const auto& e) {
            hp += e->hp;
            if (e->hp < e->max_hp) ++hurt;
            const double d = game.player->pos.distance_to(e->pos);
            if (best < 0 || d < best) {
                best = d;
                nearest = e->pos;
            }
        });
        const Vector on_screen = (game.player->pos - game.camera) * SCALE;
        state += ", \"state\": \"" +
                 std::string(MATCH_STATES[static_cast<std::size_t>(game.state)]) +
                 "\", \"paused\": " + (game.paused ? "true" : "false") +
                 ", \"time\": " + number(game.time) + ", \"hero\": [" + number(game.player->pos.x) +
                 ", " + number(game.player->pos.y) + "], \"hero_screen\": [" + number(on_screen.x) +
                 ", " + number(on_screen.y) + "], \"foe\": [" + number(nearest.x) + ", " +
                 number(nearest.y) + "], \"foe_distance\": " + number(best) +
                 ", \"foes_hp\": " + number(hp) + ", \"hurt\": " + std::to_string(hurt) +
                 ", \"kills\": " + std::to_string(game.kills) +
                 ", \"cards\": " + std::to_string(game.offer.size()) +
                 ", \"weapons\": " + std::to_string(game.player->weapons.size());
    }
    state += "}";
    return state.c_str();
}

// The page's second download (the match's music and sounds) is in the file system.
extern "C" EMSCRIPTEN_KEEPALIVE void vontrel_assets_arrived() {
    if (web_app) web_app->audio->arrived();
}

// Beats the wave at once (its foes on the field and those still to come), so a test reaches the
// cards between waves without playing the wave through. Nothing in the game's page calls it.
extern "C" EMSCRIPTEN_KEEPALIVE void vontrel_dev_clear_wave() {
    if (!web_app || !web_app->game) return;
    vontrel::Game& game = *web_app->game;
    if (game.spawner) game.spawner->queue.clear();
    std::vector<vontrel::Enemy*> foes;
    game.enemies.each([&](const auto& e) { foes.push_back(e.get()); });
    for (vontrel::Enemy* foe : foes) game.kill_enemy(*foe);
}

// The foes on the field, or -1 without a match: how busy the measured frames are.
extern "C" EMSCRIPTEN_KEEPALIVE int vontrel_dev_foes_alive() {
    if (!web_app || !web_app->game) return -1;
    return static_cast<int>(web_app->game->enemies.size());
}

// The foes of the wave still to beat, on the field or waiting to come, or -1 without a match.
extern "C" EMSCRIPTEN_KEEPALIVE int vontrel_dev_foes_left() {
    if (!web_app || !web_app->game) return -1;
    const vontrel::Game& game = *web_app->game;
    const std::size_t queued = game.spawner ? game.spawner->queue.size() : 0;
    return static_cast<int>(game.enemies.size() + queued);
}
#endif

int main(int argc, char** argv) {
    using namespace vontrel;
    // The browser page has no command line: every option keeps its default there.
    std::vector<std::string> args;
    if (!WEB) args.assign(argv + 1, argv + argc);
    const ParsedArgs parsed = parse_args(args);
    if (parsed.outcome == ParsedArgs::Outcome::help) {
        std::fputs(parsed.text.c_str(), stdout);
        return 0;
    }
    if (parsed.outcome == ParsedArgs::Outcome::error) {
        std::fputs(parsed.text.c_str(), stderr);
        return parsed.exit_status();
    }
    const Options& options = parsed.options;
    // The history is printed in the stored language, with no window.
    if (options.history) {
        const Lang lang(save::load().lang);
        std::fputs(history::table(history::load(), lang).c_str(), stdout);
        return 0;
    }
    // A replay is read, and checked when asked, before any window opens.
    std::shared_ptr<const Replay> replay;
    if (!options.replay.empty()) {
        std::string problem;
        std::optional<Replay> read = read_replay(options.replay, problem);
        if (!read) {
            std::fputs(unreadable(options.replay, problem).c_str(), stderr);
            return 2;
        }
        replay = std::make_shared<const Replay>(std::move(*read));
        if (options.verify)
            return report_verified(*replay, options.replay, checksums_asked(), stdout, stderr);
    }
    // A recording that could not be written is told before the window opens.
    static std::unique_ptr<Capture> recorder;
    if (!options.record.empty()) {
        std::string problem;
        recorder = open_recording(options.record, problem);
        if (!recorder) {
            std::fputs(usage_error("--record: " + problem).c_str(), stderr);
            return 2;
        }
    }
    // Reproducing a run: every match's ambient draws (enemy jitter, shake, heart bobbing) start
    // from one seed.
    std::optional<std::uint64_t> ambient_seed;
    if (const char* seed = std::getenv("VONTREL_AMBIENT_SEED"); seed && *seed) {
        ambient_seed = parse_seed(seed);
        if (!ambient_seed) {
            std::fprintf(stderr,
                         "vontrel: VONTREL_AMBIENT_SEED должна быть целым числом от 0, а не '%s'\n",
                         seed);
            return 2;
        }
    }

    // No window, no drawing and no sound device, one match: the rules alone.
    if (options.headless) {
        play_bot_headless(options, ambient_seed, stdout);
        return 0;
    }

    // In the browser the page keeps calling the loop after main has returned, so the run's
    // objects live in static storage.
    static std::unique_ptr<Bot> bot;
    static std::unique_ptr<App> app;
    static std::unique_ptr<Runner> runner;
    static int status = 0;
    // A development switch for leak hunting: VONTREL_SOAK=1 with --bot plays one match after
    // another in this one process, each seeded one higher than the last (both generators),
    // until the window is closed or --frames runs out.
    static bool soak = false;
    static std::uint64_t soak_seed = static_cast<std::uint64_t>(options.seed);
    static std::int64_t frame_limit = options.frames;
    static const std::uint64_t first_seed = soak_seed;
    static std::string soak_replay_path = options.save_replay;
    static bool summary_of_replay = options.fast;
    if (const char* value = std::getenv("VONTREL_SOAK"); value && std::string(value) == "1")
        soak = options.bot;
    if (soak) ambient_seed = soak_seed;
    if (options.bot) bot = std::make_unique<Bot>(static_cast<std::uint64_t>(options.seed));
    std::string error;
    app = App::create(error, bot.get());
    if (!app) {
        std::fprintf(stderr, "vontrel: %s\n", error.c_str());
        return 1;
    }
    app->ambient_seed = ambient_seed;
    app->save_history = options.save_history;
    app->replay_path = soak && !options.save_replay.empty()
                           ? replays::numbered(options.save_replay, 1)
                           : options.save_replay;
    if (replay)
        app->set_scene(
            std::make_unique<ReplayScene>(*app, replay, options.fast || !options.record.empty()));
    else if (options.wave > 1)
        app->new_game_at(static_cast<int>(options.wave));
    runner = std::make_unique<Runner>(*app, options, bot.get(), recorder.get());
#ifdef __EMSCRIPTEN__
    web_app = app.get();
#endif
    platform::run_loop(
        [] {
            try {
                if (runner->step()) return true;
                const bool more_frames = frame_limit == 0 || runner->frames() < frame_limit;
                if (!soak || !app->running || !more_frames || bot->finished.empty()) return false;
                // The finished match's summary, then the next match from the menu's state, and
                // what the process holds with the old match gone: the same point every time,
                // so a leak shows as a rise from match to match.
                std::fputs(runner->summary().c_str(), stdout);
                ++soak_seed;
                *bot = Bot(soak_seed);
                app->ambient_seed = soak_seed;
                if (!app->replay_path.empty())
                    app->replay_path = replays::numbered(
                        soak_replay_path, static_cast<int>(soak_seed - first_seed + 1));
                app->new_game();
                const platform::MemoryUse use = platform::memory_use();
                std::printf("between matches: resident %zu KiB, heap %zu KiB\n", use.resident,
                            use.heap);
                std::fflush(stdout);
                return true;
            } catch (const AssetError& e) {
                std::fprintf(stderr, "vontrel: %s\n", e.what());
                status = 1;
                return false;
            }
        },
        [] {
            app->end_replay(true);  // a match still going when the run stops
            if (status == 0) status = runner->finish();
            if (const auto* watched = dynamic_cast<const ReplayScene*>(&app->current_scene())) {
                if (watched->playback->failure) {
                    std::fprintf(stderr, "vontrel: %s\n", watched->playback->failure->c_str());
                    status = 1;
                } else if (summary_of_replay) {
                    std::fputs(watched->playback->summary().c_str(), stdout);
                }
            }
            if (app->replay_failure && status == 0) {
                std::fprintf(stderr, "vontrel: повтор не сохранён: %s\n",
                             app->replay_failure->c_str());
                status = 1;
            }
            runner.reset();
            app.reset();
            bot.reset();
            recorder.reset();
#ifdef __EMSCRIPTEN__
            web_app = nullptr;
#endif
        });
    return status;
}
