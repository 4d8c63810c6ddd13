/*
 * Scores waves and victories, and turns a wave number into a queue of enemies let out in small
 * groups. The constructor builds, shuffles and orders the queue; update then runs the timer down
 * and takes a group off the front when it may. Both draw on the match's generator, so adding,
 * dropping or reordering a draw changes what comes after it.
 */
#include "rules/waves.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "rules/tiers.h"

namespace vontrel {

namespace {

// The heavy ones come alone.
bool alone(EnemyKind kind) {
    return kind == EnemyKind::cyclop || kind == EnemyKind::boss;
}

}  // namespace

double hp_multiplier(int wave) {
    return 1 + HP_GROWTH * (wave - 1);
}

int wave_bonus(int wave, double seconds) {
    // Wave 2 cleared in 80.5 seconds scores 200 + 9 * 3 = 227; past PAR_TIME the speed part stays
    // at 0 instead of costing points.
    return WAVE_BONUS * wave + std::max(0, trunc_int(PAR_TIME - seconds)) * SPEED_BONUS;
}

int victory_bonus(int hp) {
    return VICTORY_BONUS + hp * VICTORY_HP_BONUS;
}

Spawner::Spawner(int wave_, Rng& rng, double crowd) : wave(wave_), rng_(rng) {
    if (wave < 1) return;
    std::vector<EnemyKind> plan;
    const auto send = [&](EnemyKind kind, int count) {
        // By default nearbyint rounds halves to the even number: at a crowd of 1.25, 10 becomes 12
        // (from 12.5) and 6 becomes 8 (from 7.5).
        if (kind != EnemyKind::boss) count = static_cast<int>(std::nearbyint(count * crowd));
        for (int i = 0; i < count; ++i) plan.emplace_back(kind);
    };
    if (wave <= WAVES_TOTAL) {
        for (const WaveGroup& g : WAVES[static_cast<std::size_t>(wave - 1)]) send(g.kind, g.count);
    } else {
        for (const auto& [kind, count] : endless_wave(wave)) send(kind, count);
    }
    rng.shuffle(plan);
    // Cyclopes close the wave; everyone else keeps the shuffled order.
    std::stable_sort(plan.begin(), plan.end(), [](EnemyKind a, EnemyKind b) {
        return a != EnemyKind::cyclop && b == EnemyKind::cyclop;
    });
    queue.assign(plan.begin(), plan.end());
}

std::vector<Release> Spawner::update(double dt, int alive, const Vector& hero_pos,
                                     const std::vector<Vector>& spawn_points) {
    // The timer keeps falling while the field is full, so a group can come on the first call that
    // finds room.
    timer -= dt;
    if (queue.empty() || timer > 0 || alive >= MAX_ALIVE || spawn_points.empty()) return {};
    Rng& rng = rng_.get();
    // The floor takes over at wave 12, where 1.3 - 0.08 * 12 = 0.34 falls below 0.35.
    timer = std::max(INTERVAL_MIN, INTERVAL - INTERVAL_STEP * wave) *
            rng.uniform(JITTER_LOW, JITTER_HIGH);

    std::vector<Vector> far;
    for (const Vector& p : spawn_points)
        if (p.distance_to(hero_pos) > SPAWN_SAFE_RADIUS) far.push_back(p);
    // With no point far enough from the hero, all of them qualify, so the wave cannot stall.
    if (far.empty()) far = spawn_points;

    std::size_t size = 1;
    if (!alone(queue.front()))
        size = std::min(queue.size(),
                        static_cast<std::size_t>(rng.choice(std::span<const int>(GROUP_SIZES))));
    const Vector point = rng.choice(far);

    std::vector<Release> out;
    for (std::size_t i = 0; i < size; ++i) {
        // Separate statements fix the order of the two draws; as call arguments their order would
        // be unspecified.
        const double dx = rng.uniform(-SCATTER, SCATTER);
        const double dy = rng.uniform(-SCATTER, SCATTER);
        out.push_back({queue.front(), point + Vector(dx, dy)});
        queue.pop_front();
    }
    return out;
}

}  // namespace vontrel
