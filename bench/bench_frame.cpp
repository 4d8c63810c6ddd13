// The fixed cost of a frame, to compare full frames against: scaling the world layer onto the
// screen and presenting it, with SDL's dummy video driver.
#include <benchmark/benchmark.h>

#include "app/app.h"
#include "app/runner.h"
#include "headless_match.h"

namespace vontrel {
namespace {

void BM_ScaleAndPresent(benchmark::State& state) {
    auto app = headless_app(state);
    if (!app) return;
    for (auto _ : state) {
        app->view.scale_into(app->screen);
        app->window().present(app->screen);
    }
}
BENCHMARK(BM_ScaleAndPresent)->Unit(benchmark::kMicrosecond);

// A whole frame of a screen outside a match: the drifting, dimmed arena behind it.
void BM_BackdropFrame(benchmark::State& state) {
    auto app = headless_app(state);
    if (!app) return;
    for (auto _ : state) app->frame(FIXED_STEP);
}
BENCHMARK(BM_BackdropFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vontrel
