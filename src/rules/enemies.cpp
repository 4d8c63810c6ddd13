/*
 * Runs the foes: each frame a foe's timers count down, it either waits out its spawn or thinks,
 * knockback is applied, and a figure is chosen for the view to draw. The kinds differ mainly in
 * how they think, and most of their walking goes through one shared chase step that also records
 * the facing and direction. Ninjas and cyclops add an attack cycle of wind-up, rush and rest,
 * driven by the shared state, timer and cooldown. Damage, shots, sounds and shakes are passed to
 * the game.
 */
#include "rules/enemies.h"

#include <cmath>

#include "rules/game.h"
#include "rules/maths.h"

namespace vontrel {

namespace {

// Share of the knock speed a heavy foe takes: a blow of 100 pushes it at 25.
constexpr double HEAVY_KNOCK = 0.25;
constexpr double SHOWS_SHADOW = 0.6;  // share of the spawn time left when the shadow appears
// Compared with a squared distance, so the real limit is about 0.7 px in a frame.
constexpr double STUCK = 0.5;         // squared px: a charge that moved less has hit something

}  // namespace

// ---- Enemy ------------------------------------------------------------------------------

Enemy::Enemy(EnemyKind kind_, const Vector& pos, double hp_mult, Rng& ambient)
    : Entity(pos, stats(kind_).hit_w, stats(kind_).hit_h),
      kind(kind_),
      max_hp(stats(kind_).hp * hp_mult),
      hp(max_hp),
      speed(stats(kind_).speed * ambient.uniform(0.9, 1.1)),
      contact(stats(kind_).contact),
      xp(stats(kind_).xp),
      score(stats(kind_).score) {
    // Drawn after the speed: the order of the ambient draws is part of a repeatable match.
    cooldown = ambient.uniform(0.5, 1.5);
}

// Makes a foe without drawing from any generator: plain health and speed from the table, and the
// cooldown left at its declared default.
Enemy::Enemy(EnemyKind kind_, const Vector& pos)
    : Entity(pos, stats(kind_).hit_w, stats(kind_).hit_h),
      kind(kind_),
      max_hp(stats(kind_).hp),
      hp(max_hp),
      speed(stats(kind_).speed),
      contact(stats(kind_).contact),
      xp(stats(kind_).xp),
      score(stats(kind_).score) {}

// Returns whether the blow counted; an inactive foe takes none. Health may drop below 0 here, and
// nothing in this method removes the foe.
bool Enemy::hurt(double amount, const Vector& source_pos, double knock_speed) {
    if (!active()) return false;
    hp -= amount;
    flash = 0.1;
    // A blow from the foe's own position has no direction, so the earlier knock stays. Otherwise
    // the new knock replaces the old one and does not add to it.
    if (source_pos != pos)
        knock = (pos - source_pos).normalize() * knock_speed * (heavy ? HEAVY_KNOCK : 1.0);
    return true;
}

// The timers run before think, so a cooldown that ends this frame can start an attack in the same
// frame. The frame in which the spawn time runs out only changes the state; thinking starts with
// the next one. The figure is chosen last, after every move.
void Enemy::update(double dt, Game& game) {
    flash = std::max(0.0, flash - dt);
    cooldown = std::max(0.0, cooldown - dt);
    const Obstacles& obstacles = flying ? game.walls : game.obstacles;
    if (state == EnemyState::spawn) {
        timer -= dt;
        if (timer <= 0) state = EnemyState::move;
    } else {
        think(dt, game, obstacles);
    }
    apply_knock(dt, obstacles);
    animate(dt);
}

// No direction given means the game's route to the hero; a zero direction given means stand still.
// When standing still the facing is kept, but dir becomes zero, so a caller that needs an aim must
// set dir after this call.
void Enemy::chase(double dt, Game& game, const Obstacles& obstacles,
                  std::optional<double> step_speed, std::optional<Vector> direction) {
    const Vector d = direction ? *direction : game.way_to_hero(*this);
    if (d) {
        facing = facing_of(d);
        steer(d, step_speed.value_or(speed) * dt, obstacles, dt);
    }
    dir = d;
}

void Enemy::think(double dt, Game& game, const Obstacles& obstacles) {
    chase(dt, game, obstacles);
}

void Enemy::animate(double dt) {
    if (state == EnemyState::spawn) {
        animate_spawn();
        return;
    }
    // The wrap at 4 keeps the truncated frame index within 0 to 3.
    anim = std::fmod(anim + dt * WALK_FPS, 4.0);
    figure = pose(Figure::Pose::walk, facing, trunc_int(anim));
}

void Enemy::animate_spawn() {
    // Nothing at first, then the ground shadow where it will stand.
    figure = Figure();
    // At a share of 0.6, the shadow appears once 40% of the spawn time has passed.
    if (timer < SPAWN_TIME * SHOWS_SHADOW) figure.pose = Figure::Pose::shadow;
    figure.feet = hitbox.center();
}

// ---- Slime ------------------------------------------------------------------------------

Slime::Slime(const Vector& pos, double hp_mult, Rng& ambient)
    : Enemy(EnemyKind::slime, pos, hp_mult, ambient) {}

// ---- Bat --------------------------------------------------------------------------------

Bat::Bat(const Vector& pos, double hp_mult, Rng& ambient)
    : Enemy(EnemyKind::bat, pos, hp_mult, ambient) {
    flying = true;
}

void Bat::think(double dt, Game& game, const Obstacles& obstacles) {
    const Vector t = direction_to(*game.player);
    // Swings across its line of approach, each bat at its own phase.
    const Vector side = Vector(-t.y, t.x) * maths::sin(anim * 2.2 + identity % 7) * 0.9;
    // The swing is at right angles to t and at most 0.9 of its length, so the bat veers by up to
    // about 42° and the sum is zero only when t is. The direction is handed to chase, so a bat
    // does not ask the game for a route.
    const Vector d = t + side;
    chase(dt, game, obstacles, std::nullopt, d ? d.normalize() : t);
}

// ---- Ninja ------------------------------------------------------------------------------

Ninja::Ninja(const Vector& pos, double hp_mult, Rng& ambient)
    : Enemy(EnemyKind::ninja, pos, hp_mult, ambient) {}

// Cycles through move, wind-up, strike and back to move. The ninja takes no steps of its own
// during the wind-up, and the strike goes along the direction stored when the wind-up began, so a
// hero who moves meanwhile is not followed.
void Ninja::think(double dt, Game& game, const Obstacles& obstacles) {
    const Player& hero = *game.player;
    if (state == EnemyState::move) {
        chase(dt, game, obstacles);
        if (distance_to(hero) < REACH && cooldown <= 0) {
            state = EnemyState::windup;
            timer = WINDUP;
            // Must come after chase, which has just set dir to the walking route; the lunge needs
            // the straight line to the hero.
            dir = direction_to(hero);
            facing = facing_of(dir);
        }
    } else if (state == EnemyState::windup) {
        timer -= dt;
        if (timer <= 0) {
            state = EnemyState::strike;
            timer = STRIKE;
            game.cues.sound("sword", pos);
        }
    } else if (state == EnemyState::strike) {
        timer -= dt;
        // Moves before testing for a hit, so the blow is judged where the ninja now stands, on the
        // last strike frame too.
        move(dir * LUNGE_SPEED * dt, obstacles);
        // Every strike frame tries; the hero's invulnerability absorbs the repeats.
        if (hitbox.inflate(6, 6).colliderect(hero.hitbox))
            game.damage_player(DAMAGE, pos, Hurt::ninja);
        if (timer <= 0) {
            state = EnemyState::move;
            cooldown = REST;
        }
    }
}

void Ninja::animate(double dt) {
    if (state != EnemyState::windup && state != EnemyState::strike) {
        Enemy::animate(dt);
        return;
    }
    // The lunge shows one still frame; a fast white blink warns of it.
    figure = pose(Figure::Pose::attack, facing, 0);
    if (state != EnemyState::windup) return;
    figure.glare = Figure::Glare::warning;
    // The blink changes 30 times a second: with 0.10 s left the count is 3 and the figure is
    // white, with 0.08 s left it is 2 and it is not.
    if (trunc_int(timer * 30) % 2 != 0) figure.white = true;
}

// ---- Skeleton ---------------------------------------------------------------------------

Skeleton::Skeleton(const Vector& pos, double hp_mult, Rng& ambient)
    : Enemy(EnemyKind::skeleton, pos, hp_mult, ambient) {}

// Keeps a middle distance: it backs off or sidesteps when the hero is too close, walks up when the
// hero is too far or out of sight, and circles otherwise. Throwing is decided separately
// afterwards, so it can happen during any of these moves.
void Skeleton::think(double dt, Game& game, const Obstacles& obstacles) {
    const Player& hero = *game.player;
    const double dist = distance_to(hero);
    const Vector t = direction_to(hero);
    const Rect open = game.world.inner.inflate(-CORNER, -CORNER);
    const bool cornered = !open.collidepoint(pos);
    Vector d;
    if (dist < TOO_CLOSE && !cornered) {
        d = -t;
    } else if (dist < TOO_CLOSE) {
        // Sidesteps toward the middle of the arena instead of backing into the trees.
        d = Vector(-t.y, t.x);
        // Of the two sideways directions, takes the one leading toward the centre. With the hero
        // to the right, d is (0, 1); if the centre lies above, the dot product is negative and d
        // becomes (0, -1).
        if (d.dot(game.world.center - pos) < 0) d = -d;
    } else if (dist > TOO_FAR || !game.sees_hero(*this)) {
        // Round whatever stands between: a star thrown into a stump reaches nobody.
        d = game.way_to_hero(*this);
    } else {
        d = Vector(-t.y, t.x) * side() * CIRCLE_SHARE;
    }
    chase(dt, game, obstacles, std::nullopt, d);
    // Has to follow chase, which turns the facing to the direction of travel.
    facing = facing_of(t);  // always looks at the hero, also while backing away
    // The cooldown restarts only on a throw, so a skeleton that has waited out of range throws on
    // the first frame the hero comes within it.
    if (cooldown <= 0 && dist < THROW_RANGE) {
        cooldown = game.ambient.uniform(2.0, 2.8);
        game.enemy_shot(pos + Vector(0, -6), t * STAR_SPEED, 1, Hurt::skeleton_star);
    }
}

// ---- Cyclop -----------------------------------------------------------------------------

Cyclop::Cyclop(const Vector& pos, double hp_mult, Rng& ambient)
    : Enemy(EnemyKind::cyclop, pos, hp_mult, ambient) {
    heavy = true;
}

// Works like the ninja's cycle, but the rush ends early when something blocks it. This method
// deals no damage itself, even during the charge.
void Cyclop::think(double dt, Game& game, const Obstacles& obstacles) {
    if (state == EnemyState::move) {
        chase(dt, game, obstacles);
        if (distance_to(*game.player) < REACH && cooldown <= 0) {
            state = EnemyState::windup;
            timer = WINDUP;
            dir = direction_to(*game.player);
        }
    } else if (state == EnemyState::windup) {
        timer -= dt;
        if (timer <= 0) {
            state = EnemyState::charge;
            timer = CHARGE;
            game.cues.sound("boss_stomp", pos);
            game.shake.add(2);
        }
    } else if (state == EnemyState::charge) {
        timer -= dt;
        const Vector before = pos;
        move(dir * CHARGE_SPEED * dt, obstacles);
        // Measures the ground really covered after obstacles have had their say, not the step
        // asked for.
        const bool stuck = pos.distance_squared_to(before) < STUCK;
        if (timer <= 0 || stuck) {
            state = EnemyState::move;
            cooldown = REST;
        }
    }
}

void Cyclop::animate(double dt) {
    if (state == EnemyState::spawn) {
        Enemy::animate(dt);
        return;
    }
    // Only left and right are used here; a dir.x of 0 counts as right.
    const Facing side = dir.x < 0 ? Facing::left : Facing::right;
    if (state == EnemyState::windup) {
        // The wind-up shows its own strip, timed by the wind-up's timer.
        figure = pose(Figure::Pose::hit, side, trunc_int(timer * 12));
        return;
    }
    anim = std::fmod(anim + dt * (state == EnemyState::charge ? CHARGE_FPS : WALK_FPS), FRAMES);
    figure = pose(Figure::Pose::walk, side, trunc_int(anim));
}

// ---- Factory ----------------------------------------------------------------------------

std::shared_ptr<Enemy> make_enemy(EnemyKind kind, const Vector& pos, Rng& ambient, double hp_mult) {
    switch (kind) {
        case EnemyKind::slime:
            return std::make_shared<Slime>(pos, hp_mult, ambient);
        case EnemyKind::bat:
            return std::make_shared<Bat>(pos, hp_mult, ambient);
        case EnemyKind::ninja:
            return std::make_shared<Ninja>(pos, hp_mult, ambient);
        case EnemyKind::skeleton:
            return std::make_shared<Skeleton>(pos, hp_mult, ambient);
        case EnemyKind::cyclop:
            return std::make_shared<Cyclop>(pos, hp_mult, ambient);
        // A boss is not built here, so the result is null and the caller must check for it. With
        // no default case, compilers can warn when a new kind is left out of the switch.
        case EnemyKind::boss:
            break;
    }
    return nullptr;
}

}  // namespace vontrel
