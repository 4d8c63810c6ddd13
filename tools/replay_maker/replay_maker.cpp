// Makes the scripted matches of the replay suite: a small player of its own plays each one
// through the game's real devices (X key, pointer and button events into SDL's own display
// connection, a virtual SDL gamepad), the App records it as it records any person's match, and
// the replay is written with the suite's fixed date beside the two summary lines the match
// ended with. Runs under X (xvfb-run); scripts/record-replays.sh drives it.
//
//   replay_maker OUT_DIR [NAME...]      the scripted matches, all or those named
//   replay_maker --stamp IN OUT         a replay again with the suite's date (the auto-player's)
//   replay_maker --describe FILE...     what each replay's frames hold: steps, controls, orders
#include <SDL.h>
#include <SDL_syswm.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/runner.h"
#include "headless_app.h"
#include "platform/atomic_file.h"
#include "platform/config.h"
#include "rules/bot.h"
#include "rules/game.h"
#include "rules/player.h"
#include "rules/random.h"
#include "rules/replay.h"
#include "rules/replay_play.h"
#include "view/assets.h"
#include "view/ui.h"

// Last: Xlib defines short macros (None, Bool, Status) that the game's headers must not meet.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace vontrel {
namespace {

// 2026-01-01T00:00:00Z: every replay of the suite carries this date, so recording it again
// without a change of play gives the same bytes.
constexpr std::int64_t SUITE_DATE = 1767225600;
constexpr double STEP = 1.0 / 60;

// The keyboard, the pointer and its buttons of an X display, as events sent to the game's window
// over SDL's own connection: the server hands them back in order before XSync returns, so the
// next frame's event poll sees every one, whatever the timing.
class Devices {
  public:
    bool open(std::string& error) {
        // The application's one window, whatever number SDL gave it.
        SDL_Window* window = nullptr;
        for (Uint32 id = 1; id < 1000 && !window; ++id) window = SDL_GetWindowFromID(id);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
            error = "the window is no X window (run under xvfb-run)";
            return false;
        }
        display_ = info.info.x11.display;
        window_ = info.info.x11.window;
        return true;
    }
    void key(KeySym sym, bool down) {
        XEvent e{};
        e.xkey.type = down ? KeyPress : KeyRelease;
        fill(e.xkey);
        e.xkey.keycode = XKeysymToKeycode(display_, sym);
        send(e);
    }
    void pointer(int x, int y) {
        XEvent e{};
        e.xmotion.type = MotionNotify;
        fill(e.xmotion);
        e.xmotion.x = x_ = x;
        e.xmotion.y = y_ = y;
        send(e);
    }
    // Button 1 is the left one; 4 and 5 are the wheel's turns up and down.
    void button(unsigned which, bool down) {
        XEvent e{};
        e.xbutton.type = down ? ButtonPress : ButtonRelease;
        fill(e.xbutton);
        e.xbutton.x = x_;
        e.xbutton.y = y_;
        e.xbutton.button = which;
        send(e);
    }
    void sync() { XSync(display_, False); }

  private:
    template <class E>
    void fill(E& e) {
        e.display = display_;
        e.window = window_;
        e.root = DefaultRootWindow(display_);
        e.time = CurrentTime;
        e.same_screen = True;
    }
    void send(XEvent& e) { XSendEvent(display_, window_, False, 0, &e); }

    Display* display_ = nullptr;
    ::Window window_ = 0;
    int x_ = 0, y_ = 0;
};

// A virtual SDL gamepad with every button and axis of a game controller.
class Pad {
  public:
    bool attach(std::string& error) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Vontrel replay pad";
        device_ = SDL_JoystickAttachVirtualEx(&desc);
        stick_ = device_ >= 0 ? SDL_JoystickOpen(device_) : nullptr;
        if (!stick_) error = std::string("no virtual pad: ") + SDL_GetError();
        return stick_ != nullptr;
    }
    ~Pad() {
        if (stick_) SDL_JoystickClose(stick_);
        if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
    }
    // `value` from -1 to 1, kept to the whole steps of the raw axis.
    void axis(SDL_GameControllerAxis a, double value) {
        SDL_JoystickSetVirtualAxis(stick_, a, static_cast<Sint16>(std::lrint(value * 32767)));
    }
    void hold(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(stick_, b, down ? 1 : 0);
    }

  private:
    int device_ = -1;
    SDL_Joystick* stick_ = nullptr;
};

// What the scripted player wants this frame: where to walk and what to strike at.
struct Intent {
    Vector walk;
    std::optional<Vector> strike;  // a point of the arena
};

// A plain player: to a heart when hurt, else to the nearest foe up to its weapon's reach,
// striking once in reach, backing off when too near; it walks round whatever holds it.
class Scripted {
  public:
    static constexpr double REACH_SWORD = 20, REACH_LANCE = 30, REACH_WAND = 70;
    static constexpr double CLOSE_IN = 6, TOO_CLOSE = 12, MELEE_STRIKE = 14, WAND_STRIKE = 130;
    static constexpr double STUCK = 0.25, ROUND = 0.6, ROUND_TURN = 90;

    Intent decide(const Game& g, double dt) {
        const vontrel::Player& hero = *g.player;
        Intent out;
        if (hero.hp <= div_floor(hero.max_hp, 2)) {
            double best = 1e18;
            g.hearts.each([&](const auto& h) {
                const double d = hero.pos.distance_squared_to(h->pos);
                if (d < best) {
                    best = d;
                    out.walk = h->pos - hero.pos;
                }
            });
        }
        const Enemy* foe = nullptr;
        double best = 1e18;
        g.enemies.each([&](const auto& e) {
            const double d = hero.pos.distance_squared_to(e->pos);
            if (e->active() && d < best) {
                best = d;
                foe = e.get();
            }
        });
        if (foe) {
            const Vector delta = foe->pos - hero.pos;
            const double dist = delta.length();
            const bool wand = hero.current().kind == WeaponKind::bolt;
            const double reach = wand                             ? REACH_WAND
                                 : hero.weapon == WeaponId::lance ? REACH_LANCE
                                                                  : REACH_SWORD;
            if (out.walk == Vector()) {
                if (dist > reach + CLOSE_IN)
                    out.walk = delta;
                else if (dist < reach - TOO_CLOSE)
                    out.walk = -delta;
            }
            if (dist < (wand ? WAND_STRIKE : reach + MELEE_STRIKE)) out.strike = foe->pos;
        }
        // Walking but not moving: round the obstacle, to one side for a while.
        if (round_time_ > 0) {
            round_time_ -= dt;
            out.walk = round_;
        } else if (out.walk != Vector() && last_ && hero.pos.distance_squared_to(*last_) < 0.05) {
            stuck_ += dt;
            if (stuck_ > STUCK) {
                side_ = -side_;
                round_ = out.walk.rotate(ROUND_TURN * side_);
                round_time_ = ROUND;
                stuck_ = 0;
            }
        } else {
            stuck_ = 0;
        }
        last_ = hero.pos;
        return out;
    }

  private:
    std::optional<Vector> last_;
    double stuck_ = 0, round_time_ = 0;
    Vector round_;
    int side_ = 1;
};

// One scripted match on the application: the match made with fixed seeds, frames played with
// the devices set before each, and what the run counted when the match was over.
class Session {
  public:
    Session(App& app, Devices& dev, std::uint64_t seed) : app(app), dev(dev), rng_(seed) {
        app.ambient_seed = seed;
    }

    void start() {
        app.new_game(&rng_);
        match = app.game;
    }
    // One frame of `dt`, the devices' events delivered first.
    void frame(double dt = STEP) {
        dev.sync();
        // A frame that began with the match on screen is one the match took, the one whose
        // orders leave it included: its replay holds that frame's ticks too (one each at the
        // fixed step, as many as fell due at an uneven one).
        const bool shown = match && app.game == match;
        if (shown && !began) {
            counted = app.frames;  // the frames before the match, as its replay starts
            began = true;
        }
        app.frame(dt);
        if (!shown) return;
        const auto* play = dynamic_cast<const PlayScene*>(&app.current_scene());
        counted += play ? play->last_ticks : 1;  // the results' first frame counts as one
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    bool current() const { return app.game == match && !match->finished; }
    bool fighting() const {
        return current() && match->state == MatchState::fight && !match->paused &&
               match->enemies.find([](const auto& e) { return e->active(); });
    }
    // A key pressed in one frame and let go in the next.
    void tap(KeySym sym) {
        dev.key(sym, true);
        frame();
        dev.key(sym, false);
        frame();
    }
    // The screen point of an arena point, inside the window.
    static std::pair<int, int> on_screen(const Game& g, Vector at) {
        const Vector p = (at - g.camera) * SCALE;
        return {std::clamp(static_cast<int>(p.x), 0, SCREEN_W - 1),
                std::clamp(static_cast<int>(p.y), 0, SCREEN_H - 1)};
    }
    // The two summary lines, as a run that stopped with this match would print them.
    std::string summary() const {
        const std::string_view result =
            match->finished && match->result ? name(*match->result) : std::string_view("running");
        return summary_lines(counted, match.get(), result);
    }

    App& app;
    Devices& dev;
    std::shared_ptr<Game> match;
    std::int64_t counted = 0;  // frames before the match, and the ticks it took on screen
    bool began = false;
    Scripted player;

  private:
    Rng rng_;
};

// Holds the arrow-like keys `keys` (right, left, down, up) for the eight-way nearest `walk`.
class Walker {
  public:
    Walker(Devices& dev, std::array<KeySym, 4> keys) : dev_(dev), keys_(keys) {}
    void walk(Vector w) {
        const double len = w.length();
        const double cut = 0.38 * len;  // about 22.5° off an axis
        const std::array<bool, 4> want = {
            len > 0 && w.x > cut, len > 0 && w.x<-cut, len> 0 && w.y > cut, len > 0 && w.y < -cut};
        for (std::size_t i = 0; i < keys_.size(); ++i) {
            if (want[i] != held_[i]) dev_.key(keys_[i], want[i]);
            held_[i] = want[i];
        }
    }
    void release() { walk(Vector()); }

  private:
    Devices& dev_;
    std::array<KeySym, 4> keys_;
    std::array<bool, 4> held_{};
};

// Opens the pause menu with `key` and picks its row `row` (0 resume, 1 to the menu) with the
// arrow keys and Return; no arrow key may be held.
void pause_menu_by_keys(Session& s, KeySym key, int row) {
    s.tap(key);
    s.frames(30);
    for (int i = 0; i < row; ++i) s.tap(XK_Down);
    s.tap(XK_Down);  // on and back again, round the end of the column
    s.tap(XK_Up);
    s.frames(10);
    s.tap(XK_Return);
}

// Keyboard and mouse: WASD walks, the pointer aims and the left button strikes, the wheel
// changes weapons, cards are pointed at and clicked. Ends left from the pause menu by a click.
void keyboard_and_mouse(Session& s) {
    constexpr int LENGTH = 4200;
    Walker keys(s.dev, {XK_d, XK_a, XK_s, XK_w});
    bool pressed = false;
    int wheel_turns = 0;
    s.start();
    for (int n = 0; n < LENGTH && s.current(); ++n) {
        Game& g = *s.match;
        if (g.state == MatchState::upgrade) {
            keys.release();
            if (pressed) s.dev.button(1, false);
            pressed = false;
            // Over every card in turn, then a click on the chosen one.
            const std::vector<Rect> cards = card_rects(static_cast<int>(g.offer.size()));
            for (const Rect& r : cards) {
                s.dev.pointer(r.centerx(), r.centery());
                s.frames(6);
            }
            const Rect& chosen = cards[static_cast<std::size_t>(Bot::pick(g.offer))];
            s.dev.pointer(chosen.centerx(), chosen.centery());
            s.frame();
            s.dev.button(1, true);
            s.frame();
            s.dev.button(1, false);
            continue;
        }
        const Intent want = s.player.decide(g, STEP);
        keys.walk(want.walk);
        if (want.strike) {
            const auto [x, y] = Session::on_screen(g, *want.strike);
            s.dev.pointer(x, y);
        }
        if (want.strike.has_value() != pressed) s.dev.button(1, !pressed);
        pressed = want.strike.has_value();
        // Now and then the wheel: a turn down to the next weapon, later one up and back.
        if (g.player->weapons.size() > 1 && n % 400 == 0) {
            const unsigned turn = wheel_turns++ % 2 ? 4 : 5;
            s.dev.button(turn, true);
            s.dev.button(turn, false);
        }
        s.frame();
    }
    keys.release();
    if (pressed) s.dev.button(1, false);
    if (!s.current()) return;
    s.frame();
    s.tap(XK_Escape);
    s.frames(20);
    const std::vector<Rect> rows =
        dynamic_cast<PlayScene&>(s.app.current_scene()).pause_menu.rects();
    s.dev.pointer(rows[1].centerx(), rows[1].centery());
    s.frame();
    s.dev.button(1, true);
    s.frame();
    s.dev.button(1, false);
    s.frame();
}

// A gamepad: the left stick walks, the right stick aims and strikes, the shoulders change
// weapons, the d-pad and the south button take cards. Ends left from the pause menu.
void gamepad(Session& s) {
    constexpr int LENGTH = 3600;
    std::string error;
    Pad pad;
    if (!pad.attach(error)) throw std::runtime_error(error);
    s.frames(2);  // the pad announces itself and the game opens it
    s.start();
    auto press = [&](SDL_GameControllerButton b) {
        pad.hold(b, true);
        s.frame();
        pad.hold(b, false);
        s.frame();
    };
    for (int n = 0; n < LENGTH && s.current(); ++n) {
        Game& g = *s.match;
        if (g.state == MatchState::upgrade) {
            for (auto a : {SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY,
                           SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY})
                pad.axis(a, 0);
            s.frames(20);
            const int chosen = Bot::pick(g.offer);
            while (g.card != chosen && s.current()) press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
            s.frames(10);
            press(SDL_CONTROLLER_BUTTON_A);
            continue;
        }
        const Intent want = s.player.decide(g, STEP);
        const Vector walk = want.walk == Vector() ? Vector() : want.walk.normalize();
        pad.axis(SDL_CONTROLLER_AXIS_LEFTX, walk.x);
        pad.axis(SDL_CONTROLLER_AXIS_LEFTY, walk.y);
        const Vector aim = want.strike ? (*want.strike - g.player->pos).normalize() : Vector();
        pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, aim.x);
        pad.axis(SDL_CONTROLLER_AXIS_RIGHTY, aim.y);
        if (g.player->weapons.size() > 1 && n % 500 == 0) {
            press(n % 1000 ? SDL_CONTROLLER_BUTTON_LEFTSHOULDER
                           : SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
            continue;
        }
        s.frame();
    }
    for (auto a : {SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY, SDL_CONTROLLER_AXIS_RIGHTX,
                   SDL_CONTROLLER_AXIS_RIGHTY})
        pad.axis(a, 0);
    if (!s.current()) return;
    s.frame();
    press(SDL_CONTROLLER_BUTTON_START);
    s.frames(20);
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    s.frames(10);
    press(SDL_CONTROLLER_BUTTON_A);
    s.frame();
}

// Pauses in the middle of fights, walking keys held through the pause: Escape and Escape again,
// P and a click on "resume", Escape and Return on "resume"; ends left from the pause menu.
void pause_and_resume(Session& s) {
    constexpr int LENGTH = 3000;
    Walker keys(s.dev, {XK_Right, XK_Left, XK_Down, XK_Up});
    bool striking = false;
    int pauses = 0;
    s.start();
    for (int n = 0; n < LENGTH && s.current(); ++n) {
        Game& g = *s.match;
        if (g.state == MatchState::upgrade) {
            keys.release();
            if (striking) s.dev.key(XK_space, false);
            striking = false;
            s.frames(15);
            s.tap(XK_Right);
            s.tap(XK_Left);
            s.frames(15);
            s.tap(XK_KP_1 + Bot::pick(g.offer));
            continue;
        }
        const Intent want = s.player.decide(g, STEP);
        keys.walk(want.walk);
        if (want.strike.has_value() != striking) s.dev.key(XK_space, !striking);
        striking = want.strike.has_value();
        s.frame();
        // A pause every 700 frames, once foes are on the field.
        if (n < 700 * (pauses + 1) || !s.fighting()) continue;
        switch (pauses++ % 3) {
            case 0:
                s.tap(XK_Escape);
                s.frames(90);
                s.tap(XK_Escape);
                break;
            case 1: {
                s.tap(XK_p);
                s.frames(45);
                const std::vector<Rect> rows =
                    dynamic_cast<PlayScene&>(s.app.current_scene()).pause_menu.rects();
                s.dev.pointer(rows[0].centerx(), rows[0].centery());
                s.frame();
                s.dev.button(1, true);
                s.frame();
                s.dev.button(1, false);
                break;
            }
            default:
                keys.release();
                if (striking) s.dev.key(XK_space, false);
                striking = false;
                pause_menu_by_keys(s, XK_Escape, 0);
        }
    }
    keys.release();
    if (striking) s.dev.key(XK_space, false);
    if (!s.current()) return;
    s.frame();
    pause_menu_by_keys(s, XK_Escape, 1);
    s.frame();
}

// Uneven frames, as a clock measures them on a busy machine: the steps come from a fixed
// generator of milliseconds, stalls above the longest step cut to it. The arrow keys walk, J
// strikes, Q, Tab and the number keys change weapons, number keys take cards. Ends with the
// match, or with the program quitting mid-match.
void real_time(Session& s) {
    constexpr int LENGTH = 2400;
    Walker keys(s.dev, {XK_Right, XK_Left, XK_Down, XK_Up});
    Rng clock(20260101);
    auto step = [&] { return frame_dt(static_cast<int>(clock.randrange(4, 71))); };
    bool striking = false;
    s.start();
    for (int n = 0; n < LENGTH && s.current(); ++n) {
        Game& g = *s.match;
        if (g.state == MatchState::upgrade) {
            keys.release();
            if (striking) s.dev.key(XK_j, false);
            striking = false;
            for (int i = 0; i < 12; ++i) s.frame(step());
            s.dev.key(XK_1 + Bot::pick(g.offer), true);
            s.frame(step());
            s.dev.key(XK_1 + Bot::pick(g.offer), false);
            continue;
        }
        const double dt = step();
        const Intent want = s.player.decide(g, dt);
        keys.walk(want.walk);
        if (want.strike.has_value() != striking) s.dev.key(XK_j, !striking);
        striking = want.strike.has_value();
        if (g.player->weapons.size() > 1 && n % 120 == 0) {
            const std::array<KeySym, 3> change = {XK_q, XK_Tab, XK_1};
            const KeySym k = change[static_cast<std::size_t>(n / 120) % change.size()];
            s.dev.key(k, true);
            s.frame(dt);
            s.dev.key(k, false);
            continue;
        }
        s.frame(dt);
    }
}

struct Scenario {
    std::string_view name;
    std::uint64_t seed;  // of the match and of its ambient draws
    void (*play)(Session&);
};
constexpr std::array<Scenario, 4> SCENARIOS = {{
    {"keyboard_mouse", 11, keyboard_and_mouse},
    {"gamepad", 12, gamepad},
    {"pause_resume", 13, pause_and_resume},
    {"real_time", 14, real_time},
}};

std::optional<std::string> write_file(const std::filesystem::path& path, const std::string& text) {
    return write_atomically(path.string(), text);
}

// `replay` with the suite's date into `out`.
bool stamp(const std::string& in, const std::string& out) {
    std::string error;
    std::optional<Replay> r = read_replay(in, error);
    if (!r) {
        std::fprintf(stderr, "replay_maker: %s: %s\n", in.c_str(), error.c_str());
        return false;
    }
    r->date = SUITE_DATE;
    if (const auto failed = write_file(out, encode(*r))) {
        std::fprintf(stderr, "replay_maker: %s: %s\n", out.c_str(), failed->c_str());
        return false;
    }
    return true;
}

constexpr std::array<std::string_view, 11> COMMAND_NAMES = {
    "pause",     "focus_pause",   "resume",      "leave",       "take_card",      "point_card",
    "next_card", "previous_card", "weapon_slot", "next_weapon", "previous_weapon"};
static_assert(COMMAND_NAMES.size() == static_cast<std::size_t>(Command::Type::previous_weapon) + 1);

// One line on what `path` holds, to tell what a replay of the suite covers.
bool describe(const std::string& path) {
    std::string error;
    const std::optional<Replay> r = read_replay(path, error);
    if (!r) {
        std::fprintf(stderr, "replay_maker: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    replay::TapeReader tape(r->tape, !r->bot, r->format);
    replay::Frame f;
    std::vector<double> steps;
    std::int64_t walking = 0, attacking = 0, aiming = 0;
    std::array<int, COMMAND_NAMES.size()> orders{};
    while (tape.next(f, error)) {
        if (std::find(steps.begin(), steps.end(), f.dt) == steps.end()) steps.push_back(f.dt);
        walking += f.controls.move != Vector();
        attacking += f.controls.attack;
        aiming += f.controls.target.has_value();
        for (const Command& c : f.commands) ++orders[static_cast<std::size_t>(c.type)];
    }
    std::printf("%s: %s, seed %llu, wave %d on, %lld frames, %zu distinct steps", path.c_str(),
                r->bot ? "auto-player" : "person", static_cast<unsigned long long>(r->seed),
                r->start_wave, static_cast<long long>(r->frames), steps.size());
    if (!r->bot)
        std::printf(", walking %lld, attacking %lld, aiming %lld", static_cast<long long>(walking),
                    static_cast<long long>(attacking), static_cast<long long>(aiming));
    for (std::size_t i = 0; i < orders.size(); ++i)
        if (orders[i]) std::printf(", %s %d", std::string(COMMAND_NAMES[i]).c_str(), orders[i]);
    std::printf("%s\n", r->abandoned ? ", abandoned" : "");
    return error.empty();
}

bool make(const Scenario& scenario, const std::filesystem::path& dir) {
    const std::filesystem::path vrp = dir / (std::string(scenario.name) + ".vrp");
    const std::filesystem::path txt = dir / (std::string(scenario.name) + ".txt");
    const std::filesystem::path raw = dir / (std::string(scenario.name) + ".vrp.raw");
    std::string error;
    std::unique_ptr<App> app = App::create(error);
    if (!app) {
        std::fprintf(stderr, "replay_maker: %s\n", error.c_str());
        return false;
    }
    Devices dev;
    if (!dev.open(error)) {
        std::fprintf(stderr, "replay_maker: %s\n", error.c_str());
        return false;
    }
    app->replay_path = raw.string();
    Session s(*app, dev, scenario.seed);
    s.frames(5);  // the window settles before the match
    try {
        scenario.play(s);
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "replay_maker: %s: %s\n", vrp.c_str(), e.what());
        return false;
    }
    // A finished match is counted up to the frame in which its results were seen.
    if (s.match->finished && s.app.game == s.match) s.frame();
    const std::string summary = s.summary();
    app.reset();  // a match still going is written as the program quits

    const bool stamped = stamp(raw.string(), vrp.string());
    std::filesystem::remove(raw);
    if (!stamped) return false;
    assets::start_loading_catalogue();
    assets::load_catalogue();
    const std::optional<Replay> made = read_replay(vrp.string(), error);
    const Verified again = made ? verify(*made) : Verified{"", error, ""};
    const std::optional<std::string>& failed = again.failure;
    const std::string& played = again.summary;
    if (failed || played != summary) {
        std::fprintf(stderr, "replay_maker: %s does not play again as it was played: %s\n%s%s",
                     vrp.c_str(), failed.value_or("other summary lines").c_str(), summary.c_str(),
                     played.c_str());
        return false;
    }
    if (const auto bad = write_file(txt, summary)) {
        std::fprintf(stderr, "replay_maker: %s: %s\n", txt.c_str(), bad->c_str());
        return false;
    }
    std::printf("%s: %lld frames, %lld bytes\n%s", vrp.c_str(),
                static_cast<long long>(made->frames),
                static_cast<long long>(std::filesystem::file_size(vrp)), summary.c_str());
    return true;
}

}  // namespace
}  // namespace vontrel

int main(int argc, char** argv) {
    using namespace vontrel;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "--stamp") return stamp(args[1], args[2]) ? 0 : 1;
    if (args.size() > 1 && args[0] == "--describe") {
        bool ok = true;
        for (std::size_t i = 1; i < args.size(); ++i) ok = describe(args[i]) && ok;
        return ok ? 0 : 1;
    }
    if (args.empty() || args[0].starts_with("-")) {
        std::fprintf(
            stderr,
            "usage: replay_maker OUT_DIR [NAME...] | --stamp IN OUT | --describe FILE...\n");
        return 2;
    }
    assets::set_root(VONTREL_ASSETS_DIR);
    // The player's own record and replays stay untouched; the sound needs no device.
    std::optional<headless::SaveFolder> save;
    if (!std::getenv("VONTREL_SAVE")) save.emplace();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    // Pad events count though the window never has the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    std::filesystem::create_directories(args[0]);
    int status = 0;
    for (const Scenario& scenario : SCENARIOS) {
        const bool wanted = args.size() == 1 ||
                            std::find(args.begin() + 1, args.end(), scenario.name) != args.end();
        if (wanted && !make(scenario, args[0])) status = 1;
    }
    return status;
}
