// A recorded match played again: the match made afresh from the replay's seeds, fed the
// recorded frames (or, for the auto-player, the auto-player again), its checksums compared as
// it goes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "bot.h"
#include "game.h"
#include "replay.h"

namespace vontrel {

class Playback {
  public:
    // The match of `replay` (kept by reference) at its start, sounding on `audio`.
    Playback(const Replay& replay, Audio& audio, const Lang& lang);

    // Plays the next frame and checks it; false once the replay is over or a check failed.
    bool step();
    bool over() const { return played_ >= replay_.frames || failure; }
    std::int64_t played() const { return played_; }
    // The application frames the original run had counted by now: one more once the match
    // has shown its results, the frame in which they were seen.
    std::int64_t frames_counted() const;
    // The summary lines the original run printed, had it ended here.
    std::string summary() const;

    const Replay& replay() const { return replay_; }
    std::shared_ptr<Game> game;
    // Why the match went another way than recorded, e.g. "frame 5520: foes differ".
    std::optional<std::string> failure;

  private:
    void fail(const std::string& why);
    void check(const MatchDigest& expected);

    const Replay& replay_;
    replay::TapeReader tape_;
    replay::Frame frame_;
    std::unique_ptr<Bot> bot_;  // only for the auto-player's matches
    Rng rng_;
    std::int64_t played_ = 0;
};

// Plays `replay` to its end with no window and no drawing. The summary lines go to `summary`;
// the failure, when it went another way, is returned.
std::optional<std::string> verify(const Replay& replay, std::string& summary);

}  // namespace vontrel
