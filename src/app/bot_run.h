// An auto-player's match with no window, no drawing and no sound device: the same frames, the
// same console lines as the drawn fast run, for sweeps of many seeds.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

#include "app/cli.h"

namespace vontrel {

// Plays the match `options` describe (its seed, start wave and frame limit) from the frame the
// drawn run starts it, counting frames as that run counts them, and writes its status and
// summary lines to `out`. Pictures must be loaded; `ambient_seed` as App::ambient_seed.
void play_bot_headless(const Options& options, std::optional<std::uint64_t> ambient_seed,
                       std::FILE* out);

}  // namespace vontrel
