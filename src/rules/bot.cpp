/*
 * Plays the match in place of a person: orders() takes upgrade cards and switches weapon,
 * controls() gives the movement and aim for one frame. In controls() later steps overwrite the
 * move of earlier ones: fetching a heart or else keeping a distance from the nearest foe, then
 * walking round a foe that takes no damage, dodging a shot, and last an escape when stuck. The
 * clocks and last positions behind this persist between calls, so calls must follow the match in
 * order.
 */
#include "rules/bot.h"

#include <algorithm>
#include <limits>

#include "rules/boss.h"
#include "rules/enemies.h"

namespace vontrel {

namespace {

// The member of `group` nearest to `from`, the first in group order winning a tie.
template <class T, class Keep>
std::shared_ptr<T> nearest(const Group<T>& group, const Vector& from, Keep keep) {
    // Stays null when the group is empty or keep turns down its members.
    std::shared_ptr<T> best;
    double best_sq = std::numeric_limits<double>::infinity();
    group.each([&](const std::shared_ptr<T>& s) {
        if (!keep(*s)) return;
        const double d = from.distance_squared_to(s->pos);
        if (d < best_sq) {
            best_sq = d;
            best = s;
        }
    });
    return best;
}

}  // namespace

int Bot::pick(const std::vector<UpgradeId>& offer) {
    int best = 0;
    // The list's size is the rank of a card not in PREFERENCE. It never beats the start value, so
    // an offer with no listed card, or an empty one, gives index 0.
    std::size_t best_rank = PREFERENCE.size();
    for (std::size_t i = 0; i < offer.size(); ++i) {
        const auto rank = static_cast<std::size_t>(
            std::find(PREFERENCE.begin(), PREFERENCE.end(), offer[i]) - PREFERENCE.begin());
        if (rank < best_rank) {
            best_rank = rank;
            best = static_cast<int>(i);
        }
    }
    return best;
}

std::vector<Command> Bot::orders(const Game& game) {
    if (game.state == MatchState::upgrade) return {{Command::Type::take_card, pick(game.offer)}};
    const Player& hero = *game.player;
    const auto wand = std::find(hero.weapons.begin(), hero.weapons.end(), WeaponId::wand);
    // Only switches towards the wand; nothing here switches back once the crowd thins.
    if (hero.weapon == WeaponId::wand || wand == hero.weapons.end()) return {};
    int foes = 0;
    game.enemies.each([&foes](const std::shared_ptr<Enemy>& e) { foes += e->active() ? 1 : 0; });
    if (foes <= CROWD) return {};
    return {{Command::Type::weapon_slot, static_cast<int>(wand - hero.weapons.begin())}};
}

Controls Bot::controls(const Game& game, double dt) {
    const Player& hero = *game.player;
    Controls out;
    Vector& move = out.move;

    if (!game.hearts.empty() && hero.hp <= div_floor(hero.max_hp, 2)) {
        const auto heart = nearest(game.hearts, hero.pos, [](const Heart&) { return true; });
        move = heart->pos - hero.pos;
    }

    const auto foe = nearest(game.enemies, hero.pos, [](const Enemy& e) { return e.active(); });
    if (foe) {
        const Vector delta = foe->pos - hero.pos;
        const double dist = delta.length();
        const WeaponKind kind = hero.current().kind;
        const bool ranged = kind == WeaponKind::bolt;
        const double wanted = ranged                           ? WANTED_WAND
                              : hero.weapon == WeaponId::lance ? WANTED_LANCE
                                                               : WANTED_SWORD;
        const bool is_boss = foe.get() == static_cast<const Enemy*>(game.boss.get());
        // A zero move means no heart is being fetched. Within the wanted distance band the hero
        // stands still, except against the boss, where it backs away while circling.
        if (move == Vector()) {
            if (dist > wanted + CLOSE_IN)
                move = delta;
            else if (dist < wanted - TOO_CLOSE || is_boss)
                move = -delta + Vector(-delta.y, delta.x) * CIRCLE;
        }
        if (ranged ? dist < WAND_AIM : dist < wanted + MELEE_AIM) out.target = foe->pos;

        // The clock runs only while the same foe stays targeted without losing hit points; a hit,
        // a new foe or a lost target resets it.
        if (out.target && last_foe.lock() == foe && !(foe->hp < last_hp))
            no_progress += dt;
        else
            no_progress = 0;
        last_foe = foe;
        last_hp = foe->hp;
        if (no_progress > NO_PROGRESS) move = delta.rotate(WALK_ROUND * side);
    }

    // A positive dot product means the shot is flying towards the hero; the dodge then goes at
    // right angles to its path.
    const auto shot = game.enemy_shots.find([&](const auto& s) {
        return s->pos.distance_squared_to(hero.pos) < DODGE_RANGE_SQ &&
               s->vel.dot(hero.pos - s->pos) > 0;
    });
    if (shot) move = Vector(-shot->vel.y, shot->vel.x);

    if (escape_time > 0) {
        escape_time -= dt;
        move = escape;
    } else if (move != Vector() && last_pos && hero.pos.distance_squared_to(*last_pos) < STILL_SQ) {
        stuck_time += dt;
        if (stuck_time > STUCK) {
            // Flipping the side makes the next escape, and any walk round a foe, try the other
            // way. The escape itself takes effect from the next call.
            side = -side;
            escape = move.rotate(ESCAPE_TURN * side);
            escape_time = ESCAPE_TIME + rng.random() * ESCAPE_JITTER;
            stuck_time = 0;
        }
    } else {
        stuck_time = 0;
    }
    last_pos = hero.pos;
    out.attack = out.target.has_value();
    return out;
}

}  // namespace vontrel
