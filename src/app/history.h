// The run history: one JSON line per finished match a person played, beside the save record
// (in the browser, in the page's storage), the newest KEEP kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/outcome.h"
#include "rules/stats.h"
#include "view/i18n.h"

namespace vontrel {

class Game;

namespace history {

inline constexpr std::size_t KEEP = 200;
inline constexpr const char* FILE_NAME = "history.jsonl";
inline constexpr const char* BAD_NAME = "history.bad";  // damaged lines taken out
inline constexpr const char* STORAGE_KEY = "vontrel.history";
inline constexpr const char* BAD_STORAGE_KEY = "vontrel.history.bad";
// KEEP lines take a few hundred kilobytes; a larger file is read only up to this.
inline constexpr std::size_t MAX_FILE_BYTES = 4 * 1024 * 1024;

// One finished match, as its line holds it. Damage is kept in whole hit points, times in
// tenths, so a run read back from its line equals the one written.
struct Run {
    std::string date;  // UTC, "2026-12-16T10:42:07Z"
    std::string version;
    std::int64_t rules = 0;
    int start_wave = 1;
    Outcome result = Outcome::dead;
    int wave = 1;
    std::int64_t score = 0;
    int kills = 0;
    int level = 1;
    double time = 0;  // seconds, in tenths
    std::vector<WeaponId> weapons;
    MatchStats stats;  // also the seeds and the cards, which the line keeps at its top level
    std::vector<double> wave_times;     // of each finished wave, in tenths
    std::optional<std::string> replay;  // the replay's file name, when one was kept
    int tier = 0;                       // the danger tier; lines without one are tier 0
    bool endless = false;               // went on past the victory into endless waves
    bool assisted = false;              // played below full game speed for some of it
    friend bool operator==(const Run&, const Run&) = default;
};

// "2026-12-16T10:42:07Z" for `date` seconds since 1970.
std::string iso_date(std::int64_t date);
// What `match` came to, ended at `date`, its replay kept as `replay`.
Run run_of(const Game& match, std::int64_t date, std::optional<std::string> replay);

// The line of a run, without its newline.
std::string to_line(const Run& run);
// A run from a line; none for a damaged line.
std::optional<Run> from_line(std::string_view line);

struct Read {
    std::vector<Run> runs;  // oldest first
    std::size_t damaged = 0;
};
Read parse(std::string_view text);

// The history text after adding `line` to `text`: its newest KEEP good lines; the damaged lines
// it dropped go to `bad`, each with its newline.
std::string appended(std::string_view text, const std::string& line, std::string& bad);

// The file beside the save record.
std::string path();
// The kept history; a missing or unreadable one is empty.
Read load();
// Adds `run`; the reason when it could not be kept (callers absorb it, as the save record's
// failures are).
std::optional<std::string> add(const Run& run);
// The same for the history file at `file` (its damaged lines go to BAD_NAME beside it).
std::optional<std::string> add_to(const std::string& file, const Run& run);
Read load_from(const std::string& file);

// The history as `vontrel --history` prints it, in `lang`: a table of date, result, wave, score,
// kills, time and replay, oldest first; one line for an empty history; the damaged lines skipped,
// counted at the end.
std::string table(const Read& read, const Lang& lang);

// The ten best by score (the newer first among equals), the runs played at full speed before
// the assisted ones, which never rank among them; and the ten latest, newest first.
std::vector<Run> best(const std::vector<Run>& runs, std::size_t count = 10);
std::vector<Run> latest(const std::vector<Run>& runs, std::size_t count = 10);

}  // namespace history
}  // namespace vontrel
