/*
 * Gives the ordinary enemies their movement, attacks and pictures, and the boss its common base.
 * Enemy::update fixes the order of a frame: cooldowns, then either the spawn countdown or the
 * virtual think, then knockback, then animate. Walking goes through chase, which steers and
 * records the heading in dir and facing; the ninja and the cyclop then lock dir for a lunge or
 * charge and switch state, which their animate reads to choose a frame. Stats come from the KINDS
 * table, and make turns a kind's name into the matching class.
 */
#include "enemies.h"

#include <cmath>

#include "game.h"

namespace vontrel {

namespace {

constexpr double WALK_FPS = 7;   // walk frames per second
constexpr int IMAGE_OFFSET = 3;  // feet to the picture's lower edge
constexpr double HEAVY_KNOCK = 0.25;
constexpr double SHOWS_SHADOW = 0.6;  // share of the spawn time left when the shadow appears
constexpr double STUCK = 0.5;         // squared px: a charge that moved less has hit something

FrameSet walk_set(const assets::MonsterSet& set) {
    FrameSet frames;
    for (const auto& [dir, f] : set) frames[dir] = f.walk;
    return frames;
}

// Files the attack frames under "attack_" plus the direction, the key Ninja::animate builds from
// facing.
FrameSet character_set(const assets::CharacterSet& set) {
    FrameSet frames;
    for (const auto& [dir, f] : set) {
        frames[dir] = f.walk;
        frames["attack_" + dir] = f.attack;
    }
    return frames;
}

// Dereferences without a check, so the kind must be in KINDS; the constructors below pass fixed
// names from that table.
const EnemyKind& row_of(std::string_view kind) {
    return *find_kind(kind);
}

}  // namespace

const EnemyKind* find_kind(std::string_view kind) {
    for (const EnemyKind& row : KINDS)
        if (row.kind == kind) return &row;
    return nullptr;
}

// ---- Enemy ------------------------------------------------------------------------------

Enemy::Enemy(const EnemyKind& row, const Vector& pos, double hp_mult, Rng& ambient)
    : Entity(pos, row.hit_w, row.hit_h),
      kind(row.kind),
      max_hp(row.hp * hp_mult),
      hp(max_hp),
      speed(row.speed * ambient.uniform(0.9, 1.1)),
      contact(row.contact),
      xp(row.xp),
      score(row.score) {
    // Drawn after the speed: the order of the ambient draws is part of a repeatable match.
    cooldown = ambient.uniform(0.5, 1.5);
}

Enemy::Enemy(std::string_view kind_, const Vector& pos, int hit_w, int hit_h)
    : Entity(pos, hit_w, hit_h),
      kind(kind_),
      max_hp(0),
      hp(0),
      speed(0),
      contact(0),
      xp(0),
      score(0) {}

bool Enemy::hurt(double amount, const Vector& source_pos, double knock_speed) {
    if (!active()) return false;
    hp -= amount;
    flash = 0.1;
    // Two equal positions give no direction to normalise, so the blow then leaves knock as it was.
    // Otherwise the new push replaces the old one; a heavy enemy hit at 120 px/s gets 30.
    if (source_pos != pos)
        knock = (pos - source_pos).normalize() * knock_speed * (heavy ? HEAVY_KNOCK : 1.0);
    return true;
}

void Enemy::update(double dt, Game& game) {
    flash = std::max(0.0, flash - dt);
    cooldown = std::max(0.0, cooldown - dt);
    const Obstacles& obstacles = flying ? game.walls : game.obstacles;
    if (state == "spawn") {
        timer -= dt;
        // The frame that ends the spawn does not think yet; behaviour starts with the next update.
        if (timer <= 0) state = "move";
    } else {
        think(dt, game, obstacles);
    }
    apply_knock(dt, obstacles);
    animate(dt);
}

void Enemy::chase(double dt, Game& game, const Obstacles& obstacles,
                  std::optional<double> step_speed, std::optional<Vector> direction) {
    const Vector d = direction ? *direction : direction_to(*game.player);
    if (d) {
        facing = direction_name(d);
        steer(d, step_speed.value_or(speed) * dt, obstacles, dt);
    }
    // Written on each call, even when zero, so a state that needs a fixed heading must set dir
    // after chase has run.
    dir = d;
}

void Enemy::think(double dt, Game& game, const Obstacles& obstacles) {
    chase(dt, game, obstacles);
}

void Enemy::animate_spawn() {
    // With 0.7 s and a share of 0.6 the shadow shows for the last 0.42 s; until then image keeps
    // what it had.
    if (timer < SPAWN_TIME * SHOWS_SHADOW) image = assets::image("chars/shadow.png");
    rect = image.get_rect_at(Anchor::center, hitbox.centerx(), hitbox.centery());
}

void Enemy::animate(double dt) {
    if (state == "spawn") {
        animate_spawn();
        return;
    }
    // Here anim counts frames, not seconds, and wraps after four, so a walk cycle lasts 4 / 7 s,
    // about 0.57.
    anim = std::fmod(anim + dt * WALK_FPS, 4.0);
    place_image(frame(facing, trunc_int(anim)), IMAGE_OFFSET);
}

const Surface& Enemy::frame(std::string_view name, int index) const {
    static const Surface none = Surface::transparent(1, 1);
    auto it = frames.find(name);
    if (it == frames.end() || it->second.empty()) return none;
    const int n = static_cast<int>(it->second.size());
    // The second modulo is for negative indices, whose remainder is negative in C++: -1 with 4
    // frames gives (-1 + 4) % 4 = 3.
    return it->second[static_cast<std::size_t>(((index % n) + n) % n)];
}

// ---- Slime ------------------------------------------------------------------------------

Slime::Slime(const Vector& pos, double hp_mult, Rng& ambient)
    : Enemy(row_of("slime"), pos, hp_mult, ambient) {
    frames = walk_set(assets::monster("slime.png"));
}

// ---- Bat --------------------------------------------------------------------------------

Bat::Bat(const Vector& pos, double hp_mult, Rng& ambient)
    : Enemy(row_of("bat"), pos, hp_mult, ambient) {
    flying = true;
    frames = walk_set(assets::monster("bat.png"));
}

void Bat::think(double dt, Game& game, const Obstacles& obstacles) {
    const Vector t = direction_to(*game.player);
    // Swings across its line of approach, each bat at its own phase.
    const Vector side = Vector(-t.y, t.x) * std::sin(anim * 2.2 + identity % 7) * 0.9;
    const Vector d = t + side;
    // Normalised so the swing bends the path without adding speed: t = (1, 0) at full swing gives
    // (1, 0.9), which becomes about (0.74, 0.67). A zero sum has no direction and falls back to t.
    chase(dt, game, obstacles, std::nullopt, d ? d.normalize() : t);
}

// ---- Ninja ------------------------------------------------------------------------------

Ninja::Ninja(const Vector& pos, double hp_mult, Rng& ambient)
    : Enemy(row_of("ninja"), pos, hp_mult, ambient) {
    frames = character_set(assets::character("ninja.png"));
}

void Ninja::think(double dt, Game& game, const Obstacles& obstacles) {
    const Player& hero = *game.player;
    if (state == "move") {
        chase(dt, game, obstacles);
        if (distance_to(hero) < REACH && cooldown <= 0) {
            state = "windup";
            timer = WINDUP;
            // Locked here for the whole lunge; the windup and strike states do not call chase, so
            // the hero can step aside.
            dir = direction_to(hero);
            facing = direction_name(dir);
        }
    } else if (state == "windup") {
        timer -= dt;
        if (timer <= 0) {
            state = "strike";
            timer = STRIKE;
            game.audio.play("sword");
        }
    } else if (state == "strike") {
        timer -= dt;
        // 230 px/s for 0.16 s carries the ninja about 37 px, a little past the 30 px at which it
        // starts.
        move(dir * LUNGE_SPEED * dt, obstacles);
        // Every strike frame tries; the hero's invulnerability absorbs the repeats.
        if (hitbox.inflate(6, 6).colliderect(hero.hitbox)) game.damage_player(DAMAGE, pos);
        if (timer <= 0) {
            state = "move";
            cooldown = REST;
        }
    }
}

void Ninja::animate(double dt) {
    if (state != "windup" && state != "strike") {
        Enemy::animate(dt);
        return;
    }
    place_image(frame("attack_" + facing, 0), IMAGE_OFFSET);
    // A fast white blink warns of the lunge.
    if (state == "windup" && trunc_int(timer * 30) % 2 != 0) image = assets::white(image);
}

// ---- Skeleton ---------------------------------------------------------------------------

Skeleton::Skeleton(const Vector& pos, double hp_mult, Rng& ambient)
    : Enemy(row_of("skeleton"), pos, hp_mult, ambient) {
    frames = character_set(assets::character("skeleton.png"));
}

void Skeleton::think(double dt, Game& game, const Obstacles& obstacles) {
    const Player& hero = *game.player;
    const double dist = distance_to(hero);
    const Vector t = direction_to(hero);
    const Rect open = game.world.inner.inflate(-CORNER, -CORNER);
    const bool cornered = !open.collidepoint(pos);
    Vector d;
    // Distance bands: under 85 px it retreats or sidesteps, from 85 to 150 it circles, beyond that
    // it approaches.
    if (dist < TOO_CLOSE && !cornered) {
        d = -t;
    } else if (dist < TOO_CLOSE) {
        // Sidesteps toward the middle of the arena instead of backing into the trees.
        d = Vector(-t.y, t.x);
        // A negative dot product means the sidestep leads away from the centre: with d = (0, 1)
        // and the centre 50 px straight up, the product is -50 and d turns to (0, -1).
        if (d.dot(game.world.center - pos) < 0) d = -d;
    } else if (dist > TOO_FAR) {
        d = t;
    } else {
        // The length of 0.6 passes through chase into the step, so circling runs at 60 percent of
        // its speed.
        d = Vector(-t.y, t.x) * side() * CIRCLE_SHARE;
    }
    chase(dt, game, obstacles, std::nullopt, d);
    facing = direction_name(t);  // always looks at the hero, also while backing away
    if (cooldown <= 0 && dist < THROW_RANGE) {
        cooldown = game.ambient.uniform(2.0, 2.8);
        game.enemy_shot(pos + Vector(0, -6), t * STAR_SPEED, 1);
    }
}

// ---- Cyclop -----------------------------------------------------------------------------

Cyclop::Cyclop(const Vector& pos, double hp_mult, Rng& ambient)
    : Enemy(row_of("cyclop"), pos, hp_mult, ambient) {
    heavy = true;
    frames["right"] = assets::strip("chars/cyclop_walk.png", FRAME_W);
    // Mirrored from the right-hand strip, so that one must be loaded first. Up and down have no
    // pictures; animate goes by the sign of dir.x.
    frames["left"] = assets::flipped(frames["right"]);
    frames["hit"] = assets::strip("chars/cyclop_hit.png", FRAME_W);
    frames["hit_left"] = assets::flipped(frames["hit"]);
}

void Cyclop::think(double dt, Game& game, const Obstacles& obstacles) {
    if (state == "move") {
        chase(dt, game, obstacles);
        if (distance_to(*game.player) < REACH && cooldown <= 0) {
            state = "windup";
            timer = WINDUP;
            dir = direction_to(*game.player);
        }
    } else if (state == "windup") {
        timer -= dt;
        if (timer <= 0) {
            state = "charge";
            timer = CHARGE;
            game.audio.play("boss_stomp");
            game.shake.add(2);
        }
    } else if (state == "charge") {
        timer -= dt;
        const Vector before = pos;
        move(dir * CHARGE_SPEED * dt, obstacles);
        // Compares squared px: a free frame at 60 per second moves about 3.2 px, or 10 squared,
        // while a blocked one stays under 0.5 and ends the charge early.
        const bool stuck = pos.distance_squared_to(before) < STUCK;
        if (timer <= 0 || stuck) {
            state = "move";
            cooldown = REST;
        }
    }
}

void Cyclop::animate(double dt) {
    if (state == "spawn") {
        Enemy::animate(dt);
        return;
    }
    const bool left = dir.x < 0;
    Surface picture;
    if (state == "windup") {
        // timer falls, so the frames play backwards, from index 7 at 0.65 s down to 0, wrapped by
        // frame.
        picture = frame(left ? "hit_left" : "hit", trunc_int(timer * 12));
    } else {
        anim = std::fmod(anim + dt * (state == "charge" ? 14 : 7), 6.0);
        picture = frame(left ? "left" : "right", trunc_int(anim));
    }
    place_image(picture, 9);
}

// ---- Factory ----------------------------------------------------------------------------

std::shared_ptr<Enemy> make(std::string_view kind, const Vector& pos, Rng& ambient,
                            double hp_mult) {
    // A new kind needs a branch here as well as a row in KINDS, because its constructor looks the
    // row up. The boss is built by Game::add_enemy instead.
    if (kind == "slime") return std::make_shared<Slime>(pos, hp_mult, ambient);
    if (kind == "bat") return std::make_shared<Bat>(pos, hp_mult, ambient);
    if (kind == "ninja") return std::make_shared<Ninja>(pos, hp_mult, ambient);
    if (kind == "skeleton") return std::make_shared<Skeleton>(pos, hp_mult, ambient);
    if (kind == "cyclop") return std::make_shared<Cyclop>(pos, hp_mult, ambient);
    return nullptr;
}

}  // namespace vontrel
