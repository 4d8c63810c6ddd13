// Records the screen of a run into an animated GIF (desktop builds only: the browser build has
// no command line and does not link this library).
//
// Captures are never held raw: 900 screens would take 1.4 GB. A capture copies the screen into
// a pooled buffer and hands it to an encoder thread, which reduces each whole frame to its own
// palette of at most 128 colours by median cut and appends it to the GIF at once; only the
// compressed file is kept in memory. The file is the same as quantising every capture at the
// end would give, since each frame is reduced on its own and only exact repeats of the previous
// frame's displayed pixels are left out.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "record/capture.h"
#include "rules/geometry.h"
#include "view/surface.h"

namespace vontrel {

class Recorder : public Capture {
  public:
    // At most this many captures wait for the encoder; a capture beyond that waits for it, so
    // memory stays bounded when the game runs faster than the encoder (with a fixed step).
    static constexpr int BACKLOG = 8;
    // Colours in each frame's palette at most.
    static constexpr int COLOURS = 128;

    std::string path;                // where the GIF is written, as the command line names it
    int every = 3;                   // capture only frames whose number is a multiple of this
    double scale = 1;                // size factor applied to each capture
    std::int64_t skip = 0;           // capture no frame whose number is below this
    int limit = 900;                 // most frames recorded
    std::pair<int, int> size{0, 0};  // size of the captures, set by the first one

    // An empty recorder; nothing is started before the first capture.
    explicit Recorder(std::string path, int every = 3, double scale = 1, std::int64_t skip = 0,
                      int limit = 900);
    Recorder(Recorder&&) noexcept;
    Recorder& operator=(Recorder&&) noexcept;
    ~Recorder() override;

    // Offers the finished screen with its frame number (the first frame is number 0). It is
    // taken when frame >= skip, frame is a multiple of `every` and fewer than `limit` frames
    // are held; a capture of another size than the first is ignored. True when taken.
    bool capture(const Surface& surface, std::int64_t frame);
    // Frames taken so far.
    int captured() const { return captured_; }
    // Captures waiting for the encoder thread.
    int backlog() const;
    void offer(const Surface& screen, std::int64_t frame) override { capture(screen, frame); }

    struct Saved {
        bool ok = false;
        std::string message;  // what was written, or why nothing was
    };
    // Finishes the GIF and writes it to a temporary file beside `path`, then renames it over
    // `path`, so a failed save never leaves a broken file under the name; only a regular file
    // or nothing may be at `path`. A recorder that took no frame writes nothing and fails.
    // Called once; later calls fail and write nothing.
    Saved save();
    // save(), with only the reason when it failed.
    std::optional<std::string> finish() override;

    // Why a GIF could not be written to `path` (no such folder, a folder or a device under
    // that name, a folder that cannot be written), found by creating and removing the
    // temporary file that `save` would use; nothing when it can be written.
    static std::optional<std::string> check_path(const std::string& path);

  private:
    struct Encoder;
    std::unique_ptr<Encoder> encoder_;
    int captured_ = 0;
    bool saved_ = false;
};

}  // namespace vontrel
