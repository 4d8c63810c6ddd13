// The short-lived things of a match: one-shot animations, debris, shots, heart pickups,
// floating texts and the screen shake. Each sprite leaves its groups when its time is up.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/config.h"
#include "rules/geometry.h"
#include "rules/random.h"
#include "rules/sprite.h"
#include "rules/stats.h"

namespace vontrel {

// A sprite that ages by the frame time, so that animations and debris can share one group.
class Transient : public Sprite {
  public:
    virtual void update(double dt) = 0;
};

// Frames played once, in order, centred on a point.
class Effect : public Transient {
  public:
    static constexpr double DEFAULT_FPS = 16;

    // Where the lance's spear starts and which way it slides: a thrusting effect stands
    // SPEAR_START px out along the direction and slides SPEAR_SLIDE px further in its first
    // 1 / SPEAR_RATE s, instead of staying at `pos`.
    struct Thrust {
        Vector base;
        Vector direction;
    };
    static constexpr double SPEAR_START = 8;
    static constexpr double SPEAR_SLIDE = 18;
    static constexpr double SPEAR_RATE = 10;

    // The depth key defaults to the y of `pos`.
    Effect(std::vector<Surface> frames, Vector pos, double fps = DEFAULT_FPS,
           std::optional<double> sort_y = std::nullopt);

    void update(double dt) override;
    double sort_y() const override { return depth; }
    // Makes this a sliding spear and places it for its present age.
    void set_thrust(const Thrust& record);

    std::vector<Surface> frames;
    double fps;
    double t = 0;
    Vector pos;
    double depth;
    std::optional<Thrust> thrust;

  private:
    void place();
};

// A bit of debris that flies, slows and falls for a short while.
class Particle : public Transient {
  public:
    static constexpr double DEFAULT_LIFE = 0.5;
    static constexpr double DRAG = 4;       // share of the speed lost per second
    static constexpr double GRAVITY = 120;  // pixels per second squared, downward

    Particle(Surface image, Vector pos, Vector vel, double life = DEFAULT_LIFE);

    void update(double dt) override;
    double sort_y() const override { return depth; }

    Vector pos;
    Vector vel;
    double life;
    double depth;  // start y + 4, kept for the particle's life
};

// A bolt or a throwing star: flies straight and animates at a fixed rate.
class Projectile : public Transient {
  public:
    static constexpr double DEFAULT_LIFE = 1.2;
    static constexpr double DEFAULT_KNOCK = 60;
    static constexpr int DEFAULT_RADIUS = 4;
    static constexpr double ANIMATION_FPS = 12;

    // Frames drawn pointing down are turned once here to point along `vel`, unless `spin`.
    Projectile(std::vector<Surface> frames, Vector pos, Vector vel, double damage,
               double life = DEFAULT_LIFE, double knock = DEFAULT_KNOCK,
               int radius = DEFAULT_RADIUS, bool spin = false);

    void update(double dt) override;
    double sort_y() const override { return pos.y + 6; }
    // The square that hits, of side 2 × radius, centred on the rounded position.
    Rect hitbox() const;

    std::vector<Surface> frames;
    Vector pos;
    Vector vel;
    double damage;
    double life;
    double knock;
    int radius;
    bool spin;
    double t = 0;
    Hurt source = Hurt::skeleton_star;  // who threw it, for a foe's shot

  private:
    void show_frame();
};

// A healing pickup that bobs, glides to a hero close by and blinks before it vanishes.
class Heart : public Sprite {
  public:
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

    Surface base;
    Vector pos;
    double t;
    double life = LIFETIME;
};

// A text that rises and fades out, drawn on the interface layer at a world position.
class FloatText : public Sprite {
  public:
    static constexpr int DEFAULT_SIZE = 20;
    static constexpr double DEFAULT_LIFE = 0.8;
    static constexpr double RISE = 22;  // pixels per second

    FloatText(const std::string& text, Vector pos, Color color, int size = DEFAULT_SIZE,
              double life = DEFAULT_LIFE);

    void update(double dt);

    Vector pos;
    double life;
    double total;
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
