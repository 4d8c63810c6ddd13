// How large a person's replay grows: ten minutes of keyboard-and-mouse play at real-time frame
// steps, recorded as the application records it. The size is reported as counters (bytes in
// all, and per minute of play); the time is that of recording and writing the file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "app/replay_recorder.h"
#include "app/replay_store.h"
#include "headless_match.h"
#include "platform/atomic_file.h"
#include "rules/replay.h"

namespace vontrel {
namespace {

constexpr int MINUTES = 10;
constexpr int FRAMES = MINUTES * 60 * 60;

// Keys held for a third to two thirds of a second, the mouse always moving and held half the
// time, a weapon switch or a pause now and then, frames of 15 to 18 ms as a display gives.
void BM_TenMinuteKeyboardAndMouseReplay(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<App> app;
        Rng rng(21);
        Game* game = headless_match(state, app, rng, 1);
        if (!game) return;
        Rng hand(5);
        ReplayRecorder recorder(*game, false, 0, 1, 0);
        game->listener = &recorder;
        Vector keys;
        Vector mouse(480, 270);
        int hold = 0;
        state.ResumeTiming();
        for (int i = 0; i < FRAMES; ++i) {
            if (--hold <= 0) {
                keys = Vector(static_cast<double>(hand.randrange(-1, 2)),
                              static_cast<double>(hand.randrange(-1, 2)));
                hold = static_cast<int>(hand.randrange(20, 40));
                if (hand.random() < 0.05) game->command({Command::Type::next_weapon});
                if (hand.random() < 0.01) {
                    game->command({Command::Type::pause});
                    game->command({Command::Type::resume});
                }
            }
            mouse = mouse + Vector(hand.uniform(-6, 6), hand.uniform(-4, 4));
            Controls c;
            c.move = keys;
            c.attack = (i / 90) % 2 == 0;
            if (c.attack) c.target = replay::quantise_point(mouse / SCALE + game->camera);
            if (game->state == MatchState::upgrade) game->command({Command::Type::take_card, 0});
            game->player->hp = game->player->max_hp;  // ten minutes of play, whoever comes
            game->update(hand.randrange(15, 19) / 1000.0, c);
        }
        const std::optional<Replay> r = recorder.finish(*game, false, 0);
        bytes = r ? encode(*r).size() : 0;
        game->listener = nullptr;
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["bytes_per_minute"] = static_cast<double>(bytes) / MINUTES;
}
BENCHMARK(BM_TenMinuteKeyboardAndMouseReplay)->Unit(benchmark::kMillisecond)->Iterations(1);

// Ten minutes of a person's frames without playing them: keys held a third to two thirds of a
// second, the pointer moving every frame, the button held half the time.
Replay ten_minutes_of_frames(std::uint64_t seed) {
    Replay r;
    Rng hand(seed);
    replay::TapeWriter tape;
    Controls c;
    Vector mouse(300, 200);
    int hold = 0;
    for (int i = 0; i < FRAMES; ++i) {
        if (--hold <= 0) {
            c.move = Vector(static_cast<double>(hand.randrange(-1, 2)),
                            static_cast<double>(hand.randrange(-1, 2)));
            hold = static_cast<int>(hand.randrange(20, 40));
        }
        mouse = mouse + Vector(hand.uniform(-2, 2), hand.uniform(-1.5, 1.5));
        c.attack = (i / 90) % 2 == 0;
        c.target = c.attack ? std::optional<Vector>(replay::quantise_point(mouse)) : std::nullopt;
        tape.frame(hand.randrange(15, 19) / 1000.0, &c, {});
    }
    r.frames = FRAMES;
    r.tape = tape.bytes();
    r.checks.assign(FRAMES / replay::CHECK_EVERY, MatchDigest{1, 2, 3, 4, 5, 6});
    return r;
}

// What keeping a match costs once it is written: the replays folder pruned, every kept replay's
// score read. Thirty replays of ten minutes each, the oldest ten the best, so that none is
// removed and every pass finds the same folder.
void BM_PruneThirtyTenMinuteReplays(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "vontrel-bench-XXXXXX").string();
    if (!::mkdtemp(dir.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::size_t bytes = 0;
    for (int i = 0; i < 30; ++i) {
        Replay r = ten_minutes_of_frames(static_cast<std::uint64_t>(i));
        r.date = 1765881727 + 600 * i;
        r.score = i < 10 ? 100000 - i : i;
        const std::string file = encode(r);
        bytes = file.size();
        if (write_atomically(dir + "/" + replays::file_name(r.date), file)) {
            state.SkipWithError("the replays could not be written");
            break;
        }
    }
    for (auto _ : state) replays::prune(dir);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    state.counters["bytes_per_replay"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PruneThirtyTenMinuteReplays)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vontrel
