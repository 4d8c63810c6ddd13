/*
 * Checks that Obstacles finds the same rects as testing them one by one. A large seeded layout is
 * compared with a plain scan, probe by probe, while short hand-made lists pin down order, touching
 * edges and empty rects. Answers are positions in the original list, lowest first, written into a
 * vector that the caller reuses.
 */
#include <gtest/gtest.h>

#include <vector>

#include "rules/geometry.h"
#include "rules/obstacles.h"
#include "rules/random.h"

namespace vontrel {
namespace {

TEST(Obstacles, TheGridFindsWhatAFullScanFinds) {
    // An arena's worth of props, some spanning several cells, plus walls around it all.
    Rng rng(9);
    std::vector<Rect> rects = {Rect(0, 0, 832, 32), Rect(0, 512, 832, 32), Rect(0, 0, 32, 544),
                               Rect(800, 0, 32, 544)};
    for (int i = 0; i < 120; ++i)
        rects.emplace_back(rng.randrange(-20, 821), rng.randrange(-20, 531), rng.randrange(1, 71),
                           rng.randrange(1, 41));
    const Obstacles indexed(rects);
    // The reference answer: walking the list in order gives ascending positions, and the
    // comparison below demands that same order.
    auto scan = [&rects](const Rect& probe) {
        std::vector<int> all;
        for (std::size_t i = 0; i < rects.size(); ++i)
            if (probe.colliderect(rects[i])) all.push_back(static_cast<int>(i));
        return all;
    };
    std::vector<int> found;
    for (int i = 0; i < 3000; ++i) {
        const Rect probe(rng.randrange(-100, 901), rng.randrange(-100, 641), rng.randrange(0, 121),
                         rng.randrange(0, 91));
        // The vector still holds the last probe's answer, so the call has to replace its contents,
        // not add to them.
        indexed.overlapping(probe, found);
        const std::vector<int> all = scan(probe);
        ASSERT_EQ(found, all) << i;
        ASSERT_EQ(indexed.first_overlapping(probe), all.empty() ? -1 : all.front()) << i;
    }
    // A short list is scanned as it is.
    const Obstacles few = {Rect(0, 0, 10, 10), Rect(5, 5, 10, 10)};
    few.overlapping(Rect(6, 6, 2, 2), found);
    EXPECT_EQ(found, (std::vector<int>{0, 1}));
    EXPECT_EQ(Obstacles().first_overlapping(Rect(0, 0, 5, 5)), -1);
}

TEST(Obstacles, ShortListsAndContains) {
    // Fewer rects than the grid is worth: scanned in order, touching and empty ones missed.
    const Obstacles walls = {
        {0, 0, 10, 10}, {20, 0, 10, 10}, {5, 5, 10, 10}, {10, 0, 10, 10}, {6, 6, 0, 9}};
    // Covers 8 to 12 both ways, so it meets rects 0, 2 and 3. Rect 1 starts at x 20, and rect 4
    // has no width.
    const Rect body(8, 8, 4, 4);
    std::vector<int> found;
    EXPECT_EQ(walls.first_overlapping(body), 0);
    walls.overlapping(body, found);
    EXPECT_EQ(found, (std::vector<int>{0, 2, 3}));
    const Rect away(100, 100, 5, 5);
    EXPECT_EQ(walls.first_overlapping(away), -1);
    walls.overlapping(away, found);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(walls.first_overlapping(Rect(12, 12, 1, 1)), 2);

    const Rect area(0, 0, 10, 10);
    EXPECT_TRUE(area.contains(Rect(0, 0, 10, 10)));
    EXPECT_TRUE(area.contains(Rect(2, 2, 3, 3)));
    EXPECT_FALSE(area.contains(Rect(8, 2, 3, 3)));
    EXPECT_FALSE(area.contains(Rect(-1, 2, 3, 3)));
    // An empty rect on the far corner still counts as inside.
    EXPECT_TRUE(area.contains(Rect(10, 10, 0, 0)));
}

}  // namespace
}  // namespace vontrel
