/*
 * Runs the boss as a state machine on one countdown timer. While in the move state, think() walks
 * and picks an attack; a slash or dash goes through its wind-up and returns to move, setting its
 * own rest time. hurt() can break into this with a roar when the hit points fall into a later
 * phase. slash_box() decides both when the boss may stand still and whether the blade hits, so the
 * two agree. animate() turns state, timer and side into the figure shown.
 */
#include "rules/boss.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

#include "rules/game.h"
#include "rules/maths.h"

namespace vontrel {

namespace {

constexpr double STUCK = 0.5;  // squared px: a dash that moved less has hit something

}  // namespace

Boss::Boss(const Vector& pos, double hp_mult) : Enemy(EnemyKind::boss, pos) {
    max_hp = hp = stats(EnemyKind::boss).hp * hp_mult;
    timer = SPAWN;
    cooldown = FIRST_SLASH;
    boss = true;
    heavy = true;
    // Comes last because it reads the timer set above, and gives the boss a figure before its
    // first update.
    animate(0);
}

int Boss::phase_for(double hit_points) const {
    if (hit_points > PHASE_2 * max_hp) return 1;
    if (hit_points > PHASE_3 * max_hp) return 2;
    return 3;
}

// The source position and knock are ignored, so a hit does not push the boss. False means the hit
// did not count, as during spawn and roar.
bool Boss::hurt(double amount, const Vector&, double) {
    if (!active()) return false;
    hp -= amount;
    flash = 0.08;
    const int next = phase_for(hp);
    // A killing blow never roars; a blow across both thresholds roars once.
    if (next > phase && hp > 0) {
        // The phase only rises: with max_hp 100, a blow from 65 to 25 goes straight from 1 to 3.
        // The roar replaces the running state, so a dash cut short here sets no rest and fires no
        // ring.
        phase = next;
        state = EnemyState::roar;
        timer = ROAR;
    }
    return true;
}

Rect Boss::slash_box() const {
    // The box begins 6 px behind the centre, so a hero overlapping the boss can still be struck,
    // and reaches 58 - 6 = 52 px ahead, equal to SLASH_RANGE.
    Rect box(0, 0, 58, 44);
    if (side == Side::left)
        box.set_midright(hitbox.centerx() + 6, hitbox.centery() - 12);
    else
        box.set_midleft(hitbox.centerx() - 6, hitbox.centery() - 12);
    return box;
}

void Boss::burst(Game& game, int count) {
    const double start = game.ambient.random() * 2 * std::numbers::pi;
    for (int i = 0; i < count; ++i) {
        // Spaces the stars evenly: 12 are 30 degrees apart, 8 are 45.
        const double angle = start + 2 * std::numbers::pi * i / count;
        game.enemy_shot(pos + Vector(0, -10),
                        Vector(maths::cos(angle), maths::sin(angle)) * STAR_SPEED, 1,
                        Hurt::boss_star);
    }
    game.cues.sound("enemy_shoot", pos);
}

void Boss::think(double dt, Game& game, const Obstacles& obstacles) {
    const Player& hero = *game.player;
    const double dist = distance_to(hero);
    const Vector t = direction_to(hero);
    dash_cooldown -= dt;
    summon_cooldown -= dt;
    burst_cooldown -= dt;
    // A hero exactly above or below leaves the side unchanged.
    const Side facing_side = t.x > 0 ? Side::right : t.x < 0 ? Side::left : side;

    if (state == EnemyState::roar) {
        timer -= dt;
        game.shake.add(1.5);
        if (timer <= 0) {
            state = EnemyState::move;
            game.cues.sound("boss_appear");
        }
    } else if (state == EnemyState::move) {
        side = facing_side;
        const double step = phase == 3 ? speed * PACE_3 : speed;
        // It stands still only where its slash would land: above or below the hero, at its
        // distance, the sideways blade would miss for ever.
        if (dist > STAND || !slash_box().colliderect(hero.hitbox)) chase(dt, game, obstacles, step);
        // At most one choice a frame, the slash first. Summons and rings keep the move state, so
        // the boss walks on, while a wind-up holds it in place.
        if (dist < SLASH_RANGE && cooldown <= 0) {
            state = EnemyState::slash_windup;
            timer = SLASH_WINDUP;
        } else if (phase >= 2 && dist > DASH_RANGE && dash_cooldown <= 0) {
            state = EnemyState::dash_windup;
            timer = DASH_WINDUP;
            // The direction is fixed here, so the hero can step aside during the wind-up. An
            // unblocked dash covers about 260 * 0.55 = 143 px.
            dir = t;
        } else if (phase == 3 && summon_cooldown <= 0) {
            summon_cooldown = SUMMON_REST;
            game.summon(HELP, pos);
        } else if (phase == 3 && burst_cooldown <= 0) {
            burst_cooldown = BURST_REST;
            burst(game, BURST_STARS);
        }
    } else if (state == EnemyState::slash_windup) {
        timer -= dt;
        if (timer <= 0) {
            state = EnemyState::slash;
            timer = SLASH;
            slash_hit = false;
            game.cues.sound("boss_slash", pos);
        }
    } else if (state == EnemyState::slash) {
        // The blade can land from about 0.08 s into the slash, once the timer has run from 0.36 to
        // below 0.28.
        timer -= dt;
        // A slash that meets an invulnerable hero keeps trying until it lands or ends.
        if (!slash_hit && timer < SLASH_LATE && slash_box().colliderect(hero.hitbox))
            slash_hit = game.damage_player(SLASH_DAMAGE, pos, Hurt::boss_slash);
        if (timer <= 0) {
            state = EnemyState::move;
            cooldown = phase == 3 ? SLASH_REST_3 : SLASH_REST;
        }
    } else if (state == EnemyState::dash_windup) {
        timer -= dt;
        side = dir.x >= 0 ? Side::right : Side::left;
        if (timer <= 0) {
            state = EnemyState::dash;
            timer = DASH;
            game.cues.sound("boss_stomp", pos);
        }
    } else if (state == EnemyState::dash) {
        timer -= dt;
        const Vector before = pos;
        move(dir * DASH_SPEED * dt, obstacles);
        if (timer <= 0 || pos.distance_squared_to(before) < STUCK) {
            state = EnemyState::move;
            dash_cooldown = phase == 3 ? DASH_REST_3 : DASH_REST;
            game.shake.add(3);
            burst(game, DASH_STARS);
        }
    }
}

void Boss::animate(double dt) {
    using Pose = Figure::Pose;
    anim += dt;  // running seconds, never wrapped
    const Facing left_or_right = side == Side::left ? Facing::left : Facing::right;
    if (state == EnemyState::spawn) {
        figure = pose(Pose::idle, Facing::down, 0);
        figure.glare = Figure::Glare::warning;
        figure.white = trunc_int(timer * 10) % 2 != 0;
        return;
    }
    if (state == EnemyState::slash_windup || state == EnemyState::dash_windup) {
        figure = pose(Pose::charge, left_or_right, trunc_int(anim * 9));
        if (state != EnemyState::dash_windup) return;
        figure.glare = Figure::Glare::warning;
        if (trunc_int(timer * 20) % 2 != 0) figure.white = true;
        return;
    }
    if (state == EnemyState::slash) {
        // The minimum keeps the index at 5 when the timer is at or below zero, where the division
        // would give 6 or more.
        const int i = std::min(SLASH_FRAMES - 1, trunc_int((SLASH - timer) / SLASH * SLASH_FRAMES));
        figure = pose(Pose::attack, left_or_right, i);
        return;
    }
    Pose strip = Pose::walk;
    if (state == EnemyState::roar) strip = Pose::hit;
    if (state == EnemyState::move && !dir) strip = Pose::idle;
    const double rate = state == EnemyState::dash ? 18 : 9;
    figure = pose(strip, Facing::down, trunc_int(anim * rate));
}

}  // namespace vontrel
