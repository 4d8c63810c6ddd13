/*
 * Turns finger events into a walking stick, an aimed attack button, weapon picks and a pause
 * press, and draws the controls. A finger gets its role where it lands and keeps it until lifted,
 * wherever it slides. The landing point and the current point are both stored, and walking and
 * aiming are read from the drag between them. Pause and weapon presses are reported once, by the
 * call that lands the finger, while stick and attack are polled from the held fingers.
 */
#include "view/touch.h"

#include <algorithm>

#include "view/surface.h"
#include "view/ui.h"

namespace vontrel {

namespace {

using L = TouchLayout;

const Vector ATTACK_CENTRE(L::ATTACK_X, L::ATTACK_Y);
const Vector PAUSE_CENTRE(L::PAUSE_X, L::PAUSE_Y);
// Where the stick is shown while no finger holds it: above the weapon slots.
const Vector STICK_REST(150, SCREEN_H - 190);
constexpr double KNOB_RADIUS = 26;

}  // namespace

TouchPad::Press TouchPad::down(std::int64_t id, Vector pos, int weapons) {
    up(id);  // a finger that lands again without having been lifted starts afresh
    if (pos.distance_to(PAUSE_CENTRE) <= L::PAUSE_REACH) {
        // Kept with no role, so sliding this finger elsewhere neither walks nor attacks.
        fingers_.push_back({id, Role::none, pos, pos});
        return {Press::Kind::pause};
    }
    // Slots are tested before the attack button and the stick, so they win where areas overlap;
    // slots from `weapons` upwards are not tested and fall through to those two.
    for (int slot = 0; slot < weapons; ++slot) {
        if (weapon_slot_rect(slot)
                .inflate(2 * L::SLOT_REACH_X, 2 * L::SLOT_REACH_Y)
                .collidepoint(pos)) {
            fingers_.push_back({id, Role::none, pos, pos});
            return {Press::Kind::weapon, slot};
        }
    }
    Role role = Role::none;
    if (pos.distance_to(ATTACK_CENTRE) <= L::ATTACK_REACH)
        role = Role::attack;
    else if (pos.x < SCREEN_W / 2.0 && !first(Role::stick))
        role = Role::stick;  // one stick; a second finger on the left does nothing
    fingers_.push_back({id, role, pos, pos});
    return {};
}

void TouchPad::move(std::int64_t id, Vector pos) {
    for (Finger& f : fingers_)
        if (f.id == id) f.pos = pos;
}

void TouchPad::up(std::int64_t id) {
    std::erase_if(fingers_, [id](const Finger& f) { return f.id == id; });
}

// Fingers stay in landing order, so the earliest one with the role counts. When it lifts, a later
// finger on the attack button takes over with its own landing point; a spare finger on the left
// has no role and must land again to become the stick.
const TouchPad::Finger* TouchPad::first(Role role) const {
    for (const Finger& f : fingers_)
        if (f.role == role) return &f;
    return nullptr;
}

Vector TouchPad::walk() const {
    const Finger* f = first(Role::stick);
    if (!f) return Vector();
    const Vector push = f->pos - f->start;
    const double length = push.length();
    if (length <= L::STICK_DEAD_ZONE) return Vector();
    // The rest of the travel past the dead zone spreads over 0 to 1, in the push's direction.
    const double travel =
        std::min(1.0, (length - L::STICK_DEAD_ZONE) / (L::STICK_TRAVEL - L::STICK_DEAD_ZONE));
    // Dividing by the length leaves the direction, and `travel` sets the size. If the dead zone
    // were 10 and the full travel 60, a push of 35 would give 25 / 50 = 0.5. The length is past
    // the dead zone here, so it is not zero.
    return push * (travel / length);
}

bool TouchPad::attacking() const {
    return first(Role::attack) != nullptr;
}

// The drag counts from where the finger landed, not from the button's centre, so a press near the
// rim does not aim by itself. Without a long enough drag there is no aim, though the attack still
// holds.
std::optional<Vector> TouchPad::aim() const {
    const Finger* f = first(Role::attack);
    if (!f) return std::nullopt;
    const Vector drag = f->pos - f->start;
    if (drag.length() <= L::AIM_DEAD_ZONE) return std::nullopt;
    return drag.normalize();
}

std::optional<std::pair<Vector, Vector>> TouchPad::stick() const {
    const Finger* f = first(Role::stick);
    if (!f) return std::nullopt;
    return std::make_pair(f->start, f->pos);
}

void add_touch(Controls& controls, const TouchPad& pad, Vector hero) {
    // The stick fills in only when no movement is set yet, so input already in `controls` takes
    // precedence.
    if (controls.move == Vector()) controls.move = pad.walk();
    if (!pad.attacking()) return;
    controls.attack = true;
    // The aim has length 1, so the target lies one unit from the hero and carries just a
    // direction; without an aim the earlier target stays.
    if (const std::optional<Vector> aim = pad.aim()) controls.target = hero + *aim;
}

namespace {

// A disc of `radius` (a ring when `hole` is above 0) in `color` at the controls' faintness.
Surface disc(int radius, int hole, Color color) {
    Surface s = Surface::transparent(2 * radius, 2 * radius);
    color.a = static_cast<std::uint8_t>(L::ALPHA);
    // A corner radius of half the side turns the square into a disc. fill_rect sets pixels rather
    // than blending them, which is why the transparent fill below can cut the hole.
    s.fill_rect(Rect(0, 0, 2 * radius, 2 * radius), color, radius);
    if (hole > 0)
        s.fill_rect(Rect(radius - hole, radius - hole, 2 * hole, 2 * hole), {0, 0, 0, 0}, hole);
    return s;
}

Surface mark(int w, int h, int alpha) {
    Surface s = Surface::transparent(w, h);
    s.fill(WHITE);
    // The pixels are solid white, so the faintness comes from the surface alpha alone.
    s.set_alpha(alpha);
    return s;
}

struct Pictures {
    Surface ring =
        disc(static_cast<int>(L::STICK_TRAVEL), static_cast<int>(L::STICK_TRAVEL) - 4, WHITE);
    Surface knob = disc(static_cast<int>(KNOB_RADIUS), 0, WHITE);
    Surface attack = disc(static_cast<int>(L::ATTACK_RADIUS), 0, WHITE);
    Surface attack_edge =
        disc(static_cast<int>(L::ATTACK_RADIUS), static_cast<int>(L::ATTACK_RADIUS) - 4, WHITE);
    Surface pause = disc(static_cast<int>(L::PAUSE_RADIUS), 0, WHITE);
    // A sword's blade and guard across the attack button, two bars on the pause button.
    Surface blade = mark(8, 56, 2 * L::ALPHA);
    Surface guard = mark(32, 8, 2 * L::ALPHA);
    Surface bar = mark(6, 22, 3 * L::ALPHA);
};

void centred(Surface& screen, const Surface& image, Vector at) {
    screen.blit(image, image.get_rect_at(Anchor::center, at.x, at.y));
}

}  // namespace

void draw_touch(Surface& screen, const TouchPad& pad) {
    // Built on the first draw and reused by every later one.
    static const Pictures pictures;
    if (const auto held = pad.stick()) {
        const auto [start, now] = *held;
        Vector knob = now - start;
        // Holds the knob at the ring's edge, where walk() has already reached its full strength of
        // 1.
        if (knob.length() > L::STICK_TRAVEL) knob = knob.normalize() * L::STICK_TRAVEL;
        centred(screen, pictures.ring, start);
        centred(screen, pictures.knob, start + knob);
        centred(screen, pictures.knob, start + knob);  // the held knob stands out
    } else {
        centred(screen, pictures.ring, STICK_REST);
        centred(screen, pictures.knob, STICK_REST);
    }
    centred(screen, pictures.attack, ATTACK_CENTRE);
    if (pad.attacking()) centred(screen, pictures.attack_edge, ATTACK_CENTRE);
    // The blade covers x -4 to 4 and y -32 to 24 from the centre; the guard crosses it at y 8 to
    // 16, leaving 8 px below as the grip.
    screen.blit(pictures.blade, L::ATTACK_X - 4, L::ATTACK_Y - 32);
    screen.blit(pictures.guard, L::ATTACK_X - 16, L::ATTACK_Y + 8);
    centred(screen, pictures.pause, PAUSE_CENTRE);
    // Two bars 6 px wide with a 6 px gap, from -9 to -3 and from 3 to 9 about the centre.
    screen.blit(pictures.bar, L::PAUSE_X - 9, L::PAUSE_Y - 11);
    screen.blit(pictures.bar, L::PAUSE_X + 3, L::PAUSE_Y - 11);
}

}  // namespace vontrel
