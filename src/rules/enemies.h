// The five kinds of ordinary enemies: the slime walks straight at the hero, the bat zigzags
// over everything, the ninja runs up and lunges, the skeleton keeps its distance and throws
// shurikens, the cyclop winds up and charges. All share a short spawn phase, knockback, obstacle
// steering and a four-direction walk.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "rules/constants.h"
#include "rules/entity.h"
#include "rules/geometry.h"
#include "rules/obstacles.h"
#include "rules/random.h"

namespace vontrel {

class Game;

enum class EnemyKind { slime, bat, ninja, skeleton, cyclop, boss };

struct KindInfo {
    std::string_view name;  // also the auto-player's status line
    double hp;              // before the wave's multiplier
    double speed;           // px/s, before the jitter of each ordinary enemy
    int contact;            // quarters dealt on touch
    int xp;
    int score;
    int hit_w, hit_h;
    double heart;  // chance that a kill drops a heart; the boss's fall ends the match instead
};

#ifdef VONTREL_TEST_SLIME_HEALTH_X2
// A test-only build whose harder slimes the balance comparison must tell apart; never shipped.
inline constexpr double SLIME_HP = 2 * 22.0;
#else
inline constexpr double SLIME_HP = 22;
#endif

// clang-format off
inline constexpr std::array<KindInfo, 6> KINDS = {{
    // name        hp         speed contact xp  score hit      heart
    {"slime",      SLIME_HP,  34,   1,      3,  30,   12, 8,   HEART_DROP_CHANCE},
    {"bat",        12,        80,   1,      3,  35,   10, 8,   HEART_DROP_CHANCE},
    {"ninja",      38,        54,   1,      6,  60,   10, 8,   HEART_DROP_CHANCE},
    {"skeleton",   28,        42,   1,      7,  70,   10, 8,   HEART_DROP_CHANCE},
    {"cyclop",     150,       27,   3,      22, 250,  24, 12,  0.5},
    {"boss",       2600,      34,   2,      0,  3000, 30, 16,  0},
}};
// clang-format on
static_assert(KINDS.size() == static_cast<std::size_t>(EnemyKind::boss) + 1);

constexpr const KindInfo& stats(EnemyKind kind) {
    return KINDS[static_cast<std::size_t>(kind)];
}
constexpr std::string_view name(EnemyKind kind) {
    return stats(kind).name;
}

// What an enemy is doing; the boss has states of its own.
enum class EnemyState {
    spawn,
    move,
    windup,
    strike,
    charge,
    roar,
    slash_windup,
    slash,
    dash_windup,
    dash,
};

// The names the auto-player's status line prints.
inline constexpr std::array<std::string_view, 10> ENEMY_STATES = {{
    // name, in EnemyState order
    "spawn",
    "move",
    "windup",
    "strike",
    "charge",
    "roar",
    "slash_windup",
    "slash",
    "dash_windup",
    "dash",
}};
static_assert(ENEMY_STATES.size() == static_cast<std::size_t>(EnemyState::dash) + 1);

constexpr std::string_view name(EnemyState state) {
    return ENEMY_STATES[static_cast<std::size_t>(state)];
}

// Seconds an arriving enemy can neither be hit nor hurt anyone.
inline constexpr double SPAWN_TIME = 0.7;

class Enemy : public Entity {
  public:
    // Enemies are made through make_enemy(); the boss has its own constructor. Each varies its
    // speed and first cooldown a little with draws from `ambient`.
    Enemy(EnemyKind kind, const Vector& pos, double hp_mult, Rng& ambient);
    ~Enemy() override = default;

    // True when it can be hit and can hurt.
    virtual bool active() const { return state != EnemyState::spawn; }
    // A blow of `amount` from `source_pos` pushing at `knock` px/s; true when it counted.
    virtual bool hurt(double amount, const Vector& source_pos, double knock);
    // One frame: timers, the spawn or the kind's behaviour, knockback, the animation's clock.
    void update(double dt, Game& game);
    // One steered step toward the hero, or along `direction` (its length scales the step).
    void chase(double dt, Game& game, const Obstacles& obstacles,
               std::optional<double> speed = std::nullopt,
               std::optional<Vector> direction = std::nullopt);

    EnemyKind kind;
    double max_hp;
    double hp;
    double speed;
    int contact;
    int xp;     // not hashed: the kind's, as `kind` is
    int score;  // not hashed: the kind's, as `kind` is
    EnemyState state = EnemyState::spawn;
    double timer = SPAWN_TIME;
    double cooldown = 0;
    Vector dir;
    // Fixed for the enemy's life and different from every other enemy of its match.
    int identity = 0;

    bool boss = false;    // the final enemy; not hashed: the kind's
    bool flying = false;  // moves against the walls only, over props; not hashed: the kind's
    bool heavy = false;   // a quarter of the knockback, the large shadow; not hashed: the kind's

    // The foe's part of the checksums; the walk's clock is in, since the bat's sway reads it.
    virtual void hash(StateHash& h) const {
        Entity::hash(h);
        h.of(kind).num(max_hp).num(hp).num(speed).i64(contact);
        h.of(state).num(timer).num(cooldown).vec(dir).i64(identity);
        h.num(anim);
    }

  protected:
    // The boss's own start: its row as it stands, no random draws.
    Enemy(EnemyKind kind, const Vector& pos);

    // The kind's behaviour for one frame after the spawn.
    virtual void think(double dt, Game& game, const Obstacles& obstacles);
    // The arrival's figure: nothing, then the ground shadow.
    void animate_spawn();

  public:
    // Runs the animation's clock `anim` as the kind's pictures need it (the bat's sway reads
    // it, so it is part of play) and sets the figure.
    virtual void animate(double dt);
};

// Walk frames per second of the ordinary kinds, whose walk has four frames.
inline constexpr double WALK_FPS = 7;

class Slime : public Enemy {
  public:
    Slime(const Vector& pos, double hp_mult, Rng& ambient);
};

class Bat : public Enemy {
  public:
    Bat(const Vector& pos, double hp_mult, Rng& ambient);

  protected:
    void think(double dt, Game& game, const Obstacles& obstacles) override;
};

class Ninja : public Enemy {
  public:
    static constexpr double REACH = 30;  // starts a lunge closer than this
    static constexpr double WINDUP = 0.4;
    static constexpr double STRIKE = 0.16;
    static constexpr double LUNGE_SPEED = 230;
    static constexpr int DAMAGE = 2;
    static constexpr double REST = 1.1;  // cooldown after a lunge

    Ninja(const Vector& pos, double hp_mult, Rng& ambient);

  protected:
    void think(double dt, Game& game, const Obstacles& obstacles) override;
    void animate(double dt) override;
};

class Skeleton : public Enemy {
  public:
    static constexpr double TOO_CLOSE = 85;
    static constexpr double TOO_FAR = 150;
    static constexpr double THROW_RANGE = 220;
    static constexpr double CORNER = 56;  // the inner rect shrunk by this counts as open ground
    static constexpr double CIRCLE_SHARE = 0.6;
    static constexpr double STAR_SPEED = 115;

    Skeleton(const Vector& pos, double hp_mult, Rng& ambient);

    // +1 circles counter-clockwise on screen, -1 clockwise.
    int side() const { return identity % 2 != 0 ? 1 : -1; }

  protected:
    void think(double dt, Game& game, const Obstacles& obstacles) override;
};

class Cyclop : public Enemy {
  public:
    static constexpr double REACH = 120;  // starts a charge closer than this
    static constexpr double WINDUP = 0.65;
    static constexpr double CHARGE = 0.7;
    static constexpr double CHARGE_SPEED = 190;
    static constexpr double REST = 2.4;
    static constexpr int FRAMES = 6;          // of its walk
    static constexpr double CHARGE_FPS = 14;  // its walk's pace while charging

    Cyclop(const Vector& pos, double hp_mult, Rng& ambient);

  protected:
    void think(double dt, Game& game, const Obstacles& obstacles) override;
    void animate(double dt) override;
};

// The body that the hero's blows and bolts test: reaching up toward the drawn figure.
inline Rect hit_body(const Enemy& enemy) {
    return enemy.hitbox.inflate(6, 12).move(0, -5);
}

// A new enemy of an ordinary kind; null for the boss, which the match makes itself.
std::shared_ptr<Enemy> make_enemy(EnemyKind kind, const Vector& pos, Rng& ambient,
                                  double hp_mult = 1.0);

}  // namespace vontrel
