// Something that watches every finished screen of a run: the GIF recorder of desktop runs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "view/surface.h"

namespace vontrel {

class Capture {
  public:
    virtual ~Capture() = default;
    // Offers the finished screen with its frame number (the first frame is number 0).
    virtual void offer(const Surface& screen, std::int64_t frame) = 0;
    // Writes out what was captured; why not, when it could not be written.
    virtual std::optional<std::string> finish() = 0;
};

// A recording of the screen into the GIF `path`, or nothing with the reason in `problem` when
// that file could not be written (or this build cannot record).
std::unique_ptr<Capture> open_recording(const std::string& path, std::string& problem);

}  // namespace vontrel
