#include "rules/match_digest.h"

#include <cstring>
#include <string>

#include "rules/bits.h"
#include "rules/boss.h"
#include "rules/game.h"

namespace vontrel {

namespace {

// FNV-1a over the bytes fed to it, folded to 32 bits at the end.
class Hash {
  public:
    Hash& bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) h_ = (h_ ^ p[i]) * 0x100000001b3ULL;
        return *this;
    }
    Hash& u64(std::uint64_t v) {
        // Byte by byte from the low end, so both builds feed the same bytes.
        unsigned char b[8];
        for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
        return bytes(b, 8);
    }
    Hash& i64(std::int64_t v) { return u64(static_cast<std::uint64_t>(v)); }
    Hash& num(double v) { return u64(bit_cast<std::uint64_t>(v)); }
    Hash& vec(const Vector& v) { return num(v.x).num(v.y); }
    Hash& rect(const Rect& r) { return i64(r.x()).i64(r.y()).i64(r.w()).i64(r.h()); }
    Hash& text(std::string_view s) { return u64(s.size()).bytes(s.data(), s.size()); }
    std::uint32_t value() const { return static_cast<std::uint32_t>(h_ ^ (h_ >> 32)); }

  private:
    std::uint64_t h_ = 0xcbf29ce484222325ULL;
};

void body(Hash& h, const Entity& e) {
    h.vec(e.pos).rect(e.hitbox).vec(e.knock).num(e.detour).num(e.detour_time).i64(e.detour_side);
    h.i64(static_cast<int>(e.facing));
}

void hero(Hash& h, const Player& p) {
    body(h, p);
    h.i64(p.max_hp).i64(p.hp).num(p.speed).num(p.damage_mult).num(p.cooldown_mult);
    h.num(p.reach_mult).num(p.knock_mult).num(p.vampire).i64(p.multishot);
    for (const std::string& w : p.weapons) h.text(w);
    h.text(p.weapon).num(p.cooldown).num(p.attack_pose).num(p.invulnerable).vec(p.aim);
    h.i64(p.moving).i64(p.level).i64(p.xp).i64(p.dead);
}

void foe(Hash& h, const Enemy& e) {
    body(h, e);
    h.i64(static_cast<int>(e.kind)).num(e.max_hp).num(e.hp).num(e.speed).i64(e.contact);
    h.i64(static_cast<int>(e.state)).num(e.timer).num(e.cooldown).vec(e.dir).i64(e.identity);
    h.num(e.anim);  // the walk's sway steers some foes
    if (const auto* boss = dynamic_cast<const Boss*>(&e)) {
        h.num(boss->dash_cooldown).num(boss->summon_cooldown).num(boss->burst_cooldown);
        h.i64(static_cast<int>(boss->side)).i64(boss->phase).i64(boss->slash_hit);
    }
}

void shot(Hash& h, const Projectile& s) {
    h.vec(s.pos).vec(s.vel).num(s.damage).num(s.life).num(s.knock).i64(s.radius);
}

}  // namespace

MatchDigest digest(const Game& game) {
    MatchDigest out{};
    auto part = [&out](MatchPart p, const Hash& h) {
        out[static_cast<std::size_t>(p)] = h.value();
    };
    {
        Hash h;
        hero(h, *game.player);
        part(MatchPart::hero, h);
    }
    {
        Hash h;
        game.enemies.each([&h](const auto& e) { foe(h, *e); });
        part(MatchPart::foes, h);
    }
    {
        Hash h;
        h.u64(game.shots.size());
        game.shots.each([&h](const auto& s) { shot(h, *s); });
        h.u64(game.enemy_shots.size());
        game.enemy_shots.each([&h](const auto& s) { shot(h, *s); });
        h.u64(game.hearts.size());
        game.hearts.each([&h](const auto& p) { h.vec(p->pos).num(p->t).num(p->life); });
        h.u64(game.world.props.size());
        game.world.props.each(
            [&h](const auto& p) { h.i64(static_cast<int>(p->kind)).rect(p->hitbox); });
        part(MatchPart::field, h);
    }
    {
        Hash h;
        h.i64(game.score).i64(game.kills).i64(game.wave).i64(static_cast<int>(game.state));
        h.num(game.timer).num(game.time).num(game.wave_time).num(game.end_timer);
        h.i64(game.result ? static_cast<int>(*game.result) : -1).i64(game.paused);
        h.i64(game.finished).i64(game.card);
        for (const std::string& o : game.offer) h.text(o);
        for (const auto& [key, n] : game.taken) h.text(key).i64(n);
        h.vec(game.camera).num(game.shake.power);
        if (game.spawner) {
            h.num(game.spawner->timer).u64(game.spawner->queue.size());
            for (EnemyKind k : game.spawner->queue) h.i64(static_cast<int>(k));
        }
        part(MatchPart::progress, h);
    }
    part(MatchPart::match_rng, Hash().u64(game.rng.seed()).u64(game.rng.draws()));
    part(MatchPart::ambient_rng, Hash().u64(game.ambient.seed()).u64(game.ambient.draws()));
    return out;
}

}  // namespace vontrel
