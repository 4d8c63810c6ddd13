// The pool that shots and effects are made in: blocks given back are handed out again, so a
// steady fight stops growing it, and a thing may outlive whoever made it.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "rules/pool.h"

namespace vontrel {
namespace {

struct Spark {
    explicit Spark(int n_) : n(n_) {}
    int n;
    double pad[3] = {};
};

TEST(Pool, BlocksGivenBackAreHandedOutAgainSoASteadyCrowdStopsGrowingIt) {
    auto pool = std::make_shared<BlockPool>();
    std::vector<std::shared_ptr<Spark>> live;
    std::set<const void*> seen;
    int made = 0;
    // Frames of a steady fight: 150 alive, the oldest third dropped and as many made each frame.
    for (int frame = 0; frame < 50; ++frame) {
        if (live.size() >= 150) live.erase(live.begin(), live.begin() + 50);
        while (live.size() < 150) {
            live.push_back(make_pooled<Spark>(pool, made++));
            seen.insert(live.back().get());
        }
    }
    // 150 at once fit in three chunks, and no other address was ever handed out.
    EXPECT_EQ(pool->made(), 3 * BlockPool::CHUNK);
    EXPECT_LE(seen.size(), pool->made());
    // Reused blocks never mix up their things: the live ones are the last made, in order.
    ASSERT_EQ(live.size(), 150u);
    for (std::size_t i = 0; i < live.size(); ++i)
        EXPECT_EQ(live[i]->n, made - 150 + static_cast<int>(i));
}

TEST(Pool, AThingOutlivesThePoolsMakerAndBlocksOfOtherSizesKeepApart) {
    std::shared_ptr<Spark> spark;
    std::shared_ptr<int> number;
    {
        auto pool = std::make_shared<BlockPool>();
        spark = make_pooled<Spark>(pool, 7);
        number = make_pooled<int>(pool, 9);
    }  // the maker lets go of its pool
    EXPECT_EQ(spark->n, 7);
    EXPECT_EQ(*number, 9);
    EXPECT_NE(static_cast<const void*>(spark.get()), static_cast<const void*>(number.get()));
    spark.reset();  // the block goes back to a pool only the other thing still holds
    EXPECT_EQ(*number, 9);
}

}  // namespace
}  // namespace vontrel
