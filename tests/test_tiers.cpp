// Danger tiers and endless waves: the table's rules as a match meets them, a victory going on,
// and what a run of them leaves in the records.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "app/cli.h"
#include "app/history.h"
#include "app/save.h"
#include "match.h"
#include "names.h"
#include "rules/boss.h"
#include "rules/tiers.h"

namespace vontrel {
namespace {

// Each expected row is the product of all the rows up to it, written out in full. A tier that
// replaced the rows below it instead of building on them would fail at tier 2, where health must
// still be 1.12 next to the new speed of 1.1.
TEST(Tiers, EachTierAddsItsRowToEveryRowBelow) {
    struct Case {
        int tier;
        Danger expected;
    };
    // The numbers are positional: health, speed, crowd, hearts, blow, boss. Blow is an amount
    // added to a hit, so its neutral value is 0, while the others are factors and rest at 1. A
    // change in the field order of Danger has to be repeated in these rows.
    const Danger t1{1.12, 1, 1, 1, 0, 1};
    const Danger t2{1.12, 1.1, 1, 1, 0, 1};
    const Case cases[] = {
        {-1, Danger{}},  // below the first: the first
        {0, Danger{}},
        {1, t1},
        {2, t2},
        {3, {1.12, 1.1, 1.25, 1, 0, 1}},
        {4, {1.12, 1.1, 1.25, 0.5, 0, 1}},
        {5, {1.12, 1.1, 1.25, 0.5, 1, 1.3}},
        {9, {1.12, 1.1, 1.25, 0.5, 1, 1.3}},  // above the top: the top
    };
    for (const Case& c : cases) {
        const Danger d = danger(c.tier);
        EXPECT_DOUBLE_EQ(d.health, c.expected.health) << c.tier;
        EXPECT_DOUBLE_EQ(d.speed, c.expected.speed) << c.tier;
        EXPECT_DOUBLE_EQ(d.crowd, c.expected.crowd) << c.tier;
        EXPECT_DOUBLE_EQ(d.hearts, c.expected.hearts) << c.tier;
        EXPECT_EQ(d.blow, c.expected.blow) << c.tier;
        EXPECT_DOUBLE_EQ(d.boss, c.expected.boss) << c.tier;
    }
}

// What Spawner(wave, …, crowd) sends of each kind, in any order.
std::map<EnemyKind, int> crowded(int wave, double crowd) {
    // A fixed seed makes two calls with the same wave and crowd comparable, and counting by kind
    // drops the order in which the seed has shuffled the queue.
    Rng rng(5);
    std::map<EnemyKind, int> sent;
    // The loop reads a member of a temporary Spawner. Binding the range to that data member keeps
    // the whole temporary alive until the loop ends; a getter returning a reference would not.
    for (EnemyKind kind : Spawner(wave, rng, crowd).queue) ++sent[kind];
    return sent;
}

TEST(Tiers, ACrowdedWaveSendsMoreOfEveryKindButTheBoss) {
    // The range covers the ten waves of the table, the endless waves up to the boss's first
    // return, and one wave after it, so both sources of a wave meet the crowd factor.
    for (int wave = 1; wave <= WAVES_TOTAL + ENDLESS_BOSS_EVERY + 1; ++wave) {
        const std::map<EnemyKind, int> plain = crowded(wave, 1);
        std::map<EnemyKind, int> expected;
        for (const auto& [kind, count] : plain)
            expected[kind] =
                kind == EnemyKind::boss ? 1 : static_cast<int>(std::nearbyint(count * 1.25));
        // Whole maps are compared, so a kind that appears or vanishes under the crowd factor fails
        // just as a wrong count does. Rounding is half to even: 8 slimes give 10, 2 cyclopes give
        // 2.5 and so 2, and a single foe gives 1.25 and stays 1.
        EXPECT_EQ(crowded(wave, 1.25), expected) << "wave " << wave;
    }
    EXPECT_EQ(crowded(1, 1.25).at(EnemyKind::slime), 10) << "eight slimes";
    EXPECT_EQ(crowded(7, 1.25).at(EnemyKind::cyclop), 2) << "two cyclopes: 2.5 rounds to even";
}

TEST(Tiers, EndlessWavesGrowAndTheBossReturnsEveryFifth) {
    EXPECT_TRUE(endless_wave(WAVES_TOTAL).empty()) << "the ten are the table's";
    // The total of the last wave without a boss. Boss waves skip the update, so wave 16 is
    // measured against wave 14 and not against the lone boss of wave 15.
    int last = 0;
    for (int n = WAVES_TOTAL + 1; n <= WAVES_TOTAL + 12; ++n) {
        const auto sends = endless_wave(n);
        int total = 0;
        for (const auto& [kind, count] : sends) total += count;
        if (boss_wave(n)) {
            // This has to be fatal, as the next check reads the first entry.
            ASSERT_EQ(sends.size(), 1u) << n;
            EXPECT_EQ(sends[0].first, EnemyKind::boss) << n;
            continue;
        }
        EXPECT_EQ(sends.size(), ENDLESS_MIX.size()) << "every kind comes, wave " << n;
        EXPECT_GT(total, last) << n;
        last = total;
    }
    EXPECT_TRUE(boss_wave(WAVES_TOTAL));
    EXPECT_FALSE(boss_wave(WAVES_TOTAL + 4));
    EXPECT_TRUE(boss_wave(WAVES_TOTAL + 5));
    EXPECT_TRUE(boss_wave(WAVES_TOTAL + 10));
    // Returns are counted from after the tenth wave: the boss met there is not one of them, and by
    // wave 20 it has come back on 15 and 20.
    EXPECT_EQ(boss_returns(WAVES_TOTAL), 0);
    EXPECT_EQ(boss_returns(WAVES_TOTAL + 10), 2);
    EXPECT_DOUBLE_EQ(endless_health(WAVES_TOTAL), 1);
    EXPECT_GT(endless_health(WAVES_TOTAL + 2), endless_health(WAVES_TOTAL + 1));
    // The extra blow comes in steps: nothing up to the wave before the first full
    // ENDLESS_BLOW_EVERY, then one whole ENDLESS_BLOW.
    EXPECT_EQ(endless_blow(WAVES_TOTAL + ENDLESS_BLOW_EVERY - 1), 0);
    EXPECT_EQ(endless_blow(WAVES_TOTAL + ENDLESS_BLOW_EVERY), ENDLESS_BLOW);
}

// A match at a tier, on the same seeds as every other match test.
class TierTest : public MatchTest {
  protected:
    // Replaces the fixture's match with one at the given tier. The tier is set on the app first
    // because new_game hands it to the match, and the fixture's own pointer is taken again
    // afterwards so that it does not stay on the match before. Anything measured on the earlier
    // match must be read before this call.
    void at_tier(int tier) {
        app->tier = tier;
        rng = Rng(7);  // the seed every match test starts from
        app->new_game(&rng);
        game = app->game;
        g().cues.clear();
    }
    // The slime stays in the match as the last enemy sprite, and the callers count on that when
    // they read its speed right afterwards.
    double slime_health() {
        g().add_enemy(EnemyKind::slime, {200, 200});
        return g().enemies.sprites().back()->max_hp;
    }
    // Wins the last of the ten waves and lets the results come.
    void win() {
        g().wave = WAVES_TOTAL;
        g().start_wave();
        fight();
        idle(0.0);
        // A fatal check in a helper leaves the helper and not the test that called it, so a test
        // goes on after a failed win().
        ASSERT_EQ(g().result, Outcome::victory);
        // The bound of 200 steps turns a match that does not finish into a failed check instead of
        // a hang.
        for (int i = 0; i < 200 && !g().finished; ++i) idle();
        ASSERT_TRUE(g().finished);
    }
};

TEST_F(TierTest, AMatchMeetsItsTiersRules) {
    const double plain = slime_health();
    // Dividing by the table's speed leaves the factor the match applied: the jitter alone here,
    // the jitter times 1.1 at tier 5.
    const double plain_speed = g().enemies.sprites().back()->speed / stats(EnemyKind::slime).speed;
    at_tier(5);
    EXPECT_EQ(g().tier, 5);
    EXPECT_DOUBLE_EQ(slime_health(), plain * 1.12);
    // The speed's own jitter is drawn on the ambient generator, the same in both matches.
    EXPECT_DOUBLE_EQ(g().enemies.sprites().back()->speed / stats(EnemyKind::slime).speed,
                     plain_speed * 1.1);
    // At the tenth wave endless_health is still 1, so the boss's health can be put down to the
    // tier: 1.12 for every foe and 1.3 more for the boss, 1.456 times the table in all.
    g().wave = WAVES_TOTAL;
    g().add_enemy(EnemyKind::boss, {300, 300});
    EXPECT_DOUBLE_EQ(g().boss->max_hp, stats(EnemyKind::boss).hp * 1.12 * 1.3);

    // A quarter more foes in a wave, and every blow a quarter heavier.
    g().wave = 1;
    g().start_wave();
    EXPECT_EQ(g().spawner->queue.size(), 10u) << "eight slimes and a quarter";
    const int hp = hero().hp;
    // The call must report that the blow landed, or the next check would mean nothing. Blow is
    // added to the damage: 1 + 1 = 2 quarters of a heart.
    ASSERT_TRUE(g().damage_player(1, hero().pos + Vector(10, 0), Hurt::slime));
    EXPECT_EQ(hero().hp, hp - 2);
}

TEST_F(TierTest, AVictoryGoesOnIntoEndlessWavesAndStaysAVictory) {
    win();
    const std::int64_t won = g().score;
    ASSERT_EQ(g().ten_waves_score, won);
    EXPECT_EQ(g().outcome(), Outcome::victory);

    // Going on clears the result and the finished flag but not the victory itself, which outcome()
    // still reports at the end of this test.
    g().command({Command::Type::carry_on});
    EXPECT_TRUE(g().endless);
    EXPECT_FALSE(g().result);
    EXPECT_FALSE(g().finished);
    EXPECT_EQ(g().state, MatchState::clear);
    g().command({Command::Type::carry_on});  // once only
    // A little more than the break passes, so the match is surely beyond its end and offering
    // cards. Taking one starts wave 11.
    idle(WAVE_BREAK + 0.1);
    ASSERT_EQ(g().state, MatchState::upgrade);
    g().command({Command::Type::take_card, 0});
    EXPECT_EQ(g().wave, WAVES_TOTAL + 1);
    // At tier 0 the crowd factor is 1, so the queue holds exactly the sum of the counts listed for
    // the wave. The cast matches the unsigned size.
    EXPECT_EQ(g().spawner->queue.size(), static_cast<std::size_t>([] {
                  int n = 0;
                  for (const auto& [kind, count] : endless_wave(WAVES_TOTAL + 1)) n += count;
                  return n;
              }()));

    // Falling in an endless wave ends the run, still a victory, the ten waves' score kept.
    fight();
    g().spawner->queue.push_back(EnemyKind::slime);
    // One quarter of a heart and no invulnerability left, so that a blow of 1 lands and kills.
    hero().hp = 1;
    hero().invulnerable = 0;
    g().damage_player(1, hero().pos + Vector(10, 0), Hurt::slime);
    // The two differ on purpose: result says how the match stopped, outcome() what the run is
    // worth. The history takes the second.
    EXPECT_EQ(g().result, Outcome::dead);
    EXPECT_EQ(g().outcome(), Outcome::victory);
    EXPECT_EQ(g().ten_waves_score, won);
    const history::Run run = history::run_of(g(), 0, std::nullopt);
    EXPECT_EQ(run.result, Outcome::victory);
    EXPECT_TRUE(run.endless);
    EXPECT_EQ(run.wave, WAVES_TOTAL + 1);
}

TEST_F(TierTest, OnlyAVictoryGoesOn) {
    // The order is tried in two wrong moments: with no result yet, and after a death, where the
    // result must also stay as it was.
    fight();
    g().command({Command::Type::carry_on});
    EXPECT_FALSE(g().endless);
    hero().hp = 1;
    g().damage_player(1, hero().pos + Vector(10, 0), Hurt::slime);
    for (int i = 0; i < 200 && !g().finished; ++i) idle();
    g().command({Command::Type::carry_on});
    EXPECT_FALSE(g().endless);
    EXPECT_EQ(g().result, Outcome::dead);
}

TEST_F(TierTest, TheResultsOpenTheNextTierAndOfferToGoOn) {
    at_tier(2);
    // With tier 1 won, tier 2 is the highest open one, so winning it has to raise the mark from 1
    // to 2.
    app->data.tier_won = 1;
    win();
    app->show_results(g());
    // Casting to a reference throws when another scene is current, which fails the test here and
    // not at a later line.
    auto& results = dynamic_cast<ResultsScene&>(app->current_scene());
    EXPECT_EQ(app->data.tier_won, 2);
    EXPECT_FALSE(results.record) << "the best score is the first tier's";
    ASSERT_EQ(results.menu.items.size(), 4u);
    EXPECT_EQ(results.menu.items[0].first, "again");
    EXPECT_EQ(results.menu.items[3].first, "carry_on");
    for (const Rect& r : results.menu.rects()) EXPECT_LE(r.bottom(), SCREEN_H) << "on the screen";
    // Three rows at a step of 40 start 60 above the menu's centre and four would start 80 above
    // it, so the centre has to move down for the added row to leave the others in place.
    EXPECT_EQ(results.menu.rects()[0].top(), RESULTS_MENU_Y - 60) << "the first row stays";
    app->carry_on();
    EXPECT_TRUE(g().endless);
    EXPECT_NE(dynamic_cast<PlayScene*>(&app->current_scene()), nullptr);
}

TEST_F(TierTest, PlayGoesStraightInUntilASecondTierIsOpenThenThePickerAsks) {
    app->set_scene(std::make_unique<MenuScene>(*app));
    app->current_scene().handle(key(Key::enter));
    ASSERT_NE(dynamic_cast<PlayScene*>(&app->current_scene()), nullptr) << "only tier 0 is open";
    EXPECT_EQ(app->game->tier, 0);

    app->data.tier_won = 1;  // tiers 0 to 2 open
    app->set_scene(std::make_unique<MenuScene>(*app));
    app->current_scene().handle(key(Key::enter));
    auto* picker = dynamic_cast<TierScene*>(&app->current_scene());
    ASSERT_NE(picker, nullptr);
    // Tiers 0 to TIER_TOP make TIER_TOP + 1 rows, and the way back is one more.
    ASSERT_EQ(picker->menu.items.size(), static_cast<std::size_t>(TIER_TOP + 2)) << "and back";
    for (const Rect& r : picker->menu.rects()) EXPECT_LE(r.bottom(), SCREEN_H);
    // Down to tier 3, locked: it says what opens it and plays nothing.
    for (int i = 0; i < 3; ++i) picker->handle(key(Key::down));
    picker->handle(key(Key::enter));
    // The scene must be the same object, since the pointer is used again below.
    ASSERT_EQ(&app->current_scene(), picker);
    // The message names the tier to win, one below the locked one: 3 - 1 = 2.
    EXPECT_EQ(picker->refused, app->lang("tier_locked", {{"n", 2}}));
    // Up to tier 2, open: a match at tier 2, and the next one there too.
    picker->handle(key(Key::up));
    EXPECT_TRUE(picker->refused.empty());
    picker->handle(key(Key::enter));
    ASSERT_NE(dynamic_cast<PlayScene*>(&app->current_scene()), nullptr);
    EXPECT_EQ(app->game->tier, 2);
    app->set_scene(std::make_unique<MenuScene>(*app));
    app->current_scene().handle(key(Key::enter));
    // Starting the match replaced the earlier picker, so its pointer is taken afresh from the
    // current scene.
    picker = dynamic_cast<TierScene*>(&app->current_scene());
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->menu.index, 2) << "the tier picked last";
    picker->handle(key(Key::escape));
    EXPECT_NE(dynamic_cast<MenuScene*>(&app->current_scene()), nullptr);
}

TEST(TierRecords, TheSaveKeepsTheHighestTierWonAndMendsAWrongOne) {
    EXPECT_EQ(save::from_text("{\"best\": 5}").tier_won, -1) << "an old record";
    EXPECT_EQ(save::from_text("{\"tier_won\": 3}").tier_won, 3);
    // A wrong value falls back to -1, no tier won, and is not pulled to the nearest valid one: 9
    // does not become the top tier.
    for (const char* wrong : {"\"3\"", "9", "-2", "2.5", "null"})
        EXPECT_EQ(save::from_text(std::string("{\"tier_won\": ") + wrong + "}").tier_won, -1)
            << wrong;
    save::Data d;
    d.tier_won = 4;
    EXPECT_EQ(save::from_text(save::to_text(d)).tier_won, 4);
    EXPECT_TRUE(
        save::to_text(d).starts_with("{\"best\": 0, \"music\": 0.5, \"sounds\": 0.7, "
                                     "\"lang\": \"ru\", \"fullscreen\": false"));
    // The open tier is the one after the highest won, held at the top: 4 + 1 = 5 is the last, and
    // -1 + 1 = 0 leaves the first tier open from the start.
    EXPECT_EQ(d.tier_open(), TIER_TOP) << "the top tier won opens nothing more";
    d.tier_won = -1;
    EXPECT_EQ(d.tier_open(), 0);
}

TEST(TierRecords, HistoryLinesCarryTierAndEndlessAndOldLinesReadAsTierZero) {
    history::Run run;
    run.date = "2026-12-18T10:00:00Z";
    run.version = "1";
    run.result = Outcome::victory;
    // Wave 17 is valid here because the run is endless; the same line without that is refused
    // further down.
    run.wave = 17;
    run.tier = 3;
    run.endless = true;
    const std::string line = history::to_line(run);
    EXPECT_TRUE(line.ends_with(",\"tier\":3,\"endless\":true,\"assisted\":false}")) << line;
    EXPECT_EQ(history::from_line(line), run);

    // The same line as an older game wrote it: no tier, no endless, at most ten waves.
    run.tier = 0;
    run.endless = false;
    run.wave = WAVES_TOTAL;
    std::string old = history::to_line(run);
    // The length comes from the exact text being cut, which is why tier and endless are set to 0
    // and false first. The field after them stays in the line.
    old.erase(old.find(",\"tier\""), std::string(",\"tier\":0,\"endless\":false").size());
    EXPECT_EQ(history::from_line(old), run);
    // Past the ten waves only an endless run goes.
    const std::string beyond =
        std::string(line).replace(line.find("\"endless\":true"), 14, "\"endless\":false");
    EXPECT_FALSE(history::from_line(beyond));
    // Unlike the save, which mends a bad tier, the history refuses the whole line. The run is
    // still endless at wave 17, so the tier is the one thing wrong with it.
    for (const char* wrong : {"\"tier\":6", "\"tier\":-1", "\"tier\":\"2\""}) {
        std::string bad = line;
        bad.replace(bad.find("\"tier\":3"), 8, wrong);
        EXPECT_FALSE(history::from_line(bad)) << wrong;
    }
}

TEST(TierCommandLine, TiersAndEndlessWavesAreCheckedLikeEveryOption) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
    };
    // Wave 12 depends on --endless, which in turn stops short of 256. A replay takes neither a
    // tier nor endless waves from the command line.
    const Case cases[] = {
        {{"--bot", "--tier", "5"}, true},
        {{"--bot", "--tier", "6"}, false},
        {{"--bot", "--tier", "-1"}, false},
        {{"--bot", "--wave", "12"}, false},
        {{"--bot", "--wave", "12", "--endless"}, true},
        {{"--bot", "--wave", "256", "--endless"}, false},
        {{"--replay", "x.vrp", "--tier", "1"}, false},
        {{"--replay", "x.vrp", "--endless"}, false},
    };
    for (const Case& c : cases) {
        const ParsedArgs parsed = parse_args(c.args);
        EXPECT_EQ(parsed.outcome == ParsedArgs::Outcome::run, c.ok) << parsed.text;
        if (!c.ok) {
            EXPECT_EQ(parsed.exit_status(), 2);
        }
    }
    // The form with an equals sign must give the same value as two separate arguments.
    const ParsedArgs parsed = parse_args({"--bot", "--tier=2", "--endless"});
    EXPECT_EQ(parsed.options.tier, 2);
    EXPECT_TRUE(parsed.options.endless);
}

}  // namespace
}  // namespace vontrel
