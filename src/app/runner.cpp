/*
 * Drives the application frame by frame and reports on auto-player runs. The caller repeats step()
 * until it returns false, then calls finish() once for the exit status.
 */
#include "app/runner.h"

#include "record/capture.h"
#include "rules/bot.h"
#include "rules/game.h"
#include "rules/replay.h"
#include "rules/summary.h"

namespace vontrel {

static_assert(FIXED_STEP <= replay::MAX_STEP, "a replay must read every step the game takes");

bool Runner::step() {
    // Without the fast option no step length is passed on.
    app_.frame(options_.fast ? std::optional<double>(FIXED_STEP) : std::nullopt);
    if (recorder_) recorder_->offer(app_.screen, counter_);
    ++counter_;
    // The match is checked here because status_line() dereferences it.
    if (bot_ && options_.fast && counter_ % STATUS_EVERY == 0 && app_.game) {
        std::fputs(status_line().c_str(), out_);
        std::fflush(out_);  // progress shows at once, also through a pipe
    }
    // A negative limit stops after the first frame: the counter is already past it.
    if (options_.frames != 0 && counter_ >= options_.frames) return false;
    // An auto-player run ends with its first finished match, even below the frame limit.
    if (bot_ && !bot_->finished.empty()) return false;
    return app_.running;
}

int Runner::finish() {
    int status = 0;
    if (recorder_) {
        // A value here is the reason for the failure; the summary below is still printed.
        if (const std::optional<std::string> failed = recorder_->finish()) {
            const std::string told =
                app_.lang("console_recording_not_saved", {{"reason", *failed}});
            std::fprintf(err_, "%s\n", told.c_str());
            std::fflush(err_);
            status = 1;
        }
    }
    if (bot_) {
        std::fputs(summary().c_str(), out_);
        std::fflush(out_);
    }
    return status;
}

std::string Runner::status_line() const {
    return vontrel::status_line(counter_, *app_.game);
}

std::string Runner::summary() const {
    // Stays "running" when the loop stopped before the auto-player finished a match.
    std::string result = "running";
    if (bot_ && !bot_->finished.empty())
        result = bot_->finished.back().victory ? "victory" : "dead";
    return summary_lines(counter_, app_.game.get(), result);
}

}  // namespace vontrel
