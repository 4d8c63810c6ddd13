// The crowd grid answers as a scan of every body and every pair would, on crowds made to trip
// it: bodies on cell borders, on one point, beyond the arena's edges, and many at random.
#include <gtest/gtest.h>

#include "rules/crowd_grid.h"
#include "rules/random.h"

namespace vontrel {
namespace {

// The two lists run in parallel: index i is the same body in both, and the grid reports bodies by
// that index.
struct Crowd {
    const char* name;
    std::vector<Vector> positions;
    std::vector<Rect> boxes;
};

// Centres a box of the same size on each position, which keeps both lists equally long.
Crowd crowd(const char* name, const std::vector<Vector>& positions, int w = 12, int h = 8) {
    Crowd c{name, positions, {}};
    for (const Vector& p : positions) {
        Rect box(0, 0, w, h);
        box.set_center(p.x, p.y);
        c.boxes.push_back(box);
    }
    return c;
}

std::vector<Crowd> crowds() {
    // Must equal the cell size given to the grid in the test below, or the bodies meant for cell
    // borders would no longer lie on them.
    constexpr int CELL = 24;
    std::vector<Crowd> out;
    out.push_back(crowd("empty", {}));
    out.push_back(crowd("one", {{100, 100}}));
    // The three bodies on one point are at distance 0 and form no pairs among themselves, but each
    // pairs with the fourth, 10 away: (0,3), (1,3), (2,3).
    out.push_back(crowd("on one point", {{50, 50}, {50, 50}, {50, 50}, {60, 50}}));
    // Only the first two pair up, 0.5 apart across a border; the third is 11.9 below the first,
    // just out of reach.
    out.push_back(crowd("across cell borders", {{CELL, CELL},
                                                {CELL - 0.5, CELL},
                                                {CELL, CELL + 11.9},
                                                {2 * CELL, CELL},
                                                {2 * CELL - 12, CELL - 12},
                                                {CELL * 3.0, CELL * 3.0}}));
    // Bodies outside the arena must still be found. The one at x = -1e9 must not pair with the one
    // at (2, 3), however far-off bodies are filed.
    out.push_back(
        crowd("beyond the edges",
              {{-30, -30}, {-20, -25}, {900, 600}, {890, 595}, {5, 560}, {-1e9, 3}, {2, 3}}));
    // A fixed seed gives the same crowds on each run.
    Rng rng(7);
    std::vector<Vector> many, packed;
    for (int i = 0; i < 600; ++i) many.emplace_back(rng.uniform(0, 832), rng.uniform(0, 544));
    // Boxes 30 wide are wider than a cell, so a body lies in several cells yet must be reported
    // once.
    for (int i = 0; i < 400; ++i) packed.emplace_back(rng.uniform(300, 340), rng.uniform(200, 230));
    out.push_back(crowd("many", many));
    out.push_back(crowd("packed, big bodies", packed, 30, 16));
    return out;
}

TEST(CrowdGrid, FindsThePairsAndOverlapsAScanOfEveryOneFindsInItsOrder) {
    // Smaller than a cell, so two bodies this close are at most one column and one row apart.
    constexpr double WITHIN = 11;
    for (const Crowd& c : crowds()) {
        SCOPED_TRACE(c.name);
        CrowdGrid grid(832, 544, 24);
        grid.rebuild(c.positions, c.boxes);

        std::vector<std::pair<int, int>> scanned, found;
        for (std::size_t i = 0; i < c.positions.size(); ++i)
            for (std::size_t j = i + 1; j < c.positions.size(); ++j) {
                const double d2 = (c.positions[i] - c.positions[j]).length_squared();
                // Both bounds are strict: bodies on the same point and bodies exactly 11 apart are
                // not pairs.
                if (d2 > 0 && d2 < WITHIN * WITHIN)
                    scanned.emplace_back(static_cast<int>(i), static_cast<int>(j));
            }
        grid.pairs_within(WITHIN, found);
        // Vectors compare in order, so the grid must also give its pairs sorted by first and then
        // second index.
        EXPECT_EQ(found, scanned);

        // The whole arena, a spot inside, an area entirely outside, a small one in the packed
        // crowd and a single unit at a cell corner.
        std::vector<Rect> areas = {Rect(0, 0, 832, 544), Rect(40, 40, 20, 20),
                                   Rect(-50, -50, 40, 40), Rect(300, 200, 4, 4),
                                   Rect(24, 24, 1, 1)};
        for (const Rect& b : c.boxes) areas.push_back(b.inflate(2, 2));
        // Reused for each area, so overlapping must replace the old hits rather than add to them.
        std::vector<int> hits;
        for (const Rect& area : areas) {
            std::vector<int> expected;
            for (std::size_t i = 0; i < c.boxes.size(); ++i)
                if (c.boxes[i].colliderect(area)) expected.push_back(static_cast<int>(i));
            grid.overlapping(area, hits);
            EXPECT_EQ(hits, expected) << area.left() << "," << area.top();
        }
    }
}

TEST(CrowdGrid, ARebuildForgetsTheBodiesBefore) {
    CrowdGrid grid(100, 100, 10);
    const std::vector<Vector> before = {{5, 5}, {6, 5}};
    const std::vector<Rect> boxes = {Rect(0, 0, 10, 10), Rect(1, 0, 10, 10)};
    grid.rebuild(before, boxes);
    std::vector<std::pair<int, int>> pairs;
    grid.pairs_within(3, pairs);
    EXPECT_EQ(pairs.size(), 1u);
    grid.rebuild(std::vector<Vector>{{50, 50}}, std::vector<Rect>{Rect(45, 45, 10, 10)});
    // pairs still holds the pair found before the rebuild, so an empty result also shows that the
    // output is cleared.
    grid.pairs_within(3, pairs);
    EXPECT_TRUE(pairs.empty());
    std::vector<int> hits;
    // Covers the place where both earlier boxes lay.
    grid.overlapping(Rect(0, 0, 12, 12), hits);
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(grid.size(), 1u);
}

}  // namespace
}  // namespace vontrel
