// What flies and lies on the field: shots, heart pickups and the camera's shake. Each sprite
// leaves its groups when its time is up.
#pragma once

#include "rules/constants.h"
#include "rules/geometry.h"
#include "rules/random.h"
#include "rules/sprite.h"
#include "rules/state_hash.h"
#include "rules/stats.h"

namespace vontrel {

// How a shot looks: the wand's bolt, or a foe's throwing star.
enum class ShotKind { bolt, star };

// A bolt or a throwing star: flies straight until its life is out.
class Projectile : public Sprite {
  public:
    static constexpr double DEFAULT_LIFE = 1.2;
    static constexpr double DEFAULT_KNOCK = 60;
    static constexpr int DEFAULT_RADIUS = 4;

    Projectile(ShotKind kind, Vector pos, Vector vel, double damage, double life = DEFAULT_LIFE,
               double knock = DEFAULT_KNOCK, int radius = DEFAULT_RADIUS);

    void update(double dt);
    double sort_y() const override { return pos.y + 6; }
    // The square that hits, of side 2 × radius, centred on the rounded position.
    Rect hitbox() const;

    ShotKind kind;  // not hashed: the group it flies in tells
    Vector pos;
    Vector vel;
    double damage;
    double life;
    double knock;
    int radius;
    double t = 0;  // seconds in flight; not hashed: only the picture's frame reads it
    Hurt source = Hurt::skeleton_star;  // who threw it; not hashed: only the statistics read it

    // The shot's part of the checksums.
    void hash(StateHash& h) const {
        h.vec(pos).vec(vel).num(damage).num(life).num(knock).i64(radius);
    }
};

// A healing pickup that bobs, glides to a hero close by and blinks before it vanishes.
class Heart : public Sprite {
  public:
    static constexpr int SIZE = 16;  // the picture's side, px: the box the hero picks up
    static constexpr double LIFETIME = 14.0;
    static constexpr double PULL_RADIUS = 36;  // the hero must be closer than this
    static constexpr double GLIDE_SPEED = 140;
    static constexpr double BLINK_TIME = 3;  // blinking for the last seconds
    static constexpr double BLINK_RATE = 8;  // visibility changes per second
    static constexpr double BOB_RATE = 5;    // radians per second
    static constexpr double BOB_HEIGHT = 2;

    // `ambient` gives the bob phase, so that hearts dropped together bob out of step.
    Heart(Vector pos, Rng& ambient);

    void update(double dt, Vector hero);
    double sort_y() const override { return pos.y + 4; }

    Vector pos;
    double t;
    double life = LIFETIME;
    // Out during the blink, when only a pixel of it can be picked up; not hashed: worked out
    // from `life` at every update.
    bool shown = true;
    // Where the heart is seen, bob included: what the hero picks up; not hashed: worked out
    // from `pos`, `t` and `life` at every update.
    Rect rect;

    // The heart's part of the checksums.
    void hash(StateHash& h) const { h.vec(pos).num(t).num(life); }
};

// Camera shake: the strongest recent jolt, wearing off steadily.
class Shake {
  public:
    static constexpr double DECAY = 18;  // power lost per second

    // Shakes do not add up: the strongest wins.
    void add(double value);
    // The camera offset for a frame of `dt` seconds; zero, without a draw, once spent.
    Vector offset(double dt, Rng& ambient);

    double power = 0;
};

}  // namespace vontrel
