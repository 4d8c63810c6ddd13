// A development switch for leak hunting: VONTREL_SOAK=1 with --bot plays one match after
// another in this one process, each seeded one higher than the last (both generators), until
// the window is closed or --frames runs out.
#pragma once

#include <cstdint>
#include <string>

#include "app/cli.h"

namespace vontrel {

class App;
class Bot;
class Runner;

class Soak {
  public:
    // Whether the environment asks for a soak: VONTREL_SOAK=1.
    static bool asked();

    // On when `asked` and the auto-player plays; the first match takes the seed of `options`.
    Soak(const Options& options, bool asked);

    bool on() const { return on_; }
    // The seed of the match being played, for both generators.
    std::uint64_t seed() const { return seed_; }
    // Where the first match's replay goes: with --save-replay P, P numbered 1 during a soak.
    std::string first_replay_path() const;

    // Once the runner has stopped: when the soak goes on (the window open, frames left, the
    // auto-player's match over), prints the match's summary, starts the next one from the menu's
    // state and prints what the process holds, and returns true.
    bool next_match(App& app, Bot& bot, const Runner& runner);

  private:
    bool on_ = false;
    std::uint64_t first_seed_;
    std::uint64_t seed_;
    std::int64_t frame_limit_;
    std::string replay_path_;  // as --save-replay gave it, before numbering
};

}  // namespace vontrel
