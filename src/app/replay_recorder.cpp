/*
 * Builds a replay while a match runs. What is known at the start is set by the constructor; orders
 * then wait in a queue until the next step writes them to the tape with its frame, and finish()
 * adds the tape and the outcome. Once overflow_ is set it stays set, and nothing more is recorded.
 */
#include "app/replay_recorder.h"

#include "rules/bot.h"
#include "rules/game.h"

namespace vontrel {

ReplayRecorder::ReplayRecorder(const Game& match, bool bot, std::uint64_t seed_draws,
                               int start_wave, std::int64_t start_frame, std::uint16_t format)
    : tape_(format) {
    replay_.format = format;
    replay_.version = VONTREL_VERSION;
    replay_.bot = bot;
    replay_.bot_revision = bot ? BOT_REVISION : 0;
    replay_.seed = match.rng.seed();
    replay_.seed_draws = seed_draws;
    replay_.ambient_seed = match.ambient.seed();
    replay_.start_wave = start_wave;
    replay_.start_frame = start_frame;
}

void ReplayRecorder::ordered(const Command& order) {
    if (!overflow_) pending_.push_back(order);
}

void ReplayRecorder::stepped(double dt, const Controls& controls, const Game& match) {
    if (overflow_) return;
    // The comparison is exact: a step off by the last bit also ends the recording.
    if (replay::in_ticks(replay_.format) && dt != replay::TICK_STEP) {
        overflow_ = true;  // no tape in ticks holds it
        return;
    }
    tape_.frame(dt, replay_.bot ? nullptr : &controls, pending_);
    // Without this the same orders would be written again with the next frame.
    pending_.clear();
    ++replay_.frames;
    if (replay_.frames % replay::CHECK_EVERY == 0) replay_.checks.push_back(digest(match));
    overflow_ = tape_.bytes().size() > replay::MAX_TAPE_BYTES;
}

std::optional<Replay> ReplayRecorder::finish(const Game& match, bool abandoned,
                                             std::int64_t date) const {
    if (overflow_) return std::nullopt;
    // Works on a copy, so recording can go on afterwards.
    Replay r = replay_;
    r.tape = tape_.bytes();
    r.abandoned = abandoned;
    r.date = date;
    r.score = match.score;
    r.wave = match.wave;
    r.kills = match.kills;
    r.result = match.outcome();
    r.tier = match.tier;
    r.endless = match.endless;
    r.assisted = match.assisted;
    r.last = digest(match);
    return r;
}

}  // namespace vontrel
