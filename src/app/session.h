// A run of the program in its window (in the browser, the page's canvas), from the first frame
// to the exit status: the application, the auto-player when it plays, the main loop's runner,
// the GIF recorder and the soak of many matches.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/cli.h"
#include "app/soak.h"

namespace vontrel {

class App;
class Bot;
class Capture;
class Runner;
struct Replay;

class Session {
  public:
    // Opens the application as `options` ask: showing `replay` when there is one, else at the
    // main menu or, with --wave, in a match at once. `recorder`, when given, is offered every
    // screen; `ambient_seed` as App::ambient_seed. Nothing, with the reason in `error`, when the
    // application does not open.
    static std::unique_ptr<Session> open(const Options& options,
                                         std::shared_ptr<const Replay> replay,
                                         std::unique_ptr<Capture> recorder,
                                         std::optional<std::uint64_t> ambient_seed,
                                         std::string& error);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // One iteration of the main loop; false when the run is over.
    bool step();
    // What follows the last iteration: the replay of a match still going and the recording are
    // written and the summaries printed. The program's exit status.
    int finish();

    App& app() { return *app_; }

  private:
    Session(const Options& options, std::unique_ptr<Capture> recorder);

    Options options_;
    Soak soak_;
    // Declared in the order they are made; they go in the reverse one.
    std::unique_ptr<Capture> recorder_;
    std::unique_ptr<Bot> bot_;
    std::unique_ptr<App> app_;
    std::unique_ptr<Runner> runner_;
    int status_ = 0;
};

}  // namespace vontrel
