#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <vector>

#include "headless.h"
#include "platform/platform.h"
#include "view/assets.h"
#include "view/effects.h"
#include "view/ui.h"

namespace vontrel {
namespace {

// Floating texts load real fonts, so SDL runs headless throughout.
class EffectsTest : public HeadlessTest {};

// Distinct little frames; frame i has i + 1 columns so sizes tell them apart too.
std::vector<Surface> frames(int n, int h = 2) {
    std::vector<Surface> out;
    for (int i = 0; i < n; ++i) out.push_back(Surface::transparent(i + 1, h));
    return out;
}

int frame_index(const Transient& s, const std::vector<Surface>& frames) {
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
        auto effect = std::make_shared<Effect>(pictures, Vector(10.5, 20.5));
        EXPECT_EQ(frame_index(*effect, pictures), 0);
        for (int expected : c.shown) {
            const bool going = effect->update(c.dt);
            if (expected < 0) {
                EXPECT_FALSE(going) << c.dt;
            } else {
                ASSERT_TRUE(going) << c.dt;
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
    Effect empty(std::vector<Surface>{}, Vector(0, 0));
    EXPECT_FALSE(empty.update(0.0));
}

TEST_F(EffectsTest, ParticleFliesSlowsAndFalls) {
    auto bit =
        std::make_shared<Particle>(Surface::transparent(3, 3), Vector(10.7, 5.2), Vector(30, -24));
    EXPECT_EQ(bit->rect, Rect(9, 4, 3, 3));  // centred on the start point itself
    EXPECT_DOUBLE_EQ(bit->sort_y(), 9.2);
    EXPECT_TRUE(bit->update(1.0 / 60));
    EXPECT_NEAR(bit->pos.x, 11.2, 1e-12);
    EXPECT_NEAR(bit->pos.y, 4.8, 1e-12);
    EXPECT_NEAR(bit->vel.x, 28, 1e-12);
    EXPECT_NEAR(bit->vel.y, -20.4, 1e-12);
    EXPECT_EQ(bit->rect, Rect(10, 4, 3, 3));  // now on the rounded position (11, 5)
    EXPECT_DOUBLE_EQ(bit->sort_y(), 9.2);
    // A frame longer than a quarter second stops it dead before gravity acts.
    EXPECT_TRUE(bit->update(0.3));
    EXPECT_EQ(bit->vel, Vector(0, 36));
    EXPECT_TRUE(bit->update(0.18));  // 0.5 - 1/60 - 0.3 - 0.18 leaves a little
    EXPECT_FALSE(bit->update(0.01));
}

TEST_F(EffectsTest, FloatTextRisesAndFadesWhereItIsDrawnLeavingTheSharedWordsAlone) {
    auto label = std::make_shared<FloatText>("+", Vector(40, 80), GREEN);
    const Surface shared = outlined("+", 20, GREEN);
    EXPECT_EQ(label->image.id(), shared.id()) << "the words' own picture, not a copy";
    EXPECT_EQ(label->total, 0.8);
    EXPECT_TRUE(label->update(0.1));
    EXPECT_NEAR(label->pos.y, 80 - 2.2, 1e-12);
    EXPECT_EQ(label->alpha, 255);
    // Opaque for the first half of its life, then fading linearly.
    const std::pair<double, int> fade[] = {{0.7, 255}, {0.4, 255}, {0.39, 248},
                                           {0.2, 127}, {0.1, 63},  {0.001, 0}};
    for (const auto& [life, alpha] : fade) {
        label->life = life;
        EXPECT_EQ(label->update(0.0), alpha > 0 || life > 0) << life;
        EXPECT_EQ(label->alpha, alpha) << life;
    }
    // Drawn at its fade: the same pixels as a faded copy, and the shared picture stays opaque.
    label->life = 0.2;
    label->update(0.0);
    Surface drawn = Surface::opaque(40, 40), expected = Surface::opaque(40, 40);
    drawn.fill(BLACK);
    expected.fill(BLACK);
    label->draw(drawn, 20, 20);
    Surface faded = shared.copy();
    faded.set_alpha(127);
    expected.blit(faded, faded.get_rect_at(Anchor::center, 20, 20));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(drawn.get_at(x, y), expected.get_at(x, y)) << x << "," << y;
    EXPECT_NE(drawn.get_at(20, 20), BLACK) << "something was drawn";
    EXPECT_EQ(shared.get_alpha(), 255);
    EXPECT_FALSE(label->update(0.25));

    const FloatText big_text("Level up!", {0, 0}, GOLD, 40, 1.2);
    EXPECT_EQ(big_text.image.get_size(), outlined("Level up!", 40, GOLD).get_size());
    EXPECT_EQ(big_text.total, 1.2);
}

}  // namespace
}  // namespace vontrel
