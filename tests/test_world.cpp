/*
 * Checks the arena that World lays out and the picture that ArenaPicture paints from it. The
 * fixture builds a fresh world and then its picture for each test, so a test may remove or add
 * props without touching the next one. Much of the code leans on the fixed order of the props:
 * border trees at 0 to 81, grove trees at 82 to 91, stumps at 92 to 98 and rocks from 99 on. Spawn
 * points, obstacles and depth order are then checked against those same props.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "headless.h"
#include "platform/platform.h"
#include "rules/world.h"
#include "view/arena.h"
#include "view/assets.h"

using namespace vontrel;

namespace {

using Tile = World::Tile;

// Every test lays out its arena and paints it from the real pictures, with SDL started
// headless.
class WorldTest : public HeadlessTest {
  protected:
    // The base class goes first because it starts SDL, which painting needs. A failed ASSERT in
    // there leaves only the base method, so the failure has to be asked for before anything is
    // built.
    void SetUp() override {
        HeadlessTest::SetUp();
        if (HasFatalFailure()) return;
        world = std::make_unique<World>();
        picture = std::make_unique<ArenaPicture>(*world);
    }
    // Teardown runs in the reverse order: the picture and the world go before the base class ends
    // its part. The asset root is shared by the whole process, so it is set back here even when a
    // test that moved it has failed.
    void TearDown() override {
        picture.reset();
        world.reset();
        assets::set_root(default_asset_root());
        HeadlessTest::TearDown();
    }
    std::unique_ptr<World> world;
    std::unique_ptr<ArenaPicture> picture;
};

// For a prop larger than one tile this is its top left tile: a tree at pixel (144, 112) gives (9,
// 7).
Tile tile_of(const Prop& p) {
    return {p.rect.x() / TILE, p.rect.y() / TILE};
}

// Compares what get_at reads at each position and, unlike same_bytes, does not demand the same
// pixel format.
bool same_pixels(const Surface& a, const Surface& b) {
    if (a.get_size() != b.get_size()) return false;
    for (int y = 0; y < a.get_height(); ++y)
        for (int x = 0; x < a.get_width(); ++x)
            if (!(a.get_at(x, y) == b.get_at(x, y))) return false;
    return true;
}

// Byte comparison of two images of the same format, row by row.
bool same_bytes(const Surface& a, const Surface& b) {
    const SDL_Surface* sa = a.sdl();
    const SDL_Surface* sb = b.sdl();
    if (sa->w != sb->w || sa->h != sb->h || sa->format->format != sb->format->format) return false;
    // Only the bytes of visible pixels are compared. The pitch may be longer than this, and the
    // padding at the end of a row can hold anything.
    const auto row = static_cast<std::size_t>(sa->w) * sa->format->BytesPerPixel;
    for (int y = 0; y < sa->h; ++y)
        if (std::memcmp(static_cast<const char*>(sa->pixels) + y * sa->pitch,
                        static_cast<const char*>(sb->pixels) + y * sb->pitch, row) != 0)
            return false;
    return true;
}

// Both ends are included, which makes 11 by 9 tiles. The hero's start at pixel (416, 288) is tile
// (26, 18), inside it.
bool in_clearing(Tile t) {
    return t.first >= 21 && t.first <= 31 && t.second >= 13 && t.second <= 21;
}

}  // namespace

TEST_F(WorldTest, FieldsOfTheArena) {
    EXPECT_EQ(world->width, 832);
    EXPECT_EQ(world->height, 544);
    EXPECT_EQ(world->walls[0], Rect(0, 0, 832, 32));
    EXPECT_EQ(world->walls[1], Rect(0, 512, 832, 32));
    EXPECT_EQ(world->walls[2], Rect(0, 0, 32, 544));
    EXPECT_EQ(world->walls[3], Rect(800, 0, 32, 544));
    EXPECT_EQ(world->inner, Rect(32, 32, 768, 480));
    // The centre is not the middle of the field, which would be (416, 272), but one tile below it.
    EXPECT_EQ(world->center, Vector(416, 288));
    EXPECT_EQ(picture->floor.get_size(), (std::pair{832, 544}));
    EXPECT_FALSE(picture->floor.has_alpha());
}

TEST_F(WorldTest, PropsInTheirOrderWithTheirBodies) {
    const auto props = world->props.sprites();
    ASSERT_EQ(props.size(), 125u);
    // The rows are placed in pairs, top then bottom, before moving two columns to the right.
    const Tile first[] = {{0, 0}, {0, 32}, {2, 0}, {2, 32}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tile_of(*props[i]), first[i]) << i;
    EXPECT_EQ(tile_of(*props[52]), (Tile{0, 2}));  // the side columns follow the rows
    // Border trees are two tiles wide, so the right-hand one of a 52-column arena starts at column
    // 50.
    EXPECT_EQ(tile_of(*props[53]), (Tile{50, 2}));
    for (std::size_t i = 0; i < World::GROVES.size(); ++i)
        EXPECT_EQ(tile_of(*props[82 + i]), World::GROVES[i]) << "grove " << i;
    for (std::size_t i = 0; i < World::STUMPS.size(); ++i)
        EXPECT_EQ(tile_of(*props[92 + i]), World::STUMPS[i]) << "stump " << i;

    for (std::size_t i = 0; i < props.size(); ++i) {
        const Prop& p = *props[i];
        // The limits follow from the counts: 82 border and 10 grove trees make 92, and 7 stumps
        // bring it to 99.
        const PropKind kind = i < 92 ? PropKind::tree : i < 99 ? PropKind::stump : PropKind::rock;
        ASSERT_EQ(p.kind, kind) << i;
        const int px = p.rect.x(), py = p.rect.y();
        EXPECT_EQ(px % TILE, 0);
        EXPECT_EQ(py % TILE, 0);
        EXPECT_EQ(p.breakable, kind == PropKind::rock) << i;
        // Depth is taken from the bottom of the body, not of the picture, so props sort by where
        // they touch the ground.
        EXPECT_EQ(p.sort_y(), p.hitbox.bottom()) << i;
        EXPECT_EQ(picture->of(p).get_size(), p.rect.size()) << i;
        // Picture and body as the kind's row gives them, from the tile corner.
        const PropInfo& info = prop_info(kind);
        EXPECT_EQ(p.rect.size(), (Rect::Point{info.size * TILE, info.size * TILE})) << i;
        EXPECT_EQ(p.hitbox, Rect(px + info.hit_x, py + info.hit_y, info.hit_w, info.hit_h)) << i;
        EXPECT_TRUE(Rect(px, py, info.size * TILE, info.size * TILE).contains(p.hitbox)) << i;
    }
}

TEST_F(WorldTest, BorderTreesFillTheTwoOuterRingsOnce) {
    const auto props = world->props.sprites();
    // A multiset keeps duplicates, so two trees overlapping on a tile make the comparison fail,
    // where a plain set would hide it. 82 trees of four tiles cover 328, the same as 52 x 34 minus
    // the inner 48 x 30.
    std::multiset<Tile> covered;
    for (int i = 0; i < 82; ++i) {
        const auto [cx, cy] = tile_of(*props[i]);
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) covered.insert({cx + dx, cy + dy});
    }
    std::multiset<Tile> ring;
    for (int y = 0; y < World::ROWS; ++y)
        for (int x = 0; x < World::COLS; ++x)
            if (x < 2 || x >= World::COLS - 2 || y < 2 || y >= World::ROWS - 2) ring.insert({x, y});
    EXPECT_EQ(covered, ring);
}

TEST_F(WorldTest, RocksStandOnFreeTilesOutsideTheClearing) {
    std::set<Tile> taken;
    std::set<Tile> rocks;
    // This single pass relies on trees and stumps coming before the rocks: by the first rock,
    // `taken` already holds each tile they cover.
    for (const auto& p : world->props.sprites()) {
        const Tile t = tile_of(*p);
        if (p->kind == PropKind::tree) {
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) taken.insert({t.first + dx, t.second + dy});
        } else if (p->kind == PropKind::stump) {
            taken.insert(t);
        } else {
            // The border fills tiles 0 and 1, so starting at 3 leaves a lane one tile wide without
            // rocks along the trees. The upper limits do the same on the far sides.
            EXPECT_GE(t.first, 3);
            EXPECT_LT(t.first, 49);
            EXPECT_GE(t.second, 3);
            EXPECT_LT(t.second, 31);
            EXPECT_FALSE(in_clearing(t)) << t.first << ", " << t.second;
            EXPECT_EQ(taken.count(t), 0u) << t.first << ", " << t.second;
            EXPECT_TRUE(rocks.insert(t).second) << "two rocks on " << t.first << ", " << t.second;
        }
    }
    EXPECT_EQ(rocks.size(), 26u);
    // The clearing holds rocks back only: the stump at (25, 16) and the hero's start are in it.
    EXPECT_TRUE(in_clearing({25, 16}));
    EXPECT_TRUE(in_clearing(
        {static_cast<int>(world->center.x) / TILE, static_cast<int>(world->center.y) / TILE}));
}

TEST_F(WorldTest, ThisArenasRocksTreesAndFloor) {
    // The arena never changes: its rocks lie on these tiles, in placing order.
    const Tile rocks[] = {
        {4, 26},  {22, 9},  {35, 16}, {18, 21}, {7, 15},  {43, 13}, {3, 13},  {34, 11}, {34, 19},
        {20, 18}, {32, 10}, {8, 23},  {9, 3},   {48, 10}, {25, 3},  {37, 22}, {46, 12}, {16, 13},
        {44, 24}, {35, 26}, {20, 27}, {25, 10}, {40, 18}, {6, 29},  {37, 12}, {4, 30},
    };
    const auto props = world->props.sprites();
    ASSERT_EQ(props.size(), 99 + std::size(rocks));
    for (std::size_t i = 0; i < std::size(rocks); ++i)
        EXPECT_EQ(tile_of(*props[99 + i]), rocks[i]) << "rock " << i;

    // Every tree shows one of three pictures, and each of them stands somewhere.
    std::vector<Surface> pictures;
    // An image joins the list only when it matches none found before, so the list's length is the
    // number of different pictures.
    for (std::size_t i = 0; i < 92; ++i) {
        const Surface& image = picture->of(*props[i]);
        if (std::none_of(pictures.begin(), pictures.end(),
                         [&](const Surface& p) { return same_pixels(p, image); }))
            pictures.push_back(image);
    }
    EXPECT_EQ(pictures.size(), 3u);

    // The floor is grass with decor and bushes painted over every quarter of it.
    const Surface grass = assets::tile("floor.png", 0, 12);
    int plain = 0;
    // The index adds 1 for the right half and 2 for the bottom half: tile (30, 20) lies beyond
    // column 26 and row 17 and counts in quarter 3.
    std::array<int, 4> painted{};  // by quarter: top left, top right, bottom left, bottom right
    for (int y = 0; y < World::ROWS; ++y)
        for (int x = 0; x < World::COLS; ++x) {
            const Surface cell = picture->floor.subsurface(Rect(x * TILE, y * TILE, TILE, TILE));
            if (same_pixels(cell, grass))
                ++plain;
            else
                ++painted[(x < World::COLS / 2 ? 0 : 1) + (y < World::ROWS / 2 ? 0 : 2)];
        }
    // Of the 1768 tiles more than 1000 must stay plain, and each quarter of 442 tiles needs more
    // than 30 painted ones, so the decor can't all gather in one corner.
    EXPECT_GT(plain, 1000);
    for (int n : painted) EXPECT_GT(n, 30);
}

TEST_F(WorldTest, SpawnPointsAreTheUnblockedCandidatesInOrder) {
    const auto candidates = World::spawn_candidates();
    // Nine pairs of top and bottom points take indices 0 to 17, and five pairs of left and right
    // points take 18 to 27.
    ASSERT_EQ(candidates.size(), 28u);
    EXPECT_EQ(candidates[0], Vector(72, 48));
    EXPECT_EQ(candidates[1], Vector(72, 496));
    EXPECT_EQ(candidates[17], Vector(712, 496));
    EXPECT_EQ(candidates[18], Vector(48, 104));
    EXPECT_EQ(candidates[19], Vector(784, 104));
    EXPECT_EQ(candidates[27], Vector(784, 424));
    // The area is 16 by 12 pixels centred on the point: 72 - 8 is 64 and 48 - 6 is 42.
    EXPECT_EQ(World::spawn_area({72, 48}), Rect(64, 42, 16, 12));

    // The vectors are compared element by element, so the world must keep the candidates' order as
    // well as the right ones.
    std::vector<Vector> kept;
    for (const Vector& p : candidates)
        if (!world->blocked(World::spawn_area(p))) kept.push_back(p);
    EXPECT_EQ(world->spawns, kept);
    EXPECT_LT(world->spawns.size(), 28u) << "this arena's rocks drop some candidates";

    // Without rocks nothing blocks any candidate.
    for (const auto& p : world->props.sprites())
        if (p->breakable) world->props.remove(p);
    // What remains are the 92 trees and 7 stumps.
    ASSERT_EQ(world->props.size(), 99u);
    for (const Vector& p : candidates)
        EXPECT_FALSE(world->blocked(World::spawn_area(p))) << p.x << ", " << p.y;
}

TEST_F(WorldTest, ARockThreeTilesInBlocksItsCandidate) {
    for (const auto& p : world->props.sprites())
        if (p->breakable) world->props.remove(p);
    struct Case {
        Tile rock;
        Vector blocked;
    };
    // Each candidate sits on the seam between the second free tile and the lane before it, so its
    // area reaches into the rock's tile. For the first case the area spans y 42 to 54 and the
    // rock's tile begins at 48.
    const Case cases[] = {
        {{4, 3}, {72, 48}},      // top candidate of column 4
        {{44, 30}, {712, 496}},  // bottom candidate of column 44
        {{3, 6}, {48, 104}},     // left candidate of row 6
        {{48, 26}, {784, 424}},  // right candidate of row 26
    };
    for (const Case& c : cases) {
        // The pointer is kept so that the same rock can be taken out again at the end of the pass;
        // a rock left behind would add to the next case's hits.
        auto p =
            std::make_shared<Prop>(PropKind::rock, 0, c.rock.first * TILE, c.rock.second * TILE);
        world->props.add(p);
        // Exactly one hit shows that the rock blocks its own candidate and reaches no neighbour.
        int hit = 0;
        for (const Vector& s : World::spawn_candidates())
            if (world->blocked(World::spawn_area(s))) {
                ++hit;
                EXPECT_EQ(s, c.blocked);
            }
        EXPECT_EQ(hit, 1) << c.rock.first << ", " << c.rock.second;
        world->props.remove(p);
    }
}

TEST_F(WorldTest, ObstaclesAreWallsThenPropHitBoxes) {
    auto obstacles = world->obstacles();
    const auto props = world->props.sprites();
    ASSERT_EQ(obstacles.size(), 4 + props.size());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(obstacles[i], world->walls[i]);
    for (std::size_t i = 0; i < props.size(); ++i) EXPECT_EQ(obstacles[4 + i], props[i]->hitbox);

    // A broken rock leaves the props and stops blocking.
    const auto rock = props[110];
    ASSERT_TRUE(rock->breakable);
    world->props.remove(rock);
    obstacles = world->obstacles();
    // Four walls and the 124 props left of 125.
    ASSERT_EQ(obstacles.size(), 128u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(obstacles[i], world->walls[i]);
    for (const Rect& r : obstacles) EXPECT_NE(r, rock->hitbox);
    // No other body may overlap the place the rock stood on, or it would still count as blocked.
    EXPECT_FALSE(world->blocked(rock->hitbox));
}

TEST_F(WorldTest, OnlyTheTrunkOfATreeBlocks) {
    // The grove tree at tile (9, 7): picture (144, 112, 32, 32), trunk (152, 132, 16, 10).
    const Prop& tree = *world->props.sprites()[82];
    ASSERT_EQ(tree.rect, Rect(144, 112, 32, 32));
    EXPECT_TRUE(world->blocked(Rect(160, 140, 4, 4)));
    // The rect ends at y 132, where the trunk begins. Edges that only touch do not overlap.
    EXPECT_FALSE(world->blocked(Rect(144, 112, 32, 20)));  // behind the crown
    EXPECT_FALSE(world->blocked(Rect(168, 132, 8, 10)));   // touching the trunk's right face
    EXPECT_TRUE(world->blocked(Rect(10, 200, 4, 4)));      // in the left wall
    EXPECT_FALSE(world->blocked(Rect(400, 280, 0, 40)));   // an empty rect blocks nowhere
}

TEST_F(WorldTest, DepthOrderSortsByFeetKeepingGroupOrderOnTies) {
    const auto order = world->props_by_depth();
    const auto group = world->props.sprites();
    ASSERT_EQ(order.size(), group.size());
    // Finds a prop's place in the group by comparing pointers, so two props with equal fields are
    // still told apart.
    auto index = [&](const std::shared_ptr<Prop>& p) {
        return std::find(group.begin(), group.end(), p) - group.begin();
    };
    for (std::size_t i = 1; i < order.size(); ++i) {
        ASSERT_LE(order[i - 1]->sort_y(), order[i]->sort_y());
        // Equal feet are common, as a whole row of trees shares them. An unstable sort could swap
        // such neighbours from one call to the next and make overlapping pictures flicker.
        if (order[i - 1]->sort_y() == order[i]->sort_y()) {
            EXPECT_LT(index(order[i - 1]), index(order[i]));
        }
    }
    // The top row of border trees all have feet at 30 and come first, in group order.
    EXPECT_EQ(order[0], group[0]);
    // Group index 1 is the bottom tree of column 0, far down in depth, so the second place goes to
    // index 2, the next tree of the top row.
    EXPECT_EQ(order[1], group[2]);
}

TEST_F(WorldTest, EveryBuildIsTheSameArena) {
    // A second world is built while the first still exists, so the layout must not depend on how
    // many were made before it.
    const World other;
    const ArenaPicture other_picture(other);
    EXPECT_TRUE(same_bytes(picture->floor, other_picture.floor));
    EXPECT_EQ(world->decor, other.decor);
    EXPECT_EQ(world->bushes, other.bushes);
    const auto a = world->props.sprites();
    const auto b = other.props.sprites();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i]->kind, b[i]->kind);
        EXPECT_EQ(a[i]->rect, b[i]->rect);
        EXPECT_EQ(a[i]->hitbox, b[i]->hitbox);
        EXPECT_EQ(a[i]->variant, b[i]->variant);
        EXPECT_TRUE(same_pixels(picture->of(*a[i]), other_picture.of(*b[i]))) << i;
    }
    EXPECT_EQ(world->spawns, other.spawns);
}

TEST_F(WorldTest, MissingPictureIsNamed) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time from sharing, and deleting, one
    // another's folder.
    const fs::path empty =
        fs::temp_directory_path() / ("vontrel-world-" + std::to_string(::getpid()));
    // The folders exist but hold nothing, so the loading fails on a picture and not on a missing
    // directory.
    fs::create_directories(empty / "images" / "tiles");
    assets::set_root(empty.string());
    try {
        // The constructor has to throw. If it returns, the next line records the failure, and an
        // exception of another type passes the handler by and fails the test as well.
        ArenaPicture broken(*world);
        ADD_FAILURE() << "painted an arena without its pictures";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("tiles/"), std::string::npos) << e.what();
    }
    fs::remove_all(empty);
}
