// Every screen in every language the game speaks and in the pseudo-language, whose texts are
// longer than any translation's: no text leaves the box it belongs to (a button, a card, a
// panel, the screen), and no two texts cover each other.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_records.h"
#include "app/daily.h"
#include "app/history.h"
#include "app/options.h"
#include "headless.h"
#include "rules/game.h"
#include "rules/random.h"
#include "rules/tiers.h"
#include "view/i18n.h"
#include "view/pictures.h"
#include "view/ui.h"

namespace vontrel {
namespace {

// Left and top come first, then width×height. The test of the fault finder looks for the start of
// this form, \"(330,\", so a change here has to be made there too.
std::string describe(const Rect& r) {
    return "(" + std::to_string(r.left()) + "," + std::to_string(r.top()) + " " +
           std::to_string(r.width()) + "×" + std::to_string(r.height()) + ")";
}

// What is wrong with the texts of one drawing, a line for each fault.
std::vector<std::string> layout_faults(const std::vector<PlacedText>& texts) {
    // Faults of boxes come before overlaps, whatever the drawing order, and the test with two
    // planted faults reads them by that order.
    std::vector<std::string> faults;
    for (const PlacedText& t : texts)
        if (!t.box.contains(t.rect))
            faults.push_back("'" + t.value + "' " + describe(t.rect) + " leaves its box " +
                             describe(t.box));
    // The inner loop starts after i, so a pair is reported once and no text is compared with
    // itself.
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            if (texts[i].rect.colliderect(texts[j].rect))
                faults.push_back("'" + texts[i].value + "' " + describe(texts[i].rect) +
                                 " overlaps '" + texts[j].value + "' " + describe(texts[j].rect));
    return faults;
}

// A finished run with something in every part of its details.
history::Run sample_run(int tier, bool endless, Outcome result) {
    history::Run r;
    r.date = "2026-12-16T10:42:07Z";
    r.result = result;
    // An endless run goes past the ten waves of an ordinary one, so its number is 23 here.
    r.wave = endless ? 23 : 10;
    r.score = 1234567;
    r.kills = 999;
    r.level = 27;
    // A tenth of a second short of an hour, which needs two digits for the minutes and two for the
    // seconds.
    r.time = 3599.9;
    r.tier = tier;
    r.endless = endless;
    r.weapons = {WeaponId::sword, WeaponId::lance, WeaponId::wand};
    r.stats.dealt = {12345, 6789, 4321};
    for (int& k : r.stats.kills) k = 888;
    for (int& t : r.stats.taken) t = 47;
    r.stats.hearts = 88;
    r.stats.healed = 57;
    r.stats.peak_foes = 123;
    // The largest value of 64 unsigned bits, 2^64 - 1. Its twenty digits are the widest a seed can
    // be.
    r.stats.seed = 18446744073709551615u;
    r.stats.ambient_seed = 18446744073709551615u;
    for (int w = 0; w < 10; ++w) {
        r.wave_times.push_back(99.9);
        // The remainder wraps round the pool, so the index stays valid even if the pool has fewer
        // than ten cards.
        r.stats.cards.push_back(POOL[static_cast<std::size_t>(w) % POOL.size()].id);
    }
    return r;
}

// One state of the daily run's client, as the main menu's line and the results' column show it.
struct DailyState {
    const char* name;
    daily::Client::State state;
    daily::Failure failure;
    daily::Client::Send send;
    // Differs from none only in the rows of the table whose `send` is failed.
    daily::Failure send_failure;
    // Empty in the table unless `send` is verified; then it is \"ranked\" or \"practice\".
    const char* entry;
    std::int64_t rank;  // 0: not read yet
};

using State = daily::Client::State;
using Send = daily::Client::Send;
using Failure = daily::Failure;
// clang-format off
constexpr DailyState DAILY_STATES[] = {
    // name                 | state           | failure              | send           | send failure        | entry      | rank
    {"fetching",            State::fetching,  Failure::none,        Send::none,      Failure::none,       "",         0},
    {"no server",           State::failed,    Failure::no_server,   Send::none,      Failure::none,       "",         0},
    {"offline",             State::failed,    Failure::offline,     Send::none,      Failure::none,       "",         0},
    {"server error",        State::failed,    Failure::server,      Send::none,      Failure::none,       "",         0},
    {"unreadable",          State::failed,    Failure::unreadable,  Send::none,      Failure::none,       "",         0},
    {"other rules",         State::failed,    Failure::other_rules, Send::none,      Failure::none,       "",         0},
    {"ready",               State::ready,     Failure::none,        Send::none,      Failure::none,       "",         0},
    {"sending",             State::ready,     Failure::none,        Send::sending,   Failure::none,       "",         0},
    {"checking",            State::ready,     Failure::none,        Send::queued,    Failure::none,       "",         0},
    {"ranked",              State::ready,     Failure::none,        Send::verified,  Failure::none,       "ranked",   8888},
    {"verified",            State::ready,     Failure::none,        Send::verified,  Failure::none,       "ranked",   0},
    {"practice",            State::ready,     Failure::none,        Send::verified,  Failure::none,       "practice", 0},
    {"refused",             State::ready,     Failure::none,        Send::rejected,  Failure::none,       "",         0},
    {"kept for later",      State::ready,     Failure::none,        Send::failed,    Failure::offline,    "",         0},
    {"not kept",            State::ready,     Failure::none,        Send::failed,    Failure::not_kept,   "",         0},
    {"no verdict",          State::ready,     Failure::none,        Send::failed,    Failure::unanswered, "",         0},
};
// clang-format on

class ScreenLayout : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the lines below would go on to use an app that may not be there.
        if (HasFatalFailure()) return;
        app->ambient_seed = 5;
        app->data.best = 1234567;
        app->data.tier_won = 2;
    }

    // A match at `tier` on its play screen.
    Game& match(int tier = 0) {
        // The seed is the same each time, so a fault found once comes up again on the next run.
        // The reference returned belongs to the app's present match and must not be used after
        // another call, which puts a new match in its place.
        Rng rng(7);
        app->tier = tier;
        app->new_game(&rng);
        return *app->game;
    }
    // The cast is to a reference, so it throws std::bad_cast when another screen is on show.
    PlayScene& play() { return dynamic_cast<PlayScene&>(app->current_scene()); }

    // The daily run's client in state `d`, on the day of a top tier that closes in a day, with
    // a board around the run when it was ranked.
    void set_daily(const DailyState& d) {
        // The client's fields are written directly, so every state can be shown without a server
        // and without waiting for an answer.
        daily::Client& c = *app->daily;
        c.state = d.state;
        c.failure = d.failure;
        c.day.date = "2026-12-18";
        c.day.tier = TIER_TOP;
        // 82800 + 3540 + 30 = 86370 seconds from now, just under a day. The 30 spare seconds keep
        // the whole minutes left at 1439 while the screens are being drawn.
        c.day.closes_at = static_cast<std::int64_t>(std::time(nullptr)) + 23 * 3600 + 59 * 60 + 30;
        c.send = d.send;
        c.send_failure = d.send_failure;
        c.entry = d.entry;
        c.reason = "checksum_mismatch";
        c.run = 40003;
        c.score = 1234567;
        // The table's 0 becomes an empty optional, so \"not read yet\" never reaches the screen as
        // a rank of 0.
        c.rank = d.rank != 0 ? std::optional<std::int64_t>(d.rank) : std::nullopt;
        // The same client serves one state after another; without this the rows of a ranked state
        // would still be there in the states after it.
        c.board.clear();
        // The ranks start two above the run's own. With rank 8888 the first row is 8886, and the
        // third, i = 2, has rank 8888 and run 40003, the number given to c.run above.
        if (d.rank != 0)
            for (std::int64_t i = 0; i < 2 * static_cast<std::int64_t>(daily::BOARD_AROUND) + 1;
                 ++i)
                c.board.push_back({d.rank - 2 + i, "Player " + std::to_string(4821 + i),
                                   1234567 - 1000 * i, 10, 600, 40001 + i});
    }

    // The faults of the screen shown now, each line naming `screen`.
    std::vector<std::string> check(const std::string& screen) {
        app->screen.fill(Color{});
        // The log collects texts while it exists, so it has to be made before draw_ui is called.
        // Only the drawing runs here, no update, so the screen is judged in exactly the state the
        // caller set.
        TextLog log;
        app->current_scene().draw_ui(app->screen);
        std::vector<std::string> faults = layout_faults(log.texts);
        // A screen that draws no text would pass both checks, so silence counts as a fault of its
        // own.
        if (log.texts.empty()) faults.push_back("no text drawn");
        for (std::string& f : faults) f = app->lang.code + ", " + screen + ": " + f;
        return faults;
    }

    // Every screen in the present language, in the states that show the most words.
    std::vector<std::string> every_screen() {
        // Screens are put into their states by setting fields, not by playing, and the faults of
        // all of them are gathered so that one bad screen does not hide the next.
        std::vector<std::string> faults;
        const auto add = [&](const std::string& screen) {
            for (std::string& f : check(screen)) faults.push_back(std::move(f));
        };
        // The main menu with the daily run's line in each of its states.
        app->set_scene(std::make_unique<MenuScene>(*app));
        for (const DailyState& d : DAILY_STATES) {
            set_daily(d);
            add(std::string("main menu, daily ") + d.name);
        }
        // Settings with no daily server, and with one too long to show whole.
        for (const char* server :
             {"", "https://daily.vontrel.example.org/a/very/long/path/to/it"}) {
            app->data.server = server;
            app->set_scene(std::make_unique<SettingsScene>(*app));
            add(std::string("settings, server '") + server + "'");
        }
        // Cleared before the copy below is taken, so that restoring the copy does not bring the
        // long address back.
        app->data.server.clear();
        // Accessibility with every value of every row once.
        const save::Data kept = app->data;
        // The threat colours set the number of passes and the other lists wrap round by the
        // remainder: at i = 3 a list of two values uses index 1. Every value is reached only while
        // no other list is longer than THREAT_COLOURS; a longer one would need more passes.
        for (std::size_t i = 0; i < THREAT_COLOURS.size(); ++i) {
            save::Data& data = app->data;
            data.shake = static_cast<ShakeLevel>(i % SHAKE_LEVELS.size());
            data.flashes = static_cast<Flashes>(i % FLASH_LEVELS.size());
            data.auto_attack = i % 2 == 1;
            data.scaling = static_cast<Scaling>(i % SCALINGS.size());
            data.game_speed = GAME_SPEEDS[i % GAME_SPEEDS.size()];
            data.damage_numbers = static_cast<DamageNumbers>(i % DAMAGE_NUMBERS.size());
            data.own_effects = OWN_EFFECTS[i % OWN_EFFECTS.size()];
            data.threat_colour = static_cast<ThreatColour>(i);
            app->set_scene(std::make_unique<AccessibilityScene>(*app));
            add("accessibility, values " + std::to_string(i));
        }
        // Gives back the settings from before the loop, so that the screens that follow are not
        // drawn with the last mixture of values.
        app->data = kept;
        auto keys = std::make_unique<KeysScene>(*app);
        // The message is written straight into the scene, which saves going through the key prompt
        // to get it.
        keys->message = app->lang("keys_moved", {{"key", app->lang("key_Keypad 0")},
                                                 {"from", app->lang("action_attack")}});
        app->set_scene(std::move(keys));
        add("keys");
        app->set_scene(std::make_unique<ControlsScene>(*app));
        add("controls");
        // Goes one row beyond the last tier, so the row under the tiers is highlighted once as
        // well.
        for (int row = 0; row <= TIER_TOP + 1; ++row) {
            auto tiers = std::make_unique<TierScene>(*app);
            tiers->menu.index = row;
            app->set_scene(std::move(tiers));
            add("tier picker, row " + std::to_string(row));
        }

        // Every card, three at a time, the last three with the first selected.
        for (std::size_t first = 0; first < POOL.size(); first += 3) {
            Game& g = match();
            g.state = MatchState::upgrade;
            g.offer.clear();
            // The remainder fills the last offer from the start of the pool. A pool of ten, say,
            // would give offers starting at 0, 3, 6 and 9, the last made of cards 9, 0 and 1.
            for (std::size_t i = 0; i < 3; ++i)
                g.offer.push_back(POOL[(first + i) % POOL.size()].id);
            add("cards from " + std::string(name(g.offer[0])));
        }
        {
            // One match serves three pictures, each adding to the one before: the fight, then the
            // pause over it, then the question over the pause. The order matters, because nothing
            // is switched off in between.
            Game& g = match(TIER_TOP);
            g.state = MatchState::fight;
            g.score = 1234567;
            add("heads-up display");
            g.paused = true;
            add("pause");
            play().asking = true;
            add("leaving question");
        }
        for (const Outcome outcome : {Outcome::victory, Outcome::dead}) {
            // Each outcome gets a new match, since the one before it has already been ended.
            Game& g = match(outcome == Outcome::victory ? 2 : 0);
            g.score = 1234567;
            g.end(outcome);
            app->set_scene(std::make_unique<ResultsScene>(
                *app, g, std::make_shared<const history::Run>(sample_run(g.tier, false, outcome))));
            add(outcome == Outcome::victory ? "results of a victory" : "results of a defeat");
        }
        {
            // A slowed endless run's line, and the daily run's column in each state of its
            // sending.
            Game& g = match(TIER_TOP);
            g.score = 1234567;
            g.end(Outcome::dead);
            history::Run run = sample_run(g.tier, true, Outcome::dead);
            run.assisted = true;
            // This makes a copy, so anything the screen should show, such as `assisted`, has to be
            // set on `run` before this line.
            const auto shown = std::make_shared<const history::Run>(run);
            app->set_scene(std::make_unique<ResultsScene>(*app, g, shown));
            add("results of a slowed endless run");
            for (const DailyState& d : DAILY_STATES)
                if (d.send != Send::none) {
                    set_daily(d);
                    auto results = std::make_unique<ResultsScene>(*app, g, shown);
                    // Set before the screen is shown, as it is what turns these results into those
                    // of the daily run.
                    results->daily = true;
                    app->set_scene(std::move(results));
                    add(std::string("results of the daily run, ") + d.name);
                }
        }
        {
            history::Run run = sample_run(3, true, Outcome::dead);
            run.assisted = true;
            app->set_scene(std::make_unique<DetailsScene>(
                *app, std::make_shared<const history::Run>(run), nullptr, false));
            add("details");
        }

        auto records = std::make_unique<RecordsScene>(*app);
        for (int i = 0; i < RecordsScene::ROWS; ++i) {
            // The remainders mix the cases, so that neighbouring rows differ. Row 0 is a victory
            // in an endless run at tier 0; row 1 a defeat at tier 1 that was not endless but was
            // assisted.
            records->best.push_back(
                sample_run(i % 3, i % 2 == 0, i % 4 == 0 ? Outcome::victory : Outcome::dead));
            records->best.back().assisted = i % 3 == 1;
            records->latest.push_back(sample_run(0, false, Outcome::dead));
        }
        // Three kinds of tier take turns: with t % 3 at 0 both runs are there, at 1 only the
        // ordinary one, and at 2 neither, so empty places are drawn too.
        for (std::size_t t = 0; t < records->tiers.size(); ++t)
            if (t % 3 != 2) {
                records->tiers[t].ten = sample_run(static_cast<int>(t), false, Outcome::victory);
                if (t % 3 == 0)
                    records->tiers[t].endless =
                        sample_run(static_cast<int>(t), true, Outcome::dead);
            }
        records->victories = 1234;
        // Kept because the unique_ptr is empty after the move. The app owns the scene from then
        // on, and the pointer holds as long as that scene is on show.
        RecordsScene* shown = records.get();
        app->set_scene(std::move(records));
        for (const RecordsScene::Tab tab : RecordsScene::TABS) {
            // Only the tab changes; the scene and its runs stay the same for each picture.
            shown->tab = tab;
            add("records, tab " + std::to_string(static_cast<int>(tab)));
        }
        return faults;
    }
};

TEST_F(ScreenLayout, EveryScreenHoldsItsTextsInEveryLanguage) {
    std::vector<std::string> codes(LANGUAGES.begin(), LANGUAGES.end());
    codes.emplace_back(PSEUDO_LANGUAGE);
    for (const std::string& code : codes) {
        // The language in use and the one saved in the settings are changed together, so that a
        // screen reading either of them shows the same one.
        app->lang = Lang(code);
        app->data.lang = code;
        // The hints name the keyboard's keys, then a pad's buttons, whose names are the longest.
        for (const Device device : {Device::keyboard, Device::pad}) {
            app->input.device = device;
            app->input.pad = PadType::playstation;
            // ADD_FAILURE lets the test go on, so one run lists the faults of every language and
            // both devices.
            for (const std::string& fault : every_screen())
                ADD_FAILURE() << (device == Device::pad ? "pad, " : "") << fault;
        }
    }
}

// Tests the fault finder itself: without it, the test above would also pass if layout_faults found
// nothing at all.
TEST_F(ScreenLayout, ATextTooLongForItsRowAndTextsOnTopOfEachOtherAreFound) {
    Surface screen = Surface::opaque(SCREEN_W, SCREEN_H);
    TextLog log;
    // The menu is centred on x = 480 and its long row's box starts at 330, 150 to the left. Forty
    // wide letters do not fit in it, while \"ok\" does and must not be reported.
    Menu({{"short", "ok"}, {"long", std::string(40, 'W')}}, {480, 270}).draw(screen);
    text(screen, "first", {100, 100});
    // Only 10 to the right of \"first\" and 4 below it, so the two texts cover each other. Both
    // are far from the menu, so they add no fault with its rows.
    text(screen, "second", {110, 104});
    const std::vector<std::string> faults = layout_faults(log.texts);
    // The exact count matters as much as the two messages: a third fault would mean that a text in
    // its proper place was reported. It is asserted because the lines below index into the list.
    ASSERT_EQ(faults.size(), 2u) << ::testing::PrintToString(faults);
    EXPECT_NE(faults[0].find("'WWWW"), std::string::npos) << faults[0];
    EXPECT_NE(faults[0].find("leaves its box (330,"), std::string::npos) << faults[0];
    EXPECT_NE(faults[1].find("'first'"), std::string::npos) << faults[1];
    EXPECT_NE(faults[1].find("overlaps 'second'"), std::string::npos) << faults[1];
}

TEST_F(ScreenLayout, TheLogHoldsTheInkedRectangleAndTheInnermostBox) {
    Surface screen = Surface::opaque(SCREEN_W, SCREEN_H);
    TextLog log;
    const Rect drawn = text(screen, "Ab", {200, 100});
    {
        // A TextBox holds for as long as the object lives. With two alive, the text drawn belongs
        // to the inner one, and the end of the block removes both.
        const TextBox outer(Rect(0, 0, 500, 300));
        const TextBox inner(Rect(10, 10, 50, 50));
        text(screen, "x", {20, 20});
    }
    text(screen, "", {300, 300});  // an empty text covers nothing
    ASSERT_EQ(log.texts.size(), 2u);
    // The log's rectangle lies inside the one text() returns and is lower, since it covers only
    // the rows with ink. Overlaps are therefore judged by the letters and not by the height of the
    // line.
    EXPECT_TRUE(drawn.contains(log.texts[0].rect));
    EXPECT_LT(log.texts[0].rect.height(), drawn.height()) << "the line's empty rows are left out";
    // No TextBox was alive when this text was drawn, so its box is the whole surface.
    EXPECT_EQ(log.texts[0].box, screen.get_rect());
    EXPECT_EQ(log.texts[1].box, Rect(10, 10, 50, 50));
}

}  // namespace
}  // namespace vontrel
