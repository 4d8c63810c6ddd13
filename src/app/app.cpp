#include "app/app.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <random>

#include "app/history.h"
#include "app/replay_recorder.h"
#include "app/replay_store.h"
#include "platform/atomic_file.h"
#include "platform/config.h"
#include "platform/net.h"
#include "rules/bot.h"
#include "rules/game.h"
#include "rules/random.h"
#include "rules/replay.h"
#include "view/muted_mark.h"
#include "view/ui.h"

namespace vontrel {

void Scene::draw_world(Surface& view, double dt) {
    app.backdrop->draw(view, dt);
}

std::pair<int, int> Backdrop::offset(double t, int arena_w, int arena_h) {
    const double max_x = arena_w - WIDTH;
    const double max_y = arena_h - HEIGHT;
    return {round_int(max_x / 2 + std::sin(DRIFT_X * t) * max_x / 2),
            round_int(max_y / 2 + std::sin(DRIFT_Y * t) * max_y / 2)};
}

void Backdrop::draw(Surface& view, double dt) {
    t += dt;
    const auto [ox, oy] = offset(t, world.width, world.height);
    view.blit(picture_.floor, -ox, -oy);
    for (const auto& prop : depth_order_) view.blit(picture_.of(*prop), prop->rect.move(-ox, -oy));
    dim(view, DIM);
}

static_assert(MAX_FRAME_DT <= replay::MAX_STEP, "a replay must read every step the game takes");

double frame_dt(int measured_ms) {
    return std::min(measured_ms / 1000.0, MAX_FRAME_DT);
}

std::unique_ptr<App> App::create(std::string& error, Bot* bot, bool system_language) {
    std::unique_ptr<App> app(new App());
    app->bot = bot;
    assets::start_loading_catalogue();
    // The language of a person's window: the stored one, else with `system_language` the
    // system's; the reasons it cannot open are told in it too.
    const std::optional<std::string> stored = save::stored_lang();
    const std::string language = stored            ? *stored
                                 : system_language ? first_language(platform::system_languages())
                                                   : std::string(FIRST_LANGUAGE);
    const Lang speaks(language);
    if (!platform::init(error)) {
        error = speaks("console_video", {{"error", error}});
        return nullptr;
    }
    app->audio_open_ = platform::open_audio();  // silence is fine
    app->data = save::load();
    // A person's first start, with no language stored, speaks the system's language when the
    // game does; the choice is stored with the record's next change.
    if (!stored) app->data.lang = language;
    app->window_ = platform::Window::open(SCREEN_W, SCREEN_H, !WEB, TITLE, error);
    if (!app->window_) {
        error = speaks("console_window", {{"error", error}});
        return nullptr;
    }
    app->screen = Surface::opaque(SCREEN_W, SCREEN_H);
    app->view = Surface::opaque(WIDTH, HEIGHT);
    try {
        assets::load_catalogue();
    } catch (const AssetError& e) {
        error = e.what();
        return nullptr;
    }
    app->window_->set_icon(assets::image("chars/player_face.png"));
    app->window_->set_scaling(app->data.scaling);
    // An unattended run stays in a window; the stored choice is kept for the next person.
    if (!WEB && !bot && app->data.fullscreen) app->window_->set_fullscreen(true);
    app->clock = platform::Clock();
    app->audio = std::make_unique<Audio>(app->data.music, app->data.sounds);
    app->audio->set_mute(app->data.mute);
    platform::show_muted(app->data.mute);
    app->lang = Lang(app->data.lang);
    try {
        app->backdrop = std::make_unique<Backdrop>();
    } catch (const AssetError& e) {
        error = e.what();
        return nullptr;
    }
    app->running = true;
    // A page served by a daily server plays that server's daily run.
    if (WEB)
        if (const auto origin = net::page_origin())
            app->page_server_ = daily::server_url(*origin).value_or("");
    app->connect();
    app->scene = std::make_unique<MenuScene>(*app);
    return app;
}

App::~App() {
    end_replay(true);  // the program quits during a match
    scene.reset();
    retired_.clear();
    game.reset();
    backdrop.reset();
    window_.reset();  // first, so that it is gone at once while the sound winds down
    audio.reset();
    platform::quit();
}

void App::set_scene(std::unique_ptr<Scene> next) {
    if (scene) retired_.push_back(std::move(scene));
    scene = std::move(next);
}

std::unique_ptr<Scene> App::swap_scene(std::unique_ptr<Scene> next) {
    std::unique_ptr<Scene> old = std::move(scene);
    scene = std::move(next);
    return old;
}

void App::new_game(Rng* rng) {
    new_game_at(1, rng);
}

void App::new_game_at(int wave, Rng* rng) {
    end_replay(true);
    victory_recording.reset();
    Rng* given = rng ? rng : bot ? &bot->match_rng : nullptr;
    const std::uint64_t draws = given ? given->draws() : 0;
    game = std::make_shared<Game>(1, given, ambient_seed, tier);
    set_scene(std::make_unique<PlayScene>(*this, game));
    game->skip_to(wave);
    if (!bot || !replay_path.empty())
        record_replay(*game, bot != nullptr, draws, std::max(wave, 1));
}

void App::record_replay(Game& match, bool by_bot, std::uint64_t seed_draws, int start_wave,
                        std::optional<std::int64_t> start_frame,
                        std::optional<std::uint16_t> format) {
    recording = std::make_unique<ReplayRecorder>(match, by_bot, seed_draws, start_wave,
                                                 start_frame.value_or(frames),
                                                 format.value_or(replay::FORMAT));
    match.listener = recording.get();
}

std::optional<std::string> App::end_replay(bool abandoned) {
    if (!recording) return std::nullopt;
    std::unique_ptr<ReplayRecorder> done = std::move(recording);
    if (!game || game->listener != done.get()) return std::nullopt;
    game->listener = nullptr;
    // A victory may go on into endless waves: its recording waits, and the match's whole run
    // is written again when it ends.
    const bool may_go_on = !abandoned && game->result == Outcome::victory && !game->endless;
    const ReplayRecorder& recorder = *done;
    if (may_go_on) victory_recording = std::move(done);
    const std::optional<Replay> replay =
        recorder.finish(*game, abandoned, static_cast<std::int64_t>(std::time(nullptr)));
    // The daily run goes to its server once, as its ten waves end.
    if (replay && !abandoned && daily && is_daily(*game) && !tampered(*game)) {
        daily->submit(encode(*replay));
        daily_match_.reset();
    }
    if (!replay_path.empty()) {
        const std::optional<std::string> failed =
            replay ? write_atomically(replay_path, encode(*replay))
                   : std::optional<std::string>(
                         lang("console_tape_too_long",
                              {{"mib", static_cast<std::int64_t>(replay::MAX_TAPE_BYTES >> 20)}}));
        if (failed && !replay_failure) replay_failure = *failed;
        if (failed) return std::nullopt;
        return std::filesystem::path(replay_path).filename().string();
    }
    if (!replay) return std::nullopt;
    const std::optional<std::string> kept = replays::keep(*replay);
    if (!kept) return std::nullopt;
    // The page keeps its last match under one name: the history names it by its date.
    if constexpr (WEB) return replays::file_name(replay->date);
    return std::filesystem::path(*kept).filename().string();
}

void App::tamper() {
    if (!game) return;
    tampered_ = game;
    // What was recorded so far would play a match that then went another way: it goes now.
    if (recording && game->listener == recording.get()) {
        game->listener = nullptr;
        recording.reset();
    }
}

bool App::tampered(const Game& match) const {
    const std::shared_ptr<const Game> marked = tampered_.lock();
    return marked.get() == &match;
}

void App::to_menu() {
    end_replay(true);
    victory_recording.reset();
    game.reset();
    set_scene(std::make_unique<MenuScene>(*this));
}

void App::connect() {
    daily.reset();
    net.reset();
    if (!bot && !daily_server().empty()) net = net::make_transport();
    if (!shelf) shelf = daily::own_shelf();
    std::random_device entropy;
    daily = std::make_unique<daily::Client>(net.get(), bot ? std::string() : daily_server(), *shelf,
                                            entropy());
    daily->fetch();
    if (net) daily->send_kept();
}

void App::play_daily() {
    if (!daily || daily->state != daily::Client::State::ready) return;
    const daily::Day& day = daily->day;
    // The day's seeds and tier for this match alone: the next plays as the player chose.
    const std::optional<std::uint64_t> own_ambient = ambient_seed;
    const int own_tier = tier;
    auto rng = std::make_unique<Rng>(day.seed);
    ambient_seed = day.ambient_seed;
    tier = day.tier;
    new_game(rng.get());
    daily_rng = std::move(rng);
    ambient_seed = own_ambient;
    tier = own_tier;
    daily_match_ = game;
}

bool App::is_daily(const Game& match) const {
    return daily_match_.lock().get() == &match;
}

void App::show_results(Game& match) {
    const bool was_daily = is_daily(match) && !tampered(match);
    const std::optional<std::string> replay = end_replay(false);
    auto run = std::make_shared<const history::Run>(
        history::run_of(match, static_cast<std::int64_t>(std::time(nullptr)), replay));
    // A history that cannot be written is absorbed, as the save record's failures are.
    if ((!bot || save_history) && !tampered(match)) history::add(*run);
    auto results = std::make_unique<ResultsScene>(*this, match, run);
    results->daily = was_daily;
    set_scene(std::move(results));
}

void App::carry_on() {
    if (!game || game->result != Outcome::victory || game->endless) return;
    recording = std::move(victory_recording);
    if (recording) game->listener = recording.get();
    game->command({Command::Type::carry_on});
    set_scene(std::make_unique<PlayScene>(*this, game));
}

void App::toggle_fullscreen() {
    if constexpr (WEB) return;
    if (window_->set_fullscreen(!window_->fullscreen())) data.fullscreen = !data.fullscreen;
}

void App::toggle_mute() {
    data.mute = !data.mute;
    audio->set_mute(data.mute);
    platform::show_muted(data.mute);
    save::store(data);
}

void App::frame(std::optional<double> dt) {
    const double step = dt ? *dt : frame_dt(clock.tick(FPS));
    time_given = dt.has_value();
    static const int mute_key = platform::scancode_from_name("M");

    for (const Event& event : platform::poll_events()) {
        input.notice(event);
        switch (event.type) {
            case Event::Type::quit:
                running = false;
                break;
            case Event::Type::key_down:
                touch_shown = false;
                if (scene->takes_every_key()) {
                    scene->handle(event);
                } else if (event.key == Key::f11) {
                    toggle_fullscreen();
                    save::store(data);
                } else if (event.scancode != 0 && event.scancode == mute_key) {
                    toggle_mute();
                } else {
                    scene->handle(event);
                }
                break;
            case Event::Type::mute:
                toggle_mute();
                break;
            case Event::Type::mouse_motion:
                touch_shown = false;
                scene->handle(event);
                break;
            case Event::Type::finger_down:
            case Event::Type::finger_move:
            case Event::Type::finger_up:
                if (event.type == Event::Type::finger_down) touch_shown = true;
                if (!scene->handle_touch(event) && event.type == Event::Type::finger_down) {
                    // A tap is a click where the finger landed.
                    Event moved = event, click = event;
                    moved.type = Event::Type::mouse_motion;
                    click.type = Event::Type::mouse_down;
                    click.button = 1;
                    scene->handle(moved);
                    scene->handle(click);
                }
                break;
            case Event::Type::focus_lost:
            case Event::Type::pad_lost:  // a pad pulled out mid-match pauses it the same way
                if (!scene->pause_for_focus_loss()) scene->handle(event);
                break;
            default:
                scene->handle(event);
        }
    }

    // The auto-player may start a match or take a card before the screen's update.
    if (bot) drive_bot(*bot, *this);
    if (daily) daily->update(step);
    scene->update(step);
    scene->draw_world(view, step);
    view.scale_into(screen);
    scene->draw_ui(screen);
    if (data.mute) draw_muted_mark(screen);
    // A phone held upright shows the picture too small to play: it asks to be turned.
    if (platform::upright()) {
        dim(screen, 210);
        text(screen, lang("turn_device"), {SCREEN_W / 2, SCREEN_H / 2}, LARGE, WHITE,
             Anchor::center);
    }
    window_->present(screen);
    // The sounds decode once the first picture is up: started earlier, the decoding would
    // compete with the pictures and the window for memory and delay the menu.
    audio->load();
    retired_.clear();
    ++frames;
}

}  // namespace vontrel
