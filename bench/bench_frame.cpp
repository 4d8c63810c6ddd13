// The fixed cost of a frame, to compare full frames against: scaling the world layer onto the
// screen and presenting it, with SDL's dummy video driver.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app.h"
#include "runner.h"

namespace vontrel {
namespace {

std::unique_ptr<App> make_app(benchmark::State& state) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("VONTREL_SAVE", "/nonexistent-dir/save.json", 1);  // nothing is ever written
    std::string error;
    auto app = App::create(error);
    if (!app) state.SkipWithError(error.c_str());
    return app;
}

void BM_ScaleAndPresent(benchmark::State& state) {
    auto app = make_app(state);
    if (!app) return;
    for (auto _ : state) {
        app->view.scale_into(app->screen);
        app->window().present(app->screen);
    }
}
BENCHMARK(BM_ScaleAndPresent)->Unit(benchmark::kMicrosecond);

// A whole frame of a screen outside a match: the drifting, dimmed arena behind it.
void BM_BackdropFrame(benchmark::State& state) {
    auto app = make_app(state);
    if (!app) return;
    for (auto _ : state) app->frame(FIXED_STEP);
}
BENCHMARK(BM_BackdropFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vontrel
