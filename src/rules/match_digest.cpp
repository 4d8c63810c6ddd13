/*
 * Reduces a running match to one checksum per MatchPart. Each part feeds its fields to a fresh
 * StateHash in a fixed order and stores the value at its enum index, so a difference in one part
 * leaves the others' slots alone.
 */
#include "rules/match_digest.h"

#include <string>

#include "rules/game.h"
#include "rules/state_hash.h"

namespace vontrel {

MatchDigest digest(const Game& game) {
    // Slots start at zero, so a part added without its own part() call would compare equal in
    // every digest.
    MatchDigest out{};
    auto part = [&out](MatchPart p, const StateHash& h) {
        out[static_cast<std::size_t>(p)] = h.value();
    };
    {
        StateHash h;
        game.player->hash(h);
        part(MatchPart::hero, h);
    }
    {
        StateHash h;
        game.enemies.each([&h](const auto& e) { e->hash(h); });
        part(MatchPart::foes, h);
    }
    {
        StateHash h;
        // The count ahead of each list marks where it ends, so an item cannot pass unnoticed from
        // one list to the next.
        h.u64(game.shots.size());
        game.shots.each([&h](const auto& s) { s->hash(h); });
        h.u64(game.enemy_shots.size());
        game.enemy_shots.each([&h](const auto& s) { s->hash(h); });
        h.u64(game.hearts.size());
        game.hearts.each([&h](const auto& p) { p->hash(h); });
        h.u64(game.world.props.size());
        game.world.props.each([&h](const auto& p) { p->hash(h); });
        part(MatchPart::field, h);
    }
    {
        StateHash h;
        h.i64(game.score).i64(game.kills).i64(game.wave).i64(static_cast<int>(game.state));
        h.num(game.timer).num(game.time).num(game.wave_time).num(game.end_timer);
        // An unset result goes in as -1, which keeps it apart from an enumerator of value 0.
        h.i64(game.result ? static_cast<int>(*game.result) : -1).i64(game.paused);
        h.i64(game.finished).i64(game.card);
        for (const UpgradeId o : game.offer) h.text(name(o));
        for (const auto& [id, n] : game.taken) h.text(name(id)).i64(n);
        h.vec(game.camera).num(game.shake.power);
        if (game.spawner) game.spawner->hash(h);
        part(MatchPart::progress, h);
    }
    // Seed and draw count together show when two runs with the same seed have drawn a different
    // number of times.
    part(MatchPart::match_rng, StateHash().u64(game.rng.seed()).u64(game.rng.draws()));
    part(MatchPart::ambient_rng, StateHash().u64(game.ambient.seed()).u64(game.ambient.draws()));
    return out;
}

}  // namespace vontrel
