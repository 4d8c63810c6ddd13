/*
 * Builds enemies in a match arena, advances them by hand and checks their spawn, the blows they
 * take, their steering and their attacks. Enemies from make_enemy or add_enemy are still spawning
 * and ignore blows, while those from place can be hurt and act at once. Tests then set fields such
 * as cooldown, state or dir to bring on one behaviour, call step, and read back the enemy, the
 * hero, the shots or the shake. A cooldown of 0 lets an attack start on the next step.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "match.h"
#include "names.h"
#include "rules/enemies.h"

namespace vontrel {
namespace {

class EnemyTest : public MatchTest {
  protected:
    // A fatal assertion in the base SetUp leaves only that function, so the failure has to be
    // checked here before the arena is opened on a half-built match.
    void SetUp() override {
        MatchTest::SetUp();
        if (HasFatalFailure()) return;
        open_arena({400, 270});
    }
    // Updates this one enemy and not the whole match, so other enemies stand still unless a test
    // steps them too.
    void step(Enemy& e, double dt = FRAME) { e.update(dt, g()); }
};

TEST_F(EnemyTest, EveryKindStartsFromItsRowWithItsOwnPaceAndFirstPause) {
    // The index is cast straight to EnemyKind, which relies on KINDS having its rows in the enum's
    // order.
    for (std::size_t i = 0; i < KINDS.size(); ++i) {
        const auto kind = static_cast<EnemyKind>(i);
        if (kind == EnemyKind::boss) continue;
        const KindInfo& row = stats(kind);
        // The same ambient draws make the same enemy; others vary its pace and first pause
        // within a tenth of the row's speed and half a second either side of one.
        Rng ambient(11), again(11);
        auto e = make_enemy(kind, {100, 100}, ambient, 1.5);
        ASSERT_TRUE(e) << row.name;
        // Each generator has made nothing before its first enemy, so both start from the same
        // draws. After this, only ambient goes on to supply the sixty others.
        auto twin = make_enemy(kind, {100, 100}, again, 1.5);
        EXPECT_EQ(e->speed, twin->speed) << row.name;
        EXPECT_EQ(e->cooldown, twin->cooldown) << row.name;
        double slowest = 1e9, fastest = 0;
        for (int n = 0; n < 60; ++n) {
            auto other = make_enemy(kind, {100, 100}, ambient, 1.5);
            EXPECT_GE(other->speed, row.speed * 0.9) << row.name;
            EXPECT_LE(other->speed, row.speed * 1.1) << row.name;
            EXPECT_GE(other->cooldown, 0.5) << row.name;
            EXPECT_LE(other->cooldown, 1.5) << row.name;
            slowest = std::min(slowest, other->speed);
            fastest = std::max(fastest, other->speed);
        }
        // The allowed band is 0.2 of the row's speed wide, and sixty enemies must cover more than
        // half of it. For a speed of 50 that means paces within 45 to 55 and more than 5 apart.
        EXPECT_GT(fastest - slowest, row.speed * 0.1) << row.name << ": the paces spread";
        EXPECT_EQ(e->kind, kind);
        EXPECT_DOUBLE_EQ(e->hp, row.hp * 1.5);
        EXPECT_DOUBLE_EQ(e->max_hp, row.hp * 1.5);
        EXPECT_EQ(e->hitbox.size(), std::make_pair(row.hit_w, row.hit_h));
        EXPECT_EQ(e->state, EnemyState::spawn);
        EXPECT_FALSE(e->active());
    }
    // A boss gives a null pointer here, which is why the loop above skips that kind.
    EXPECT_FALSE(make_enemy(EnemyKind::boss, {0, 0}, g().ambient));
    EXPECT_TRUE(make_enemy(EnemyKind::bat, {0, 0}, g().ambient)->flying);
    EXPECT_TRUE(make_enemy(EnemyKind::cyclop, {0, 0}, g().ambient)->heavy);
}

TEST_F(EnemyTest, ABlowDuringTheSpawnChangesNothing) {
    auto e = make_enemy(EnemyKind::slime, {300, 270}, g().ambient);
    // A refused blow returns false, and health, flash and knock must all be left as they were.
    EXPECT_FALSE(e->hurt(10, {290, 270}, 160));
    EXPECT_DOUBLE_EQ(e->hp, e->max_hp);
    EXPECT_EQ(e->flash, 0.0);
    EXPECT_EQ(e->knock, Vector());
}

TEST_F(EnemyTest, HeavyEnemiesTakeAQuarterOfTheKnockback) {
    auto slime = place(EnemyKind::slime, {300, 270});
    auto cyclop = place(EnemyKind::cyclop, {300, 300});
    EXPECT_TRUE(slime->hurt(1, {290, 270}, 160));
    EXPECT_TRUE(cyclop->hurt(1, {290, 300}, 160));
    // The blow comes from 10 px to the left, so the push points right at the full 160. The heavy
    // cyclop gets 160 / 4 = 40 from the same blow.
    EXPECT_EQ(slime->knock, Vector(160, 0));
    EXPECT_EQ(cyclop->knock, Vector(40, 0));
    EXPECT_DOUBLE_EQ(slime->flash, 0.1);
}

TEST_F(EnemyTest, AnEnemyOnTheHerosSpotIsNotPushedAndDoesNotChase) {
    auto e = place(EnemyKind::slime, hero().pos);
    // Starts with a direction already set, so that the zero at the end shows the step cleared it.
    e->dir = Vector(1, 0);
    // The blow still lands, but with no distance between the two points there is no direction to
    // push in.
    EXPECT_TRUE(e->hurt(1, hero().pos, 160));
    EXPECT_EQ(e->knock, Vector());
    step(*e);
    EXPECT_EQ(e->pos, hero().pos);
    EXPECT_EQ(e->dir, Vector());
}

TEST_F(EnemyTest, TheSpawnEndsWithoutAStepAndShowsTheShadowLate) {
    g().add_enemy(EnemyKind::slime, {300, 270});
    auto e = g().enemies.sprites().back();
    // The steps add up to 0.2, 0.4 and 0.75 s: nothing is drawn at the first, the shadow shows by
    // the second, and the spawn is over by the third. The step that ends it does not move the
    // enemy; the next one does.
    step(*e, 0.2);
    EXPECT_EQ(e->figure.pose, Figure::Pose::none);  // nothing to see yet
    step(*e, 0.2);
    EXPECT_EQ(e->figure.pose, Figure::Pose::shadow);
    step(*e, 0.35);
    EXPECT_EQ(e->state, EnemyState::move);
    EXPECT_EQ(e->pos, Vector(300, 270));
    step(*e);
    EXPECT_GT(e->pos.x, 300);
}

TEST_F(EnemyTest, SkeletonsKeepTheirDistance) {
    auto skeleton = [&](Vector at) {
        auto s = std::static_pointer_cast<Skeleton>(place(EnemyKind::skeleton, at));
        s->cooldown = 10;  // no throw unless a case wants one
        return s;
    };
    // 100 px away in the open: circles at 0.6 of its speed, on the side of its identity.
    auto circling = skeleton(hero().pos + Vector(-100, 0));
    step(*circling);
    // Circling runs at right angles to the line to the hero, so dir is (0, 0.6) or (0, -0.6)
    // depending on the sign of side().
    EXPECT_EQ(circling->dir, Vector(0, 1) * circling->side() * 0.6);
    EXPECT_EQ(circling->facing, Facing::right);  // looks at the hero all the same

    // 80 px in the open: backs away.
    auto backing = skeleton(hero().pos + Vector(-80, 0));
    step(*backing);
    EXPECT_EQ(backing->dir, Vector(-1, 0));
    EXPECT_EQ(backing->facing, Facing::right);

    // 80 px with its back to the trees: steps aside toward the arena's middle.
    const Rect& inner = g().world.inner;
    // Backing away would lead left, where only 20 px remain before the inner edge, so the skeleton
    // has to go sideways.
    hero().place_at({inner.left() + 100.0, 120});
    auto cornered = skeleton({inner.left() + 20.0, 120});
    step(*cornered);
    EXPECT_EQ(cornered->dir, Vector(0, 1));

    // 200 px: closes in and throws along the line to the hero.
    hero().place_at({400, 270});
    auto far = skeleton({600, 270});
    // Overrides the 10 set by the helper, so the throw happens in the same step as the approach.
    // The earlier skeletons kept theirs, which is why exactly one shot is expected.
    far->cooldown = 0;
    step(*far);
    EXPECT_EQ(far->dir, Vector(-1, 0));
    ASSERT_EQ(g().enemy_shots.size(), 1u);
    EXPECT_EQ(g().enemy_shots.sprites()[0]->vel, Vector(-115, 0));
    // The pause after a throw varies, so only its range can be checked.
    EXPECT_GE(far->cooldown, 2.0);
    EXPECT_LE(far->cooldown, 2.8);
}

TEST_F(EnemyTest, SkeletonsArrivingOneAfterAnotherCircleOppositeWays) {
    auto a = std::static_pointer_cast<Skeleton>(place(EnemyKind::skeleton, {200, 200}));
    auto b = std::static_pointer_cast<Skeleton>(place(EnemyKind::skeleton, {220, 200}));
    EXPECT_EQ(a->side(), -b->side());
}

TEST_F(EnemyTest, AChargingCyclopStopsWhenItRunsIntoSomething) {
    const Rect& wall = g().world.walls[3];
    auto cyclop = place(EnemyKind::cyclop, {wall.left() - 12.0, 270});
    cyclop->state = EnemyState::charge;
    // A full timer means that the charge can end in this single step only by hitting the wall, not
    // by running out.
    cyclop->timer = Cyclop::CHARGE;
    cyclop->dir = Vector(1, 0);
    step(*cyclop);
    EXPECT_EQ(cyclop->state, EnemyState::move);
    EXPECT_DOUBLE_EQ(cyclop->cooldown, Cyclop::REST);
}

TEST_F(EnemyTest, ACyclopWindsUpThenChargesWithAStomp) {
    auto cyclop = place(EnemyKind::cyclop, hero().pos + Vector(-100, 0));
    cyclop->cooldown = 0;
    step(*cyclop);
    ASSERT_EQ(cyclop->state, EnemyState::windup);
    EXPECT_EQ(cyclop->dir, Vector(1, 0));
    // One step as long as the whole windup ends it, and the stomp shakes the view as the charge
    // begins.
    step(*cyclop, Cyclop::WINDUP);
    EXPECT_EQ(cyclop->state, EnemyState::charge);
    EXPECT_DOUBLE_EQ(g().shake.power, 2);
    const double x = cyclop->pos.x;
    step(*cyclop, 0.1);
    // About 19 px in 0.1 s is a charge of roughly 190 px/s.
    EXPECT_NEAR(cyclop->pos.x - x, 19, 1);
}

TEST_F(EnemyTest, ANinjasLungeHurtsOnceAndRunsToItsEnd) {
    auto ninja = place(EnemyKind::ninja, hero().pos + Vector(-20, 0));
    ninja->cooldown = 0;
    step(*ninja);
    ASSERT_EQ(ninja->state, EnemyState::windup);
    step(*ninja, Ninja::WINDUP);
    ASSERT_EQ(ninja->state, EnemyState::strike);
    int frames = 0;
    // The limit of 60 frames keeps a lunge that never ends from hanging the test.
    while (ninja->state == EnemyState::strike && frames < 60) {
        step(*ninja);
        ++frames;
    }
    // The lunge lasts several frames near the hero, yet takes its damage from the 12 health only
    // once.
    EXPECT_EQ(hero().hp, 12 - Ninja::DAMAGE);
    EXPECT_EQ(frames, 10);  // 0.16 s of lunge
    EXPECT_DOUBLE_EQ(ninja->cooldown, Ninja::REST);
}

TEST_F(EnemyTest, BatsFlyOverPropsThatStopSlimes) {
    for (int y = 150; y <= 400; y += 10)
        g().world.props.add(std::make_shared<Prop>(PropKind::rock, 0, 360, y));
    // The rocks were added straight to the world's props, so the match's obstacle list is built
    // again to include them.
    g().obstacles = g().world.obstacles();
    auto bat = place(EnemyKind::bat, {330, 270});
    auto slime = place(EnemyKind::slime, {330, 280});
    for (int i = 0; i < 120; ++i) {
        step(*bat);
        step(*slime);
    }
    // 380 lies 20 px beyond the column of rocks at x = 360: the bat must have crossed it and the
    // slime must not.
    EXPECT_GT(bat->pos.x, 380);
    EXPECT_LT(slime->pos.x, 380);
}

}  // namespace
}  // namespace vontrel
