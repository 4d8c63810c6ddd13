// Every screen in every language the game speaks and in the pseudo-language, whose texts are
// longer than any translation's: no text leaves the box it belongs to (a button, a card, a
// panel, the screen), and no two texts cover each other.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/app_records.h"
#include "app/history.h"
#include "headless.h"
#include "rules/game.h"
#include "rules/random.h"
#include "rules/tiers.h"
#include "view/i18n.h"
#include "view/ui.h"

namespace vontrel {
namespace {

std::string describe(const Rect& r) {
    return "(" + std::to_string(r.left()) + "," + std::to_string(r.top()) + " " +
           std::to_string(r.width()) + "×" + std::to_string(r.height()) + ")";
}

// What is wrong with the texts of one drawing, a line for each fault.
std::vector<std::string> layout_faults(const std::vector<PlacedText>& texts) {
    std::vector<std::string> faults;
    for (const PlacedText& t : texts)
        if (!t.box.contains(t.rect))
            faults.push_back("'" + t.value + "' " + describe(t.rect) + " leaves its box " +
                             describe(t.box));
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
    r.wave = endless ? 23 : 10;
    r.score = 1234567;
    r.kills = 999;
    r.level = 27;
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
    r.stats.seed = 18446744073709551615u;
    r.stats.ambient_seed = 18446744073709551615u;
    for (int w = 0; w < 10; ++w) {
        r.wave_times.push_back(99.9);
        r.stats.cards.push_back(POOL[static_cast<std::size_t>(w) % POOL.size()].id);
    }
    return r;
}

class ScreenLayout : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        if (HasFatalFailure()) return;
        app->ambient_seed = 5;
        app->data.best = 1234567;
        app->data.tier_won = 2;
    }

    // A match at `tier` on its play screen.
    Game& match(int tier = 0) {
        Rng rng(7);
        app->tier = tier;
        app->new_game(&rng);
        return *app->game;
    }
    PlayScene& play() { return dynamic_cast<PlayScene&>(app->current_scene()); }

    // The faults of the screen shown now, each line naming `screen`.
    std::vector<std::string> check(const std::string& screen) {
        app->screen.fill(Color{});
        TextLog log;
        app->current_scene().draw_ui(app->screen);
        std::vector<std::string> faults = layout_faults(log.texts);
        if (log.texts.empty()) faults.push_back("no text drawn");
        for (std::string& f : faults) f = app->lang.code + ", " + screen + ": " + f;
        return faults;
    }

    // Every screen in the present language, in the states that show the most words.
    std::vector<std::string> every_screen() {
        std::vector<std::string> faults;
        const auto add = [&](const std::string& screen) {
            for (std::string& f : check(screen)) faults.push_back(std::move(f));
        };
        app->set_scene(std::make_unique<MenuScene>(*app));
        add("main menu");
        app->set_scene(std::make_unique<SettingsScene>(*app));
        add("settings");
        app->set_scene(std::make_unique<AccessibilityScene>(*app));
        add("accessibility");
        auto keys = std::make_unique<KeysScene>(*app);
        keys->message = app->lang("keys_moved", {{"key", app->lang("key_Keypad 0")},
                                                 {"from", app->lang("action_attack")}});
        app->set_scene(std::move(keys));
        add("keys");
        app->set_scene(std::make_unique<ControlsScene>(*app));
        add("controls");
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
            for (std::size_t i = 0; i < 3; ++i)
                g.offer.push_back(POOL[(first + i) % POOL.size()].id);
            add("cards from " + std::string(name(g.offer[0])));
        }
        {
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
            Game& g = match(outcome == Outcome::victory ? 2 : 0);
            g.score = 1234567;
            g.end(outcome);
            app->set_scene(std::make_unique<ResultsScene>(
                *app, g, std::make_shared<const history::Run>(sample_run(g.tier, false, outcome))));
            add(outcome == Outcome::victory ? "results of a victory" : "results of a defeat");
        }
        app->set_scene(std::make_unique<DetailsScene>(
            *app, std::make_shared<const history::Run>(sample_run(3, true, Outcome::dead)), nullptr,
            false));
        add("details");

        auto records = std::make_unique<RecordsScene>(*app);
        for (int i = 0; i < RecordsScene::ROWS; ++i) {
            records->best.push_back(
                sample_run(i % 3, i % 2 == 0, i % 4 == 0 ? Outcome::victory : Outcome::dead));
            records->latest.push_back(sample_run(0, false, Outcome::dead));
        }
        for (std::size_t t = 0; t < records->tiers.size(); ++t)
            if (t % 3 != 2) {
                records->tiers[t].ten = sample_run(static_cast<int>(t), false, Outcome::victory);
                if (t % 3 == 0)
                    records->tiers[t].endless =
                        sample_run(static_cast<int>(t), true, Outcome::dead);
            }
        records->victories = 1234;
        RecordsScene* shown = records.get();
        app->set_scene(std::move(records));
        for (const RecordsScene::Tab tab : RecordsScene::TABS) {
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
        app->lang = Lang(code);
        app->data.lang = code;
        for (const std::string& fault : every_screen()) ADD_FAILURE() << fault;
    }
}

TEST_F(ScreenLayout, ATextTooLongForItsRowAndTextsOnTopOfEachOtherAreFound) {
    Surface screen = Surface::opaque(SCREEN_W, SCREEN_H);
    TextLog log;
    Menu({{"short", "ok"}, {"long", std::string(40, 'W')}}, {480, 270}).draw(screen);
    text(screen, "first", {100, 100});
    text(screen, "second", {110, 104});
    const std::vector<std::string> faults = layout_faults(log.texts);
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
        const TextBox outer(Rect(0, 0, 500, 300));
        const TextBox inner(Rect(10, 10, 50, 50));
        text(screen, "x", {20, 20});
    }
    text(screen, "", {300, 300});  // an empty text covers nothing
    ASSERT_EQ(log.texts.size(), 2u);
    EXPECT_TRUE(drawn.contains(log.texts[0].rect));
    EXPECT_LT(log.texts[0].rect.height(), drawn.height()) << "the line's empty rows are left out";
    EXPECT_EQ(log.texts[0].box, screen.get_rect());
    EXPECT_EQ(log.texts[1].box, Rect(10, 10, 50, 50));
}

}  // namespace
}  // namespace vontrel
