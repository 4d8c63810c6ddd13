// The store in a PostgreSQL database, for a server whose runs are checked by workers on other
// machines. One connection per store behind a lock; the queue is the runs table, taken with
// FOR UPDATE SKIP LOCKED so that any number of workers never take the same run, and a run taken
// carries a lease: when its worker dies, the lease runs out and another worker takes it again.
#include <charconv>
#include <mutex>
#include <pqxx/pqxx>
#include <type_traits>

#include "server/store.h"

namespace vontrel::server {

namespace {

// Kept as text in meta under 'schema' and compared on start. CREATE TABLE IF NOT EXISTS leaves an
// existing table as it is, so a changed column would not reach an old database; the number is what
// tells the two apart.
constexpr int SCHEMA_VERSION = 1;
// Advisory lock keys: one for making the tables, one space (two keys) for a day's new runs.
constexpr std::int64_t SCHEMA_LOCK = 0x766f6e7472656c;
// PostgreSQL keeps two-key advisory locks apart from one-key ones, so this cannot clash with
// SCHEMA_LOCK. Two dates with the same hashtext() would merely wait for each other.
constexpr int DAY_LOCK = 0x7672;

// Run on each start, so every statement must be harmless when repeated. Seeds are TEXT because
// BIGINT is signed and cannot hold the upper half of a 64-bit unsigned value. The partial index
// runs_one_ranked lets a player have many runs on a date but one ranked one.
constexpr const char* SCHEMA = R"sql(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS days(
  date TEXT PRIMARY KEY, seed TEXT NOT NULL, ambient_seed TEXT NOT NULL,
  tier INTEGER NOT NULL, rules BIGINT NOT NULL, board_generation BIGINT NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS players(
  id BIGSERIAL PRIMARY KEY, name TEXT, token_hash TEXT UNIQUE, address TEXT NOT NULL,
  created BIGINT NOT NULL, name_hidden BOOLEAN NOT NULL DEFAULT FALSE,
  deleted BOOLEAN NOT NULL DEFAULT FALSE);
CREATE INDEX IF NOT EXISTS players_address ON players(address, created);
CREATE TABLE IF NOT EXISTS runs(
  id BIGSERIAL PRIMARY KEY, player BIGINT NOT NULL REFERENCES players(id), date TEXT NOT NULL,
  state TEXT NOT NULL, ranked BOOLEAN NOT NULL, hidden BOOLEAN NOT NULL DEFAULT FALSE,
  address TEXT NOT NULL, body_hash TEXT, created BIGINT NOT NULL, reason TEXT,
  score BIGINT, wave INTEGER, kills INTEGER, ticks BIGINT, result TEXT,
  lease_until TIMESTAMPTZ);
CREATE UNIQUE INDEX IF NOT EXISTS runs_one_ranked ON runs(player, date) WHERE ranked;
CREATE INDEX IF NOT EXISTS runs_queue ON runs(id) WHERE state IN ('queued', 'checking');
CREATE INDEX IF NOT EXISTS runs_same_bytes ON runs(date, body_hash);
CREATE INDEX IF NOT EXISTS runs_address ON runs(address, date, ranked);
CREATE TABLE IF NOT EXISTS replays(run BIGINT PRIMARY KEY REFERENCES runs(id), body BYTEA NOT NULL);
)sql";

// The oldest run that is queued, or whose worker's lease has run out, taken for `$1` seconds.
constexpr const char* CLAIM = R"sql(
UPDATE runs SET state = 'checking', lease_until = now() + make_interval(secs => $1)
WHERE id = (SELECT id FROM runs
            WHERE state IN ('queued', 'checking') AND (state = 'queued' OR lease_until <= now())
            ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED)
RETURNING id, date
)sql";

// Reads a seed kept as decimal text, over the full unsigned range up to 18446744073709551615. Text
// that does not start with a digit leaves the value at 0.
std::uint64_t to_u64(const pqxx::field& f) {
    const std::string_view text(f.c_str(), f.size());
    std::uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The inverse of state_name(), found by trying the four states, so the names are spelled in one
// place. The StoreError passes through guarded() unchanged.
RunState state_of(const std::string& text) {
    for (const RunState s :
         {RunState::queued, RunState::checking, RunState::verified, RunState::rejected})
        if (state_name(s) == text) return s;
    throw StoreError("database: a run in an unknown state '" + text + "'");
}

// NULL becomes an empty string, so callers cannot tell the two apart.
std::string text_of(const pqxx::field& f) {
    return f.is_null() ? std::string() : f.c_str();
}
// NULL becomes 0: a run that is still queued has no score, wave, kills or ticks.
std::int64_t integer_of(const pqxx::field& f) {
    return f.is_null() ? 0 : f.as<std::int64_t>();
}

// Public methods reach the connection through guarded(). Those that write open a pqxx::work, which
// rolls back when it is destroyed without commit(), so an early return or an exception leaves
// nothing half done. Reads of a single statement use a nontransaction.
class PostgresStore final : public Store {
  public:
    PostgresStore(const std::string& url, int lease_seconds)
        : url_(url), lease_seconds_(lease_seconds) {
        // Connects at once, so a wrong URL or a database of another schema fails here and not at
        // the first request.
        guarded([&](pqxx::connection& c) {
            pqxx::work w(c);
            // Servers and workers may start together: one makes the tables, the others wait.
            w.exec_params("SELECT pg_advisory_xact_lock($1)", SCHEMA_LOCK);
            // LOCAL ends with this transaction; later ones on the same connection keep their usual
            // level.
            w.exec0("SET LOCAL client_min_messages = warning");  // no "already exists" notes
            // Several statements in one string work because no parameters are passed; the
            // parameterised calls take one statement each.
            w.exec0(SCHEMA);
            // Read after the lock is held: a program that waited for another to make the tables
            // now finds the row that one committed, and does not insert a second.
            const pqxx::result version = w.exec("SELECT value FROM meta WHERE key = 'schema'");
            if (version.empty()) {
                w.exec_params0("INSERT INTO meta(key, value) VALUES ('schema', $1)",
                               std::to_string(SCHEMA_VERSION));
            } else if (version[0][0].c_str() != std::to_string(SCHEMA_VERSION)) {
                // Leaves before the commit. Making tables is transactional in PostgreSQL, so a
                // database of another schema gets none of the tables above.
                throw StoreError(std::string("the database is of schema ") + version[0][0].c_str() +
                                 ", this server reads " + std::to_string(SCHEMA_VERSION));
            }
            // Also releases the advisory lock, once the tables and the version can be seen by
            // those waiting.
            w.commit();
            return 0;
        });
    }

    std::optional<Day> day(const std::string& date) override {
        return guarded([&](pqxx::connection& c) {
            pqxx::nontransaction n(c);
            return day_in(n, date);
        });
    }

    // The first draw for a date wins, and every caller gets the stored one back. If two servers
    // draw seeds 5 and 9 for the same date and 5 is inserted first, both return 5.
    Day keep_day(const Day& drawn) override {
        return guarded([&](pqxx::connection& c) {
            pqxx::work w(c);
            w.exec_params0(
                "INSERT INTO days(date, seed, ambient_seed, tier, rules) VALUES ($1, $2, $3, $4, "
                "$5) ON CONFLICT (date) DO NOTHING",
                drawn.date, std::to_string(drawn.seeds.seed),
                std::to_string(drawn.seeds.ambient_seed), drawn.seeds.tier,
                static_cast<std::int64_t>(drawn.seeds.rules));
            // Never empty here: either the insert made the row or a committed row stood in its
            // way.
            const Day kept = *day_in(w, drawn.date);
            w.commit();
            return kept;
        });
    }

    // token_hash is UNIQUE, so a hash already in the table fails the insert and comes out as
    // StoreError.
    std::int64_t add_player(const std::string& name, const std::string& token_hash,
                            const std::string& address, std::int64_t now) override {
        return guarded([&](pqxx::connection& c) {
            pqxx::work w(c);
            const pqxx::row r = w.exec_params1(
                "INSERT INTO players(name, token_hash, address, created) VALUES ($1, $2, $3, $4) "
                "RETURNING id",
                name, token_hash, address, now);
            w.commit();
            return r[0].as<std::int64_t>();
        });
    }

    // Counts from `since` onwards, that second included. Deleted players still count, because
    // delete_player() keeps the row and its address.
    int players_from(const std::string& address, std::int64_t since) override {
        return guarded([&](pqxx::connection& c) {
            pqxx::nontransaction n(c);
            return n
                .exec_params1("SELECT count(*) FROM players WHERE address = $1 AND created >= $2",
                              address, since)[0]
                .as<int>();
        });
    }

    std::optional<Player> player_by_token(const std::string& token_hash) override {
        return guarded([&](pqxx::connection& c) -> std::optional<Player> {
            pqxx::nontransaction n(c);
            const pqxx::result r = n.exec_params(
                "SELECT id, name FROM players WHERE token_hash = $1 AND NOT deleted", token_hash);
            if (r.empty()) return std::nullopt;
            return Player{r[0][0].as<std::int64_t>(), text_of(r[0][1])};
        });
    }

    // The row stays because runs.player refers to it. A UNIQUE column accepts any number of NULLs,
    // so many players can be without a token hash. Deleting the same id again still returns true,
    // since the row is still found.
    bool delete_player(std::int64_t id) override {
        return change_player(id,
                             "UPDATE players SET name = NULL, token_hash = NULL, deleted = TRUE "
                             "WHERE id = $1");
    }

    // The name itself stays in the row; board() puts 'hidden' in its place.
    bool hide_name(std::int64_t id) override {
        return change_player(id, "UPDATE players SET name_hidden = TRUE WHERE id = $1");
    }

    // False means that no run has this id. RETURNING gives the date whose board has to change,
    // which saves a second query.
    bool hide_run(std::int64_t id) override {
        return guarded([&](pqxx::connection& c) {
            pqxx::work w(c);
            const pqxx::result r =
                w.exec_params("UPDATE runs SET hidden = TRUE WHERE id = $1 RETURNING date", id);
            if (r.empty()) return false;
            bump(w, r[0][0].c_str());
            w.commit();
            return true;
        });
    }

    // Counts runs in any state: finish() leaves `ranked` set on a run it rejects, so that run
    // still counts here.
    int ranked_from(const std::string& address, const std::string& date) override {
        return guarded([&](pqxx::connection& c) {
            pqxx::nontransaction n(c);
            return n
                .exec_params1(
                    "SELECT count(*) FROM runs WHERE address = $1 AND date = $2 AND ranked",
                    address, date)[0]
                .as<int>();
        });
    }

    // Stores a run as queued with its replay, or, when its bytes are already known for that date,
    // as a rejected row without a replay. Both checks and the inserts are one transaction under
    // the day's lock.
    Added add_run(const NewRun& run) override {
        return guarded([&](pqxx::connection& c) {
            pqxx::work w(c);
            // Runs of one day come in one at a time, whichever server takes them: the same
            // bytes twice and two first runs of a player are seen as such.
            w.exec_params("SELECT pg_advisory_xact_lock($1, hashtext($2))", DAY_LOCK, run.date);
            Added added;
            if (!w.exec_params("SELECT 1 FROM runs WHERE date = $1 AND body_hash = $2 LIMIT 1",
                               run.date, run.body_hash)
                     .empty()) {
                // The rejected row gets no hash. If the same bytes come three times, the first is
                // queued with its hash, and the second and third are both matched against that
                // one.
                added.refused = Reason::duplicate;
                added.id = insert_run(w, run.player, run.date, RunState::rejected, false,
                                      run.address, run.now, Reason::duplicate, nullptr);
            } else {
                // Looked up under the day's lock, so no other submission can take the place
                // between this check and the insert. Without the check, a second ranked run would
                // break runs_one_ranked and fail instead of being stored unranked.
                added.ranked =
                    run.may_rank &&
                    w.exec_params("SELECT 1 FROM runs WHERE player = $1 AND date = $2 AND ranked",
                                  run.player, run.date)
                        .empty();
                // The run goes in before its replay, which refers to it. Both appear at the
                // commit, so a worker cannot claim this run before its bytes are there.
                added.id = insert_run(w, run.player, run.date, RunState::queued, added.ranked,
                                      run.address, run.now, std::nullopt, &run.body_hash);
                w.exec_params0("INSERT INTO replays(run, body) VALUES ($1, $2)", added.id,
                               pqxx::binarystring(run.body));
            }
            // The day's lock ends here, when the new rows become visible, so the next submission's
            // checks see them.
            w.commit();
            return added;
        });
    }

    // Needs no day lock: the row is unranked and has no hash, so it affects neither check in
    // add_run(). The same bytes sent later do not count as a duplicate of it.
    std::int64_t add_refused(std::int64_t player, const std::string& date, Reason reason,
                             const std::string& address, std::int64_t now) override {
        return guarded([&](pqxx::connection& c) {
            pqxx::work w(c);
            const std::int64_t id = insert_run(w, player, date, RunState::rejected, false, address,
                                               now, reason, nullptr);
            w.commit();
            return id;
        });
    }

    std::optional<Run> run(std::int64_t id) override {
        return guarded([&](pqxx::connection& c) -> std::optional<Run> {
            pqxx::nontransaction n(c);
            const pqxx::result rows = n.exec_params(
                "SELECT player, date, state, ranked, hidden, reason, score, wave, kills, ticks, "
                "result FROM runs WHERE id = $1",
                id);
            if (rows.empty()) return std::nullopt;
            const pqxx::row s = rows[0];
            Run r;
            r.id = id;
            r.player = s[0].as<std::int64_t>();
            r.date = text_of(s[1]);
            r.state = state_of(text_of(s[2]));
            r.ranked = s[3].as<bool>();
            r.hidden = s[4].as<bool>();
            // NULL means not refused, which includes runs still waiting. A code missing from
            // REASONS reads as checker_failed, so the run still shows as refused.
            if (!s[5].is_null())
                r.checked.refused = reason_of(s[5].c_str()).value_or(Reason::checker_failed);
            // These are 0 or empty until finish() stores a result, so they mean something only
            // together with the state.
            r.checked.score = integer_of(s[6]);
            r.checked.wave = static_cast<int>(integer_of(s[7]));
            r.checked.kills = static_cast<int>(integer_of(s[8]));
            r.checked.ticks = integer_of(s[9]);
            r.checked.result = text_of(s[10]);
            return r;
        });
    }

    // None for an unknown id and also for a run refused on arrival, whose bytes are not stored.
    // `hidden` is not looked at here.
    std::optional<std::string> run_body(std::int64_t id) override {
        return guarded([&](pqxx::connection& c) -> std::optional<std::string> {
            pqxx::nontransaction n(c);
            return body_in(n, id);
        });
    }

    // Until the commit the row lock makes other workers skip this run; after it, the lease does.
    // With a lease of 120 seconds, a run claimed at 12:00:00 can be claimed again from 12:02:00
    // unless it is finished.
    std::optional<Claim> claim() override {
        return guarded([&](pqxx::connection& c) -> std::optional<Claim> {
            pqxx::work w(c);
            const pqxx::result r = w.exec_params(CLAIM, lease_seconds_);
            if (r.empty()) return std::nullopt;
            Claim claim{r[0][0].as<std::int64_t>(), text_of(r[0][1]), {}};
            // Read in the same transaction as the claim: if this fails, the claim is rolled back
            // and the run stays available. A run without a stored replay gives an empty body.
            claim.body = body_in(w, claim.id).value_or(std::string());
            w.commit();
            return claim;
        });
    }

    // An expired lease alone does not void a result: the first worker to finish while the state is
    // 'checking' is taken. A later result, or one for a run that requeue() has put back, matches
    // no row and is dropped.
    void finish(std::int64_t id, const Checked& c) override {
        guarded([&](pqxx::connection& conn) {
            pqxx::work w(conn);
            // Only a run still being checked: when a slow worker's lease ran out and another
            // worker finished first, the same result is not stored twice.
            const pqxx::result r = w.exec_params(
                "UPDATE runs SET state = $1, reason = NULLIF($2, ''), score = $3, wave = $4, "
                "kills = $5, ticks = $6, result = $7, lease_until = NULL "
                "WHERE id = $8 AND state = 'checking' RETURNING date, ranked",
                std::string(state_name(c.refused ? RunState::rejected : RunState::verified)),
                c.refused ? std::string(code(*c.refused)) : std::string(), c.score, c.wave, c.kills,
                c.ticks, c.result, id);
            // Unranked and rejected runs do not appear on the board, so its generation stays the
            // same for them.
            if (!r.empty() && r[0][1].as<bool>() && !c.refused) bump(w, r[0][0].c_str());
            w.commit();
            return 0;
        });
    }

    // Runs of other workers may be being checked right now: only those whose lease ran out go
    // back to the queue.
    int requeue() override {
        // claim() also takes runs with an expired lease directly, so work goes on without this
        // call; it makes their state 'queued' again and tells how many there were.
        return guarded([&](pqxx::connection& c) {
            pqxx::work w(c);
            const pqxx::result r = w.exec0(
                "UPDATE runs SET state = 'queued', lease_until = NULL "
                "WHERE state = 'checking' AND lease_until <= now()");
            w.commit();
            return static_cast<int>(r.affected_rows());
        });
    }

    std::int64_t board_generation(const std::string& date) override {
        return guarded([&](pqxx::connection& c) -> std::int64_t {
            pqxx::nontransaction n(c);
            const pqxx::result r =
                n.exec_params("SELECT board_generation FROM days WHERE date = $1", date);
            // -1 means the date has no row in days, as opposed to 0, a day whose board has not
            // changed yet.
            return r.empty() ? -1 : r[0][0].as<std::int64_t>();
        });
    }

    // A deleted player shows as 'anonymous' even if the name was hidden before, as CASE takes the
    // first match. Equal score and ticks are ordered by id, which keeps the order the same between
    // calls.
    std::vector<BoardEntry> board(const std::string& date) override {
        return guarded([&](pqxx::connection& c) {
            pqxx::nontransaction n(c);
            const pqxx::result rows = n.exec_params(
                "SELECT r.id, CASE WHEN p.deleted THEN 'anonymous' WHEN p.name_hidden THEN "
                "'hidden' ELSE p.name END, r.score, r.wave, r.ticks FROM runs r JOIN players p "
                "ON p.id = r.player WHERE r.date = $1 AND r.ranked AND r.state = 'verified' AND "
                "NOT r.hidden ORDER BY r.score DESC, r.ticks ASC, r.id ASC",
                date);
            std::vector<BoardEntry> out;
            for (const pqxx::row& s : rows) {
                BoardEntry e;
                e.run = s[0].as<std::int64_t>();
                e.name = text_of(s[1]);
                e.score = integer_of(s[2]);
                e.wave = static_cast<int>(integer_of(s[3]));
                e.ticks = integer_of(s[4]);
                // Equal score and ticks share a rank, and the next rank skips ahead. Entries (900,
                // 50), (800, 60), (800, 60), (700, 40) get ranks 1, 2, 2, 4, the last from
                // out.size() 3 plus 1.
                const bool tie =
                    !out.empty() && out.back().score == e.score && out.back().ticks == e.ticks;
                e.rank = tie ? out.back().rank : static_cast<int>(out.size()) + 1;
                out.push_back(std::move(e));
            }
            return out;
        });
    }

  private:
    // Runs `f` on the connection, made (again) when there is none; the database's failures come
    // out as StoreError, and a connection that broke is made anew on the next call.
    template <class F>
    std::invoke_result_t<F&, pqxx::connection&> guarded(F f) {
        // Held while `f` runs. The mutex is not recursive, so `f` must not call a public method of
        // this store; that would deadlock. Shared steps such as day_in() and insert_run()
        // therefore take the open transaction instead.
        std::lock_guard lock(mutex_);
        // Noted before the attempt, so that the handler below can tell a failed connect from a
        // connection lost midway.
        const bool connecting = !connection_ || !connection_->is_open();
        try {
            if (connecting) connection_ = std::make_unique<pqxx::connection>(url_);
            return f(*connection_);
        } catch (const pqxx::broken_connection& e) {
            // The transaction inside `f` is already destroyed by unwinding, so nothing still uses
            // the connection. The failed call is not repeated, as its commit may have gone
            // through.
            connection_.reset();
            throw StoreError(std::string(connecting ? "database: cannot connect: "
                                                    : "database: connection lost: ") +
                             e.what());
        } catch (const StoreError&) {
            // Keeps messages as they were worded, such as that of state_of(), which already starts
            // with "database: ".
            throw;
        } catch (const std::exception& e) {
            // The database's own failures, and libpqxx's (an answer of an unexpected shape).
            throw StoreError(std::string("database: ") + e.what());
        }
    }

    // A template so that it works both in day()'s nontransaction and in keep_day()'s open
    // transaction, where it must see the row just inserted.
    template <class T>
    static std::optional<Day> day_in(T& t, const std::string& date) {
        const pqxx::result r =
            t.exec_params("SELECT seed, ambient_seed, tier, rules FROM days WHERE date = $1", date);
        if (r.empty()) return std::nullopt;
        Day d;
        d.date = date;
        d.seeds.seed = to_u64(r[0][0]);
        d.seeds.ambient_seed = to_u64(r[0][1]);
        d.seeds.tier = r[0][2].as<int>();
        d.seeds.rules = static_cast<std::uint32_t>(r[0][3].as<std::int64_t>());
        return d;
    }

    // binarystring turns the BYTEA text form back into raw bytes, zero bytes included.
    template <class T>
    static std::optional<std::string> body_in(T& t, std::int64_t id) {
        const pqxx::result r = t.exec_params("SELECT body FROM replays WHERE run = $1", id);
        if (r.empty()) return std::nullopt;
        return pqxx::binarystring(r[0][0]).str();
    }

    // Must run in the transaction that changes the board, so that the new number and the new
    // content appear together. A date without a row in days changes nothing.
    static void bump(pqxx::work& w, const std::string& date) {
        w.exec_params0("UPDATE days SET board_generation = board_generation + 1 WHERE date = $1",
                       date);
    }

    // `sql` must be an UPDATE of players with the id as its one parameter. False, with nothing
    // changed, when no player has that id.
    bool change_player(std::int64_t id, const char* sql) {
        return guarded([&](pqxx::connection& c) {
            pqxx::work w(c);
            if (w.exec_params0(sql, id).affected_rows() == 0) return false;
            // The player's name may stand on several boards, so each day with a run of theirs is
            // bumped. IN bumps a day once, even for three runs on it.
            w.exec_params0(
                "UPDATE days SET board_generation = board_generation + 1 WHERE date IN "
                "(SELECT date FROM runs WHERE player = $1)",
                id);
            w.commit();
            return true;
        });
    }

    // An absent hash or reason is passed as an empty string and stored as NULL through NULLIF. A
    // NULL hash equals nothing, so the duplicate check never matches such a row. Result columns
    // and the lease stay NULL.
    static std::int64_t insert_run(pqxx::work& w, std::int64_t player, const std::string& date,
                                   RunState state, bool ranked, const std::string& address,
                                   std::int64_t now, std::optional<Reason> reason,
                                   const std::string* body_hash) {
        return w
            .exec_params1(
                "INSERT INTO runs(player, date, state, ranked, address, body_hash, created, "
                "reason) VALUES ($1, $2, $3, $4, $5, NULLIF($6, ''), $7, NULLIF($8, '')) "
                "RETURNING id",
                player, date, std::string(state_name(state)), ranked, address,
                body_hash ? *body_hash : std::string(), now,
                reason ? std::string(code(*reason)) : std::string())[0]
            .as<std::int64_t>();
    }

    // Kept because guarded() connects again with it after a loss.
    std::string url_;
    int lease_seconds_;
    std::mutex mutex_;
    // Null before the first call and after a lost connection; used under mutex_.
    std::unique_ptr<pqxx::connection> connection_;
};

}  // namespace

// Throws StoreError when the database cannot be reached or has another schema version, so a
// returned store has connected once.
std::unique_ptr<Store> open_postgres(const std::string& url, int lease_seconds) {
    return std::make_unique<PostgresStore>(url, lease_seconds);
}

}  // namespace vontrel::server
