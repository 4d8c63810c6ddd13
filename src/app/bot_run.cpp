#include "app/bot_run.h"

#include <algorithm>

#include "app/runner.h"
#include "rules/bot.h"
#include "rules/game.h"
#include "rules/ticks.h"

namespace vontrel {

void play_bot_headless(const Options& options, std::optional<std::uint64_t> ambient_seed,
                       std::FILE* out) {
    Bot bot(static_cast<std::uint64_t>(options.seed));
    // The drawn run makes the match from the menu in its first frame, on the same generator.
    Game game(1, &bot.match_rng, ambient_seed, static_cast<int>(options.tier));
    game.skip_to(std::max(static_cast<int>(options.wave), 1));
    std::int64_t frames = 0;
    bool results_seen = false;
    TickClock clock;
    while (true) {
        // One frame as the play screen runs it: the orders first, then the update; once the
        // match has finished, the frame that shows its results.
        if (game.finished && options.endless && game.result == Outcome::victory && !game.endless) {
            // The results screen's way on into endless waves, as the drawn run takes it: the
            // play screen is back for this frame, before the auto-player has given orders.
            game.command({Command::Type::carry_on});
            play_ticks(game, clock.advance(FIXED_STEP), {},
                       [&bot](const Game& g) { return bot.controls(g); });
            game.cues.clear();
        } else if (game.finished) {
            results_seen = true;
        } else {
            // A frame of FIXED_STEP: exactly one tick, as in the drawn run.
            const std::vector<Command> orders = Bot::orders(game);
            play_ticks(game, clock.advance(FIXED_STEP), orders,
                       [&bot](const Game& g) { return bot.controls(g); });
            game.cues.clear();  // nobody sees or hears this match
        }
        ++frames;
        if (frames % STATUS_EVERY == 0) {
            std::fputs(status_line(frames, game).c_str(), out);
            std::fflush(out);
        }
        if (options.frames != 0 && frames >= options.frames) break;
        if (results_seen) break;
    }
    const std::string_view result = !results_seen                        ? "running"
                                    : game.outcome() == Outcome::victory ? "victory"
                                                                         : "dead";
    std::fputs(summary_lines(frames, &game, result).c_str(), out);
    std::fflush(out);
}

}  // namespace vontrel
