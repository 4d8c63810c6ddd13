// The browser page's ways into the running game, compiled into the browser build alone: the page
// tells the game when its second download has arrived, and the development hooks let a test or
// the browser's console start a busy match, read the match's state, verify replays and bend the
// match. Nothing in the game's page calls the development hooks.
#include "app/web_hooks.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/dev_horde.h"
#include "app/dev_state.h"
#include "app/replay_store.h"
#include "platform/platform.h"
#include "rules/bot.h"
#include "rules/game.h"
#include "rules/random.h"
#include "rules/replay.h"
#include "rules/replay_play.h"
#include "view/assets.h"

namespace {

// The running game, for the hooks below.
vontrel::App* web_app = nullptr;

}  // namespace

void vontrel::web_hooks::attach(App* app) {
    web_app = app;
}

// A development hook for measuring the browser build, called from the page's console or a test
// (Module._vontrel_dev_match(9, 1, 30)): the auto-player plays a match from `wave` on, with the
// ambient draws seeded by `seed` so the field repeats, and `crowd` foes of the wave brought onto
// the field at once around the hero, beyond the usual ten: a crowded match is kept neither as a
// replay nor as a run. Nothing in the game's page calls it.
extern "C" EMSCRIPTEN_KEEPALIVE void vontrel_dev_match(int wave, int seed, int crowd) {
    using namespace vontrel;
    static std::unique_ptr<Bot> bot;
    if (!web_app) return;
    bot = std::make_unique<Bot>(static_cast<std::uint64_t>(seed));
    web_app->ambient_seed = static_cast<std::uint64_t>(seed);
    web_app->bot = bot.get();
    web_app->new_game_at(wave);
    Game& game = *web_app->game;
    if (crowd > 0) web_app->tamper();  // no inputs bring the crowd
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

// A development hook for measuring hordes (Module._vontrel_dev_horde(1, 1000)): the
// auto-player plays wave 9 with `count` foes spread over the whole arena floor from the start,
// placed by draws seeded with `seed`; like vontrel_dev_match's crowd, it is kept neither as a
// replay nor as a run. Nothing in the game's page calls it.
extern "C" EMSCRIPTEN_KEEPALIVE void vontrel_dev_horde(int seed, int count) {
    using namespace vontrel;
    vontrel_dev_match(9, seed, 0);
    if (!web_app || !web_app->game || count <= 0) return;
    web_app->tamper();  // no inputs bring the horde
    Rng place(static_cast<std::uint64_t>(seed));
    fill_with_horde(*web_app->game, static_cast<std::size_t>(count), false, place);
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
// end a match soon; -1 without a match. The match is kept neither as a replay nor as a run.
extern "C" EMSCRIPTEN_KEEPALIVE int vontrel_dev_hero_hp(int quarters) {
    if (!web_app || !web_app->game) return -1;
    web_app->tamper();
    web_app->game->player->hp = std::max(1, quarters);
    return web_app->game->player->hp;
}

// What the page's test reads of the running game, as one JSON object (dev_state.h tells what
// it holds); "{}" before the game runs. Nothing in the game's page calls it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vontrel_dev_state() {
    static std::string state;
    state = web_app ? vontrel::dev_state(*web_app) : "{}";
    return state.c_str();
}

// One of the page's later downloads (the Chinese face, the music, the match's sounds) is in the
// file system.
extern "C" EMSCRIPTEN_KEEPALIVE void vontrel_assets_arrived() {
    vontrel::assets::fonts_arrived();
    if (web_app) web_app->audio->arrived();
}

// Beats the wave at once (its foes on the field and those still to come), so a test reaches the
// cards between waves without playing the wave through; the match is kept neither as a replay
// nor as a run. Nothing in the game's page calls it.
extern "C" EMSCRIPTEN_KEEPALIVE void vontrel_dev_clear_wave() {
    if (!web_app || !web_app->game) return;
    web_app->tamper();
    vontrel::Game& game = *web_app->game;
    if (game.spawner) game.spawner->queue.clear();
    std::vector<vontrel::Enemy*> foes;
    game.enemies.each([&](const auto& e) { foes.push_back(e.get()); });
    for (vontrel::Enemy* foe : foes) game.kill_enemy(*foe);
}

// The foes on the field, or -1 without a match: how busy the measured frames are.
// The ticks the play screen ran in the last frame, for measuring the frame pacing; -1 away
// from the play screen.
extern "C" EMSCRIPTEN_KEEPALIVE int vontrel_dev_frame_ticks() {
    if (!web_app) return -1;
    const auto* play = dynamic_cast<const vontrel::PlayScene*>(&web_app->current_scene());
    return play ? play->last_ticks : -1;
}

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
