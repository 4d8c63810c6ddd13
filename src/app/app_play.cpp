// The play screen: the player's devices (or the auto-player) become the match's controls and
// orders; the pause menu lives here, over the match.
#include "app/app.h"
#include "app/play_input.h"
#include "rules/bot.h"
#include "rules/game.h"
#include "rules/replay.h"
#include "rules/ticks.h"
#include "view/ui.h"

namespace vontrel {

PlayScene::PlayScene(App& app_, std::shared_ptr<Game> match)
    : Scene(app_),
      game(std::move(match)),
      view(*game, app_.lang),
      pause_menu({{"resume", app_.lang("resume")}, {"to_menu", app_.lang("to_menu")}},
                 {SCREEN_W / 2, 300}),
      leave_menu({{"stay", app_.lang("leave_no")}, {"leave", app_.lang("leave_yes")}},
                 {SCREEN_W / 2, 320}, 200, 40, Menu::Layout::row) {
    // The hint beside the weapon slots names the player's own key; the auto-player keeps Q.
    if (!app.bot) {
        const std::vector<int> next = app.data.keys.keys(Action::next_weapon);
        view.switch_key = next.empty() ? "" : key_text(app.lang, next.front());
        view.enter_key = key_text(app.lang, platform::scancode_of(Key::enter));
    }
}

void PlayScene::send(const Command& order) {
    orders_.push_back(order);
}

std::optional<Command> PlayScene::order_for(const Event& event) const {
    using Type = Command::Type;
    if (game->state == MatchState::upgrade) {
        if (event.type == Event::Type::mouse_motion || event.type == Event::Type::mouse_down) {
            if (event.type == Event::Type::mouse_down && event.button != 1) return std::nullopt;
            const std::vector<Rect> rects = card_rects(static_cast<int>(game->offer.size()));
            const Type type =
                event.type == Event::Type::mouse_down ? Type::take_card : Type::point_card;
            for (std::size_t i = 0; i < rects.size(); ++i)
                if (rects[i].collidepoint(event.pos)) return Command{type, static_cast<int>(i)};
            return std::nullopt;
        }
        if (event.type != Event::Type::key_down) return std::nullopt;
        switch (event.key) {
            case Key::num1:
            case Key::keypad1:
                return Command{Type::take_card, 0};
            case Key::num2:
            case Key::keypad2:
                return Command{Type::take_card, 1};
            case Key::num3:
            case Key::keypad3:
                return Command{Type::take_card, 2};
            case Key::left:
            case Key::a:
                return Command{Type::previous_card};
            case Key::right:
            case Key::d:
                return Command{Type::next_card};
            case Key::enter:
            case Key::space:
            case Key::keypad_enter:
                return Command{Type::take_card, game->card};
            default:
                return std::nullopt;  // the weapon keys too: the cards are up
        }
    }
    if (is_key(event, {Key::pad_next})) return Command{Type::next_weapon};
    if (is_key(event, {Key::pad_prev})) return Command{Type::previous_weapon};
    if (event.type == Event::Type::key_down) return key_order(app.data.keys, event.scancode);
    if (event.type == Event::Type::mouse_wheel)
        return Command{event.wheel > 0 ? Type::previous_weapon : Type::next_weapon};
    return std::nullopt;
}

PlayScene::Overlay PlayScene::overlay() const {
    if (game->paused) return asking ? Overlay::question : Overlay::pause;
    if (game->state == MatchState::upgrade && !game->result) return Overlay::cards;
    return Overlay::none;
}

void PlayScene::handle_paused(const Event& event) {
    // The keys that pause resume, or step back from the question; they choose nothing.
    const bool back = is_key(event, {Key::escape, Key::pad_start, Key::pad_back}) || pauses(event);
    if (asking) {
        std::optional<std::string> chosen;
        if (back) {
            app.audio->play("menu_back");
            chosen = "stay";
        } else if (gate.admits(event)) {
            chosen = leave_menu.handle(event, *app.audio);
        }
        if (chosen == "stay") {
            // Back to the pause menu, on its leaving row: a menu seen before, taking presses.
            asking = false;
            gate = ScreenGate();
        }
        if (chosen == "leave") send({Command::Type::leave});
        return;
    }
    if (back) {
        send({Command::Type::resume});
        return;
    }
    if (!gate.admits(event)) return;
    const std::optional<std::string> chosen = pause_menu.handle(event, *app.audio);
    if (chosen == "resume") {
        send({Command::Type::resume});
    } else if (chosen == "to_menu") {
        asking = true;
        leave_menu.index = 0;
        gate.open(held_now());
    }
}

void PlayScene::handle(const Event& event) {
    if (game->paused) {
        handle_paused(event);
        return;
    }
    const std::optional<Command> order = order_for(event);
    // On the cards their own keys keep their roles, whatever else they are bound to.
    const bool cards = game->state == MatchState::upgrade;
    if ((is_key(event, {Key::escape, Key::pad_start}) || (pauses(event) && !(cards && order))) &&
        !game->result) {
        pause_menu.index = 0;
        send({Command::Type::pause});
        return;
    }
    if (order && (!cards || gate.admits(event))) send(*order);
}

bool PlayScene::pauses(const Event& event) const {
    return event.type == Event::Type::key_down && pause_key(app.data.keys, event.scancode);
}

Controls PlayScene::read_controls() const {
    Controls c = key_controls(app.data.keys, platform::scancode_held);
    const bool mouse = platform::mouse_held(1) && app.window().has_mouse_focus();
    c.attack = mouse || c.attack;
    if (mouse) c.target = platform::mouse_position(app.window()) / SCALE + game->camera;

    // A gamepad walks when the keys do not; its right stick aims and strikes where it points,
    // its south button and right trigger strike along the hero's aim.
    const platform::PadState pad = platform::pad_state();
    if (c.move == Vector()) c.move = pad.walk();
    if (pad.right != Vector()) {
        c.attack = true;
        if (!mouse) c.target = game->player->pos + pad.right.normalize();
    }
    c.attack = c.attack || pad.south || pad.right_trigger >= platform::TRIGGER_PRESS;
    add_touch(c, touch, game->player->pos);
    if (app.data.auto_attack) auto_attack(c, *game);
    // Rounded here, before the match sees them, so that a replay keeps exactly what was used.
    c.move = replay::quantise_move(c.move);
    if (c.target) c.target = replay::quantise_point(*c.target);
    return c;
}

void PlayScene::update(double dt) {
    // The hints name the keys of the device in hand; the auto-player's stay the keyboard's.
    if (!app.bot) view.input = app.input;
    // The auto-player's controls replace only the devices; events still arrive.
    const std::vector<Command> orders = std::move(orders_);
    orders_.clear();
    const Overlay before = overlay();
    // The frame's time in ticks: at most MAX_TICKS_PER_FRAME of them, the orders before the
    // first, the devices read once and held through each. The auto-player plays every tick as
    // it does in an unattended run. While paused the ticks go on and nothing moves, so a pause
    // leaves no time behind to catch up on.
    // A person may slow the match down; the auto-player always plays at full speed.
    ticks.set_share(app.bot ? 1.0 : app.data.game_speed / 100.0);
    const int due = ticks.advance(dt);
    last_ticks = due;
    if (due > 0 && ticks.share() < 1) game->assisted = true;
    // A frame given its time shows the newest tick; a measured one, the way between the last two.
    const bool between = !app.time_given;
    if (!between) view.forget();
    std::optional<Controls> held;
    int left = due;
    play_ticks(
        *game, due, orders,
        [&](const Game&) {
            if (app.bot) return app.bot->controls(*game);
            if (!held) held = read_controls();
            return *held;
        },
        [&](const Game& g) {
            // Only the tick before the last counts for the picture.
            if (between && --left == 0) view.remember(g);
        });
    alpha = between ? ticks.alpha() : 1.0;
    if (!game->paused) asking = false;
    // The auto-player hands its orders in directly and needs no gate.
    if (!app.bot) {
        const Overlay now = overlay();
        if (now == before)
            gate.update(dt, held_now());
        else if (now == Overlay::none || (now == Overlay::cards && before == Overlay::pause))
            gate = ScreenGate();  // back to the fight, or to cards already seen before the pause
        else
            gate.open(held_now());
    }
    view.damage_numbers = app.data.damage_numbers;
    view.take_cues(*game, app.audio.get());
    if (game->leave) {
        app.to_menu();
        return;
    }
    if (game->finished) app.show_results(*game);
}

void PlayScene::draw_world(Surface& world, double) {
    view.draw_world(world, *game, app.data.pictures(), alpha);
}

bool PlayScene::fighting() const {
    return !game->paused && !game->result && game->state != MatchState::upgrade;
}

bool PlayScene::touch_drawn() const {
    return app.touch_shown && !app.bot && fighting();
}

bool PlayScene::handle_touch(const Event& event) {
    if (app.bot) return false;
    // Fingers already down are followed whatever the match is doing, so none stays held.
    if (event.type == Event::Type::finger_move) {
        touch.move(event.finger, event.pos);
        return true;
    }
    if (event.type == Event::Type::finger_up) {
        touch.up(event.finger);
        return true;
    }
    if (!fighting()) return false;  // the pause menu and the cards take taps
    const int weapons = static_cast<int>(game->player->weapons.size());
    const TouchPad::Press press = touch.down(event.finger, event.pos, weapons);
    if (press.kind == TouchPad::Press::Kind::pause) {
        pause_menu.index = 0;
        send({Command::Type::pause});
    } else if (press.kind == TouchPad::Press::Kind::weapon) {
        send({Command::Type::weapon_slot, press.slot});
    }
    return true;
}

void PlayScene::draw_ui(Surface& screen) {
    view.draw_ui(screen, *game);
    if (touch_drawn()) draw_touch(screen, touch);
    if (!game->paused) return;
    dim(screen, 150);
    text(screen, app.lang("pause"), {SCREEN_W / 2, 200}, LARGE, WHITE, Anchor::center);
    if (!asking) {
        pause_menu.draw(screen);
        // Escape goes back to the fight, or the pad's start button; a finger taps the row.
        const std::string key =
            prompt(app.lang, app.input, key_text(app.lang, platform::scancode_of(Key::escape)),
                   PadButton::start);
        if (!key.empty())
            plated_text(screen, app.lang("pause_hint", {{"key", key}}),
                        {SCREEN_W / 2, PAUSE_HINT_Y}, SMALL, GREY, Anchor::center);
        return;
    }
    plated_text(screen, app.lang("leave_question"), {SCREEN_W / 2, 262}, SMALL, WHITE,
                Anchor::center);
    leave_menu.draw(screen);
}

bool PlayScene::pause_for_focus_loss() {
    // An unattended match plays on; the event then goes to the screen like any other.
    if (app.bot) return false;
    send({Command::Type::focus_pause});
    return true;
}

}  // namespace vontrel
