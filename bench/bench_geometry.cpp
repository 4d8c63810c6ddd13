// Costs of the drawing and collision primitives that every frame leans on.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/config.h"
#include "rules/geometry.h"
#include "rules/obstacles.h"
#include "view/surface.h"

namespace vontrel {
namespace {

// The world layer doubled onto the screen: the frame's fixed cost.
void BM_ScaleViewOntoScreen(benchmark::State& state) {
    Surface view = Surface::opaque(WIDTH, HEIGHT);
    view.fill_rect(Rect(10, 10, 100, 50), GOLD);
    Surface screen = Surface::opaque(SCREEN_W, SCREEN_H);
    for (auto _ : state) {
        view.scale_into(screen);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * SCREEN_W * SCREEN_H * 4);
}
BENCHMARK(BM_ScaleViewOntoScreen)->Unit(benchmark::kMicrosecond);

// A 32×32 character frame with soft edges drawn onto the world layer, partly clipped.
void BM_BlitSpriteOntoView(benchmark::State& state) {
    Surface view = Surface::opaque(WIDTH, HEIGHT);
    Surface sprite = Surface::transparent(32, 32);
    sprite.fill_rect(Rect(4, 2, 24, 28), Color{200, 120, 80, 255}, 6);
    sprite.fill_rect(Rect(0, 24, 32, 8), Color{0, 0, 0, 96});
    const int xs[] = {100, 240, -12, 460};
    int i = 0;
    for (auto _ : state) {
        view.blit(sprite, xs[i & 3], 120);
        ++i;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BlitSpriteOntoView);

// The same frame at reduced surface alpha (a fading effect).
void BM_BlitFadingSprite(benchmark::State& state) {
    Surface view = Surface::opaque(WIDTH, HEIGHT);
    Surface sprite = Surface::transparent(32, 32);
    sprite.fill_rect(Rect(4, 2, 24, 28), Color{200, 120, 80, 255}, 6);
    sprite.set_alpha(128);
    for (auto _ : state) {
        view.blit(sprite, 100, 120);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BlitFadingSprite);

// A 32×32 frame composed onto an alpha image (outlined text, panels), the exact-alpha path.
void BM_BlitOntoAlphaImage(benchmark::State& state) {
    Surface canvas = Surface::transparent(64, 64);
    Surface sprite = Surface::transparent(32, 32);
    sprite.fill_rect(Rect(4, 2, 24, 28), Color{200, 120, 80, 255}, 6);
    sprite.fill_rect(Rect(0, 24, 32, 8), Color{0, 0, 0, 96});
    for (auto _ : state) {
        canvas.blit(sprite, 16, 16);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BlitOntoAlphaImage);

// One moving body against an arena's worth of walls and props.
void BM_ObstaclesOverlapping(benchmark::State& state) {
    std::vector<Rect> rects;
    for (int i = 0; i < 130; ++i) rects.emplace_back((i % 13) * 36, (i / 13) * 26, 16, 10);
    const Obstacles obstacles(rects);
    const Rect body(150, 100, 12, 10);
    std::vector<int> found;
    for (auto _ : state) {
        obstacles.overlapping(body, found);
        benchmark::DoNotOptimize(found.data());
    }
}
BENCHMARK(BM_ObstaclesOverlapping);

}  // namespace
}  // namespace vontrel
