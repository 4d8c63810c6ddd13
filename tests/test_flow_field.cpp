// The flow field: distances round what blocks, the way it points, and walkers that follow it
// to the goal from every tile that has a way there.
#include <gtest/gtest.h>

#include "rules/flow_field.h"

namespace vontrel {
namespace {

constexpr int TILE = 16;

// Walks a point along the field's way in 2 px steps; true when it reaches the goal's tile.
bool walks_to_goal(const FlowField& field, Vector at, const Vector& goal) {
    for (int step = 0; step < 2000; ++step) {
        if (field.tile_of(at) == field.tile_of(goal)) return true;
        const std::optional<Vector> way = field.way_from(at);
        if (!way) return false;
        at += *way * 2.0;
    }
    return false;
}

TEST(FlowField, InTheOpenEveryTileSeesTheGoalAndCostsTenASideFourteenACorner) {
    FlowField field(8, 6, TILE, 0);
    field.close(Obstacles{});
    const Vector goal = field.centre({3, 2});
    EXPECT_TRUE(field.aim_at(goal));
    EXPECT_EQ(field.distance({3, 2}), 0);
    EXPECT_EQ(field.distance({4, 2}), FlowField::STRAIGHT);
    EXPECT_EQ(field.distance({4, 3}), FlowField::DIAGONAL);
    EXPECT_EQ(field.distance({7, 5}), 3 * FlowField::DIAGONAL + FlowField::STRAIGHT);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 8; ++c) EXPECT_TRUE(field.sees({c, r})) << c << "," << r;
    // In sight, the way is the straight line to the goal itself, not to a tile's middle.
    const Vector from(100.5, 20.25);
    EXPECT_EQ(field.way_from(from), (goal - from).normalize());
    EXPECT_FALSE(field.way_from(goal)) << "nowhere to go at the goal";
}

TEST(FlowField, AimingAgainInTheSameTileKeepsTheMapAndClosingForgetsTheGoal) {
    FlowField field(8, 6, TILE, 0);
    field.close(Obstacles{});
    EXPECT_TRUE(field.aim_at({40, 40}));
    EXPECT_FALSE(field.aim_at({44, 46})) << "the same tile";
    EXPECT_EQ(field.way_from({8, 40}), (Vector(44, 46) - Vector(8, 40)).normalize())
        << "yet toward the new point";
    EXPECT_TRUE(field.aim_at({60, 40}));
    field.close(Obstacles{Rect(100, 0, 16, 16)});
    EXPECT_TRUE(field.aim_at({60, 40})) << "a rock broke or fell: made again";
}

TEST(FlowField, AWallIsWalkedRoundThroughItsGapAndNoCornerIsCut) {
    // A wall down column 4, open only in the bottom row; the goal on the far side.
    FlowField field(9, 6, TILE, 0);
    field.close(Obstacles{Rect(4 * TILE + 4, 0, 8, 5 * TILE)});
    const Vector goal = field.centre({7, 1});
    field.aim_at(goal);
    EXPECT_FALSE(field.open({4, 0}));
    EXPECT_TRUE(field.open({4, 5}));
    EXPECT_FALSE(field.sees({1, 1}));
    // Down to the gap, through it and up: the walk costs more than the straight line.
    EXPECT_GT(field.distance({1, 1}), 6 * FlowField::STRAIGHT);
    EXPECT_NE(field.distance({1, 1}), FlowField::NO_WAY);
    // Past the wall's end the way goes straight on along the row, never across the corner.
    const std::optional<Vector> way = field.way_from(field.centre({3, 4}));
    ASSERT_TRUE(way);
    EXPECT_GT(way->y, 0) << "down to the gap first";
    const std::optional<Vector> at_gap = field.way_from(field.centre({3, 5}));
    ASSERT_TRUE(at_gap);
    EXPECT_EQ(*at_gap, Vector(1, 0)) << "the corner (4, 4) is closed: no diagonal";
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 9; ++c)
            if (field.open({c, r})) {
                EXPECT_TRUE(walks_to_goal(field, field.centre({c, r}), goal)) << c << "," << r;
            }
}

TEST(FlowField, AGrownObstacleClosesTheTilesABigBodyWouldTouch) {
    const Rect stump(5 * TILE + 2, 5 * TILE + 5, 12, 10);
    FlowField small(12, 12, TILE, 0), big(12, 12, TILE, 8);
    small.close(Obstacles{stump});
    big.close(Obstacles{stump});
    EXPECT_FALSE(small.open({5, 5}));
    EXPECT_TRUE(small.open({4, 5}));
    EXPECT_TRUE(small.open({5, 6}));
    for (const FlowField::Tile t : {FlowField::Tile{4, 5}, FlowField::Tile{6, 5},
                                    FlowField::Tile{5, 4}, FlowField::Tile{5, 6}})
        EXPECT_FALSE(big.open(t)) << t.col << "," << t.row;
    EXPECT_TRUE(big.open({3, 5}));
}

TEST(FlowField, AWalkerPushedIntoAClosedTileStepsOutAndAGoalWalledInLeavesTheStraightLine) {
    FlowField field(10, 10, TILE, 0);
    // A box round the goal's tile, and one rect covering tile (2, 2).
    const Rect box[] = {Rect(6 * TILE, 6 * TILE, 3 * TILE, TILE),
                        Rect(6 * TILE, 8 * TILE, 3 * TILE, TILE),
                        Rect(6 * TILE, 7 * TILE, TILE, TILE), Rect(8 * TILE, 7 * TILE, TILE, TILE),
                        Rect(2 * TILE, 2 * TILE, TILE, TILE)};
    field.close(Obstacles{std::vector<Rect>(std::begin(box), std::end(box))});
    const Vector goal = field.centre({7, 7});
    field.aim_at(goal);
    EXPECT_EQ(field.distance({0, 0}), FlowField::NO_WAY);
    const Vector from = field.centre({0, 0});
    EXPECT_EQ(field.way_from(from), (goal - from).normalize()) << "no way: straight at it";

    field.aim_at(field.centre({0, 4}));
    ASSERT_FALSE(field.open({2, 2}));
    EXPECT_TRUE(walks_to_goal(field, field.centre({2, 2}), field.centre({0, 4})));
}

}  // namespace
}  // namespace vontrel
