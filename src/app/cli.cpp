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

struct OptionSpec {
    const char* name;     // long form
    const char* metavar;  // placeholder of the value, none for flags
    Kind kind;
    const char* help;  // help text, none when the option goes undescribed
    // The help's key in the text catalogue, for an option described there instead.
    const char* help_key = nullptr;
    // Taken by its whole name only: an option come later, so that the short forms people
    // already type ("--se" for --seed) keep their meaning.
    bool whole = false;
};

constexpr OptionSpec OPTIONS[] = {
    // name       | metavar | kind          | help
    {"--help", nullptr, Kind::help, "показать эту справку и выйти"},
    {"--bot", nullptr, Kind::flag, "играет автоигрок"},
    {"--frames", "N", Kind::integer, "остановиться через N кадров"},
    {"--seed", "SEED", Kind::integer, nullptr},
    {"--wave", "N", Kind::integer, "начать с волны N (для проверок)"},
    {"--fast", nullptr, Kind::flag, "без ожидания кадров: фиксированный шаг 1/60"},
    {"--headless", nullptr, Kind::flag, "с --bot: без окна, рисования и звука"},
    {"--record", "PATH", Kind::path, "записать GIF в PATH (запись требует библиотеки изображений)"},
    {"--replay", "FILE", Kind::path, "показать повтор матча из FILE"},
    {"--verify", nullptr, Kind::flag, "с --replay: проверить повтор без окна и выйти"},
    {"--save-replay", "PATH", Kind::path, "сохранить повтор матча в PATH"},
    {"--history", nullptr, Kind::flag, "показать историю забегов и выйти"},
    {"--save-history", nullptr, Kind::flag, "с --bot: записывать матчи автоигрока в историю"},
    {"--tier", "N", Kind::integer, "уровень опасности N, от 0 до 5"},
    {"--endless", nullptr, Kind::flag, "после победы волны идут дальше без конца"},
    {"--server", "URL", Kind::path, nullptr, "help_server", true},
};

// The help of an option, in the help's language.
const char* help_of(const OptionSpec& o) {
    static const Lang lang("ru");
    if (!o.help_key) return o.help;
    static std::string text;
    text = lang(o.help_key);
    return text.c_str();
}

std::string label(const OptionSpec& o) {
    std::string s = o.kind == Kind::help ? "-h, --help" : o.name;
    if (o.metavar) s += std::string(" ") + o.metavar;
    return s;
}

std::string usage(const std::string& prog) {
    std::string s = "использование: " + prog;
    for (const auto& o : OPTIONS) {
        s += " [";
        s += o.kind == Kind::help ? "-h" : o.name;
        if (o.metavar) s += std::string(" ") + o.metavar;
        s += "]";
    }
    return s + "\n";
}

std::string help(const std::string& prog) {
    std::size_t width = 0;
    for (const auto& o : OPTIONS) width = std::max(width, label(o).size());
    std::string s = usage(prog) + "\n" + TITLE + "\n\nпараметры:\n";
    for (const auto& o : OPTIONS) {
        std::string line = "  " + label(o);
        if (const char* h = help_of(o)) line += std::string(width - label(o).size() + 2, ' ') + h;
        s += line + "\n";
    }
    return s;
}

// Whole numbers as a person types them: an optional sign and decimal digits.
bool parse_integer(const std::string& text, std::int64_t& out) {
    std::size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    if (i == text.size()) return false;
    for (std::size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return false;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE) return false;
    out = v;
    return true;
}

bool looks_negative_number(const std::string& s) {
    std::int64_t unused;
    return s.size() > 1 && s[0] == '-' && parse_integer(s, unused);
}

}  // namespace

std::string usage_error(const std::string& message, const std::string& prog) {
    return usage(prog) + prog + ": ошибка: " + message + "\n";
}

ParsedArgs parse_args(const std::vector<std::string>& args, const std::string& prog) {
    ParsedArgs result;
    bool seed_given = false, wave_given = false, tier_given = false;
    auto fail = [&](const std::string& message) {
        result.outcome = ParsedArgs::Outcome::error;
        result.text = usage_error(message, prog);
        return result;
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h") {
            result.outcome = ParsedArgs::Outcome::help;
            result.text = help(prog);
            return result;
        }
        if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
            return fail("неизвестный аргумент: " + arg);
        }
        const std::size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        const bool joined = eq != std::string::npos;

        const OptionSpec* match = nullptr;
        std::vector<std::string> candidates;
        for (const auto& o : OPTIONS)
            if (name == o.name) match = &o;
        if (!match) {
            for (const auto& o : OPTIONS) {
                if (!o.whole && std::string(o.name).compare(0, name.size(), name) == 0) {
                    match = &o;
                    candidates.push_back(o.name);
                }
            }
        }
        if (candidates.size() > 1) {
            std::string list;
            for (const auto& c : candidates) list += (list.empty() ? "" : ", ") + c;
            return fail("неоднозначный параметр " + name + ": подходят " + list);
        }
        if (!match) return fail("неизвестный аргумент: " + arg);

        if (match->kind == Kind::help || match->kind == Kind::flag) {
            if (joined)
                return fail("параметр " + std::string(match->name) + " не принимает значения");
            if (match->kind == Kind::help) {
                result.outcome = ParsedArgs::Outcome::help;
                result.text = help(prog);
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
        if (joined) {
            value = arg.substr(eq + 1);
        } else if (i + 1 < args.size() && (args[i + 1].empty() || args[i + 1][0] != '-' ||
                                           looks_negative_number(args[i + 1]))) {
            value = args[++i];
        } else {
            return fail("параметру " + std::string(match->name) + " нужно значение " +
                        match->metavar);
        }

        const std::string option = match->name;
        if (match->kind == Kind::path) {
            if (option == "--record")
                result.options.record = value;
            else if (option == "--replay")
                result.options.replay = value;
            else if (option == "--server") {
                const std::optional<std::string> url = daily::server_url(value);
                if (!url)
                    return fail(
                        "параметр --server: адрес сервера начинается с http:// или "
                        "https://, а не '" +
                        value + "'");
                result.options.server = *url;
            } else
                result.options.save_replay = value;
            continue;
        }
        std::int64_t number = 0;
        if (!parse_integer(value, number))
            return fail("параметр " + option + ": не целое число: '" + value + "'");
        if (option == "--frames") {
            result.options.frames = number;
        } else if (option == "--seed") {
            result.options.seed = number;
            seed_given = true;
        } else if (option == "--tier") {
            if (number < 0 || number > TIER_TOP)
                return fail("параметр --tier: уровни опасности от 0 до " +
                            std::to_string(TIER_TOP) + ", а не " + value);
            result.options.tier = number;
            tier_given = true;
        } else {
            // A wave beyond the last names no wave at all: refused rather than guessed.
            if (number > WAVE_LIMIT)
                return fail("параметр --wave: волн не больше " + std::to_string(WAVE_LIMIT) +
                            ", а не " + value);
            result.options.wave = number;
            wave_given = true;
        }
    }
    // Past the ten waves only endless waves are left.
    if (result.options.wave > WAVES_TOTAL && !result.options.endless)
        return fail("параметр --wave: волн всего " + std::to_string(WAVES_TOTAL) + ", а не " +
                    std::to_string(result.options.wave) + " (дальше только с --endless)");
    // A replay brings its own player, seeds and wave.
    if (!result.options.replay.empty()) {
        if (result.options.bot) return fail("--replay и --bot вместе не бывают");
        if (seed_given) return fail("--replay и --seed вместе не бывают");
        if (wave_given) return fail("--replay и --wave вместе не бывают");
        if (tier_given) return fail("--replay и --tier вместе не бывают");
        if (result.options.endless) return fail("--replay и --endless вместе не бывают");
    } else if (result.options.verify) {
        return fail("--verify проверяет повтор: нужен --replay FILE");
    }
    // Nothing is drawn or kept: only the auto-player's console lines come out.
    if (result.options.headless) {
        if (!result.options.bot) return fail("--headless играет только автоигроком: нужен --bot");
        if (!result.options.record.empty()) return fail("--headless и --record вместе не бывают");
        if (!result.options.save_replay.empty())
            return fail("--headless и --save-replay вместе не бывают");
        if (result.options.save_history)
            return fail("--headless и --save-history вместе не бывают");
    }
    return result;
}

std::optional<std::uint64_t> parse_seed(const char* text) {
    if (*text < '0' || *text > '9') return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0') return std::nullopt;
    return value;
}

}  // namespace vontrel
