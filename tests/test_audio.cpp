// Placing sounds in the stereo field: the pan law and where a point on the screen pans to.
#include <gtest/gtest.h>

#include <cmath>

#include "view/audio.h"

namespace vontrel {
namespace {

TEST(PanLaw, GainsByPlace) {
    // Gains against the same sound in the middle; past an edge counts as the edge.
    const struct {
        double pan, left, right;
    } cases[] = {
        {0.0, 1.0, 1.0},          {1.0, 0.33014, 1.37514},   {-1.0, 1.37514, 0.33014},
        {0.5, 0.69101, 1.23390},  {-0.25, 1.12758, 0.85356}, {3.0, 0.33014, 1.37514},
        {-7.5, 1.37514, 0.33014},
    };
    for (const auto& c : cases) {
        const PanGains g = pan_gains(c.pan);
        EXPECT_NEAR(g.left, c.left, 1e-5) << "pan " << c.pan;
        EXPECT_NEAR(g.right, c.right, 1e-5) << "pan " << c.pan;
    }
}

TEST(PanLaw, PowerStaysTheSameAndTheFarEarKeepsItsShare) {
    double last_right = 0;
    for (int step = -10; step <= 10; ++step) {
        const double pan = step / 10.0;
        const PanGains g = pan_gains(pan);
        EXPECT_NEAR(g.left * g.left + g.right * g.right, 2.0, 1e-12) << pan;
        EXPECT_GT(g.right, last_right) << pan;  // moving right only ever leans further right
        last_right = g.right;
        // Never more than PAN_REACH of the way over: the quieter ear stays within 13 dB.
        EXPECT_GT(std::fmin(g.left, g.right) / std::fmax(g.left, g.right), 0.23) << pan;
        const PanGains mirrored = pan_gains(-pan);
        EXPECT_NEAR(mirrored.left, g.right, 1e-12) << pan;
        EXPECT_NEAR(mirrored.right, g.left, 1e-12) << pan;
    }
}

TEST(PanLaw, ScreenPlaces) {
    const struct {
        double x, width, pan;
    } cases[] = {
        {0, 480, -1.0},   {240, 480, 0.0},  {480, 480, 1.0},
        {120, 480, -0.5}, {-60, 480, -1.0},                // off the screen on the left
        {900, 480, 1.0},  {480, 960, 0.0},  {10, 0, 0.0},  // no width: the middle
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(pan_at(c.x, c.width), c.pan) << c.x << " of " << c.width;
}

}  // namespace
}  // namespace vontrel
