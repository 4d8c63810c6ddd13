/*
 * Turns the command line into Options, or into help or error text with the matching outcome. The
 * arguments are read from left to right against one table of options, which also supplies the
 * usage line and the help page. The first mistake or request for help ends the reading. Conflicts
 * between options are checked only after the last argument, so the order in which they are typed
 * doesn't matter. A separate, stricter reader takes unsigned seeds from plain text.
 */
#include "app/cli.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "app/server_url.h"
#include "platform/config.h"
#include "rules/tiers.h"
#include "view/i18n.h"

namespace vontrel {

namespace {

enum class Kind { help, flag, integer, path };

// The kind decides how an argument is read: help and flag refuse a value, integer and path require
// one. Those two need a metavar, since the error for a missing value prints it.
struct OptionSpec {
    const char* name;     // long form
    const char* metavar;  // placeholder of the value, none for flags
    Kind kind;
    const char* help;  // key of the help text, none when the option goes undescribed
    // Taken by its whole name only: an option come later, so that the short forms people
    // already type ("--se" for --seed) keep their meaning.
    bool whole = false;
};

// The usage line and the help page list the options in this order. A new entry also needs its own
// branch in parse_args: there an unnamed flag counts as --fast, an unnamed path as --save-replay
// and an unnamed integer as --wave.
constexpr OptionSpec OPTIONS[] = {
    // name       | metavar | kind          | help
    {"--help", nullptr, Kind::help, "cli_opt_help"},
    {"--bot", nullptr, Kind::flag, "cli_opt_bot"},
    {"--frames", "N", Kind::integer, "cli_opt_frames"},
    {"--seed", "SEED", Kind::integer, nullptr},
    {"--wave", "N", Kind::integer, "cli_opt_wave"},
    {"--fast", nullptr, Kind::flag, "cli_opt_fast"},
    {"--headless", nullptr, Kind::flag, "cli_opt_headless"},
    {"--record", "PATH", Kind::path, "cli_opt_record"},
    {"--replay", "FILE", Kind::path, "cli_opt_replay"},
    {"--verify", nullptr, Kind::flag, "cli_opt_verify"},
    {"--save-replay", "PATH", Kind::path, "cli_opt_save_replay"},
    {"--history", nullptr, Kind::flag, "cli_opt_history"},
    {"--save-history", nullptr, Kind::flag, "cli_opt_save_history"},
    {"--tier", "N", Kind::integer, "cli_opt_tier"},
    {"--endless", nullptr, Kind::flag, "cli_opt_endless"},
    {"--server", "URL", Kind::path, "help_server", true},
};

std::string label(const OptionSpec& o) {
    std::string s = o.kind == Kind::help ? "-h, --help" : o.name;
    if (o.metavar) s += std::string(" ") + o.metavar;
    return s;
}

// One line with every option in brackets, help by its short form only; it heads both the help page
// and the error texts.
std::string usage(const std::string& prog, const Lang& lang) {
    std::string s = lang("cli_usage", {{"prog", prog}});
    for (const auto& o : OPTIONS) {
        s += " [";
        s += o.kind == Kind::help ? "-h" : o.name;
        if (o.metavar) s += std::string(" ") + o.metavar;
        s += "]";
    }
    return s + "\n";
}

std::string help(const std::string& prog, const Lang& lang) {
    std::size_t width = 0;
    // The widest label sets the column where descriptions begin, two blanks after it.
    // "--save-replay PATH" is the widest with 18 characters, so "--bot" with 5 is followed by 18 -
    // 5 + 2 = 15 blanks.
    for (const auto& o : OPTIONS) width = std::max(width, label(o).size());
    std::string s = usage(prog, lang) + "\n" + TITLE + "\n\n" + lang("cli_options") + "\n";
    for (const auto& o : OPTIONS) {
        std::string line = "  " + label(o);
        if (o.help) line += std::string(width - label(o).size() + 2, ' ') + lang(o.help);
        s += line + "\n";
    }
    return s;
}

// Whole numbers as a person types them: an optional sign and decimal digits.
bool parse_integer(const std::string& text, std::int64_t& out) {
    std::size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    // Catches both the empty text and a sign with no digits after it.
    if (i == text.size()) return false;
    // strtoll alone would skip leading blanks and stop quietly at "12x"; this loop leaves it only
    // whole numbers.
    for (std::size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return false;
    // strtoll sets errno on overflow but never resets it, so an old ERANGE would otherwise refuse
    // a good number.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE) return false;
    out = v;
    return true;
}

// Tells a value such as "-5" from an option such as "-h", so that "--seed -5" works without an
// equals sign.
bool looks_negative_number(const std::string& s) {
    std::int64_t unused;
    return s.size() > 1 && s[0] == '-' && parse_integer(s, unused);
}

}  // namespace

std::string usage_error(const std::string& message, const std::string& prog, const Lang& lang) {
    return usage(prog, lang) + lang("cli_error", {{"prog", prog}, {"message", message}}) + "\n";
}

ParsedArgs parse_args(const std::vector<std::string>& args, const std::string& prog,
                      const Lang& lang) {
    ParsedArgs result;
    bool seed_given = false, wave_given = false, tier_given = false;
    // Hands back a copy of the result marked as an error, so callers return it directly. Options
    // read before the mistake are still in it.
    auto fail = [&](const std::string& message) {
        result.outcome = ParsedArgs::Outcome::error;
        result.text = usage_error(message, prog, lang);
        return result;
    };
    auto together = [&](const char* a, const char* b) {
        return lang("cli_together", {{"a", a}, {"b", b}});
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help wins over whatever follows it, but not over a mistake before it: "--frames x -h"
        // reports the x.
        if (arg == "-h") {
            result.outcome = ParsedArgs::Outcome::help;
            result.text = help(prog, lang);
            return result;
        }
        // Refuses plain words, other single-dash forms and a bare "--", which would be the
        // beginning of every long name.
        if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
            return fail(lang("cli_unknown", {{"arg", arg}}));
        }
        const std::size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        const bool joined = eq != std::string::npos;

        const OptionSpec* match = nullptr;
        std::vector<std::string> candidates;
        // The full name is tried first; it is the only way to reach an option marked whole.
        for (const auto& o : OPTIONS)
            if (name == o.name) match = &o;
        if (!match) {
            for (const auto& o : OPTIONS) {
                // A beginning is enough when just one option has it: "--se" finds --seed because
                // --server is passed over, while "--f" fits both --frames and --fast and is
                // refused below.
                if (!o.whole && std::string(o.name).compare(0, name.size(), name) == 0) {
                    match = &o;
                    candidates.push_back(o.name);
                }
            }
        }
        if (candidates.size() > 1) {
            std::string list;
            for (const auto& c : candidates) list += (list.empty() ? "" : ", ") + c;
            return fail(lang("cli_ambiguous", {{"name", name}, {"list", list}}));
        }
        if (!match) return fail(lang("cli_unknown", {{"arg", arg}}));

        if (match->kind == Kind::help || match->kind == Kind::flag) {
            // Even an empty value is refused, as in "--bot=".
            if (joined) return fail(lang("cli_takes_no_value", {{"option", match->name}}));
            if (match->kind == Kind::help) {
                result.outcome = ParsedArgs::Outcome::help;
                result.text = help(prog, lang);
                return result;
            }
            const std::string flag = match->name;
            if (flag == "--bot")
                result.options.bot = true;
            else if (flag == "--verify")
                result.options.verify = true;
            else if (flag == "--headless")
                result.options.headless = true;
            else if (flag == "--history")
                result.options.history = true;
            else if (flag == "--save-history")
                result.options.save_history = true;
            else if (flag == "--endless")
                result.options.endless = true;
            else
                result.options.fast = true;
            continue;
        }

        std::string value;
        // After an equals sign everything is the value, further equals signs included, and it may
        // be empty. Otherwise the next argument is taken unless it starts with a dash and is no
        // negative number: "--record --bot" lacks its value, and a path starting with a dash has
        // to be written as "--record=-x".
        if (joined) {
            value = arg.substr(eq + 1);
        } else if (i + 1 < args.size() && (args[i + 1].empty() || args[i + 1][0] != '-' ||
                                           looks_negative_number(args[i + 1]))) {
            // Steps past the value, so the loop doesn't read it again as an option.
            value = args[++i];
        } else {
            return fail(
                lang("cli_needs_value", {{"option", match->name}, {"metavar", match->metavar}}));
        }

        const std::string option = match->name;
        if (match->kind == Kind::path) {
            if (option == "--record")
                result.options.record = value;
            else if (option == "--replay")
                result.options.replay = value;
            else if (option == "--server") {
                const std::optional<std::string> url = daily::server_url(value);
                if (!url) return fail(lang("cli_server_url", {{"value", value}}));
                // Keeps the address as server_url returns it, not as it was typed.
                result.options.server = *url;
            } else
                result.options.save_replay = value;
            continue;
        }
        std::int64_t number = 0;
        if (!parse_integer(value, number))
            return fail(lang("cli_not_integer", {{"option", option}, {"value", value}}));
        if (option == "--frames") {
            result.options.frames = number;
        } else if (option == "--seed") {
            result.options.seed = number;
            // Remembered apart from the number, so that a seed typed equal to the default still
            // conflicts with --replay.
            seed_given = true;
        } else if (option == "--tier") {
            if (number < 0 || number > TIER_TOP)
                return fail(lang("cli_tier_range", {{"top", TIER_TOP}, {"value", value}}));
            result.options.tier = number;
            tier_given = true;
        } else {
            // A wave beyond the last names no wave at all: refused rather than guessed.
            if (number > WAVE_LIMIT)
                return fail(lang("cli_wave_limit", {{"limit", WAVE_LIMIT}, {"value", value}}));
            // No lower bound is checked here; the headless run raises anything below 1 to the
            // first wave.
            result.options.wave = number;
            wave_given = true;
        }
    }
    // Past the ten waves only endless waves are left.
    if (result.options.wave > WAVES_TOTAL && !result.options.endless)
        return fail(
            lang("cli_wave_endless", {{"total", WAVES_TOTAL}, {"value", result.options.wave}}));
    // A replay brings its own player, seeds and wave.
    if (!result.options.replay.empty()) {
        // These conflicts hold only for a replay path that isn't empty.
        if (result.options.bot) return fail(together("--replay", "--bot"));
        if (seed_given) return fail(together("--replay", "--seed"));
        if (wave_given) return fail(together("--replay", "--wave"));
        if (tier_given) return fail(together("--replay", "--tier"));
        if (result.options.endless) return fail(together("--replay", "--endless"));
    } else if (result.options.verify) {
        return fail(lang("cli_verify_needs_replay"));
    }
    // Nothing is drawn or kept: only the auto-player's console lines come out.
    if (result.options.headless) {
        // Together with --replay this always fails, since the checks above have already ruled out
        // --bot there.
        if (!result.options.bot) return fail(lang("cli_headless_needs_bot"));
        if (!result.options.record.empty()) return fail(together("--headless", "--record"));
        if (!result.options.save_replay.empty())
            return fail(together("--headless", "--save-replay"));
        if (result.options.save_history) return fail(together("--headless", "--save-history"));
    }
    return result;
}

// Reads the full unsigned range, up to 18446744073709551615, where --seed stops at the signed
// limit. The text must not be null. Asking for a digit first refuses empty text, blanks and signs;
// strtoull would accept "-1" and wrap it to the largest value.
std::optional<std::uint64_t> parse_seed(const char* text) {
    if (*text < '0' || *text > '9') return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // Refuses numbers too large for the type and anything left after the digits, as in "12x".
    if (errno != 0 || *end != '\0') return std::nullopt;
    return value;
}

}  // namespace vontrel
