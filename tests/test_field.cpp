// Shots, heart pickups and the shake: the rules alone, with no pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "rules/field.h"

namespace vontrel {
namespace {

TEST(Projectile, ProjectileHitBoxIsCentredOnTheRoundedPosition) {
    // Halves round to the even number before the radius is taken off: 100.5 gives 100 - 4 = 96,
    // while 101.5 gives 102 - 4 = 98. Each side is twice the radius.
    const std::pair<std::pair<Vector, int>, Rect> cases[] = {
        {{{100.5, 50.5}, 4}, Rect(96, 46, 8, 8)},
        {{{101.5, 51.5}, 4}, Rect(98, 48, 8, 8)},
        {{{-0.5, 7.49}, 3}, Rect(-3, 4, 6, 6)},
        {{{20.51, 3}, 3}, Rect(18, 0, 6, 6)},
    };
    for (const auto& [input, box] : cases) {
        const Projectile shot(ShotKind::bolt, input.first, {10, 0}, 1, 1.2, 60, input.second);
        EXPECT_EQ(shot.hitbox(), box) << input.first.x << "," << input.first.y;
    }
}

TEST(Projectile, ProjectileDefaultsAndExpiry) {
    Group<Projectile> group;
    auto bolt = std::make_shared<Projectile>(ShotKind::bolt, Vector(0, 0), Vector(100, 0), 3.5);
    group.add(bolt);
    EXPECT_EQ(bolt->life, 1.2);
    EXPECT_EQ(bolt->knock, 60);
    EXPECT_EQ(bolt->radius, 4);
    group.update(1.0);
    EXPECT_TRUE(bolt->alive());
    // The total of 1.25 s passes the default life of 1.2 s, so this update removes the shot.
    group.update(0.25);
    EXPECT_FALSE(bolt->alive());
    EXPECT_DOUBLE_EQ(bolt->pos.x, 125);  // it still moved on its last frame
}

TEST(Heart, HeartGlidesOnlyToAHeroWithinReach) {
    Rng ambient(7);
    struct Case {
        Vector hero;
        Vector after;
    };
    // Reach is strictly less than 36 px. On the slant the offset (21, -28) is 35 long, so a 14 px
    // glide adds (8.4, -11.2).
    const Case cases[] = {
        {{100, 100}, {100, 100}},                              // on the very spot
        {{136, 100}, {100, 100}},                              // exactly 36 away
        {{135, 100}, {114, 100}},                              // within reach: 140 px/s for 0.1 s
        {{100, 65}, {100, 86}},   {{121, 72}, {108.4, 88.8}},  // 35 away on a slant
    };
    for (const Case& c : cases) {
        Heart heart({100, 100}, ambient);
        heart.update(0.1, c.hero);
        EXPECT_NEAR(heart.pos.x, c.after.x, 1e-9) << c.hero.x << "," << c.hero.y;
        EXPECT_NEAR(heart.pos.y, c.after.y, 1e-9) << c.hero.x << "," << c.hero.y;
        EXPECT_EQ(heart.sort_y(), heart.pos.y + 4);
    }
}

TEST(Heart, HeartBobsFromARandomPhaseAndBlinksAtTheEnd) {
    Rng ambient(11);
    // The copy repeats the draw the constructor is about to make, so the random starting phase can
    // be predicted exactly.
    Rng copy = ambient;
    Heart heart({50, 60}, ambient);
    EXPECT_EQ(heart.t, copy.random() * 3);
    EXPECT_EQ(heart.life, Heart::LIFETIME);
    EXPECT_EQ(heart.rect.center(), std::make_pair(50, 60));
    EXPECT_TRUE(heart.shown);

    const Vector far{400, 400};
    heart.t = std::numbers::pi / 10;  // sin(5t) = 1: two pixels lower
    // A step of zero time leaves t and life as set and only works out the rectangle and visibility
    // again.
    heart.update(0, far);
    EXPECT_EQ(heart.rect.center(), std::make_pair(50, 62));
    EXPECT_EQ(heart.sort_y(), 64);  // the bob does not move the depth

    // The cases fit a count of eighths of a second left, hidden on odd counts during the last 3 s:
    // 2.99 * 8 = 23.92 counts as 23, hidden, while 2.87 * 8 = 22.96 counts as 22, shown.
    const std::pair<double, bool> blink[] = {{2.99, false}, {2.87, true},  {3.01, true},
                                             {3.2, true},  // 25 is odd, but not yet
                                             {0.1, true},   {0.13, false}, {13.0, true}};
    for (const auto& [life, visible] : blink) {
        heart.life = life;
        heart.update(0, far);
        EXPECT_EQ(heart.shown, visible) << life;
        EXPECT_EQ(heart.rect.size(), visible ? std::make_pair(16, 16) : std::make_pair(1, 1));
    }
    Group<Heart> hearts;
    auto last = std::make_shared<Heart>(Vector(0, 0), ambient);
    hearts.add(last);
    last->life = 0.05;
    // Life reaches exactly zero here, and that is already enough to end the heart.
    last->update(0.05, far);
    EXPECT_FALSE(last->alive());
}

TEST(Shake, ShakeKeepsTheStrongestAndWearsOff) {
    Shake shake;
    EXPECT_EQ(shake.power, 0);
    shake.add(3);
    shake.add(2);
    // A weaker shake neither adds to a stronger one nor replaces it.
    EXPECT_EQ(shake.power, 3);

    Rng ambient(5);
    Rng copy = ambient;
    const Vector first = shake.offset(1.0 / 60, ambient);
    // Power falls by 18 a second: 3 - 18 / 60 = 2.7. The offset is then scaled by this reduced
    // power, with x drawn before y.
    EXPECT_NEAR(shake.power, 2.7, 1e-12);
    const double u = copy.uniform(-1, 1), v = copy.uniform(-1, 1);
    EXPECT_EQ(first, Vector(u * shake.power, v * shake.power));
    EXPECT_LE(std::abs(first.x), 2.7);
    EXPECT_LE(std::abs(first.y), 2.7);

    // Still shaking after 0.1567 s in all; spent, with no draw, after 0.1677 s.
    shake.offset(0.14, ambient);
    // The call above used two draws, so the copy discards two to stay level with ambient.
    copy.uniform(-1, 1);
    copy.uniform(-1, 1);
    EXPECT_NEAR(shake.power, 0.18, 1e-12);
    // Only 0.18 is left and 0.011 s would take 0.198, so power stops at zero rather than going
    // negative.
    EXPECT_EQ(shake.offset(0.011, ambient), Vector(0, 0));
    EXPECT_EQ(shake.power, 0);
    EXPECT_EQ(shake.offset(1.0 / 60, ambient), Vector(0, 0));
    // Equal next draws prove that the two spent calls took nothing from the generator.
    EXPECT_EQ(ambient.random(), copy.random());

    shake.add(1.5);
    shake.add(5);
    EXPECT_EQ(shake.power, 5);
}

}  // namespace
}  // namespace vontrel
