/*
 * Keeps the best score and the player's options as one JSON object, in a file or, in the browser
 * build, in the page's storage. load() reads the stored text and passes it to from_text(); store()
 * writes what to_text() makes, and neither reports a failure to its caller. Reading is forgiving
 * entry by entry: a missing or wrong value leaves the default for that entry alone. The two text
 * functions mirror each other, so a new option needs its key in both.
 */
#include "app/save.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "app/json.h"
#include "app/server_url.h"
#include "platform/atomic_file.h"
#include "platform/config.h"
#include "platform/platform.h"
#include "rules/tiers.h"

namespace vontrel::save {

namespace fs = std::filesystem;

Keymap default_keys() {
    return Keymap::defaults(platform::scancode_from_name);
}

// A key without a name counts as fixed too: the record stores bindings by name, so it could not be
// written and read back.
bool fixed_key(int scancode) {
    const std::string name = platform::scancode_name(scancode);
    return name.empty() ||
           std::find(FIXED_KEYS.begin(), FIXED_KEYS.end(), name) != FIXED_KEYS.end();
}

namespace {

// Adds the quotes but escapes nothing, so it suits only the fixed names from the option tables.
// Free text such as the language or the server goes through json::quote instead.
std::string quoted(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

std::string keys_text(const Keymap& keys) {
    std::string out = "{";
    for (const ActionRow& r : ACTIONS) {
        // The text starts as "{", so a length above 1 means an entry is already there and a comma
        // is due.
        out += (out.size() > 1 ? ", " : "") + quoted(r.name) + ": [";
        bool first = true;
        for (int k : keys.keys(r.action)) {
            out += (first ? "" : ", ") + json::quote(platform::scancode_name(k)).value_or("\"\"");
            first = false;
        }
        out += "]";
    }
    return out + "}";
}

}  // namespace

int Data::tier_open() const {
    // With tier_won at -1, none won, this gives 0, the first tier; with TIER_TOP won it stays at
    // TIER_TOP.
    return std::min(tier_won + 1, TIER_TOP);
}

std::string to_text(const Data& data) {
    // A language that cannot be quoted is replaced by the default, so that the rest of the record
    // stays readable.
    const std::string lang = json::quote(data.lang).value_or("\"" + DEFAULTS.lang + "\"");
    // The first five keys keep the text they had before the other options existed.
    return "{\"best\": " + std::to_string(data.best) + ", \"music\": " + json::number(data.music) +
           ", \"sounds\": " + json::number(data.sounds) + ", \"lang\": " + lang +
           ", \"fullscreen\": " + (data.fullscreen ? "true" : "false") +
           ", \"shake\": " + quoted(option_name(SHAKE_LEVELS, data.shake)) +
           ", \"flashes\": " + quoted(option_name(FLASH_LEVELS, data.flashes)) +
           ", \"auto_attack\": " + (data.auto_attack ? "true" : "false") +
           ", \"scaling\": " + quoted(option_name(SCALINGS, data.scaling)) +
           ", \"keys\": " + keys_text(data.keys) + ", \"mute\": " + (data.mute ? "true" : "false") +
           ", \"tier_won\": " + std::to_string(data.tier_won) +
           ", \"game_speed\": " + std::to_string(data.game_speed) +
           ", \"damage_numbers\": " + quoted(option_name(DAMAGE_NUMBERS, data.damage_numbers)) +
           ", \"own_effects\": " + std::to_string(data.own_effects) +
           ", \"threat_colour\": " + quoted(option_name(THREAT_COLOURS, data.threat_colour)) +
           (data.server.empty() ? std::string()
                                : ", \"server\": " + json::quote(data.server).value_or("\"\"")) +
           "}";
}

namespace {

// One of `names`, or nothing for any other value.
template <class E, std::size_t N>
std::optional<E> named(const json::Value* v, const std::array<std::string_view, N>& names) {
    // A null value is allowed, so callers can pass the result of find() straight in, whether or
    // not the key is there.
    if (!v || v->kind != json::Value::Kind::text) return std::nullopt;
    return option_from<E>(names, v->text);
}

// The stored bindings, or nothing when any part of them is wrong.
std::optional<Keymap> read_keys(const json::Value& v) {
    if (v.kind != json::Value::Kind::object) return std::nullopt;
    // Starts from an empty-handed Keymap, not from default_keys(): actions the record leaves out
    // are not filled in with their default keys.
    Keymap keys;
    for (const auto& [name, list] : v.object) {
        // The init-capture gives the lambda a plain reference, as C++17 does not let it capture a
        // structured binding directly.
        const auto r = std::find_if(ACTIONS.begin(), ACTIONS.end(),
                                    [&name = name](const ActionRow& a) { return a.name == name; });
        if (r == ACTIONS.end()) return std::nullopt;
        // The limit on the list's length also keeps the slot index below SLOTS in the loop further
        // down.
        if (list.kind != json::Value::Kind::array || list.array.size() > SLOTS) return std::nullopt;
        // Cleared first, so a list shorter than SLOTS leaves no earlier key in the remaining
        // slots.
        keys.slots[static_cast<std::size_t>(r->action)] = {};
        for (std::size_t s = 0; s < list.array.size(); ++s) {
            const json::Value& key = list.array[s];
            if (key.kind != json::Value::Kind::text) return std::nullopt;
            const int code = platform::scancode_from_name(key.text);
            // Code 0 stands for a name the platform does not know. One such key, or a fixed one,
            // rejects the whole map, and from_text() then takes all the default bindings.
            if (code == 0 || fixed_key(code)) return std::nullopt;
            keys.at(r->action, s) = code;
        }
    }
    // Each key may be fine by itself, so the finished map is checked once more as a whole.
    if (!keys.valid()) return std::nullopt;
    return keys;
}

// One of `values`, or nothing for any other value.
template <std::size_t N>
std::optional<int> one_of(const json::Value* v, const std::array<int, N>& values) {
    // The kind must be integer: a number of another kind is refused before its value is compared.
    if (!v || v->kind != json::Value::Kind::integer) return std::nullopt;
    for (const int value : values)
        if (v->integer == value) return value;
    return std::nullopt;
}

std::optional<double> volume(const json::Value& v) {
    if (!v.is_number()) return std::nullopt;
    const double x = v.number();
    // Written as a negation so that NaN, for which both comparisons are false, is refused as well.
    if (!(x >= 0.0 && x <= 1.0)) return std::nullopt;
    return x + 0.0;  // -0 becomes 0, so the next write does not store "-0.0"
}

}  // namespace

Data from_text(std::string_view text) {
    Data data = DEFAULTS;
    if (text.empty()) return data;
    const auto parsed = json::parse(text);
    // Nothing has been read into data yet, so text that does not parse, or is no object, gives the
    // defaults throughout.
    if (!parsed || parsed->kind != json::Value::Kind::object) return data;
    // A score is never negative, so a negative best can only be a damaged record.
    if (const auto* v = parsed->find("best");
        v && v->kind == json::Value::Kind::integer && v->integer >= 0)
        data.best = v->integer;
    if (const auto* v = parsed->find("music")) data.music = volume(*v).value_or(DEFAULTS.music);
    if (const auto* v = parsed->find("sounds")) data.sounds = volume(*v).value_or(DEFAULTS.sounds);
    // Any text is taken as it stands; whether such a language exists is not checked here.
    if (const auto* v = parsed->find("lang"); v && v->kind == json::Value::Kind::text)
        data.lang = v->text;
    if (const auto* v = parsed->find("fullscreen"); v && v->kind == json::Value::Kind::boolean)
        data.fullscreen = v->boolean;
    data.shake = named<ShakeLevel>(parsed->find("shake"), SHAKE_LEVELS).value_or(DEFAULTS.shake);
    data.flashes = named<Flashes>(parsed->find("flashes"), FLASH_LEVELS).value_or(DEFAULTS.flashes);
    if (const auto* v = parsed->find("auto_attack"); v && v->kind == json::Value::Kind::boolean)
        data.auto_attack = v->boolean;
    data.scaling = named<Scaling>(parsed->find("scaling"), SCALINGS).value_or(DEFAULTS.scaling);
    if (const auto* v = parsed->find("keys")) data.keys = read_keys(*v).value_or(DEFAULTS.keys);
    if (const auto* v = parsed->find("mute"); v && v->kind == json::Value::Kind::boolean)
        data.mute = v->boolean;
    // Anything but a tier, or none won, leaves only the first tier open.
    if (const auto* v = parsed->find("tier_won");
        v && v->kind == json::Value::Kind::integer && v->integer >= -1 && v->integer <= TIER_TOP)
        data.tier_won = static_cast<int>(v->integer);
    data.game_speed = one_of(parsed->find("game_speed"), GAME_SPEEDS).value_or(DEFAULTS.game_speed);
    data.damage_numbers = named<DamageNumbers>(parsed->find("damage_numbers"), DAMAGE_NUMBERS)
                              .value_or(DEFAULTS.damage_numbers);
    data.own_effects =
        one_of(parsed->find("own_effects"), OWN_EFFECTS).value_or(DEFAULTS.own_effects);
    data.threat_colour = named<ThreatColour>(parsed->find("threat_colour"), THREAT_COLOURS)
                             .value_or(DEFAULTS.threat_colour);
    // Anything but a server's address is no server.
    if (const auto* v = parsed->find("server"); v && v->kind == json::Value::Kind::text)
        data.server = daily::server_url(v->text).value_or("");
    return data;
}

// VONTREL_SAVE names the file itself and wins over everything else; set but empty, it counts as
// unset. Otherwise a base folder is chosen and KEY and the file name are added. With home
// "/home/u" and no XDG_DATA_HOME, the path is "/home/u/.local/share", then KEY, then "save.json".
// The result depends only on the arguments, as the environment is read through env.
std::string file_path(const Env& env, bool windows, const std::string& home) {
    if (auto file = env("VONTREL_SAVE"); file && !file->empty()) return *file;
    fs::path base;
    if (windows) {
        auto appdata = env("APPDATA");
        base = appdata ? fs::path(*appdata) : fs::path(home);
    } else {
        auto xdg = env("XDG_DATA_HOME");
        base = (xdg && !xdg->empty()) ? fs::path(*xdg) : fs::path(home) / ".local" / "share";
    }
    return (base / KEY / "save.json").string();
}

namespace {

// The browser build keeps the record in its storage and never calls these two.

// Where the save file lives for this process.
[[maybe_unused]] std::string current_file_path() {
    const Env env = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (!value) return std::nullopt;
        // Copied at once, because the memory getenv points to may change when the environment
        // does.
        return std::string(value);
    };
    std::string home;
    // HOME comes first; the user database is asked only when it is unset or empty.
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    }
#ifdef _WIN32
    constexpr bool windows = true;
#else
    constexpr bool windows = false;
#endif
    return file_path(env, windows, home);
}

// The whole save file, or nothing when it is missing, unreadable, larger than MAX_FILE_BYTES or
// not a regular file. Opened without blocking, so that a pipe under the name never holds up
// the start, and looked at before and after opening, so that no device is read.
[[maybe_unused]] std::optional<std::string> read_record(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> text;
    // Asked again of the open descriptor, since the path may have come to name something else
    // after stat.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        st.st_size <= static_cast<off_t>(MAX_FILE_BYTES)) {
        // One byte more than allowed, so that a file grown since fstat is still found too long.
        std::string buffer(MAX_FILE_BYTES + 1, '\0');
        std::size_t got = 0;
        // One read may return less than was asked for, so reading goes on until it reports the end
        // of the file.
        for (;;) {
            const ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
            // A signal interrupted the read before any data came; it is simply tried again.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // Only a proper end of file yields text. After a read error the result stays
                // empty, so half a record is never taken for a whole one.
                if (n == 0) {
                    buffer.resize(got);
                    text = std::move(buffer);
                }
                break;
            }
            got += static_cast<std::size_t>(n);
            // The loop has to stop here: with the buffer full, the next read would ask for 0
            // bytes, return 0 and pass for the end of the file.
            if (got > MAX_FILE_BYTES) break;
        }
    }
    ::close(fd);
    return text;
}

}  // namespace

// Also decides where replays go: their folder is placed beside this path.
std::string current_path() {
    return current_file_path();
}

namespace {

std::string stored_text() {
    if constexpr (WEB) {
        return platform::storage_read(KEY).value_or("");
    } else {
        return read_record(current_file_path()).value_or("");
    }
}

}  // namespace

Data load() {
    return from_text(stored_text());
}

// Gives nothing when no language is stored, where from_text() would fill in the default, so a
// caller can tell a stored choice from none.
std::optional<std::string> lang_of(std::string_view text) {
    const auto parsed = json::parse(text);
    if (!parsed || parsed->kind != json::Value::Kind::object) return std::nullopt;
    if (const auto* v = parsed->find("lang"); v && v->kind == json::Value::Kind::text)
        return v->text;
    return std::nullopt;
}

std::optional<std::string> stored_lang() {
    return lang_of(stored_text());
}

void store(const Data& data) {
    const std::string text = to_text(data);
    if constexpr (WEB) {
        platform::storage_write(KEY, text);
    } else {
        const fs::path path(current_file_path());
        std::error_code ec;
        // A bare file name, as VONTREL_SAVE may give, has no parent folder to make. Folders that
        // already exist are no error, so ec is set only when one cannot be made.
        if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
        if (ec) return;
        // The record is the player's alone; a failure leaves the record in memory in effect.
        write_atomically(path.string(), text, 0600);
    }
}

}  // namespace vontrel::save
