// What the server keeps: the days and their seeds, the players (a hash of each token, never the
// token), the runs with their replay bytes, and the queue of runs waiting to be checked. One
// interface, so that another database can stand behind it: SQLite by default, PostgreSQL for a
// server whose runs are checked on other machines.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/check.h"
#include "server/daily.h"

namespace vontrel::server {

struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Player {
    std::int64_t id = 0;
    std::string name;
};

// The state of a run: waiting, being checked, and the two ends.
enum class RunState { queued, checking, verified, rejected };
std::string_view state_name(RunState state);

struct Run {
    std::int64_t id = 0;
    std::int64_t player = 0;
    std::string date;  // of the day it was played from; empty when refused before one was known
    RunState state = RunState::queued;
    bool ranked = false;
    bool hidden = false;
    Checked checked;  // once verified or rejected
};

// A run submitted and taken in.
struct NewRun {
    std::int64_t player = 0;
    std::string date;
    std::string body;       // the replay file
    std::string body_hash;  // hex, to find the same bytes sent twice
    std::string address;    // hashed
    std::int64_t now = 0;
    bool may_rank = true;  // false: practice even if it is the player's first of the day
};

struct Added {
    std::int64_t id = 0;
    bool ranked = false;
    std::optional<Reason> refused;  // duplicate: kept as rejected at once
};

// A run taken from the queue to be checked.
struct Claim {
    std::int64_t id = 0;
    std::string date;
    std::string body;
};

struct BoardEntry {
    int rank = 0;
    std::int64_t run = 0;
    std::string name;  // "anonymous" once the player is deleted, "hidden" once hidden
    std::int64_t score = 0;
    int wave = 0;
    std::int64_t ticks = 0;
};

inline constexpr std::string_view ANONYMOUS = "anonymous", HIDDEN_NAME = "hidden";

class Store {
  public:
    virtual ~Store() = default;

    virtual std::optional<Day> day(const std::string& date) = 0;
    // Keeps `drawn` as its date's day unless that day is already kept; the kept one.
    virtual Day keep_day(const Day& drawn) = 0;

    virtual std::int64_t add_player(const std::string& name, const std::string& token_hash,
                                    const std::string& address, std::int64_t now) = 0;
    // Players registered from `address` since `since`.
    virtual int players_from(const std::string& address, std::int64_t since) = 0;
    virtual std::optional<Player> player_by_token(const std::string& token_hash) = 0;
    // Forgets the player's name and token; the runs stay, as "anonymous". False if unknown.
    virtual bool delete_player(std::int64_t id) = 0;
    virtual bool hide_name(std::int64_t id) = 0;
    virtual bool hide_run(std::int64_t id) = 0;

    // Ranked runs of `date` sent from `address`.
    virtual int ranked_from(const std::string& address, const std::string& date) = 0;
    // Queues `run`: ranked when it is the player's first of its day, practice after; refused at
    // once when the same bytes were sent for that day before.
    virtual Added add_run(const NewRun& run) = 0;
    // Keeps a run refused before it could be queued (no bytes kept).
    virtual std::int64_t add_refused(std::int64_t player, const std::string& date, Reason reason,
                                     const std::string& address, std::int64_t now) = 0;
    virtual std::optional<Run> run(std::int64_t id) = 0;
    virtual std::optional<std::string> run_body(std::int64_t id) = 0;

    // The oldest queued run, now being checked; none when the queue is empty. In PostgreSQL a
    // run whose worker's lease ran out counts as queued.
    virtual std::optional<Claim> claim() = 0;
    virtual void finish(std::int64_t id, const Checked& checked) = 0;
    // Runs left being checked (by a server that stopped mid-way) go back to the queue; in
    // PostgreSQL, where workers elsewhere may be checking, only those whose lease ran out.
    virtual int requeue() = 0;

    // Changes whenever the day's board may have changed.
    virtual std::int64_t board_generation(const std::string& date) = 0;
    // The day's verified ranked runs, best first: higher score, then shorter time, then the
    // earlier sent; equal score and time share a rank.
    virtual std::vector<BoardEntry> board(const std::string& date) = 0;
};

// The store in the SQLite file at `path`, made with its tables when missing. Throws StoreError.
std::unique_ptr<Store> open_sqlite(const std::string& path);
// The store in the PostgreSQL database at `url` (a postgresql:// URL without a password: libpq
// takes it from PGPASSWORD or the password file), made with its tables when missing. A run taken
// to be checked is the worker's for `lease_seconds`, then queued again. Throws StoreError.
std::unique_ptr<Store> open_postgres(const std::string& url, int lease_seconds);

}  // namespace vontrel::server
