/*
 * Moves walking bodies over the arena, keeping the integer hit box and the float position in step.
 * Steering and knockback both go through the same axis-by-axis step. Normally the box follows the
 * position; after a collision or a clamp the position is taken back from the box.
 */
#include "rules/entity.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vontrel {

Entity::Entity(const Vector& p, int hit_w, int hit_h) : pos(p), hitbox(0, 0, hit_w, hit_h) {
    recentre();
}

void Entity::move(const Vector& delta, const Obstacles& obstacles) {
    for (int axis = 0; axis < 2; ++axis) {
        const double step = delta[axis];
        // An exact zero leaves the axis alone: a body resting inside something stays put.
        if (step == 0.0) continue;
        const Rect before = hitbox;
        pos[axis] += step;
        recentre();
        // Collected once: resolving one obstacle must not change which others are resolved.
        // The list is kept between calls, so a step allocates nothing.
        static thread_local std::vector<int> hits;
        obstacles.overlapping(hitbox, hits);
        for (int i : hits) {
            const Rect& ob = obstacles[static_cast<std::size_t>(i)];
            // A box that overlapped the obstacle before this axis moved has no entry side to read
            // from the step's sign, so it takes the cheapest way out.
            if (before.colliderect(ob)) {
                push_out(ob);
            } else if (axis == 0) {
                if (step > 0)
                    hitbox.set_right(ob.left());
                else
                    hitbox.set_left(ob.right());
            } else {
                if (step > 0)
                    hitbox.set_bottom(ob.top());
                else
                    hitbox.set_top(ob.bottom());
            }
        }
        // Without this the next recentring would put the box back into the obstacle; the
        // position's fractions are dropped on both axes.
        if (!hits.empty()) pos = Vector(hitbox.center());
    }
}

void Entity::push_out(const Rect& wall) {
    // A box spanning 0 to 10 on both axes, against a wall spanning 8 to 24 across and 0 to 16
    // down, gives shifts of -2, 24, -10 and 16, so it moves 2 px left.
    const std::array<Vector, 4> shifts = {{
        {static_cast<double>(wall.left() - hitbox.right()), 0},
        {static_cast<double>(wall.right() - hitbox.left()), 0},
        {0, static_cast<double>(wall.top() - hitbox.bottom())},
        {0, static_cast<double>(wall.bottom() - hitbox.top())},
    }};
    std::size_t best = 0;
    double best_cost = std::abs(shifts[0].x) + std::abs(shifts[0].y);
    for (std::size_t i = 1; i < shifts.size(); ++i) {
        const double cost = std::abs(shifts[i].x) + std::abs(shifts[i].y);
        if (cost < best_cost) {  // strict: on a tie the earlier shift wins
            best = i;
            best_cost = cost;
        }
    }
    hitbox.move_ip(shifts[best]);
}

void Entity::steer(const Vector& direction, double distance, const Obstacles& obstacles,
                   double dt) {
    detour_time = std::max(0.0, detour_time - dt);
    const Vector dir = detour_time > 0 ? direction.rotate(detour) : direction;
    const Vector start = pos;
    move(dir * distance, obstacles);
    // A step of 2 px counts only if the body ends more than 0.8 px from its start.
    const double enough = PROGRESS_SHARE * distance;
    if (distance <= 0 || pos.distance_to(start) > enough) return;
    const int side = detour_side;
    for (double base : DETOUR_ANGLES) {
        const double angle = base * side;
        // Each try starts from the same spot, or the failed tries would add up.
        place_at(start);
        move(dir.rotate(angle) * distance, obstacles);
        if (pos.distance_to(start) > enough) {
            detour = angle;
            detour_time = DETOUR_TIME;
            // With side 1, if 45 was blocked and -45 worked, the side becomes -1 and the next
            // blockage tries -45 first.
            detour_side = angle > 0 ? 1 : -1;
            return;
        }
    }
    // Boxed in: the body stays where the last try left it.
}

void Entity::keep_inside(const Rect& area) {
    if (area.contains(hitbox)) return;
    hitbox.clamp_ip(area);
    pos = Vector(hitbox.center());
}

void Entity::apply_knock(double dt, const Obstacles& obstacles) {
    if (knock.length_squared() > 1) {
        move(knock * dt, obstacles);
        // A dt of 0.02 keeps 0.8 of the speed; from 0.1 up, the floor at zero stops the body
        // instead of reversing it.
        knock *= std::max(0.0, 1 - KNOCK_DECAY * dt);
    } else {
        knock = Vector();
    }
}

Figure Entity::pose(Figure::Pose shown, Facing side, int frame) const {
    Figure f;
    f.pose = shown;
    f.facing = side;
    f.frame = frame;
    f.white = flash > 0;
    f.glare = flash > 0 ? Figure::Glare::hit : Figure::Glare::none;
    f.feet = {hitbox.centerx(), hitbox.bottom()};
    return f;
}

Vector Entity::direction_to(const Entity& other) const {
    const Vector d = other.pos - pos;
    return d.length_squared() > 0 ? d.normalize() : Vector();
}

}  // namespace vontrel
