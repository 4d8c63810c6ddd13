// A match on a headless application for the benchmarks: SDL's dummy drivers, the save record
// pointed away from the player's own, and the ambient draws seeded so every run sees the same
// field.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app.h"
#include "game.h"
#include "random.h"

namespace vontrel {

// Starts `app` with a match at `wave` drawn from `rng` and returns the match; nothing, with
// the reason handed to `state`, when the application cannot start.
inline Game* headless_match(benchmark::State& state, std::unique_ptr<App>& app, Rng& rng,
                            int wave) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("VONTREL_SAVE", "/nonexistent-dir/save.json", 1);  // nothing is ever written
    std::string error;
    app = App::create(error);
    if (!app) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    app->ambient_seed = 3;
    app->new_game_at(wave, &rng);
    return app->game.get();
}

}  // namespace vontrel
