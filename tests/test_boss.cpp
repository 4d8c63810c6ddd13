/*
 * These tests put the boss through its phases, roars, slashes, dashes, summons and death. The
 * fixture sets up a fight on the last wave and adds one boss 200 pixels to the right of the hero.
 * Most tests then skip its arrival, write its state, timers or cooldowns straight into its fields,
 * and call its update by hand. That way one step shows one decision, without a whole match running
 * around it. The last test goes through the hero's attack instead, because it checks what the
 * match does when the boss falls.
 */
#include <gtest/gtest.h>

#include "match.h"
#include "names.h"
#include "rules/boss.h"

namespace vontrel {
namespace {

class BossTest : public MatchTest {
  protected:
    void SetUp() override {
        MatchTest::SetUp();
        // A fatal assertion in the base SetUp leaves that function alone, so without this check
        // the lines below would go on to use a match that may not have been built.
        if (HasFatalFailure()) return;
        clear_props();
        g().wave = WAVES_TOTAL;
        fight();
        hero().place_at({300, 270});
        g().add_enemy(EnemyKind::boss, {500, 270});
        // Holding a share of the boss keeps the object alive after its death, so a test can still
        // ask it alive() once the blow has fallen.
        boss = g().boss;
    }
    // Ends the arrival at once. It is also called after a roar, since hurt() refuses blows in both
    // states.
    void awake() {
        boss->state = EnemyState::move;
        boss->timer = 0;
    }
    // Updates the boss alone, not the match: a ring it fires stays in enemy_shots to be counted.
    void step(double dt = FRAME) { boss->update(dt, g()); }
    std::shared_ptr<Boss> boss;
};

TEST_F(BossTest, StartsFromItsRowWithoutRandomDraws) {
    // Unlike the ordinary kinds, the boss draws nothing: every match's samurai is the same.
    const Rng before = g().ambient;
    const Boss fresh({100, 100});
    // Both draws are made on copies, so the match's generator stays where it was. Equal next
    // numbers mean that building the boss took nothing from it.
    Rng after = g().ambient, untouched = before;
    EXPECT_EQ(after.random(), untouched.random());
    const Boss other({300, 200});
    EXPECT_EQ(fresh.speed, other.speed);
    EXPECT_EQ(fresh.cooldown, other.cooldown);
    EXPECT_TRUE(fresh.boss && fresh.heavy && !fresh.flying);
    EXPECT_FALSE(fresh.active()) << "it arrives first";
    EXPECT_DOUBLE_EQ(Boss({0, 0}, 1.5).max_hp, 1.5 * fresh.max_hp);
}

TEST_F(BossTest, PhasesBeginAtTheirSharesOfTheMostHitPointsWithOneRoarEach) {
    const double most = boss->max_hp;
    // Each threshold belongs to the later phase: one hit point above the share is still the
    // earlier phase, exactly on it is already the next.
    EXPECT_EQ(boss->phase_for(Boss::PHASE_2 * most + 1), 1);
    EXPECT_EQ(boss->phase_for(Boss::PHASE_2 * most), 2);
    EXPECT_EQ(boss->phase_for(Boss::PHASE_3 * most + 1), 2);
    EXPECT_EQ(boss->phase_for(Boss::PHASE_3 * most), 3);
    awake();
    // This blow leaves exactly the share where phase 2 begins, so it also checks that hurt()
    // treats the border as phase_for() does.
    EXPECT_TRUE(boss->hurt(most - Boss::PHASE_2 * most, {}, 0));
    EXPECT_EQ(boss->phase, 2);
    EXPECT_EQ(boss->state, EnemyState::roar);
    EXPECT_EQ(boss->knock, Vector());  // no knockback ever
    awake();
    EXPECT_TRUE(boss->hurt(boss->hp - Boss::PHASE_3 * most, {}, 0));
    EXPECT_EQ(boss->phase, 3);
    EXPECT_EQ(boss->state, EnemyState::roar);
}

TEST_F(BossTest, ADeepBlowJumpsToTheLastPhaseWithOneRoar) {
    awake();
    // The blow leaves half of the share that opens phase 3, so both thresholds are crossed at once
    // and phase 2 is skipped.
    boss->hurt(boss->max_hp * (1 - Boss::PHASE_3 / 2), {}, 0);
    EXPECT_EQ(boss->phase, 3);
    EXPECT_EQ(boss->state, EnemyState::roar);
    step(Boss::ROAR);
    EXPECT_EQ(boss->state, EnemyState::move);
    // In the last phase there is no threshold left to cross, so a further blow must not start
    // another roar.
    boss->hurt(100, {}, 0);
    EXPECT_EQ(boss->state, EnemyState::move);
}

TEST_F(BossTest, AKillingBlowNeverRoars) {
    awake();
    EXPECT_TRUE(boss->hurt(boss->max_hp, {}, 0));
    // With no hit points left both thresholds are passed as well, yet death takes precedence and
    // neither phase nor state changes.
    EXPECT_EQ(boss->state, EnemyState::move);
    EXPECT_EQ(boss->phase, 1);
}

TEST_F(BossTest, CannotBeHurtWhileSpawningOrRoaring) {
    // awake() has not been called yet, so the boss is still arriving here.
    EXPECT_FALSE(boss->hurt(100, {}, 0));
    awake();
    boss->state = EnemyState::roar;
    EXPECT_FALSE(boss->hurt(100, {}, 0));
    EXPECT_DOUBLE_EQ(boss->hp, boss->max_hp);
    EXPECT_EQ(boss->flash, 0.0);
}

TEST_F(BossTest, ARoarCutsADashShortWithoutItsRing) {
    awake();
    boss->phase = 2;
    boss->dash_cooldown = 0;
    // A slash cooldown of 5 keeps the slash out of the way, so the step picks the dash.
    boss->cooldown = 5;
    step();
    ASSERT_EQ(boss->state, EnemyState::dash_windup);
    step(Boss::DASH_WINDUP);
    ASSERT_EQ(boss->state, EnemyState::dash);
    boss->hurt(boss->hp - Boss::PHASE_3 * boss->max_hp, {}, 0);  // into the roar of phase 3
    ASSERT_EQ(boss->state, EnemyState::roar);
    step(Boss::ROAR);
    EXPECT_TRUE(g().enemy_shots.empty());
    // The dash cooldown was never renewed: it can begin again at once.
    EXPECT_LE(boss->dash_cooldown, 0);
}

TEST_F(BossTest, SlashesOnlyWithinItsReachAndStandsStillUpClose) {
    awake();
    boss->cooldown = 0;
    // The reach is tested before the walk: the boss ends this step inside its reach with its
    // cooldown at 0, yet does not slash until a later step.
    boss->place_at(hero().pos + Vector(Boss::SLASH_RANGE, 0));
    step();
    EXPECT_EQ(boss->state, EnemyState::move);                  // exactly at its reach: no slash
    EXPECT_LT(boss->pos.x, hero().pos.x + Boss::SLASH_RANGE);  // but it walked closer

    boss->place_at(hero().pos + Vector(Boss::STAND, 0));
    // The cooldown holds the slash back so that this step shows the walking alone: at this
    // distance the boss stays put.
    boss->cooldown = 5;
    step();
    EXPECT_EQ(boss->pos, hero().pos + Vector(Boss::STAND, 0));
    boss->cooldown = 0;
    step();
    EXPECT_EQ(boss->state, EnemyState::slash_windup);
    EXPECT_EQ(boss->side, Side::left);
}

TEST_F(BossTest, TheSlashBoxReachesAheadOfTheFacingSide) {
    boss->place_at({400, 300});
    ASSERT_EQ(Vector(boss->hitbox.center()), Vector(400, 300));
    boss->side = Side::right;
    // From a centre at x 400 the box spans 394 to 452, which is 6 pixels behind and 52 ahead.
    // Facing left mirrors it to 348 to 406. The height does not depend on the side.
    EXPECT_EQ(boss->slash_box(), Rect(394, 266, 58, 44));
    boss->side = Side::left;
    EXPECT_EQ(boss->slash_box(), Rect(348, 266, 58, 44));
}

TEST_F(BossTest, ASlashLandsOnceAfterItsFirstMoments) {
    awake();
    boss->place_at(hero().pos + Vector(30, 0));
    boss->side = Side::left;
    boss->state = EnemyState::slash;
    boss->timer = Boss::SLASH;
    const int full = hero().hp;
    // The timer counts down and the blade lands once no more than about SLASH_LATE is left. The
    // first step stops 0.01 s before that moment and the second ends 0.01 s after it.
    const double early = Boss::SLASH - Boss::SLASH_LATE;  // the blade is not down yet
    step(early - 0.01);
    EXPECT_EQ(hero().hp, full);
    step(0.02);
    EXPECT_EQ(hero().hp, full - Boss::SLASH_DAMAGE);
    EXPECT_TRUE(boss->slash_hit);
    // Without the hero's own protection, slash_hit is all that stops the same swing from landing
    // twice.
    hero().invulnerable = 0;
    step(0.05);
    EXPECT_EQ(hero().hp, full - Boss::SLASH_DAMAGE);
    step(Boss::SLASH_LATE);
    EXPECT_EQ(boss->state, EnemyState::move);
    EXPECT_EQ(boss->cooldown, Boss::SLASH_REST);
}

TEST_F(BossTest, AStuckDashStillEndsWithShakeAndItsRing) {
    awake();
    boss->phase = 2;
    // The boss starts right beside this wall and dashes into it, so the first step finds it
    // blocked and ends the dash although its timer was still full.
    const Rect& wall = g().world.walls[3];
    boss->place_at({wall.left() - 15.0, 270});
    boss->state = EnemyState::dash;
    boss->timer = Boss::DASH;
    boss->dir = Vector(1, 0);
    step();
    EXPECT_EQ(boss->state, EnemyState::move);
    EXPECT_EQ(boss->dash_cooldown, Boss::DASH_REST);
    EXPECT_DOUBLE_EQ(g().shake.power, 3);
    EXPECT_EQ(g().enemy_shots.size(), static_cast<std::size_t>(Boss::DASH_STARS));
}

TEST_F(BossTest, TheLastPhaseSummonsThenFiresARingOnTheNextFrame) {
    awake();
    boss->phase = 3;
    // The slash and the dash are held back, leaving the summon and the ring both ready in the same
    // step.
    boss->cooldown = 5;
    boss->dash_cooldown = 5;
    boss->summon_cooldown = 0;
    boss->burst_cooldown = 0;
    step();
    const auto field = g().enemies.sprites();
    // The field is the boss followed by its helpers in the order of HELP.
    ASSERT_EQ(field.size(), 1 + Boss::HELP.size());
    for (std::size_t i = 0; i < Boss::HELP.size(); ++i)
        EXPECT_EQ(field[1 + i]->kind, Boss::HELP[i]);
    EXPECT_TRUE(g().enemy_shots.empty());
    step();
    EXPECT_EQ(g().enemy_shots.size(), static_cast<std::size_t>(Boss::BURST_STARS));
    // The cooldown was set to its full length by the first step and has run for the second one
    // only.
    EXPECT_DOUBLE_EQ(boss->summon_cooldown, Boss::SUMMON_REST - FRAME);
}

TEST_F(BossTest, AKillingBlowSparesTheFoesItsFallClears) {
    awake();
    boss->hp = 1;
    boss->place_at(hero().pos + Vector(22, 0));
    // A summon behind the boss in the same stroke, weak enough to fall to it.
    auto bat = place(EnemyKind::bat, hero().pos + Vector(18, 6));
    bat->hp = 1;
    // The stroke must meet the boss before the bat. In the other order the bat would die of the
    // blow and count as a kill of its own.
    ASSERT_EQ(g().enemies.sprites().front(), boss);
    const Rng before = rng;
    g().attack(hero().pos + Vector(50, 0));
    EXPECT_FALSE(boss->alive());
    EXPECT_FALSE(bat->alive());
    EXPECT_EQ(g().kills, 1);
    EXPECT_EQ(g().score, stats(EnemyKind::boss).score);
    // The bat is gone but was not struck: its hit point is intact, it did not flash, and it adds
    // neither a kill nor score.
    EXPECT_DOUBLE_EQ(bat->hp, 1);
    EXPECT_EQ(bat->flash, 0.0);
    EXPECT_TRUE(g().hearts.empty());
    Rng untouched = before;  // no draw for a heart or anything else
    EXPECT_EQ(rng.random(), untouched.random());
}

}  // namespace
}  // namespace vontrel
