// The replay screen: a recorded match played again in the window, at the speed the viewer
// picks.
#include <algorithm>

#include "app/app.h"
#include "rules/game.h"
#include "rules/replay_play.h"
#include "rules/ticks.h"
#include "view/ui.h"

namespace vontrel {

ReplayScene::ReplayScene(App& app_, std::shared_ptr<const Replay> recorded, bool close_at_end)
    : Scene(app_),
      replay(std::move(recorded)),
      playback(std::make_unique<Playback>(*replay)),
      view(std::make_unique<MatchView>(*playback->game, app_.lang)),
      close_at_end_(close_at_end) {
    app.game = playback->game;
    // Watched with --save-replay, the match is recorded afresh as it plays.
    if (!app.replay_path.empty())
        app.record_replay(*playback->game, replay->bot, replay->seed_draws, replay->start_wave,
                          replay->start_frame,
                          replay::in_ticks(replay->format) ? replay::FORMAT : replay::STEP_FORMAT);
}

ReplayScene::~ReplayScene() = default;

void ReplayScene::handle(const Event& event) {
    if (is_key(event, {Key::escape, Key::pad_back})) {
        if (!back) {
            app.running = false;
            return;
        }
        app.game.reset();
        app.audio->music("menu");
        app.set_scene(std::move(back));
    } else if (is_key(event, {Key::space, Key::pad_start})) {
        paused = !paused;
    } else if (is_key(event, {Key::right, Key::pad_next})) {
        speed = std::min(speed * 2, MAX_SPEED);
    } else if (is_key(event, {Key::left, Key::pad_prev})) {
        speed = std::max(speed / 2, 1);
    }
}

int ReplayScene::keys_alpha() const {
    const double left = std::clamp((KEYS_SHOWN + KEYS_FADE - shown) / KEYS_FADE, 0.0, 1.0);
    return round_int(255 * left);
}

void ReplayScene::update(double dt) {
    shown += dt;
    if (replay::in_ticks(replay->format)) {
        // Recorded ticks as they fall due in the viewer's time, `speed` of them for each; the
        // picture between the last two unless the frame's time was given.
        const bool between = !app.time_given;
        if (!between) view->forget();
        const int due = paused ? 0 : ticks.advance(dt) * speed;
        for (int i = 0; i < due; ++i) {
            if (between && i == due - 1) view->remember(*playback->game);
            if (!playback->step()) break;
        }
        // At its end, or once a check failed, the match stands still: shown as it stands.
        alpha = between && !playback->over() ? ticks.alpha() : 1.0;
    } else {
        // Each shown frame plays recorded frames with their own steps, however long it took.
        for (int i = 0; i < speed && !paused && playback->step(); ++i) {
        }
    }
    view->damage_numbers = app.data.damage_numbers;  // the viewer's own, as the shake
    view->take_cues(*playback->game, app.audio.get());
    if (playback->over()) {
        app.end_replay(replay->abandoned);
        if (close_at_end_) app.running = false;
    }
}

void ReplayScene::draw_world(Surface& view, double) {
    // The viewer's own shake and flashes; the recorded inputs need none of the options.
    this->view->draw_world(view, *playback->game, app.data.pictures(), alpha);
}

void ReplayScene::draw_ui(Surface& screen) {
    Game& game = *playback->game;
    view->draw_ui(screen, game);
    if (game.paused) {
        dim(screen, 150);
        text(screen, app.lang("pause"), {SCREEN_W / 2, 200}, LARGE, WHITE, Anchor::center);
    }
    const Lang& lang = app.lang;
    // The pad's east button leaves as Escape does; a finger taps the screen instead.
    const std::string back = prompt(
        lang, app.input, key_text(lang, platform::scancode_of(Key::escape)), PadButton::east);
    std::string marker;
    if (playback->failure)
        marker = lang(back.empty() ? "replay_diverged_touch" : "replay_diverged", {{"back", back}});
    else if (playback->over())
        marker = lang(back.empty() ? "replay_end_touch" : "replay_end", {{"back", back}});
    else
        marker = app.lang(paused ? "replay_paused" : "replay_marker", {{"speed", speed}});
    plated_text(screen, marker, {SCREEN_W - 12, SCREEN_H - 12}, SMALL,
                playback->failure ? RED : GOLD, Anchor::bottomright);
    if (const int alpha = keys_alpha(); alpha > 0 && !back.empty()) {
        // The pad's shoulders change the speed as Left and Right do.
        const std::string arrows =
            app.input.device == Device::pad
                ? pad_name(lang, app.input.pad, PadButton::left_shoulder) + "/" +
                      pad_name(lang, app.input.pad, PadButton::right_shoulder)
                : lang("controls_arrows");
        Surface keys =
            outlined(lang("replay_keys",
                          {{"pause", prompt(lang, app.input,
                                            key_text(lang, platform::scancode_of(Key::space)),
                                            PadButton::start)},
                           {"arrows", arrows},
                           {"back", back}}),
                     SMALL, WHITE)
                .copy();
        keys.set_alpha(alpha);
        screen.blit(keys, keys.get_rect_at(Anchor::midtop, SCREEN_W / 2, KEYS_Y));
    }
}

}  // namespace vontrel
