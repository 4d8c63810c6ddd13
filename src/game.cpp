// The match's flow: construction, waves, cards, the outcome, events, controls and the order of
// one frame. Combat lives in game_combat.cpp, drawing in game_draw.cpp.
#include "game.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <stdexcept>

#include "app.h"
#include "boss.h"

namespace vontrel {

namespace {

constexpr double BIG_SHADOW_ALPHA = 120;

// own is filled only when no generator was given; a given one stays the caller's. In the class,
// own_rng_ has to be declared before rng, because members are initialised in that order and this
// call writes to it.
Rng* own_or_given(std::unique_ptr<Rng>& own, Rng* given) {
    if (given) return given;
    own = std::make_unique<Rng>(Rng::from_entropy());
    return own.get();
}

}  // namespace

Game::Game(App& app_, int first_wave, Rng* given)
    : app(app_),
      audio(*app_.audio),
      lang(app_.lang),
      rng(*own_or_given(own_rng_, given)),
      walls(std::span<const Rect>(world.walls)),
      obstacles(world.obstacles()),
      player(std::make_shared<Player>(world.center)),
      camera(player->pos - Vector(WIDTH / 2.0, HEIGHT / 2.0)),
      wave(first_wave),
      pause_menu({{"resume", app_.lang("resume")}, {"to_menu", app_.lang("to_menu")}},
                 {SCREEN_W / 2, 300}),
      smoke(assets::strip("fx/smoke.png", 32)),
      arc(assets::strip("fx/arc.png", 38)),
      ball(assets::strip("fx/energy_ball.png", 16)),
      shuriken(assets::strip("fx/shuriken.png", 16)),
      rock_bits(assets::strip("fx/rock.png", 16)) {
    clamp_camera();
    // The cached shadow stays opaque; the match draws see-through copies.
    shadow = assets::image("chars/shadow.png").copy();
    shadow.set_alpha(BIG_SHADOW_ALPHA);
    big_shadow = shadow.scale_by(2);
    // Set again on the scaled picture, so the result does not depend on scale_by carrying the
    // alpha over.
    big_shadow.set_alpha(BIG_SHADOW_ALPHA);
    start_wave();
}

Game::~Game() = default;

// ---- Waves ------------------------------------------------------------------------------

void Game::start_wave() {
    state = "intro";
    timer = INTRO_TIME;
    // wave must hold its new number by now: the spawner and the choice of music both depend on it.
    spawner = std::make_unique<Spawner>(wave, rng);
    // The clock runs through the intro as well, so that time counts against the speed bonus.
    wave_time = 0;
    const bool last = wave == WAVES_TOTAL;
    audio.music(last ? "boss" : "battle");
    audio.play(last ? "boss_appear" : "wave_start");
}

void Game::finish_wave() {
    log.push_back({wave, rounded_tenth(wave_time), player->hp});
    // Wave 3 cleared in 40 s gives 100 * 3 + 50 * 3 = 450; from 90 s on only the first part is
    // left.
    const std::int64_t bonus = 100 * wave + std::max(0, trunc_int(90 - wave_time)) * 3;
    score += bonus;
    texts.add(std::make_shared<FloatText>("+" + std::to_string(bonus), player->pos + Vector(0, -30),
                                          GOLD, 20, 1.4));
    if (wave == WAVES_TOTAL) {
        // Leaves state at "fight"; the result set by end keeps update from finishing the wave a
        // second time.
        end("victory");
        return;
    }
    state = "clear";
    timer = WAVE_BREAK;
    audio.play("wave_clear");
}

void Game::open_upgrades() {
    // The cards are drawn for the coming wave while wave still holds the finished one; choose
    // raises it. With no cards to show, "next" lets update start the wave on its following frame.
    // The qualified name is needed because the member offer hides the function.
    offer = vontrel::offer(*player, taken, wave + 1, rng);
    card = 0;
    state = offer.empty() ? "next" : "upgrade";
}

void Game::choose(int index) {
    // Key 3 with two cards on offer ends here without effect. The state is not checked, so callers
    // must make sure it is "upgrade".
    if (index < 0 || index >= static_cast<int>(offer.size())) return;
    apply(offer[static_cast<std::size_t>(index)], *player, taken);
    audio.play("power_up");
    ++wave;
    start_wave();
}

void Game::end(const std::string& outcome) {
    // The first outcome stands. damage_player tests result too, so a late hit through it cannot
    // turn a victory into a death.
    if (result) return;
    result = outcome;
    end_timer = END_TIME;
    if (outcome == "victory") {
        score += 2000 + player->hp * 50;
        audio.play("victory");
    } else {
        audio.play("game_over");
        effects.add(std::make_shared<Effect>(smoke, player->pos + Vector(0, -6), 12));
    }
    audio.fadeout(1500);
}

// ---- Input ------------------------------------------------------------------------------

void Game::handle(const Event& event) {
    // While paused, the menu takes the event and nothing falls through to cards or weapons.
    if (paused) {
        const std::optional<std::string> chosen = pause_menu.handle(event, audio);
        if (chosen == "resume" ||
            is_key(event, {Key::escape, Key::p, Key::pad_start, Key::pad_back})) {
            paused = false;
        } else if (chosen == "to_menu") {
            app.to_menu();
        }
        return;
    }
    if (is_key(event, {Key::escape, Key::p, Key::pad_start}) && !result) {
        paused = true;
        pause_menu.index = 0;
        audio.play("menu_back");
        return;
    }
    const int cards = static_cast<int>(offer.size());
    if (event.type == Event::Type::key_down && state == "upgrade") {
        switch (event.key) {
            case Key::num1:
            case Key::keypad1:
                choose(0);
                break;
            case Key::num2:
            case Key::keypad2:
                choose(1);
                break;
            case Key::num3:
            case Key::keypad3:
                choose(2);
                break;
            case Key::left:
            case Key::a:
                // Adding cards keeps the remainder from going negative: from card 0 of 3, (-1 + 3)
                // % 3 = 2. cards is not zero here, since open_upgrades enters "upgrade" only with
                // an offer.
                card = ((card - 1) % cards + cards) % cards;
                audio.play("menu_move");
                break;
            case Key::right:
            case Key::d:
                card = (card + 1) % cards;
                audio.play("menu_move");
                break;
            case Key::enter:
            case Key::space:
            case Key::keypad_enter:
                choose(card);
                break;
            default:
                break;
        }
        // Ends every key press during the choice, so 1 to 3 do not also switch weapons below.
        return;
    }
    if (is_key(event, {Key::q, Key::tab, Key::pad_next, Key::pad_prev})) {
        if (player->switch_weapon(event.key == Key::pad_prev ? -1 : 1)) audio.play("switch");
        return;
    }
    if (is_key(event, {Key::num1, Key::num2, Key::num3})) {
        // Relies on num1 to num3 having consecutive values: num2 gives index 1.
        if (player->switch_to(static_cast<int>(event.key) - static_cast<int>(Key::num1)))
            audio.play("switch");
        return;
    }
    if (event.type == Event::Type::mouse_wheel && state != "upgrade") {
        if (player->switch_weapon(event.wheel > 0 ? -1 : 1)) audio.play("switch");
        return;
    }
    if (event.type == Event::Type::mouse_motion && state == "upgrade") {
        const std::vector<Rect> rects = card_rects(cards);
        for (std::size_t i = 0; i < rects.size(); ++i)
            if (rects[i].collidepoint(event.pos)) card = static_cast<int>(i);
        return;
    }
    if (event.type == Event::Type::mouse_down && event.button == 1 && state == "upgrade") {
        const std::vector<Rect> rects = card_rects(cards);
        for (std::size_t i = 0; i < rects.size(); ++i)
            if (rects[i].collidepoint(event.pos)) choose(static_cast<int>(i));
    }
}

Controls Game::read_controls() const {
    using platform::key_held;
    Controls c;
    c.move.x = (key_held(Key::d) || key_held(Key::right) ? 1 : 0) -
               (key_held(Key::a) || key_held(Key::left) ? 1 : 0);
    c.move.y = (key_held(Key::s) || key_held(Key::down) ? 1 : 0) -
               (key_held(Key::w) || key_held(Key::up) ? 1 : 0);
    const bool mouse = platform::mouse_held(1) && app.window().has_mouse_focus();
    c.attack = mouse || key_held(Key::space) || key_held(Key::j);
    // Window pixels divided by the scale become view pixels; adding the camera makes them world
    // coordinates, the space of player->pos.
    if (mouse) c.target = platform::mouse_position(app.window()) / SCALE + camera;

    // A gamepad walks when the keys do not; its right stick aims and strikes where it points,
    // its south button and right trigger strike along the hero's aim.
    const platform::PadState pad = platform::pad_state();
    if (c.move == Vector()) c.move = pad.walk();
    if (pad.right != Vector()) {
        c.attack = true;
        // A point one unit from the hero is enough to give a direction; a held mouse button keeps
        // its own target.
        if (!mouse) c.target = player->pos + pad.right.normalize();
    }
    c.attack = c.attack || pad.south || pad.right_trigger >= platform::TRIGGER_PRESS;
    return c;
}

// ---- Services to the actors -------------------------------------------------------------

bool Game::damage_player(int amount, const Vector& source) {
    if (result) return false;
    // The return value tells whether the blow counted; Boss::think uses it to stop a slash after
    // its first real hit.
    if (!player->hurt(amount, source)) return false;
    audio.play("player_hurt");
    shake.add(3);
    if (player->dead) end("dead");
    return true;
}

void Game::enemy_shot(const Vector& pos, const Vector& velocity, int damage) {
    enemy_shots.add(std::make_shared<Projectile>(shuriken, pos, velocity, damage, 2.6,
                                                 Projectile::DEFAULT_KNOCK, 3, true));
    audio.play("enemy_shoot");
}

// ---- One frame --------------------------------------------------------------------------

void Game::update(double dt, std::optional<Controls> controls) {
    if (paused) return;
    if (result) {
        end_timer -= dt;  // real time
        // Everything below, the wave clock included, runs slowed after the outcome, while
        // end_timer has already taken the full dt.
        dt *= END_SLOWDOWN;
        if (end_timer <= 0) {
            app.show_results(*this);
            return;
        }
    }
    time += dt;
    wave_time += dt;
    Controls c = controls ? *controls : read_controls();
    if (state == "upgrade" || result) {
        c.move = Vector();
        c.attack = false;
    }
    player->update(dt, c.move, obstacles);
    if (c.attack) attack(c.target);

    if (state == "intro") {
        timer -= dt;
        if (timer <= 0) state = "fight";
    } else if (state == "fight") {
        int alive = 0;
        // The boss is left out of the count given to the spawner, yet enemies.empty() below still
        // waits for it.
        enemies.each([&](const auto& e) { alive += e->boss ? 0 : 1; });
        for (const Release& r : spawner->update(dt, alive, player->pos, world.spawns))
            add_enemy(r.kind, r.pos);
        // An empty arena alone is not enough, since more releases may follow; summoned helpers
        // also sit in enemies and have to fall too.
        if (spawner->done() && enemies.empty() && !result) finish_wave();
    } else if (state == "clear") {
        timer -= dt;
        if (timer <= 0) open_upgrades();
    } else if (state == "next") {
        ++wave;
        start_wave();
    }

    for (const auto& e : enemies.sprites()) e->update(dt, *this);
    separate();
    // Bounds come after the steps and knockback of the enemies and after separate, so
    // contact_damage works on the corrected positions.
    player->keep_inside(world.inner);
    enemies.each([&](const auto& e) { e->keep_inside(world.inner); });
    contact_damage();
    update_shots(dt);
    effects.update(dt);
    texts.update(dt);

    const Rect reach = player->hitbox.inflate(6, 10);
    for (const auto& heart : hearts.sprites()) {
        heart->update(dt, player->pos);
        // heal comes last because it has the effect: it runs only for a live heart within reach,
        // and a false answer leaves the heart lying.
        if (heart->alive() && heart->rect.colliderect(reach) && player->heal(4)) {
            audio.play("heal");
            heart->kill();
        }
    }
    follow(dt);
}

// ---- Arrival ----------------------------------------------------------------------------

void Game::add_enemy(std::string_view kind, const Vector& pos) {
    std::shared_ptr<Enemy> enemy;
    if (kind == "boss") {
        boss = std::make_shared<Boss>(pos);
        enemy = boss;
    } else {
        enemy = make(kind, pos, hp_multiplier(wave));
        if (!enemy) throw std::invalid_argument("no enemy kind \"" + std::string(kind) + "\"");
    }
    // Set after construction, so constructors cannot read it; Bat takes its swing phase and
    // Skeleton its circling side from it.
    enemy->identity = next_identity_++;
    enemies.add(enemy);
    effects.add(std::make_shared<Effect>(smoke, Vector(pos.x, pos.y - 4), 10));
}

void Game::summon(std::span<const std::string_view> kinds, const Vector& near) {
    const Rect& inner = world.inner;
    for (std::string_view kind : kinds) {
        const double angle = rng.random() * 2 * std::numbers::pi;
        // Each helper starts 40 px from near at a random angle, then is pulled at least 8 px
        // inside the inner rect. std::clamp needs that rect to measure 16 px or more each way.
        Vector p = near + Vector(std::cos(angle), std::sin(angle)) * 40;
        p.x = std::clamp(p.x, inner.left() + 8.0, inner.right() - 8.0);
        p.y = std::clamp(p.y, inner.top() + 8.0, inner.bottom() - 8.0);
        add_enemy(kind, p);
    }
}

}  // namespace vontrel
