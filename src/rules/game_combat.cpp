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

}  // namespace

template <class Keep, class Box>
void Game::bucket(Keep keep, Box box_of, bool hold) {
    crowd_.clear();
    held_.clear();
    crowd_positions_.clear();
    crowd_boxes_.clear();
    enemies.each([&](const auto& e) {
        if (!keep(*e)) return;
        crowd_.push_back(e.get());
        if (hold) held_.push_back(e);
        crowd_positions_.push_back(e->pos);
        crowd_boxes_.push_back(box_of(*e));
    });
    grid_.rebuild(crowd_positions_, crowd_boxes_);
}

void Game::attack(const std::optional<Vector>& target) {
    const std::optional<Vector> direction = player->try_attack(target);
    if (!direction) return;
    const Weapon& weapon = player->current();
    cues.sound(weapon.name, player->pos);
    if (weapon.kind == WeaponKind::bolt) {
        const std::span<const double> angles =
            player->multishot ? std::span<const double>(FAN) : std::span<const double>(&FAN[1], 1);
        for (double angle : angles) {
            const Vector start = player->pos + Vector(0, -6) + *direction * 6;
            shots.add(make_pooled<Projectile>(shot_pool_, ShotKind::bolt, start,
                                              direction->rotate(angle) * weapon.speed,
                                              player->damage() * (angle == 0 ? 1.0 : SIDE_BOLT),
                                              weapon.life, weapon.knock * player->knock_mult));
        }
        return;
    }
    const Rect box = player->melee_box(*direction);
    melee_cue(*direction, box, weapon.kind);
    bucket([](const Enemy&) { return true; }, [](const Enemy& e) { return hit_body(e); }, true);
    grid_.overlapping(box, near_);
    for (const int i : near_) {
        Enemy* enemy = crowd_[static_cast<std::size_t>(i)];
        // A foe an earlier blow of this stroke removed, as the boss's fall does, is spared.
        if (!enemy->alive()) continue;
        const double hp = enemy->hp;
        if (enemy->hurt(player->damage(), player->pos, weapon.knock * player->knock_mult)) {
            tally.dealt_by(weapon.id, player->damage(), hp);
            hit_cue(*enemy, weapon.id, player->damage());
            on_enemy_hit(*enemy);
        }
    }
    for (const auto& prop : world.props.sprites())
        if (prop->breakable && prop->hitbox.colliderect(box)) break_rock(*prop);
}

void Game::melee_cue(const Vector& direction, const Rect& box, WeaponKind kind) {
    Cue cue(kind == WeaponKind::arc ? Cue::Type::slash : Cue::Type::thrust, {},
            Vector(box.center()));
    cue.direction = direction;
    cue.from = player->pos;
    cue.depth = player->sort_y() + 1;  // the spear shows in front of the hero
    cues.add(cue);
}

void Game::hit_cue(const Enemy& enemy, WeaponId weapon, double damage) {
    cues.hit(name(weapon), &enemy, Vector(enemy.hitbox.centerx(), enemy.hitbox.top()), damage);
}

void Game::on_enemy_hit(Enemy& enemy) {
    cues.sound("enemy_hit", enemy.pos);
    if (enemy.hp <= 0) kill_enemy(enemy);
}

void Game::kill_enemy(Enemy& enemy) {
    // Held here: leaving the groups may release the last owner.
    const std::shared_ptr<Sprite> keep = enemy.shared_from_this();
    enemy.kill();
    ++kills;
    tally.killed(enemy.kind);
    score += enemy.score;
    cues.puff(Vector(enemy.hitbox.center()), 14);
    cues.sound("enemy_die", enemy.pos);

    if (enemy.boss) {
        boss.reset();
        shake.add(5);
        // The boss's fall clears the field; the others give nothing.
        for (const auto& other : enemies.sprites()) {
            other->kill();
            cues.puff(Vector(other->hitbox.center()), 14);
        }
        return;
    }

    const int levels = player->gain_xp(enemy.xp, xp_needed);
    const int before = player->hp;
    if (levels > 0) {
        player->damage_mult *= maths::pow(LEVEL_DAMAGE, levels);
        player->heal(LEVEL_HEAL * levels);
        cues.sound("level_up");
        cues.text("level_up", player->pos);
    }
    // No draw at all without the upgrade, so a match without it keeps its own sequence.
    if (player->vampire > 0 && rng.random() < player->vampire && player->heal(1))
        cues.text("life_steal", player->pos);
    tally.healed += player->hp - before;
    if (rng.random() < stats(enemy.kind).heart * danger.hearts)
        hearts.add(std::make_shared<Heart>(enemy.pos, ambient));
}

void Game::break_rock(Prop& prop) {
    const std::shared_ptr<Sprite> keep = prop.shared_from_this();
    world.props.remove(&prop);
    obstacles = world.obstacles();
    cues.sound("rock_break", Vector(prop.hitbox.center()));
    const PropInfo& info = prop_info(prop.kind);
    score += info.score;
    const Vector centre(prop.hitbox.center());
    for (int i = 0; i < 6; ++i) {
        const double angle = rng.random() * 2 * std::numbers::pi;
        const auto bit = rng.below(ROCK_BITS);
        const double speed = rng.uniform(30, 70);
        Cue debris(Cue::Type::debris, {}, centre);
        debris.direction = Vector(maths::cos(angle), maths::sin(angle) - 0.8) * speed;
        debris.value = static_cast<double>(bit);
        cues.add(debris);
    }
    if (rng.random() < info.heart * danger.hearts)
        hearts.add(std::make_shared<Heart>(centre, ambient));
}

void Game::separate() {
    bucket([](const Enemy& e) { return e.active() && !e.boss; },
           [](const Enemy& e) { return e.hitbox; });
    // Every pair closer than CROWD pushes both apart by half of what it lacks, measured where
    // the foes stood before any of them moved; each foe then takes the sum of its pushes as one
    // step against what blocks it. Pairs come ordered by the first foe and then the second, so
    // each sum adds its parts in one order on every build.
    grid_.pairs_within(CROWD, crowd_pairs_);
    pushes_.assign(crowd_.size(), Vector());
    for (const auto& [i, j] : crowd_pairs_) {
        const Vector delta = crowd_positions_[static_cast<std::size_t>(i)] -
                             crowd_positions_[static_cast<std::size_t>(j)];
        const Vector push = delta.normalize() * (CROWD - std::sqrt(delta.length_squared())) * 0.5;
        pushes_[static_cast<std::size_t>(i)] += push;
        pushes_[static_cast<std::size_t>(j)] -= push;
    }
    for (std::size_t i = 0; i < crowd_.size(); ++i) {
        Enemy& foe = *crowd_[i];
        if (pushes_[i]) foe.move(pushes_[i], foe.flying ? walls : obstacles);
    }
}

void Game::contact_damage() {
    const Rect body = player->hitbox.inflate(2, 2);
    bucket([](const Enemy& e) { return e.active(); }, [](const Enemy& e) { return e.hitbox; });
    grid_.overlapping(body, near_);
    // Hurting the hero never makes an enemy join or leave.
    for (const int i : near_) {
        const Enemy* e = crowd_[static_cast<std::size_t>(i)];
        const bool rushing = e->state == EnemyState::charge || e->state == EnemyState::dash;
        const Hurt from =
            e->boss && e->state == EnemyState::dash ? Hurt::boss_dash : touch(e->kind);
        damage_player(e->contact + (rushing ? 1 : 0), e->pos, from);
    }
}

void Game::update_shots(double dt) {
    shots.update(dt);
    enemy_shots.update(dt);

    // The foes stand still while the shots fly: one bucketing serves every shot.
    bucket([](const Enemy&) { return true; }, [](const Enemy& e) { return hit_body(e); }, true);
    for (const auto& shot : shots.sprites()) {
        const Rect box = shot->hitbox();
        grid_.overlapping(box, near_);
        // The first foe in play it meets, in group order; one a shot before removed is gone.
        Enemy* enemy = nullptr;
        for (const int i : near_) {
            Enemy* e = crowd_[static_cast<std::size_t>(i)];
            if (e->alive() && e->active()) {
                enemy = e;
                break;
            }
        }
        if (enemy) {
            // Pushed from a point behind the bolt, so the knockback follows its flight.
            const Vector source = shot->pos - shot->vel.normalize() * 8;
            const double hp = enemy->hp;
            if (enemy->hurt(shot->damage, source, shot->knock)) {
                tally.dealt_by(WeaponId::wand, shot->damage, hp);  // only the wand shoots
                hit_cue(*enemy, WeaponId::wand, shot->damage);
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
