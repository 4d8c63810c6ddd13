// The auto-player: its card choice, how it steers against each weapon's distances, hearts,
// shots and obstacles, how it walks the screens, and its console lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/runner.h"
#include "match.h"
#include "names.h"
#include "rules/boss.h"
#include "rules/bot.h"

namespace vontrel {
namespace {

TEST(BotPick, TakesTheOfferedCardThatComesFirstInItsPreference) {
    // The number is the card's place in the offer, not its rank. The rows show heart ahead of
    // speed and lance, wand ahead of vampire and damage, and multishot ahead of reach and
    // knockback.
    const std::vector<std::pair<std::vector<UpgradeId>, int>> cases = {
        {{UpgradeId::speed, UpgradeId::lance, UpgradeId::heart}, 2},
        {{UpgradeId::knockback}, 0},
        {{UpgradeId::vampire, UpgradeId::wand, UpgradeId::damage}, 1},
        {{UpgradeId::reach, UpgradeId::multishot, UpgradeId::knockback}, 1},
    };
    for (const auto& [offer, index] : cases) EXPECT_EQ(Bot::pick(offer), index) << name(offer[0]);
}

// Most tests ask the bot for its controls directly and never run the match, so hero, foes and
// shots stay where they were put and each answer follows from the set-up alone.
class BotTest : public MatchTest {
  protected:
    void SetUp() override {
        MatchTest::SetUp();
        clear_props();
        fight();
    }
    // A foe `d` pixels to the right of the hero.
    std::shared_ptr<Enemy> foe_at(double d) {
        return place(EnemyKind::slime, hero().pos + Vector(d, 0));
    }
    Bot bot{3};
};

// One row of the table below: the walk and the blow expected with a weapon at a distance in
// pixels.
struct Distance {
    WeaponId weapon;
    double dist;
    const char* move;  // "approach", "stand" or "flee"
    bool attack;
};

TEST_F(BotTest, EachWeaponHasItsDistanceToCloseInStandOrBackOff) {
    // Walking and striking are judged separately, so a hero may strike while closing in or backing
    // off. The wand's rows pin its borders to the pixel: it flees at 57, stands from 58 to 76,
    // approaches from 77, and strikes at 129 but no longer at 130.
    const std::vector<Distance> cases = {
        {WeaponId::sword, 27, "approach", true},  {WeaponId::sword, 20, "stand", true},
        {WeaponId::sword, 7, "flee", true},       {WeaponId::sword, 34, "approach", false},
        {WeaponId::lance, 37, "approach", true},  {WeaponId::lance, 44, "approach", false},
        {WeaponId::lance, 30, "stand", true},     {WeaponId::wand, 58, "stand", true},
        {WeaponId::wand, 76, "stand", true},      {WeaponId::wand, 77, "approach", true},
        {WeaponId::wand, 57, "flee", true},       {WeaponId::wand, 129, "approach", true},
        {WeaponId::wand, 130, "approach", false},
    };
    for (const Distance& c : cases) {
        SCOPED_TRACE(std::string(name(c.weapon)) + " at " + std::to_string(c.dist));
        // The foe of the row before would otherwise still stand there and could be the nearer one.
        g().enemies.clear();
        hero().unlock(c.weapon);
        // switch_to() takes a place in the hero's list of weapons, so that place is looked up
        // after the unlocking.
        hero().switch_to(
            static_cast<int>(std::find(hero().weapons.begin(), hero().weapons.end(), c.weapon) -
                             hero().weapons.begin()));
        auto foe = foe_at(c.dist);
        // A bot remembers earlier calls to notice that it is stuck or does no harm. A new one for
        // each row keeps the rows independent.
        Bot fresh(3);
        const Controls got = fresh.controls(g());
        const Vector delta(c.dist, 0);
        // Fleeing is the way straight back plus a share of the sideways direction, so the hero
        // circles as it retreats. A foe at (7, 0) gives (-7, 0) + (0, 7) * CIRCLE.
        const Vector want = std::string(c.move) == "approach" ? delta
                            : std::string(c.move) == "flee"
                                ? -delta + Vector(-delta.y, delta.x) * Bot::CIRCLE
                                : Vector();
        EXPECT_EQ(got.move, want);
        EXPECT_EQ(got.attack, c.attack);
        // A target is given together with a blow and left empty without one.
        EXPECT_EQ(got.target.has_value(), c.attack);
        if (got.target) {
            EXPECT_EQ(*got.target, foe->pos);
        }
    }
}

TEST_F(BotTest, AgainstTheBossTheHeroNeverStandsStill) {
    // With the sword in hand, an ordinary foe at 20 pixels makes the hero stand. The boss at the
    // same distance makes it back off and circle.
    g().add_enemy(EnemyKind::boss, hero().pos + Vector(20, 0));
    // Without this the boss would still be arriving, and the bot takes no notice of arriving foes.
    g().boss->state = EnemyState::move;
    const Controls got = bot.controls(g());
    EXPECT_EQ(got.move, Vector(-20, 0) + Vector(0, 20) * Bot::CIRCLE);
    EXPECT_TRUE(got.attack);
}

TEST_F(BotTest, ArrivingFoesAreNotFoes) {
    // add_enemy() starts a foe with its arrival, whereas place(), used by foe_at(), gives one that
    // is already up and about.
    g().add_enemy(EnemyKind::slime, hero().pos + Vector(20, 0));  // still spawning
    const Controls got = bot.controls(g());
    EXPECT_EQ(got.move, Vector());
    EXPECT_FALSE(got.attack);
}

TEST_F(BotTest, AtHalfHealthTheHeroWalksToTheNearestHeartYetStillStrikes) {
    g().hearts.add(std::make_shared<Heart>(hero().pos + Vector(0, 90), g().ambient));
    // This heart is 50 pixels away against 90 for the other, so the expected walk is to the left
    // although it was added second.
    g().hearts.add(std::make_shared<Heart>(hero().pos + Vector(-50, 0), g().ambient));
    foe_at(20);
    // The hero has 12 hit points at full health, so 6 is exactly half and still seeks, while 7
    // does not. The foe at 20 pixels asks for no walking, which leaves the heart as the one reason
    // to move.
    for (const auto& [hp, seeks] : {std::pair{6, true}, std::pair{7, false}}) {
        hero().hp = hp;
        Bot fresh(3);
        const Controls got = fresh.controls(g());
        EXPECT_EQ(got.move, seeks ? Vector(-50, 0) : Vector()) << hp;
        EXPECT_TRUE(got.attack) << hp;
    }
}

TEST_F(BotTest, AShotFlyingAtTheHeroIsSidesteppedOneFlyingAwayIsNot) {
    // Low health and a heart to the left give the hero somewhere to go, so the result shows which
    // wish wins.
    hero().hp = 6;
    g().hearts.add(std::make_shared<Heart>(hero().pos + Vector(-50, 0), g().ambient));
    g().enemy_shot(hero().pos + Vector(39, 0), Vector(-100, 0), 2,
                   Hurt::skeleton_star);  // toward the hero
    Controls got = bot.controls(g());
    // The sidestep is the shot's velocity turned by a right angle, with its length kept: (-100, 0)
    // becomes (0, -100).
    EXPECT_EQ(got.move, Vector(0, -100)) << "at right angles to its flight, over the heart";

    g().enemy_shots.clear();
    // This shot is as near as the one that was dodged, and the next flies at the hero from 41
    // pixels instead of 39. Neither may draw a sidestep, so the walk to the heart is back.
    g().enemy_shot(hero().pos + Vector(39, 0), Vector(100, 0), 2, Hurt::skeleton_star);  // away
    g().enemy_shot(hero().pos + Vector(0, 41), Vector(0, -100), 2,
                   Hurt::skeleton_star);  // toward, too far
    got = Bot(3).controls(g());
    EXPECT_EQ(got.move, Vector(-50, 0));
}

TEST_F(BotTest, AHeroStuckInPlaceEscapesTurningOneWayThenTheOther) {
    foe_at(200);
    // The match does not run, so the hero never moves although it wants to.
    Controls got;
    int calls = 0;
    // Both counts are taken before the first call, to show afterwards whose generator the escape
    // drew from.
    const std::uint64_t match_draws = g().rng.draws(), own_draws = bot.rng.draws();
    while (bot.escape_time <= 0) {
        got = bot.controls(g());
        ASSERT_EQ(got.move, Vector(200, 0)) << "the call that starts an escape still walks";
        ASSERT_LT(++calls, 100);
    }
    // Sixteen calls of 1/60 s without moving are about 0.27 s, after which the bot takes itself
    // for stuck.
    EXPECT_EQ(calls, 17) << "the first call has nothing to compare; then 16 calls of 1/60 s";
    // The escape's length is drawn on the auto-player's own generator, never the match's.
    EXPECT_EQ(bot.rng.draws(), own_draws + 1);
    EXPECT_EQ(g().rng.draws(), match_draws);
    EXPECT_EQ(bot.side, -1);
    // An escape is the wished direction turned by 80 degrees times side. The first goes to -80 and
    // the next, below, to +80, so a hero blocked one way tries the other.
    EXPECT_EQ(bot.escape, Vector(200, 0).rotate(-80));
    EXPECT_GE(bot.escape_time, 0.6);
    EXPECT_LT(bot.escape_time, 1.0);

    // While the escape runs, neither foes nor shots change the way.
    g().enemy_shot(hero().pos + Vector(20, 0), Vector(-100, 0), 2, Hurt::skeleton_star);
    // At 5 pixels this foe would make the hero back off, and the shot at 20 would make it
    // sidestep. Both are ignored until the escape's time is up.
    foe_at(5);
    while (bot.escape_time > 0) EXPECT_EQ(bot.controls(g()).move, bot.escape);

    g().enemy_shots.clear();
    g().enemies.clear();
    // The same far foe as at the start, so the second escape differs from the first in its side
    // alone.
    foe_at(200);
    while (bot.escape_time <= 0) bot.controls(g());
    EXPECT_EQ(bot.side, 1);
    EXPECT_EQ(bot.escape, Vector(200, 0).rotate(80));
}

TEST_F(BotTest, BlowsThatDoNoHarmForTwoAndAHalfSecondsSendTheHeroRound) {
    auto foe = foe_at(20);  // stands within reach: no walking, so never stuck
    Controls got;
    int calls = 0;
    while (bot.no_progress <= Bot::NO_PROGRESS) {
        got = bot.controls(g());
        // Keeps the loop from running forever if the count did not grow: 200 calls of 1/60 s are
        // about 3.3 s, beyond the limit waited for.
        ASSERT_LT(++calls, 200);
        // The call that takes the count over the limit already answers with the turn, so standing
        // still is asked of the calls before it.
        if (bot.no_progress <= Bot::NO_PROGRESS) {
            ASSERT_EQ(got.move, Vector());
        }
    }
    // The direction to the foe turned by 70 degrees: the hero walks round it and goes on striking.
    EXPECT_EQ(got.move, Vector(20, 0).rotate(70));
    EXPECT_TRUE(got.attack);
    // A blow that lands starts the count again.
    foe->hp -= 1;
    got = bot.controls(g());
    // Progress is read from the foe's hit points. One point less puts the count back to 0, and the
    // hero stands and strikes as before.
    EXPECT_EQ(bot.no_progress, 0);
    EXPECT_EQ(got.move, Vector());
}

TEST_F(BotTest, TheWandIsTakenUpByAnOrderAgainstMoreThanThreeFoesAndTheCardByAnother) {
    hero().unlock(WeaponId::wand);
    // Puts the sword back in hand, whichever weapon the unlocking left there.
    hero().switch_to(0);
    // Three foes, at 60, 70 and 80 pixels, are still too few for the switch. The fourth, further
    // down, tips it.
    for (int i = 0; i < 3; ++i) foe_at(60 + 10 * i);
    EXPECT_TRUE(Bot::orders(g()).empty());
    bot.controls(g());
    EXPECT_EQ(hero().weapon, WeaponId::sword) << "the controls never change the weapon";
    foe_at(100);
    const std::vector<Command> orders = Bot::orders(g());
    // The order names the wand's slot, which is 1 because the sword holds slot 0.
    ASSERT_EQ(orders, (std::vector<Command>{{Command::Type::weapon_slot, 1}}));
    EXPECT_EQ(hero().weapon, WeaponId::sword) << "an order is only given, not carried out";
    // Empties the list so that a switch sound found below must come from the frame played next.
    g().cues.clear();
    play_frame(
        g(), orders, [this](const Game& match) { return bot.controls(match); }, FRAME);
    EXPECT_EQ(hero().weapon, WeaponId::wand);
    const auto& cues = g().cues.list();
    EXPECT_TRUE(std::any_of(cues.begin(), cues.end(), [](const Cue& c) {
        return c.type == Cue::Type::sound && c.name == "switch";
    })) << "the switch is heard as a person's is";
    EXPECT_TRUE(Bot::orders(g()).empty()) << "the wand in hand";

    g().enemies.clear();
    g().state = MatchState::upgrade;
    g().offer = {UpgradeId::speed, UpgradeId::lance, UpgradeId::heart};
    // While cards are offered the order is to take one, by the same index that pick() gives: the
    // heart is third, so 2.
    EXPECT_EQ(Bot::orders(g()), (std::vector<Command>{{Command::Type::take_card, 2}}));
}

TEST_F(BotTest, ItsDrivingStartsMatchesTakesCardsAndRecordsEachEndOnce) {
    app->bot = &bot;
    app->to_menu();
    app->frame(FRAME);
    ASSERT_TRUE(dynamic_cast<PlayScene*>(&app->current_scene())) << "in the same frame";
    // The addresses are compared, not the values: the match draws on the bot's own match generator
    // rather than on a copy of it.
    EXPECT_EQ(&app->game->rng, &bot.match_rng) << "the match is made on the bot's seed";

    Game& match = *app->game;
    match.state = MatchState::upgrade;
    match.offer = {UpgradeId::speed, UpgradeId::lance, UpgradeId::heart};
    drive_bot(bot, *app);
    app->frame(FRAME);  // the card is taken with the frame's other orders
    EXPECT_EQ(match.taken.times(UpgradeId::heart), 1);

    match.end(Outcome::victory);
    app->show_results(match);
    // The results screen stays up for five frames, and the driving sees it in each of them, yet
    // the end may be recorded once.
    for (int i = 0; i < 5; ++i) app->frame(FRAME);
    ASSERT_EQ(bot.finished.size(), 1u);
    EXPECT_TRUE(bot.finished[0].victory);
    EXPECT_TRUE(dynamic_cast<ResultsScene*>(&app->current_scene())) << "no restart";
    // The app merely points at the bot, which belongs to this fixture, so the link is cut before
    // the bot goes away.
    app->bot = nullptr;
}

TEST_F(BotTest, ABotPlayingMatchAfterMatchRecordsEveryEndEvenWhenScreensComeAndGo) {
    Bot again(5);
    app->bot = &again;
    // The second match is the one victory among defeats, so the newest record shows that it stems
    // from this end and not from an earlier one. A new results screen may also occupy the memory
    // of the old, so an address alone could not tell two ends apart.
    for (int i = 1; i <= 3; ++i) {
        Game& match = *app->game;
        match.end(i == 2 ? Outcome::victory : Outcome::dead);
        app->show_results(match);
        app->frame(FRAME);
        app->frame(FRAME);  // a results screen seen twice is one end
        ASSERT_EQ(again.finished.size(), static_cast<std::size_t>(i));
        EXPECT_EQ(again.finished.back().victory, i == 2);
        app->new_game(&again.match_rng);  // as a soak run goes on to the next match
        app->frame(FRAME);                // the old results screen is gone now
    }
    // The bot here is a local of the test while the app belongs to the fixture and outlives it, so
    // the pointer must not stay behind.
    app->bot = nullptr;
}

TEST_F(BotTest, TheStatusLineListsAtMostSixFoesAtRoundedPositions) {
    g().enemies.clear();
    // Positions ending in one half show the rounding, which goes to the even number: 100.5 gives
    // 100 and 201.5 gives 202. The foes follow it too, with 50.5 as 50 and 51.5 as 52.
    hero().pos = Vector(100.5, 201.5);
    for (int i = 0; i < 7; ++i) place(EnemyKind::bat, Vector(50.5 + i, 60.5));
    Options options;
    options.bot = options.fast = true;
    Runner runner(*app, options, &bot);
    const std::string line = runner.status_line();
    EXPECT_EQ(line.substr(0, line.find(" foes=")),
              "[0] wave=1 state=fight hp=12 queue=0 player=(100,202)");
    EXPECT_NE(line.find("foes=[('bat', 'move', 50, 60), ('bat', 'move', 52, 60), "),
              std::string::npos)
        << line;
    // One bracket belongs to the player's position and six to foes, so the seventh foe has been
    // left out.
    EXPECT_EQ(std::count(line.begin(), line.end(), '('), 1 + 6) << line;

    g().enemies.clear();
    EXPECT_NE(runner.status_line().find(" foes=[]\n"), std::string::npos);
}

TEST_F(BotTest, TheSummaryTellsTheMatchAndItsOutcome) {
    Options options;
    options.bot = true;
    Runner runner(*app, options, &bot);
    g().kills = 25;
    g().score = 990;
    g().wave = 3;
    // Each entry prints as wave, seconds and hit points. 21.25 is exact in binary and lies
    // halfway, so one decimal gives the even 21.2.
    g().log = {{1, 21.25, 12}, {2, 30.0, 10}};
    g().taken[UpgradeId::lance] = 1;
    g().taken[UpgradeId::heart] = 1;
    // The weapons are read from the hero and the upgrades from the cards taken, so the lance has
    // to be set in both places.
    hero().unlock(WeaponId::lance);
    EXPECT_EQ(runner.summary(),
              "frames=0 wave=3 kills=25 score=990 result=running\n"
              "waves: [(1, 21.2, 12), (2, 30.0, 10)] level: 1 weapons: ['sword', 'lance'] "
              "upgrades: {'lance': 1, 'heart': 1}\n");
    app->to_menu();
    // Without a match there is no wave to name and the second line is left out altogether.
    EXPECT_EQ(runner.summary(), "frames=0 wave=- kills=0 score=0 result=running\n");
}

}  // namespace
}  // namespace vontrel
