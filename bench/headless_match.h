// A headless application and match for the benchmarks: the drivers that the environment names,
// else SDL's dummy ones, the save record in a temporary folder of the whole run (see
// tests/headless_app.h), and the ambient draws seeded so every run sees the same field.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/app.h"
#include "headless_app.h"
#include "rules/game.h"
#include "rules/random.h"

namespace vontrel {

// A started application; nothing, with the reason handed to `state`, when it cannot start.
inline std::unique_ptr<App> headless_app(benchmark::State& state) {
    static const headless::SaveFolder save;  // removed when the benchmarks are over
    headless::dummy_drivers(false);
    std::string error;
    std::unique_ptr<App> app = App::create(error);
    if (!app) state.SkipWithError(error.c_str());
    return app;
}

// Starts `app` with a match at `wave` drawn from `rng` and returns the match; nothing, with
// the reason handed to `state`, when the application cannot start.
inline Game* headless_match(benchmark::State& state, std::unique_ptr<App>& app, Rng& rng,
                            int wave) {
    app = headless_app(state);
    if (!app) return nullptr;
    app->ambient_seed = 3;
    app->new_game_at(wave, &rng);
    return app->game.get();
}

// How the play screen of `app` shows its match.
inline MatchView& match_view(App& app) {
    return dynamic_cast<PlayScene&>(app.current_scene()).view;
}

}  // namespace vontrel
