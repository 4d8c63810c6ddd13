// A match from the given seeds played by the auto-player's hands and kept through the game's
// replay recorder: as a person's replay (controls on the tape, rounded as the play screen rounds
// them) or as the auto-player's. `ticks` (0: to the end) cuts it short, as a player who quit.
#pragma once

#include <cstdint>

#include "app/replay_recorder.h"
#include "rules/bot.h"
#include "rules/game.h"
#include "rules/replay.h"
#include "rules/ticks.h"

namespace vontrel::test {

inline Replay person_match(std::uint64_t seed, std::uint64_t ambient, int tier,
                           std::int64_t ticks = 0, bool as_bot = false) {
    Bot bot(seed);
    Game game(1, &bot.match_rng, ambient, tier);
    ReplayRecorder recorder(game, as_bot, 0, 1, 0);
    game.listener = &recorder;
    const auto hands = [&](const Game& g) {
        Controls c = bot.controls(g);
        if (as_bot) return c;
        c.move = replay::quantise_move(c.move);
        if (c.target) c.target = replay::quantise_point(*c.target);
        return c;
    };
    for (std::int64_t played = 0; !game.finished && (ticks == 0 || played < ticks); ++played)
        play_ticks(game, 1, Bot::orders(game), hands);
    return *recorder.finish(game, !game.finished, 0);
}

}  // namespace vontrel::test
