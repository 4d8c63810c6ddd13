/*
 * Turns a replay file into a verdict and carries both across a text boundary. check_request and
 * parse_check_request are the two ends of the question, result_line and parse_result_line those of
 * the answer, and check_run does the work between them. Each pair must keep the same words in the
 * same order, since the fields are told apart by position.
 */
#include "server/check.h"

#include <charconv>
#include <variant>
#include <vector>

#include "rules/outcome.h"
#include "rules/replay_play.h"

namespace vontrel::server {

namespace {

// Splits at single spaces: two in a row give an empty word, which the callers' word counts or
// number then refuse. The views point into `line`.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        out.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// The whole text must be the number: "12x", "+5", " 5" and a value too large for T all fail.
template <class T>
bool number(std::string_view text, T& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool known_result(std::string_view result) {
    return result == "victory" || result == "dead" || result == "none";
}

}  // namespace

Checked refused(Reason reason) {
    Checked c;
    c.refused = reason;
    return c;
}

// The cheap reading comes first, and a file that fails it is not played. The figures are the
// replay's own claims, which is why they are copied only after verify has reported no failure.
Checked check_run(std::string_view file, const DaySeeds& day) {
    std::variant<Replay, Reason> read = read_run(file, day);
    if (const Reason* reason = std::get_if<Reason>(&read)) return refused(*reason);
    const Replay& r = std::get<Replay>(read);
    const Verified played = verify(r);
    if (played.failure) return refused(Reason::does_not_verify);
    Checked c;
    c.score = r.score;
    c.wave = r.wave;
    c.kills = r.kills;
    c.ticks = r.frames;
    c.result = r.result ? std::string(name(*r.result)) : "none";
    return c;
}

std::string result_line(const Checked& c) {
    if (c.refused) return "rejected " + std::string(code(*c.refused)) + "\n";
    return "verified " + std::to_string(c.score) + " " + std::to_string(c.wave) + " " +
           std::to_string(c.kills) + " " + std::to_string(c.ticks) + " " + c.result + "\n";
}

std::optional<Checked> parse_result_line(std::string_view line) {
    // The line end shows that the line arrived whole. Without it, a score cut from 1200 to 12
    // could not be told from a real one.
    if (line.empty() || line.back() != '\n') return std::nullopt;
    const std::vector<std::string_view> w = words(line.substr(0, line.size() - 1));
    if (w.size() == 2 && w[0] == "rejected") {
        const std::optional<Reason> reason = reason_of(w[1]);
        if (!reason) return std::nullopt;
        return refused(*reason);
    }
    Checked c;
    // For example "verified 1200 4 37 5400 dead": six words, giving score 1200, wave 4, 37 kills
    // and 5400 ticks.
    if (w.size() != 6 || w[0] != "verified" || !number(w[1], c.score) || !number(w[2], c.wave) ||
        !number(w[3], c.kills) || !number(w[4], c.ticks) || !known_result(w[5]))
        return std::nullopt;
    c.result = std::string(w[5]);
    return c;
}

std::string check_request(std::string_view file, const DaySeeds& day) {
    return "day " + std::to_string(day.seed) + " " + std::to_string(day.ambient_seed) + " " +
           std::to_string(day.tier) + " " + std::to_string(day.rules) + "\n" + std::string(file);
}

std::optional<std::pair<DaySeeds, std::string_view>> parse_check_request(std::string_view bytes) {
    const std::size_t end = bytes.find('\n');
    // The bound refuses input that does not begin with a short line before any of it is split into
    // words.
    if (end == std::string_view::npos || end > 100) return std::nullopt;
    const std::vector<std::string_view> w = words(bytes.substr(0, end));
    DaySeeds day;
    if (w.size() != 5 || w[0] != "day" || !number(w[1], day.seed) ||
        !number(w[2], day.ambient_seed) || !number(w[3], day.tier) || !number(w[4], day.rules))
        return std::nullopt;
    // Only the first line end divides the request, so the file may hold any bytes, line ends
    // included. The returned view points into `bytes`, which must outlive it.
    return std::make_pair(day, bytes.substr(end + 1));
}

}  // namespace vontrel::server
