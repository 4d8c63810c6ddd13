/*
 * Checks the wave table and the Spawner, which holds a wave's enemies in a queue and hands them
 * out in timed groups. A Spawner is built from a wave number and a random generator. Its update
 * then takes the elapsed time, the number of enemies alive, the hero's position and the spawn
 * points, and returns the group released, often an empty one. Construction and releases both draw
 * from the generator, so the order of calls decides the outcome for a given seed. Claims about
 * chance are tested over many fixed seeds, and some tests overwrite the queue or timer after
 * construction to reach one exact case.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <set>

#include "names.h"
#include "rules/tiers.h"
#include "rules/waves.h"

namespace vontrel {
namespace {

constexpr double FRAME = 1.0 / 60;

// A kind that is not queued gets no entry at all, so comparing two tallies catches a stray kind as
// well as a wrong count.
std::map<EnemyKind, int> tally(const std::deque<EnemyKind>& queue) {
    std::map<EnemyKind, int> n;
    for (EnemyKind k : queue) ++n[k];
    return n;
}

// The kinds of a wave's row, each as often as the row sends it, in table order.
std::vector<EnemyKind> row_kinds(int wave) {
    // Waves count from 1 and the table from 0, so `wave` must lie between 1 and WAVES_TOTAL.
    std::vector<EnemyKind> kinds;
    for (const WaveGroup& g : WAVES[wave - 1]) kinds.insert(kinds.end(), g.count, g.kind);
    return kinds;
}

// True when `p` lies within the scatter of spawn point `point` on each axis.
bool scattered_from(const Vector& p, const Vector& point) {
    return std::abs(p.x - point.x) <= Spawner::SCATTER &&
           std::abs(p.y - point.y) <= Spawner::SCATTER;
}

// The spawn point a group landed around: the one every member lies within the scatter of.
std::optional<Vector> common_point(const std::vector<Release>& group,
                                   const std::vector<Vector>& points) {
    // The first match wins. An empty group would match the first point, since all_of holds on an
    // empty range, so callers make sure the group has members before they ask.
    for (const Vector& p : points)
        if (std::all_of(group.begin(), group.end(),
                        [&](const Release& r) { return scattered_from(r.pos, p); }))
            return p;
    return std::nullopt;
}

// Spawn points all far from a hero standing at (0, 0).
const std::vector<Vector> FAR_POINTS = {{400, 0}, {0, 400}, {-400, 0}, {0, -400}};

TEST(Waves, RowsNameEachKindOnceAndOnlyTheLastWaveSendsTheBossAlone) {
    for (int w = 1; w <= WAVES_TOTAL; ++w) {
        const std::vector<WaveGroup>& row = WAVES[w - 1];
        ASSERT_FALSE(row.empty()) << "wave " << w;
        std::set<EnemyKind> seen;
        for (const WaveGroup& g : row) {
            EXPECT_GT(g.count, 0) << "wave " << w;
            EXPECT_TRUE(seen.insert(g.kind).second) << name(g.kind) << " twice in wave " << w;
        }
        // Comparing the two conditions checks both directions at once: the boss is in the last
        // row, and in no earlier one.
        EXPECT_EQ(seen.count(EnemyKind::boss) == 1, w == WAVES_TOTAL) << "wave " << w;
    }
    ASSERT_EQ(WAVES.back().size(), 1u);
    EXPECT_EQ(WAVES.back().front().count, 1);
}

TEST(Waves, HitPointsGrowByTheSameStepEveryWave) {
    EXPECT_EQ(hp_multiplier(1), 1.0);
    // The loop stops one wave short because each pass also reads wave w + 1.
    for (int w = 1; w < WAVES_TOTAL; ++w)
        EXPECT_NEAR(hp_multiplier(w + 1) - hp_multiplier(w), HP_GROWTH, 1e-12) << "wave " << w;
}

TEST(Waves, QueueHoldsTheRowShuffledWithCyclopesLast) {
    for (int w = 1; w <= WAVES_TOTAL; ++w) {
        Rng rng(100 + w);
        const Spawner s(w, rng);
        std::map<EnemyKind, int> want;
        // Plain assignment is enough because a row lists a kind only once; a second entry would
        // overwrite the first count.
        for (const WaveGroup& g : WAVES[w - 1]) want[g.kind] = g.count;
        EXPECT_EQ(tally(s.queue), want) << "wave " << w;
        EXPECT_EQ(s.timer, Spawner::FIRST_DELAY);
        // In a wave without cyclopes the search ends at end(), and the check over the empty range
        // passes.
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
    const std::vector<EnemyKind> row = row_kinds(9);
    EXPECT_NE(sa.queue, std::deque<EnemyKind>(row.begin(), row.end()));
}

TEST(Waves, EveryKindOfARowMayLeadItsQueue) {
    // Over many matches each kind of wave 9's row but the cyclopes, which always come last,
    // opens the wave now and then.
    std::set<EnemyKind> leaders;
    // The final comparison works both ways: each other kind must lead for at least one of these
    // seeds, and a cyclop for none.
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        Rng rng(seed);
        leaders.insert(Spawner(9, rng).queue.front());
    }
    std::set<EnemyKind> kinds;
    for (EnemyKind k : row_kinds(9))
        if (k != EnemyKind::cyclop) kinds.insert(k);
    EXPECT_EQ(leaders, kinds);
}

TEST(Waves, NoWaveBeforeTheFirstAndEndlessOnesAfterTheLast) {
    Rng rng(1);
    // Wave 0 has an empty queue, so it is done from the start, and even a full second with spawn
    // points at hand releases nothing.
    Spawner s(0, rng);
    EXPECT_TRUE(s.done());
    EXPECT_TRUE(s.update(1.0, 0, {}, FAR_POINTS).empty());
    // Past the ten, the endless waves' mix, cyclopes last as in every wave.
    const Spawner endless(WAVES_TOTAL + 1, rng);
    std::size_t sent = 0;
    for (const auto& [kind, count] : endless_wave(WAVES_TOTAL + 1))
        sent += static_cast<std::size_t>(count);
    ASSERT_EQ(endless.queue.size(), sent);
    EXPECT_EQ(endless.queue.back(), EnemyKind::cyclop);
}

TEST(Waves, WaveOneReleasesItsRowInSmallGroupsAfterTheFirstDelay) {
    const std::vector<EnemyKind> row = row_kinds(1);
    const int largest = *std::max_element(Spawner::GROUP_SIZES.begin(), Spawner::GROUP_SIZES.end());
    std::set<int> sizes;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        Rng rng(seed);
        Spawner s(1, rng);
        double t = 0;
        // A negative time means that no group has come yet.
        double first = -1;
        std::size_t released = 0;
        // The limit of 60 seconds ends the loop for a spawner that never empties; the count of
        // released enemies below then fails instead of the test hanging.
        while (!s.done() && t < 60) {
            t += FRAME;
            const auto group = s.update(FRAME, 0, {0, 0}, FAR_POINTS);
            if (group.empty()) continue;
            if (first < 0) first = t;
            sizes.insert(static_cast<int>(group.size()));
            ASSERT_LE(group.size(), static_cast<std::size_t>(largest));
            for (const Release& r : group) EXPECT_EQ(r.kind, row[0]);
            // The whole group lands around one spawn point.
            EXPECT_TRUE(common_point(group, FAR_POINTS)) << group[0].pos.x << "," << group[0].pos.y;
            released += group.size();
        }
        EXPECT_EQ(released, row.size());
        // Time moves in whole frames, so the first group may come up to one frame after the delay
        // but not before it. The 1e-9 absorbs the rounding of the summed frames.
        EXPECT_NEAR(first, Spawner::FIRST_DELAY, FRAME + 1e-9);
        EXPECT_GE(first, Spawner::FIRST_DELAY - 1e-9);
    }
    // Building a set from the table drops its repeated sizes. Each size must turn up somewhere in
    // the twenty runs.
    EXPECT_EQ(sizes, std::set<int>(Spawner::GROUP_SIZES.begin(), Spawner::GROUP_SIZES.end()));
}

TEST(Waves, NothingIsReleasedWhileTheFieldIsFullAndTheNextComesAtOnceWhenOneDies) {
    Rng rng(3);
    Spawner s(2, rng);
    const std::size_t queued = s.queue.size();
    // 600 frames make ten seconds, which takes the timer from the first delay to ten below it.
    for (int i = 0; i < 600; ++i)
        EXPECT_TRUE(s.update(FRAME, MAX_ALIVE, {0, 0}, FAR_POINTS).empty());
    EXPECT_EQ(s.queue.size(), queued);
    EXPECT_LT(s.timer, -9.0);  // the timer kept running below zero
    EXPECT_FALSE(s.update(FRAME, MAX_ALIVE - 1, {0, 0}, FAR_POINTS).empty());
    // The release sets the timer afresh instead of adding to the negative value. Otherwise the
    // nine seconds of debt would let the next frame release another group, which the last line
    // rules out.
    EXPECT_GT(s.timer, 0.0);
    EXPECT_TRUE(s.update(FRAME, 0, {0, 0}, FAR_POINTS).empty());
}

TEST(Waves, ReleaseComesWhenTheTimerReachesExactlyZero) {
    Rng rng(8);
    Spawner s(1, rng);
    // 0.5 and 0.25 are exact in binary, so two steps land on zero itself with no rounding, and the
    // test can tell "at zero" from "below zero".
    s.timer = 0.5;
    EXPECT_TRUE(s.update(0.25, 0, {0, 0}, FAR_POINTS).empty());
    EXPECT_FALSE(s.update(0.25, 0, {0, 0}, FAR_POINTS).empty());
}

TEST(Waves, ReleasesComeSoonerEveryWaveWithAJitterOfTheirOwn) {
    // After a release the timer is the wave's interval times a jitter: spread over most of the
    // jitter's range, and the later the wave the shorter, never below the floor.
    double last_low = 1e9, last_high = 1e9;
    for (int wave = 1; wave <= WAVES_TOTAL; ++wave) {
        double low = 1e9, high = 0;
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            Rng rng(seed);
            Spawner s(wave, rng);
            // A whole second outlasts the first delay, so this single call releases a group and
            // leaves the newly drawn interval in the timer.
            ASSERT_FALSE(s.update(1.0, 0, {0, 0}, FAR_POINTS).empty());
            low = std::min(low, s.timer);
            high = std::max(high, s.timer);
        }
        // Dividing the longest interval by the shortest cancels the wave's own interval and leaves
        // only the jitter. If this range were 1.5, the measured ratio would have to lie above 1.3
        // and at most at 1.5.
        const double range = Spawner::JITTER_HIGH / Spawner::JITTER_LOW;
        EXPECT_LE(high / low, range + 1e-9) << "wave " << wave;
        EXPECT_GT(high / low, 1 + 0.6 * (range - 1)) << "wave " << wave;
        EXPECT_GE(low, Spawner::INTERVAL_MIN * Spawner::JITTER_LOW - 1e-9) << "wave " << wave;
        EXPECT_LT(low, last_low) << "wave " << wave;
        EXPECT_LT(high, last_high) << "wave " << wave;
        last_low = low;
        last_high = high;
    }
}

TEST(Waves, AHeavyHeadComesAloneAndAGroupTakesTheQueueFromItsHead) {
    std::set<std::size_t> sizes;
    bool carried_a_cyclop = false;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        Rng rng(seed);
        Spawner s(1, rng);
        // Replacing the shuffled queue puts cyclopes at both ends, an order the constructor does
        // not produce.
        s.queue = {EnemyKind::cyclop, EnemyKind::slime, EnemyKind::slime, EnemyKind::cyclop};

        // A cyclop at the head comes alone.
        auto group = s.update(1.0, 0, {0, 0}, FAR_POINTS);
        ASSERT_EQ(group.size(), 1u);
        EXPECT_EQ(group[0].kind, EnemyKind::cyclop);
        EXPECT_TRUE(common_point(group, FAR_POINTS));

        // An ordinary head takes the next ones in queue order, a cyclop from the tail too,
        // and may bring the field past its limit.
        const std::deque<EnemyKind> before = s.queue;
        // Five seconds outlast the interval set by the first release. With MAX_ALIVE - 1 alive
        // there is room for one, yet a group of two or three still comes whole.
        group = s.update(5.0, MAX_ALIVE - 1, {0, 0}, FAR_POINTS);
        ASSERT_FALSE(group.empty());
        ASSERT_LE(group.size(), before.size());
        for (std::size_t i = 0; i < group.size(); ++i) EXPECT_EQ(group[i].kind, before[i]);
        EXPECT_TRUE(common_point(group, FAR_POINTS));
        EXPECT_EQ(s.queue.size(), before.size() - group.size());
        sizes.insert(group.size());
        // The queue is now slime, slime, cyclop, so only a group of three ends with the cyclop.
        carried_a_cyclop = carried_a_cyclop || group.back().kind == EnemyKind::cyclop;
    }
    EXPECT_EQ(sizes, (std::set<std::size_t>{1, 2, 3}));
    EXPECT_TRUE(carried_a_cyclop);
}

TEST(Waves, GroupSizesComeInTheSharesOfTheirTable) {
    std::map<int, int> seen;
    const int n = 4000;
    for (int seed = 1; seed <= n; ++seed) {
        Rng rng(static_cast<std::uint64_t>(seed));
        Spawner s(1, rng);
        // Five slimes leave enough in the queue that its end does not cut a group short, which
        // would shift the counts towards smaller sizes.
        s.queue.assign(5, EnemyKind::slime);
        ++seen[static_cast<int>(s.update(1.0, 0, {0, 0}, FAR_POINTS).size())];
    }
    const auto& sizes = Spawner::GROUP_SIZES;
    for (int size : std::set<int>(sizes.begin(), sizes.end())) {
        // A size's share is how often the table repeats it: listed in two of four entries it would
        // be 0.5, and 1880 to 2120 of the 4000 groups would pass. Chance alone strays by about
        // 0.008 at most for one standard deviation, well inside the 0.03.
        const double share = static_cast<double>(std::count(sizes.begin(), sizes.end(), size)) /
                             static_cast<double>(sizes.size());
        EXPECT_NEAR(seen[size] / double(n), share, 0.03) << "groups of " << size;
    }
}

TEST(Waves, GroupNeverOutgrowsTheQueue) {
    std::set<std::size_t> sizes;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        Rng rng(seed);
        Spawner s(3, rng);
        // With two in the queue, a draw of three has to be cut to two.
        s.queue = {EnemyKind::ninja, EnemyKind::slime};
        const auto group = s.update(1.0, 0, {0, 0}, FAR_POINTS);
        ASSERT_LE(group.size(), 2u);
        sizes.insert(group.size());
    }
    EXPECT_EQ(sizes, (std::set<std::size_t>{1, 2}));
}

TEST(Waves, SpawnPointsNearTheHeroAreAvoidedWhileFartherOnesExist) {
    // Distances from the hero at (0, 0): 50, exactly the safe radius (still too near), one
    // more, and far.
    const double r = SPAWN_SAFE_RADIUS;
    const std::vector<Vector> points = {{50, 0}, {0, r}, {r + 1, 0}, {0, -300}};
    std::set<std::pair<double, double>> used;
    for (std::uint64_t seed = 1; seed <= 80; ++seed) {
        Rng rng(seed);
        // Wave 10 holds the boss alone, so one release of one enemy empties the queue.
        Spawner s(10, rng);
        const auto group = s.update(1.0, 0, {0, 0}, points);
        ASSERT_EQ(group.size(), 1u);
        EXPECT_EQ(group[0].kind, EnemyKind::boss);
        EXPECT_TRUE(s.done());
        const Vector& p = group[0].pos;
        const bool just_out = scattered_from(p, points[2]);
        const bool far = scattered_from(p, points[3]);
        EXPECT_TRUE(just_out || far) << p.x << "," << p.y;
        // The pair only labels which of the two allowed points was used; two different labels at
        // the end mean that both were chosen.
        used.insert({just_out ? r + 1 : 0.0, far ? -300.0 : 0.0});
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
            if (scattered_from(group[0].pos, near[static_cast<std::size_t>(i)])) chosen.insert(i);
    }
    EXPECT_EQ(chosen, (std::set<int>{0, 1, 2}));
}

TEST(Waves, WithoutSpawnPointsNothingIsReleasedAndNothingDrawn) {
    Rng rng(4);
    Spawner s(1, rng);
    // The twin generator has the same seed and builds the same spawner, so both have made the same
    // draws up to here. If the update drew even one number, the next values would differ.
    Rng twin(4);
    Spawner t(1, twin);
    EXPECT_TRUE(s.update(1.0, 0, {0, 0}, {}).empty());
    EXPECT_EQ(s.queue.size(), row_kinds(1).size());
    EXPECT_EQ(rng.random(), twin.random());
}

}  // namespace
}  // namespace vontrel
