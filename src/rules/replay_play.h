// A recorded match played again: the match made afresh from the replay's seeds, fed the
// recorded frames (or, for the auto-player, the auto-player again), its checksums compared as
// it goes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "rules/bot.h"
#include "rules/game.h"
#include "rules/replay.h"

namespace vontrel {

class Playback {
  public:
    // The match of `replay` (kept by reference) at its start.
    explicit Playback(const Replay& replay);

    // Plays the next frame and checks it, and at the last the stated end; false once the replay
    // is over or a check failed.
    bool step();
    bool over() const { return played_ >= replay_.frames || failure; }
    std::int64_t played() const { return played_; }
    // The application frames the original run had counted by now: one more once the match
    // has shown its results, the frame in which they were seen.
    std::int64_t frames_counted() const;
    // The summary lines the original run printed, had it ended here.
    std::string summary() const;
    // "checks: N CRC" over the periodic checksums met so far, then "final: …" with the parts as
    // they stand: the same text from both builds, so the browser's can be held to the desktop's.
    std::string checksums() const;

    const Replay& replay() const { return replay_; }
    std::shared_ptr<Game> game;
    // Why the match went another way than recorded, in the console's language, e.g.
    // "кадр 5520: расхождение в части «враги»".
    std::optional<std::string> failure;

  private:
    void fail(const std::string& why);
    void check(const MatchDigest& now, const MatchDigest& expected);
    // At the stated last frame: the tape must end there, the match stand as recorded and the
    // header's score, wave, kills and result be what it came to.
    void reach_end();

    const Replay& replay_;
    replay::TapeReader tape_;
    replay::Frame frame_;
    std::unique_ptr<Bot> bot_;  // only for the auto-player's matches
    Rng rng_;
    std::int64_t played_ = 0;
    unsigned long checks_crc_ = 0;  // zlib's crc32 over the periodic checksums
    std::int64_t checks_seen_ = 0;
    bool ended_ = false;  // reach_end() has run
};

// What playing a replay to its end came to.
struct Verified {
    std::string summary;
    std::optional<std::string> failure;  // when it went another way than recorded
    std::string checksums;               // as Playback::checksums() tells them at the end
};

// Plays `replay` to its end with no window and no drawing.
Verified verify(const Replay& replay);

// What checking the replay file at `path` prints and ends with, as `vontrel --replay FILE
// --verify` does: the summary lines on `out` and 0 when it went as recorded; the first
// difference on `err` and 1 when it went another way; the reason on `err` and 2 when it is no
// replay this build can play. With `checksums` the checksums it went through follow on `out`.
int verify_file(const std::string& path, bool checksums, std::FILE* out, std::FILE* err);
// The same for a replay already read from `path`.
int report_verified(const Replay& replay, const std::string& path, bool checksums, std::FILE* out,
                    std::FILE* err);
// The line that says the file at `path` is no replay this build can play, and why.
std::string unreadable(const std::string& path, const std::string& problem);

}  // namespace vontrel
