/*
 * Pins down the seeded generator that the game rules draw from: the exact sequence for a seed, the
 * bounds of each kind of draw, and the behaviour of weighted picks and shuffles. Seeds are fixed,
 * apart from one taken from entropy and replayed, so the statistical checks give the same result
 * on each run.
 */
#include <gtest/gtest.h>

#include <set>

#include "rules/random.h"

namespace vontrel {
namespace {

TEST(Random, SameSeedSameSequenceAndKnownFirstDraws) {
    Rng a(7), b(7), c(8);
    std::vector<std::int64_t> sa, sb, sc;
    for (int i = 0; i < 50; ++i) {
        sa.push_back(a.randrange(0, 1000));
        sb.push_back(b.randrange(0, 1000));
        sc.push_back(c.randrange(0, 1000));
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);
    EXPECT_EQ(a.seed(), 7u) << "kept, whatever was drawn since";
    const Rng any = Rng::from_entropy();
    Rng again(any.seed());
    Rng first = any;
    EXPECT_EQ(first.random(), again.random()) << "an entropy seed can be read back and replayed";
    // mt19937_64 is fully specified, so these hold with every standard library: a match
    // seeded alike plays alike on the desktop and in the browser.
    // The engine's 10000th output for its default seed is fixed by the standard.
    Rng known(5489);
    for (int i = 0; i < 9999; ++i) known.random();
    // One draw must use exactly one engine output, or the 9999 skipped above would not land on the
    // 10000th. Its top 53 bits, scaled by 2^-53, fill a double's precision without rounding and
    // stay below 1.
    EXPECT_EQ(known.random(), static_cast<double>(9981545732273789042ull >> 11) * 0x1.0p-53);
}

TEST(Random, DrawsStayInTheirRanges) {
    Rng rng(3);
    std::set<std::int64_t> seen;
    for (int i = 0; i < 2000; ++i) {
        const double f = rng.random();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
        const double u = rng.uniform(-2.0, 5.0);
        ASSERT_GE(u, -2.0);
        ASSERT_LE(u, 5.0);
        const auto n = rng.randrange(-3, 4);
        ASSERT_GE(n, -3);
        ASSERT_LT(n, 4);
        seen.insert(n);
    }
    // The seven are -3 to 3; the upper bound 4 is excluded.
    EXPECT_EQ(seen.size(), 7u) << "every integer of [a, b) comes up";
}

TEST(Random, WeightedChoiceFollowsWeightsAndSkipsZeroes) {
    Rng rng(11);
    const std::vector<double> weights = {1.0, 0.0, 3.0};
    int counts[3] = {};
    for (int i = 0; i < 8000; ++i) ++counts[rng.weighted_index(weights)];
    EXPECT_EQ(counts[1], 0);
    // Weights 1 and 3 share 8000 draws as roughly 2000 and 6000.
    EXPECT_NEAR(counts[2] / static_cast<double>(counts[0]), 3.0, 0.3);
}

TEST(Random, ShuffleKeepsTheItemsAndChoicePicksMembers) {
    Rng rng(5);
    std::vector<int> items = {1, 2, 3, 4, 5, 6, 7, 8};
    auto shuffled = items;
    rng.shuffle(shuffled);
    // Holds for this seed; a shuffle may also return the original order.
    EXPECT_NE(shuffled, items);
    std::multiset<int> a(items.begin(), items.end()), b(shuffled.begin(), shuffled.end());
    EXPECT_EQ(a, b);
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(a.count(rng.choice(items)));
}

}  // namespace
}  // namespace vontrel
