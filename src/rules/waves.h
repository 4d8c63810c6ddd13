// What each wave sends, and the spawner that lets a wave's enemies into the arena in groups.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/constants.h"
#include "rules/enemies.h"
#include "rules/geometry.h"
#include "rules/random.h"
#include "rules/state_hash.h"

namespace vontrel {

struct WaveGroup {
    EnemyKind kind;
    int count;
};

// One row per wave; the order of the kinds within a row fixes the queue before shuffling.
inline const std::array<std::vector<WaveGroup>, WAVES_TOTAL> WAVES = [] {
    using enum EnemyKind;
    return std::array<std::vector<WaveGroup>, WAVES_TOTAL>{{
        {{slime, 8}},
        {{slime, 10}, {bat, 5}},
        {{slime, 8}, {ninja, 6}},
        {{bat, 8}, {ninja, 7}, {skeleton, 3}},
        {{slime, 10}, {ninja, 6}, {skeleton, 5}, {cyclop, 1}},
        {{bat, 10}, {ninja, 9}, {skeleton, 6}},
        {{slime, 14}, {bat, 8}, {skeleton, 5}, {cyclop, 2}},
        {{ninja, 12}, {skeleton, 8}, {bat, 8}, {cyclop, 1}},
        {{slime, 10}, {bat, 8}, {ninja, 12}, {skeleton, 8}, {cyclop, 3}},
        {{boss, 1}},
    }};
}();

// Hit points of ordinary enemies grow by this share of their row's a wave.
inline constexpr double HP_GROWTH = 0.08;
double hp_multiplier(int wave);

// A cleared wave scores WAVE_BONUS per wave number, and SPEED_BONUS for every whole second it
// took less than PAR_TIME.
inline constexpr int WAVE_BONUS = 100;
inline constexpr double PAR_TIME = 90;
inline constexpr int SPEED_BONUS = 3;
int wave_bonus(int wave, double seconds);

// The victory scores VICTORY_BONUS, and VICTORY_HP_BONUS for every quarter heart left.
inline constexpr int VICTORY_BONUS = 2000;
inline constexpr int VICTORY_HP_BONUS = 50;
int victory_bonus(int hp);

// One enemy for the match to bring into play.
struct Release {
    EnemyKind kind;
    Vector pos;
};

class Spawner {
  public:
    static constexpr double FIRST_DELAY = 0.6;
    // Seconds between releases: INTERVAL less INTERVAL_STEP a wave but never below
    // INTERVAL_MIN, times a draw between JITTER_LOW and JITTER_HIGH.
    static constexpr double INTERVAL = 1.3;
    static constexpr double INTERVAL_STEP = 0.08;
    static constexpr double INTERVAL_MIN = 0.35;
    static constexpr double JITTER_LOW = 0.7, JITTER_HIGH = 1.3;
    // Sizes of a group of ordinary enemies, drawn alike: 1 half of the time, 2 or 3 a quarter.
    static constexpr std::array<int, 4> GROUP_SIZES = {1, 1, 2, 3};
    // How far members of one group land from its spawn point, on each axis.
    static constexpr double SCATTER = 10;

    // The queue of a wave from 1 up (past WAVES_TOTAL, an endless wave's), shuffled by the match
    // generator, with every kind but the boss `crowd` times as many (rounded); a number below 1
    // gives an empty queue.
    Spawner(int wave, Rng& rng, double crowd = 1);

    bool done() const { return queue.empty(); }

    // The enemies the match creates this frame, in order: at most one group, at a spawn point
    // away from the hero, and none while `alive` ordinary enemies fill the field or no spawn
    // point exists.
    std::vector<Release> update(double dt, int alive, const Vector& hero_pos,
                                const std::vector<Vector>& spawn_points);

    int wave;                     // not hashed: the match's own wave is
    std::deque<EnemyKind> queue;  // head first
    double timer = FIRST_DELAY;

    // The spawner's part of the checksums.
    void hash(StateHash& h) const {
        h.num(timer).u64(queue.size());
        for (EnemyKind k : queue) h.of(k);
    }

  private:
    std::reference_wrapper<Rng> rng_;  // the match generator; not hashed: the match's part
};

}  // namespace vontrel
