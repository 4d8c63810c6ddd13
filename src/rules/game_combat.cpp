// What hurts whom in a match: the hero's three weapons, kills and their rewards, rocks, the
// crowd pushing apart, touching enemies and every shot in flight.
#include <array>
#include <cmath>
#include <numbers>

#include "rules/boss.h"
#include "rules/game.h"
#include "rules/maths.h"

namespace vontrel {

namespace {

constexpr std::array<double, 3> FAN = {-14, 0, 14};  // degrees of a triple shot
constexpr double SIDE_BOLT = 0.6;                    // damage share of the fan's outer bolts
constexpr double CROWD = 12;                         // enemies closer than this push apart

struct ArcAngle {
    int x, y;        // blow direction
    double degrees;  // turn of the slash frames, drawn for a blow downward
};
constexpr std::array<ArcAngle, 4> ARC_ANGLES = {{
    {0, 1, 0},
    {0, -1, 180},
    {1, 0, 90},
    {-1, 0, -90},
}};

double arc_angle(const Vector& direction) {
    const int x = round_int(direction.x), y = round_int(direction.y);
    for (const ArcAngle& a : ARC_ANGLES)
        if (a.x == x && a.y == y) return a.degrees;
    return 0;
}

std::vector<Surface> turned(const std::vector<Surface>& frames, double degrees,
                            std::size_t first = 0) {
    std::vector<Surface> out;
    for (std::size_t i = first; i < frames.size(); ++i) out.push_back(frames[i].rotated(degrees));
    return out;
}

}  // namespace

void Game::attack(const std::optional<Vector>& target) {
    const std::optional<Vector> direction = player->try_attack(target);
    if (!direction) return;
    const Weapon& weapon = player->current();
    audio.play(std::string(weapon.name), pan_of(player->pos));
    if (weapon.kind == WeaponKind::bolt) {
        const std::span<const double> angles =
            player->multishot ? std::span<const double>(FAN) : std::span<const double>(&FAN[1], 1);
        for (double angle : angles) {
            const Vector start = player->pos + Vector(0, -6) + *direction * 6;
            shots.add(
                std::make_shared<Projectile>(ball, start, direction->rotate(angle) * weapon.speed,
                                             player->damage() * (angle == 0 ? 1.0 : SIDE_BOLT),
                                             weapon.life, weapon.knock * player->knock_mult));
        }
        return;
    }
    const Rect box = player->melee_box(*direction);
    melee_effect(*direction, box, weapon.kind);
    for (const auto& enemy : enemies.sprites()) {
        // A foe an earlier blow of this stroke removed, as the boss's fall does, is spared.
        if (!enemy->alive() || !box.colliderect(hit_body(*enemy))) continue;
        const double hp = enemy->hp;
        if (enemy->hurt(player->damage(), player->pos, weapon.knock * player->knock_mult)) {
            tally.dealt_by(weapon.name, player->damage(), hp);
            on_enemy_hit(*enemy);
        }
    }
    for (const auto& prop : world.props.sprites())
        if (prop->breakable && prop->hitbox.colliderect(box)) break_rock(*prop);
}

void Game::melee_effect(const Vector& direction, const Rect& box, WeaponKind kind) {
    const double angle = arc_angle(direction);
    const Vector centre(box.center());
    if (kind == WeaponKind::arc) {
        effects.add(std::make_shared<Effect>(turned(arc, angle), centre, 34, centre.y + 10));
        return;
    }
    // The lance: a spear sliding out of the hero's hand, and the tail of a slash at its tip.
    const double heading = maths::atan2(direction.y, direction.x) * 180 / std::numbers::pi;
    const Surface spear =
        assets::image("items/lance_hand.png").flipped(false, true).rotated(-heading - 90);
    const Vector hand = player->pos + Vector(0, -5);
    auto thrust = std::make_shared<Effect>(std::vector<Surface>(5, spear), hand + direction * 16,
                                           30, player->sort_y() + 1);
    thrust->set_thrust({hand, direction});
    effects.add(thrust);
    const Vector tip = centre + direction * 6;
    effects.add(std::make_shared<Effect>(turned(arc, angle, 2), tip, 40, centre.y + 10));
}

void Game::on_enemy_hit(Enemy& enemy) {
    audio.play("enemy_hit", pan_of(enemy.pos));
    if (enemy.hp <= 0) kill_enemy(enemy);
}

void Game::kill_enemy(Enemy& enemy) {
    // Held here: leaving the groups may release the last owner.
    const std::shared_ptr<Sprite> keep = enemy.shared_from_this();
    enemy.kill();
    ++kills;
    tally.killed(enemy.kind);
    score += enemy.score;
    effects.add(std::make_shared<Effect>(smoke, Vector(enemy.hitbox.center()), 14));
    audio.play("enemy_die", pan_of(enemy.pos));

    if (enemy.boss) {
        boss.reset();
        shake.add(5);
        // The boss's fall clears the field; the others give nothing.
        for (const auto& other : enemies.sprites()) {
            other->kill();
            effects.add(std::make_shared<Effect>(smoke, Vector(other->hitbox.center()), 14));
        }
        return;
    }

    const int levels = player->gain_xp(enemy.xp, xp_needed);
    const int before = player->hp;
    if (levels > 0) {
        player->damage_mult *= maths::pow(LEVEL_DAMAGE, levels);
        player->heal(LEVEL_HEAL * levels);
        audio.play("level_up");
        texts.add(std::make_shared<FloatText>(lang("level_up"), player->pos + Vector(0, -24), GOLD,
                                              20, 1.2));
    }
    // No draw at all without the upgrade, so a match without it keeps its own sequence.
    if (player->vampire > 0 && rng.random() < player->vampire && player->heal(1))
        texts.add(std::make_shared<FloatText>("+", player->pos + Vector(0, -18), GREEN));
    tally.healed += player->hp - before;
    if (rng.random() < stats(enemy.kind).heart)
        hearts.add(std::make_shared<Heart>(enemy.pos, ambient));
}

void Game::break_rock(Prop& prop) {
    const std::shared_ptr<Sprite> keep = prop.shared_from_this();
    world.props.remove(&prop);
    obstacles = world.obstacles();
    audio.play("rock_break", pan_of(Vector(prop.hitbox.center())));
    const PropInfo& info = prop_info(prop.kind);
    score += info.score;
    const Vector centre(prop.hitbox.center());
    for (int i = 0; i < 6; ++i) {
        const double angle = rng.random() * 2 * std::numbers::pi;
        const Surface& bit = rng.choice(rock_bits);
        const double speed = rng.uniform(30, 70);
        const Vector velocity = Vector(maths::cos(angle), maths::sin(angle) - 0.8) * speed;
        effects.add(std::make_shared<Particle>(bit, centre, velocity));
    }
    if (rng.random() < info.heart) hearts.add(std::make_shared<Heart>(centre, ambient));
}

void Game::separate() {
    std::vector<Enemy*>& crowd = crowd_;
    crowd.clear();
    enemies.each([&](const auto& e) {
        if (e->active() && !e->boss) crowd.push_back(e.get());
    });
    for (std::size_t i = 0; i < crowd.size(); ++i) {
        for (std::size_t j = i + 1; j < crowd.size(); ++j) {
            Enemy& a = *crowd[i];
            Enemy& b = *crowd[j];
            const Vector delta = a.pos - b.pos;
            const double d2 = delta.length_squared();
            // Coincident enemies have no direction to part in.
            if (d2 <= 0 || d2 >= CROWD * CROWD) continue;
            const Vector push = delta.normalize() * (CROWD - std::sqrt(d2)) * 0.5;
            a.move(push, a.flying ? walls : obstacles);
            b.move(-push, b.flying ? walls : obstacles);
        }
    }
}

void Game::contact_damage() {
    const Rect body = player->hitbox.inflate(2, 2);
    // Hurting the hero never makes an enemy join or leave.
    enemies.each([&](const auto& e) {
        if (!e->active() || !e->hitbox.colliderect(body)) return;
        const bool rushing = e->state == EnemyState::charge || e->state == EnemyState::dash;
        const Hurt from =
            e->boss && e->state == EnemyState::dash ? Hurt::boss_dash : touch(e->kind);
        damage_player(e->contact + (rushing ? 1 : 0), e->pos, from);
    });
}

void Game::update_shots(double dt) {
    shots.update(dt);
    enemy_shots.update(dt);

    for (const auto& shot : shots.sprites()) {
        const Rect box = shot->hitbox();
        const auto enemy = enemies.find(
            [&](const auto& e) { return e->active() && hit_body(*e).colliderect(box); });
        if (enemy) {
            // Pushed from a point behind the bolt, so the knockback follows its flight.
            const Vector source = shot->pos - shot->vel.normalize() * 8;
            const double hp = enemy->hp;
            if (enemy->hurt(shot->damage, source, shot->knock)) {
                tally.dealt_by("wand", shot->damage, hp);  // only the wand shoots
                on_enemy_hit(*enemy);
            }
            shot->kill();
            continue;
        }
        if (walls.first_overlapping(box) >= 0) {
            shot->kill();
            continue;
        }
        const auto prop =
            world.props.find([&](const auto& p) { return p->hitbox.colliderect(box); });
        if (prop) {
            if (prop->breakable) break_rock(*prop);
            shot->kill();
        }
    }

    const Rect body = player->hitbox.inflate(2, 6);
    for (const auto& shot : enemy_shots.sprites()) {
        const Rect box = shot->hitbox();
        if (box.colliderect(body)) {
            // Invulnerability or a decided match swallows the star all the same.
            damage_player(static_cast<int>(shot->damage), shot->pos, shot->source);
            shot->kill();
        } else if (obstacles.first_overlapping(box) >= 0) {
            shot->kill();
        }
    }
}

}  // namespace vontrel
