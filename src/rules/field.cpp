/*
 * Advances shots and heart pickups frame by frame and works out the camera's shake. Shots and
 * hearts count their life down and remove themselves at zero; a living heart then moves and
 * rebuilds its pickup box from the new position.
 */
#include "rules/field.h"

#include <algorithm>

#include "rules/maths.h"

namespace vontrel {

namespace {

// A box of `w`×`h` centred on (x, y), as a picture of that size would stand.
Rect centred_box(int w, int h, double x, double y) {
    Rect r(0, 0, w, h);
    r.set_at(Anchor::center, x, y);
    return r;
}

}  // namespace

// ---- Projectile -------------------------------------------------------------------------

Projectile::Projectile(ShotKind kind_, Vector pos_, Vector vel_, double damage_, double life_,
                       double knock_, int radius_)
    : kind(kind_),
      pos(pos_),
      vel(vel_),
      damage(damage_),
      life(life_),
      knock(knock_),
      radius(radius_) {}

void Projectile::update(double dt) {
    t += dt;
    life -= dt;
    pos += vel * dt;
    if (life <= 0) kill();
}

Rect Projectile::hitbox() const {
    // With radius 4 at (10.4, 20) the square starts at (6, 16) and is 8 px wide.
    return Rect(round_int(pos.x) - radius, round_int(pos.y) - radius, 2 * radius, 2 * radius);
}

// ---- Heart ------------------------------------------------------------------------------

Heart::Heart(Vector pos_, Rng& ambient)
    : pos(pos_), t(ambient.random() * 3), rect(centred_box(SIZE, SIZE, pos.x, pos.y)) {}

void Heart::update(double dt, Vector hero) {
    t += dt;
    life -= dt;
    if (life <= 0) {
        kill();
        return;
    }
    const Vector delta = hero - pos;
    const double d2 = delta.length_squared();
    // The test above zero keeps a heart lying exactly on the hero from normalizing a zero vector.
    if (d2 > 0 && d2 < PULL_RADIUS * PULL_RADIUS) pos += delta.normalize() * GLIDE_SPEED * dt;
    const double bob = maths::sin(BOB_RATE * t) * BOB_HEIGHT;
    // At 2.3 s left the product is 18.4, cut to an even 18, so it shows; at 2.2 s it is 17.6, cut
    // to 17, so it hides.
    shown = !(life < BLINK_TIME && trunc_int(life * BLINK_RATE) % 2 != 0);
    const int side = shown ? SIZE : 1;
    // The bob goes into the box only, so it never builds up in the position.
    rect = centred_box(side, side, rounded(pos.x), rounded(pos.y + bob));
}

// ---- Shake ------------------------------------------------------------------------------

void Shake::add(double value) {
    power = std::max(power, value);
}

Vector Shake::offset(double dt, Rng& ambient) {
    // A power of 4 falls to 2.2 after 0.1 s; the clamp makes it end at exactly zero, which the
    // next test relies on.
    power = std::max(0.0, power - DECAY * dt);
    if (power == 0) return {};
    const double u = ambient.uniform(-1, 1);
    const double v = ambient.uniform(-1, 1);
    return {u * power, v * power};
}

}  // namespace vontrel
