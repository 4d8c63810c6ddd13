// Hordes: what a frame costs as the crowd grows. Foes of every kind but the boss are spread over
// the whole arena floor (or packed into its middle, overlapping) and topped up as they die; the
// hero strikes with the sword, the lance and the triple-shot wand in turn, so blows and shots are
// in the air. Each of the match's four crowd queries is timed on a line of its own, beside the
// whole update, the world's drawing and a whole frame; BM_ScaleAndPresent in the same run is the
// fixed cost to compare with (scripts/horde-bench.sh prints the ratios).
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <memory>

#include "app/app.h"
#include "app/dev_horde.h"
#include "app/runner.h"
#include "headless_match.h"
#include "rules/game.h"
#include "rules/maths.h"

namespace vontrel {
namespace {

constexpr int PACKED = 4096;
constexpr int WEAPON_TURN = 20;  // frames with each weapon before the next is taken up

class Horde {
  public:
    Horde(benchmark::State& state, int count, bool packed)
        : count_(static_cast<std::size_t>(count)),
          packed_(packed),
          game(headless_match(state, app, rng, 9)) {
        if (!game) return;
        game->state = MatchState::fight;
        game->spawner->queue.clear();
        Player& hero = *game->player;
        hero.unlock(WeaponId::lance);
        hero.unlock(WeaponId::wand);
        hero.multishot = true;
        top_up();
    }

    // Fills the crowd back to its number, keeps the hero alive and the wave from ending; not
    // part of any timed stage.
    void top_up() {
        Player& hero = *game->player;
        hero.dead = false;
        hero.max_hp = hero.hp = PLAYER_MAX_HEARTS * 4;
        game->result.reset();
        game->state = MatchState::fight;
        fill_with_horde(*game, count_, packed_, place_);
    }

    // The hero turns on the spot, striking all round, and changes weapon every few frames.
    Controls controls() {
        const Player& hero = *game->player;
        if (++frame_ % WEAPON_TURN == 0) game->command({Command::Type::next_weapon});
        Controls c;
        c.attack = true;
        const double turn = static_cast<double>(frame_) * 0.37;
        c.target = hero.pos + Vector(maths::cos(turn), maths::sin(turn)) * 60;
        return c;
    }

    std::unique_ptr<App> app;
    Rng rng{11};

  private:
    std::size_t count_;
    bool packed_;
    Rng place_{5};
    long frame_ = 0;

  public:
    Game* game;
};

// The crowd sizes of the spread cases and the packed one.
void Sizes(benchmark::internal::Benchmark* b) {
    for (const int n : {64, 256, 1024, 2048}) b->Args({n, 0});
    b->Args({PACKED, 1});
    b->ArgNames({"foes", "packed"});
    b->Unit(benchmark::kMicrosecond);
}

Horde horde_for(benchmark::State& state) {
    return Horde(state, static_cast<int>(state.range(0)), state.range(1) != 0);
}

// One stage of the frame timed on its own; `before` readies the match outside the timing.
template <typename Stage>
void time_stage(benchmark::State& state, Stage stage) {
    Horde horde = horde_for(state);
    if (!horde.app) return;
    Game& game = *horde.game;
    for (auto _ : state) {
        state.PauseTiming();
        horde.top_up();
        const Controls c = horde.controls();
        state.ResumeTiming();
        stage(game, c);
        state.PauseTiming();
        game.update(FIXED_STEP, c);  // the match goes on between samples
        game.cues.clear();
        state.ResumeTiming();
    }
    state.counters["foes"] = static_cast<double>(game.enemies.size());
}

void BM_HordeSeparate(benchmark::State& state) {
    time_stage(state, [](Game& game, const Controls&) { game.separate(); });
}
BENCHMARK(BM_HordeSeparate)->Apply(Sizes);

void BM_HordeContact(benchmark::State& state) {
    time_stage(state, [](Game& game, const Controls&) {
        game.player->invulnerable = 0;
        game.contact_damage();
    });
}
BENCHMARK(BM_HordeContact)->Apply(Sizes);

void BM_HordeBlows(benchmark::State& state) {
    time_stage(state, [](Game& game, const Controls& c) {
        game.player->cooldown = 0;
        game.attack(c.target);
    });
}
BENCHMARK(BM_HordeBlows)->Apply(Sizes);

void BM_HordeShots(benchmark::State& state) {
    time_stage(state, [](Game& game, const Controls&) { game.update_shots(FIXED_STEP); });
}
BENCHMARK(BM_HordeShots)->Apply(Sizes);

// The whole update of a frame, every query and every foe's walk included.
void BM_HordeUpdate(benchmark::State& state) {
    Horde horde = horde_for(state);
    if (!horde.app) return;
    Game& game = *horde.game;
    std::size_t shots = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        horde.top_up();
        const Controls c = horde.controls();
        state.ResumeTiming();
        game.update(FIXED_STEP, c);
        state.PauseTiming();
        shots += game.shots.size() + game.enemy_shots.size();
        ++frames;
        game.cues.clear();
        state.ResumeTiming();
    }
    state.counters["shots"] = static_cast<double>(shots) / static_cast<double>(frames);
}
BENCHMARK(BM_HordeUpdate)->Apply(Sizes);

// The world's drawing: the view takes the frame's cues and draws every foe, shot and effect.
void BM_HordeDraw(benchmark::State& state) {
    Horde horde = horde_for(state);
    if (!horde.app) return;
    App& app = *horde.app;
    Game& game = *horde.game;
    MatchView& view = match_view(app);
    for (auto _ : state) {
        state.PauseTiming();
        horde.top_up();
        game.update(FIXED_STEP, horde.controls());
        state.ResumeTiming();
        view.take_cues(game, nullptr);
        view.draw_world(app.view, game);
    }
}
BENCHMARK(BM_HordeDraw)->Apply(Sizes);

// A whole desktop frame: update, drawing, scaling, the interface and presenting.
void BM_HordeFrame(benchmark::State& state) {
    Horde horde = horde_for(state);
    if (!horde.app) return;
    App& app = *horde.app;
    Game& game = *horde.game;
    MatchView& view = match_view(app);
    for (auto _ : state) {
        state.PauseTiming();
        horde.top_up();
        const Controls c = horde.controls();
        state.ResumeTiming();
        game.update(FIXED_STEP, c);
        view.take_cues(game, nullptr);
        view.draw_world(app.view, game);
        app.view.scale_into(app.screen);
        view.draw_ui(app.screen, game);
        app.window().present(app.screen);
    }
}
BENCHMARK(BM_HordeFrame)->Apply(Sizes);

}  // namespace
}  // namespace vontrel
