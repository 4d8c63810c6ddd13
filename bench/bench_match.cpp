// One whole frame of a busy fight, to hold against the fixed cost of scaling and presenting
// (BM_ScaleAndPresent): wave 9 with the field kept at 32 enemies, a triple-shot wand firing,
// skeletons throwing and puffs, debris and texts in the air.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "app/app.h"
#include "app/runner.h"
#include "headless_match.h"
#include "rules/game.h"

namespace vontrel {
namespace {

constexpr std::size_t CROWD = 32;
constexpr std::array<EnemyKind, 5> MIX = {EnemyKind::skeleton, EnemyKind::ninja, EnemyKind::slime,
                                          EnemyKind::bat, EnemyKind::skeleton};

class BusyField {
  public:
    explicit BusyField(benchmark::State& state) : game(headless_match(state, app, rng, 9)) {
        if (!game) return;
        game->state = MatchState::fight;
        Player& hero = *game->player;
        hero.unlock(WeaponId::wand);
        hero.multishot = true;
        hero.cooldown_mult = 0.88 * 0.88 * 0.88;  // three haste cards, the most there are
        top_up();
    }

    // Keeps the crowd, the hero's health and the fight going; not part of the timed frame.
    void top_up() {
        Player& hero = *game->player;
        hero.max_hp = hero.hp = PLAYER_MAX_HEARTS * 4;
        while (game->enemies.size() < CROWD) {
            const double angle = game->ambient.random() * 6.283;
            const double dist = game->ambient.uniform(60, 200);
            Vector at = hero.pos + Vector(std::cos(angle), std::sin(angle)) * dist;
            at.x = std::clamp(at.x, 48.0, 784.0);
            at.y = std::clamp(at.y, 48.0, 496.0);
            game->add_enemy(MIX[next++ % MIX.size()], at);
        }
        game->spawner->queue.assign(20, EnemyKind::slime);
    }

    // Aims at the nearest enemy and keeps firing, walking slowly around the middle.
    Controls controls() {
        const Player& hero = *game->player;
        Controls c;
        double best = std::numeric_limits<double>::max();
        for (const auto& e : game->enemies.sprites()) {
            const double d = hero.distance_to(*e);
            if (d < best) {
                best = d;
                c.target = e->pos;
            }
        }
        c.attack = true;
        c.move = game->world.center - hero.pos + Vector(std::cos(t), std::sin(t)) * 60;
        t += 0.02;
        return c;
    }

    std::unique_ptr<App> app;
    Rng rng{11};
    Game* game = nullptr;
    std::size_t next = 0;
    double t = 0;
};

void BM_BusyMatchFrame(benchmark::State& state) {
    BusyField field(state);
    if (!field.app) return;
    App& app = *field.app;
    Game& game = *field.game;
    std::size_t alive = 0, frames = 0, in_flight = 0;
    // Where the time goes: microseconds per frame of each stage.
    std::array<double, 5> spent{};
    using Clock = std::chrono::steady_clock;
    auto lap = [](Clock::time_point& since) {
        const Clock::time_point now = Clock::now();
        const double us = std::chrono::duration<double, std::micro>(now - since).count();
        since = now;
        return us;
    };
    MatchView& view = match_view(app);
    for (auto _ : state) {
        Clock::time_point at = Clock::now();
        game.update(FIXED_STEP, field.controls());
        spent[0] += lap(at);
        view.take_cues(game, nullptr);
        view.draw_world(app.view, game);
        spent[1] += lap(at);
        app.view.scale_into(app.screen);
        spent[2] += lap(at);
        view.draw_ui(app.screen, game);
        spent[3] += lap(at);
        app.window().present(app.screen);
        spent[4] += lap(at);

        state.PauseTiming();
        alive += game.enemies.size();
        in_flight += game.shots.size() + game.enemy_shots.size() + view.effects.size();
        ++frames;
        field.top_up();
        state.ResumeTiming();
    }
    const char* stages[] = {"update_us", "draw_world_us", "scale_us", "draw_ui_us", "present_us"};
    for (std::size_t i = 0; i < spent.size(); ++i)
        state.counters[stages[i]] = spent[i] / static_cast<double>(frames);
    state.counters["enemies"] = static_cast<double>(alive) / static_cast<double>(frames);
    state.counters["sprites_in_flight"] =
        static_cast<double>(in_flight) / static_cast<double>(frames);
}
BENCHMARK(BM_BusyMatchFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vontrel
