// Recording a match as it goes, into a replay.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "rules/match_input.h"
#include "rules/replay.h"

namespace vontrel {

class Game;

// Records a match as it goes: hang it on the match's listener before the first frame.
class ReplayRecorder final : public InputListener {
  public:
    // `seed_draws` is how far the match generator had gone before the match was made; `bot`
    // leaves the controls out. Written in `format`: ticks, unless a replay of steps is being
    // recorded afresh as it is watched.
    ReplayRecorder(const Game& match, bool bot, std::uint64_t seed_draws, int start_wave,
                   std::int64_t start_frame, std::uint16_t format = replay::FORMAT);

    void ordered(const Command& order) override;
    void stepped(double dt, const Controls& controls, const Game& match) override;

    // The replay up to now, as `match` stands; none when the match outgrew MAX_TAPE_BYTES
    // or took a step that is no tick.
    std::optional<Replay> finish(const Game& match, bool abandoned, std::int64_t date) const;
    std::int64_t frames() const { return replay_.frames; }

  private:
    Replay replay_;
    replay::TapeWriter tape_;
    std::vector<Command> pending_;
    bool overflow_ = false;  // too long, or a step that is no tick: not kept
};

}  // namespace vontrel
