/*
 * Writes a snapshot of the running game as one JSON object, changing nothing in it. Outside the
 * play screen it stops after the first three keys, so a reader must expect the match's keys to be
 * missing.
 */
#include "app/dev_state.h"

#include <cstddef>

#include "app/app.h"
#include "app/json.h"
#include "platform/config.h"
#include "rules/game.h"

namespace vontrel {

std::string dev_state(App& app) {
    auto* play = dynamic_cast<PlayScene*>(&app.current_scene());
    json::ObjectWriter state;
    state.boolean("mute", app.data.mute)
        .text("music", app.audio->track.value_or(""))
        .boolean("touch", play && play->touch_drawn());
    if (!play) return state.str();
    const Game& game = *play->game;
    // No real distance is below 0, so -1 marks that no foe was seen yet and goes out as it is on
    // an empty field.
    double hp = 0, best = -1;
    int hurt = 0;
    Vector nearest;
    game.enemies.each([&](const auto& e) {
        hp += e->hp;
        if (e->hp < e->max_hp) ++hurt;
        const double d = game.player->pos.distance_to(e->pos);
        if (best < 0 || d < best) {
            best = d;
            nearest = e->pos;
        }
    });
    // The camera is taken off before scaling, as both positions are in arena units.
    const Vector on_screen = (game.player->pos - game.camera) * SCALE;
    state.text("state", MATCH_STATES[static_cast<std::size_t>(game.state)])
        .boolean("paused", game.paused)
        .fraction("time", game.time)
        .fractions("hero", {game.player->pos.x, game.player->pos.y})
        .fractions("hero_screen", {on_screen.x, on_screen.y})
        .fractions("foe", {nearest.x, nearest.y})
        .fraction("foe_distance", best)
        .fraction("foes_hp", hp)
        .integer("hurt", hurt)
        .integer("kills", game.kills)
        .integer("cards", static_cast<std::int64_t>(game.offer.size()))
        .integer("weapons", static_cast<std::int64_t>(game.player->weapons.size()));
    return state.str();
}

}  // namespace vontrel
