// How a match is seen: the camera over the arena, the world layer in depth order with its
// shake, and the heads-up display, banners and cards on the screen.
#include <algorithm>

#include "rules/boss.h"
#include "rules/game.h"
#include "view/ui.h"

namespace vontrel {

// Puts a space between groups of three digits counted from the right: 1234567 becomes "1 234 567".
// The sign is added last so that it does not count as a digit, and -1234 becomes "-1 234".
std::string grouped(std::int64_t value) {
    const std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

// The camera is the top left corner of the view in world pixels, so its upper limit is the world's
// size less the view's.
void Game::clamp_camera() {
    camera.x = std::min(std::max(camera.x, 0.0), static_cast<double>(world.width - WIDTH));
    camera.y = std::min(std::max(camera.y, 0.0), static_cast<double>(world.height - HEIGHT));
}

// Moves a share of the remaining way to the point that centres the player. The share is capped at
// 1, so a long frame lands on the goal instead of overshooting it. Clamping comes last, so near a
// wall the player leaves the centre and the view stays inside.
void Game::follow(double dt) {
    const Vector goal = player->pos - Vector(WIDTH / 2.0, HEIGHT / 2.0);
    camera += (goal - camera) * std::min(1.0, dt * CAMERA_EASE);
    clamp_camera();
}

namespace {

// What a sprite shows under the flash setting: with reduced flashes a hit is a faint
// silhouette and a warning a steady tint, so nothing blinks white.
const Surface& shown(const Sprite& s, Flashes flashes) {
    // The normal picture is also used when the sprite has no plain one to tint.
    if (flashes == Flashes::full || s.glare == Sprite::Glare::none || !s.plain) return s.image;
    if (s.glare == Sprite::Glare::hit)
        return assets::tinted(s.plain, WHITE, Game::REDUCED_HIT_ALPHA);
    return assets::tinted(s.plain, Game::WARNING_TINT, Game::WARNING_ALPHA);
}

}  // namespace

void Game::draw_world(Surface& view, const Pictures& pictures) {
    // The shake was worked out in update() whatever the setting; only its picture shrinks.
    const double share = SHAKE_SHARE[static_cast<std::size_t>(pictures.shake)];
    // Rounded once and used for everything below, so the floor, shadows and sprites shift together
    // by whole pixels.
    const int ox = round_int(camera.x - shaken.x * share);
    const int oy = round_int(camera.y - shaken.y * share);
    // draw_ui reads this to keep floating texts over the same spot of the world, so draw_world has
    // to run first in a frame.
    drawn_offset = {ox, oy};
    view.blit(world.floor, -ox, -oy);

    // The visible area in world coordinates, widened on each side by DRAW_MARGIN.
    const Rect area(ox - DRAW_MARGIN, oy - DRAW_MARGIN, WIDTH + 2 * DRAW_MARGIN,
                    HEIGHT + 2 * DRAW_MARGIN);
    auto cast_shadow = [&](const Entity& body, bool heavy) {
        const Surface& image = heavy ? big_shadow : shadow;
        view.blit(image, image.get_rect_at(Anchor::center, body.hitbox.centerx() - ox,
                                           body.hitbox.bottom() - oy));
    };
    // All shadows are drawn before any sprite, so none falls across a body.
    enemies.each([&](const auto& e) {
        if (e->active()) cast_shadow(*e, e->heavy);
    });
    if (!player->dead) cast_shadow(*player, Player::heavy);

    // Drawing makes nobody join or leave, so the list holds plain pointers.
    drawables_.clear();
    auto in_area = [&](const auto& s) {
        if (s->rect.colliderect(area)) drawables_.push_back(s.get());
    };
    auto always = [&](const auto& s) { drawables_.push_back(s.get()); };
    // Only props and enemies are tested against the area; the other lists go in whole. The order
    // of these lines decides who is in front at equal depth: the stable sort keeps it, so the
    // player, added last, is drawn over the others.
    world.props.each(in_area);
    enemies.each(in_area);
    hearts.each(always);
    shots.each(always);
    enemy_shots.each(always);
    effects.each(always);
    if (!player->dead) drawables_.push_back(player.get());
    // A smaller sort_y is drawn first, so sprites lower on the screen cover those behind them.
    std::stable_sort(drawables_.begin(), drawables_.end(),
                     [](const Sprite* a, const Sprite* b) { return a->sort_y() < b->sort_y(); });
    for (const Sprite* d : drawables_)
        view.blit(shown(*d, pictures.flashes), d->rect.move(-ox, -oy));
}

void Game::draw_ui(Surface& screen) {
    const auto [ox, oy] = drawn_offset;
    for (const auto& t : texts.sprites())
        screen.blit(t->image,
                    t->image.get_rect_at(Anchor::center, round_int((t->pos.x - ox) * SCALE),
                                         round_int((t->pos.y - oy) * SCALE)));

    const Player& hero = *player;
    draw_hearts(screen, hero.hp, hero.max_hp, {12, 10});
    text(screen, lang("level", {{"n", hero.level}}), {12, 46}, SMALL, GOLD);
    bar(screen, Rect(80, 52, 128, 12), static_cast<double>(hero.xp) / xp_needed(hero.level), BLUE);
    draw_weapon_slots(screen, hero.weapons, hero.weapon);
    // The key hint stands where a slot after the last weapon would be, since the index passed is
    // the number of weapons. It is left out when there is nothing to switch to.
    if (hero.weapons.size() > 1 && !switch_key.empty())
        text(screen, switch_key,
             {weapon_slot_rect(static_cast<int>(hero.weapons.size())).left() + 4.0, SCREEN_H - 40},
             SMALL, GREY);
    text(screen, lang("wave", {{"n", wave}, {"total", WAVES_TOTAL}}), {SCREEN_W / 2, 10}, SMALL,
         WHITE, Anchor::midtop);
    if (state == MatchState::fight && !boss) {
        // Counts enemies still waiting to spawn as well as those in the arena: 5 queued and 3
        // present show 8.
        const int left = static_cast<int>(spawner->queue.size() + enemies.size());
        text(screen, lang("enemies_left", {{"n", left}}), {SCREEN_W / 2, 34}, SMALL, GREY,
             Anchor::midtop);
    }
    text(screen, grouped(score), {SCREEN_W - 12, 10}, SMALL, GOLD, Anchor::topright);

    if (boss && boss->hp > 0) {
        const Rect frame(SCREEN_W / 2 - 220, SCREEN_H - 40, 440, 18);
        bar(screen, frame, std::max(0.0, boss->hp / boss->max_hp), RED);
        text(screen, lang("boss_name"), {SCREEN_W / 2, frame.top() - 4.0}, SMALL, WHITE,
             Anchor::midbottom);
        // Loaded and enlarged at the first boss fight drawn, then kept for later frames.
        if (!boss_face_) boss_face_ = big(assets::image("chars/boss_face.png"));
        screen.blit(boss_face_, boss_face_.get_rect_at(Anchor::midright, frame.left() - 8,
                                                       frame.centery() - 12));
    }

    const Vector middle(SCREEN_W / 2, SCREEN_H / 2 - 60);
    if (state == MatchState::intro) {
        const std::string banner =
            wave == WAVES_TOTAL ? lang("boss_wave") : lang("wave_big", {{"n", wave}});
        text(screen, banner, middle, HUGE_SIZE, GOLD, Anchor::center);
    } else if (state == MatchState::clear) {
        text(screen, lang("wave_clear"), middle, LARGE, GREEN, Anchor::center);
    } else if (state == MatchState::upgrade) {
        // The dimming comes before the title and cards, so it darkens the match and the display
        // but not the choice itself.
        dim(screen, 140);
        text(screen, lang("choose"), {SCREEN_W / 2, 80}, LARGE, GOLD, Anchor::center);
        draw_cards(screen, offer, lang, card);
        text(screen, lang("choose_hint"), {SCREEN_W / 2, SCREEN_H - 52}, SMALL, GREY,
             Anchor::center);
    }
    // Tested apart from the state, so the outcome is drawn whatever state the match ended in, and
    // on top of the rest.
    if (result) {
        const bool won = *result == Outcome::victory;
        text(screen, lang(won ? "victory" : "game_over"), middle, HUGE_SIZE, won ? GOLD : RED,
             Anchor::center);
    }
}

}  // namespace vontrel
