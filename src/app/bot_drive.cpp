// The auto-player at the application's screens: it plays from the main menu to the results
// screen as a person would, through the screens' own ways in.
#include "app/app.h"
#include "rules/bot.h"
#include "rules/game.h"

namespace vontrel {

void drive_bot(Bot& bot, App& app) {
    Scene& scene = app.current_scene();
    if (dynamic_cast<MenuScene*>(&scene)) {
        app.new_game(&bot.match_rng);
    } else if (const auto* results = dynamic_cast<ResultsScene*>(&scene)) {
        if (app.bot_goes_on && results->victory && app.game && !app.game->endless) {
            app.carry_on();
            return;
        }
        if (bot.finished.empty() || bot.finished.back().screen != results->serial)
            bot.finished.push_back({results->serial, results->victory});
    } else if (auto* play = dynamic_cast<PlayScene*>(&scene)) {
        for (const Command& order : Bot::orders(*play->game)) play->send(order);
    }
}

}  // namespace vontrel
