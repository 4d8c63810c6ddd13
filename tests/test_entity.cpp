#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "names.h"
#include "rules/entity.h"
#include "view/assets.h"

using namespace vontrel;

namespace {

// A hero-sized body (10 x 8) standing at `p`.
std::shared_ptr<Entity> body(double x, double y, int w = 10, int h = 8) {
    return std::make_shared<Entity>(Vector(x, y), w, h);
}

// The position/hit-box invariant that every operation must leave behind.
::testing::AssertionResult centred(const Entity& e) {
    const auto c = e.hitbox.center();
    if (c.first == round_int(e.pos.x) && c.second == round_int(e.pos.y))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "hit box centre (" << c.first << ", " << c.second
                                         << ") but position (" << e.pos.x << ", " << e.pos.y << ")";
}

}  // namespace

// ---- Directions -------------------------------------------------------------------------

TEST(EntityDirections, NearestFacingWithDiagonalsVertical) {
    using enum Facing;
    struct Case {
        Vector v;
        Facing facing;
    };
    const Case cases[] = {
        {{1, 1}, down},    {{1, -1}, up},   {{0, 0}, down},    {{-2, 1}, left},
        {{3, -2}, right},  {{-1, -1}, up},  {{0, -0.5}, up},   {{-1e-9, 0}, left},
        {{0.2, 0}, right}, {{-3, 3}, down}, {{0.1, -0.2}, up},
    };
    for (const Case& c : cases)
        EXPECT_EQ(name(facing_of(c.v)), name(c.facing)) << c.v.x << ", " << c.v.y;
}

TEST(EntityDirections, VectorsInSheetColumnOrder) {
    const std::array<std::string_view, 4> columns = {"down", "up", "left", "right"};
    const std::array<Vector, 4> vectors = {{{0, 1}, {0, -1}, {-1, 0}, {1, 0}}};
    ASSERT_EQ(FACINGS.size(), columns.size());
    for (std::size_t i = 0; i < FACINGS.size(); ++i) {
        const Facing f = FACINGS[i];
        EXPECT_EQ(static_cast<std::size_t>(f), i);
        EXPECT_EQ(name(f), columns[i]);
        EXPECT_EQ(dir_vector(f), vectors[i]) << columns[i];
        // Each vector's nearest facing is its own.
        EXPECT_EQ(facing_of(dir_vector(f)), f) << columns[i];
    }
}

// ---- Construction and the invariant -----------------------------------------------------

TEST(EntityBody, StartsCentredOnTheRoundedPositionHalvesToEven) {
    struct Case {
        double x, y;
        int cx, cy;
    };
    const Case cases[] = {
        {10.5, 20.5, 10, 20}, {11.5, 21.5, 12, 22}, {-2.5, -3.5, -2, -4}, {100.49, 7.51, 100, 8}};
    for (const Case& c : cases) {
        auto e = body(c.x, c.y);
        EXPECT_EQ(e->hitbox.center(), (Rect::Point{c.cx, c.cy})) << c.x << ", " << c.y;
        EXPECT_EQ(e->hitbox.size(), (Rect::Point{10, 8}));
        EXPECT_EQ(e->pos, Vector(c.x, c.y));  // the position itself is kept as given
    }
    auto e = body(100, 100);
    EXPECT_EQ(e->facing, Facing::down);
    EXPECT_EQ(e->knock, Vector());
    EXPECT_EQ(e->detour_side, 1);
    EXPECT_EQ(e->figure.pose, Figure::Pose::none) << "nothing to see until it is animated";
    EXPECT_EQ(e->sort_y(), 104);
}

// ---- move -------------------------------------------------------------------------------

TEST(EntityMove, EndsFlushAgainstTheFaceItRunsInto) {
    // Walls around a 10 x 8 body at (100, 100): hit box x 95..105, y 96..104.
    struct Case {
        Vector step;
        Rect wall;
        Rect::Point centre;
    };
    const Case cases[] = {
        {{10, 0}, Rect(110, 0, 20, 300), {105, 100}},  // right into a left face at 110
        {{-10, 0}, Rect(70, 0, 20, 300), {95, 100}},   // left into a right face at 90
        {{0, 10}, Rect(0, 110, 300, 20), {100, 106}},  // down onto a top face at 110
        {{0, -10}, Rect(0, 70, 300, 20), {100, 94}},   // up into a bottom face at 90
    };
    for (const Case& c : cases) {
        auto e = body(100, 100);
        const std::vector<Rect> walls = {c.wall};
        e->move(c.step, walls);
        EXPECT_EQ(e->hitbox.center(), c.centre) << c.step.x << ", " << c.step.y;
        EXPECT_EQ(e->pos, Vector(e->hitbox.center()));
        EXPECT_FALSE(e->hitbox.colliderect(c.wall));
    }
    // The worked example: the right edge ends at 110 and the body at (105, 100).
    auto e = body(100, 100);
    const std::vector<Rect> wall = {Rect(110, 0, 20, 300)};
    e->move({10, 0}, wall);
    EXPECT_EQ(e->hitbox.right(), 110);
    EXPECT_EQ(e->pos, Vector(105, 100));
}

TEST(EntityMove, DiagonalIntoAWallSlidesAlongIt) {
    const std::vector<Rect> walls = {Rect(110, 0, 20, 300)};
    auto e = body(100, 100);
    e->move({10, 3.25}, walls);
    // x stops at the face; the free y component is kept in full (its own axis hit nothing).
    EXPECT_EQ(e->pos, Vector(105, 103.25));
    EXPECT_TRUE(centred(*e));

    // A floor hit snaps x to whole pixels too: the position becomes the box's centre.
    const std::vector<Rect> floor = {Rect(0, 110, 300, 20)};
    auto f = body(100, 100);
    f->move({2.4, 10}, floor);
    EXPECT_EQ(f->pos, Vector(102, 106));
    EXPECT_TRUE(centred(*f));

    // Free steps keep fractions.
    auto g = body(100.25, 100);
    g->move({0.5, -0.25}, floor);
    EXPECT_EQ(g->pos, Vector(100.75, 99.75));
    EXPECT_TRUE(centred(*g));
}

TEST(EntityMove, RestingInsideStaysUntilItMovesThenIsPushedOut) {
    const Rect rock(98, 90, 40, 30);  // reaches 7 pixels into the box x 95..105
    const std::vector<Rect> obstacles = {rock};
    auto e = body(100.3, 100);
    e->move({0, 0}, obstacles);
    EXPECT_EQ(e->pos, Vector(100.3, 100));
    EXPECT_TRUE(e->hitbox.colliderect(rock));

    // A step along y alone still pushes it out, by the cheapest shift (7 to the left).
    e->move({0, 0.2}, obstacles);
    EXPECT_FALSE(e->hitbox.colliderect(rock));
    EXPECT_EQ(e->hitbox.right(), 98);
    EXPECT_EQ(e->pos, Vector(93, 100));
}

TEST(EntityMove, ResolvesOnlyWhatTheStepCollectedInListOrder) {
    // Already inside A: moving right pushes it 3 to the left, into B, which the step itself
    // never touched, so B is not resolved and the body overlaps it afterwards.
    const Rect a(103, 60, 20, 80);
    const Rect b(80, 96, 14, 8);
    const std::vector<Rect> obstacles = {b, a};
    auto e = body(100, 100);  // x 95..105
    e->move({1, 0}, obstacles);
    EXPECT_EQ(e->hitbox.x(), 93);
    EXPECT_TRUE(e->hitbox.colliderect(b));
    EXPECT_EQ(e->pos, Vector(98, 100));

    // Two faces hit by one step (box 100..110): each is resolved on the box the previous one
    // left, in list order, so the later, nearer face has the last word.
    const Rect first(108, 90, 10, 20);
    const Rect second(106, 97, 10, 2);
    auto f = body(100, 100);
    const std::vector<Rect> both = {first, second};
    f->move({5, 0}, both);
    EXPECT_EQ(f->hitbox.right(), 106);
    EXPECT_TRUE(centred(*f));
    auto g = body(100, 100);
    const std::vector<Rect> reversed = {second, first};
    g->move({5, 0}, reversed);
    EXPECT_EQ(g->hitbox.right(), 108);
}

// ---- push_out ---------------------------------------------------------------------------

TEST(EntityPushOut, CheapestShiftWithTiesToTheEarlierCandidate) {
    struct Case {
        Rect wall;
        Rect::Point topleft;  // of the hit box Rect(100, 100, 10, 8) afterwards
        const char* why;
    };
    const Case cases[] = {
        {Rect(105, 90, 50, 50), {95, 100}, "5 to the left"},
        {Rect(50, 90, 52, 50), {102, 100}, "2 to the right"},
        {Rect(90, 106, 30, 30), {100, 98}, "2 up"},
        {Rect(90, 70, 30, 31), {100, 101}, "1 down"},
        {Rect(102, 90, 6, 50), {92, 100}, "left and right both 8: left"},
        {Rect(95, 104, 30, 30), {100, 96}, "left 15, up 4"},
        {Rect(106, 104, 30, 30), {96, 100}, "left 4 and up 4: left"},
        {Rect(60, 104, 44, 30), {104, 100}, "right 4 and up 4: right"},
        {Rect(90, 102, 30, 4), {100, 94}, "up 6 and down 6: up"},
    };
    for (const Case& c : cases) {
        auto e = body(105, 104);
        ASSERT_EQ(e->hitbox, Rect(100, 100, 10, 8));
        e->push_out(c.wall);
        EXPECT_EQ(e->hitbox.topleft(), c.topleft) << c.why;
        EXPECT_EQ(e->pos, Vector(105, 104)) << "only the hit box moves";
    }
}

// ---- steer ------------------------------------------------------------------------------

TEST(EntitySteer, OpenGroundStepsStraightAndZeroDistanceTriesNothing) {
    const std::vector<Rect> none;
    auto e = body(100, 100);
    e->steer({1, 0}, 4, none, 1.0 / 60);
    EXPECT_EQ(e->pos, Vector(104, 100));
    EXPECT_EQ(e->detour_time, 0);

    // Flush against a wall, distance 0: no move, no detour tries.
    const std::vector<Rect> wall = {Rect(105, 0, 10, 300)};
    auto f = body(100, 100);
    f->detour_side = -1;
    f->steer({1, 0}, 0, wall, 1.0 / 60);
    EXPECT_EQ(f->pos, Vector(100, 100));
    EXPECT_EQ(f->detour_time, 0);
    EXPECT_EQ(f->detour_side, -1);
}

TEST(EntitySteer, BlockedStepTurnsToTheRememberedSideFirst) {
    const std::vector<Rect> wall = {Rect(105, 0, 10, 300)};  // flush with the box's right
    for (int side : {1, -1}) {
        auto e = body(100, 100);
        e->detour_side = side;
        e->steer({1, 0}, 10, wall, 1.0 / 60);
        EXPECT_EQ(e->detour, 45 * side);
        EXPECT_EQ(e->detour_time, Entity::DETOUR_TIME);
        EXPECT_EQ(e->detour_side, side);
        // Rotated 45 degrees clockwise is down-right: blocked in x, free in y.
        EXPECT_EQ(e->pos.x, 100);
        EXPECT_NEAR(e->pos.y, 100 + side * 10 * std::sqrt(0.5), 1e-9);
        EXPECT_TRUE(centred(*e));
    }
}

TEST(EntitySteer, DetourTurnsLaterStepsUntilItRunsOut) {
    const std::vector<Rect> wall = {Rect(105, 0, 10, 300)};
    auto e = body(100, 100);
    e->steer({1, 0}, 10, wall, 0.1);
    ASSERT_EQ(e->detour, 45);
    // Away from the wall the remembered turn still applies: straight up becomes up-right.
    const std::vector<Rect> none;
    Vector start = e->pos;
    e->steer({0, -1}, 10, none, 0.25);
    EXPECT_NEAR(e->pos.x - start.x, 10 * std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(e->pos.y - start.y, -10 * std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(e->detour_time, 0.35, 1e-12);
    // Once it has run out the step goes where it is told.
    start = e->pos;
    e->steer({0, -1}, 10, none, 0.4);
    EXPECT_EQ(e->detour_time, 0);
    EXPECT_NEAR(e->pos.x, start.x, 1e-12);
    EXPECT_NEAR(e->pos.y, start.y - 10, 1e-9);
}

TEST(EntitySteer, BlockedDuringADetourTurnsTheTurnedDirectionAndStoresOnlyTheNewAngle) {
    // Running detour of 45: "right" is tried as down-right, which the wall at x = 108 and the
    // ledge under x 106..108 stop after 3 pixels. The next try turns down-right by 45 more:
    // straight down, which is free. Turning plain "right" by 45 would be blocked again.
    const std::vector<Rect> walls = {Rect(108, 0, 10, 300), Rect(106, 104, 2, 50)};
    auto e = body(100, 100);
    e->detour = 45;
    e->detour_time = Entity::DETOUR_TIME;
    e->steer({1, 0}, 10, walls, 1.0 / 60);
    EXPECT_NEAR(e->pos.x, 100, 1e-9);
    EXPECT_NEAR(e->pos.y, 110, 1e-9);
    EXPECT_EQ(e->detour, 45) << "relative to the tried direction, not the sum of both turns";
    EXPECT_EQ(e->detour_time, Entity::DETOUR_TIME);
    EXPECT_EQ(e->detour_side, 1);
    EXPECT_TRUE(centred(*e));
}

TEST(EntitySteer, SecondTryWinsAndFlipsTheSide) {
    // Blocked ahead and below: 45 (down-right) fails, -45 (up-right) succeeds.
    const std::vector<Rect> walls = {Rect(105, 0, 10, 300), Rect(0, 104, 300, 10)};
    auto e = body(100, 100);
    e->steer({1, 0}, 10, walls, 1.0 / 60);
    EXPECT_EQ(e->detour, -45);
    EXPECT_EQ(e->detour_side, -1);
    EXPECT_EQ(e->pos.x, 100);
    EXPECT_LT(e->pos.y, 100 - 4);
}

TEST(EntitySteer, BoxedInEndsWhereTheLastTryLeftIt) {
    // Two pixels of room on every side: no try gets the 4 pixels that count as progress.
    const std::vector<Rect> box = {Rect(0, 0, 300, 94), Rect(0, 106, 300, 50), Rect(0, 0, 93, 300),
                                   Rect(107, 0, 50, 300)};
    for (int side : {1, -1}) {
        auto e = body(100, 100);
        e->detour_side = side;
        e->steer({1, 0}, 10, box, 1.0 / 60);
        // -135 x side from right: up-left for side +1, down-left for side -1.
        EXPECT_EQ(e->pos, Vector(98, 100 - 2 * side));
        EXPECT_EQ(e->detour_time, 0);
        EXPECT_EQ(e->detour_side, side);
        EXPECT_TRUE(centred(*e));
    }
}

// ---- keep_inside, apply_knock -----------------------------------------------------------

TEST(EntityKeepInside, ClampsOnlyWhenOutside) {
    const Rect inner(32, 32, 768, 480);
    auto in = body(100.4, 200.6);
    in->keep_inside(inner);
    EXPECT_EQ(in->pos, Vector(100.4, 200.6));

    auto out = body(20.7, 600.2);
    out->keep_inside(inner);
    EXPECT_EQ(out->hitbox, Rect(32, 504, 10, 8));
    EXPECT_EQ(out->pos, Vector(37, 508));
    EXPECT_TRUE(centred(*out));
}

TEST(EntityKnock, DecaysPerStepAndClearsWhenSpent) {
    const std::vector<Rect> none;
    auto e = body(100, 100);
    e->knock = {1, 0};  // squared length exactly 1: cleared without moving
    e->apply_knock(1.0 / 60, none);
    EXPECT_EQ(e->knock, Vector());
    EXPECT_EQ(e->pos, Vector(100, 100));

    e->knock = {120, -60};
    e->apply_knock(1.0 / 60, none);
    EXPECT_NEAR(e->pos.x, 102, 1e-12);
    EXPECT_NEAR(e->pos.y, 99, 1e-12);
    EXPECT_NEAR(e->knock.x, 100, 1e-9);  // keeps 5/6 of its speed per frame
    EXPECT_NEAR(e->knock.y, -50, 1e-9);

    // A long frame moves once and clears it.
    e->knock = {50, 0};
    e->apply_knock(0.25, none);
    EXPECT_NEAR(e->pos.x, 114.5, 1e-12);
    EXPECT_EQ(e->knock, Vector());

    // Knocked into a wall it stops flush, like any step.
    const std::vector<Rect> wall = {Rect(120, 0, 10, 300)};
    auto f = body(100, 100);
    f->knock = {1200, 0};
    f->apply_knock(1.0 / 60, wall);
    EXPECT_EQ(f->hitbox.right(), 120);
}

TEST(EntityKnock, FadesBelowOnePixelPerSecondAtSixtyFrames) {
    const std::vector<Rect> none;
    auto e = body(100, 100);
    e->knock = {200, 0};
    int frames = 0;
    while (e->knock && frames < 1000) {
        e->apply_knock(1.0 / 60, none);
        ++frames;
    }
    // 200 * (5/6)^n drops to 1 or below after 30 moves; the next call clears it.
    EXPECT_EQ(frames, 31);
    // The distance travelled is the geometric sum, about 200/60 * 6 = 20 pixels.
    EXPECT_NEAR(e->pos.x - 100, 20, 0.2);
}

// ---- figures, distances ----------------------------------------------------------------

TEST(EntityFigure, StandsOnTheHitBoxAndAFlashShowsTheSilhouette) {
    auto e = body(100, 100);  // hit box bottom 104
    Figure f = e->pose(Figure::Pose::walk, Facing::left, 2);
    EXPECT_EQ(f.feet, (Rect::Point{100, 104}));
    EXPECT_EQ(f.facing, Facing::left);
    EXPECT_EQ(f.frame, 2);
    EXPECT_FALSE(f.white);
    EXPECT_EQ(f.glare, Figure::Glare::none);

    e->flash = 0.1;
    f = e->pose(Figure::Pose::walk, Facing::left, 2);
    EXPECT_TRUE(f.white);
    EXPECT_EQ(f.glare, Figure::Glare::hit);
}

TEST(EntityMeasures, DistanceAndUnitDirection) {
    auto a = body(10, 20);
    auto b = body(13, 24);
    EXPECT_DOUBLE_EQ(a->distance_to(*b), 5);
    const Vector d = a->direction_to(*b);
    EXPECT_NEAR(d.x, 0.6, 1e-12);
    EXPECT_NEAR(d.y, 0.8, 1e-12);
    auto c = body(10, 20);
    EXPECT_EQ(a->direction_to(*c), Vector());
    EXPECT_EQ(a->distance_to(*c), 0);
}
