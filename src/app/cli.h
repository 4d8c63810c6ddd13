// The command line: options for unattended checks and recordings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "view/i18n.h"

namespace vontrel {

struct Options {
    bool bot = false;           // the auto-player plays
    std::int64_t frames = 0;    // stop after this many frames; 0 means no limit
    std::int64_t seed = 1;      // seed of the auto-player's generator
    std::int64_t wave = 1;      // start a match at this wave at once
    bool fast = false;          // fixed step of 1/60 s, no waiting
    bool headless = false;      // with the auto-player: no window, no drawing, no sound
    std::string record;         // GIF path; empty means no recording
    std::string replay;         // a replay to watch; empty means none
    bool verify = false;        // check the replay with no window and exit
    std::string save_replay;    // where the replay of every match goes; empty: a person's only
    bool history = false;       // print the run history and exit
    bool save_history = false;  // the auto-player's matches go to the run history too
    std::int64_t tier = 0;      // the danger tier of the matches started from the command line
    bool endless = false;       // the auto-player goes on after a victory
    std::string server;         // the daily run's server, kept in the record; empty: unchanged
};

struct ParsedArgs {
    enum class Outcome { run, help, error };
    Outcome outcome = Outcome::run;
    Options options;
    std::string text;  // the help for `help`, the usage and error message for `error`
    int exit_status() const { return outcome == Outcome::error ? 2 : 0; }
};

// Values follow their option or are joined to it by "="; an unambiguous prefix of an option's
// name stands for the option.
// The usage, help and errors speak `lang`.
ParsedArgs parse_args(const std::vector<std::string>& args, const std::string& prog = "vontrel",
                      const Lang& lang = Lang());
// The usage line and an error, as the parser prints them for a bad command line.
std::string usage_error(const std::string& message, const std::string& prog = "vontrel",
                        const Lang& lang = Lang());

// A seed given in the environment: a whole number from 0 up, in decimal, with nothing else
// around it.
std::optional<std::uint64_t> parse_seed(const char* text);

}  // namespace vontrel
