#include "app/runner.h"

#include "rules/bot.h"
#include "record/capture.h"
#include "rules/game.h"
#include "app/printed.h"
#include "rules/replay.h"

namespace vontrel {

static_assert(FIXED_STEP <= replay::MAX_STEP, "a replay must read every step the game takes");

bool Runner::step() {
    app_.frame(options_.fast ? std::optional<double>(FIXED_STEP) : std::nullopt);
    if (recorder_) recorder_->offer(app_.screen, counter_);
    ++counter_;
    if (bot_ && options_.fast && counter_ % STATUS_EVERY == 0 && app_.game) {
        std::fputs(status_line().c_str(), out_);
        std::fflush(out_);  // progress shows at once, also through a pipe
    }
    // A negative limit stops after the first frame: the counter is already past it.
    if (options_.frames != 0 && counter_ >= options_.frames) return false;
    if (bot_ && !bot_->finished.empty()) return false;
    return app_.running;
}

int Runner::finish() {
    int status = 0;
    if (recorder_) {
        if (const std::optional<std::string> failed = recorder_->finish()) {
            std::fprintf(err_, "vontrel: запись не сохранена: %s\n", failed->c_str());
            std::fflush(err_);
            status = 1;
        }
    }
    if (bot_) {
        std::fputs(summary().c_str(), out_);
        std::fflush(out_);
    }
    return status;
}

std::string Runner::status_line() const {
    return vontrel::status_line(counter_, *app_.game);
}

std::string Runner::summary() const {
    std::string result = "running";
    if (bot_ && !bot_->finished.empty())
        result = bot_->finished.back().victory ? "victory" : "dead";
    return summary_lines(counter_, app_.game.get(), result);
}

std::string status_line(std::int64_t frames, const Game& g) {
    const Player& hero = *g.player;
    std::vector<Printed> foes;
    g.enemies.each([&](const auto& e) {
        if (foes.size() < STATUS_FOES)
            foes.push_back(Printed::tuple({std::string(name(e->kind)), std::string(name(e->state)),
                                           round_int(e->pos.x), round_int(e->pos.y)}));
    });
    const auto queued = g.spawner ? static_cast<std::int64_t>(g.spawner->queue.size()) : 0;
    return "[" + std::to_string(frames) + "] wave=" + std::to_string(g.wave) +
           " state=" + std::string(name(g.state)) + " hp=" + std::to_string(hero.hp) +
           " queue=" + std::to_string(queued) + " player=(" +
           std::to_string(round_int(hero.pos.x)) + "," + std::to_string(round_int(hero.pos.y)) +
           ") foes=" + Printed::list(foes).str() + "\n";
}

std::string summary_lines(std::int64_t frames, const Game* g, std::string_view result) {
    std::string out = "frames=" + std::to_string(frames) +
                      " wave=" + (g ? std::to_string(g->wave) : std::string("-")) +
                      " kills=" + std::to_string(g ? g->kills : 0) +
                      " score=" + std::to_string(g ? g->score : 0) +
                      " result=" + std::string(result) + "\n";
    if (!g) return out;
    std::vector<Printed> waves;
    for (const WaveRecord& w : g->log)
        waves.push_back(Printed::tuple({w.wave, Printed::tenth(w.time), w.hp}));
    std::vector<Printed> weapons(g->player->weapons.begin(), g->player->weapons.end());
    std::vector<std::pair<std::string, Printed>> taken;
    for (const auto& [key, n] : g->taken) taken.emplace_back(key, n);
    out += "waves: " + Printed::list(waves).str() + " level: " + std::to_string(g->player->level) +
           " weapons: " + Printed::list(weapons).str() +
           " upgrades: " + Printed::mapping(taken).str() + "\n";
    return out;
}

}  // namespace vontrel
