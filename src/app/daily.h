// The daily run: one match from the server's seeds of the day for every player, sent when it
// ends and played again by the server before it reaches the day's board. The server is the
// save record's "server"; requests go through the platform's transport, so that the states
// below are the whole of what the menu and the results show.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net.h"

namespace vontrel::daily {

// The longest server address the record keeps.
inline constexpr std::size_t MAX_URL = 512;
// Seconds between two questions about a run being checked, and how many are asked at most
// before the run counts as unanswered (it stays sent: the board will show it).
inline constexpr double POLL_SECONDS = 1.0;
inline constexpr int MAX_POLLS = 300;
// Entries of the board shown above and below the player's own.
inline constexpr std::size_t BOARD_AROUND = 2;
// Finished runs kept for sending at most; past that a new one is not kept.
inline constexpr std::size_t MAX_KEPT = 16;

// A server address as the record keeps it: http:// or https://, then a host, with no spaces,
// quotes or control characters; a trailing "/" is dropped. Nothing for anything else.
std::optional<std::string> server_url(std::string_view text);

// Today's run as the server gives it.
struct Day {
    std::string date;  // YYYY-MM-DD, UTC
    std::uint64_t seed = 0;
    std::uint64_t ambient_seed = 0;
    int rules = 0;
    int tier = 0;
    std::string closes;          // as the server wrote it
    std::int64_t closes_at = 0;  // the same, in seconds since 1970
};
std::optional<Day> parse_day(std::string_view json);

// "YYYY-MM-DDTHH:MM:SSZ" in seconds since 1970; nothing for anything else.
std::optional<std::int64_t> parse_utc(std::string_view text);

struct Entry {
    std::int64_t rank = 0;
    std::string name;
    std::int64_t score = 0;
    std::int64_t wave = 0;
    double time = 0;  // seconds of play
    std::int64_t run = 0;
};
std::optional<std::vector<Entry>> parse_board(std::string_view json);
// The entries shown around run `run`: up to `each` on either side of it; the first 2 × `each` + 1
// when it is not on the board.
std::vector<Entry> around(const std::vector<Entry>& board, std::int64_t run, std::size_t each);

// Where the token and the runs waiting to be sent are kept.
class Shelf {
  public:
    virtual ~Shelf() = default;
    // The stored token's text ({"server": ..., "token": ...}), if any.
    virtual std::optional<std::string> token() = 0;
    // Stores it readable by the player alone; false when it could not be written.
    virtual bool keep_token(const std::string& text) = 0;
    // The names of the kept runs, oldest first.
    virtual std::vector<std::string> kept() = 0;
    virtual std::optional<std::string> read(const std::string& name) = 0;
    // Keeps a run's bytes; its name, or nothing when it could not be kept.
    virtual std::optional<std::string> keep(const std::string& bytes) = 0;
    virtual void drop(const std::string& name) = 0;
};

// A folder's files: the token in "server-token" (mode 0600), the runs in "daily-outbox".
class FolderShelf : public Shelf {
  public:
    explicit FolderShelf(std::string folder) : folder_(std::move(folder)) {}
    std::optional<std::string> token() override;
    bool keep_token(const std::string& text) override;
    std::vector<std::string> kept() override;
    std::optional<std::string> read(const std::string& name) override;
    std::optional<std::string> keep(const std::string& bytes) override;
    void drop(const std::string& name) override;

  private:
    std::string outbox() const;
    std::string folder_;
};

// The build's own shelf: beside the save record on the desktop, the page's storage in the
// browser.
std::unique_ptr<Shelf> own_shelf();

// Why a request came to nothing: each has a one-line text in the catalogue.
enum class Failure {
    none,
    no_server,
    offline,
    server,
    unreadable,
    not_kept,
    unanswered,
    other_rules
};
// The catalogue key of a failure's text.
std::string_view failure_key(Failure failure);

class Client {
  public:
    enum class State { idle, fetching, ready, failed };
    enum class Send { none, sending, queued, verified, rejected, failed };

    // `server` as server_url() gives it, empty for none; `name_number` makes the name the
    // player registers under the first time.
    Client(net::Transport* transport, std::string server, Shelf& shelf, unsigned name_number);

    // Asks for today's run; without a server or a transport it fails at once.
    void fetch();
    // Keeps a finished run's replay, then sends it after any kept before.
    void submit(const std::string& replay);
    // Sends the runs kept from earlier starts.
    void send_kept();
    // Hands on the transport's answers and asks again about the run being checked.
    void update(double dt);

    const std::string& server() const { return server_; }

    State state = State::idle;
    Failure failure = Failure::none;
    Day day;

    Send send = Send::none;
    Failure send_failure = Failure::none;
    std::string reason;  // the server's code for a rejected run
    std::int64_t run = 0;
    std::string entry;  // "ranked" or "practice"
    std::int64_t score = 0;
    std::optional<std::int64_t> rank;  // on the day's board, once it was read
    std::vector<Entry> board;          // the entries around the player's own

  private:
    void next();
    void post(const std::string& name, const std::string& bytes, bool fresh_token);
    void enroll(const std::string& name, const std::string& bytes);
    void ask();
    void read_board(const std::string& date);
    std::optional<std::string> stored_token();
    void fail_send(Failure why);

    net::Transport* transport_;
    std::string server_;
    Shelf& shelf_;
    unsigned name_number_;
    std::deque<std::string> outbox_;  // kept runs still to send, in order
    bool sending_ = false;            // a run (or the registration before it) is on its way
    bool asking_ = false;             // a question about the checked run is on its way
    double wait_ = 0;                 // seconds before the next question
    int polls_ = 0;
    std::string date_;  // of the run being checked
};

}  // namespace vontrel::daily
