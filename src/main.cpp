#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app.h"
#include "cli.h"
#include "game.h"
#include "platform.h"
#include "runner.h"
#include "settings.h"

int main(int argc, char** argv) {
    using namespace vontrel;
    // The browser page has no command line: every option keeps its default there.
    std::vector<std::string> args;
    if (!WEB) args.assign(argv + 1, argv + argc);
    const ParsedArgs parsed = parse_args(args);
    if (parsed.outcome == ParsedArgs::Outcome::help) {
        std::fputs(parsed.text.c_str(), stdout);
        return 0;
    }
    if (parsed.outcome == ParsedArgs::Outcome::error) {
        std::fputs(parsed.text.c_str(), stderr);
        return parsed.exit_status();
    }
    const Options& options = parsed.options;
    if (options.bot || !options.record.empty()) {
        std::fputs("vontrel: автоигрок и запись GIF ещё не входят в эту сборку\n", stderr);
        return 2;
    }

    // In the browser the page keeps calling the loop after main has returned, so the run's
    // objects live in static storage.
    static std::unique_ptr<App> app;
    static std::unique_ptr<Runner> runner;
    static int status = 0;
    std::string error;
    app = App::create(error);
    if (!app) {
        std::fprintf(stderr, "vontrel: %s\n", error.c_str());
        return 1;
    }
    if (options.wave > 1) {
        // Every match begins at wave 1; the later wave replaces it before the first frame.
        app->new_game();
        app->game->wave = static_cast<int>(options.wave);
        app->game->start_wave();
    }
    runner = std::make_unique<Runner>(*app, options);
    platform::run_loop(
        [] {
            try {
                return runner->step();
            } catch (const AssetError& e) {
                std::fprintf(stderr, "vontrel: %s\n", e.what());
                status = 1;
                return false;
            }
        },
        [] {
            if (status == 0) status = runner->finish();
            runner.reset();
            app.reset();
        });
    return status;
}
