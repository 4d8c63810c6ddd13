/*
 * Ages the short-lived sprites of a match by the frame time and sets what each one shows. The
 * updates share a pattern: advance the clock, kill the sprite and return if its time is up, and
 * otherwise move it or choose its picture. Where a sprite is placed from its image, the rectangle
 * takes that image's size, so the image is set first. The screen shake is no sprite, only a power
 * that decays and scales random offsets.
 */
#include "rules/effects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "view/assets.h"
#include "rules/maths.h"
#include "view/ui.h"

namespace vontrel {

namespace {

void centre_on(Sprite& s, const Vector& pos) {
    s.rect = s.image.get_rect_at(Anchor::center, rounded(pos.x), rounded(pos.y));
}

// What a blinking heart shows while it is out: shared, since nobody draws into it.
const Surface& invisible() {
    static const Surface blank = Surface::transparent(1, 1);
    return blank;
}

}  // namespace

// ---- Effect -----------------------------------------------------------------------------

Effect::Effect(std::vector<Surface> frames_, Vector pos_, double fps_,
               std::optional<double> sort_y_)
    : frames(std::move(frames_)), fps(fps_), pos(pos_), depth(sort_y_.value_or(pos_.y)) {
    // With no frames the image stays empty, and the first update kills the effect, as any index is
    // then out of range.
    if (!frames.empty()) image = frames.front();
    centre_on(*this, pos);
}

// Four frames at 16 per second last 0.25 s: at t = 0.2 the index is 3, at 0.25 it is 4 and the
// effect ends.
void Effect::update(double dt) {
    t += dt;
    // By age, not by count: a long frame skips frames instead of slowing the animation.
    const int i = trunc_int(t * fps);
    if (i < 0 || i >= static_cast<int>(frames.size())) {
        kill();
        return;
    }
    image = frames[i];
    place();
}

void Effect::set_thrust(const Thrust& record) {
    thrust = record;
    place();
}

void Effect::place() {
    if (!thrust) {
        centre_on(*this, pos);
        return;
    }
    // The slide runs from 8 px to 26 px in 0.1 s and then holds; at t = 0.05 it is 8 + 18 × 0.5 =
    // 17.
    const double slide = SPEAR_START + SPEAR_SLIDE * std::min(1.0, t * SPEAR_RATE);
    centre_on(*this, thrust->base + thrust->direction * slide);
}

// ---- Particle ---------------------------------------------------------------------------

Particle::Particle(Surface image_, Vector pos_, Vector vel_, double life_)
    : pos(pos_), vel(vel_), life(life_), depth(pos_.y + 4) {
    image = std::move(image_);
    rect = image.get_rect_at(Anchor::center, pos.x, pos.y);
}

void Particle::update(double dt) {
    life -= dt;
    if (life <= 0) {
        kill();
        return;
    }
    pos += vel * dt;
    // The floor of 0 keeps a long frame from turning the particle round: at 4 per second, the
    // factor would go negative once dt passes 0.25 s.
    vel *= std::max(0.0, 1 - DRAG * dt);
    vel.y += GRAVITY * dt;
    centre_on(*this, pos);
}

// ---- Projectile -------------------------------------------------------------------------

Projectile::Projectile(std::vector<Surface> frames_, Vector pos_, Vector vel_, double damage_,
                       double life_, double knock_, int radius_, bool spin_)
    : frames(std::move(frames_)),
      pos(pos_),
      vel(vel_),
      damage(damage_),
      life(life_),
      knock(knock_),
      radius(radius_),
      spin(spin_) {
    if (!spin) {
        // Turned once here, never per frame: the pictures point down, the shot along vel.
        const double heading = maths::atan2(vel.y, vel.x) * 180 / std::numbers::pi;
        // A shot straight down has a heading of 90° and is turned by 0; one to the right has 0°
        // and is turned by 90.
        for (Surface& f : frames) f = f.rotated(90 - heading);
    }
    show_frame();
}

void Projectile::show_frame() {
    if (frames.empty()) return;
    const int n = static_cast<int>(frames.size());
    // The frames loop for as long as the shot lives: with two frames at 12 per second, t = 0.2
    // gives 2 % 2 = 0, the first again.
    image = frames[std::max(0, trunc_int(t * ANIMATION_FPS)) % n];
    centre_on(*this, pos);
}

void Projectile::update(double dt) {
    t += dt;
    life -= dt;
    pos += vel * dt;
    if (life <= 0) {
        kill();
        return;
    }
    show_frame();
}

Rect Projectile::hitbox() const {
    // The centre is rounded before the radius is taken off, so the side is exact wherever the shot
    // stands.
    return Rect(round_int(pos.x) - radius, round_int(pos.y) - radius, 2 * radius, 2 * radius);
}

// ---- Heart ------------------------------------------------------------------------------

Heart::Heart(Vector pos_, Rng& ambient)
    : base(assets::image("items/heart.png")), pos(pos_), t(ambient.random() * 3) {
    image = base;
    rect = image.get_rect_at(Anchor::center, pos.x, pos.y);
}

void Heart::update(double dt, Vector hero) {
    t += dt;
    life -= dt;
    if (life <= 0) {
        kill();
        return;
    }
    const Vector delta = hero - pos;
    const double d2 = delta.length_squared();
    // A hero exactly on the heart gives a zero vector, which has no direction to normalize, so the
    // heart stays put.
    if (d2 > 0 && d2 < PULL_RADIUS * PULL_RADIUS) pos += delta.normalize() * GLIDE_SPEED * dt;
    const double bob = maths::sin(BOB_RATE * t) * BOB_HEIGHT;
    image = base;
    // With 2.9 s left, 2.9 × 8 truncates to 23, odd, and the heart is hidden; with 2.8 s left it
    // is 22 and the heart shows.
    if (life < BLINK_TIME && trunc_int(life * BLINK_RATE) % 2 != 0) image = invisible();
    // The bob goes into the rectangle only; pos stays free of it, so the pull and the depth key do
    // not waver.
    rect = image.get_rect_at(Anchor::center, rounded(pos.x), rounded(pos.y + bob));
}

// ---- FloatText --------------------------------------------------------------------------

FloatText::FloatText(const std::string& text, Vector pos_, Color color, int size, double life_)
    : pos(pos_), life(life_), total(life_) {
    // A private copy: the fade changes its alpha, and the cached text is shared.
    image = outlined(text, size, color).copy();
}

// With the default life of 0.8 s, 0.2 s left gives an alpha of 255 × 0.5, cut to 127. A total of 0
// never reaches the division, since such a text is killed first.
void FloatText::update(double dt) {
    life -= dt;
    if (life <= 0) {
        kill();
        return;
    }
    pos.y -= RISE * dt;
    // Opaque for the first half of its life, then fading linearly to nothing.
    image.set_alpha(trunc_int(255 * std::min(1.0, life / (total * 0.5))));
}

// ---- Shake ------------------------------------------------------------------------------

void Shake::add(double value) {
    power = std::max(power, value);
}

Vector Shake::offset(double dt, Rng& ambient) {
    // Decays before it is used: a power of 2 loses 0.3 per frame at 60 frames a second and is
    // spent on the seventh. How many numbers are drawn from the generator therefore depends on how
    // long shakes last.
    power = std::max(0.0, power - DECAY * dt);
    if (power == 0) return {};
    const double u = ambient.uniform(-1, 1);
    const double v = ambient.uniform(-1, 1);
    return {u * power, v * power};
}

}  // namespace vontrel
