// The screens outside a match: what each row does, what is stored, and what is drawn.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/app.h"
#include "app/app_records.h"
#include "app/save.h"
#include "hand_transport.h"
#include "headless.h"
#include "names.h"
#include "rules/game.h"
#include "rules/random.h"
#include "rules/replay.h"

namespace vontrel {
namespace {

namespace fs = std::filesystem;

// Runs the screens headless. Key presses go straight to the current scene's handler, so an
// expectation right after a press sees what that one call did, with no frame in between.
class Menus : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the next line could use an app that was never built.
        if (HasFatalFailure()) return;
        // A known value, so that the daily test can tell it was left alone: it must still be 5
        // after a match played with the day's own ambient seed of 7.
        app->ambient_seed = 5;
    }

    // Gives null when another screen is showing, so it serves both as the check and as the way to
    // the screen's fields. Ask again after a press that may change the screen instead of keeping
    // the old pointer.
    template <class S>
    S* on() {
        return dynamic_cast<S*>(&app->current_scene());
    }
    static Event key(Key k) {
        Event e;
        e.type = Event::Type::key_down;
        e.key = k;
        return e;
    }
    void press(Key k) { app->current_scene().handle(key(k)); }
    // What the record file holds now, or nothing when it was never written.
    // Whether anything was drawn on the interface layer inside `area`.
    bool drawn_in(const Rect& area) const {
        // The right and bottom edges are left out, so an area of height 22 at y 206 covers rows
        // 206 to 227. A pixel counts as drawn when it differs from the blank colour that draw_ui()
        // fills with.
        for (int y = area.top(); y < area.bottom(); ++y)
            for (int x = area.left(); x < area.right(); ++x)
                if (app->screen.get_at(x, y) != Color{}) return true;
        return false;
    }
    void draw_ui() {
        // The wipe makes the pixels found afterwards the work of this one draw. Without it,
        // something drawn earlier would still count.
        app->screen.fill(Color{});
        app->current_scene().draw_ui(app->screen);
    }
    // The first half of a menu item is its fixed id and the second its translated label, so
    // comparing ids does not depend on the language. Screens other than these two give an empty
    // list.
    std::vector<std::string> ids() {
        std::vector<std::string> out;
        if (auto* s = on<SettingsScene>()) {
            for (const auto& item : s->menu.items) out.push_back(item.first);
        } else if (auto* m = on<MenuScene>()) {
            for (const auto& item : m->menu.items) out.push_back(item.first);
        }
        return out;
    }
};

TEST_F(Menus, TheGameOpensOnTheMainMenuAndItsRowsLeadToEveryScreen) {
    ASSERT_TRUE(on<MenuScene>());
    const std::vector<std::string> rows = {"play",     "daily",    "records",
                                           "controls", "settings", "quit"};
    // The web build has no quit row, which is why it stands last in the list: dropping the final
    // entry gives the expected web menu.
    EXPECT_EQ(ids(), WEB ? std::vector<std::string>(rows.begin(), rows.end() - 1) : rows);
    EXPECT_EQ(app->audio->track, "menu");

    press(Key::escape);
    ASSERT_TRUE(on<MenuScene>()) << "Escape does nothing on the main menu";

    // From row 0, two steps down land on row 2, the records.
    press(Key::down);
    press(Key::down);
    press(Key::enter);
    ASSERT_TRUE(on<RecordsScene>());
    press(Key::escape);
    ASSERT_TRUE(on<MenuScene>());

    // Escape built a fresh menu that starts on row 0, so three steps reach row 3, the controls.
    // Had the old row 2 been kept, the same three steps would have passed them.
    press(Key::down);
    press(Key::down);
    press(Key::down);
    press(Key::enter);
    ASSERT_TRUE(on<ControlsScene>());
    press(Key::escape);
    ASSERT_TRUE(on<MenuScene>());
    EXPECT_EQ(on<MenuScene>()->menu.index, 0) << "a new main menu";

    on<MenuScene>()->menu.index = 4;
    press(Key::enter);
    ASSERT_TRUE(on<SettingsScene>());
    press(Key::escape);
    ASSERT_TRUE(on<MenuScene>());

    // Quitting only clears the running flag; the app object stays usable. The flag is set again so
    // that the play row can be tried on the same app.
    if (!WEB) {
        on<MenuScene>()->menu.index = 5;
        press(Key::enter);
        EXPECT_FALSE(app->running);
        app->running = true;
    }
    // Play comes last because it leaves the menus for a match.
    on<MenuScene>()->menu.index = 0;
    press(Key::enter);
    ASSERT_TRUE(on<PlayScene>());
    EXPECT_TRUE(app->game);
    EXPECT_FALSE(stored()) << "walking the menus writes nothing";
}

TEST_F(Menus, TheDailyRowSaysWhyWithoutAServerAndPlaysTheDaysSeedsWithOne) {
    ASSERT_TRUE(app->daily);
    EXPECT_EQ(app->daily->failure, daily::Failure::no_server);
    EXPECT_EQ(daily_line(app->lang, *app->daily, 0), app->lang("daily_no_server"));
    // One step down from row 0 is the daily row. Choosing it with no server must leave the player
    // on the menu.
    press(Key::down);
    press(Key::enter);
    EXPECT_TRUE(on<MenuScene>()) << "no day, no match";

    HandTransport transport;
    // The client talks to a transport that replies only when the test says so, which lets each
    // state of the daily line be looked at in turn: fetching first, then the day itself.
    app->daily = std::make_unique<daily::Client>(&transport, "http://127.0.0.1:9", *app->shelf, 1);
    app->set_scene(std::make_unique<MenuScene>(*app));
    EXPECT_EQ(daily_line(app->lang, *app->daily, 0), app->lang("daily_fetching"));
    // The rules number is taken from this build so that the day matches it. Tier 1 differs from
    // the app's own tier 0, and so a mix-up between the two would show below.
    const std::string day =
        R"({"date": "2026-12-18", "seed": "99", "ambient_seed": "7", "rules": )" +
        std::to_string(RULES_REVISION) + R"(, "tier": 1, "closes": "2026-12-19T00:00:00Z"})";
    transport.answer(200, day);
    // Two hours and five minutes before the day closes.
    EXPECT_EQ(daily_line(app->lang, *app->daily, *daily::parse_utc("2026-12-18T21:55:00Z")),
              app->lang("daily_line", {{"date", "2026-12-18"},
                                       {"tier", 1},
                                       {"left", app->lang("daily_left", {{"h", 2}, {"m", 5}})}}));

    on<MenuScene>()->menu.index = 1;
    press(Key::enter);
    ASSERT_TRUE(on<PlayScene>());
    // Tier and seed come from the day's answer, where the seed travels as text and arrives as the
    // number 99. The player's own tier and ambient seed must not be overwritten by them.
    EXPECT_EQ(app->game->tier, 1);
    EXPECT_EQ(app->game->tally.seed, 99u);
    EXPECT_EQ(app->tier, 0) << "the next match plays at the tier the player chose";
    EXPECT_EQ(app->ambient_seed, std::optional<std::uint64_t>(5));

    app->game->end(Outcome::dead);
    app->show_results(*app->game);
    ASSERT_TRUE(on<ResultsScene>());
    EXPECT_TRUE(on<ResultsScene>()->daily);
    // The replies have to come in this order. The first request registers the player and receives
    // the token; the second carries that token along with the run. Each answer() returns the
    // request it replied to, which is how the test reads the address, the token and the body.
    EXPECT_EQ(transport.answer(201, R"({"id": 1, "token": "t"})").url,
              "http://127.0.0.1:9/api/players");
    const net::Request sent = transport.answer(202, R"({"id": 8, "status": "queued"})");
    EXPECT_EQ(sent.token, "t");
    std::string problem;
    // The body is the encoded replay itself. When decoding fails, the result is empty and the
    // reason is left in the problem text, which the assertion prints.
    const auto replay = decode(sent.body, problem);
    ASSERT_TRUE(replay) << problem;
    EXPECT_EQ(replay->tier, 1);
    EXPECT_FALSE(replay->bot) << "a person's run";
    EXPECT_EQ(daily_send_text(app->lang, *app->daily), app->lang("daily_checking"));

    // An ordinary match after it is nobody's daily run.
    app->new_game();
    app->game->end(Outcome::dead);
    app->show_results(*app->game);
    EXPECT_FALSE(on<ResultsScene>()->daily);
    // The daily client is still in place here, so an empty queue shows that the ordinary match
    // asked the server for nothing.
    EXPECT_TRUE(transport.waiting.empty());
}

TEST_F(Menus, TheBestLineShowsOnlyOnceThereIsABestScore) {
    // The first draw shows that this area is blank without a best score; only then do pixels found
    // there in the second draw prove the line.
    const Rect best_line(300, 206, 360, 22);
    draw_ui();
    EXPECT_FALSE(drawn_in(best_line));
    app->data.best = 1250;
    draw_ui();
    EXPECT_TRUE(drawn_in(best_line));
}

TEST_F(Menus, TheTitleAndItsPortraitsBobTogether) {
    // At t = π/4 the bob is round(sin(π/2) × 4) = 4: everything moves down by four rows
    // against t = 0, the portraits the other way round.
    draw_ui();
    // A copy is needed because the next draw wipes and reuses the same screen.
    const Surface still = app->screen.copy();
    // The arc cosine of -1 is π, so this sets t to π/4.
    app->backdrop->t = std::acos(-1.0) / 4;
    draw_ui();
    // Blank pixels are skipped, since an empty background would match itself at any offset. Of the
    // 200 by 60 pixels compared, more than 200 must have a drawn twin four rows lower.
    int same_row_moved = 0;
    for (int x = 380; x < 580; ++x)
        for (int y = 80; y < 140; ++y)
            if (still.get_at(x, y) != Color{} && still.get_at(x, y) == app->screen.get_at(x, y + 4))
                ++same_row_moved;
    EXPECT_GT(same_row_moved, 200) << "the title is drawn four pixels lower";
}

// The expected volume is checked in the live data, in the audio and in the stored file, so one
// case covers the whole way of a change.
struct VolumeCase {
    double start;
    std::vector<Key> keys;
    double expected;
    const char* label;  // the last label shown on the music row
};

TEST_F(Menus, VolumesMoveInWholeTenthsAndChoosingWrapsToSilence) {
    // Sideways keys stop at the ends, while Enter steps up and wraps from 1.0 to 0.0. In the last
    // case five presses take 0.5 to 1.0 and the sixth must change nothing.
    const std::vector<VolumeCase> cases = {
        {1.0, {Key::right}, 1.0, "100%"},
        {0.0, {Key::left}, 0.0, "0%"},
        {1.0, {Key::enter}, 0.0, "0%"},
        {0.5, {Key::enter}, 0.6, "60%"},
        {0.7, {Key::d}, 0.8, "80%"},
        {0.3, {Key::a}, 0.2, "20%"},
        {0.5,
         {Key::right, Key::right, Key::right, Key::right, Key::right, Key::right},
         1.0,
         "100%"},
    };
    for (const VolumeCase& c : cases) {
        // A new screen for each case starts on row 0, the music, which the key presses below rely
        // on.
        app->set_scene(std::make_unique<SettingsScene>(*app));
        app->data.music = c.start;
        // The folder is removed so that a record found afterwards can only come from this case's
        // presses.
        fs::remove_all(save->dir());
        for (Key k : c.keys) press(k);
        SCOPED_TRACE(c.start);
        EXPECT_DOUBLE_EQ(app->data.music, c.expected);
        EXPECT_DOUBLE_EQ(app->audio->music_volume, c.expected);
        ASSERT_TRUE(stored()) << "every change is written, also one that changes nothing";
        EXPECT_DOUBLE_EQ(stored()->music, c.expected);
        const std::string& label = on<SettingsScene>()->menu.items[0].second;
        EXPECT_NE(label.find(c.label), std::string::npos) << label;
        EXPECT_EQ(on<SettingsScene>()->menu.index, 0);
    }
}

TEST_F(Menus, EveryStepFromTheMiddleShowsAWholeTenth) {
    // Plain adding drifts: 0.7 + 0.1 as doubles is 0.7999999999999999, which would show as 79% if
    // cut to whole per cent. Five steps each way take in both ends of the range.
    for (const Key k : {Key::right, Key::left}) {
        app->set_scene(std::make_unique<SettingsScene>(*app));
        auto* s = on<SettingsScene>();
        s->menu.index = 1;
        app->data.sounds = 0.5;
        std::vector<std::string> seen;
        for (int i = 0; i < 5; ++i) {
            press(k);
            const std::string& label = s->menu.items[1].second;
            // Cuts the label after its first space, which leaves just the percentage to compare,
            // whatever the word before it.
            seen.push_back(label.substr(label.find(' ') + 1));
        }
        const std::vector<std::string> want =
            k == Key::right ? std::vector<std::string>{"60%", "70%", "80%", "90%", "100%"}
                            : std::vector<std::string>{"40%", "30%", "20%", "10%", "0%"};
        EXPECT_EQ(seen, want);
    }
}

TEST_F(Menus, SidewaysKeysOnTheBackRowDoNothing) {
    app->set_scene(std::make_unique<SettingsScene>(*app));
    auto* s = on<SettingsScene>();
    s->menu.index = static_cast<int>(s->menu.items.size()) - 1;
    ASSERT_EQ(s->menu.items[static_cast<std::size_t>(s->menu.index)].first, "back");
    // A copy of all the options, so a sideways key that changed any of them would be noticed.
    // Nothing may be written either, unlike on a volume row, where even a press without effect is
    // stored.
    const save::Data before = app->data;
    for (Key k : {Key::left, Key::right, Key::a, Key::d}) press(k);
    EXPECT_EQ(on<SettingsScene>(), s) << "still the same screen";
    EXPECT_EQ(app->data, before);
    EXPECT_FALSE(stored());
    press(Key::enter);
    EXPECT_TRUE(on<MenuScene>());
}

TEST_F(Menus, ChangingTheLanguageRelabelsInPlaceAndTheMenuFollows) {
    ASSERT_EQ(app->lang.code, "ru");
    app->set_scene(std::make_unique<SettingsScene>(*app));
    auto* s = on<SettingsScene>();
    s->menu.index = 2;
    // This has to be a copy: the labels are replaced in the same menu, and a reference would
    // compare the new ones with themselves.
    const auto russian = s->menu.items;
    press(Key::right);
    EXPECT_EQ(app->lang.code, "en");
    EXPECT_EQ(stored()->lang, "en");
    EXPECT_EQ(s->menu.index, 2);
    ASSERT_EQ(s->menu.items.size(), russian.size());
    for (std::size_t i = 0; i < russian.size(); ++i) {
        // The id stays while the label changes, so the rows still lead to the same places in
        // either language.
        EXPECT_EQ(s->menu.items[i].first, russian[i].first);
        EXPECT_NE(s->menu.items[i].second, russian[i].second) << "row " << i << " relabelled";
    }
    EXPECT_EQ(s->menu.items[2].second, "Language: English");
    press(Key::escape);
    ASSERT_TRUE(on<MenuScene>());
    EXPECT_EQ(on<MenuScene>()->menu.items[0].second, app->lang("play"));
    EXPECT_EQ(on<MenuScene>()->menu.items[0].second, "Play");
}

TEST_F(Menus, MatchTimesShowAsMinutesAndTwoDigitSeconds) {
    // Seconds are cut, not rounded: 59.9 stays at 0:59, and 247.5 is four minutes and 7.5 seconds,
    // shown as 4:07. Minutes get no leading zero.
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "0:00"}, {59.9, "0:59"}, {61, "1:01"}, {247.5, "4:07"}, {600, "10:00"}, {750, "12:30"}};
    for (const auto& [seconds, shown] : cases) EXPECT_EQ(clock_time(seconds), shown) << seconds;
}

// Starts from a match whose figures are set by hand, so the results can be checked without playing
// one.
class Results : public Menus {
  protected:
    void SetUp() override {
        Menus::SetUp();
        // The match is given the fixture's own generator by address, so the generator has to live
        // as long as the match is in use.
        app->new_game(&rng);
        // Shares ownership with the app, which keeps this match alive after the app has dropped or
        // replaced it.
        match = app->game;
        match->wave = 7;
        match->kills = 123;
        match->score = 4560;
        match->time = 61.5;
        match->result = Outcome::dead;
    }
    void TearDown() override {
        // Lets go of the test's share of the match before the app is taken down.
        match.reset();
        Menus::TearDown();
    }
    Rng rng{7};
    std::shared_ptr<Game> match;
};

TEST_F(Results, ABetterScoreIsStoredBeforeTheScreenIsDrawn) {
    // One point below the match's 4560, the smallest gap that still makes a record.
    app->data.best = 4559;
    app->show_results(*match);
    auto* r = on<ResultsScene>();
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->record);
    EXPECT_FALSE(r->victory);
    ASSERT_TRUE(stored());
    EXPECT_EQ(stored()->best, 4560);
    // These follow from SetUp: wave 7 is shown out of 10, 61.5 seconds is cut to 1:01, and the
    // score is grouped in thousands with a space.
    const std::vector<std::string> values = {"7/10", "123", "1", "1:01", "4 560"};
    ASSERT_EQ(r->rows.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(r->rows[i].second, values[i]);
    EXPECT_EQ(r->rows[3].first, app->lang("stat_time"));
    draw_ui();
    EXPECT_TRUE(drawn_in(Rect(380, 374, 200, 20))) << "the new-record line";
}

TEST_F(Results, AnEqualScoreIsNoRecord) {
    // A record needs a strictly higher score, so 4560 against 4560 is none, even with a victory.
    app->data.best = 4560;
    match->result = Outcome::victory;
    app->show_results(*match);
    auto* r = on<ResultsScene>();
    EXPECT_TRUE(r->victory);
    EXPECT_FALSE(r->record);
    // The victory opens the next tier; the best stays as it was.
    ASSERT_TRUE(stored());
    EXPECT_EQ(stored()->best, 4560);
    // Tier 0 was won, so 0 is stored as the highest tier won; a fresh record holds -1.
    EXPECT_EQ(stored()->tier_won, 0);
    draw_ui();
    EXPECT_FALSE(drawn_in(Rect(380, 374, 200, 20)));
}

TEST_F(Results, EscapeWaitsAndTheRowsLeadToANewMatchOrTheMenu) {
    app->show_results(*match);
    // The results take presses once they have been seen.
    app->current_scene().update(SCREEN_SETTLE);
    press(Key::escape);
    ASSERT_TRUE(on<ResultsScene>());
    press(Key::enter);
    ASSERT_TRUE(on<PlayScene>());
    // The fixture still holds the old match, so the new one cannot have been given the same
    // address and comparing pointers is enough.
    EXPECT_NE(app->game, match) << "again is a new match";
    EXPECT_EQ(app->game->wave, 1);

    app->show_results(*app->game);
    // Each results screen waits on its own, so this new one has to be settled again before it
    // takes the presses.
    app->current_scene().update(SCREEN_SETTLE);
    press(Key::down);
    press(Key::enter);
    EXPECT_TRUE(on<MenuScene>());
    EXPECT_FALSE(app->game) << "the match is dropped";
}

TEST_F(Results, TheBackdropGoesOnFromWhereTheMatchFoundIt) {
    app->set_scene(std::make_unique<MenuScene>(*app));
    app->frame(0.5);
    // The menu has already run for half a second, so a backdrop that started again from zero would
    // be caught as well as one that kept moving.
    const double before = app->backdrop->t;
    app->new_game(&rng);
    // Half a second of match time in thirty frames, none of which may reach the backdrop.
    for (int i = 0; i < 30; ++i) app->frame(1.0 / 60);
    EXPECT_DOUBLE_EQ(app->backdrop->t, before) << "the backdrop stands still in a match";
    app->to_menu();
    app->frame(0.25);
    EXPECT_DOUBLE_EQ(app->backdrop->t, before + 0.25);
}

}  // namespace
}  // namespace vontrel
