#include "app/soak.h"

#include <cstdio>
#include <cstdlib>

#include "app/app.h"
#include "app/replay_store.h"
#include "app/runner.h"
#include "platform/platform.h"
#include "rules/bot.h"

namespace vontrel {

bool Soak::asked() {
    const char* value = std::getenv("VONTREL_SOAK");
    return value && std::string(value) == "1";
}

Soak::Soak(const Options& options, bool asked)
    : on_(asked && options.bot),
      first_seed_(static_cast<std::uint64_t>(options.seed)),
      seed_(first_seed_),
      frame_limit_(options.frames),
      replay_path_(options.save_replay) {}

std::string Soak::first_replay_path() const {
    return on_ && !replay_path_.empty() ? replays::numbered(replay_path_, 1) : replay_path_;
}

bool Soak::next_match(App& app, Bot& bot, const Runner& runner) {
    const bool more_frames = frame_limit_ == 0 || runner.frames() < frame_limit_;
    if (!on_ || !app.running || !more_frames || bot.finished.empty()) return false;
    // The finished match's summary, then the next match from the menu's state, and what the
    // process holds with the old match gone: the same point every time, so a leak shows as a
    // rise from match to match.
    std::fputs(runner.summary().c_str(), stdout);
    ++seed_;
    bot = Bot(seed_);
    app.ambient_seed = seed_;
    if (!app.replay_path.empty())
        app.replay_path =
            replays::numbered(replay_path_, static_cast<int>(seed_ - first_seed_ + 1));
    app.new_game();
    const platform::MemoryUse use = platform::memory_use();
    std::printf("between matches: resident %zu KiB, heap %zu KiB\n", use.resident, use.heap);
    std::fflush(stdout);
    return true;
}

}  // namespace vontrel
