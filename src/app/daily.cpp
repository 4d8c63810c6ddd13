/*
 * Talks to a server about a daily run: reads the day's seeds and tier, uploads replays, and
 * follows an uploaded run until it is verified, rejected or given up on. Strict parsers turn
 * answers into values or nothing. A shelf, a folder or the web page's storage, holds the token and
 * the runs not yet delivered. Client puts a replay on the shelf first, then sends one run at a
 * time through next, enroll and post. update must be called regularly, since it polls the
 * transport and times the questions about a queued run.
 */
#include "app/daily.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "app/json.h"
#include "app/save.h"
#include "platform/atomic_file.h"
#include "platform/config.h"
#include "platform/platform.h"
#include "rules/replay.h"
#include "rules/tiers.h"

namespace vontrel::daily {

namespace fs = std::filesystem;

std::optional<std::string> server_url(std::string_view text) {
    std::string_view rest;
    // The schemes are matched in lower case only. Text with neither leaves `rest` empty and is
    // refused below, as is a scheme with nothing after it.
    for (std::string_view scheme : {"http://", "https://"})
        if (text.substr(0, scheme.size()) == scheme) rest = text.substr(scheme.size());
    if (rest.empty() || text.size() > MAX_URL) return std::nullopt;
    // Spaces, control characters, non-ASCII bytes and quoting characters are refused. A '#' or '?'
    // would turn the paths appended later into a fragment or a query.
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= ' ' || u >= 0x7f || c == '"' || c == '\\' || c == '<' || c == '>' || c == '#' ||
            c == '?')
            return std::nullopt;
    }
    // One of these right after the scheme means that the host is missing. As `rest` does not begin
    // with '/', the loop that strips trailing slashes stops at the latest at its first character.
    if (rest.front() == '/' || rest.front() == ':' || rest.front() == '@') return std::nullopt;
    std::string url(text);
    while (url.back() == '/') url.pop_back();
    return url;
}

namespace {

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so that a leap day is the last day of its year. January and
    // February belong to the year before: 1970-01-01 is handled as year 1969.
    y -= m <= 2;
    // Eras are blocks of 400 years. Subtracting 399 from a negative year makes the division round
    // down: January of year 0 gives y = -1, era -1 and year 399 of that era, never a negative year
    // of era.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // The day of the year from 1 March, starting at 0. January is month 10 in this count, so 1
    // January gives (153 * 10 + 2) / 5 + 1 - 1 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 1970-01-01, era 4 and doe 135080 give 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The digits of text[at, at + n) as a number, or -1.
int digits(std::string_view text, std::size_t at, std::size_t n) {
    // The range is not checked here: callers must make sure that the text has at least at + n
    // characters. Signs and spaces count as non-digits, so -1 can only mean a failure.
    int value = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Seeds travel as decimal text because they use the full unsigned 64-bit range, which the signed
// JSON integer cannot hold. Twenty characters are enough for the largest value.
std::optional<std::uint64_t> decimal(const json::Value* v) {
    if (!v || v->kind != json::Value::Kind::text || v->text.empty() || v->text.size() > 20)
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : v->text) {
        if (c < '0' || c > '9') return std::nullopt;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, so the value never wraps. With 1844674407370955161 read so
        // far, a final 5 still fits and gives UINT64_MAX, while a final 6 is refused.
        if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// Tells a missing or wrongly typed member from a real 0, which is why callers get an optional.
// Accepts the null pointer used for a member that was not found.
std::optional<std::int64_t> integer(const json::Value* v) {
    if (!v || v->kind != json::Value::Kind::integer) return std::nullopt;
    return v->integer;
}

std::optional<std::string> text(const json::Value* v) {
    if (!v || v->kind != json::Value::Kind::text) return std::nullopt;
    return v->text;
}

// The length is tested first, because digits() reads at fixed places without a check of its own. A
// failed read gives -1, which falls outside each range here.
bool is_date(std::string_view d) {
    return d.size() == 10 && d[4] == '-' && d[7] == '-' && digits(d, 0, 4) >= 0 &&
           digits(d, 5, 2) >= 1 && digits(d, 5, 2) <= 12 && digits(d, 8, 2) >= 1 &&
           digits(d, 8, 2) <= 31;
}

}  // namespace

// Seconds since 1970 of a time written exactly as YYYY-MM-DDThh:mm:ssZ. Fractions and other
// offsets are refused. "1970-01-02T01:00:00Z" gives 86400 + 3600 = 90000.
std::optional<std::int64_t> parse_utc(std::string_view t) {
    if (t.size() != 20 || !is_date(t.substr(0, 10)) || t[10] != 'T' || t[13] != ':' ||
        t[16] != ':' || t[19] != 'Z')
        return std::nullopt;
    const int h = digits(t, 11, 2), mi = digits(t, 14, 2), s = digits(t, 17, 2);
    // Second 60 is let through for leap seconds. It counts as the first second of the next minute.
    if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 60) return std::nullopt;
    const std::int64_t days =
        days_from_civil(digits(t, 0, 4), static_cast<unsigned>(digits(t, 5, 2)),
                        static_cast<unsigned>(digits(t, 8, 2)));
    return days * 86400 + h * 3600 + mi * 60 + s;
}

// All or nothing: one member that is missing, of the wrong type or out of range makes the whole
// answer unreadable, so a caller never sees a half-filled day.
std::optional<Day> parse_day(std::string_view body) {
    const auto v = json::parse(body);
    if (!v || v->kind != json::Value::Kind::object) return std::nullopt;
    Day day;
    const auto date = text(v->find("date"));
    const auto seed = decimal(v->find("seed"));
    const auto ambient = decimal(v->find("ambient_seed"));
    const auto rules = integer(v->find("rules"));
    const auto tier = integer(v->find("tier"));
    const auto closes = text(v->find("closes"));
    if (!date || !is_date(*date) || !seed || !ambient || !rules || !tier || !closes)
        return std::nullopt;
    const auto closes_at = parse_utc(*closes);
    // The ranges are checked on the 64-bit values, before the casts to int below could cut them
    // short. Whether `rules` matches this game is decided later, in Client::fetch.
    if (!closes_at || *tier < 0 || *tier > TIER_TOP || *rules < 0 || *rules > 0xffff)
        return std::nullopt;
    day.date = *date;
    day.seed = *seed;
    day.ambient_seed = *ambient;
    day.rules = static_cast<int>(*rules);
    day.tier = static_cast<int>(*tier);
    day.closes = *closes;
    day.closes_at = *closes_at;
    return day;
}

// An empty list of entries is a valid, empty board. Nothing is returned only when the answer is
// malformed, and a single bad entry is enough for that.
std::optional<std::vector<Entry>> parse_board(std::string_view body) {
    const auto v = json::parse(body);
    if (!v || v->kind != json::Value::Kind::object) return std::nullopt;
    const json::Value* entries = v->find("entries");
    if (!entries || entries->kind != json::Value::Kind::array) return std::nullopt;
    std::vector<Entry> out;
    for (const json::Value& e : entries->array) {
        if (e.kind != json::Value::Kind::object) return std::nullopt;
        const auto rank = integer(e.find("rank")), score = integer(e.find("score"));
        const auto wave = integer(e.find("wave")), run = integer(e.find("run"));
        const auto name = text(e.find("name"));
        const json::Value* time = e.find("time");
        // `time` is the one number that need not be whole, so it is tested as a number and not
        // read through integer().
        if (!rank || !score || !wave || !run || !name || !time || !time->is_number())
            return std::nullopt;
        out.push_back({*rank, *name, *score, *wave, time->number(), *run});
    }
    return out;
}

// Up to 2 * each + 1 entries with the given run in the middle where possible. A run that is not on
// the board gives the top of it.
std::vector<Entry> around(const std::vector<Entry>& board, std::int64_t run, std::size_t each) {
    const auto it =
        std::find_if(board.begin(), board.end(), [run](const Entry& e) { return e.run == run; });
    const std::size_t n = board.size();
    const std::size_t at = it == board.end() ? 0 : static_cast<std::size_t>(it - board.begin());
    // With 10 entries and each = 2, five are shown. The run at index 9 would start the window at
    // 7, but n - shown limits it to 5, so entries 5 to 9 appear. With only 3 entries, shown is 3
    // and the start is 0.
    const std::size_t shown = std::min(n, 2 * each + 1);
    // The window stays whole at the ends of the board.
    const std::size_t first = std::min(at > each ? at - each : 0, n - shown);
    return {board.begin() + static_cast<std::ptrdiff_t>(first),
            board.begin() + static_cast<std::ptrdiff_t>(first + shown)};
}

// The key of the text to show for a failure, empty when there is none. The return after the switch
// covers values outside the enumeration; a new failure needs a case here or it stays without a
// text.
std::string_view failure_key(Failure failure) {
    switch (failure) {
        case Failure::none:
            return "";
        case Failure::no_server:
            return "daily_no_server";
        case Failure::offline:
            return "daily_offline";
        case Failure::server:
            return "daily_server_error";
        case Failure::unreadable:
            return "daily_unreadable";
        case Failure::not_kept:
            return "daily_not_kept";
        case Failure::unanswered:
            return "daily_unanswered";
        case Failure::other_rules:
            return "daily_other_rules";
    }
    return "";
}

// ---- Shelves ----------------------------------------------------------------------------

namespace {

constexpr const char* TOKEN_FILE = "server-token";
constexpr const char* OUTBOX = "daily-outbox";
constexpr std::size_t MAX_KEPT_BYTES = 1 << 20;

// Reads a regular file of at most MAX_KEPT_BYTES whole. The size is checked before reading, so an
// oversized file is never loaded; it is treated like a missing one.
std::optional<std::string> read_small(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) > MAX_KEPT_BYTES || ec)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return std::nullopt;
    return bytes;
}

// A kept run's name: only names the shelf made are read, never a path from elsewhere.
bool kept_name(std::string_view name) {
    // Five characters mean at least one before the suffix. As only digits and '-' may stand there,
    // a name cannot hold a separator and lead out of the outbox folder.
    if (name.size() < 5 || name.substr(name.size() - 4) != ".vrp") return false;
    return std::all_of(name.begin(), name.end() - 4,
                       [](char c) { return (c >= '0' && c <= '9') || c == '-'; });
}

}  // namespace

std::string FolderShelf::outbox() const {
    return (fs::path(folder_) / OUTBOX).string();
}

std::optional<std::string> FolderShelf::token() {
    return read_small(fs::path(folder_) / TOKEN_FILE);
}

// The folder may not exist yet on a first start. Mode 0600 keeps the token readable by its owner
// alone. write_atomically gives a true value on failure, hence the negation.
bool FolderShelf::keep_token(const std::string& text) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    return !write_atomically((fs::path(folder_) / TOKEN_FILE).string(), text, 0600);
}

// Errors go to `ec` instead of being thrown, so an outbox that does not exist yet simply gives an
// empty list. Files with other names are passed over.
std::vector<std::string> FolderShelf::kept() {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(outbox(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (kept_name(name)) names.push_back(name);
    }
    // The names begin with the time they were kept, in digits of one length.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> FolderShelf::read(const std::string& name) {
    if (!kept_name(name)) return std::nullopt;
    return read_small(fs::path(outbox()) / name);
}

// Returns the name under which the run can be read and dropped again, or nothing if the shelf is
// full, the run is too large or the write fails.
std::optional<std::string> FolderShelf::keep(const std::string& bytes) {
    if (kept().size() >= MAX_KEPT || bytes.size() > MAX_KEPT_BYTES) return std::nullopt;
    std::error_code ec;
    fs::create_directories(outbox(), ec);
    if (ec) return std::nullopt;
    // The runs wait beside the token: the player's alone.
    fs::permissions(outbox(), fs::perms::owner_all, ec);
    char stamp[32];
    // Zero padding to twelve digits makes the order of the names the order of time. A run kept at
    // 1700000000 becomes "001700000000-1000.vrp".
    std::snprintf(stamp, sizeof stamp, "%012lld", static_cast<long long>(std::time(nullptr)));
    // Tells apart runs kept within the same second. Counting from 1000 to 1999 keeps the number at
    // four digits, so these names sort properly too.
    for (int n = 0; n < 1000; ++n) {
        const std::string name = std::string(stamp) + "-" + std::to_string(1000 + n) + ".vrp";
        const fs::path path = fs::path(outbox()) / name;
        if (fs::exists(path, ec)) continue;
        if (write_atomically(path.string(), bytes, 0600)) return std::nullopt;
        return name;
    }
    return std::nullopt;
}

void FolderShelf::drop(const std::string& name) {
    if (!kept_name(name)) return;
    std::error_code ec;
    fs::remove(fs::path(outbox()) / name, ec);
}

namespace {

// The page's storage: the token under one item, the kept runs as hex under another.
class StorageShelf : public Shelf {
  public:
    std::optional<std::string> token() override {
        auto text = platform::storage_read(TOKEN_ITEM);
        // An empty item counts as no token, just like a missing one.
        if (text && text->empty()) return std::nullopt;
        return text;
    }
    bool keep_token(const std::string& text) override {
        return platform::storage_write(TOKEN_ITEM, text);
    }
    // A name here is the run's place in the stored list, counted from 0, and not something stored
    // with the run.
    std::vector<std::string> kept() override {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < runs().size(); ++i) names.push_back(std::to_string(i));
        return names;
    }
    std::optional<std::string> read(const std::string& name) override {
        const auto all = runs();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (std::to_string(i) == name) return unhex(all[i]);
        return std::nullopt;
    }
    std::optional<std::string> keep(const std::string& bytes) override {
        auto all = runs();
        if (all.size() >= MAX_KEPT) return std::nullopt;
        all.push_back(hex(bytes));
        // The list is written back as a whole. If the storage refuses it, the old list still
        // stands and the run counts as not kept.
        if (!store(all)) return std::nullopt;
        return std::to_string(all.size() - 1);
    }
    void drop(const std::string& name) override {
        // Runs go in order, the oldest first: dropping one renames those after it.
        auto all = runs();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (std::to_string(i) == name) {
                all.erase(all.begin() + static_cast<std::ptrdiff_t>(i));
                store(all);
                return;
            }
    }

  private:
    static constexpr const char* TOKEN_ITEM = "vontrel-server-token";
    static constexpr const char* RUNS_ITEM = "vontrel-daily-outbox";

    // The storage item is JSON text, while a replay is arbitrary bytes. Two hex digits a byte need
    // no escaping: the byte 167 becomes "a7".
    static std::string hex(const std::string& bytes) {
        static constexpr char DIGITS[] = "0123456789abcdef";
        std::string out;
        for (const char c : bytes) {
            out += DIGITS[static_cast<unsigned char>(c) >> 4];
            out += DIGITS[static_cast<unsigned char>(c) & 15];
        }
        return out;
    }
    // The reverse of hex(). An odd length or a character that hex() does not write, capital
    // letters included, gives nothing instead of damaged bytes.
    static std::optional<std::string> unhex(const std::string& text) {
        if (text.size() % 2) return std::nullopt;
        std::string out;
        for (std::size_t i = 0; i < text.size(); i += 2) {
            int v = 0;
            for (const char c : text.substr(i, 2)) {
                const int d = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                     : -1;
                if (d < 0) return std::nullopt;
                v = v * 16 + d;
            }
            out += static_cast<char>(v);
        }
        return out;
    }
    // Read anew from the storage on each call, with no copy held in memory. A missing item counts
    // as an empty list, and so does one that is not a JSON array.
    static std::vector<std::string> runs() {
        std::vector<std::string> out;
        const auto v = json::parse(platform::storage_read(RUNS_ITEM).value_or("[]"));
        if (!v || v->kind != json::Value::Kind::array) return out;
        for (const json::Value& item : v->array)
            if (item.kind == json::Value::Kind::text) out.push_back(item.text);
        return out;
    }
    static bool store(const std::vector<std::string>& all) {
        std::string text = "[";
        // The text is longer than "[" once a run has been added, and that decides whether a comma
        // goes first: two runs give ["0a", "ff"].
        for (const std::string& run : all) text += (text.size() > 1 ? ", \"" : "\"") + run + "\"";
        return platform::storage_write(RUNS_ITEM, text + "]");
    }
};

}  // namespace

// The choice is made when the program is built. Outside the web, the token and the outbox lie in
// the folder of the save file.
std::unique_ptr<Shelf> own_shelf() {
    if constexpr (WEB) return std::make_unique<StorageShelf>();
    return std::make_unique<FolderShelf>(fs::path(save::current_path()).parent_path().string());
}

// ---- Client -----------------------------------------------------------------------------

namespace {

// A failed answer's kind: no answer at all, or one the server gave.
Failure failure_of(const net::Response& r) {
    // Status 0 is the transport's way of saying that no answer came.
    return r.status == 0 ? Failure::offline : Failure::server;
}

}  // namespace

Client::Client(net::Transport* transport, std::string server, Shelf& shelf, unsigned name_number)
    : transport_(transport), server_(std::move(server)), shelf_(shelf), name_number_(name_number) {}

// Asks for the day. The result shows in `state` once the answer arrives, with `failure` giving the
// reason if it went wrong. A call while a request is under way does nothing.
void Client::fetch() {
    if (server_.empty() || !transport_) {
        state = State::failed;
        failure = server_.empty() ? Failure::no_server : Failure::offline;
        return;
    }
    if (state == State::fetching) return;
    state = State::fetching;
    failure = Failure::none;
    // The callbacks in this class hold a bare `this`, so the client must still exist when an
    // answer is delivered.
    transport_->send({"GET", server_ + "/api/daily", "", "", ""}, [this](net::Response r) {
        const auto parsed = r.ok() ? parse_day(r.body) : std::nullopt;
        if (parsed && static_cast<std::uint32_t>(parsed->rules) != RULES_REVISION) {
            // Another revision of the rules plays the day's seeds otherwise: not this game's.
            state = State::failed;
            failure = Failure::other_rules;
        } else if (parsed) {
            day = *parsed;
            state = State::ready;
        } else {
            state = State::failed;
            failure = r.ok() ? Failure::unreadable : failure_of(r);
        }
    });
}

// The run goes on the shelf before it is sent, so it survives a failed connection or the end of
// the program.
void Client::submit(const std::string& replay) {
    const std::optional<std::string> name = shelf_.keep(replay);
    if (!name) {
        // Not kept: sent all the same, once.
        send = Send::failed;
        send_failure = Failure::not_kept;
        if (server_.empty() || !transport_ || sending_) return;
        sending_ = true;
        send = Send::sending;
        // The empty name marks a run that is not on the shelf: post() then has nothing to drop
        // when the answer comes.
        post("", replay, false);
        return;
    }
    // If another run is being sent, next() returns at once, and this one waits in the queue until
    // that run's answer calls next() again. Rank and board are cleared because they belong to the
    // earlier run.
    outbox_.push_back(*name);
    send = Send::sending;
    send_failure = Failure::none;
    rank.reset();
    board.clear();
    next();
}

// Queues what earlier sessions left on the shelf. Names already queued are skipped, as the run
// being sent stays at the front of the queue until its answer comes.
void Client::send_kept() {
    for (const std::string& name : shelf_.kept())
        if (std::find(outbox_.begin(), outbox_.end(), name) == outbox_.end())
            outbox_.push_back(name);
    if (!outbox_.empty()) send = Send::sending;
    next();
}

void Client::fail_send(Failure why) {
    // Without this reset next() would return at once from then on, and no later run could be sent.
    sending_ = false;
    send = Send::failed;
    send_failure = why;
    outbox_.clear();  // the rest stays kept for the next start
}

// Nothing if there is no token, if it cannot be read or if it belongs to another server. In each
// case next() registers the player first.
std::optional<std::string> Client::stored_token() {
    const auto stored = shelf_.token();
    if (!stored) return std::nullopt;
    const auto v = json::parse(*stored);
    if (!v || v->kind != json::Value::Kind::object) return std::nullopt;
    const auto server = text(v->find("server"));
    const auto token = text(v->find("token"));
    // A token is the server's that gave it: another server needs a registration of its own.
    if (!server || *server != server_ || !token || token->empty()) return std::nullopt;
    return token;
}

// Starts sending the run at the front of the queue. sending_ stays set through registration and
// upload, so only one run is under way at a time.
void Client::next() {
    if (sending_ || outbox_.empty()) return;
    if (server_.empty() || !transport_)
        return fail_send(server_.empty() ? Failure::no_server : Failure::offline);
    const std::string name = outbox_.front();
    const std::optional<std::string> bytes = shelf_.read(name);
    // A run that can no longer be read leaves the queue, so that it does not block those behind
    // it.
    if (!bytes) {
        outbox_.pop_front();
        return next();
    }
    sending_ = true;
    send = Send::sending;
    if (stored_token())
        post(name, *bytes, false);
    else
        enroll(name, *bytes);
}

void Client::enroll(const std::string& name, const std::string& bytes) {
    // The number always has four digits, from 1000 to 9999: a name_number_ of 12345 gives 1000 +
    // 3345, "Player 4345".
    const std::string player = "Player " + std::to_string(1000 + name_number_ % 9000);
    const std::string body = json::ObjectWriter().text("name", player).str();
    transport_->send(
        {"POST", server_ + "/api/players", body, "application/json", ""},
        [this, name, bytes](net::Response r) {
            const auto v = r.status == 201 ? json::parse(r.body) : std::nullopt;
            const auto token = v ? text(v->find("token")) : std::nullopt;
            if (!token || token->empty())
                return fail_send(r.status == 201 ? Failure::unreadable : failure_of(r));
            const std::string kept =
                json::ObjectWriter().text("server", server_).text("token", *token).str();
            // The token must be stored before post(), which reads it back through stored_token().
            // Passing true tells post() that the token is new, so a further 401 ends in a failure
            // and not in an endless round of registrations.
            if (!shelf_.keep_token(kept)) return fail_send(Failure::not_kept);
            post(name, bytes, true);
        });
}

void Client::post(const std::string& name, const std::string& bytes, bool fresh_token) {
    const std::string token = stored_token().value_or("");
    transport_->send({"POST", server_ + "/api/runs", bytes, "application/octet-stream", token},
                     [this, name, bytes, fresh_token](net::Response r) {
                         // A token the server no longer knows: a new registration, once.
                         if (r.status == 401 && !fresh_token) return enroll(name, bytes);
                         // These may pass with time, so the run stays on the shelf for a later
                         // attempt. A 401 gets here only when the token was fresh.
                         if (r.status == 429 || r.status >= 500 || r.status == 0 || r.status == 401)
                             return fail_send(failure_of(r));
                         // Anything else the server will never take: the run is refused and not
                         // kept.
                         if (!name.empty()) shelf_.drop(name);
                         // The run leaves both the shelf and the queue before next() is called, or
                         // it would be sent a second time. The name is compared because a run that
                         // was not kept never stood in the queue.
                         if (!outbox_.empty() && outbox_.front() == name) outbox_.pop_front();
                         sending_ = false;
                         const auto v = r.status == 202 ? json::parse(r.body) : std::nullopt;
                         // Only a 202 answer with an id counts as accepted, since the id is needed
                         // to ask about the run later.
                         const auto id = v ? integer(v->find("id")) : std::nullopt;
                         if (!id) {
                             send = Send::rejected;
                             reason = r.status == 413 ? "too_large" : "refused";
                         } else {
                             run = *id;
                             entry = text(v->find("entry")).value_or("");
                             reason.clear();
                             send = Send::queued;
                             polls_ = 0;
                             // The first question waits a full interval, which gives the server
                             // time to check the run.
                             wait_ = POLL_SECONDS;
                             // The server may turn a run down in this first answer already. A
                             // missing status never equals the text, so the run then stays queued.
                             if (text(v->find("status")) == std::string("rejected")) {
                                 send = Send::rejected;
                                 reason = text(v->find("reason")).value_or("refused");
                             }
                         }
                         // If another run waits, `send` goes back to sending, and update() asks
                         // only about a run in the queued state.
                         next();
                     });
}

void Client::ask() {
    asking_ = true;
    // Remembered because another run may be submitted before the answer comes. An answer about an
    // earlier run must not change the state of the current one.
    const std::int64_t asked = run;
    transport_->send({"GET", server_ + "/api/runs/" + std::to_string(run), "", "", ""},
                     [this, asked](net::Response r) {
                         asking_ = false;
                         wait_ = POLL_SECONDS;
                         if (asked != run || send != Send::queued) return;
                         const auto v = r.ok() ? json::parse(r.body) : std::nullopt;
                         const auto status = v ? text(v->find("status")) : std::nullopt;
                         if (!status) return;  // asked again in a moment
                         if (*status == "rejected") {
                             send = Send::rejected;
                             reason = text(v->find("reason")).value_or("refused");
                         } else if (*status == "verified") {
                             // Any status other than rejected or verified leaves the run queued,
                             // and update() asks again after the next interval.
                             send = Send::verified;
                             entry = text(v->find("entry")).value_or(entry);
                             score = integer(v->find("score")).value_or(0);
                             date_ = text(v->find("date")).value_or(day.date);
                             // Only a ranked run has a place to look up. The date may come from
                             // the server and goes into an address, so its form is checked first.
                             if (entry == "ranked" && is_date(date_)) read_board(date_);
                         }
                     });
}

void Client::read_board(const std::string& date) {
    const std::int64_t asked = run;
    transport_->send({"GET", server_ + "/api/board?date=" + date, "", "", ""},
                     [this, asked](net::Response r) {
                         if (asked != run) return;
                         const auto entries = r.ok() ? parse_board(r.body) : std::nullopt;
                         // Without a readable board the run stays verified; only the rank and the
                         // board are missing.
                         if (!entries) return;
                         for (const Entry& e : *entries)
                             if (e.run == run) rank = e.rank;
                         // If the run is not among the entries, `rank` stays as it was and the top
                         // of the board is shown.
                         board = around(*entries, run, BOARD_AROUND);
                     });
}

// To be called regularly with the seconds passed since the last call. The transport is polled
// first and in every state, as the other requests depend on it too.
void Client::update(double dt) {
    if (transport_) transport_->poll();
    if (send != Send::queued || asking_ || !transport_) return;
    wait_ -= dt;
    if (wait_ > 0) return;
    // Exactly MAX_POLLS questions are asked; when the next one falls due, the client gives up. The
    // run left the shelf when the server accepted it, so it is not sent again.
    if (++polls_ > MAX_POLLS) {
        send = Send::failed;
        send_failure = Failure::unanswered;
        return;
    }
    ask();
}

}  // namespace vontrel::daily
