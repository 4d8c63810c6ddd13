/*
 * Builds one run, drives it frame by frame and turns its outcome into an exit status. open() makes
 * the auto-player first, then the application that is given a pointer to it, then the runner that
 * works with both. The caller repeats step() until it gives false and then calls finish(). status_
 * carries a failure from one stage to the next and is not set back to 0.
 */
#include "app/session.h"

#include <cstdio>
#include <utility>

#include "app/app.h"
#include "app/runner.h"
#include "record/capture.h"
#include "rules/bot.h"
#include "rules/replay_play.h"
#include "view/assets.h"

namespace vontrel {

Session::Session(const Options& options, std::unique_ptr<Capture> recorder)
    : options_(options), soak_(options, Soak::asked()), recorder_(std::move(recorder)) {}

// Defined here because the header only declares the owned classes, and unique_ptr needs their full
// types to delete them.
Session::~Session() = default;

std::unique_ptr<Session> Session::open(const Options& options, std::shared_ptr<const Replay> replay,
                                       std::unique_ptr<Capture> recorder,
                                       std::optional<std::uint64_t> ambient_seed,
                                       std::string& error) {
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<Session> s(new Session(options, std::move(recorder)));
    // In a soak the seed from the options replaces the one passed in.
    if (s->soak_.on()) ambient_seed = s->soak_.seed();
    if (options.bot) s->bot_ = std::make_unique<Bot>(static_cast<std::uint64_t>(options.seed));
    // Only a person's window, not the auto-player's or a replay's, asks the system's language.
    s->app_ = App::create(error, s->bot_.get(), !options.bot && !replay);
    if (!s->app_) return nullptr;
    App& app = *s->app_;
    // A server given on the command line is the record's from now on.
    if (!options.server.empty() && options.server != app.data.server) {
        app.data.server = options.server;
        save::store(app.data);
        app.connect();
    }
    app.ambient_seed = ambient_seed;
    app.save_history = options.save_history;
    app.tier = static_cast<int>(options.tier);
    app.bot_goes_on = options.endless;
    app.replay_path = s->soak_.first_replay_path();
    if (replay)
        app.set_scene(
            std::make_unique<ReplayScene>(app, replay, options.fast || !options.record.empty()));
    else if (options.wave > 1)
        app.new_game_at(static_cast<int>(options.wave));
    s->runner_ = std::make_unique<Runner>(app, options, s->bot_.get(), s->recorder_.get());
    return s;
}

bool Session::step() {
    try {
        if (runner_->step()) return true;
        // A stopped runner ends the run unless a soak begins another match. The test of on() comes
        // first because bot_ may be null otherwise; a soak is on only with the auto-player.
        return soak_.on() && soak_.next_match(*app_, *bot_, *runner_);
    } catch (const AssetError& e) {
        std::fprintf(stderr, "vontrel: %s\n", e.what());
        status_ = 1;
        return false;
    }
}

int Session::finish() {
    app_->end_replay(true);  // a match still going when the run stops
    // Skipped after an asset error in step(), whose status of 1 then stands.
    if (status_ == 0) status_ = runner_->finish();
    if (const auto* watched = dynamic_cast<const ReplayScene*>(&app_->current_scene())) {
        if (watched->playback->failure) {
            std::fprintf(stderr, "vontrel: %s\n", watched->playback->failure->c_str());
            status_ = 1;
        } else if (options_.fast) {  // the summary of a replay played fast
            std::fputs(watched->playback->summary().c_str(), stdout);
        }
    }
    // Reported only when nothing failed before it, so an earlier failure keeps its own message.
    if (app_->replay_failure && status_ == 0) {
        const std::string told =
            app_->lang("console_replay_not_saved", {{"reason", *app_->replay_failure}});
        std::fprintf(stderr, "%s\n", told.c_str());
        status_ = 1;
    }
    return status_;
}

}  // namespace vontrel
