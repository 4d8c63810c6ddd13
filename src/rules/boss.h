// The Red Samurai, the only enemy of the last wave: slow and huge, it slashes, and as it weakens
// it dashes across the arena ending in rings of shurikens, calls in help and roars at every
// new phase.
#pragma once

#include <array>
#include <span>

#include "rules/enemies.h"

namespace vontrel {

// The side the boss faces; its attack and charge strips come in both.
enum class Side { left, right };

class Boss : public Enemy {
  public:
    static constexpr double SPAWN = 1.4;
    static constexpr double PHASE_2 = 0.6;  // share of max_hp at or below which a phase begins
    static constexpr double PHASE_3 = 0.3;
    static constexpr double ROAR = 1.0;
    static constexpr double STAND = 34;        // closer than this it stops walking
    static constexpr double SLASH_RANGE = 52;  // slashes when closer than this
    static constexpr double DASH_RANGE = 90;   // dashes only when farther than this
    static constexpr double SLASH_WINDUP = 0.45;
    static constexpr double SLASH = 0.36;
    static constexpr double SLASH_LATE = 0.28;  // the blade lands once the timer is below this
    static constexpr int SLASH_DAMAGE = 3;
    static constexpr double DASH_WINDUP = 0.6;
    static constexpr double DASH = 0.55;
    static constexpr double DASH_SPEED = 260;
    static constexpr double STAR_SPEED = 95;
    // Seconds before the first slash, dash, summons and ring may come.
    static constexpr double FIRST_SLASH = 1.5;
    static constexpr double FIRST_DASH = 4.0;
    static constexpr double FIRST_SUMMON = 6.0;
    static constexpr double FIRST_BURST = 5.0;
    // Seconds of rest after each, in phases 1 and 2, and in phase 3.
    static constexpr double SLASH_REST = 1.3, SLASH_REST_3 = 0.9;
    static constexpr double DASH_REST = 4.5, DASH_REST_3 = 3.2;
    static constexpr double SUMMON_REST = 9.0;
    static constexpr double BURST_REST = 5.0;
    static constexpr double PACE_3 = 1.3;  // walking speed factor in phase 3
    static constexpr int BURST_STARS = 12;
    static constexpr int DASH_STARS = 8;    // the ring that ends a dash
    static constexpr int SLASH_FRAMES = 6;  // the slash's strip, shown once through
    // Called in together in the last phase.
    static constexpr std::array<EnemyKind, 3> HELP = {EnemyKind::ninja, EnemyKind::bat,
                                                      EnemyKind::bat};

    explicit Boss(const Vector& pos, double hp_mult = 1.0);

    bool active() const override { return state != EnemyState::spawn && state != EnemyState::roar; }
    bool hurt(double amount, const Vector& source_pos, double knock) override;
    // Where the slash strikes, on the side the boss faces.
    Rect slash_box() const;
    // A ring of `count` shurikens from a random start angle.
    void burst(Game& game, int count);
    // The phase for a given number of hit points.
    int phase_for(double hit_points) const;

    double dash_cooldown = FIRST_DASH;
    double summon_cooldown = FIRST_SUMMON;
    double burst_cooldown = FIRST_BURST;
    Side side = Side::right;
    int phase = 1;
    bool slash_hit = false;

    void hash(StateHash& h) const override {
        Enemy::hash(h);
        h.num(dash_cooldown).num(summon_cooldown).num(burst_cooldown);
        h.of(side).i64(phase).i64(slash_hit);
    }

  protected:
    void think(double dt, Game& game, const Obstacles& obstacles) override;
    void animate(double dt) override;
};

}  // namespace vontrel
