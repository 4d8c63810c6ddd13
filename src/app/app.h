// The application: window, frame, screens.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/daily.h"
#include "app/save.h"
#include "app/screen_gate.h"
#include "platform/platform.h"
#include "rules/geometry.h"
#include "rules/match_input.h"
#include "rules/ticks.h"
#include "rules/world.h"
#include "view/assets.h"
#include "view/audio.h"
#include "view/i18n.h"
#include "view/match_view.h"
#include "view/menu.h"
#include "view/numbers.h"
#include "view/prompts.h"
#include "view/surface.h"
#include "view/touch.h"
#include "view/ui.h"

namespace vontrel {

class App;
class Bot;
class Game;
class ReplayRecorder;
class Rng;
namespace history {
struct Run;
}

// A screen. The application calls its operations once per frame, in this order.
class Scene {
  public:
    explicit Scene(App& app) : app(app) {}
    virtual ~Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    virtual void handle(const Event& event) { (void)event; }
    virtual void update(double dt) { (void)dt; }
    virtual void draw_world(Surface& view, double dt);
    virtual void draw_ui(Surface& screen) { (void)screen; }
    // The window lost input focus; true when the screen took that as a pause and the event
    // should go no further.
    virtual bool pause_for_focus_loss() { return false; }
    // A finger landed, moved or lifted; false when the screen leaves it to be taken as a tap
    // (a click where it landed).
    virtual bool handle_touch(const Event& event) {
        (void)event;
        return false;
    }
    // Whether every key press goes to the screen, those the whole game answers (F11, M) too.
    virtual bool takes_every_key() const { return false; }

    App& app;
};

// The play screen: turns the keyboard, the mouse and the gamepads (or the auto-player) into
// the match's controls and orders, and holds the pause menu over it.
class PlayScene : public Scene {
  public:
    static constexpr int PAUSE_HINT_Y = 400;  // the line that names the key back to the fight

    PlayScene(App& app, std::shared_ptr<Game> game);

    void handle(const Event& event) override;
    void update(double dt) override;
    void draw_world(Surface& view, double dt) override;
    void draw_ui(Surface& screen) override;
    bool pause_for_focus_loss() override;
    bool handle_touch(const Event& event) override;

    // This frame's controls from the keys, the mouse, the gamepads and the fingers.
    Controls read_controls() const;
    // Whether the touch controls are drawn over the match this frame.
    bool touch_drawn() const;

    // Hands `order` to the match with the frame's other orders, before its update.
    void send(const Command& order);

    // Shared with the application, so a match dropped from inside its own operation lives
    // until the screen that runs it is gone.
    std::shared_ptr<Game> game;
    MatchView view;
    Menu pause_menu;
    // Over the pause menu once its leaving row is chosen: stay (the first, as it opens) or leave.
    Menu leave_menu;
    bool asking = false;  // whether the leaving question is up
    TouchPad touch;
    // The cards, the pause menu and the leaving question open in the middle of play: each
    // takes no press meant for the fight.
    ScreenGate gate;
    // The match's ticks: the time the frames took, turned into ticks as they fall due.
    TickClock ticks;
    // How far between its last two ticks the match is drawn this frame: 1, the last as it is.
    double alpha = 1;
    int last_ticks = 0;  // the ticks the last frame ran

  private:
    enum class Overlay { none, cards, pause, question };
    // What stands over the fight this frame.
    Overlay overlay() const;
    // The pause menu's events, and the leaving question's while it is up.
    void handle_paused(const Event& event);
    // Whether the fight is on the screen: not paused, over or between waves. Only then do
    // fingers play and the touch controls show.
    bool fighting() const;
    // The order an event gives during play, if any.
    std::optional<Command> order_for(const Event& event) const;
    // A press of a key bound to the pause (Escape pauses whatever the bindings).
    bool pauses(const Event& event) const;

    std::vector<Command> orders_;  // this frame's, in the order given
};

class Playback;
struct Replay;

// A recorded match shown as it was seen, with a marker of the speed: Space pauses, Right plays
// faster (×2, ×4, ×8), Left slower, Escape ends. The player's own options for input do not
// apply; the match's orders come from the recording.
class ReplayScene : public Scene {
  public:
    static constexpr int MAX_SPEED = 8;
    // The viewer's keys show at the top as the replay starts, then fade away.
    static constexpr double KEYS_SHOWN = 4.0;  // seconds at full strength
    static constexpr double KEYS_FADE = 1.0;   // seconds of fading after that
    static constexpr int KEYS_Y = 64;

    // Shows `replay`; with `close_at_end` the program ends with the replay.
    ReplayScene(App& app, std::shared_ptr<const Replay> replay, bool close_at_end);
    ~ReplayScene() override;
    void handle(const Event& event) override;
    void update(double dt) override;
    void draw_world(Surface& view, double dt) override;
    void draw_ui(Surface& screen) override;

    std::shared_ptr<const Replay> replay;
    std::unique_ptr<Playback> playback;
    std::unique_ptr<MatchView> view;
    TickClock ticks;  // for a replay in ticks: the viewer's time turned into ticks
    double alpha = 1;
    int speed = 1;
    bool paused = false;
    // Where Escape returns, when the replay was opened from a screen; else it ends the program.
    std::unique_ptr<Scene> back;
    double shown = 0;  // seconds on screen so far
    // How strongly the viewer's keys show now: 255 at first, down to 0 once they have faded.
    int keys_alpha() const;

  private:
    bool close_at_end_;
};

// The main menu: the title between the hero and the boss, the best score, and the way into
// a match, the controls, the settings and (on the desktop) out.
class MenuScene : public Scene {
  public:
    // The daily run's line, under the rows.
    static constexpr int DAILY_Y = 494;
    static constexpr int CREDITS_Y = 532;  // the credits' bottom

    explicit MenuScene(App& app);
    void handle(const Event& event) override;
    void draw_ui(Surface& screen) override;

    Menu menu;

  private:
    Surface hero_face_, boss_face_;  // doubled portraits beside the title
};

// Which danger tier to play: one row per tier, those above the highest open shown locked with what
// opens them, and under the rows the rule the highlighted tier adds.
class TierScene : public Scene {
  public:
    explicit TierScene(App& app);
    void handle(const Event& event) override;
    void draw_ui(Surface& screen) override;

    Menu menu;
    std::string refused;  // why the last row chosen was not played, shown until another is
};

// The keys of the game, on a panel.
class ControlsScene : public Scene {
  public:
    explicit ControlsScene(App& app);
    void handle(const Event& event) override;
    void draw_ui(Surface& screen) override;

    Menu menu;
};

// A key's label in the keyboard layout in use, in the interface's own words for a few keys
// (Space, the arrows).
std::string key_text(const Lang& lang, int scancode);
// The controls screen's lines for the keys bound in `keys`, or for the pad when `seen` had one
// last; after a finger, only the advice.
std::vector<std::string> controls_lines(const Lang& lang, const Keymap& keys,
                                        const InputSeen& seen = {});

// Volumes, language, fullscreen and the way to the accessibility page, each stored as soon
// as it changes.
class SettingsScene : public Scene {
  public:
    static constexpr double VOLUME_STEP = 0.1;
    static constexpr int SERVER_Y = 470;  // the daily run's server, under the rows

    explicit SettingsScene(App& app, const std::string& selected = "");
    // Makes the rows with their present values, row `index` selected.
    void build(int index);
    // Moves the row `key` by `step` (-1 or +1) and stores the record.
    void change(const std::string& key, int step);
    void handle(const Event& event) override;
    // Relabels the rows that a key changed from outside the screen (F11, M).
    void update(double dt) override;
    void draw_ui(Surface& screen) override;

    Menu menu;

  private:
    // The rows with their present values, in the present language.
    std::vector<Menu::Item> rows() const;
};

// Shake, flashes, auto-attack, scaling, game speed, damage numbers and the hero's own effects,
// each stored as soon as it changes, and the way to the rebinding screen.
class AccessibilityScene : public Scene {
  public:
    static constexpr int ROW_W = 460;
    // The rows from 100 down, ten of them reaching 500; the title above them.
    static constexpr int TITLE_Y = 52;
    static constexpr int MENU_Y = 300;
    static constexpr int PITCH = 40;

    explicit AccessibilityScene(App& app, const std::string& selected = "");
    // Makes the rows with their present values, row `index` selected.
    void build(int index);
    // Moves the row `key` by `step` (-1 or +1), wrapping, and stores the record.
    void change(const std::string& key, int step);
    void handle(const Event& event) override;
    void draw_ui(Surface& screen) override;
    // The rows with their present values, in the present language.
    std::vector<Menu::Item> rows() const;

    Menu menu;
};

// Which key does what: a row per action with its two slots, then "reset" and "back". A chosen
// slot waits for the next key; the record is stored after every change.
class KeysScene : public Scene {
  public:
    static constexpr int ROWS = static_cast<int>(ACTION_COUNT) + 1;  // the last: the buttons
    static constexpr int TOP = 76;                                   // of the first row
    static constexpr int PITCH = 32;
    static constexpr int CELL_H = 28;
    static constexpr int LABEL_X = 150;  // the action names, up to the first slot
    static constexpr int SLOT_X = 400;
    static constexpr int SLOT_W = 200;
    static constexpr int SLOT_GAP = 10;
    static constexpr int BUTTON_W = 260;
    static constexpr int MESSAGE_Y = 496;
    static constexpr int HINT_Y = 524;

    explicit KeysScene(App& app);
    void handle(const Event& event) override;
    void draw_ui(Surface& screen) override;
    // A slot waiting for its key hears F11 and M too, and refuses them as the game's own.
    bool takes_every_key() const override { return waiting; }

    // Where the cell of `row` and `column` lies: a slot, or on the last row "reset" (0) and
    // "back" (1).
    static Rect cell(int row, int column);
    // Binds `scancode` to the selected slot, as far as the rules allow, and says how it went.
    void bind(int scancode);
    // Empties the selected slot unless it holds the last key of a walking direction or attack.
    void clear();
    void reset();

    int row = 0;
    int column = 0;
    bool waiting = false;  // for the key of the selected slot
    std::string message;   // how the last change went

  private:
    Action action() const { return ACTIONS[static_cast<std::size_t>(row)].action; }
    std::string action_name(Action action) const;
    void choose();
    void back();
};

// What a finished match came to, and whether it beat the best score.
// The centre of its three menu rows: the rows span 404 to 516, clear of the record line at 384.
inline constexpr int RESULTS_MENU_Y = 464;
// With a fourth row (a victory's way on), the rows are this far apart: 404 to 532.
inline constexpr int RESULTS_MENU_GAP_4 = 34;
class ResultsScene : public Scene {
  public:
    // `run` is what the details show: the match's history line; made here when none is given.
    ResultsScene(App& app, const Game& match, std::shared_ptr<const history::Run> run = nullptr);
    void handle(const Event& event) override;
    void update(double dt) override;
    void draw_ui(Surface& screen) override;

    const std::uint64_t serial;  // a number no other results screen of the run has
    bool victory;
    bool record;
    int tier;
    std::vector<std::pair<std::string, std::string>> rows;  // label, value
    Menu menu;
    std::shared_ptr<const history::Run> run;
    // The screen opens as the match ends, maybe with the attack key still being pressed.
    ScreenGate gate;
    // The match was the daily run: how its sending goes and the board show beside the panel.
    bool daily = false;

  private:
    void draw_daily(Surface& screen);
};

// The daily run's state in one line, as the main menu and the results show it; `now` in seconds
// since 1970.
std::string daily_line(const Lang& lang, const daily::Client& client, std::int64_t now);
// How a sent run stands, without the "Daily" before it; empty before any was sent.
std::string daily_send_text(const Lang& lang, const daily::Client& client);

// The slowly drifting, dimmed arena behind the menu screens; one for the whole run, so its
// drift goes on from screen to screen and stands still during a match.
class Backdrop {
  public:
    static constexpr double DRIFT_X = 0.07;  // radians per second of the sideways swing
    static constexpr double DRIFT_Y = 0.05;  // radians per second of the up-and-down swing
    static constexpr int DIM = 110;

    // The view's offset into the arena after `t` seconds of drawing.
    static std::pair<int, int> offset(double t, int arena_w, int arena_h);
    void draw(Surface& view, double dt);

    World world;
    double t = 0;

  private:
    ArenaPicture picture_{world};
    // Nothing in the backdrop's arena ever breaks, so the drawing order is worked out once.
    std::vector<std::shared_ptr<Prop>> depth_order_ = world.props_by_depth();
};

// The longest step a measured frame may advance the game: a stall slows the game down
// instead of letting it jump.
inline constexpr double MAX_FRAME_DT = 0.05;
double frame_dt(int measured_ms);

class App {
  public:
    // Opens the window and everything the screens need; nothing and the reason in `error`
    // when not even a plain window opens or an asset file is missing or broken.
    // `bot`, when given, plays instead of a person; the caller keeps it alive. With
    // `system_language` (a person's window), a record without a language takes the system's.
    static std::unique_ptr<App> create(std::string& error, Bot* bot = nullptr,
                                       bool system_language = false);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Replaces the current screen. The old one lives until the end of the frame, so a screen
    // may replace itself from inside its own operations.
    void set_scene(std::unique_ptr<Scene> next);
    // Replaces the current screen and hands it back alive, for a screen to return to.
    std::unique_ptr<Scene> swap_scene(std::unique_ptr<Scene> next);
    Scene& current_scene() { return *scene; }

    // A new match on a new play screen, drawing its flow from `rng` when given, else from the
    // auto-player's generator when it plays, else from a generator of its own.
    void new_game(Rng* rng = nullptr);
    // The same, then straight on to `wave` when it is above 1: every match begins at wave 1, so
    // wave 1's queue is drawn first and the later wave replaces it before the first frame.
    void new_game_at(int wave, Rng* rng = nullptr);
    // Records `match` from now on, as the auto-player's when `by_bot`; `seed_draws` is how far
    // its generator had gone before it was made.
    // `start_frame` stands in for the frames shown so far: a replay recorded afresh keeps the
    // count of the run that made it.
    // `format` is the replay's, by default the newest, in ticks: a replay of steps watched is
    // recorded afresh in steps.
    void record_replay(Game& match, bool by_bot, std::uint64_t seed_draws, int start_wave,
                       std::optional<std::int64_t> start_frame = std::nullopt,
                       std::optional<std::uint16_t> format = std::nullopt);
    // Writes the replay being recorded, if any: to `replay_path` when set, else where a
    // person's replays go. The file name written, when one was.
    std::optional<std::string> end_replay(bool abandoned);
    // Marks the current match as changed from outside its inputs (the page's development hooks
    // do that): no inputs would play it again, so neither its replay nor its run is kept.
    void tamper();
    bool tampered(const Game& match) const;
    // Drops the match and returns to the main menu.
    void to_menu();
    // Talks to the daily server from now on (none: the daily row says so): asks for today's
    // run and sends the runs kept from earlier starts. The auto-player never goes on the network.
    void connect();
    // The daily run's server: the record's, or else the one that served the page, which is not
    // kept in the record (the same page may be served elsewhere later).
    const std::string& daily_server() const {
        return data.server.empty() ? page_server_ : data.server;
    }
    // A match from the fetched day's seeds at its tier, recorded as a person's, sent when it ends.
    void play_daily();
    bool is_daily(const Game& match) const;
    // The results of `match` on a new screen, its run added to the history when a person
    // played it or `save_history` asks; the match stays current.
    void show_results(Game& match);
    // After a victory's results: the same match goes on into endless waves, recorded on the
    // same replay.
    void carry_on();

    // Switches between fullscreen and a window; the record's "fullscreen" follows a switch
    // that succeeds. Does not write the record.
    void toggle_fullscreen();
    // Silences the game or lets it be heard again, and stores the record.
    void toggle_mute();

    // One frame; `dt` in seconds, or nothing to measure it. A frame given its time (an
    // unattended run's, a test's) shows the newest tick as it stands; a measured one, the
    // picture between the last two ticks that the time asks for.
    void frame(std::optional<double> dt = std::nullopt);

    platform::Window& window() { return *window_; }

    save::Data data;
    Surface screen;  // 960×540: the interface layer, shown in the window
    Surface view;    // 480×270: the world layer, scaled ×2 onto `screen`
    platform::Clock clock;
    std::unique_ptr<Audio> audio;
    Lang lang;
    std::unique_ptr<Backdrop> backdrop;
    bool running = true;
    std::unique_ptr<Scene> scene;
    std::shared_ptr<Game> game;
    int tier = 0;  // the danger tier of new matches: the one picked last
    Bot* bot = nullptr;
    bool bot_goes_on = false;  // the auto-player takes a victory on into endless waves
    // Where every new match's ambient draws start, so that a match can be played again
    // exactly; none: from the platform's entropy.
    std::optional<std::uint64_t> ambient_seed;
    std::int64_t frames = 0;  // frames shown so far
    bool time_given = false;  // this frame's time was given, not measured
    // From the first finger on the screen until a key press or a mouse movement.
    bool touch_shown = false;
    InputSeen input;  // the device used last, whose names the hints give
    // Where the replay of every match goes, the auto-player's too; empty: only a person's
    // matches are kept, in the replays folder.
    std::string replay_path;
    std::unique_ptr<ReplayRecorder> recording;
    // The recording of a victory, kept while its results show, in case the match goes on.
    std::unique_ptr<ReplayRecorder> victory_recording;
    std::optional<std::string> replay_failure;  // why a replay asked for was not written
    bool save_history = false;                  // the auto-player's matches go to the history too
    // The daily run: the transport before the client, which it outlives.
    std::unique_ptr<net::Transport> net;
    std::unique_ptr<daily::Shelf> shelf;
    std::unique_ptr<daily::Client> daily;
    std::unique_ptr<Rng> daily_rng;  // the daily match's flow, kept for the match's life

  private:
    App() = default;
    std::unique_ptr<platform::Window> window_;
    std::weak_ptr<const Game> tampered_;     // the match tamper() marked, while it lives
    std::weak_ptr<const Game> daily_match_;  // the daily match, until its run is sent
    bool audio_open_ = false;
    std::vector<std::unique_ptr<Scene>> retired_;
    std::string page_server_;  // the daily server that served the page; empty on the desktop
};

// Once per frame, after the events and before the screen's update: the auto-player starts a
// match from the menu, takes a card when the cards are up and notes the results it sees.
void drive_bot(Bot& bot, App& app);

}  // namespace vontrel
