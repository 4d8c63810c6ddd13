#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "names.h"
#include "waves.h"

namespace vontrel {
namespace {

constexpr double FRAME = 1.0 / 60;

std::map<EnemyKind, int> tally(const std::deque<EnemyKind>& queue) {
    std::map<EnemyKind, int> n;
    for (EnemyKind k : queue) ++n[k];
    return n;
}

// Spawn points all far from a hero standing at (0, 0).
const std::vector<Vector> FAR_POINTS = {{400, 0}, {0, 400}, {-400, 0}, {0, -400}};

TEST(Waves, TableSizesAndHitPointGrowth) {
    const std::array<int, WAVES_TOTAL> totals = {8, 15, 14, 18, 22, 25, 29, 29, 41, 1};
    for (int w = 1; w <= WAVES_TOTAL; ++w) {
        int sum = 0;
        for (const WaveGroup& g : WAVES[w - 1]) sum += g.count;
        EXPECT_EQ(sum, totals[w - 1]) << "wave " << w;
    }
    EXPECT_EQ(WAVES.back().front().kind, EnemyKind::boss);
    EXPECT_DOUBLE_EQ(hp_multiplier(1), 1.0);
    EXPECT_DOUBLE_EQ(hp_multiplier(9), 1.64);
    EXPECT_DOUBLE_EQ(hp_multiplier(10), 1.72);
}

TEST(Waves, QueueHoldsTheRowShuffledWithCyclopesLast) {
    for (int w = 1; w <= WAVES_TOTAL; ++w) {
        Rng rng(100 + w);
        const Spawner s(w, rng);
        std::map<EnemyKind, int> want;
        for (const WaveGroup& g : WAVES[w - 1]) want[g.kind] = g.count;
        EXPECT_EQ(tally(s.queue), want) << "wave " << w;
        EXPECT_DOUBLE_EQ(s.timer, 0.6);
        const auto first_cyclop = std::find(s.queue.begin(), s.queue.end(), EnemyKind::cyclop);
        EXPECT_TRUE(std::all_of(first_cyclop, s.queue.end(),
                                [](EnemyKind k) { return k == EnemyKind::cyclop; }))
            << "wave " << w;
    }
    // The same seed gives the same queue; the shuffle really mixes the row's kinds.
    Rng a(5), b(5), c(6);
    const Spawner sa(9, a), sb(9, b), sc(9, c);
    EXPECT_EQ(sa.queue, sb.queue);
    EXPECT_NE(sa.queue, sc.queue);
    std::deque<EnemyKind> row_order;
    for (const WaveGroup& g : WAVES[8]) row_order.insert(row_order.end(), g.count, g.kind);
    EXPECT_NE(sa.queue, row_order);
}

TEST(Waves, QueueIsTheRowInTableOrderShuffledOnceThenCyclopesMovedBack) {
    // Rebuilt on a twin generator: the row's kinds in table order, one shuffle, then a
    // stable move of the cyclopes to the end. Any other starting order gives another queue.
    for (int w = 1; w <= WAVES_TOTAL; ++w) {
        for (std::uint64_t seed = 1; seed <= 3; ++seed) {
            Rng rng(seed), twin(seed);
            const Spawner s(w, rng);
            std::vector<EnemyKind> plan;
            for (const WaveGroup& g : WAVES[w - 1]) plan.insert(plan.end(), g.count, g.kind);
            twin.shuffle(plan);
            std::stable_partition(plan.begin(), plan.end(),
                                  [](EnemyKind k) { return k != EnemyKind::cyclop; });
            EXPECT_EQ(s.queue, std::deque<EnemyKind>(plan.begin(), plan.end()))
                << "wave " << w << " seed " << seed;
            EXPECT_EQ(rng.random(), twin.random()) << "wave " << w;  // nothing else drawn
        }
    }
}

TEST(Waves, OutOfRangeWaveHasNothingToSend) {
    Rng rng(1);
    Spawner s(0, rng);
    EXPECT_TRUE(s.done());
    EXPECT_TRUE(s.update(1.0, 0, {}, FAR_POINTS).empty());
    EXPECT_TRUE(Spawner(WAVES_TOTAL + 1, rng).done());
}

TEST(Waves, WaveOneReleasesEightSlimesInSmallGroupsAfterTheFirstDelay) {
    std::set<std::size_t> sizes;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        Rng rng(seed);
        Spawner s(1, rng);
        double t = 0;
        double first = -1;
        int released = 0;
        while (!s.done() && t < 60) {
            t += FRAME;
            const auto group = s.update(FRAME, 0, {0, 0}, FAR_POINTS);
            if (group.empty()) continue;
            if (first < 0) first = t;
            sizes.insert(group.size());
            ASSERT_LE(group.size(), 3u);
            for (const Release& r : group) {
                EXPECT_EQ(r.kind, EnemyKind::slime);
                // Every member lands within 10 px of one spawn point on each axis.
                const bool near_point =
                    std::any_of(FAR_POINTS.begin(), FAR_POINTS.end(), [&](const Vector& p) {
                        return std::abs(r.pos.x - p.x) <= 10 && std::abs(r.pos.y - p.y) <= 10 &&
                               std::abs(r.pos.x - group[0].pos.x) <= 20 &&
                               std::abs(r.pos.y - group[0].pos.y) <= 20;
                    });
                EXPECT_TRUE(near_point) << r.pos.x << "," << r.pos.y;
            }
            released += static_cast<int>(group.size());
        }
        EXPECT_EQ(released, 8);
        EXPECT_NEAR(first, 0.6, FRAME + 1e-9);
        EXPECT_GE(first, 0.6 - 1e-9);
    }
    EXPECT_EQ(sizes, (std::set<std::size_t>{1, 2, 3}));
}

TEST(Waves, NothingIsReleasedWhileTenAreAliveAndTheNextComesAtOnceWhenOneDies) {
    Rng rng(3);
    Spawner s(2, rng);
    const std::size_t queued = s.queue.size();
    for (int i = 0; i < 600; ++i)
        EXPECT_TRUE(s.update(FRAME, MAX_ALIVE, {0, 0}, FAR_POINTS).empty());
    EXPECT_EQ(s.queue.size(), queued);
    EXPECT_LT(s.timer, -9.0);  // the timer kept running below zero
    EXPECT_FALSE(s.update(FRAME, MAX_ALIVE - 1, {0, 0}, FAR_POINTS).empty());
    EXPECT_GT(s.timer, 0.0);
    EXPECT_TRUE(s.update(FRAME, 0, {0, 0}, FAR_POINTS).empty());
}

TEST(Waves, ReleaseComesWhenTheTimerReachesExactlyZero) {
    Rng rng(8);
    Spawner s(1, rng);
    s.timer = 0.5;
    EXPECT_TRUE(s.update(0.25, 0, {0, 0}, FAR_POINTS).empty());
    EXPECT_FALSE(s.update(0.25, 0, {0, 0}, FAR_POINTS).empty());
}

TEST(Waves, ReleaseIntervalShortensWithTheWave) {
    // After a release the timer is the base interval times a factor in [0.7, 1.3].
    const std::map<int, double> base = {{1, 1.22}, {5, 0.9}, {9, 0.58}};
    for (const auto& [wave, interval] : base) {
        for (std::uint64_t seed = 1; seed <= 30; ++seed) {
            Rng rng(seed);
            Spawner s(wave, rng);
            ASSERT_FALSE(s.update(1.0, 0, {0, 0}, FAR_POINTS).empty());
            EXPECT_GE(s.timer, interval * 0.7 - 1e-9);
            EXPECT_LE(s.timer, interval * 1.3 + 1e-9);
        }
    }
}

// The draws of one release, made on a second generator in the same order as the spawner's.
struct Mirror {
    Rng rng;
    double interval(int wave) { return std::max(0.35, 1.3 - 0.08 * wave) * rng.uniform(0.7, 1.3); }
    int size() { return std::array<int, 4>{1, 1, 2, 3}[rng.below(4)]; }
    Vector point(const std::vector<Vector>& far) { return far[rng.below(far.size())]; }
    Vector member(const Vector& p) {
        const double dx = rng.uniform(-10, 10);
        const double dy = rng.uniform(-10, 10);
        return p + Vector(dx, dy);
    }
};

TEST(Waves, DrawOrderIntervalSizePointThenOffsetsAndLoneCyclopes) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        Rng rng(seed);
        Spawner s(1, rng);
        s.queue = {EnemyKind::cyclop, EnemyKind::slime, EnemyKind::slime, EnemyKind::cyclop};
        Mirror m{Rng(seed)};
        std::vector<EnemyKind> plan(8);  // the construction's shuffle of wave 1
        m.rng.shuffle(plan);

        // A cyclop at the head comes alone and draws no group size.
        auto group = s.update(1.0, 0, {0, 0}, FAR_POINTS);
        EXPECT_DOUBLE_EQ(s.timer, m.interval(1));
        Vector point = m.point(FAR_POINTS);
        ASSERT_EQ(group.size(), 1u);
        EXPECT_EQ(group[0].kind, EnemyKind::cyclop);
        EXPECT_EQ(group[0].pos, m.member(point));

        // An ordinary head draws its size and may carry the cyclop from the tail along;
        // the alive count may go past the limit.
        group = s.update(5.0, MAX_ALIVE - 1, {0, 0}, FAR_POINTS);
        EXPECT_DOUBLE_EQ(s.timer, m.interval(1));
        const std::size_t size = std::min<std::size_t>(3, m.size());
        point = m.point(FAR_POINTS);
        ASSERT_EQ(group.size(), size);
        const std::vector<EnemyKind> kinds = {EnemyKind::slime, EnemyKind::slime,
                                              EnemyKind::cyclop};
        for (std::size_t i = 0; i < size; ++i) {
            EXPECT_EQ(group[i].kind, kinds[i]);
            EXPECT_EQ(group[i].pos, m.member(point));
        }
        EXPECT_EQ(s.queue.size(), 3 - size);
    }
}

TEST(Waves, GroupNeverOutgrowsTheQueue) {
    std::set<std::size_t> sizes;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        Rng rng(seed);
        Spawner s(3, rng);
        s.queue = {EnemyKind::ninja, EnemyKind::slime};
        const auto group = s.update(1.0, 0, {0, 0}, FAR_POINTS);
        ASSERT_LE(group.size(), 2u);
        sizes.insert(group.size());
    }
    EXPECT_EQ(sizes, (std::set<std::size_t>{1, 2}));
}

TEST(Waves, SpawnPointsNearTheHeroAreAvoidedWhileFartherOnesExist) {
    // Distances from the hero at (0, 0): 50, exactly 110 (still too near), 111 and 300.
    const std::vector<Vector> points = {{50, 0}, {0, 110}, {111, 0}, {0, -300}};
    std::set<std::pair<double, double>> used;
    for (std::uint64_t seed = 1; seed <= 80; ++seed) {
        Rng rng(seed);
        Spawner s(10, rng);
        const auto group = s.update(1.0, 0, {0, 0}, points);
        ASSERT_EQ(group.size(), 1u);
        EXPECT_EQ(group[0].kind, EnemyKind::boss);
        EXPECT_TRUE(s.done());
        const Vector& p = group[0].pos;
        const bool at_111 = std::abs(p.x - 111) <= 10 && std::abs(p.y) <= 10;
        const bool at_300 = std::abs(p.x) <= 10 && std::abs(p.y + 300) <= 10;
        EXPECT_TRUE(at_111 || at_300) << p.x << "," << p.y;
        used.insert({at_111 ? 111.0 : 0.0, at_300 ? -300.0 : 0.0});
    }
    EXPECT_EQ(used.size(), 2u);

    // With every point near the hero, any of them serves.
    const std::vector<Vector> near = {{20, 0}, {0, 60}, {-100, 0}};
    std::set<int> chosen;
    for (std::uint64_t seed = 1; seed <= 80; ++seed) {
        Rng rng(seed);
        Spawner s(1, rng);
        const auto group = s.update(1.0, 0, {0, 0}, near);
        ASSERT_FALSE(group.empty());
        for (int i = 0; i < 3; ++i)
            if (std::abs(group[0].pos.x - near[i].x) <= 10 &&
                std::abs(group[0].pos.y - near[i].y) <= 10)
                chosen.insert(i);
    }
    EXPECT_EQ(chosen, (std::set<int>{0, 1, 2}));
}

TEST(Waves, WithoutSpawnPointsNothingIsReleasedAndNothingDrawn) {
    Rng rng(4);
    Spawner s(1, rng);
    Rng twin(4);
    Spawner t(1, twin);
    EXPECT_TRUE(s.update(1.0, 0, {0, 0}, {}).empty());
    EXPECT_EQ(s.queue.size(), 8u);
    EXPECT_EQ(rng.random(), twin.random());
}

}  // namespace
}  // namespace vontrel
