#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <vector>

#include "view/assets.h"
#include "rules/effects.h"
#include "headless.h"
#include "platform/platform.h"
#include "view/ui.h"

namespace vontrel {
namespace {

// Hearts and floating texts load real pictures and fonts, so SDL runs headless throughout.
class EffectsTest : public HeadlessTest {};

// Distinct little frames; frame i has i + 1 columns so sizes tell them apart too.
std::vector<Surface> frames(int n, int h = 2) {
    std::vector<Surface> out;
    for (int i = 0; i < n; ++i) out.push_back(Surface::transparent(i + 1, h));
    return out;
}

int frame_index(const Sprite& s, const std::vector<Surface>& frames) {
    for (int i = 0; i < static_cast<int>(frames.size()); ++i)
        if (frames[i].id() == s.image.id()) return i;
    return -1;
}

TEST_F(EffectsTest, EffectPlaysFramesByAgeThenLeaves) {
    const auto pictures = frames(4);
    struct Case {
        double dt;
        std::vector<int> shown;  // frame after each update; -1: gone
    };
    const Case cases[] = {
        {1.0 / 16, {1, 2, 3, -1}},  // leaves when its age reaches 0.25 s
        {0.1, {1, 3, -1}},          // long frames skip pictures
        {0.3, {-1}},
    };
    for (const Case& c : cases) {
        Group<Transient> group;
        auto effect = std::make_shared<Effect>(pictures, Vector(10.5, 20.5));
        group.add(effect);
        EXPECT_EQ(frame_index(*effect, pictures), 0);
        for (int expected : c.shown) {
            group.update(c.dt);
            if (expected < 0) {
                EXPECT_FALSE(effect->alive()) << c.dt;
            } else {
                ASSERT_TRUE(effect->alive()) << c.dt;
                EXPECT_EQ(frame_index(*effect, pictures), expected) << c.dt;
                // Centred on (10, 20): both halves round to the even neighbour.
                EXPECT_EQ(effect->rect.center(), std::make_pair(10, 20));
            }
        }
    }
}

TEST_F(EffectsTest, EffectDepthDefaultsToItsY) {
    EXPECT_EQ(Effect(frames(1), {5, 33.5}).sort_y(), 33.5);
    Effect given(frames(2), {5, 33.5}, 34, 50);
    EXPECT_EQ(given.sort_y(), 50);
    EXPECT_EQ(given.fps, 34);
    EXPECT_FALSE(given.thrust);
    // A frame list that is empty ends the effect at once instead of failing.
    Group<Transient> group;
    auto empty = std::make_shared<Effect>(std::vector<Surface>{}, Vector(0, 0));
    group.add(empty);
    group.update(0.0);
    EXPECT_FALSE(empty->alive());
}

TEST_F(EffectsTest, ParticleFliesSlowsAndFalls) {
    Group<Transient> group;
    auto bit =
        std::make_shared<Particle>(Surface::transparent(3, 3), Vector(10.7, 5.2), Vector(30, -24));
    group.add(bit);
    EXPECT_EQ(bit->rect, Rect(9, 4, 3, 3));  // centred on the start point itself
    EXPECT_DOUBLE_EQ(bit->sort_y(), 9.2);
    group.update(1.0 / 60);
    EXPECT_NEAR(bit->pos.x, 11.2, 1e-12);
    EXPECT_NEAR(bit->pos.y, 4.8, 1e-12);
    EXPECT_NEAR(bit->vel.x, 28, 1e-12);
    EXPECT_NEAR(bit->vel.y, -20.4, 1e-12);
    EXPECT_EQ(bit->rect, Rect(10, 4, 3, 3));  // now on the rounded position (11, 5)
    EXPECT_DOUBLE_EQ(bit->sort_y(), 9.2);
    // A frame longer than a quarter second stops it dead before gravity acts.
    group.update(0.3);
    EXPECT_EQ(bit->vel, Vector(0, 36));
    group.update(0.18);  // 0.5 - 1/60 - 0.3 - 0.18 leaves a little
    EXPECT_TRUE(bit->alive());
    group.update(0.01);
    EXPECT_FALSE(bit->alive());
}

TEST_F(EffectsTest, ProjectileHitBoxIsCentredOnTheRoundedPosition) {
    const std::pair<std::pair<Vector, int>, Rect> cases[] = {
        {{{100.5, 50.5}, 4}, Rect(96, 46, 8, 8)},
        {{{101.5, 51.5}, 4}, Rect(98, 48, 8, 8)},
        {{{-0.5, 7.49}, 3}, Rect(-3, 4, 6, 6)},
        {{{20.51, 3}, 3}, Rect(18, 0, 6, 6)},
    };
    for (const auto& [input, box] : cases) {
        const Projectile shot(frames(1), input.first, {10, 0}, 1, 1.2, 60, input.second);
        EXPECT_EQ(shot.hitbox(), box) << input.first.x << "," << input.first.y;
    }
}

TEST_F(EffectsTest, ProjectileFramesPointAlongTheFlightOnce) {
    // A 2×4 picture pointing down, with its tip marked at the bottom left.
    Surface down = Surface::transparent(2, 4);
    down.set_at(0, 3, WHITE);
    struct Case {
        Vector vel;
        std::pair<int, int> size;
        std::pair<int, int> tip;
    };
    const Case cases[] = {
        {{240, 0}, {4, 2}, {3, 1}},   // right: a quarter turn
        {{0, 240}, {2, 4}, {0, 3}},   // down: as drawn
        {{0, -240}, {2, 4}, {1, 0}},  // up: a half turn
        {{-240, 0}, {4, 2}, {0, 0}},  // left
    };
    for (const Case& c : cases) {
        Group<Transient> group;
        auto shot = std::make_shared<Projectile>(std::vector<Surface>{down, down}, Vector(50, 50),
                                                 c.vel, 2.0);
        group.add(shot);
        ASSERT_EQ(shot->frames.size(), 2u);
        EXPECT_NE(shot->frames[0].id(), down.id());  // the shared picture is left alone
        EXPECT_EQ(shot->frames[0].get_size(), c.size);
        EXPECT_EQ(shot->frames[0].get_at(c.tip.first, c.tip.second), WHITE);
        const std::vector<Surface> turned = shot->frames;
        for (int i = 0; i < 10; ++i) group.update(1.0 / 60);
        EXPECT_EQ(shot->frames[0].id(), turned[0].id());  // never turned again
        EXPECT_GE(frame_index(*shot, turned), 0);
    }
    EXPECT_EQ(down.get_size(), std::make_pair(2, 4));
}

TEST_F(EffectsTest, SpinningProjectileCyclesItsOwnFramesAtTwelvePerSecond) {
    const auto stars = frames(3);
    Group<Transient> group;
    auto star = std::make_shared<Projectile>(stars, Vector(0, 0), Vector(-30, 40), 1.0, 2.6,
                                             Projectile::DEFAULT_KNOCK, 3, true);
    group.add(star);
    EXPECT_EQ(frame_index(*star, stars), 0);
    // Ages 1/16 s apart: 0.75, 1.5, 2.25, 3, 3.75, 4.5 frames.
    for (int expected : {0, 1, 2, 0, 0, 1}) {
        group.update(1.0 / 16);
        EXPECT_EQ(frame_index(*star, stars), expected);
    }
    EXPECT_DOUBLE_EQ(star->pos.x, -30 * 6.0 / 16);
    EXPECT_DOUBLE_EQ(star->sort_y(), 40 * 6.0 / 16 + 6);
    EXPECT_EQ(star->rect.center(), std::make_pair(round_int(star->pos.x), 15));
}

TEST_F(EffectsTest, ProjectileDefaultsAndExpiry) {
    Group<Transient> group;
    auto bolt = std::make_shared<Projectile>(frames(2), Vector(0, 0), Vector(100, 0), 3.5);
    group.add(bolt);
    EXPECT_EQ(bolt->life, 1.2);
    EXPECT_EQ(bolt->knock, 60);
    EXPECT_EQ(bolt->radius, 4);
    EXPECT_FALSE(bolt->spin);
    group.update(1.0);
    EXPECT_TRUE(bolt->alive());
    group.update(0.25);
    EXPECT_FALSE(bolt->alive());
    EXPECT_DOUBLE_EQ(bolt->pos.x, 125);  // it still moved on its last frame
}

TEST_F(EffectsTest, HeartGlidesOnlyToAHeroWithinReach) {
    Rng ambient(7);
    struct Case {
        Vector hero;
        Vector after;
    };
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

TEST_F(EffectsTest, HeartBobsFromARandomPhaseAndBlinksAtTheEnd) {
    Rng ambient(11);
    Rng copy = ambient;
    Heart heart({50, 60}, ambient);
    EXPECT_EQ(heart.t, copy.random() * 3);
    EXPECT_EQ(heart.life, Heart::LIFETIME);
    EXPECT_EQ(heart.rect.center(), std::make_pair(50, 60));
    const Surface& base = assets::image("items/heart.png");
    EXPECT_EQ(heart.image.id(), base.id());

    const Vector far{400, 400};
    heart.t = std::numbers::pi / 10;  // sin(5t) = 1: two pixels lower
    heart.update(0, far);
    EXPECT_EQ(heart.rect.center(), std::make_pair(50, 62));
    EXPECT_EQ(heart.sort_y(), 64);  // the bob does not move the depth

    const std::pair<double, bool> blink[] = {{2.99, false}, {2.87, true},  {3.01, true},
                                             {3.2, true},  // 25 is odd, but not yet
                                             {0.1, true},   {0.13, false}, {13.0, true}};
    for (const auto& [life, visible] : blink) {
        heart.life = life;
        heart.update(0, far);
        EXPECT_EQ(heart.image.id() == base.id(), visible) << life;
        EXPECT_EQ(heart.rect.size(), visible ? std::make_pair(16, 16) : std::make_pair(1, 1));
    }
    Group<Heart> hearts;
    auto last = std::make_shared<Heart>(Vector(0, 0), ambient);
    hearts.add(last);
    last->life = 0.05;
    last->update(0.05, far);
    EXPECT_FALSE(last->alive());
}

TEST_F(EffectsTest, FloatTextRisesAndFadesOnItsOwnCopy) {
    Group<FloatText> texts;
    auto label = std::make_shared<FloatText>("+", Vector(40, 80), GREEN);
    texts.add(label);
    const Surface shared = outlined("+", 20, GREEN);
    EXPECT_NE(label->image.id(), shared.id());
    EXPECT_EQ(label->image.get_size(), shared.get_size());
    EXPECT_EQ(label->total, 0.8);
    texts.update(0.1);
    EXPECT_NEAR(label->pos.y, 80 - 2.2, 1e-12);
    EXPECT_EQ(label->image.get_alpha(), 255);
    // Opaque for the first half of its life, then fading linearly.
    const std::pair<double, int> fade[] = {{0.7, 255}, {0.4, 255}, {0.39, 248},
                                           {0.2, 127}, {0.1, 63},  {0.001, 0}};
    for (const auto& [life, alpha] : fade) {
        label->life = life;
        texts.update(0.0);
        EXPECT_EQ(label->image.get_alpha(), alpha) << life;
    }
    EXPECT_EQ(shared.get_alpha(), 255);
    texts.update(0.1);
    EXPECT_FALSE(label->alive());

    const FloatText big_text("Level up!", {0, 0}, GOLD, 40, 1.2);
    EXPECT_EQ(big_text.image.get_size(), outlined("Level up!", 40, GOLD).get_size());
    EXPECT_EQ(big_text.total, 1.2);
}

TEST_F(EffectsTest, ShakeKeepsTheStrongestAndWearsOff) {
    Shake shake;
    EXPECT_EQ(shake.power, 0);
    shake.add(3);
    shake.add(2);
    EXPECT_EQ(shake.power, 3);

    Rng ambient(5);
    Rng copy = ambient;
    const Vector first = shake.offset(1.0 / 60, ambient);
    EXPECT_NEAR(shake.power, 2.7, 1e-12);
    const double u = copy.uniform(-1, 1), v = copy.uniform(-1, 1);
    EXPECT_EQ(first, Vector(u * shake.power, v * shake.power));
    EXPECT_LE(std::abs(first.x), 2.7);
    EXPECT_LE(std::abs(first.y), 2.7);

    // Still shaking after 0.1567 s in all; spent, with no draw, after 0.1677 s.
    shake.offset(0.14, ambient);
    copy.uniform(-1, 1);
    copy.uniform(-1, 1);
    EXPECT_NEAR(shake.power, 0.18, 1e-12);
    EXPECT_EQ(shake.offset(0.011, ambient), Vector(0, 0));
    EXPECT_EQ(shake.power, 0);
    EXPECT_EQ(shake.offset(1.0 / 60, ambient), Vector(0, 0));
    EXPECT_EQ(ambient.random(), copy.random());

    shake.add(1.5);
    shake.add(5);
    EXPECT_EQ(shake.power, 5);
}

}  // namespace
}  // namespace vontrel
