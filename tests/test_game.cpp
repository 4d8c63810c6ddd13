/*
 * Plays a match through the `MatchTest` fixture and checks the rules of waves, cards, pause,
 * combat, score, camera and drawing. Tests usually set the match's fields by hand, let time pass
 * through `idle()`, `update()` or a zero-length step, then read back the state, the score and the
 * cues. `CombatTest` adds an open arena and calls the combat methods directly, so that one strike,
 * shot or push can be measured alone. Several tests copy the random generator or count its draws,
 * which makes the number and order of draws part of what they hold fixed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "match.h"
#include "names.h"
#include "rules/boss.h"

namespace vontrel {
namespace {

// ---- Flow -------------------------------------------------------------------------------

TEST_F(MatchTest, WavesGoFromIntroToFightToClearToCardsToTheNextIntro) {
    EXPECT_EQ(g().wave, 1);
    EXPECT_EQ(g().state, MatchState::intro);
    // The first wave queues 8 foes and the second, checked at the end of this test, 15.
    EXPECT_EQ(g().spawner->queue.size(), 8u);
    idle(1.0);
    EXPECT_EQ(g().state, MatchState::intro);
    // Together with the second above this makes 1.8 s, so the intro has to end somewhere between
    // 1.0 and 1.8 s.
    idle(0.8);
    EXPECT_EQ(g().state, MatchState::fight);

    // The queue is released and the field is clear: the wave is booked at once.
    g().spawner->queue.clear();
    g().wave_time = 30.7;
    // A zero-length step still runs the check for a cleared wave, and it leaves `wave_time` at
    // exactly 30.7 for the record and the bonus below.
    idle(0.0);
    EXPECT_EQ(g().state, MatchState::clear);
    EXPECT_DOUBLE_EQ(g().timer, WAVE_BREAK);
    ASSERT_EQ(g().log.size(), 1u);
    // The record holds the wave, its time and the hero's health, 12 for a hero who was not hurt.
    EXPECT_EQ(g().log[0], (WaveRecord{1, 30.7, 12}));
    EXPECT_EQ(g().score, wave_bonus(1, 30.7));

    // The break has to outlast 2.4 s and be over by 2.6 s; the cards come up when it ends.
    idle(2.4);
    EXPECT_EQ(g().state, MatchState::clear);
    idle(0.2);
    EXPECT_EQ(g().state, MatchState::upgrade);
    EXPECT_EQ(g().offer.size(), 3u);
    EXPECT_EQ(g().card, 0);

    // The hero stands still while the cards are shown.
    const Vector at = hero().pos;
    // The controls ask for a step to the right and an attack at once; neither may get through, so
    // position, shots and slash cues are all checked.
    g().update(0.5, Controls{Vector(1, 0), true, std::nullopt});
    EXPECT_EQ(hero().pos, at);
    EXPECT_TRUE(g().shots.empty());
    EXPECT_EQ(cued(Cue::Type::slash), 0);

    // Remembered before the choice, because the offer need not hold the same cards once one has
    // been taken.
    const UpgradeId first = g().offer[0];
    g().choose(5);  // outside the offer: nothing
    EXPECT_EQ(g().state, MatchState::upgrade);
    g().choose(0);
    EXPECT_EQ(g().taken.times(first), 1);
    EXPECT_EQ(g().wave, 2);
    EXPECT_EQ(g().state, MatchState::intro);
    EXPECT_EQ(g().spawner->queue.size(), 15u);
}

// The last wave skips the break and the cards: the state stays at `fight`, the offer stays empty
// and the outcome is set in the same step. The score is the usual wave bonus plus the victory
// bonus, here with 7 quarter hearts left.
TEST_F(MatchTest, ClearingTheLastWaveWinsWithoutCardsAndPaysForTheHeartsLeft) {
    g().wave = WAVES_TOTAL;
    // Started again after the number is changed, so that the match is set up for the last wave and
    // not for the first.
    g().start_wave();
    fight();
    hero().hp = 7;
    g().wave_time = 100;
    idle(0.0);
    ASSERT_EQ(g().result, Outcome::victory);
    EXPECT_EQ(g().state, MatchState::fight);
    EXPECT_EQ(g().score, wave_bonus(WAVES_TOTAL, 100) + victory_bonus(7));
    EXPECT_TRUE(g().offer.empty());
}

// The bonus is the wave number times `WAVE_BONUS` plus `SPEED_BONUS` for each whole second under
// par. Fractions are cut off, not rounded: 59.3 pays for 59 and 0.99 for none. A wave 160 s over
// par pays no speed bonus, but it takes nothing away either.
TEST_F(MatchTest, WaveBonusCountsWholeSecondsUnderPar) {
    // Whole seconds under par: a wave of par time less 59.3 s took 59 of them.
    const struct {
        double under_par;
        int seconds;
    } cases[] = {{59.3, 59}, {1.5, 1}, {0.99, 0}, {0, 0}, {-160, 0}};
    for (const auto& c : cases) {
        // `finish_wave()` adds to the score, so each case starts again from zero, and from wave 3.
        g().score = 0;
        g().wave = 3;
        g().wave_time = PAR_TIME - c.under_par;
        g().finish_wave();
        EXPECT_EQ(g().score, 3 * WAVE_BONUS + c.seconds * SPEED_BONUS) << c.under_par;
    }
    // The victory pays its bonus and a share for every quarter heart left.
    EXPECT_EQ(victory_bonus(0), VICTORY_BONUS);
    // One more quarter heart has to be worth the same at several levels of health, which shows a
    // straight line without fixing the amounts here.
    for (int hp : {0, 1, 7, 31})
        EXPECT_EQ(victory_bonus(hp + 1) - victory_bonus(hp), VICTORY_HP_BONUS);
}

// The first call of `end()` decides the match. A later call with another outcome must leave the
// result, the score and the timer as they are, so a hero who has died cannot win afterwards.
TEST_F(MatchTest, TheOutcomeIsFixedOnce) {
    g().end(Outcome::dead);
    EXPECT_EQ(g().result, Outcome::dead);
    EXPECT_DOUBLE_EQ(g().end_timer, Game::END_TIME);
    EXPECT_EQ(cued(Cue::Type::puff), 1);  // the smoke where the hero fell
    // Moved off its starting value, since a second `end()` that restarted the timer would
    // otherwise go unnoticed.
    g().end_timer = 1.0;
    const auto score = g().score;
    g().end(Outcome::victory);
    EXPECT_EQ(g().result, Outcome::dead);
    EXPECT_EQ(g().score, score);
    EXPECT_DOUBLE_EQ(g().end_timer, 1.0);
    // Nothing hurts the hero any more.
    EXPECT_FALSE(g().damage_player(1, {0, 0}, Hurt::slime));
}

// The match goes in ticks: two real seconds are the ticks that use them up, one a frame here.
TEST_F(MatchTest, AfterTheOutcomeTheWorldRunsSlowlyForTwoRealSecondsThenShowsResults) {
    g().end(Outcome::dead);
    int ticks = 0;  // the last of them ends the two seconds
    // Counted by repeated subtraction and not by division, so the rounding is that of a timer that
    // loses one tick at a time.
    for (double left = Game::END_TIME; left > 0; left -= TICK) ++ticks;
    ASSERT_NEAR(ticks * TICK, Game::END_TIME, TICK);
    double world = 0;
    // Stops one tick short of the end. The match must be unfinished after each of these steps, and
    // the single update after the loop is the one that finishes it.
    for (int i = 0; i + 1 < ticks; ++i) {
        play().update(TICK);
        ASSERT_FALSE(g().finished) << i;
        // Summed step by step as the match's own clock is, because the comparison below leaves
        // room for hardly any rounding difference.
        world += TICK * Game::END_SLOWDOWN;
    }
    EXPECT_DOUBLE_EQ(g().time, world);
    EXPECT_DOUBLE_EQ(g().wave_time, world);
    EXPECT_NEAR(world, Game::END_TIME * Game::END_SLOWDOWN, TICK);
    play().update(TICK);
    EXPECT_TRUE(g().finished);
    EXPECT_TRUE(dynamic_cast<ResultsScene*>(app->scene.get()));
    EXPECT_EQ(app->game, game);  // the results read the match
    // The tick that ends the match adds nothing to the world's time, so the sum from the loop
    // still holds.
    EXPECT_DOUBLE_EQ(g().time, world);
}

// The field is as empty here as in the test of the last wave, where the same state wins. With the
// outcome already set, the wave must not be booked.
TEST_F(MatchTest, ADeadHeroDoesNotFinishTheWave) {
    fight();
    g().end(Outcome::dead);
    idle();
    EXPECT_EQ(g().state, MatchState::fight);
    EXPECT_TRUE(g().log.empty());
}

// Foes that are still arriving count as left to beat. Otherwise a wave could be booked in the
// moment between the last release and the first fight.
TEST_F(MatchTest, AWaveWithEnemiesStillSpawningIsNotFinished) {
    fight();
    g().add_enemy(EnemyKind::slime, {200, 200});
    const auto arriving = g().enemies.sprites().back();
    idle();
    // The checks below mean something only while the foe is still arriving, hence the fatal
    // assertion.
    ASSERT_EQ(arriving->state, EnemyState::spawn) << "no active foe is left, only an arriving one";
    EXPECT_EQ(g().state, MatchState::fight);
    EXPECT_TRUE(g().log.empty());
}

// ---- Events -----------------------------------------------------------------------------

TEST_F(MatchTest, PauseTakesEveryEventBeforeTheCards) {
    // Setting the state and the offer by hand brings up the cards without playing a wave, and
    // makes it known which card each key stands for.
    g().state = MatchState::upgrade;
    g().offer = {UpgradeId::heart, UpgradeId::speed, UpgradeId::damage};
    press(key(Key::escape));
    EXPECT_TRUE(g().paused);
    EXPECT_EQ(g().state, MatchState::upgrade);  // the cards stay
    // Had the cards received this key, the heart would have been taken and wave 2 begun.
    press(key(Key::num1));
    EXPECT_EQ(g().wave, 1);
    idle();
    EXPECT_EQ(g().time, 0.0);  // nothing advances while paused
    press(key(Key::p));
    EXPECT_FALSE(g().paused);
    press(key(Key::num2));
    EXPECT_EQ(g().taken.times(UpgradeId::speed), 1);
    EXPECT_EQ(g().wave, 2);
}

TEST_F(MatchTest, CardsTakeTheNumberKeysAndWeaponKeysWorkElsewhere) {
    // Unlocking a weapon also puts it in the hero's hand, which is why the lance is expected below
    // without any switch.
    hero().unlock(WeaponId::lance);
    g().state = MatchState::upgrade;
    g().offer = {UpgradeId::heart, UpgradeId::speed};
    // With two cards, left from index 0 goes to 1, and right from 1 goes back to 0.
    press(key(Key::left));  // wraps over the two cards present
    EXPECT_EQ(g().card, 1);
    press(key(Key::d));
    EXPECT_EQ(g().card, 0);
    press(key(Key::q));  // no weapon switch on the cards
    EXPECT_EQ(hero().weapon, WeaponId::lance);
    press(key(Key::num3));  // no third card
    EXPECT_EQ(g().state, MatchState::upgrade);
    press(key(Key::keypad1));
    EXPECT_EQ(g().taken.times(UpgradeId::heart), 1);
    EXPECT_EQ(hero().weapon, WeaponId::lance);

    // The cards are gone, so the same number key now picks a weapon: slot 0, the sword.
    press(key(Key::num1));
    EXPECT_EQ(hero().weapon, WeaponId::sword);
    Event wheel;
    wheel.type = Event::Type::mouse_wheel;
    wheel.wheel = -1;
    press(wheel);
    EXPECT_EQ(hero().weapon, WeaponId::lance);
}

// Motion moves the mark and a click takes the card under the click's own position. The last click
// shows the difference: the mark stands on card 2, yet card 1 is taken.
TEST_F(MatchTest, CardsFollowThePointerAndAClickTakesOne) {
    g().state = MatchState::upgrade;
    g().offer = {UpgradeId::heart, UpgradeId::speed, UpgradeId::damage};
    const std::vector<Rect> rects = card_rects(3);
    Event move;
    move.type = Event::Type::mouse_motion;
    move.pos = Vector(rects[2].center());
    press(move);
    EXPECT_EQ(g().card, 2);
    Event click;
    click.type = Event::Type::mouse_down;
    click.button = 1;
    // Five pixels above and to the left of the first card, so the click hits no card and the offer
    // must stay up.
    click.pos = Vector(rects[0].left() - 5.0, rects[0].top() - 5.0);
    press(click);
    EXPECT_EQ(g().state, MatchState::upgrade);
    click.pos = Vector(rects[1].center());
    press(click);
    EXPECT_EQ(g().taken.times(UpgradeId::speed), 1);
    EXPECT_EQ(g().state, MatchState::intro);
}

// The same rules as for keys, given here as commands. A pause holds back weapon and card orders
// alike, and the cards hold back weapon orders.
TEST_F(MatchTest, OrdersWaitWhilePausedAndWeaponsWaitWhileTheCardsAreUp) {
    using Type = Command::Type;
    hero().unlock(WeaponId::lance);
    g().command({Type::pause});
    // Slot 0 is the sword; if the order got through the pause, the lance would be gone from the
    // hand.
    g().command({Type::weapon_slot, 0});
    EXPECT_EQ(hero().weapon, WeaponId::lance) << "paused";
    g().command({Type::resume});
    g().state = MatchState::upgrade;
    g().offer = {UpgradeId::heart, UpgradeId::speed};
    g().command({Type::previous_weapon});
    EXPECT_EQ(hero().weapon, WeaponId::lance) << "the cards are up";
    g().command({Type::point_card, 2});
    EXPECT_EQ(g().card, 0) << "no third card to point at";
    g().command({Type::point_card, 1});
    g().command({Type::pause});
    g().command({Type::take_card, 1});
    EXPECT_EQ(g().wave, 1) << "paused";
    g().command({Type::resume});
    // Takes the marked card, index 1, so the mark set before the pause has to survive both the
    // pause and the refused order.
    g().command({Type::take_card, g().card});
    EXPECT_EQ(g().taken.times(UpgradeId::speed), 1);
    g().command({Type::previous_weapon});
    EXPECT_EQ(hero().weapon, WeaponId::sword);
    EXPECT_FALSE(g().leave);
    g().command({Type::leave});
    EXPECT_TRUE(g().leave) << "the match only reports it; its screen goes";
}

// The way out is the second row of the pause menu and then the second answer to its question. The
// app lets go of the match and shows no play scene.
TEST_F(MatchTest, PauseMenuLeavesForTheMainMenuWithoutResults) {
    press(key(Key::escape));
    // A menu that has just appeared does not take a choice until it has been on screen for a
    // while, so both the menu and the question need this wait.
    settle();
    press(key(Key::down));
    press(key(Key::enter));
    ASSERT_TRUE(play().asking) << "leaving asks first";
    settle();
    press(key(Key::right));
    press(key(Key::enter));
    EXPECT_EQ(app->game, nullptr);
    EXPECT_FALSE(dynamic_cast<PlayScene*>(app->scene.get()));
    // The match that handled the event is still whole.
    EXPECT_EQ(g().wave, 1);
}

TEST_F(MatchTest, LosingFocusPausesQuietlyUnlessTheMatchIsDecided) {
    // Put on the second row on purpose: a pause that opened the menu afresh would move the mark
    // back and show up below.
    play().pause_menu.index = 1;
    EXPECT_TRUE(app->scene->pause_for_focus_loss());
    // A zero-length update is enough for the pause to show, and no match time passes meanwhile.
    play().update(0);
    EXPECT_TRUE(g().paused);
    EXPECT_EQ(play().pause_menu.index, 1);
    g().paused = false;
    g().end(Outcome::dead);
    app->scene->pause_for_focus_loss();
    play().update(0);
    EXPECT_FALSE(g().paused);
    press(key(Key::escape));  // nor does the pause key once the outcome is known
    EXPECT_FALSE(g().paused);
}

// ---- Combat -----------------------------------------------------------------------------

class CombatTest : public MatchTest {
  protected:
    void SetUp() override {
        MatchTest::SetUp();
        // A failed ASSERT in the base fixture returns from that function only, so without this
        // check the arena would be opened on a half-built match.
        if (HasFatalFailure()) return;
        // The tests below place props at fixed coordinates around this point, so moving it means
        // moving them too.
        open_arena({300, 200});
    }
    // Flies every shot until none is left.
    void fly_shots() {
        // The cap of 120 frames keeps a shot that does not end from hanging the test. Only the
        // shots are updated, so the foes and their timers stand still while they fly.
        for (int i = 0; i < 120 && !(g().shots.empty() && g().enemy_shots.empty()); ++i)
            g().update_shots(FRAME);
    }
    // As on screen, a positive `dy` lies below the hero and a negative one above.
    Vector right_of_hero(double dx, double dy = 0) { return hero().pos + Vector(dx, dy); }
};

// One swing is a box and not a single target: three slimes at different heights each lose a full
// blow, and the one 60 px away loses nothing.
TEST_F(CombatTest, ASwordStrokeHitsEveryEnemyInItsBox) {
    auto a = place(EnemyKind::slime, right_of_hero(12));
    auto b = place(EnemyKind::slime, right_of_hero(14, -10));
    auto c = place(EnemyKind::slime, right_of_hero(18, 8));
    auto far = place(EnemyKind::slime, right_of_hero(60));
    const double blow = hero().damage();
    g().attack(right_of_hero(50));
    for (const auto& e : {a, b, c}) EXPECT_DOUBLE_EQ(e->hp, e->max_hp - blow);
    EXPECT_DOUBLE_EQ(far->hp, far->max_hp);
    EXPECT_GT(a->knock.x, 0);
    // Each `place()` cues one puff, so the count of 4 also shows that the blow itself adds none.
    EXPECT_EQ(cued(Cue::Type::puff), 4);  // the arrivals
    EXPECT_EQ(cued(Cue::Type::slash), 1);
}

TEST_F(CombatTest, ABoltHitsOnlyTheFirstActiveEnemyAndPassesSpawningOnes) {
    hero().unlock(WeaponId::wand);
    auto spawning = place(EnemyKind::slime, right_of_hero(25));
    // `place()` gives a foe that is ready to fight, so this one is put back to arriving.
    spawning->state = EnemyState::spawn;
    spawning->timer = SPAWN_TIME;
    auto first = place(EnemyKind::slime, right_of_hero(45));
    // Only 5 px behind the first, so their 12 px bodies overlap and the bolt touches both at
    // nearly the same moment; one of them has to use it up.
    auto second = place(EnemyKind::slime, right_of_hero(50));
    const double bolt = hero().damage();
    g().attack(right_of_hero(100));
    ASSERT_EQ(g().shots.size(), 1u);
    fly_shots();
    EXPECT_DOUBLE_EQ(spawning->hp, spawning->max_hp);
    EXPECT_DOUBLE_EQ(first->hp, first->max_hp - bolt);
    EXPECT_DOUBLE_EQ(second->hp, second->max_hp);
}

TEST_F(CombatTest, TripleShotFansThreeBoltsWithWeakerSides) {
    hero().unlock(WeaponId::wand);
    hero().multishot = true;
    g().attack(right_of_hero(100));
    const auto bolts = g().shots.sprites();
    ASSERT_EQ(bolts.size(), 3u);
    // The side bolts carry 0.6 of the wand's 9, that is 5.4, and the middle one the full 9. The
    // upper side bolt comes first in the list and the middle one second.
    EXPECT_DOUBLE_EQ(bolts[0]->damage, 9 * 0.6);
    EXPECT_DOUBLE_EQ(bolts[1]->damage, 9);
    EXPECT_LT(bolts[0]->vel.y, 0);  // -14 degrees turns up on screen
    EXPECT_DOUBLE_EQ(bolts[1]->vel.y, 0);
}

TEST_F(CombatTest, SpawningEnemiesCannotBeHurtAndDoNoHarm) {
    // Unlike `place()`, `add_enemy()` leaves the foe arriving, which is the state under test.
    g().add_enemy(EnemyKind::slime, right_of_hero(10));
    auto e = g().enemies.sprites().back();
    g().attack(right_of_hero(50));
    EXPECT_DOUBLE_EQ(e->hp, e->max_hp);
    EXPECT_EQ(e->flash, 0.0);
    // Set right on top of the hero, so that distance cannot be the reason why he stays at full
    // health.
    e->place_at(hero().pos);
    g().contact_damage();
    EXPECT_EQ(hero().hp, 12);
}

// One kill may cross several level thresholds. The damage factor is then applied once for each
// level, the healing is added as often, and the experience left over is kept: 1 point here.
TEST_F(CombatTest, AKillThatRaisesTwoLevelsMultipliesDamageTwiceAndHealsSix) {
    hero().xp = 11;
    hero().hp = 4;
    auto cyclop = place(EnemyKind::cyclop, right_of_hero(80));
    // A copy yields the same numbers as the original. Skipping one number of the copy and
    // comparing the next shows that the kill drew exactly once.
    Rng before = rng;
    g().kill_enemy(*cyclop);
    EXPECT_EQ(hero().level, 3);
    EXPECT_EQ(hero().xp, 1);
    EXPECT_DOUBLE_EQ(hero().damage_mult, LEVEL_DAMAGE * LEVEL_DAMAGE);
    EXPECT_EQ(hero().hp, 4 + 2 * LEVEL_HEAL);
    EXPECT_EQ(g().kills, 1);
    EXPECT_EQ(g().score, stats(EnemyKind::cyclop).score);
    EXPECT_FALSE(cyclop->alive());
    // Without life steal the kill drew once, for the heart drop.
    before.random();
    EXPECT_EQ(rng.random(), before.random());
}

TEST_F(CombatTest, KillsDropHeartsAtTheirKindsChance) {
    for (EnemyKind kind : {EnemyKind::slime, EnemyKind::cyclop}) {
        // Emptied for each kind, so that the share counts the hearts of this kind alone.
        g().hearts.clear();
        const int n = 2000;
        for (int i = 0; i < n; ++i) g().kill_enemy(*place(kind, right_of_hero(80)));
        // With 2000 kills the share's standard deviation is at most sqrt(0.25 / 2000), about
        // 0.011, so a margin of 0.04 leaves more than three and a half of them.
        EXPECT_NEAR(static_cast<double>(g().hearts.size()) / n, stats(kind).heart, 0.04)
            << name(kind);
    }
}

TEST_F(CombatTest, LifeStealDrawsOnlyWithTheUpgradeAndHealsAQuarterWhenItComesUp) {
    // Low enough that a quarter heart of healing is not lost at the upper limit.
    hero().hp = 4;
    const struct {
        double vampire;
        std::uint64_t draws;  // the heart drop's, and life steal's with the upgrade
        int healed;
    } cases[] = {{0, 1, 0}, {0.12, 2, 0}, {1, 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vampire);
        hero().vampire = c.vampire;
        const int hp = hero().hp;
        // Counted from before `place()`, so the arrival of a foe must not draw from this generator
        // either.
        const std::uint64_t draws = rng.draws();
        g().kill_enemy(*place(EnemyKind::slime, right_of_hero(80)));
        EXPECT_EQ(rng.draws() - draws, c.draws);
        EXPECT_EQ(hero().hp - hp, c.healed);
    }
}

TEST_F(CombatTest, ABoltStopsAtARockAndBreaksIt) {
    auto rock = std::make_shared<Prop>(PropKind::rock, 0, 340, 190);
    g().world.props.add(rock);
    // The match keeps its own list of obstacles, so a prop added by hand stops a bolt only after
    // the list is built again. Breaking the rock has to take it out of that list too, which leaves
    // four.
    g().obstacles = g().world.obstacles();
    auto behind = place(EnemyKind::slime, right_of_hero(70));
    hero().unlock(WeaponId::wand);
    g().attack(right_of_hero(100));
    fly_shots();
    EXPECT_DOUBLE_EQ(behind->hp, behind->max_hp) << "the bolt goes no farther than the rock";
    EXPECT_FALSE(rock->alive());
    EXPECT_EQ(g().obstacles.size(), 4u);
    EXPECT_EQ(g().score, prop_info(PropKind::rock).score);
    EXPECT_EQ(cued(Cue::Type::debris), 6);
}

TEST_F(CombatTest, ASwingBreaksEveryRockInItsBoxButNoTree) {
    auto upper = std::make_shared<Prop>(PropKind::rock, 0, 306, 178);
    auto lower = std::make_shared<Prop>(PropKind::rock, 0, 306, 190);
    auto tree = std::make_shared<Prop>(PropKind::tree, 0, 296, 162);
    // The obstacle list is not rebuilt here as it is in the bolt test: the swing has to find its
    // rocks without it.
    for (const auto& p : {upper, lower, tree}) g().world.props.add(p);
    g().attack(right_of_hero(50));
    EXPECT_FALSE(upper->alive());
    EXPECT_FALSE(lower->alive());
    EXPECT_TRUE(tree->alive());
    EXPECT_EQ(g().score, 2 * prop_info(PropKind::rock).score);
}

TEST_F(CombatTest, AShurikenMeetingAnInvulnerableHeroVanishesHarmlessly) {
    hero().invulnerable = 0.5;
    // From 6 px away at 60 px/s the star needs at most 0.1 s to reach the hero, well within his
    // 0.5 s of invulnerability.
    g().enemy_shot(right_of_hero(6), Vector(-60, 0), 1, Hurt::skeleton_star);
    fly_shots();
    EXPECT_TRUE(g().enemy_shots.empty());
    EXPECT_EQ(hero().hp, 12);

    // The same shot again without the protection, to show that it does hit: 12 becomes 11.
    hero().invulnerable = 0;
    g().enemy_shot(right_of_hero(6), Vector(-60, 0), 1, Hurt::skeleton_star);
    fly_shots();
    EXPECT_EQ(hero().hp, 11);
}

// Two slimes at one point have no direction in which to part, so neither moves. The other pair is
// 6 px apart and lacks 6 of 12, so each gives way by 3: 206 to 209 and 200 to 197.
TEST_F(CombatTest, CrowdsPartButCoincidentEnemiesStayTogether) {
    auto a = place(EnemyKind::slime, {200, 200});
    auto b = place(EnemyKind::slime, {200, 200});
    auto c = place(EnemyKind::slime, {206, 300});
    auto d = place(EnemyKind::slime, {200, 300});
    g().separate();
    EXPECT_EQ(a->pos, b->pos);
    EXPECT_DOUBLE_EQ(c->pos.x, 209);
    EXPECT_DOUBLE_EQ(d->pos.x, 197);
}

TEST_F(CombatTest, EachFoeTakesTheSumOfItsPushesFromWhereTheCrowdStood) {
    // Slimes in a row at y = 300 (bodies 12 wide); a pair closer than 12 px parts by what it
    // lacks, half each. A rock's body spans x 342 to 354 at that height.
    auto rock = std::make_shared<Prop>(PropKind::rock, 0, 340, 290);
    g().world.props.add(rock);
    g().obstacles = g().world.obstacles();
    struct Case {
        const char* name;
        // `xs` holds where the slimes start and `after` where one call of `separate()` has to
        // leave them, in the same order.
        std::vector<double> xs, after;
    };
    // The pushes are added up before anyone moves. Moving at once would give other numbers for the
    // row of three: the first pair would go to 197 and 209, the second would then lack 9 and end
    // at 204.5 and 216.5 instead of 206 and 215.
    const std::vector<Case> cases = {
        // The middle one is pushed both ways alike and stays; the ends part by 3 each.
        {"a row of three", {200, 206, 212}, {197, 206, 215}},
        // The middle one's pushes differ: 3 to the right, 1.5 to the left.
        {"uneven gaps", {200, 206, 215}, {197, 207.5, 216.5}},
        // Pushed into the rock, the first stays flush with it; its partner still takes its push.
        {"against a rock", {360, 366}, {360, 369}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one height, so a slime left from the case before would push this one.
        g().enemies.clear();
        std::vector<std::shared_ptr<Enemy>> row;
        for (double x : c.xs) row.push_back(place(EnemyKind::slime, {x, 300}));
        g().separate();
        for (std::size_t i = 0; i < row.size(); ++i) {
            EXPECT_DOUBLE_EQ(row[i]->pos.x, c.after[i]) << i;
            EXPECT_DOUBLE_EQ(row[i]->pos.y, 300) << i;
            EXPECT_FALSE(row[i]->hitbox.colliderect(rock->hitbox)) << i;
        }
    }
}

TEST_F(CombatTest, AChargingCyclopHitsHarder) {
    auto cyclop = place(EnemyKind::cyclop, hero().pos);
    std::vector<int> taken;
    for (EnemyState state : {EnemyState::move, EnemyState::charge}) {
        hero().hp = 12;
        // Health and protection are both reset, so that the second state is measured from the same
        // start as the first.
        hero().invulnerable = 0;
        cyclop->state = state;
        g().contact_damage();
        taken.push_back(12 - hero().hp);
    }
    EXPECT_EQ(taken, (std::vector<int>{stats(EnemyKind::cyclop).contact, 4}));
    EXPECT_GT(taken[1], taken[0]);
}

TEST_F(CombatTest, TheBossFallClearsTheFieldAndWinsTheLastWave) {
    g().wave = WAVES_TOTAL;
    g().add_enemy(EnemyKind::boss, right_of_hero(100));
    ASSERT_TRUE(g().boss);
    auto bat = place(EnemyKind::bat, right_of_hero(-60));
    // Held separately because the match empties its own `boss` during the kill, while the kill
    // still works on the object.
    auto boss = g().boss;
    boss->state = EnemyState::move;
    g().kill_enemy(*boss);
    EXPECT_FALSE(bat->alive());
    EXPECT_FALSE(g().boss);
    // The bat falls with the boss but counts neither as a kill nor towards the score.
    EXPECT_EQ(g().kills, 1);
    EXPECT_EQ(g().score, stats(EnemyKind::boss).score);
    idle(0.0);
    EXPECT_EQ(g().result, Outcome::victory);
}

TEST_F(CombatTest, SummonsStayInsideTheArena) {
    const Rect& inner = g().world.inner;
    const std::array<EnemyKind, 3> help = {EnemyKind::ninja, EnemyKind::bat, EnemyKind::bat};
    // The call is centred 10 px from the left edge, so helpers spread around it could land in the
    // wall; each must end up at least 8 px inside. Their order follows the list that was asked
    // for.
    g().summon(help, Vector(inner.left() + 10.0, 300));
    ASSERT_EQ(g().enemies.size(), 3u);
    for (const auto& e : g().enemies.sprites()) EXPECT_GE(e->pos.x, inner.left() + 8.0);
    EXPECT_EQ(g().enemies.sprites()[1]->kind, EnemyKind::bat);
}

TEST_F(CombatTest, EnemiesOfLaterWavesAreTougherButTheBossIsAlwaysTheSame) {
    double last = 0;
    for (int wave = 1; wave <= WAVES_TOTAL; ++wave) {
        g().wave = wave;
        g().add_enemy(EnemyKind::slime, {200, 200});
        const double hp = g().enemies.sprites().back()->hp;
        // Neighbouring waves may share the same health, hence no strict comparison here; the last
        // wave against the first is checked strictly below.
        EXPECT_GE(hp, last) << "wave " << wave;
        EXPECT_EQ(g().enemies.sprites().back()->max_hp, hp) << "unhurt on arrival";
        last = hp;
    }
    g().wave = 1;
    g().add_enemy(EnemyKind::slime, {200, 200});
    EXPECT_GT(last, g().enemies.sprites().back()->hp)
        << "the last wave's slime against the first's";
    g().wave = WAVES_TOTAL;
    g().add_enemy(EnemyKind::boss, {300, 300});
    EXPECT_DOUBLE_EQ(g().boss->hp, stats(EnemyKind::boss).hp);
}

// ---- Camera and drawing -----------------------------------------------------------------

TEST_F(MatchTest, TheCameraFollowsTheHeroAndStopsAtTheArenaEdges) {
    const struct {
        Vector hero;
        Vector camera;
    } cases[] = {
        {{40, 40}, {0, 0}},
        {{800, 520}, {832 - WIDTH, 544 - HEIGHT}},
        {{400, 300}, {400 - WIDTH / 2.0, 300 - HEIGHT / 2.0}},
    };
    for (const auto& c : cases) {
        hero().place_at(c.hero);
        // The comparison is exact, so a single step of one second has to bring the camera all the
        // way and not merely close.
        g().follow(1.0);
        EXPECT_EQ(g().camera, c.camera) << c.hero.x;
    }
}

TEST_F(MatchTest, EqualDepthsDrawPropsThenEnemiesThenHeartsThenTheHero) {
    hero().place_at({200, 200});
    g().camera = Vector(100, 100);
    // The corner is chosen so that the rock's sorting depth is 204, the same as that of the three
    // others, leaving the tie to be settled by kind. The assertions below guard this.
    auto prop = std::make_shared<Prop>(PropKind::rock, 0, 192, 189);
    g().world.props.add(prop);
    auto enemy = place(EnemyKind::slime, {200, 200});
    enemy->animate(0);
    auto heart = std::make_shared<Heart>(Vector(200, 200), g().ambient);
    g().hearts.add(heart);
    ASSERT_EQ(prop->sort_y(), 204);
    ASSERT_EQ(enemy->sort_y(), 204);
    ASSERT_EQ(heart->sort_y(), 204);
    ASSERT_EQ(hero().sort_y(), 204);

    // The pictures drawn at that depth, in the order they are drawn.
    const Surface* slime = view().picture_of(*enemy).first;
    const Surface* hero_picture = view().picture_of(hero()).first;
    auto drawn = [&] {
        view().draw_world(app->view, g());
        std::vector<std::string> out;
        for (const auto& d : view().drawn())
            if (d.depth == 204)
                out.push_back(d.image == slime          ? "enemy"
                              : d.image == hero_picture ? "hero"
                              : d.rect == heart->rect   ? "heart"
                                                        : "prop");
        return out;
    };
    EXPECT_EQ(drawn(), (std::vector<std::string>{"prop", "enemy", "heart", "hero"}));
    hero().dead = true;
    EXPECT_EQ(drawn(), (std::vector<std::string>{"prop", "enemy", "heart"}));
    heart->kill();
    enemy->kill();
    EXPECT_EQ(drawn(), (std::vector<std::string>{"prop"}));
}

TEST_F(MatchTest, TheWorldIsDrawnAtTheRoundedCameraMovedByTheFramesShake) {
    g().camera = Vector(100.5, 41.5);
    view().draw_world(app->view, g());
    // Halves go to the even neighbour: 100.5 becomes 100 and 41.5 becomes 42.
    EXPECT_EQ(view().drawn_offset(), std::make_pair(100, 42));
    // The shake is subtracted before rounding: 100.5 - 2.6 = 97.9 gives 98, and 41.5 + 1.2 = 42.7
    // gives 43. Rounding the camera and the shake separately would give 97 across.
    g().shaken = Vector(2.6, -1.2);
    view().draw_world(app->view, g());
    EXPECT_EQ(view().drawn_offset(), std::make_pair(98, 43));
}

TEST_F(MatchTest, TheShakeDrawsOnlyInTheFrameAndNeitherDrawingNorAPauseChangesTheFight) {
    g().shake.add(3);
    const Rng before = g().ambient;
    // Takes the generator by value, so looking at its next number does not advance the one being
    // checked.
    auto next_draw = [](Rng r) { return r.random(); };
    view().draw_world(app->view, g());
    g().command({Command::Type::focus_pause});
    for (int i = 0; i < 5; ++i) {
        idle();
        view().draw_world(app->view, g());
    }
    EXPECT_EQ(next_draw(g().ambient), next_draw(before)) << "nothing drawn while paused";
    EXPECT_EQ(g().shake.power, 3) << "nor worn off";
    g().command({Command::Type::resume});
    idle();
    Rng expected = before;
    // The horizontal draw comes first. Separate declarators are evaluated in order, whereas two
    // draws written as arguments of one call would have no fixed order.
    const double u = expected.uniform(-1, 1), v = expected.uniform(-1, 1);
    // The shake wears off first and then scales the draws, so the frame already uses the reduced
    // power.
    const double power = 3 - Shake::DECAY * FRAME;
    EXPECT_EQ(g().shaken, Vector(u * power, v * power));
    EXPECT_EQ(next_draw(g().ambient), next_draw(expected));
}

TEST_F(MatchTest, TheSpearSlidesOutOfTheHandDuringItsFirstTenthOfASecond) {
    clear_props();
    hero().place_at({300, 200});
    hero().unlock(WeaponId::lance);
    g().attack(Vector(400, 200));
    // The attack only leaves a cue; the view turns it into the effect that is looked up below.
    view().take_cues(g(), nullptr);
    Effect* spear = nullptr;
    for (const auto& fx : view().effects)
        if (auto* e = dynamic_cast<Effect*>(fx.get()); e && e->thrust) spear = e;
    ASSERT_TRUE(spear);
    const Vector hand = hero().pos + Vector(0, -5);
    spear->update(0.05);
    // Half of the tenth of a second has passed, so the spear is 9 of its 18 px out, on top of the
    // 8 px at which it starts.
    EXPECT_EQ(Vector(spear->rect.center()), Vector(hand.x + 8 + 9, hand.y));
    // At 0.15 s in total the slide is over, and the spear stays at the full 18 px.
    spear->update(0.1);
    EXPECT_EQ(Vector(spear->rect.center()), Vector(hand.x + 8 + 18, hand.y));
}

TEST_F(MatchTest, ABoltIsDrawnAlongItsFlightAndAStarSpinsAtTwelveFramesASecond) {
    const Surface ball = assets::strip("fx/energy_ball.png", 16).front();
    auto same = [](const Surface& a, const Surface& b) {
        if (a.get_size() != b.get_size()) return false;
        for (int y = 0; y < a.get_height(); ++y)
            for (int x = 0; x < a.get_width(); ++x)
                if (!(a.get_at(x, y) == b.get_at(x, y))) return false;
        return true;
    };
    // The picture points down: a bolt flying down shows it as drawn, others turned.
    for (const Vector vel : {Vector(0, 240), Vector(240, 0), Vector(0, -240), Vector(-170, 170)}) {
        Projectile bolt(ShotKind::bolt, {50.5, 50.5}, vel, 2);
        const auto [picture, rect] = view().picture_of(bolt);
        ASSERT_TRUE(picture);
        EXPECT_EQ(same(*picture, ball), vel == Vector(0, 240)) << vel.x << "," << vel.y;
        EXPECT_EQ(rect.center(), std::make_pair(50, 50));
        // Turned once: the same picture for the whole flight.
        bolt.update(FRAME);
        // Equal ids show that the turned picture is kept and reused, not turned again for each
        // frame.
        EXPECT_EQ(view().picture_of(bolt).first->id(), picture->id());
    }
    const assets::Frames stars = assets::strip("fx/shuriken.png", 16);
    Projectile star(ShotKind::star, {0, 0}, {-30, 40}, 1, 2.6, Projectile::DEFAULT_KNOCK, 3);
    // Ages 1/16 s apart: 0.75, 1.5, 2.25, 3, 3.75, 4.5 frames, of four.
    for (int expected : {0, 1, 2, 3, 3, 0}) {
        star.update(1.0 / 16);
        EXPECT_TRUE(same(*view().picture_of(star).first, stars[expected])) << star.t;
    }
}

TEST(Score, DigitsAreGroupedByThrees) {
    EXPECT_EQ(grouped(0), "0");
    EXPECT_EQ(grouped(999), "999");
    // The separator is a space, put between groups and not in front of the first.
    EXPECT_EQ(grouped(3000), "3 000");
    EXPECT_EQ(grouped(1234567), "1 234 567");
}

}  // namespace
}  // namespace vontrel
