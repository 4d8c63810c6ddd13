// The five kinds of ordinary enemies: the slime walks straight at the hero, the bat zigzags
// over everything, the ninja runs up and lunges, the skeleton keeps its distance and throws
// shurikens, the cyclop winds up and charges. All share a short spawn phase, knockback, obstacle
// steering and a four-direction walk.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "assets.h"
#include "entity.h"
#include "geometry.h"
#include "obstacles.h"
#include "random.h"
#include "surface.h"

namespace vontrel {

class Game;

struct EnemyKind {
    std::string_view kind;
    double hp;     // before the wave's multiplier
    double speed;  // px/s, before the jitter of each enemy
    int contact;   // quarters dealt on touch
    int xp;
    int score;
    int hit_w, hit_h;
};

// clang-format off
inline constexpr std::array<EnemyKind, 5> KINDS = {{
    // kind        hp   speed contact xp  score hit
    {"slime",      22,  34,   1,      3,  30,   12, 8},
    {"bat",        12,  80,   1,      3,  35,   10, 8},
    {"ninja",      38,  54,   1,      6,  60,   10, 8},
    {"skeleton",   28,  42,   1,      7,  70,   10, 8},
    {"cyclop",     150, 27,   3,      22, 250,  24, 12},
}};
// clang-format on

// The row of a kind, or null for a kind the table lacks (such as the boss).
const EnemyKind* find_kind(std::string_view kind);

// Seconds an arriving enemy can neither be hit nor hurt anyone.
inline constexpr double SPAWN_TIME = 0.7;

// Frame lists by name: walk columns by direction ("down", "up", "left", "right"), and whatever
// else a kind shows ("attack_right", "hit", ...).
using FrameSet = std::map<std::string, assets::Frames, std::less<>>;

class Enemy : public Entity {
  public:
    // Enemies are made through make(); the boss has its own constructor. Each varies its speed
    // and first cooldown a little with draws from `ambient`.
    Enemy(const EnemyKind& row, const Vector& pos, double hp_mult, Rng& ambient);
    ~Enemy() override = default;

    // True when it can be hit and can hurt.
    virtual bool active() const { return state != "spawn"; }
    // A blow of `amount` from `source_pos` pushing at `knock` px/s; true when it counted.
    virtual bool hurt(double amount, const Vector& source_pos, double knock);
    // One frame: timers, the spawn or the kind's behaviour, knockback, picture.
    void update(double dt, Game& game);
    // One steered step toward the hero, or along `direction` (its length scales the step).
    void chase(double dt, Game& game, const Obstacles& obstacles,
               std::optional<double> speed = std::nullopt,
               std::optional<Vector> direction = std::nullopt);

    std::string kind;
    double max_hp;
    double hp;
    double speed;
    int contact;
    int xp;
    int score;
    std::string state = "spawn";
    double timer = SPAWN_TIME;
    double cooldown = 0;
    Vector dir;
    FrameSet frames;
    // Fixed for the enemy's life and different from every other enemy of its match.
    int identity = 0;

    bool boss = false;    // the final enemy
    bool flying = false;  // moves against the walls only, over props
    bool heavy = false;   // takes a quarter of the knockback; the large ground shadow

  protected:
    // The boss's own start: no row, no random draws.
    Enemy(std::string_view kind, const Vector& pos, int hit_w, int hit_h);

    // The kind's behaviour for one frame after the spawn.
    virtual void think(double dt, Game& game, const Obstacles& obstacles);
    // Sets `image` and `rect`.
    virtual void animate(double dt);
    // The spawn picture: nothing, then the ground shadow.
    void animate_spawn();
    // Frame `index` of the list `name`, wrapping; an empty image for a missing list.
    const Surface& frame(std::string_view name, int index) const;
};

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
    static constexpr int FRAME_W = 50;

    Cyclop(const Vector& pos, double hp_mult, Rng& ambient);

  protected:
    void think(double dt, Game& game, const Obstacles& obstacles) override;
    void animate(double dt) override;
};

// A new enemy of an ordinary kind; null for a kind the table lacks.
std::shared_ptr<Enemy> make(std::string_view kind, const Vector& pos, Rng& ambient,
                            double hp_mult = 1.0);

}  // namespace vontrel
