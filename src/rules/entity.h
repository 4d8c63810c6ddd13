// Everything in the arena that walks and can be hit: a float ground position with an integer
// hit box centred on it, one sliding step against walls and props, obstacle steering,
// pushing out of overlaps and knockback.
#pragma once

#include <array>
#include <span>

#include "rules/facing.h"
#include "rules/geometry.h"
#include "rules/obstacles.h"
#include "rules/sprite.h"
#include "rules/state_hash.h"

namespace vontrel {

// What a body's picture shows, as its animation last left it: the pose and the frame of its
// strip, which way it faces, a hit's flash or a warning's blink, and where it stands. The view
// draws it as it is, so a blow or a push later in the same frame shows from the next one.
struct Figure {
    enum class Pose { none, shadow, walk, attack, hit, idle, charge };
    // Why a picture may show white: a hit, or a warning that blinks.
    enum class Glare { none, hit, warning };

    Pose pose = Pose::none;        // none: nothing to see yet
    Facing facing = Facing::down;  // the strip's column; strips of one side only use down
    int frame = 0;                 // within the pose's strip, wrapping
    Glare glare = Glare::none;
    bool white = false;      // shown as its white silhouette
    bool faded = false;      // the hero's blink while invulnerable
    Rect::Point feet{0, 0};  // where the picture stands; the middle of an arrival's shadow
};

// The base of the hero, every enemy and the boss. Owned through std::shared_ptr like every
// sprite. After every operation here hitbox.center() == (rounded(pos.x), rounded(pos.y)).
class Entity : public Sprite {
  public:
    // Seconds a successful detour keeps turning the steering direction.
    static constexpr double DETOUR_TIME = 0.6;
    // A step counts as made when it carried the body this share of its length.
    static constexpr double PROGRESS_SHARE = 0.4;
    // Detour angles in degrees, tried in this order, each multiplied by the remembered side.
    static constexpr std::array<double, 6> DETOUR_ANGLES = {45, -45, 90, -90, 135, -135};
    // Knockback keeps max(0, 1 - KNOCK_DECAY * dt) of its speed after each step.
    static constexpr double KNOCK_DECAY = 10;

    Entity(const Vector& pos, int hit_w, int hit_h);

    Vector pos;        // ground point, arena pixels
    Rect hitbox;       // body for walls, props and hit tests
    Vector knock;      // knockback velocity still to be applied, px/s
    double flash = 0;  // seconds of white after a hit; not hashed: only pictures read it
    Facing facing = Facing::down;  // sprite-sheet column
    double anim = 0;               // animation counter; not hashed here: the foes hash theirs
    double detour = 0;             // turn of the running detour, degrees
    double detour_time = 0;        // seconds the running detour still applies
    int detour_side = 1;           // +1 or -1: the side tried first at the next blockage
    Figure figure;                 // what the view shows; not hashed: no rule reads it

    // The body's part of the checksums.
    void hash(StateHash& h) const {
        h.vec(pos).rect(hitbox).vec(knock).num(detour).num(detour_time).i64(detour_side);
        h.of(facing);
    }

    // Depth key: the feet, that is the bottom of the hit box.
    double sort_y() const override { return hitbox.bottom(); }

    // One step of `delta` pixels, x axis then y axis, ending flush against what it hits.
    void move(const Vector& delta, const Obstacles& obstacles);
    // A step of `distance` along `direction` that turns aside around obstacles.
    void steer(const Vector& direction, double distance, const Obstacles& obstacles, double dt);
    // Moves the hit box (only) out of `wall` by the cheapest of four axis shifts.
    void push_out(const Rect& wall);
    // Clamps the body into `area` when it is not wholly inside.
    void keep_inside(const Rect& area);
    // Moves by the knockback velocity for dt seconds and lets it fade.
    void apply_knock(double dt, const Obstacles& obstacles);

    double distance_to(const Entity& other) const { return pos.distance_to(other.pos); }
    // Unit vector toward the other's position, (0, 0) when they coincide.
    Vector direction_to(const Entity& other) const;

    // Re-centres the hit box on the rounded position.
    void recentre() { hitbox.set_center(rounded(pos.x), rounded(pos.y)); }
    // The figure of a pose standing on the feet, flashing white after a hit.
    Figure pose(Figure::Pose pose, Facing facing, int frame) const;

    // Sets the position and re-centres the hit box on it.
    void place_at(const Vector& p) {
        pos = p;
        recentre();
    }
};

}  // namespace vontrel
