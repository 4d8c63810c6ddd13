// The main loop: one application frame per iteration until one of the stop conditions.
#pragma once

#include <cstdint>

#include "app.h"
#include "cli.h"

namespace vontrel {

// The fixed step of unattended runs.
inline constexpr double FIXED_STEP = 1.0 / 60.0;

class Runner {
  public:
    Runner(App& app, const Options& options) : app_(app), options_(options) {}

    // One iteration; false when the loop is over.
    bool step();
    // What follows the loop; returns the program's exit status.
    int finish();

    std::int64_t frames() const { return counter_; }

  private:
    App& app_;
    Options options_;
    std::int64_t counter_ = 0;
};

}  // namespace vontrel
