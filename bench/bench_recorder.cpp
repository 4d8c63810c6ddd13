// What recording costs: a capture held against a plain copy of the screen, the encoding of real
// match frames held against the same copies, and a whole recorded stretch of 900 captures held
// against the same stretch unrecorded (time and peak resident memory).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/runner.h"
#include "headless_match.h"
#include "record/record.h"
#include "rules/game.h"

namespace vontrel {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

double peak_rss_mb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

std::string scratch(const char* name) {
    return (std::filesystem::temp_directory_path() /
            (std::string("vontrel-bench-") + std::to_string(::getpid()) + "-" + name))
        .string();
}

// A match in its fifth wave, the hero kept alive, walking a circle and swinging: one screen
// after another, as a recorded run shows them.
class Film {
  public:
    explicit Film(benchmark::State& state) : game(headless_match(state, app, rng, 5)) {}

    const Surface& next() {
        Player& hero = *game->player;
        hero.hp = hero.max_hp;
        Controls c;
        c.attack = true;
        c.move = game->world.center - hero.pos + Vector(std::cos(t), std::sin(t)) * 80;
        t += 0.01;
        game->update(FIXED_STEP, c);
        MatchView& view = match_view(*app);
        view.take_cues(*game, nullptr);
        view.draw_world(app->view, *game);
        app->view.scale_into(app->screen);
        view.draw_ui(app->screen, *game);
        return app->screen;
    }

    std::unique_ptr<App> app;
    Rng rng{11};
    Game* game = nullptr;
    double t = 0;
};

// One capture of the screen against Surface::copy of it, with the encoder idle (it catches up
// outside the timed part). Iteration time is the capture; `ratio` is capture / copy.
void BM_CaptureVsCopy(benchmark::State& state) {
    Film film(state);
    if (!film.app) return;
    const Surface& screen = film.next();
    Recorder rec(scratch("capture.gif"), 1, 1, 0, 1 << 30);
    double copying = 0, capturing = 0;
    std::int64_t frame = 0;
    for (auto _ : state) {
        Clock::time_point t = Clock::now();
        Surface copy = screen.copy();
        benchmark::DoNotOptimize(copy);
        copying += seconds_since(t);
        t = Clock::now();
        rec.capture(screen, frame++);
        const double took = seconds_since(t);
        capturing += took;
        state.SetIterationTime(took);
        while (rec.backlog() > 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["copy_us"] = copying / n * 1e6;
    state.counters["capture_us"] = capturing / n * 1e6;
    state.counters["ratio"] = capturing / copying;
}
BENCHMARK(BM_CaptureVsCopy)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Recording N captures of a real match (every third frame) and saving them, the encoder
// working alongside; `per_frame_ms` is the whole recording over N, `vs_copy` that against a
// Surface::copy of the same frames, `realtime` the share of the 50 ms between captures at 60
// frames per second that encoding takes, `save_ms` what is left to do after the last capture.
void BM_RecordMatchFrames(benchmark::State& state) {
    Film film(state);
    if (!film.app) return;
    const int n = static_cast<int>(state.range(0));
    std::vector<Surface> frames;
    for (int i = 0; i < n * 3; ++i) {
        const Surface& s = film.next();
        if (i % 3 == 0) frames.push_back(s.copy());
    }
    const std::string path = scratch("match.gif");
    double copying = 0, recording = 0, saving = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        Clock::time_point t = Clock::now();
        for (const Surface& f : frames) benchmark::DoNotOptimize(f.copy());
        copying += seconds_since(t);
        t = Clock::now();
        Recorder rec(path);
        for (int i = 0; i < n; ++i) rec.capture(frames[static_cast<std::size_t>(i)], 3 * i);
        const Clock::time_point s = Clock::now();
        const Recorder::Saved saved = rec.save();
        saving += seconds_since(s);
        recording += seconds_since(t);
        if (!saved.ok) state.SkipWithError(saved.message.c_str());
        bytes = std::filesystem::file_size(path);
    }
    std::filesystem::remove(path);
    const double runs = static_cast<double>(state.iterations());
    state.counters["per_frame_ms"] = recording / runs / n * 1e3;
    state.counters["vs_copy"] = recording / copying;
    state.counters["realtime"] = recording / runs / n / 0.05;
    state.counters["save_ms"] = saving / runs * 1e3;
    state.counters["kB_per_frame"] = static_cast<double>(bytes) / n / 1024.0;
}
BENCHMARK(BM_RecordMatchFrames)->Arg(60)->Unit(benchmark::kMillisecond);

// 2700 frames of a match (900 captures with the defaults) played and drawn as fast as they go,
// first without and then with a recorder; `slowdown` is the recorded stretch against the plain
// one. Peak resident memory is the process's: run this benchmark on its own for the figure of
// a recorded run (--benchmark_filter=BM_RecordedStretch).
void BM_RecordedStretch(benchmark::State& state) {
    for (auto _ : state) {
        Film plain(state);
        if (!plain.app) return;
        Clock::time_point t = Clock::now();
        for (int frame = 0; frame < 2700; ++frame) benchmark::DoNotOptimize(plain.next());
        const double bare = seconds_since(t);
        plain.app.reset();
        const double rss_bare = peak_rss_mb();

        Film film(state);
        const std::string path = scratch("stretch.gif");
        t = Clock::now();
        Recorder rec(path);
        for (int frame = 0; frame < 2700; ++frame) rec.capture(film.next(), frame);
        const Clock::time_point s = Clock::now();
        const Recorder::Saved saved = rec.save();
        const double save = seconds_since(s);
        const double recorded = seconds_since(t);
        if (!saved.ok) state.SkipWithError(saved.message.c_str());
        state.counters["frames"] = rec.captured();
        state.counters["plain_s"] = bare;
        state.counters["recorded_s"] = recorded;
        state.counters["slowdown"] = recorded / bare;
        state.counters["save_ms"] = save * 1e3;
        state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1048576.0;
        state.counters["peak_rss_plain_MB"] = rss_bare;
        state.counters["peak_rss_recorded_MB"] = peak_rss_mb();
        std::filesystem::remove(path);
    }
}
BENCHMARK(BM_RecordedStretch)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace vontrel
