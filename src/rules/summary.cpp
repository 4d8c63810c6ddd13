/*
 * Turns a match into console text by reading its state and changing none of it. Both functions
 * join single values with std::to_string and leave lists, tuples and mappings to Printed. Each
 * line they build carries its own newline, so a caller can write the string out as it stands.
 */
#include "rules/summary.h"

#include "rules/game.h"
#include "rules/printed.h"

namespace vontrel {

std::string status_line(std::int64_t frames, const Game& g) {
    // The match must already have its hero: the pointer is followed unchecked.
    const Player& hero = *g.player;
    std::vector<Printed> foes;
    g.enemies.each([&](const auto& e) {
        // The walk has no early stop, so once the list is full the rest are passed over: of 9
        // foes, the first 6 walked are shown.
        if (foes.size() < STATUS_FOES)
            foes.push_back(Printed::tuple({std::string(name(e->kind)), std::string(name(e->state)),
                                           round_int(e->pos.x), round_int(e->pos.y)}));
    });
    // With no spawner the queue reads 0, the same as an empty one.
    const auto queued = g.spawner ? static_cast<std::int64_t>(g.spawner->queue.size()) : 0;
    return "[" + std::to_string(frames) + "] wave=" + std::to_string(g.wave) +
           " state=" + std::string(name(g.state)) + " hp=" + std::to_string(hero.hp) +
           " queue=" + std::to_string(queued) + " player=(" +
           std::to_string(round_int(hero.pos.x)) + "," + std::to_string(round_int(hero.pos.y)) +
           ") foes=" + Printed::list(foes).str() + "\n";
}

std::string summary_lines(std::int64_t frames, const Game* g, std::string_view result) {
    // Without a match the counts fall back: "wave=- kills=0 score=0".
    std::string out = "frames=" + std::to_string(frames) +
                      " wave=" + (g ? std::to_string(g->wave) : std::string("-")) +
                      " kills=" + std::to_string(g ? g->kills : 0) +
                      " score=" + std::to_string(g ? g->score : 0) +
                      " result=" + std::string(result);
    // Matches as they always were say nothing more; others name their tier and endless waves.
    if (g && g->tier != 0) out += " tier=" + std::to_string(g->tier);
    if (g && g->endless) out += " endless";
    out += "\n";
    // Everything below follows g, so a null one must leave here.
    if (!g) return out;
    std::vector<Printed> waves;
    for (const WaveRecord& w : g->log)
        waves.push_back(Printed::tuple({w.wave, Printed::tenth(w.time), w.hp}));
    std::vector<Printed> weapons;
    for (const WeaponId w : g->player->weapons) weapons.emplace_back(std::string(name(w)));
    std::vector<std::pair<std::string, Printed>> taken;
    for (const auto& [id, n] : g->taken) taken.emplace_back(std::string(name(id)), n);
    out += "waves: " + Printed::list(waves).str() + " level: " + std::to_string(g->player->level) +
           " weapons: " + Printed::list(weapons).str() +
           " upgrades: " + Printed::mapping(taken).str() + "\n";
    return out;
}

}  // namespace vontrel
