// The store in one SQLite file, in WAL mode, with one connection behind a lock.
#include <sqlite3.h>

#include <charconv>
#include <mutex>

#include "server/store.h"

namespace vontrel::server {

// These words are what the runs table stores in its state column, and the SQL below spells
// 'queued', 'checking' and 'verified' out by hand. Changing one here means changing those queries
// and the rows already written.
std::string_view state_name(RunState state) {
    switch (state) {
        case RunState::queued:
            return "queued";
        case RunState::checking:
            return "checking";
        case RunState::verified:
            return "verified";
        case RunState::rejected:
            return "rejected";
    }
    return "queued";
}

namespace {

// CREATE TABLE IF NOT EXISTS leaves an existing table as it is, so a changed column never reaches
// an older file by itself. This number is what tells such a file apart when it is opened.
constexpr int SCHEMA_VERSION = 1;

// Runs at each opening, so every statement must be harmless when repeated. The partial unique
// index runs_one_ranked lets a player have one ranked run per date and any number of unranked
// ones. token_hash is UNIQUE yet may be NULL in many rows, which is what deleted players rely on.
// runs.date has no foreign key, because a refused run may have no known day.
constexpr const char* SCHEMA = R"sql(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS days(
  date TEXT PRIMARY KEY, seed TEXT NOT NULL, ambient_seed TEXT NOT NULL,
  tier INTEGER NOT NULL, rules INTEGER NOT NULL, board_generation INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS players(
  id INTEGER PRIMARY KEY, name TEXT, token_hash TEXT UNIQUE, address TEXT NOT NULL,
  created INTEGER NOT NULL, name_hidden INTEGER NOT NULL DEFAULT 0,
  deleted INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS players_address ON players(address, created);
CREATE TABLE IF NOT EXISTS runs(
  id INTEGER PRIMARY KEY, player INTEGER NOT NULL REFERENCES players(id), date TEXT NOT NULL,
  state TEXT NOT NULL, ranked INTEGER NOT NULL, hidden INTEGER NOT NULL DEFAULT 0,
  address TEXT NOT NULL, body_hash TEXT, created INTEGER NOT NULL, reason TEXT,
  score INTEGER, wave INTEGER, kills INTEGER, ticks INTEGER, result TEXT);
CREATE UNIQUE INDEX IF NOT EXISTS runs_one_ranked ON runs(player, date) WHERE ranked = 1;
CREATE INDEX IF NOT EXISTS runs_queue ON runs(state, id);
CREATE INDEX IF NOT EXISTS runs_same_bytes ON runs(date, body_hash);
CREATE INDEX IF NOT EXISTS runs_address ON runs(address, date, ranked);
CREATE TABLE IF NOT EXISTS replays(run INTEGER PRIMARY KEY REFERENCES runs(id), body BLOB NOT NULL);
)sql";

// Owns one prepared statement for its scope. Parameters count from 1 and columns from 0. A
// parameter left unbound is NULL, which insert_run and finish use for optional values.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        // When this throws, the destructor does not run, but SQLite leaves the handle null on a
        // failed prepare, so nothing leaks.
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            throw StoreError(std::string("database: ") + sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int at, std::int64_t value) {
        check(sqlite3_bind_int64(stmt_, at, value));
        return *this;
    }
    Statement& bind(int at, const std::string& value) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once, so callers may pass temporaries
        // such as the result of std::to_string.
        check(sqlite3_bind_text(stmt_, at, value.data(), static_cast<int>(value.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    Statement& blob(int at, const std::string& value) {
        check(sqlite3_bind_blob(stmt_, at, value.data(), static_cast<int>(value.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    // True while there is a row.
    bool step() {
        // Once this has returned false, another call would start the statement over, so loops must
        // stop at the first false. A lock still held elsewhere after the busy timeout also ends in
        // the throw below.
        const int status = sqlite3_step(stmt_);
        if (status == SQLITE_ROW) return true;
        if (status == SQLITE_DONE) return false;
        throw StoreError(std::string("database: ") + sqlite3_errmsg(db_));
    }
    std::int64_t integer(int col) const { return sqlite3_column_int64(stmt_, col); }
    bool null(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
    std::string text(int col) const {
        // Serves both TEXT and BLOB columns and keeps embedded zero bytes, since the length comes
        // from SQLite. The pointer is null for NULL and for an empty blob, so both read as an
        // empty string; use null() where the difference matters.
        const void* p = sqlite3_column_blob(stmt_, col);
        return p ? std::string(static_cast<const char*>(p),
                               static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)))
                 : std::string();
    }

  private:
    void check(int status) {
        if (status != SQLITE_OK) throw StoreError(std::string("database: ") + sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Seeds are kept as decimal text because an SQLite integer is signed: 18446744073709551615 would
// not fit under its maximum of 9223372036854775807. Text that is no number, or too large a one,
// leaves value at 0 and raises no error.
std::uint64_t to_u64(const std::string& text) {
    std::uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The inverse of state_name. A new state has to be added to this list too, or reading a run in
// that state throws.
RunState state_of(const std::string& text) {
    for (const RunState s :
         {RunState::queued, RunState::checking, RunState::verified, RunState::rejected})
        if (state_name(s) == text) return s;
    throw StoreError("database: a run in an unknown state '" + text + "'");
}

// The connection is opened with SQLITE_OPEN_NOMUTEX, so SQLite does not guard it between threads;
// mutex_ does. Each public operation takes the lock itself or through change_player, while the
// other private helpers expect it to be held already.
class SqliteStore final : public Store {
  public:
    explicit SqliteStore(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // SQLite usually hands back a connection even when opening fails, and it holds the
            // error text. The text is copied before the close, which is needed all the same and
            // does nothing on null.
            const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw StoreError("cannot open the database " + path + ": " + why);
        }
        // Set before the first statement, so that the switch to WAL and the schema transaction
        // also wait up to 5 seconds for another process instead of failing at once.
        sqlite3_busy_timeout(db_, 5000);
        try {
            exec("PRAGMA journal_mode=WAL");
            exec("PRAGMA synchronous=NORMAL");
            exec("PRAGMA foreign_keys=ON");
            // Takes the write lock before looking at the tables, so two processes opening a new
            // file cannot both find the version missing and insert it.
            exec("BEGIN IMMEDIATE");
            exec(SCHEMA);
            Statement version(db_, "SELECT value FROM meta WHERE key = 'schema'");
            if (!version.step()) {
                exec(("INSERT INTO meta(key, value) VALUES ('schema', '" +
                      std::to_string(SCHEMA_VERSION) + "')")
                         .c_str());
            } else if (version.text(0) != std::to_string(SCHEMA_VERSION)) {
                throw StoreError("the database " + path + " is of schema " + version.text(0) +
                                 ", this server reads " + std::to_string(SCHEMA_VERSION));
            }
            exec("COMMIT");
        } catch (...) {
            // The version statement is already finalized by the unwinding, so the close succeeds,
            // and it rolls back the open transaction. The destructor would not run for a
            // constructor that throws.
            sqlite3_close(db_);
            throw;
        }
    }
    ~SqliteStore() override { sqlite3_close(db_); }

    std::optional<Day> day(const std::string& date) override {
        std::lock_guard lock(mutex_);
        return day_locked(date);
    }

    Day keep_day(const Day& drawn) override {
        std::lock_guard lock(mutex_);
        // The insert does nothing when the date already has a row, and the row is then read back.
        // Two callers drawing different seeds for one date therefore both get the seeds that were
        // stored first.
        Statement(db_,
                  "INSERT OR IGNORE INTO days(date, seed, ambient_seed, tier, rules) "
                  "VALUES (?, ?, ?, ?, ?)")
            .bind(1, drawn.date)
            .bind(2, std::to_string(drawn.seeds.seed))
            .bind(3, std::to_string(drawn.seeds.ambient_seed))
            .bind(4, drawn.seeds.tier)
            .bind(5, static_cast<std::int64_t>(drawn.seeds.rules))
            .step();
        return *day_locked(drawn.date);
    }

    std::int64_t add_player(const std::string& name, const std::string& token_hash,
                            const std::string& address, std::int64_t now) override {
        std::lock_guard lock(mutex_);
        Statement(db_, "INSERT INTO players(name, token_hash, address, created) VALUES (?,?,?,?)")
            .bind(1, name)
            .bind(2, token_hash)
            .bind(3, address)
            .bind(4, now)
            .step();
        return sqlite3_last_insert_rowid(db_);
    }

    int players_from(const std::string& address, std::int64_t since) override {
        std::lock_guard lock(mutex_);
        Statement s(db_, "SELECT count(*) FROM players WHERE address = ? AND created >= ?");
        // count(*) yields exactly one row even when nothing matches, so the result of step needs
        // no check.
        s.bind(1, address).bind(2, since).step();
        return static_cast<int>(s.integer(0));
    }

    std::optional<Player> player_by_token(const std::string& token_hash) override {
        std::lock_guard lock(mutex_);
        Statement s(db_, "SELECT id, name FROM players WHERE token_hash = ? AND deleted = 0");
        if (!s.bind(1, token_hash).step()) return std::nullopt;
        return Player{s.integer(0), s.text(1)};
    }

    bool delete_player(std::int64_t id) override {
        // Clearing token_hash ends the player's access, while the row itself stays because runs
        // refer to it.
        return change_player(id,
                             "UPDATE players SET name = NULL, token_hash = NULL, deleted = 1 "
                             "WHERE id = ?");
    }

    bool hide_name(std::int64_t id) override {
        return change_player(id, "UPDATE players SET name_hidden = 1 WHERE id = ?");
    }

    bool hide_run(std::int64_t id) override {
        std::lock_guard lock(mutex_);
        Transaction t(*this);
        Statement s(db_, "UPDATE runs SET hidden = 1 WHERE id = ? RETURNING date");
        if (!s.bind(1, id).step()) return false;
        const std::string date = s.text(0);
        // The date is copied out first, since stepping invalidates the column. The statement is
        // then run to its end, because SQLite refuses to commit while a writing statement is
        // unfinished.
        while (s.step()) {
        }
        bump(date);
        t.commit();
        return true;
    }

    int ranked_from(const std::string& address, const std::string& date) override {
        std::lock_guard lock(mutex_);
        Statement s(db_, "SELECT count(*) FROM runs WHERE address = ? AND date = ? AND ranked = 1");
        s.bind(1, address).bind(2, date).step();
        return static_cast<int>(s.integer(0));
    }

    Added add_run(const NewRun& run) override {
        std::lock_guard lock(mutex_);
        // The duplicate check, the ranked check and the inserts share one write transaction, so no
        // other connection can add a run between them.
        Transaction t(*this);
        Added added;
        Statement same(db_, "SELECT 1 FROM runs WHERE date = ? AND body_hash = ? LIMIT 1");
        if (same.bind(1, run.date).bind(2, run.body_hash).step()) {
            added.refused = Reason::duplicate;
            // The refused copy is stored without hash or bytes. The earlier run keeps its hash
            // whatever its state becomes, so bytes that were once rejected are duplicates too, and
            // so are bytes first sent by another player.
            added.id = insert_run(run.player, run.date, RunState::rejected, false, run.address,
                                  run.now, Reason::duplicate, nullptr);
        } else {
            Statement first(db_, "SELECT 1 FROM runs WHERE player = ? AND date = ? AND ranked = 1");
            // A player's first run of a date gets ranked = 1 and the second finds that row and
            // becomes practice. A ranked run that is later rejected keeps its flag and so still
            // uses up the day. With may_rank false the place stays free for a later run.
            added.ranked = run.may_rank && !first.bind(1, run.player).bind(2, run.date).step();
            added.id = insert_run(run.player, run.date, RunState::queued, added.ranked, run.address,
                                  run.now, std::nullopt, &run.body_hash);
            Statement(db_, "INSERT INTO replays(run, body) VALUES (?, ?)")
                .bind(1, added.id)
                .blob(2, run.body)
                .step();
        }
        t.commit();
        return added;
    }

    std::int64_t add_refused(std::int64_t player, const std::string& date, Reason reason,
                             const std::string& address, std::int64_t now) override {
        std::lock_guard lock(mutex_);
        return insert_run(player, date, RunState::rejected, false, address, now, reason, nullptr);
    }

    std::optional<Run> run(std::int64_t id) override {
        std::lock_guard lock(mutex_);
        Statement s(db_,
                    "SELECT player, date, state, ranked, hidden, reason, score, wave, kills, "
                    "ticks, result FROM runs WHERE id = ?");
        if (!s.bind(1, id).step()) return std::nullopt;
        Run r;
        r.id = id;
        r.player = s.integer(0);
        r.date = s.text(1);
        r.state = state_of(s.text(2));
        r.ranked = s.integer(3) != 0;
        r.hidden = s.integer(4) != 0;
        // An unrecognized stored reason still counts as a refusal, as checker_failed. Only NULL
        // means not refused, so a queued run also reads that way, with its NULL numbers as 0; look
        // at state first.
        if (!s.null(5)) r.checked.refused = reason_of(s.text(5)).value_or(Reason::checker_failed);
        r.checked.score = s.integer(6);
        r.checked.wave = static_cast<int>(s.integer(7));
        r.checked.kills = static_cast<int>(s.integer(8));
        r.checked.ticks = s.integer(9);
        r.checked.result = s.text(10);
        return r;
    }

    std::optional<std::string> run_body(std::int64_t id) override {
        std::lock_guard lock(mutex_);
        Statement s(db_, "SELECT body FROM replays WHERE run = ?");
        if (!s.bind(1, id).step()) return std::nullopt;
        return s.text(0);
    }

    std::optional<Claim> claim() override {
        std::lock_guard lock(mutex_);
        Transaction t(*this);
        // With runs 3 checking and 4 and 7 queued, this takes 4. Choosing and marking are one
        // statement, so two claims cannot get the same run. After the commit the run stays
        // 'checking' until finish or requeue.
        Statement s(db_,
                    "UPDATE runs SET state = 'checking' WHERE id = (SELECT id FROM runs WHERE "
                    "state = 'queued' ORDER BY id LIMIT 1) RETURNING id, date");
        if (!s.step()) return std::nullopt;
        Claim c{s.integer(0), s.text(1), {}};
        while (s.step()) {
        }
        Statement body(db_, "SELECT body FROM replays WHERE run = ?");
        if (body.bind(1, c.id).step()) c.body = body.text(0);
        t.commit();
        return c;
    }

    void finish(std::int64_t id, const Checked& c) override {
        std::lock_guard lock(mutex_);
        Transaction t(*this);
        Statement s(db_,
                    "UPDATE runs SET state = ?, reason = ?, score = ?, wave = ?, kills = ?, "
                    "ticks = ?, result = ? WHERE id = ? RETURNING date, ranked");
        s.bind(1, std::string(state_name(c.refused ? RunState::rejected : RunState::verified)));
        // An accepted run leaves parameter 2 unbound, which clears the reason to NULL.
        if (c.refused) s.bind(2, std::string(code(*c.refused)));
        s.bind(3, c.score).bind(4, c.wave).bind(5, c.kills).bind(6, c.ticks).bind(7, c.result);
        s.bind(8, id);
        if (s.step()) {
            const std::string date = s.text(0);
            const bool ranked = s.integer(1) != 0;
            while (s.step()) {
            }
            // Only a verified ranked run can appear on the board, so other results leave its
            // generation alone. An unknown id matches no row and changes nothing.
            if (ranked && !c.refused) bump(date);
        }
        t.commit();
    }

    int requeue() override {
        std::lock_guard lock(mutex_);
        // There is no lease here: every run in 'checking' goes back, including one that is being
        // worked on right now. Call it only while no check is under way.
        Statement(db_, "UPDATE runs SET state = 'queued' WHERE state = 'checking'").step();
        return sqlite3_changes(db_);
    }

    std::int64_t board_generation(const std::string& date) override {
        std::lock_guard lock(mutex_);
        Statement s(db_, "SELECT board_generation FROM days WHERE date = ?");
        // -1 stands for a date with no stored day, distinct from the 0 a new day starts with.
        return s.bind(1, date).step() ? s.integer(0) : -1;
    }

    std::vector<BoardEntry> board(const std::string& date) override {
        std::lock_guard lock(mutex_);
        // Deletion is tested before hiding, so a player with both marks shows as 'anonymous'.
        // Hidden runs are left out before ranks are counted and leave no gap.
        Statement s(db_,
                    "SELECT r.id, CASE WHEN p.deleted THEN 'anonymous' WHEN p.name_hidden THEN "
                    "'hidden' ELSE p.name END, r.score, r.wave, r.ticks FROM runs r JOIN players "
                    "p ON p.id = r.player WHERE r.date = ? AND r.ranked = 1 AND r.state = "
                    "'verified' AND r.hidden = 0 ORDER BY r.score DESC, r.ticks ASC, r.id ASC");
        s.bind(1, date);
        std::vector<BoardEntry> out;
        while (s.step()) {
            BoardEntry e;
            e.run = s.integer(0);
            e.name = s.text(1);
            e.score = s.integer(2);
            e.wave = static_cast<int>(s.integer(3));
            e.ticks = s.integer(4);
            const bool tie =
                !out.empty() && out.back().score == e.score && out.back().ticks == e.ticks;
            // Sorting puts equal runs side by side, so comparing with the previous entry is
            // enough. Score and ticks of 900/100, 900/100 and 800/50 give ranks 1, 1 and 3.
            e.rank = tie ? out.back().rank : static_cast<int>(out.size()) + 1;
            out.push_back(std::move(e));
        }
        return out;
    }

  private:
    // A write transaction that rolls back unless committed.
    class Transaction {
      public:
        explicit Transaction(SqliteStore& store) : store_(store) { store_.exec("BEGIN IMMEDIATE"); }
        ~Transaction() {
            // Calls SQLite directly and ignores the result, because exec could throw out of a
            // destructor.
            if (!done_) sqlite3_exec(store_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        void commit() {
            store_.exec("COMMIT");
            // Reached only when COMMIT succeeded; if it threw, the destructor still rolls back.
            done_ = true;
        }

      private:
        SqliteStore& store_;
        bool done_ = false;
    };

    void exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string why = error ? error : sqlite3_errmsg(db_);
            sqlite3_free(error);
            throw StoreError("database: " + why);
        }
    }

    // Exists apart from day() because keep_day already holds mutex_, and locking a std::mutex
    // twice in one thread is not allowed.
    std::optional<Day> day_locked(const std::string& date) {
        Statement s(db_, "SELECT seed, ambient_seed, tier, rules FROM days WHERE date = ?");
        if (!s.bind(1, date).step()) return std::nullopt;
        Day d;
        d.date = date;
        d.seeds.seed = to_u64(s.text(0));
        d.seeds.ambient_seed = to_u64(s.text(1));
        d.seeds.tier = static_cast<int>(s.integer(2));
        d.seeds.rules = static_cast<std::uint32_t>(s.integer(3));
        return d;
    }

    void bump(const std::string& date) {
        Statement(db_, "UPDATE days SET board_generation = board_generation + 1 WHERE date = ?")
            .bind(1, date)
            .step();
    }

    bool change_player(std::int64_t id, const char* sql) {
        std::lock_guard lock(mutex_);
        Transaction t(*this);
        Statement(db_, sql).bind(1, id).step();
        // Must be read before the next UPDATE overwrites the count. It counts matched rows, so
        // deleting a player twice returns true both times. The early return rolls back.
        if (sqlite3_changes(db_) == 0) return false;
        // Raises each date the player has runs on by one, however many runs that is, since the
        // shown name may change on all those boards.
        Statement(db_,
                  "UPDATE days SET board_generation = board_generation + 1 WHERE date IN "
                  "(SELECT date FROM runs WHERE player = ?)")
            .bind(1, id)
            .step();
        t.commit();
        return true;
    }

    std::int64_t insert_run(std::int64_t player, const std::string& date, RunState state,
                            bool ranked, const std::string& address, std::int64_t now,
                            std::optional<Reason> reason, const std::string* body_hash) {
        Statement s(db_,
                    "INSERT INTO runs(player, date, state, ranked, address, body_hash, created, "
                    "reason) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        s.bind(1, player).bind(2, date).bind(3, std::string(state_name(state)));
        s.bind(4, ranked ? 1 : 0).bind(5, address);
        if (body_hash) s.bind(6, *body_hash);
        s.bind(7, now);
        if (reason) s.bind(8, std::string(code(*reason)));
        s.step();
        // The id belongs to the connection's latest insert, so it is right only while the caller
        // still holds the lock.
        return sqlite3_last_insert_rowid(db_);
    }

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

}  // namespace

std::unique_ptr<Store> open_sqlite(const std::string& path) {
    return std::make_unique<SqliteStore>(path);
}

}  // namespace vontrel::server
