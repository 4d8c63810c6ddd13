// The program: reads the command line and the environment, does what needs no window (the
// history, a replay's check, the auto-player's headless match) and otherwise runs the game's
// main loop until it ends.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/bot_run.h"
#include "app/cli.h"
#include "app/history.h"
#include "app/save.h"
#include "app/session.h"
#include "app/web_hooks.h"
#include "platform/config.h"
#include "platform/platform.h"
#include "record/capture.h"
#include "rules/replay.h"
#include "rules/replay_play.h"
#include "view/i18n.h"

namespace {

using namespace vontrel;

// Whether the command line asks for the auto-player or a replay, even in a shortened name
// ("--b", "--rep=x"): those runs never read the locale.
bool unattended(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        const std::string name = arg.substr(0, arg.find('='));
        if (name.size() < 3 || name.compare(0, 2, "--") != 0) continue;
        for (const std::string_view option : {"--bot", "--headless", "--replay"})
            if (option.substr(0, name.size()) == name) return true;
    }
    return false;
}

// The console speaks the player's language: the stored one, read before anything else (and
// never written here), or with no record the locale's, unless the run is unattended.
Lang console_language(const std::vector<std::string>& args) {
    if (const auto stored = save::stored_lang()) return Lang(*stored);
    if (unattended(args)) return Lang();
    return Lang(first_language(platform::system_languages()));
}

}  // namespace

int main(int argc, char** argv) {
    // The browser page has no command line: every option keeps its default there.
    std::vector<std::string> args;
    if (!WEB) args.assign(argv + 1, argv + argc);
    const Lang lang = console_language(args);
    i18n::set_console(lang.code);
    const ParsedArgs parsed = parse_args(args, "vontrel", lang);
    if (parsed.outcome == ParsedArgs::Outcome::help) {
        std::fputs(parsed.text.c_str(), stdout);
        return 0;
    }
    if (parsed.outcome == ParsedArgs::Outcome::error) {
        std::fputs(parsed.text.c_str(), stderr);
        return parsed.exit_status();
    }
    const Options& options = parsed.options;
    // The history is printed in the console's language, with no window.
    if (options.history) {
        std::fputs(history::table(history::load(), lang).c_str(), stdout);
        return 0;
    }
    // A replay is read, and checked when asked, before any window opens.
    std::shared_ptr<const Replay> replay;
    if (!options.replay.empty()) {
        std::string problem;
        std::optional<Replay> read = read_replay(options.replay, problem);
        if (!read) {
            std::fputs(unreadable(options.replay, problem).c_str(), stderr);
            return 2;
        }
        replay = std::make_shared<const Replay>(std::move(*read));
        if (options.verify) {
            const char* value = std::getenv("VONTREL_CHECKSUMS");
            const bool checksums = value && std::string(value) == "1";
            return report_verified(*replay, options.replay, checksums, stdout, stderr);
        }
    }
    // A recording that could not be written is told before the window opens.
    std::unique_ptr<Capture> recorder;
    if (!options.record.empty()) {
        std::string problem;
        recorder = open_recording(options.record, problem);
        if (!recorder) {
            std::fputs(usage_error("--record: " + problem, "vontrel", lang).c_str(), stderr);
            return 2;
        }
    }
    // Reproducing a run: every match's ambient draws (enemy jitter, shake, heart bobbing) start
    // from one seed.
    std::optional<std::uint64_t> ambient_seed;
    if (const char* seed = std::getenv("VONTREL_AMBIENT_SEED"); seed && *seed) {
        ambient_seed = parse_seed(seed);
        if (!ambient_seed) {
            std::fputs((lang("cli_ambient_seed", {{"value", seed}}) + "\n").c_str(), stderr);
            return 2;
        }
    }

    // No window, no drawing and no sound device, one match: the rules alone.
    if (options.headless) {
        play_bot_headless(options, ambient_seed, stdout);
        return 0;
    }

    // In the browser the page keeps calling the loop after main has returned, so the run lives
    // in static storage.
    static std::unique_ptr<Session> session;
    static int status = 0;
    std::string error;
    session = Session::open(options, replay, std::move(recorder), ambient_seed, error);
    if (!session) {
        std::fprintf(stderr, "vontrel: %s\n", error.c_str());
        return 1;
    }
    if constexpr (WEB) web_hooks::attach(&session->app());
    platform::run_loop([] { return session->step(); },
                       [] {
                           status = session->finish();
                           if constexpr (WEB) web_hooks::attach(nullptr);
                           session.reset();
                       });
    return status;
}
