#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "names.h"
#include "rules/player.h"
#include "rules/upgrades.h"

namespace vontrel {
namespace {

constexpr double FRAME = 1.0 / 60;

// A hero needs no pictures: it is the rules alone.
class PlayerTest : public ::testing::Test {
  protected:
    Player& p() { return hero; }
    Player hero{Vector(100, 100)};
};

TEST_F(PlayerTest, FreshHeroStandsFacingDownWithTheSword) {
    EXPECT_EQ(p().hp, 12);
    EXPECT_EQ(p().max_hp, 12);
    EXPECT_EQ(p().weapons, std::vector<WeaponId>{WeaponId::sword});
    EXPECT_EQ(p().weapon, WeaponId::sword);
    EXPECT_DOUBLE_EQ(p().damage(), 12);
    EXPECT_EQ(p().hitbox, Rect(95, 96, 10, 8));
    // Shown from the first frame: standing, facing down, on the feet.
    EXPECT_EQ(p().figure.pose, Figure::Pose::walk);
    EXPECT_EQ(p().figure.facing, Facing::down);
    EXPECT_EQ(p().figure.frame, 0);
    EXPECT_EQ(p().figure.feet, std::make_pair(100, 104));
}

TEST_F(PlayerTest, HitsLandOutsideInvulnerabilityAndPushAwayFromTheSource) {
    EXPECT_TRUE(p().hurt(1, Vector(90, 100)));
    EXPECT_EQ(p().hp, 11);
    EXPECT_DOUBLE_EQ(p().invulnerable, 0.9);
    EXPECT_DOUBLE_EQ(p().flash, 0.12);
    EXPECT_EQ(p().knock, Vector(170, 0));

    // A second hit within 0.9 s changes nothing, knockback included.
    p().update(0.85, {}, {});
    p().knock = Vector(5, 5);
    EXPECT_FALSE(p().hurt(2, Vector(100, 130)));
    EXPECT_EQ(p().hp, 11);
    EXPECT_EQ(p().knock, Vector(5, 5));

    // Past the 0.9 s the next hit lands and replaces the knockback in progress.
    p().update(0.06, {}, {});
    EXPECT_DOUBLE_EQ(p().invulnerable, 0.0);
    p().knock = Vector(-50, 0);
    const Vector at = p().pos;
    EXPECT_TRUE(p().hurt(2, at + Vector(3, 4)));
    EXPECT_EQ(p().hp, 9);
    EXPECT_NEAR(p().knock.x, -0.6 * 170, 1e-9);
    EXPECT_NEAR(p().knock.y, -0.8 * 170, 1e-9);
}

TEST_F(PlayerTest, HitFromItsOwnPositionLandsWithoutKnockback) {
    EXPECT_TRUE(p().hurt(1, p().pos));
    EXPECT_EQ(p().knock, Vector(0, 0));
    EXPECT_EQ(p().hp, 11);
}

TEST_F(PlayerTest, LastHitKillsForGoodButHealingStillWorks) {
    p().hp = 2;
    EXPECT_TRUE(p().hurt(3, Vector(0, 0)));
    EXPECT_EQ(p().hp, 0);
    EXPECT_TRUE(p().dead);
    p().invulnerable = 0;
    EXPECT_FALSE(p().hurt(1, Vector(0, 0)));
    EXPECT_EQ(p().try_attack(), std::nullopt);
    // A heart picked up in the last moments still counts; the hero stays dead.
    EXPECT_TRUE(p().heal(4));
    EXPECT_EQ(p().hp, 4);
    EXPECT_TRUE(p().dead);
    // Timers and knockback still run.
    p().cooldown = 0.3;
    p().knock = Vector(60, 0);
    p().update(FRAME, {}, {});
    EXPECT_DOUBLE_EQ(p().cooldown, 0.3 - FRAME);
    EXPECT_GT(p().pos.x, 100);
}

TEST_F(PlayerTest, HealingStopsAtTheMaximum) {
    EXPECT_FALSE(p().heal(4));
    p().hp = 10;
    EXPECT_TRUE(p().heal(4));
    EXPECT_EQ(p().hp, 12);
    EXPECT_FALSE(p().heal(0));
    EXPECT_FALSE(p().heal(-3));
    EXPECT_EQ(p().hp, 12);
}

TEST_F(PlayerTest, SwitchingStepsAndWrapsAndSlotsMustBeHeld) {
    EXPECT_FALSE(p().switch_weapon(1));
    EXPECT_TRUE(p().switch_to(0));  // already current, still a selection
    EXPECT_FALSE(p().switch_to(1));
    p().unlock(WeaponId::lance);
    EXPECT_FALSE(p().switch_to(2));
    EXPECT_FALSE(p().switch_to(-1));
    EXPECT_EQ(p().weapon, WeaponId::lance);
    p().unlock(WeaponId::wand);
    ASSERT_TRUE(p().switch_to(0));
    EXPECT_EQ(p().weapon, WeaponId::sword);
    EXPECT_TRUE(p().switch_weapon(-1));  // back from the first slot: the last
    EXPECT_EQ(p().weapon, WeaponId::wand);
    EXPECT_TRUE(p().switch_weapon(1));
    EXPECT_EQ(p().weapon, WeaponId::sword);
    EXPECT_TRUE(p().switch_weapon(1));
    EXPECT_EQ(p().weapon, WeaponId::lance);
    EXPECT_DOUBLE_EQ(p().damage(), 17);
}

TEST_F(PlayerTest, UnlockKeepsSlotOrderAndSelectsTheNewWeapon) {
    p().unlock(WeaponId::wand);
    EXPECT_EQ(p().weapons, (std::vector<WeaponId>{WeaponId::sword, WeaponId::wand}));
    EXPECT_EQ(p().weapon, WeaponId::wand);
    p().unlock(WeaponId::lance);
    EXPECT_EQ(p().weapons,
              (std::vector<WeaponId>{WeaponId::sword, WeaponId::lance, WeaponId::wand}));
    EXPECT_EQ(p().weapon, WeaponId::lance);
    // A held weapon changes nothing, not even the selection.
    p().unlock(WeaponId::wand);
    EXPECT_EQ(p().weapons.size(), 3u);
    EXPECT_EQ(p().weapon, WeaponId::lance);
}

TEST_F(PlayerTest, MeleeStrikesStraightAndBoltsFlyAtAnyAngle) {
    // A fresh hero strikes down.
    EXPECT_EQ(p().try_attack(), Vector(0, 1));
    EXPECT_EQ(p().facing, Facing::down);
    EXPECT_DOUBLE_EQ(p().attack_pose, 0.18);

    // Aimed exactly diagonally up-left, the sword strikes up.
    p().cooldown = 0;
    EXPECT_EQ(p().try_attack(p().pos + Vector(-7, -7)), Vector(0, -1));
    EXPECT_EQ(p().facing, Facing::up);

    // The wand aimed 3 right and 4 down fires along (0.6, 0.8) and the hero faces down.
    p().unlock(WeaponId::wand);
    p().cooldown = 0;
    const auto bolt = p().try_attack(p().pos + Vector(3, 4));
    ASSERT_TRUE(bolt);
    EXPECT_NEAR(bolt->x, 0.6, 1e-12);
    EXPECT_NEAR(bolt->y, 0.8, 1e-12);
    EXPECT_EQ(p().facing, Facing::down);

    // A target on the hero itself keeps the last aim.
    p().cooldown = 0;
    EXPECT_EQ(p().try_attack(p().pos), bolt);
}

TEST_F(PlayerTest, UnaimedAttackFollowsTheLastWalk) {
    p().update(FRAME, Vector(-1, 0), {});
    p().update(FRAME, Vector(0, 0), {});
    EXPECT_FALSE(p().moving);
    EXPECT_EQ(p().try_attack(), Vector(-1, 0));
    EXPECT_EQ(p().facing, Facing::left);
}

TEST_F(PlayerTest, CooldownRefusesAttacksAndHasteShortensIt) {
    UpgradeCounts taken;
    apply(UpgradeId::haste, p(), taken);
    apply(UpgradeId::haste, p(), taken);
    ASSERT_TRUE(p().try_attack());
    EXPECT_DOUBLE_EQ(p().cooldown, 0.36 * 0.88 * 0.88);
    EXPECT_FALSE(p().try_attack());
    p().update(0.2, {}, {});
    EXPECT_FALSE(p().try_attack());
    p().update(0.1, {}, {});
    EXPECT_TRUE(p().try_attack());
}

struct BoxCase {
    WeaponId weapon;
    int reach_upgrades;
    Vector direction;
    Vector pos;
    Rect box;
};

TEST_F(PlayerTest, MeleeBoxesGrowWithReachTheSwordAlsoInWidth) {
    // Boxes sit 4 px above the feet and start 4 px ahead; the sword widens with reach.
    const BoxCase cases[] = {
        {WeaponId::sword, 0, {0, 1}, {100, 100}, Rect(83, 100, 34, 20)},
        {WeaponId::sword, 0, {0, -1}, {100, 100}, Rect(83, 72, 34, 20)},
        {WeaponId::sword, 0, {1, 0}, {100, 100}, Rect(104, 79, 20, 34)},
        {WeaponId::sword, 0, {-1, 0}, {100, 100}, Rect(76, 79, 20, 34)},
        {WeaponId::sword, 1, {0, 1}, {100, 100}, Rect(80, 100, 40, 24)},
        {WeaponId::sword, 2, {0, 1}, {100, 100}, Rect(76, 100, 48, 28)},
        {WeaponId::lance, 0, {0, 1}, {100, 100}, Rect(94, 100, 12, 38)},
        {WeaponId::lance, 1, {0, 1}, {100, 100}, Rect(94, 101, 12, 45)},
        {WeaponId::lance, 2, {0, 1}, {100, 100}, Rect(94, 100, 12, 54)},
        {WeaponId::lance, 2, {1, 0}, {100, 100}, Rect(104, 90, 54, 12)},
        // A centre of 100.5 rounds to the even 100.
        {WeaponId::sword, 0, {0, 1}, {100.5, 100}, Rect(83, 100, 34, 20)},
        {WeaponId::sword, 0, {0, 1}, {101.5, 100}, Rect(85, 100, 34, 20)},
    };
    for (const BoxCase& c : cases) {
        Player hero(c.pos);
        hero.unlock(WeaponId::lance);
        hero.switch_to(c.weapon == WeaponId::sword ? 0 : 1);
        UpgradeCounts taken;
        for (int i = 0; i < c.reach_upgrades; ++i) apply(UpgradeId::reach, hero, taken);
        EXPECT_EQ(hero.melee_box(c.direction), c.box)
            << name(c.weapon) << " x" << c.reach_upgrades << " toward " << c.direction.x << ","
            << c.direction.y << " from " << c.pos.x;
    }
}

TEST_F(PlayerTest, WalkingIsNormalisedSlowedWhileAttackingAndSlidesAlongWalls) {
    p().update(0.5, Vector(3, 3), {});
    EXPECT_NEAR(p().pos.distance_to(Vector(100, 100)), 46, 1e-9);
    EXPECT_NEAR(p().aim.length(), 1, 1e-12);
    EXPECT_EQ(p().facing, Facing::down);
    EXPECT_TRUE(p().moving);

    // In the attack pose the hero walks at 45% and keeps facing where it struck.
    Player q(Vector(100, 100));
    ASSERT_TRUE(q.try_attack(q.pos + Vector(0, -10)));
    q.update(0.1, Vector(1, 0), {});
    EXPECT_NEAR(q.pos.x, 100 + 92 * 0.45 * 0.1, 1e-9);
    EXPECT_EQ(q.facing, Facing::up);
    EXPECT_EQ(q.aim, Vector(1, 0));

    // A diagonal walk into a wall keeps its free component.
    Player r(Vector(100, 100));
    const std::vector<Rect> wall = {Rect(106, 0, 50, 300)};
    r.update(0.5, Vector(1, 1), wall);
    EXPECT_EQ(r.hitbox.right(), 106);
    EXPECT_GT(r.pos.y, 130);
}

TEST_F(PlayerTest, TheFigureFollowsWalkAttackFlashAndBlink) {
    const Figure& f = p().figure;
    // Eight walk frames per second: 1/8 s of walking shows frame 1.
    p().update(0.125, Vector(0, 1), {});
    EXPECT_DOUBLE_EQ(p().anim, 1.0);
    EXPECT_EQ(f.pose, Figure::Pose::walk);
    EXPECT_EQ(f.frame, 1);
    // Standing shows frame 0 and keeps the counter.
    p().update(FRAME, Vector(0, 0), {});
    EXPECT_EQ(f.frame, 0);
    EXPECT_DOUBLE_EQ(p().anim, 1.0);
    // The counter wraps over four frames.
    p().update(0.375, Vector(0, 1), {});
    EXPECT_NEAR(p().anim, 0.0, 1e-9);
    // The attack pose shows the attack frame of the struck direction.
    ASSERT_TRUE(p().try_attack(p().pos + Vector(10, 0)));
    p().update(FRAME, Vector(0, 0), {});
    EXPECT_EQ(f.pose, Figure::Pose::attack);
    EXPECT_EQ(f.facing, Facing::right);

    // A fresh hit flashes white, without blinking.
    p().attack_pose = 0;
    p().facing = Facing::down;
    ASSERT_TRUE(p().hurt(1, p().pos));
    p().update(FRAME, {}, {});
    EXPECT_TRUE(f.white);
    EXPECT_EQ(f.glare, Figure::Glare::hit);
    EXPECT_FALSE(f.faded);

    // After the flash: faded on odd twentieths of a second.
    p().flash = 0;
    p().invulnerable = 0.06;  // 1.2 twentieths: odd
    p().animate(0);
    EXPECT_FALSE(f.white);
    EXPECT_TRUE(f.faded);
    p().invulnerable = 0.11;  // 2.2 twentieths: even
    p().animate(0);
    EXPECT_FALSE(f.faded);
}

TEST_F(PlayerTest, ExperienceCanRaiseSeveralLevelsAtOnce) {
    EXPECT_EQ(p().gain_xp(25, xp_needed), 1);
    EXPECT_EQ(p().level, 2);
    EXPECT_EQ(p().xp, 13);
    EXPECT_EQ(p().gain_xp(6, xp_needed), 0);
    EXPECT_EQ(p().xp, 19);
    // 20 completes level 2 and 28 level 3.
    EXPECT_EQ(p().gain_xp(1 + 28 + 5, xp_needed), 2);
    EXPECT_EQ(p().level, 4);
    EXPECT_EQ(p().xp, 5);
    // A curve that asks for nothing never loops forever.
    EXPECT_EQ(p().gain_xp(3, [](int) { return 0; }), 0);
}

}  // namespace
}  // namespace vontrel
