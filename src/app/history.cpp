/*
 * Keeps finished matches as lines of JSON, one match a line with the oldest first, and reads them
 * back for a text table and for lists of the best and the latest. A match becomes a Run, then a
 * line, which is put behind the stored text before the whole text is written back; loading splits
 * the text and turns each line into a Run again. The same strict reader serves both ways: a line
 * it refuses is counted when loading and moved to a separate store when adding. The desktop keeps
 * the text in a file, the browser in the page's storage.
 */
#include "app/history.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <type_traits>

#include "app/json.h"
#include "app/save.h"
#include "app/utc.h"
#include "platform/atomic_file.h"
#include "platform/config.h"
#include "platform/platform.h"
#include "rules/game.h"
#include "rules/replay.h"
#include "rules/tiers.h"
#include "view/numbers.h"

namespace vontrel::history {

namespace fs = std::filesystem;

namespace {

// Text that cannot be quoted becomes an empty JSON string, so the line around it stays well
// formed.
std::string as_json(std::string_view text) {
    return json::quote(text).value_or("\"\"");
}

// Seeds take all 64 bits, more than a reader in JavaScript keeps of a number: written as text.
std::string seed_text(std::uint64_t seed) {
    return as_json(std::to_string(seed));
}

// Reading rounds to the same tenth, so a time does not drift when a run is read and written again.
std::string tenth(double seconds) {
    return json::number(rounded_tenth(seconds));
}

// Names and values are matched by index alone: `values` needs an entry for each name, in the same
// order. Names "a", "b" with 1, 2 give {"a":1,"b":2}.
template <class Names, class Values, class Write>
std::string object(const Names& names, const Values& values, Write write) {
    std::string out = "{";
    for (std::size_t i = 0; i < names.size(); ++i)
        out += (i ? "," : "") + as_json(names[i]) + ":" + write(values[i]);
    return out + "}";
}

// The order is that of WEAPONS, and the damage counts are written and read by the same index. An
// order differing from that of the counts would put damage under the wrong weapon.
std::array<std::string_view, WEAPONS.size()> weapon_names() {
    std::array<std::string_view, WEAPONS.size()> out{};
    for (std::size_t i = 0; i < WEAPONS.size(); ++i) out[i] = WEAPONS[i].name;
    return out;
}

std::array<std::string_view, KINDS.size()> kind_names() {
    std::array<std::string_view, KINDS.size()> out{};
    for (std::size_t i = 0; i < KINDS.size(); ++i) out[i] = KINDS[i].name;
    return out;
}

// ---- Reading a line: every part must be there and of its kind ----

const json::Value* field(const json::Value& v, std::string_view key, json::Value::Kind kind) {
    const json::Value* f = v.find(key);
    // A missing key and a value of the wrong kind look the same to the callers: both give null and
    // refuse the line.
    return f && f->kind == kind ? f : nullptr;
}

// Both bounds are allowed values, and `out` is written only once the number has passed them.
bool read_int(const json::Value& v, std::string_view key, std::int64_t& out, std::int64_t low,
              std::int64_t high) {
    const json::Value* f = field(v, key, json::Value::Kind::integer);
    if (!f || f->integer < low || f->integer > high) return false;
    out = f->integer;
    return true;
}

// Reads in 64 bits first and narrows after the range check. The bounds given must therefore fit T,
// or the cast would change the number without a word.
template <class T>
bool read_small(const json::Value& v, std::string_view key, T& out, std::int64_t low,
                std::int64_t high) {
    std::int64_t n = 0;
    if (!read_int(v, key, n, low, high)) return false;
    out = static_cast<T>(n);
    return true;
}

bool read_text(const json::Value& v, std::string_view key, std::string& out) {
    const json::Value* f = field(v, key, json::Value::Kind::text);
    if (!f) return false;
    out = f->text;
    return true;
}

// Twenty digits are enough for the largest 64-bit number, 18446744073709551615. The digits test
// comes before strtoull because that would accept blanks and signs, reading "-1" as that largest
// number.
bool read_seed(const json::Value& v, std::string_view key, std::uint64_t& out) {
    std::string text;
    if (!read_text(v, key, text) || text.empty() || text.size() > 20) return false;
    if (text.find_first_not_of("0123456789") != std::string::npos) return false;
    // strtoull tells of an overflow only through errno and does not clear it on success, so an
    // older error must be wiped first. "99999999999999999999" has 20 digits and passes the tests
    // above, but is refused here.
    errno = 0;
    char* end = nullptr;
    const unsigned long long n = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = n;
    return true;
}

bool read_time(const json::Value& v, std::string_view key, double& out) {
    const json::Value* f = v.find(key);
    // Written as !(x >= 0) rather than x < 0 so that a NaN, which fails every comparison of order,
    // is refused too.
    if (!f || !f->is_number() || !(f->number() >= 0) || f->number() > 1e9) return false;
    out = rounded_tenth(f->number());
    return true;
}

// A whole object of counts by the names given, each from 0 up.
template <class Names, class Values>
bool read_counts(const json::Value& v, std::string_view key, const Names& names, Values& out) {
    const json::Value* f = field(v, key, json::Value::Kind::object);
    if (!f) return false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::int64_t n = 0;
        // One missing name refuses the whole object, while keys outside the names are passed over.
        // Counts read before the failure stay in `out`, so the caller must drop it.
        if (!read_int(*f, names[i], n, 0, 1'000'000'000)) return false;
        out[i] = static_cast<std::remove_reference_t<decltype(out[i])>>(n);
    }
    return true;
}

// Fills the run in place and can leave it half filled when it returns false; from_line then gives
// up the whole run.
bool read_stats(const json::Value& s, Run& run) {
    MatchStats& st = run.stats;
    if (!read_counts(s, "damage", weapon_names(), st.dealt)) return false;
    if (!read_counts(s, "kills", kind_names(), st.kills)) return false;
    if (!read_counts(s, "taken", HURTS, st.taken)) return false;
    if (!read_small(s, "hearts", st.hearts, 0, 1'000'000)) return false;
    if (!read_small(s, "healed", st.healed, 0, 1'000'000'000)) return false;
    if (!read_small(s, "peak_foes", st.peak_foes, 0, 1'000'000)) return false;
    const json::Value* times = field(s, "wave_times", json::Value::Kind::array);
    if (!times || times->array.size() > WAVE_LIMIT) return false;
    for (const json::Value& t : times->array) {
        // The same test as in read_time, again refusing NaN, but a wave's time has no upper bound
        // here.
        if (!t.is_number() || !(t.number() >= 0)) return false;
        run.wave_times.push_back(rounded_tenth(t.number()));
    }
    return true;
}

// The date as iso_date writes it.
bool is_date(std::string_view d) {
    // A 0 stands for any digit and every other character for itself. Only the shape is checked,
    // not the calendar: a month of 13 passes.
    constexpr std::string_view SHAPE = "0000-00-00T00:00:00Z";
    if (d.size() != SHAPE.size()) return false;
    for (std::size_t i = 0; i < d.size(); ++i)
        if (SHAPE[i] == '0' ? (d[i] < '0' || d[i] > '9') : d[i] != SHAPE[i]) return false;
    return true;
}

// What the file holds, up to MAX_FILE_BYTES of it; none when it is missing, unreadable or not a
// regular file. Opened without waiting, so that a pipe under the name cannot hold the game up.
std::optional<std::string> read_file(const std::string& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::optional<std::string> text;
    // Asks about the open descriptor, not the name, so the file checked is the very one read even
    // if the name is given to another meanwhile.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        // From here an empty file counts as read and gives empty text, which differs from nothing.
        text.emplace();
        text->reserve(std::min(static_cast<std::size_t>(info.st_size), MAX_FILE_BYTES));
        char chunk[1 << 14];
        while (text->size() < MAX_FILE_BYTES) {
            const ssize_t n =
                ::read(fd, chunk, std::min(sizeof chunk, MAX_FILE_BYTES - text->size()));
            // A signal can interrupt a read before any byte arrives; that is no error, and the
            // read is tried again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                text.reset();
                break;
            }
            if (n == 0) break;
            text->append(chunk, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return text;
}

// The views point into `text`, which must outlive them. Empty lines are left out and a last line
// needs no newline: "a\n\nb" gives "a" and "b".
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        if (!line.empty()) out.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return out;
}

}  // namespace

std::string iso_date(std::int64_t date) {
    return utc_text(date, "%Y-%m-%dT%H:%M:%SZ");
}

Run run_of(const Game& match, std::int64_t date, std::optional<std::string> replay) {
    Run run;
    run.date = iso_date(date);
    run.version = VERSION;
    run.rules = RULES_REVISION;
    // The first logged wave is where the match began; with nothing logged yet, the match is still
    // on its starting wave.
    run.start_wave = match.log.empty() ? match.wave : match.log.front().wave;
    // A match without an outcome is recorded as dead, since a line must carry one of the two
    // results.
    run.result = match.outcome().value_or(Outcome::dead);
    run.wave = match.wave;
    run.score = match.score;
    run.kills = match.kills;
    run.level = match.player->level;
    run.time = rounded_tenth(match.time);
    run.weapons = match.player->weapons;
    run.stats = match.tally;
    // to_line cuts damage down to a whole number, so it is rounded here first: 12.7 is kept as 13,
    // not 12.
    for (double& d : run.stats.dealt) d = std::nearbyint(d);
    for (const WaveRecord& w : match.log) run.wave_times.push_back(w.time);
    run.replay = std::move(replay);
    run.tier = match.tier;
    run.endless = match.endless;
    run.assisted = match.assisted;
    return run;
}

// The keys must match those from_line asks for, name and kind, or the new line would be taken for
// a damaged one at the next reading. The seeds and cards stand at the top level although Run holds
// them in its stats. The newline is left to appended.
std::string to_line(const Run& run) {
    const MatchStats& s = run.stats;
    auto integer = [](auto n) { return std::to_string(n); };
    auto whole = [](double d) { return std::to_string(static_cast<std::int64_t>(d)); };
    std::string weapons, cards, times;
    for (const WeaponId w : run.weapons) weapons += (weapons.empty() ? "" : ",") + as_json(name(w));
    // An empty place is written as null rather than left out, so the cards after it keep their
    // positions.
    for (std::size_t i = 0; i < s.cards.size(); ++i)
        cards += (i ? "," : "") + (s.cards[i] ? as_json(name(*s.cards[i])) : std::string("null"));
    for (std::size_t i = 0; i < run.wave_times.size(); ++i)
        times += (i ? "," : "") + tenth(run.wave_times[i]);
    return "{\"date\":" + as_json(run.date) + ",\"version\":" + as_json(run.version) +
           ",\"rules\":" + integer(run.rules) + ",\"seed\":" + seed_text(s.seed) +
           ",\"ambient_seed\":" + seed_text(s.ambient_seed) +
           ",\"start_wave\":" + integer(run.start_wave) +
           ",\"result\":" + as_json(name(run.result)) + ",\"wave\":" + integer(run.wave) +
           ",\"score\":" + integer(run.score) + ",\"kills\":" + integer(run.kills) +
           ",\"level\":" + integer(run.level) + ",\"time\":" + tenth(run.time) + ",\"weapons\":[" +
           weapons + "],\"cards\":[" + cards +
           "],\"stats\":{\"damage\":" + object(weapon_names(), s.dealt, whole) +
           ",\"kills\":" + object(kind_names(), s.kills, integer) +
           ",\"taken\":" + object(HURTS, s.taken, integer) + ",\"hearts\":" + integer(s.hearts) +
           ",\"healed\":" + integer(s.healed) + ",\"peak_foes\":" + integer(s.peak_foes) +
           ",\"wave_times\":[" + times +
           "]},\"replay\":" + (run.replay ? as_json(*run.replay) : std::string("null")) +
           ",\"tier\":" + integer(run.tier) + ",\"endless\":" + (run.endless ? "true" : "false") +
           ",\"assisted\":" + (run.assisted ? "true" : "false") + "}";
}

// All or nothing: the first part that is missing, of the wrong kind or out of range refuses the
// line. Keys it does not ask for are ignored, so a line with additional ones still reads. A new
// key must be optional, as the last three are, if lines already stored are to stay readable.
std::optional<Run> from_line(std::string_view line) {
    const std::optional<json::Value> v = json::parse(line);
    if (!v || v->kind != json::Value::Kind::object) return std::nullopt;
    Run run;
    std::string result;
    if (!read_text(*v, "date", run.date) || !is_date(run.date)) return std::nullopt;
    if (!read_text(*v, "version", run.version)) return std::nullopt;
    if (!read_int(*v, "rules", run.rules, 0, UINT32_MAX)) return std::nullopt;
    if (!read_seed(*v, "seed", run.stats.seed)) return std::nullopt;
    if (!read_seed(*v, "ambient_seed", run.stats.ambient_seed)) return std::nullopt;
    if (!read_small(*v, "start_wave", run.start_wave, 1, WAVE_LIMIT)) return std::nullopt;
    if (!read_text(*v, "result", result)) return std::nullopt;
    if (result == name(Outcome::victory))
        run.result = Outcome::victory;
    else if (result == name(Outcome::dead))
        run.result = Outcome::dead;
    else
        return std::nullopt;
    if (!read_small(*v, "wave", run.wave, 1, WAVE_LIMIT)) return std::nullopt;
    if (!read_int(*v, "score", run.score, 0, INT64_MAX)) return std::nullopt;
    if (!read_small(*v, "kills", run.kills, 0, INT32_MAX)) return std::nullopt;
    if (!read_small(*v, "level", run.level, 1, INT32_MAX)) return std::nullopt;
    if (!read_time(*v, "time", run.time)) return std::nullopt;
    const json::Value* weapons = field(*v, "weapons", json::Value::Kind::array);
    if (!weapons) return std::nullopt;
    for (const json::Value& w : weapons->array) {
        // A weapon name that is not known refuses the line, unlike an unknown card below.
        const std::optional<WeaponId> id =
            w.kind == json::Value::Kind::text ? weapon_named(w.text) : std::nullopt;
        if (!id) return std::nullopt;
        run.weapons.push_back(*id);
    }
    const json::Value* cards = field(*v, "cards", json::Value::Kind::array);
    if (!cards || cards->array.size() > WAVE_LIMIT) return std::nullopt;
    for (const json::Value& c : cards->array) {
        // A card this version does not know (one a later version added) reads as none taken.
        if (c.kind == json::Value::Kind::null)
            run.stats.cards.emplace_back();
        else if (c.kind == json::Value::Kind::text && !c.text.empty())
            run.stats.cards.push_back(upgrade_named(c.text));
        else
            return std::nullopt;
    }
    const json::Value* stats = field(*v, "stats", json::Value::Kind::object);
    if (!stats || !read_stats(*stats, run)) return std::nullopt;
    // The key itself must be there: null says that the run has no replay, while a missing key
    // refuses the line.
    const json::Value* replay = v->find("replay");
    if (!replay) return std::nullopt;
    if (replay->kind == json::Value::Kind::text) {
        // Only a plain file name: a line never points outside the replays folder.
        if (replay->text.empty() || replay->text.find_first_of("/\\") != std::string::npos ||
            replay->text.starts_with("."))
            return std::nullopt;
        run.replay = replay->text;
    } else if (replay->kind != json::Value::Kind::null) {
        return std::nullopt;
    }
    // Lines written before tiers and endless waves lack both keys: tier 0, ten waves at most.
    if (v->find("tier") && !read_small(*v, "tier", run.tier, 0, TIER_TOP)) return std::nullopt;
    if (const json::Value* endless = v->find("endless")) {
        if (endless->kind != json::Value::Kind::boolean) return std::nullopt;
        run.endless = endless->boolean;
    }
    // Lines written before the game speed could be lowered lack it: not assisted.
    if (const json::Value* assisted = v->find("assisted")) {
        if (assisted->kind != json::Value::Kind::boolean) return std::nullopt;
        run.assisted = assisted->boolean;
    }
    // This has to wait until `endless` is read. WAVE_LIMIT alone bounded the waves above; with ten
    // waves in a normal match, a run at wave 12 can be accepted only when it is endless.
    if (!run.endless && (run.wave > WAVES_TOTAL || run.start_wave > WAVES_TOTAL))
        return std::nullopt;
    return run;
}

// Runs keep the order of their lines, which best and latest take as their age. A damaged line is
// counted and does not stop the ones after it.
Read parse(std::string_view text) {
    Read read;
    for (std::string_view line : lines_of(text)) {
        if (std::optional<Run> run = from_line(line))
            read.runs.push_back(std::move(*run));
        else
            ++read.damaged;
    }
    return read;
}

// Gives the whole new text: the readable lines, then `line`, at most KEEP in all. Lines are kept
// as they were, not written anew from a Run, so keys this version does not know survive. Refused
// lines are added to whatever `bad` already holds, for the caller to store elsewhere.
std::string appended(std::string_view text, const std::string& line, std::string& bad) {
    std::vector<std::string_view> good;
    for (std::string_view l : lines_of(text)) {
        if (from_line(l))
            good.push_back(l);
        else
            bad += std::string(l) + "\n";
    }
    good.push_back(line);
    // Drops from the front, where the oldest are: with KEEP + 2 good lines `first` is 2, and the
    // two oldest go.
    const std::size_t first = good.size() > KEEP ? good.size() - KEEP : 0;
    std::string out;
    for (std::size_t i = first; i < good.size(); ++i) out += std::string(good[i]) + "\n";
    return out;
}

std::string path() {
    return (fs::path(save::current_path()).parent_path() / FILE_NAME).string();
}

// A missing or unreadable file reads as an empty history, with no runs and no damaged lines.
Read load_from(const std::string& file) {
    return parse(read_file(file).value_or(""));
}

Read load() {
    // This is no template, so both branches are compiled in every build and must stay valid on
    // both platforms, though one alone is kept.
    if constexpr (WEB) {
        return parse(platform::storage_read(STORAGE_KEY).value_or(""));
    } else {
        return load_from(path());
    }
}

// Gives the text of an error, or nothing when the run was stored. The history is read, extended
// and written back whole, so its cost grows with the file and not with the one run added.
std::optional<std::string> add_to(const std::string& file, const Run& run) {
    const fs::path target(file);
    std::error_code ec;
    // A folder that already exists is not an error and leaves `ec` clear.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    if (ec) return "cannot make " + target.parent_path().string() + ": " + ec.message();
    std::string bad;
    const std::string text = appended(read_file(file).value_or(""), to_line(run), bad);
    // The damaged lines first, so a failure there loses nothing that was readable.
    if (!bad.empty()) {
        // Earlier damaged lines are read back and put in front, as the write replaces the whole
        // file.
        const std::string bad_file = (target.parent_path() / BAD_NAME).string();
        if (const auto failed =
                write_atomically(bad_file, read_file(bad_file).value_or("") + bad, 0600))
            return failed;
    }
    return write_atomically(file, text, 0600);
}

std::optional<std::string> add(const Run& run) {
    if constexpr (WEB) {
        std::string bad;
        const std::string text =
            appended(platform::storage_read(STORAGE_KEY).value_or(""), to_line(run), bad);
        if (!bad.empty())
            platform::storage_write(BAD_STORAGE_KEY,
                                    platform::storage_read(BAD_STORAGE_KEY).value_or("") + bad);
        if (!platform::storage_write(STORAGE_KEY, text)) return "the page's storage is full";
        return std::nullopt;
    } else {
        return add_to(path(), run);
    }
}

// Builds all the rows as text first, since a column's width is known only once each of its cells
// is. The note on damaged lines follows even when there are no runs to show.
std::string table(const Read& read, const Lang& lang) {
    std::string out;
    if (read.runs.empty()) {
        out = lang("history_empty") + "\n";
    } else {
        std::vector<std::array<std::string, 7>> rows;
        rows.push_back({lang("column_date"), lang("column_result"), lang("stat_wave"),
                        lang("stat_score"), lang("column_kills"), lang("stat_time"),
                        lang("column_replay")});
        for (const Run& r : read.runs) {
            rows.push_back({r.date,
                            // A slowed run says so beside its result, as on the records screen.
                            lang(r.result == Outcome::victory ? "result_victory" : "result_dead") +
                                (r.assisted ? ", " + lang("assisted_mark") : ""),
                            std::to_string(r.wave) + "/" + std::to_string(WAVES_TOTAL),
                            grouped(r.score), std::to_string(r.kills), clock_time(r.time),
                            r.replay.value_or("-")});
        }
        // Widths in characters, not bytes: the Russian headings take two bytes a letter.
        auto width = [](const std::string& text) {
            std::size_t n = 0;
            // In UTF-8 the bytes after a character's first have the form 10xxxxxx. Leaving them
            // out counts characters: two Cyrillic letters are four bytes, but give 2.
            for (unsigned char c : text) n += (c & 0xC0) != 0x80 ? 1 : 0;
            return n;
        };
        // The headings are a row like the others, so a column is at least as wide as its heading.
        std::array<std::size_t, 7> widths{};
        for (const auto& row : rows)
            for (std::size_t c = 0; c < row.size(); ++c)
                widths[c] = std::max(widths[c], width(row[c]));
        for (const auto& row : rows) {
            std::string line;
            for (std::size_t c = 0; c < row.size(); ++c) {
                // The width is the largest of its column, so this unsigned difference cannot fall
                // below zero.
                const std::string pad(widths[c] - width(row[c]), ' ');
                // Numbers line up on the right, words on the left.
                const bool number = c >= 2 && c <= 5;
                line += (c ? "  " : "") + (number ? pad + row[c] : row[c] + pad);
            }
            while (!line.empty() && line.back() == ' ') line.pop_back();
            out += line + "\n";
        }
        out += lang.plural("history_runs", static_cast<std::int64_t>(read.runs.size())) + "\n";
    }
    if (read.damaged > 0)
        out += lang("history_damaged", {{"n", static_cast<std::int64_t>(read.damaged)}}) + "\n";
    return out;
}

// Sorts indices rather than runs, because the index also tells the age: `runs` must be oldest
// first. Fewer than `count` come back when there are not that many.
std::vector<Run> best(const std::vector<Run>& runs, std::size_t count) {
    std::vector<std::size_t> order(runs.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        // When just one of the two is assisted, the other goes first whatever the scores: 500
        // unassisted stands before 900 assisted.
        if (runs[a].assisted != runs[b].assisted) return runs[b].assisted;
        if (runs[a].score != runs[b].score) return runs[a].score > runs[b].score;
        // At equal scores the later run, with the higher index, goes first.
        return a > b;
    });
    std::vector<Run> out;
    for (std::size_t i = 0; i < order.size() && i < count; ++i) out.push_back(runs[order[i]]);
    return out;
}

std::vector<Run> latest(const std::vector<Run>& runs, std::size_t count) {
    std::vector<Run> out;
    // `i` stays one above the index it reads, so the unsigned counter can stop at 0 without
    // wrapping round. Of three runs A, B, C and a count of 2 it gives C, then B.
    for (std::size_t i = runs.size(); i > 0 && out.size() < count; --i) out.push_back(runs[i - 1]);
    return out;
}

}  // namespace vontrel::history
