// The main loop: one application frame per iteration until one of the stop conditions, and
// the console lines of unattended runs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/app.h"
#include "app/cli.h"
#include "rules/summary.h"
#include "rules/ticks.h"

namespace vontrel {

class Bot;
class Capture;
class Game;

// The fixed step of unattended runs: each frame is exactly one tick of the match.
inline constexpr double FIXED_STEP = TICK;
// Frames between two status lines of a fast auto-player run: a minute of game time.
inline constexpr std::int64_t STATUS_EVERY = 3600;

class Runner {
  public:
    // `bot` is the auto-player given to `app`, or none; `recorder` is offered the screen after
    // every frame, or none; console lines go to `out`, failures to `err`.
    Runner(App& app, const Options& options, Bot* bot = nullptr, Capture* recorder = nullptr,
           std::FILE* out = stdout, std::FILE* err = stderr)
        : app_(app), options_(options), bot_(bot), recorder_(recorder), out_(out), err_(err) {}

    // One iteration; false when the loop is over.
    bool step();
    // What follows the loop: the recording is written, then the summary printed. Returns the
    // program's exit status: 1 when the recording could not be written, else 0.
    int finish();

    std::int64_t frames() const { return counter_; }

    // The progress line of a fast auto-player run.
    std::string status_line() const;
    // The two lines after an auto-player run (the second only with a current match).
    std::string summary() const;

  private:
    App& app_;
    Options options_;
    Bot* bot_;
    Capture* recorder_;
    std::FILE* out_;
    std::FILE* err_;
    std::int64_t counter_ = 0;
};

}  // namespace vontrel
