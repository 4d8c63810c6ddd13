/*
 * Runs the final enemy as a state machine on top of Enemy. Enemy::update counts down the spawn and
 * the shared cooldown, then hands each later frame to think, which moves between "move", two
 * wind-ups with their attacks, and "roar"; animate picks the picture from the same state. One
 * timer serves whichever state is current, so entering a timed state must set it. hurt can break
 * into that cycle from outside: it raises the phase, which unlocks dashes, then helpers and star
 * bursts.
 */
#include "boss.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

#include "game.h"

namespace vontrel {

namespace {

constexpr int FRAME_W = 96;
constexpr double STUCK = 0.5;  // squared px: a dash that moved less has hit something
constexpr std::array<std::string_view, 3> HELP = {"ninja", "bat", "bat"};

}  // namespace

Boss::Boss(const Vector& pos, double hp_mult) : Enemy("boss", pos, HIT_W, HIT_H) {
    max_hp = hp = BOSS_HP * hp_mult;
    speed = SPEED;
    contact = 2;
    xp = 0;
    score = 3000;
    timer = SPAWN;
    cooldown = 1.5;
    boss = true;
    heavy = true;
    frames["walk"] = assets::strip("chars/boss_walk.png", FRAME_W);
    frames["idle"] = assets::strip("chars/boss_idle.png", FRAME_W);
    frames["hit"] = assets::strip("chars/boss_hit.png", FRAME_W);
    frames["attack_left"] = assets::strip("chars/boss_attack_l.png", FRAME_W);
    frames["attack_right"] = assets::strip("chars/boss_attack_r.png", FRAME_W);
    frames["charge_left"] = assets::strip("chars/boss_charge_l.png", FRAME_W);
    frames["charge_right"] = assets::strip("chars/boss_charge_r.png", FRAME_W);
    // Gives the boss a picture before its first update. It has to follow the frame loading, since
    // the spawn branch takes "idle" from frames.
    animate(0);
}

int Boss::phase_for(double hit_points) const {
    if (hit_points > PHASE_2 * max_hp) return 1;
    if (hit_points > PHASE_3 * max_hp) return 2;
    return 3;
}

// Source and push are ignored, so a blow here sets no knockback. During the spawn it returns false
// and changes nothing.
bool Boss::hurt(double amount, const Vector&, double) {
    if (!active()) return false;
    hp -= amount;
    flash = 0.08;
    const int next = phase_for(hp);
    // A killing blow never roars; a blow across both thresholds roars once.
    if (next > phase && hp > 0) {
        phase = next;
        // Replaces whatever the boss was doing, wind-up or dash included; think goes back to
        // "move" afterwards and the broken-off attack is dropped.
        state = "roar";
        timer = ROAR;
    }
    return true;
}

// Reaches 52 px ahead of the hitbox centre and 6 px behind it, and from 34 px above to 10 px
// below, because the 44 px height is centred 12 px up.
Rect Boss::slash_box() const {
    Rect box(0, 0, 58, 44);
    if (side == "left")
        box.set_midright(hitbox.centerx() + 6, hitbox.centery() - 12);
    else
        box.set_midleft(hitbox.centerx() - 6, hitbox.centery() - 12);
    return box;
}

void Boss::burst(Game& game, int count) {
    // One random turn for the whole ring; the stars stay evenly spaced, 45 degrees apart for 8 and
    // 30 for 12.
    const double start = game.ambient.random() * 2 * std::numbers::pi;
    for (int i = 0; i < count; ++i) {
        const double angle = start + 2 * std::numbers::pi * i / count;
        game.enemy_shot(pos + Vector(0, -10), Vector(std::cos(angle), std::sin(angle)) * STAR_SPEED,
                        1);
    }
    game.audio.play("enemy_shoot");
}

void Boss::think(double dt, Game& game, const Obstacles& obstacles) {
    const Player& hero = *game.player;
    const double dist = distance_to(hero);
    const Vector t = direction_to(hero);
    // These three run in every state after the spawn and may drop below zero, as the tests only
    // ask for <= 0; cooldown itself is counted down in Enemy::update.
    dash_cooldown -= dt;
    summon_cooldown -= dt;
    burst_cooldown -= dt;
    const std::string facing_side = t.x > 0 ? "right" : t.x < 0 ? "left" : side;

    if (state == "roar") {
        timer -= dt;
        game.shake.add(1.5);
        if (timer <= 0) {
            state = "move";
            game.audio.play("boss_appear");
        }
    } else if (state == "move") {
        side = facing_side;
        const double step = phase == 3 ? speed * 1.3 : speed;
        if (dist > STAND) chase(dt, game, obstacles, step);
        // The order of the tests is the priority, with one action a frame: slash, dash, helpers,
        // burst. dist was measured before the step above.
        if (dist < SLASH_RANGE && cooldown <= 0) {
            state = "slash_windup";
            timer = SLASH_WINDUP;
        } else if (phase >= 2 && dist > DASH_RANGE && dash_cooldown <= 0) {
            state = "dash_windup";
            timer = DASH_WINDUP;
            // Fixes the dash line now, so a hero who moves during the wind-up is not followed.
            dir = t;
        } else if (phase == 3 && summon_cooldown <= 0) {
            summon_cooldown = 9.0;
            game.summon(HELP, pos);
        } else if (phase == 3 && burst_cooldown <= 0) {
            burst_cooldown = 5.0;
            burst(game, 12);
        }
    } else if (state == "slash_windup") {
        timer -= dt;
        if (timer <= 0) {
            state = "slash";
            timer = SLASH;
            slash_hit = false;
            game.audio.play("boss_slash");
        }
    } else if (state == "slash") {
        timer -= dt;
        // A slash that meets an invulnerable hero keeps trying until it lands or ends.
        if (!slash_hit && timer < SLASH_LATE && slash_box().colliderect(hero.hitbox))
            slash_hit = game.damage_player(SLASH_DAMAGE, pos);
        if (timer <= 0) {
            state = "move";
            cooldown = phase == 3 ? 0.9 : 1.3;
        }
    } else if (state == "dash_windup") {
        timer -= dt;
        side = dir.x >= 0 ? "right" : "left";
        if (timer <= 0) {
            state = "dash";
            timer = DASH;
            game.audio.play("boss_stomp");
        }
    } else if (state == "dash") {
        timer -= dt;
        const Vector before = pos;
        move(dir * DASH_SPEED * dt, obstacles);
        if (timer <= 0 || pos.distance_squared_to(before) < STUCK) {
            state = "move";
            dash_cooldown = phase == 3 ? 3.2 : 4.5;
            game.shake.add(3);
            burst(game, 8);
        }
    }
}

void Boss::animate(double dt) {
    anim += dt;  // running seconds, never wrapped
    const std::string_view left_or_right = side == "left" ? "left" : "right";
    if (state == "spawn") {
        image = frame("idle", 0);
        if (trunc_int(timer * 10) % 2 != 0) image = assets::white(image);
        rect = image.get_rect_at(Anchor::midbottom, hitbox.centerx(), hitbox.bottom() + FEET.other);
        return;
    }
    if (state == "slash_windup" || state == "dash_windup") {
        const Surface& f = frame(std::string("charge_") += left_or_right, trunc_int(anim * 9));
        place_image(f, FEET.charge);
        if (state == "dash_windup" && trunc_int(timer * 20) % 2 != 0) image = assets::white(f);
        return;
    }
    if (state == "slash") {
        const std::string name = std::string("attack_") += left_or_right;
        const int n = static_cast<int>(frames[name].size());
        // Spreads the frames over the slash: with 6 frames and half the time gone, 0.5 * 6 picks
        // frame 3. The min holds the index on the last frame.
        const int i = std::min(n - 1, trunc_int((SLASH - timer) / SLASH * n));
        place_image(frame(name, i), FEET.attack);
        return;
    }
    std::string_view strip = "walk";
    if (state == "roar") strip = "hit";
    if (state == "move" && !dir) strip = "idle";
    const double rate = state == "dash" ? 18 : 9;
    place_image(frame(strip, trunc_int(anim * rate)), FEET.other);
}

}  // namespace vontrel
