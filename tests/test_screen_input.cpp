// The screens that open in the middle of play take no press that was meant for the fight, the
// settings rows follow the keys that change them from anywhere, a pointer that stays where it is
// keeps the highlight where it is, and leaving a match asks first.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/app_records.h"
#include "app/replay_recorder.h"
#include "app/screen_gate.h"
#include "match.h"
#include "names.h"
#include "rules/replay.h"
#include "view/muted_mark.h"
#include "view/ui.h"

namespace vontrel {
namespace {

// Longer than any screen that opens in the middle of play waits before it takes a choice.
constexpr double SETTLED = 0.35;

// The event goes into SDL's queue, so nothing happens until the next app->frame reads it. That is
// the way for keys the app answers itself on whatever screen is on show, such as F11 and M here,
// whereas press hands its event to the screen directly. The scancode is looked up from the keycode
// so that both fields name the same key.
void push_key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
}

// A pointer event as SDL reports it when the window moves or changes size under a pointer that
// stays where it is: a new place in the window, the pointer itself untouched.
void push_motion(Rect::Point at) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = 0;
    e.motion.x = at.first;
    e.motion.y = at.second;
    SDL_PushEvent(&e);
}

// Button 1 is the left one, the same number the gate's cases list as held for the left button.
Event click_at(Rect::Point at) {
    Event e;
    e.type = Event::Type::mouse_down;
    e.button = 1;
    e.pos = Vector(at);
    return e;
}

class ScreenInput : public MatchTest {
  protected:
    // Null when the screen on show is of another type, so the call both asks which screen is up
    // and gives access to it. The app owns the screen: the pointer is good only until another one
    // replaces it.
    template <class S>
    S* on() {
        return dynamic_cast<S*>(&app->current_scene());
    }
    // Steps by whole frames, so at least `seconds` go by and the last frame may run a little past
    // them.
    void frames(double seconds) {
        for (double t = 0; t < seconds; t += FRAME) app->frame(FRAME);
    }
    // An event straight to the screen on show, then a frame that carries out what it ordered.
    void press(const Event& event) {
        app->current_scene().handle(event);
        // This frame also lets FRAME seconds pass, so presses made one after another slowly use up
        // the time a screen waits before it takes a choice.
        app->frame(FRAME);
    }
    // A new match played to its first card screen: the last foe gone, the wave's break over.
    void to_cards() {
        app->new_game(&rng);
        // The app has just replaced its match. The fixture's own pointer has to follow, since
        // cards_taken counts through it and the results test compares against it.
        game = app->game;
        fight();
        // The limit on frames turns a wave that never ends into a failed assertion instead of a
        // test that hangs.
        for (int i = 0; i < 1200 && g().state != MatchState::upgrade; ++i) app->frame(FRAME);
        ASSERT_EQ(g().state, MatchState::upgrade);
        ASSERT_FALSE(g().offer.empty());
    }
    // The hero falls and the outcome shows until the results screen comes up.
    void to_results() {
        // Ending the match does not change the screen at once: frames have to run before the
        // results come up, and their number is limited as in to_cards.
        g().end(Outcome::dead);
        for (int i = 0; i < 600 && !on<ResultsScene>(); ++i) app->frame(FRAME);
        ASSERT_TRUE(on<ResultsScene>());
    }
    // The tally keeps optional slots, and a slot without a card adds nothing, so the result is the
    // number of cards really taken and not the number of slots.
    int cards_taken() const {
        int n = 0;
        for (const std::optional<UpgradeId>& card : game->tally.cards) n += card ? 1 : 0;
        return n;
    }
};

// One way of pressing something on the card screen. Each is tried twice, once as the cards come up
// and once after they have settled, and `card` tells what the second try must do.
struct CardPress {
    const char* label;
    Event event;
    int card;  // the highlight after a press once the screen has settled; -1: a card taken
};

std::vector<CardPress> card_presses() {
    // The click is aimed by the layout of three cards, so it meets the second card only when the
    // offer has three.
    const std::vector<Rect> cards = card_rects(3);
    return {
        {"Space, the attack", key_press(Key::space), -1},
        {"Enter", key_press(Key::enter), -1},
        {"1", key_press(Key::num1), -1},
        {"a click on the second card", click_at(cards[1].center()), -1},
        {"D, a walking key", key_press(Key::d), 1},
        {"Right", key_press(Key::right), 1},
    };
}

// The scancode is left unset, which is what sets this press apart from Enter on the keyboard. The
// case with south held and Enter pressed depends on that difference.
Event pad_south() {
    Event e;
    e.type = Event::Type::key_down;
    e.key = Key::enter;  // the south button arrives as Enter, from no place on the keyboard
    return e;
}

// The three parts of a Held are the scancodes that are down, the mouse buttons that are down, and
// whether the pad's south button is down. So {{space}, {}, false} is Space alone, and {{}, {1},
// false} the left button alone.
struct GateCase {
    const char* label;
    Held at_open;  // down as the screen opens
    Held later;    // down once it has settled
    Event event;   // pressed then
    bool admitted;
};

TEST(ScreenGate, KeysAndButtonsDownAsTheScreenOpensCountOnlyOnceLetGo) {
    const int space = SDL_SCANCODE_SPACE, enter = SDL_SCANCODE_RETURN;
    // The scancode is set beside the key because the gate is told what is held by scancode, and
    // can match a press to a held key only if the press carries one too.
    auto keyboard = [](Key k, int scancode) {
        Event e;
        e.type = Event::Type::key_down;
        e.key = k;
        e.scancode = scancode;
        return e;
    };
    const Event space_press = keyboard(Key::space, space), click = click_at({480, 270});
    const GateCase cases[] = {
        {"nothing held", {}, {}, space_press, true},
        {"Space held all along", {{space}, {}, false}, {{space}, {}, false}, space_press, false},
        {"Space let go and pressed again", {{space}, {}, false}, {}, space_press, true},
        {"another key held", {{enter}, {}, false}, {{enter}, {}, false}, space_press, true},
        {"the left button held all along", {{}, {1}, false}, {{}, {1}, false}, click, false},
        {"the left button let go", {{}, {1}, false}, {}, click, true},
        {"the right button held", {{}, {3}, false}, {{}, {3}, false}, click, true},
        {"the pad's south held all along", {{}, {}, true}, {{}, {}, true}, pad_south(), false},
        {"the pad's south let go", {{}, {}, true}, {}, pad_south(), true},
        {"the pad's south held, Enter pressed",
         {{}, {}, true},
         {{}, {}, true},
         keyboard(Key::enter, enter),
         true},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case needs a new gate, since the first check is about one that was never opened.
        ScreenGate gate;
        EXPECT_TRUE(gate.admits(c.event)) << "a gate never opened takes every press";
        gate.open(c.at_open);
        EXPECT_FALSE(gate.admits(c.event)) << "nothing as the screen opens";
        // Two halves add up to exactly SCREEN_SETTLE, so the gate has to count as settled on
        // reaching that time, not only after passing it.
        gate.update(SCREEN_SETTLE / 2, c.at_open);
        EXPECT_FALSE(gate.admits(c.event)) << "nor in the moment after";
        // What is down may change here. Space held at opening and missing from `later` has been
        // let go, so its next press counts; Space still in the list remains refused even though
        // the gate has settled.
        gate.update(SCREEN_SETTLE / 2, c.later);
        EXPECT_TRUE(gate.settled());
        EXPECT_EQ(gate.admits(c.event), c.admitted);
        // A pointer that moves only points: it always counts.
        Event motion;
        motion.type = Event::Type::mouse_motion;
        // Opening the gate again brings back the strictest moment, when each press above was
        // refused, and the motion has to get through even then.
        gate.open(c.at_open);
        EXPECT_TRUE(gate.admits(motion));
    }
}

TEST_F(ScreenInput, TheCardsTakeNoPressUntilTheyHaveBeenSeen) {
    for (const CardPress& c : card_presses()) {
        SCOPED_TRACE(c.label);
        // Every way of pressing gets its own match, because a card taken in one pass ends that
        // card screen.
        to_cards();
        const std::vector<UpgradeId> offer = g().offer;
        press(c.event);
        EXPECT_EQ(g().state, MatchState::upgrade) << "no card taken as the cards come up";
        EXPECT_EQ(g().card, 0) << "the highlight stays on the first card";
        EXPECT_EQ(cards_taken(), 0);

        // The first press came too early and is not kept for later: the same event has to be given
        // again after the wait.
        frames(SETTLED);
        press(c.event);
        if (c.card < 0) {
            EXPECT_NE(g().state, MatchState::upgrade) << "a press once they are seen takes one";
            EXPECT_EQ(cards_taken(), 1);
        } else {
            EXPECT_EQ(g().state, MatchState::upgrade);
            EXPECT_EQ(g().card, c.card);
        }
    }
}

TEST_F(ScreenInput, TheResultsTakeNoPressUntilTheyHaveBeenSeen) {
    to_results();
    ResultsScene* results = on<ResultsScene>();
    // The click is aimed at the first row, the one that Space takes once the screen has settled,
    // so a press let through too early would start a match.
    const std::vector<Rect> rows = results->menu.rects();
    for (const Event& e : {key_press(Key::space), key_press(Key::enter),
                           key_press(Key::keypad_enter), click_at(rows[0].center())}) {
        press(e);
        // Comparing the pointers shows that the very same screen is still up, not a second results
        // screen put in its place.
        ASSERT_EQ(on<ResultsScene>(), results) << "the score and the record are seen first";
    }
    frames(SETTLED);
    ASSERT_EQ(on<ResultsScene>(), results);
    press(key_press(Key::space));
    ASSERT_TRUE(on<PlayScene>()) << "once seen, the first row starts the next match";
    // The fixture's pointer still names the finished match, so a difference means that a new one
    // was made.
    EXPECT_NE(app->game, game);
}

// Goes through the question twice: first with Enter alone, which keeps the match and returns to
// the pause menu, then with Right before Enter, which leaves. The waits matter, because the pause
// menu and the question both open in the middle of play.
TEST_F(ScreenInput, LeavingFromThePauseMenuAsksFirstAndNoIsTheAnswerGiven) {
    fight();
    press(key_press(Key::escape));
    ASSERT_TRUE(g().paused);
    frames(SETTLED);
    // One step down from the first row reaches the row that leaves the match.
    press(key_press(Key::down));
    press(key_press(Key::enter));
    ASSERT_TRUE(on<PlayScene>()) << "the menu row asks before it leaves";
    EXPECT_FALSE(g().leave);
    // The question waits on its own account, although the pause menu under it had settled already.
    frames(SETTLED);
    press(key_press(Key::enter));
    ASSERT_TRUE(on<PlayScene>()) << "Enter on the question as it opens keeps the match";
    EXPECT_FALSE(g().leave);
    EXPECT_TRUE(g().paused) << "back on the pause menu";

    press(key_press(Key::enter));  // the pause menu's highlight stayed on its leaving row
    ASSERT_TRUE(on<PlayScene>());
    frames(SETTLED);
    // The highlight starts on the answer that keeps the match, and Right moves it to the one that
    // leaves.
    press(key_press(Key::right));
    press(key_press(Key::enter));
    EXPECT_TRUE(on<MenuScene>()) << "the other answer leaves";
    EXPECT_FALSE(app->game);
}

TEST_F(ScreenInput, TheFullscreenRowFollowsF11WhileTheSettingsAreOpen) {
    app->set_scene(std::make_unique<SettingsScene>(*app));
    const bool before = app->data.fullscreen;
    push_key(SDLK_F11);
    app->frame(FRAME);
    ASSERT_NE(app->data.fullscreen, before) << "the dummy window switches";
    const SettingsScene* settings = on<SettingsScene>();
    ASSERT_TRUE(settings);
    const std::string want =
        app->lang("fullscreen", {{"value", app->lang(app->data.fullscreen ? "on" : "off")}});
    bool shown = false;
    // The row is looked for by its text and not by its place, so the order of the settings rows
    // may change without breaking this test.
    for (const Menu::Item& row : settings->menu.items) shown = shown || row.second == want;
    EXPECT_TRUE(shown) << want;
}

TEST_F(ScreenInput, APointerThatStaysPutKeepsTheHighlight) {
    app->set_scene(std::make_unique<SettingsScene>(*app));
    SDL_PumpEvents();
    // Drops whatever was queued earlier, so that a leftover pointer event cannot move the
    // highlight before the test does.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    const std::vector<Rect> rows = on<SettingsScene>()->menu.rects();
    // Warping moves the pointer SDL itself keeps track of, while push_motion only queues an event
    // that claims a new place. The app can tell a real move from a reported one by that
    // difference.
    SDL_WarpMouseInWindow(app->window().sdl(), rows[1].centerx(), rows[1].centery());
    app->frame(FRAME);
    ASSERT_EQ(on<SettingsScene>()->menu.index, 1) << "a real move highlights the row under it";
    // The event names row 3, but SDL's pointer is still on row 1, where the warp left it.
    push_motion(rows[3].center());
    app->frame(FRAME);
    EXPECT_EQ(on<SettingsScene>()->menu.index, 1) << "the window moved, not the pointer";
    SDL_WarpMouseInWindow(app->window().sdl(), rows[2].centerx(), rows[2].centery());
    app->frame(FRAME);
    EXPECT_EQ(on<SettingsScene>()->menu.index, 2);
}

TEST_F(ScreenInput, MutedShowsInTheCornerAndOnTheVolumeRows) {
    // The box ends at the mark's right edge and starts at its top, so its pixels change when the
    // mark appears.
    const Rect corner(MUTED_MARK_RIGHT - 40, MUTED_MARK_TOP, 40, 26);
    auto corner_pixels = [&] {
        std::vector<Color> out;
        for (int y = corner.top(); y < corner.bottom(); ++y)
            for (int x = corner.left(); x < corner.right(); ++x)
                out.push_back(app->screen.get_at(x, y));
        return out;
    };
    for (const bool in_match : {true, false}) {
        SCOPED_TRACE(in_match ? "over the match" : "over the settings");
        if (!in_match) app->set_scene(std::make_unique<SettingsScene>(*app));
        // A frame of zero seconds reads events and draws but lets no time pass. Nothing in the
        // match moves between the pictures, so a difference in the corner can only come from the
        // mark.
        app->frame(0);
        const std::vector<Color> heard = corner_pixels();
        push_key(SDLK_m);
        app->frame(0);
        ASSERT_TRUE(app->data.mute);
        EXPECT_NE(corner_pixels(), heard) << "the mark shows while muted";
        push_key(SDLK_m);
        app->frame(0);
        ASSERT_FALSE(app->data.mute);
        EXPECT_EQ(corner_pixels(), heard) << "and goes with the sound back";
    }
    for (const char* code : {"ru", "en"}) {
        app->lang = Lang(code);
        app->set_scene(std::make_unique<SettingsScene>(*app));
        app->toggle_mute();
        app->frame(0);
        const std::vector<Menu::Item>& rows = on<SettingsScene>()->menu.items;
        const std::string music = app->lang("music", {{"value", 50}});
        // The muted text is wrapped around the ordinary row, so the volume can still be read while
        // the sound is off.
        EXPECT_EQ(rows[0].second, app->lang("muted_row", {{"row", music}}));
        EXPECT_NE(rows[0].second, music);
        app->toggle_mute();
        app->frame(0);
        EXPECT_EQ(on<SettingsScene>()->menu.items[0].second, music);
    }
}

TEST_F(ScreenInput, TheArrowsAtTheEndsOfAHighlightedRowStepItsValueByClick) {
    struct Case {
        bool accessibility;
        int row;
        int step;  // which arrow: -1 the left one, +1 the right one
    };
    for (const Case& c : {Case{false, 0, -1}, Case{false, 1, 1}, Case{true, 0, 1}}) {
        SCOPED_TRACE(c.row);
        if (c.accessibility)
            app->set_scene(std::make_unique<AccessibilityScene>(*app));
        else
            app->set_scene(std::make_unique<SettingsScene>(*app));
        Menu& menu = c.accessibility ? on<AccessibilityScene>()->menu : on<SettingsScene>()->menu;
        const Rect row = menu.rects()[static_cast<std::size_t>(c.row)];
        // A copy, taken before the click, because the click changes app->data itself.
        const save::Data before = app->data;
        // The point lies 6 pixels inside the row's end, on the arrow. No frame follows, so both
        // the highlight and the value have to change while the click is handled. The first case
        // clicks the left arrow of row 0 and expects the music lower by one VOLUME_STEP.
        app->current_scene().handle(
            click_at({c.step < 0 ? row.left() + 6 : row.right() - 6, row.centery()}));
        EXPECT_EQ(menu.index, c.row);
        if (c.accessibility) {
            EXPECT_EQ(static_cast<int>(app->data.shake), static_cast<int>(before.shake) + 1);
        } else {
            const double was = c.row == 0 ? before.music : before.sounds;
            const double now = c.row == 0 ? app->data.music : app->data.sounds;
            EXPECT_NEAR(now, was + c.step * SettingsScene::VOLUME_STEP, 1e-9);
        }
    }
}

TEST_F(ScreenInput, AReplayShowsItsKeysAtTheStartThenFadesThem) {
    // A few frames are played first so that the recording has something to replay.
    for (int i = 0; i < 10; ++i) app->frame(FRAME);
    ASSERT_TRUE(app->recording);
    const std::optional<Replay> recorded = app->recording->finish(g(), true, 0);
    ASSERT_TRUE(recorded);
    auto owned =
        std::make_unique<ReplayScene>(*app, std::make_shared<const Replay>(*recorded), false);
    // The reference is taken before ownership moves to the app. The scene stays at the same
    // address, so it can still be updated and drawn from here.
    ReplayScene& replay = *owned;
    app->set_scene(std::move(owned));
    // The band of the keys' line, drawn over a black screen.
    const Rect band(SCREEN_W / 2 - 300, ReplayScene::KEYS_Y, 600, 24);
    // Gives the number of pixels that are not black and the strongest colour channel among them.
    // The screen is blacked out each time, or an earlier drawing would be counted again.
    auto band_lit = [&] {
        app->screen.fill(Color{});
        replay.draw_ui(app->screen);
        int lit = 0, brightest = 0;
        for (int y = band.top(); y < band.bottom(); ++y) {
            for (int x = band.left(); x < band.right(); ++x) {
                const Color c = app->screen.get_at(x, y);
                lit += c != Color{} ? 1 : 0;
                brightest = std::max({brightest, int(c.r), int(c.g), int(c.b)});
            }
        }
        return std::pair{lit, brightest};
    };
    EXPECT_EQ(replay.keys_alpha(), 255);
    const auto [lit_at_start, bright_at_start] = band_lit();
    EXPECT_GT(lit_at_start, 200) << "the keys show as the replay starts";

    // Only the scene's own update is called, so its clock moves by exactly this much: the whole
    // time the keys show and half of their fade.
    replay.update(ReplayScene::KEYS_SHOWN + ReplayScene::KEYS_FADE / 2);
    EXPECT_GT(replay.keys_alpha(), 0);
    EXPECT_LT(replay.keys_alpha(), 255);
    // Brightness is compared and not the count of lit pixels, since half-faded letters may light
    // just as many.
    EXPECT_LT(band_lit().second, bright_at_start) << "fading";

    // Now one and a half fades have gone by since the keys began to fade, so the alpha must stop
    // at 0 and not run below it.
    replay.update(ReplayScene::KEYS_FADE);
    EXPECT_EQ(replay.keys_alpha(), 0);
    EXPECT_EQ(band_lit().first, 0) << "and gone";
}

TEST_F(ScreenInput, TheRecordsShownTabAndTheHighlightedRowLookApart) {
    app->set_scene(std::make_unique<RecordsScene>(*app));
    auto* records = on<RecordsScene>();
    history::Run run;
    run.date = "2026-12-16T10:42:07Z";
    // Two equal runs, so that the rows differ in nothing but the highlight.
    records->best = {run, run};
    records->row = 0;
    app->screen.fill(Color{});
    records->draw_ui(app->screen);
    // A point inside each box, clear of its text: near the left end, halfway down.
    auto fill_of = [&](const Rect& r) { return app->screen.get_at(r.left() + 4, r.centery()); };
    const Rect tab = records->tab_rect(RecordsScene::Tab::best);
    const Rect highlighted = records->row_rect(0), other = records->row_rect(1);
    EXPECT_NE(fill_of(tab), fill_of(highlighted)) << "the shown tab is not a highlighted row";
    EXPECT_NE(fill_of(highlighted), fill_of(other));
    EXPECT_EQ(fill_of(tab), fill_of(other)) << "the tab is marked by its bar and its words";
}

TEST_F(ScreenInput, MAtTheKeyPromptIsRefusedLikeTheOtherKeysTheGameKeeps) {
    app->set_scene(std::make_unique<KeysScene>(*app));
    auto* keys = on<KeysScene>();
    keys->handle(key_press(Key::enter));
    ASSERT_TRUE(keys->waiting);
    const bool muted = app->data.mute;
    const Keymap before = app->data.keys;
    // The key goes through the app's queue, where M would otherwise switch the sound, so this
    // shows that an open prompt gets it first.
    push_key(SDLK_m);
    app->frame(FRAME);
    EXPECT_EQ(app->data.mute, muted) << "the prompt takes the key, the sound stays as it was";
    EXPECT_FALSE(keys->waiting);
    // A refused key closes the prompt and leaves every binding as it was.
    EXPECT_EQ(app->data.keys, before);
    EXPECT_EQ(keys->message,
              app->lang("keys_fixed", {{"key", key_text(app->lang, SDL_SCANCODE_M)}}));
}

}  // namespace
}  // namespace vontrel
