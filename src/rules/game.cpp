// The match's flow: construction, waves, cards, the outcome, the player's orders and the order
// of one frame. Combat lives in game_combat.cpp.
#include "rules/game.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "rules/boss.h"
#include "rules/maths.h"

namespace vontrel {

namespace {

// Returns the caller's generator when there is one, leaving `own` empty. Otherwise it fills `own`,
// which must outlive every use of the returned pointer.
Rng* own_or_given(std::unique_ptr<Rng>& own, Rng* given) {
    if (given) return given;
    own = std::make_unique<Rng>(Rng::from_entropy());
    return own.get();
}

}  // namespace

// Members are built in the order game.h declares them, and this list leans on it: own_rng_ exists
// before own_or_given fills it, the world before the obstacles read from it, the hero before the
// camera, and the clamped tier before the danger worked out from it.
Game::Game(int first_wave, Rng* given, std::optional<std::uint64_t> ambient_seed, int tier_)
    : rng(*own_or_given(own_rng_, given)),
      ambient(ambient_seed ? Rng(*ambient_seed) : Rng::from_entropy()),
      walls(std::span<const Rect>(world.walls)),
      obstacles(world.obstacles()),
      player(std::make_shared<Player>(world.center)),
      camera(player->pos - Vector(WIDTH / 2.0, HEIGHT / 2.0)),
      wave(first_wave),
      tier(std::clamp(tier_, 0, TIER_TOP)),
      danger(vontrel::danger(tier)) {
    tally.seed = rng.seed();
    tally.ambient_seed = ambient.seed();
    clamp_camera();
    start_wave();
}

Game::~Game() = default;

// ---- Waves ------------------------------------------------------------------------------

void Game::skip_to(int first) {
    // The constructor has already started its own wave, so 1 or less leaves that one running.
    if (first <= 1) return;
    wave = std::min(first, WAVE_LIMIT);
    endless = wave > WAVES_TOTAL;  // past the ten, only endless waves are left
    start_wave();
}

// Callers set `wave` first: the spawner's queue and the music both follow from it.
void Game::start_wave() {
    state = MatchState::intro;
    timer = INTRO_TIME;
    spawner = std::make_unique<Spawner>(wave, rng, danger.crowd);
    // advance() adds to this in every state, so the time finish_wave() logs includes the intro.
    wave_time = 0;
    const bool last = boss_wave(wave);
    cues.music(last ? "boss" : "battle");
    cues.sound(last ? "boss_appear" : "wave_start");
}

void Game::finish_wave() {
    log.push_back({wave, rounded_tenth(wave_time), player->hp});
    // One empty slot for each finished wave. choose() fills the last one; it stays empty when no
    // card is taken.
    tally.cards.emplace_back();
    const std::int64_t bonus = wave_bonus(wave, wave_time);
    score += bonus;
    cues.text("wave_bonus", player->pos, static_cast<double>(bonus));
    // Endless play passes the first test by, so there only WAVE_LIMIT ends the match by victory.
    // The wave bonus is already in the score that end() records.
    if ((wave == WAVES_TOTAL && !endless) || wave >= WAVE_LIMIT) {
        end(Outcome::victory);
        return;
    }
    state = MatchState::clear;
    timer = WAVE_BREAK;
    cues.sound("wave_clear");
}

void Game::open_upgrades() {
    // `wave` is still the finished one here, so the cards are dealt for the wave about to come.
    offer = deal_cards(*player, taken, wave + 1, rng);
    card = 0;
    // With nothing to offer, advance() moves on to the next wave by itself in the following frame.
    state = offer.empty() ? MatchState::next : MatchState::upgrade;
}

void Game::choose(int index) {
    if (index < 0 || index >= static_cast<int>(offer.size())) return;
    const UpgradeId chosen = offer[static_cast<std::size_t>(index)];
    const int before = player->hp;
    apply(chosen, *player, taken);
    // Measured as the change in hp, so only quarters really gained count; a card that lowers hp
    // adds nothing.
    tally.healed += std::max(0, player->hp - before);
    if (!tally.cards.empty()) tally.cards.back() = chosen;
    cues.sound("power_up");
    ++wave;
    start_wave();
}

void Game::end(Outcome outcome) {
    // The first outcome stands: a hit landing after the victory cannot turn it into a defeat.
    if (result) return;
    result = outcome;
    end_timer = END_TIME;
    if (outcome == Outcome::victory) {
        // The victory bonus is paid once. An endless run that later reaches WAVE_LIMIT keeps the
        // score recorded for the ten waves.
        if (!ten_waves_score) {
            score += victory_bonus(player->hp);
            ten_waves_score = score;
        }
        cues.sound("victory");
    } else {
        cues.sound("game_over");
        cues.puff(player->pos + Vector(0, -6), 12);
    }
    cues.fade(1500);
}

void Game::carry_on() {
    // `finished` is set only once end_timer has run out, so the order does nothing during the
    // slowed ending.
    if (endless || result != Outcome::victory || !finished) return;
    endless = true;
    result.reset();
    finished = false;
    end_timer = 0;
    // finish_wave() left the state at fight when it ended the match. Were it kept, the empty field
    // would finish the same wave again and pay its bonus twice.
    state = MatchState::clear;
    timer = WAVE_BREAK;
    cues.music("battle");
}

std::optional<Outcome> Game::outcome() const {
    // Checked before `result`, so a hero who falls in wave 13 after winning the ten still counts
    // as victorious.
    if (ten_waves_score) return Outcome::victory;
    return result;
}

// ---- Orders -----------------------------------------------------------------------------

void Game::command(const Command& order) {
    using Type = Command::Type;
    // Told before any check, so the listener also hears of orders that are ignored below.
    if (listener) listener->ordered(order);
    switch (order.type) {
        case Type::pause:
            if (paused || result) return;
            paused = true;
            cues.sound("menu_back");
            return;
        case Type::focus_pause:
            if (!result) paused = true;
            return;
        case Type::resume:
            paused = false;
            return;
        case Type::leave:
            leave = true;
            return;
        case Type::carry_on:
            carry_on();
            return;
        default:
            break;
    }
    // The orders handled above work during a pause; those for cards and weapons stop here.
    if (paused) return;
    const int cards = static_cast<int>(offer.size());
    if (state == MatchState::upgrade) {
        // Keeps the remainders below from dividing by zero.
        if (cards == 0) return;
        switch (order.type) {
            case Type::take_card:
                choose(order.index);
                break;
            case Type::point_card:
                if (order.index >= 0 && order.index < cards) card = order.index;
                break;
            case Type::next_card:
                card = (card + 1) % cards;
                cues.sound("menu_move");
                break;
            case Type::previous_card:
                // The remainder of a negative number is negative in C++, hence the added `cards`:
                // from card 0 of 3, -1 % 3 is -1, plus 3 is 2, the last card.
                card = ((card - 1) % cards + cards) % cards;
                cues.sound("menu_move");
                break;
            default:
                break;  // the weapons wait for the next wave
        }
        return;
    }
    bool switched = false;
    if (order.type == Type::weapon_slot) switched = player->switch_to(order.index);
    if (order.type == Type::next_weapon) switched = player->switch_weapon(1);
    if (order.type == Type::previous_weapon) switched = player->switch_weapon(-1);
    if (switched) cues.sound("switch");
}

// ---- Services to the actors -------------------------------------------------------------

void Game::close_the_ways(bool thorough) {
    const std::span<const Rect> now = obstacles;
    // The sizes are compared first because std::equal is given no end for the second list and
    // would read past a shorter one.
    if (now.size() == paths_closed_by_.size() &&
        (!thorough || std::equal(now.begin(), now.end(), paths_closed_by_.begin())))
        return;
    paths_.close(obstacles);
    boss_paths_.close(obstacles);
    // A copy, since break_rock() replaces `obstacles` and a view of the old ones would not last.
    paths_closed_by_.assign(now.begin(), now.end());
}

FlowField& Game::ways_for(const Enemy& foe) {
    close_the_ways(false);
    FlowField& field = foe.boss ? boss_paths_ : paths_;
    field.aim_at(player->pos);  // made again only in another tile
    return field;
}

bool Game::sees_hero(const Enemy& foe) {
    const FlowField& field = ways_for(foe);
    return field.sees(field.tile_of(foe.pos));
}

Vector Game::way_to_hero(const Enemy& foe) {
    if (foe.flying) return foe.direction_to(*player);
    return ways_for(foe).way_from(foe.pos).value_or(Vector());
}

bool Game::damage_player(int amount, const Vector& source, Hurt from) {
    // Once the match is decided no more hits land, so foes still touching a fallen hero in the
    // same frame do nothing.
    if (result) return false;
    const int before = player->hp;
    if (!player->hurt(amount + danger.blow + endless_blow(wave), source)) return false;
    tally.hurt_by(from, before - player->hp);
    cues.sound("player_hurt", player->pos);
    shake.add(3);
    if (player->dead) end(Outcome::dead);
    return true;
}

void Game::enemy_shot(const Vector& pos, const Vector& velocity, int damage, Hurt from) {
    auto star = make_pooled<Projectile>(shot_pool_, ShotKind::star, pos, velocity, damage, 2.6,
                                        Projectile::DEFAULT_KNOCK, 3);
    // Carried by the star until update_shots() passes it to damage_player() for the tally.
    star->source = from;
    enemy_shots.add(star);
    cues.sound("enemy_shoot", pos);
}

// ---- One frame --------------------------------------------------------------------------

void Game::update(double dt, const Controls& controls) {
    advance(dt, controls);
    // Gets the frame's own dt and controls, before any slowdown or blanking, and is told of paused
    // frames too.
    if (listener) listener->stepped(dt, controls, *this);
}

void Game::advance(double dt, const Controls& controls) {
    if (paused || finished) return;
    // The shake wears off in real time, also while the world runs slowly after the outcome.
    const double real_dt = dt;
    if (result) {
        end_timer -= dt;  // real time
        // The world slows but end_timer does not: 2.0 real seconds at 0.35 show 0.7 seconds of
        // play.
        dt *= END_SLOWDOWN;
        if (end_timer <= 0) {
            finished = true;
            return;
        }
    }
    time += dt;
    wave_time += dt;
    Controls c = controls;
    // The hero neither walks nor strikes while cards are up or after the outcome, though the rest
    // of the world still moves.
    if (state == MatchState::upgrade || result) {
        c.move = Vector();
        c.attack = false;
    }
    player->update(dt, c.move, obstacles);
    if (c.attack) attack(c.target);

    if (state == MatchState::intro) {
        timer -= dt;
        if (timer <= 0) state = MatchState::fight;
    } else if (state == MatchState::fight) {
        int alive = 0;
        // The boss is left out of the count the spawner gets.
        enemies.each([&](const auto& e) { alive += e->boss ? 0 : 1; });
        for (const Release& r : spawner->update(dt, alive, player->pos, world.spawns))
            add_enemy(r.kind, r.pos);
        // Foes felled by this frame's attack count already; those felled by shots further down end
        // the wave a frame later. A decided match finishes no wave.
        if (spawner->done() && enemies.empty() && !result) finish_wave();
    } else if (state == MatchState::clear) {
        timer -= dt;
        if (timer <= 0) open_upgrades();
    } else if (state == MatchState::next) {
        ++wave;
        start_wave();
    }

    // Comes after the hero's attack, which may have broken a rock, and before any foe asks its
    // way.
    close_the_ways(true);
    for (const auto& e : enemies.sprites())
        if (e->alive()) e->update(dt, *this);  // the walk is over a snapshot: only foes in play
    separate();
    // The pushes of separate() may carry a foe over the edge, so everyone is brought back inside
    // before contacts are measured.
    player->keep_inside(world.inner);
    enemies.each([&](const auto& e) { e->keep_inside(world.inner); });
    contact_damage();
    update_shots(dt);
    cues.step(dt);

    const Rect reach = player->hitbox.inflate(6, 10);
    for (const auto& heart : hearts.sprites()) {
        heart->update(dt, player->pos);
        const int before = player->hp;
        // heal() is tried only on a heart within reach, and a heart it refuses stays on the floor.
        if (heart->alive() && heart->rect.colliderect(reach) && player->heal(4)) {
            ++tally.hearts;
            tally.healed += player->hp - before;
            cues.sound("heal");
            heart->kill();
        }
    }
    follow(dt);
    shaken = shake.offset(real_dt, ambient);
}

// ---- Camera ----------------------------------------------------------------------------

void Game::clamp_camera() {
    // The upper bound is applied last, so it would win if the world were narrower than the view.
    camera.x = std::min(std::max(camera.x, 0.0), static_cast<double>(world.width - WIDTH));
    camera.y = std::min(std::max(camera.y, 0.0), static_cast<double>(world.height - HEIGHT));
}

void Game::follow(double dt) {
    const Vector goal = player->pos - Vector(WIDTH / 2.0, HEIGHT / 2.0);
    // A frame of 1/60 s covers about 13% of the gap; from 0.125 s on, the cap lands the camera on
    // the goal instead of beyond it.
    camera += (goal - camera) * std::min(1.0, dt * CAMERA_EASE);
    clamp_camera();
}

// ---- Arrival ----------------------------------------------------------------------------

void Game::add_enemy(EnemyKind kind, const Vector& pos) {
    std::shared_ptr<Enemy> enemy;
    // At tier 0 within the ten waves every factor below is 1, and the numbers are exact.
    const double tougher = danger.health * endless_health(wave);
    // The boss takes its own factors in place of hp_multiplier(); `back` is 1 while boss_returns()
    // gives 0.
    if (kind == EnemyKind::boss) {
        const double back = 1 + ENDLESS_BOSS_GROWTH * boss_returns(wave);
        boss = std::make_shared<Boss>(pos, tougher * danger.boss * back);
        enemy = boss;
    } else {
        enemy = make_enemy(kind, pos, ambient, hp_multiplier(wave) * tougher);
    }
    enemy->speed *= danger.speed;
    // Numbers rise in order of arrival and are not reused within a match.
    enemy->identity = next_identity_++;
    enemies.add(enemy);
    tally.foes(enemies.size());
    cues.puff(Vector(pos.x, pos.y - 4), 10);
}

void Game::summon(std::span<const EnemyKind> kinds, const Vector& near) {
    const Rect& inner = world.inner;
    for (EnemyKind kind : kinds) {
        // One draw from the match generator per foe, so the number summoned shifts every later
        // draw.
        const double angle = rng.random() * 2 * std::numbers::pi;
        Vector p = near + Vector(maths::cos(angle), maths::sin(angle)) * 40;
        // Keeps the foe 8 pixels within the arena, which may bring it nearer than the 40 pixels of
        // the circle.
        p.x = std::clamp(p.x, inner.left() + 8.0, inner.right() - 8.0);
        p.y = std::clamp(p.y, inner.top() + 8.0, inner.bottom() - 8.0);
        add_enemy(kind, p);
    }
}

}  // namespace vontrel
