/*
 * Ages and places the short-lived pictures of a match. Each update() takes the frame time and
 * returns false once the thing is over, leaving its removal to the caller. Effects choose their
 * frame from their age, particles integrate their motion, and texts rise and fade.
 */
#include "view/effects.h"

#include <algorithm>

#include "rules/maths.h"
#include "view/ui.h"

namespace vontrel {

namespace {

Rect centred(const Surface& image, const Vector& pos) {
    return image.get_rect_at(Anchor::center, rounded(pos.x), rounded(pos.y));
}

}  // namespace

// ---- Effect -----------------------------------------------------------------------------

Effect::Effect(std::vector<Surface> frames_, Vector pos_, double fps_,
               std::optional<double> sort_y_)
    : Effect(Borrowed{}, pos_, fps_, sort_y_) {
    // The delegated constructor saw no frames, so the span is pointed at own_ once the vector has
    // moved in, and the picture and rect are set again.
    own_ = std::move(frames_);
    frames = own_;
    if (!frames.empty()) image = frames.front();
    rect = centred(image, pos);
}

Effect::Effect(Borrowed frames_, Vector pos_, double fps_, std::optional<double> sort_y_)
    : frames(frames_.frames), fps(fps_), pos(pos_) {
    depth = sort_y_.value_or(pos_.y);
    if (!frames.empty()) image = frames.front();
    rect = centred(image, pos);
}

// At 16 frames per second an age of 0.13 s shows frame 2, and four frames are over at 0.25 s.
bool Effect::update(double dt) {
    t += dt;
    // By age, not by count: a long frame skips frames instead of slowing the animation.
    const int i = trunc_int(t * fps);
    if (i < 0 || i >= static_cast<int>(frames.size())) return false;
    image = frames[static_cast<std::size_t>(i)];
    place();
    return true;
}

void Effect::set_thrust(const Thrust& record) {
    thrust = record;
    place();
}

void Effect::place() {
    if (!thrust) {
        rect = centred(image, pos);
        return;
    }
    // The distance is 8 px at age 0, 17 px at 0.05 s, and stays at 26 px from 0.1 s on.
    const double slide = SPEAR_START + SPEAR_SLIDE * std::min(1.0, t * SPEAR_RATE);
    rect = centred(image, thrust->base + thrust->direction * slide);
}

// ---- Particle ---------------------------------------------------------------------------

Particle::Particle(Surface image_, Vector pos_, Vector vel_, double life_)
    : pos(pos_), vel(vel_), life(life_) {
    image = std::move(image_);
    depth = pos_.y + 4;
    rect = image.get_rect_at(Anchor::center, pos.x, pos.y);
}

bool Particle::update(double dt) {
    life -= dt;
    if (life <= 0) return false;
    pos += vel * dt;
    // The floor at 0 matters for steps over 0.25 s, where the drag factor would turn negative and
    // reverse the flight.
    vel *= std::max(0.0, 1 - DRAG * dt);
    vel.y += GRAVITY * dt;
    rect = centred(image, pos);
    return true;
}

// ---- FloatText --------------------------------------------------------------------------

FloatText::FloatText(const std::string& text, Vector pos_, Color color, int size, double life_)
    : pos(pos_), life(life_), total(life_) {
    image = outlined(text, size, color);
}

bool FloatText::update(double dt) {
    life -= dt;
    if (life <= 0) return false;
    pos.y -= RISE * dt;
    // Opaque for the first half of its life, then fading linearly to nothing.
    alpha = trunc_int(255 * std::min(1.0, life / (total * 0.5)));
    return true;
}

void FloatText::draw(Surface& screen, int x, int y) const {
    // The picture is shared with every other use of the same words: faded only for this blit.
    Surface shared = image;
    const int before = shared.get_alpha();
    shared.set_alpha(alpha);
    screen.blit(shared, shared.get_rect_at(Anchor::center, x, y));
    shared.set_alpha(before);
}

}  // namespace vontrel
