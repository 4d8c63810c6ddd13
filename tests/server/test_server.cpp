// The daily run server's parts, one behaviour at a time; tests/server/api_test.py drives the
// whole server over HTTP.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <pqxx/pqxx>
#include <thread>
#include <variant>

#include "person_match.h"
#include "server/check.h"
#include "server/daily.h"
#include "server/intake.h"
#include "server/keys.h"
#include "server/limits.h"
#include "server/names.h"
#include "server/options.h"
#include "server/request.h"
#include "server/sandbox.h"
#include "server/store.h"

namespace vontrel::server {
namespace {

constexpr DaySeeds DAY{987654321987654321ull, 1234567ull, 2, RULES_REVISION};

// A short person's match of DAY, made once: every match-playing test starts from it.
const Replay& short_run() {
    static const Replay r = test::person_match(DAY.seed, DAY.ambient_seed, DAY.tier, 900);
    return r;
}

std::optional<Reason> refusal(const std::variant<Replay, Reason>& read) {
    if (const Reason* r = std::get_if<Reason>(&read)) return *r;
    return std::nullopt;
}

// A replay file whose zlib body is `body` bytes of zeros.
std::string zeros_file(std::size_t body) {
    const std::string raw(body, '\0');
    uLongf packed = compressBound(static_cast<uLong>(raw.size()));
    std::string out(packed, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &packed,
              reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 9);
    out.resize(packed);
    std::string head(replay::MAGIC, sizeof replay::MAGIC);
    head += {static_cast<char>(replay::FORMAT), 0};
    for (int i = 0; i < 4; ++i) head += static_cast<char>(RULES_REVISION >> (8 * i));
    return head + out;
}

TEST(ServerIntake, RefusesWhatNoRunOfTheDayCanBe) {
    const struct {
        const char* what;
        std::function<void(Replay&)> change;
        std::optional<Reason> expected;
    } cases[] = {
        {"as played", [](Replay&) {}, std::nullopt},
        {"steps, not ticks", [](Replay& r) { r.format = replay::STEP_FORMAT; }, Reason::not_ticks},
        {"other rules", [](Replay& r) { r.rules = RULES_REVISION + 1; }, Reason::other_rules},
        {"auto-player", [](Replay& r) { r.bot = true, r.bot_revision = BOT_REVISION; },
         Reason::auto_player},
        {"from wave 2", [](Replay& r) { r.start_wave = 2; }, Reason::not_from_wave_one},
        {"endless", [](Replay& r) { r.endless = true; }, Reason::endless},
        {"other seed", [](Replay& r) { r.seed ^= 1; }, Reason::wrong_day},
        {"seed drawn on", [](Replay& r) { r.seed_draws = 3; }, Reason::wrong_day},
        {"other ambient seed", [](Replay& r) { r.ambient_seed ^= 1; }, Reason::wrong_day},
        {"other tier", [](Replay& r) { r.tier = DAY.tier + 1; }, Reason::wrong_tier},
    };
    for (const auto& c : cases) {
        Replay r = short_run();
        c.change(r);
        const std::string file = encode(r);
        std::variant<Replay, Reason> header = read_header(file);
        std::optional<Reason> got = refusal(header);
        if (!got) got = fits_day(std::get<Replay>(header), DAY);
        EXPECT_EQ(got, c.expected) << c.what << " (header)";
        EXPECT_EQ(refusal(read_run(file, DAY)), c.expected) << c.what << " (whole)";
    }
    EXPECT_EQ(refusal(read_header("not a replay at all")), Reason::not_a_replay);
}

TEST(ServerIntake, BoundsUnpacking) {
    // Zeros pack a thousand to one: past the floor that is absurd, past the bound too big.
    EXPECT_EQ(check_packing(zeros_file(RATIO_FLOOR / 2)), std::nullopt);
    EXPECT_EQ(check_packing(zeros_file(RATIO_FLOOR + (64u << 10))), Reason::inflate_ratio);
    EXPECT_EQ(refusal(read_header(zeros_file(2 * RATIO_FLOOR))), Reason::inflate_ratio);
    // Incompressible bytes past the bound: refused for their size, not their ratio.
    std::string noise(MAX_INFLATED + (1u << 16), '\0');
    std::uint32_t x = 12345;
    for (char& c : noise) c = static_cast<char>((x = x * 1664525u + 1013904223u) >> 24);
    uLongf packed = compressBound(static_cast<uLong>(noise.size()));
    std::string body(packed, '\0');
    compress2(reinterpret_cast<Bytef*>(body.data()), &packed,
              reinterpret_cast<const Bytef*>(noise.data()), static_cast<uLong>(noise.size()), 1);
    body.resize(packed);
    EXPECT_EQ(check_packing(zeros_file(0).substr(0, 10) + body), Reason::inflated_too_large);
    // A real match packs about four to one.
    EXPECT_EQ(check_packing(encode(short_run())), std::nullopt);
}

TEST(ServerCheck, PlaysTheRunAgainAndHoldsItToItsEnd) {
    const Replay& r = short_run();
    const Checked ok = check_run(encode(r), DAY);
    ASSERT_FALSE(ok.refused);
    EXPECT_EQ(ok.score, r.score);
    EXPECT_EQ(ok.wave, r.wave);
    EXPECT_EQ(ok.kills, r.kills);
    EXPECT_EQ(ok.ticks, 900);
    EXPECT_EQ(ok.result, "none");
    Replay claims_more = r;
    claims_more.score += 100;
    EXPECT_EQ(check_run(encode(claims_more), DAY).refused, Reason::does_not_verify);
    // Other hands from tick 300 on: the hero walks right all the way.
    Replay other_hands = r;
    replay::TapeReader reader(r.tape, true);
    replay::TapeWriter writer;
    replay::Frame frame;
    std::string error;
    for (int tick = 0; reader.next(frame, error); ++tick) {
        if (tick >= 300) frame.controls.move = {1, 0};
        writer.frame(frame.dt, &frame.controls, frame.commands);
    }
    other_hands.tape = writer.bytes();
    EXPECT_EQ(check_run(encode(other_hands), DAY).refused, Reason::does_not_verify);
}

TEST(ServerCheck, ResultLinesReadBackAndNothingElseReads) {
    Checked verified;
    verified.score = 4835, verified.wave = 5, verified.kills = 73, verified.ticks = 9580;
    verified.result = "dead";
    for (const Checked& c : {verified, refused(Reason::cpu_limit), refused(Reason::duplicate)})
        EXPECT_EQ(parse_result_line(result_line(c)), c);
    for (const char* junk :
         {"", "verified 1 2 3 4 dead", "verified 1 2 3 4 won\n", "verified 1 2 3 dead\n",
          "rejected no_such_code\n", "verified 1 2 3 4 dead extra\n", "verified x 2 3 4 dead\n"})
        EXPECT_EQ(parse_result_line(junk), std::nullopt) << junk;
    const std::string request = check_request("bytes\nmore", DAY);
    const auto back = parse_check_request(request);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->first, DAY);
    EXPECT_EQ(back->second, "bytes\nmore");
}

// Runs `child` in a forked process and returns its wait status.
int in_child(const std::function<int()>& child) {
    const pid_t pid = fork();
    if (pid == 0) _exit(child());
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

TEST(ServerSandbox, ConfinedCheckerOpensNoFileAndNoSocket) {
    const int status = in_child([] {
        CheckLimits limits;
        if (!confine(limits)) return 10;
        const int file = open("/etc/hostname", O_RDONLY);
        const int file_errno = errno;
        const int sock = socket(AF_INET, SOCK_STREAM, 0);
        const int sock_errno = errno;
        if (file >= 0 || file_errno != EPERM) return 11;
        if (sock >= 0 || sock_errno != EPERM) return 12;
        return 0;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ServerSandbox, CheckerThatSpinsIsStoppedByItsProcessorLimit) {
    const int status = in_child([] {
        CheckLimits limits;
        limits.cpu_seconds = 1;
        if (!confine(limits)) return 10;
        volatile unsigned long n = 0;
        for (;;) n = n + 1;
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL);
}

TEST(ServerSandbox, ChildCheckerAgreesWithTheCheckInProcess) {
    CheckLimits limits;
    limits.executable = VONTREL_SERVER_EXE;
    const std::string file = encode(short_run());
    EXPECT_EQ(check_in_child(file, DAY, limits), check_run(file, DAY));
    Replay tampered = short_run();
    tampered.kills += 1;
    EXPECT_EQ(check_in_child(encode(tampered), DAY, limits).refused, Reason::does_not_verify);
    // A checker that ends without a result line.
    limits.executable = "/bin/true";
    EXPECT_EQ(check_in_child(file, DAY, limits).refused, Reason::checker_failed);
}

TEST(ServerNames, TakesNamesInNfcAndRefusesLookAlikes) {
    const struct {
        const char* given;
        const char* stored;  // nullptr: refused
    } cases[] = {
        {"Alice", "Alice"},
        {"  Bob  ", "Bob"},
        {"Игрок", "Игрок"},
        {"e\xcc\x81t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},  // e + combining acute: NFC
        {"\xe5\xa4\xaa\xe9\x83\x8e Taro", "\xe5\xa4\xaa\xe9\x83\x8e Taro"},
        {"Al", nullptr},
        {"abcdefghijklmnopq", nullptr},
        {"Al\x07ice", nullptr},
        {"Al\xe2\x80\x8bice", nullptr},  // zero-width space
        {"\xd0\xb0"
         "dmin",
         nullptr},  // Cyrillic a, then Latin
        {"Ali  ce", nullptr},
        {"Ali\xff", nullptr},
    };
    for (const auto& c : cases) {
        const auto got = check_name(c.given);
        if (c.stored) {
            ASSERT_EQ(got.index(), 0u) << c.given << ": " << std::get<1>(got);
            EXPECT_EQ(std::get<0>(got), c.stored);
        } else {
            EXPECT_EQ(got.index(), 1u) << c.given;
        }
    }
}

TEST(ServerDaily, DatesReadOnlyAsRealDays) {
    EXPECT_EQ(day_start("1970-01-01"), 0);
    EXPECT_EQ(day_start("2024-02-29"), 1709164800);
    for (const char* bad : {"2023-02-29", "2024-13-01", "2024-1-01", "2024-01-01x", "../x", ""})
        EXPECT_EQ(day_start(bad), std::nullopt) << bad;
    EXPECT_EQ(utc_time(1709164800 + 3661), "2024-02-29T01:01:01Z");
    EXPECT_EQ(parse_utc_time("2024-02-29T01:01:01Z"), 1709164800 + 3661);
}

TEST(ServerDaily, SignatureCoversTheCanonicalFields) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vontrel-keys-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    start_crypto();
    const Signer signer(folder.string());
    const Day day{"2026-12-18", DAY};
    EXPECT_EQ(canonical(day),
              "vontrel-daily-1\ndate=2026-12-18\nseed=987654321987654321\nambient_seed=1234567\n"
              "rules=" +
                  std::to_string(RULES_REVISION) + "\ntier=2\ncloses=2026-12-19T00:00:00Z\n");
    const std::string signature = signer.sign(canonical(day));
    EXPECT_TRUE(Signer::verify(canonical(day), signature, signer.public_key()));
    Day other = day;
    other.seeds.tier = 3;
    EXPECT_FALSE(Signer::verify(canonical(other), signature, signer.public_key()));
    // Kept: the same key on the next start, and the secret readable by its owner alone.
    EXPECT_EQ(Signer(folder.string()).public_key(), signer.public_key());
    EXPECT_EQ(
        std::filesystem::status(folder / "daily-key").permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::permissions(folder / "daily-key", std::filesystem::perms::group_read,
                                 std::filesystem::perm_options::add);
    EXPECT_THROW(Signer{folder.string()}, KeyError);
    std::filesystem::remove_all(folder);
}

TEST(ServerRequest, TakesOnlyWellFormedTokensAndNames) {
    start_crypto();
    const std::string token = new_token();
    EXPECT_EQ(parse_bearer("Bearer " + token), token);
    for (const std::string& bad : {token, "Bearer " + token + "x", "bearer " + token,
                                   "Bearer " + token.substr(1) + "/", std::string("Bearer ")})
        EXPECT_EQ(parse_bearer(bad), std::nullopt) << bad;
    EXPECT_EQ(parse_registration(R"({"name": "Alice"})"), "Alice");
    for (const char* bad : {"", "[]", R"({"name": 3})", R"({"nom": "x"})", R"({"name": "x")"})
        EXPECT_EQ(parse_registration(bad), std::nullopt) << bad;
}

TEST(ServerLimits, BucketsEmptyAndFillAgainAtTheirRate) {
    RateLimiter limiter({2, 3});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(limiter.take("a", 10), std::nullopt);
    const std::optional<double> wait = limiter.take("a", 10);
    ASSERT_TRUE(wait);
    EXPECT_DOUBLE_EQ(*wait, 0.5);
    EXPECT_EQ(limiter.take("b", 10), std::nullopt);  // another key has its own bucket
    EXPECT_EQ(limiter.take("a", 10.5), std::nullopt);
    EXPECT_TRUE(limiter.take("a", 10.5));
}

TEST(ServerOptions, DatabaseUrlsCarryNoPassword) {
    const struct {
        const char* url;
        bool taken;
    } cases[] = {
        {"postgresql://vontrel@db.example/vontrel", true},
        {"postgres://db.example:5433/vontrel?sslmode=require", true},
        {"postgresql://vontrel@%2Fvar%2Frun%2Fpostgresql/vontrel", true},
        {"postgresql://vontrel@[::1]:5432/vontrel", true},
        {"postgresql://vontrel:secret@db.example/vontrel", false},
        {"postgresql://vontrel:@db.example/vontrel", false},
        {"postgresql://db.example/vontrel?sslmode=require&password=secret", false},
        {"postgresql://db.example/vontrel?password=secret", false},
        {"/var/lib/vontrel/vontrel.sqlite", false},
        {"mysql://vontrel@db.example/vontrel", false},
    };
    for (const auto& c : cases) {
        const std::optional<std::string> why = refuse_db(c.url);
        EXPECT_EQ(!why.has_value(), c.taken) << c.url;
        const auto parsed = parse_options({"--data", "d", "--db", c.url});
        EXPECT_EQ(std::holds_alternative<Options>(parsed), c.taken) << c.url;
    }
    const std::optional<std::string> why = refuse_db("postgresql://u:secret@h/d");
    ASSERT_TRUE(why);
    EXPECT_NE(why->find("PGPASSWORD"), std::string::npos) << *why;
    EXPECT_EQ(why->find("secret"), std::string::npos) << "the refusal repeats the password";
}

TEST(ServerOptions, WorkersNeedTheSharedDatabaseAndNoDataFolder) {
    const struct {
        std::vector<std::string> args;
        bool taken;
    } cases[] = {
        {{"--worker", "--db", "postgresql://h/d"}, true},
        {{"--worker", "--db", "postgresql://h/d", "--workers", "3", "--check-cpu", "5"}, true},
        {{"--worker", "--data", "d"}, false},
        {{"--worker", "--db", "postgresql://h/d", "--hide-run", "4"}, false},
        {{"--db", "postgresql://h/d"}, false},  // the HTTP server keeps its keys in --data
        {{"--data", "d"}, true},
    };
    for (const auto& c : cases) {
        const auto parsed = parse_options(c.args);
        EXPECT_EQ(std::holds_alternative<Options>(parsed), c.taken) << c.args.front();
    }
    EXPECT_TRUE(std::get<Options>(parse_options({"--worker", "--db", "postgresql://h/d"})).worker);
}

// The store tests run on SQLite, and on PostgreSQL when VONTREL_TEST_POSTGRES names an empty
// database to use (tests/server/pgcluster.py starts one and sets it).
std::vector<std::string> store_backends() {
    std::vector<std::string> backends = {"sqlite"};
    if (std::getenv("VONTREL_TEST_POSTGRES")) backends.push_back("postgresql");
    return backends;
}

// Those of them whose store many servers and workers share.
std::vector<std::string> shared_backends() {
    std::vector<std::string> backends = store_backends();
    backends.erase(std::remove(backends.begin(), backends.end(), "sqlite"), backends.end());
    return backends;
}

class ServerStore : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        if (postgres()) {
            // Every test starts from an empty database.
            pqxx::connection c(std::getenv("VONTREL_TEST_POSTGRES"));
            pqxx::work w(c);
            w.exec0("SET LOCAL client_min_messages = warning");
            w.exec0("DROP SCHEMA public CASCADE; CREATE SCHEMA public");
            w.commit();
        } else {
            path_ = std::filesystem::temp_directory_path() /
                    ("vontrel-store-" + std::to_string(getpid()) + ".sqlite");
            std::filesystem::remove(path_);
        }
        store_ = open();
        store_->keep_day({"2026-12-18", DAY});
    }
    void TearDown() override {
        store_.reset();
        if (!postgres())
            for (const char* end : {"", "-wal", "-shm"})
                std::filesystem::remove(path_.string() + end);
    }
    bool postgres() const { return GetParam() == "postgresql"; }
    // Another connection to the same store; a run it takes is its own for `lease` seconds.
    std::unique_ptr<Store> open(int lease = 3600) const {
        return postgres() ? open_postgres(std::getenv("VONTREL_TEST_POSTGRES"), lease)
                          : open_sqlite(path_.string());
    }
    NewRun run_of(std::int64_t player, const std::string& bytes) {
        return {player, "2026-12-18", bytes, bytes, "addr", 1, true};
    }
    Checked scored(std::int64_t score, std::int64_t ticks) {
        Checked c;
        c.score = score, c.ticks = ticks, c.wave = 3, c.result = "dead";
        return c;
    }
    std::filesystem::path path_;
    std::unique_ptr<Store> store_;
};

INSTANTIATE_TEST_SUITE_P(Backends, ServerStore, ::testing::ValuesIn(store_backends()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

TEST_P(ServerStore, FirstRunOfTheDayIsRankedAndTheSameBytesAreRefused) {
    const std::int64_t p = store_->add_player("Alice", "h1", "addr", 1);
    const Added first = store_->add_run(run_of(p, "one"));
    const Added second = store_->add_run(run_of(p, "two"));
    const Added again = store_->add_run(run_of(store_->add_player("Bob", "h2", "addr", 1), "one"));
    EXPECT_TRUE(first.ranked);
    EXPECT_FALSE(second.ranked);
    EXPECT_EQ(again.refused, Reason::duplicate);
    EXPECT_EQ(store_->run(again.id)->state, RunState::rejected);
    EXPECT_EQ(store_->ranked_from("addr", "2026-12-18"), 1);
    // Kept on the same day's keep: the first drawn stays.
    EXPECT_EQ(store_->keep_day({"2026-12-18", DaySeeds{1, 2, 3}}).seeds, DAY);
}

TEST_P(ServerStore, RunsCutShortAreQueuedAgainInOrder) {
    const std::int64_t p = store_->add_player("Alice", "h1", "addr", 1);
    const std::int64_t a = store_->add_run(run_of(p, "one")).id;
    const std::int64_t b = store_->add_run(run_of(p, "two")).id;
    // Taken by a worker whose lease runs out at once (on SQLite: by the server itself).
    store_ = open(0);
    EXPECT_EQ(store_->claim()->id, a);
    // It stopped mid-check: the run is taken up again, before the next.
    store_.reset();
    store_ = open();
    EXPECT_EQ(store_->requeue(), 1);
    const std::optional<Claim> again = store_->claim();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id, a);
    EXPECT_EQ(again->body, "one");
    EXPECT_EQ(store_->claim()->id, b);
    EXPECT_FALSE(store_->claim());
}

TEST_P(ServerStore, BoardRanksVerifiedRankedRunsAndKeepsDeletedPlayersAnonymous) {
    const struct {
        const char* name;
        std::int64_t score, ticks;
    } players[] = {{"Slow", 500, 900}, {"Fast", 500, 600}, {"Best", 800, 999}, {"Twin", 500, 600}};
    std::vector<std::int64_t> ids, runs;
    for (const auto& p : players) {
        ids.push_back(store_->add_player(p.name, p.name, "addr", 1));
        runs.push_back(store_->add_run(run_of(ids.back(), p.name)).id);
    }
    const std::int64_t before = store_->board_generation("2026-12-18");
    for (std::size_t i = 0; i < runs.size(); ++i) {
        ASSERT_TRUE(store_->claim());
        store_->finish(runs[i], scored(players[i].score, players[i].ticks));
    }
    // A practice run stays off the board, however high.
    store_->add_run(run_of(ids[0], "practice"));
    store_->finish(store_->claim()->id, scored(9999, 1));
    EXPECT_GT(store_->board_generation("2026-12-18"), before);
    store_->delete_player(ids[3]);
    store_->hide_name(ids[0]);
    std::vector<std::tuple<int, std::string, std::int64_t>> board;
    for (const BoardEntry& e : store_->board("2026-12-18"))
        board.emplace_back(e.rank, e.name, e.score);
    const std::vector<std::tuple<int, std::string, std::int64_t>> expected = {
        {1, "Best", 800}, {2, "Fast", 500}, {2, "anonymous", 500}, {4, "hidden", 500}};
    EXPECT_EQ(board, expected);
    EXPECT_FALSE(store_->player_by_token("Twin"));
    const std::int64_t generation = store_->board_generation("2026-12-18");
    EXPECT_TRUE(store_->hide_run(runs[2]));
    EXPECT_GT(store_->board_generation("2026-12-18"), generation);
    EXPECT_EQ(store_->board("2026-12-18").front().name, "Fast");
}

// What only a store shared by workers on other machines does: PostgreSQL alone (SQLite's runs
// are taken under one lock of one server, and it has no leases).
class SharedStore : public ServerStore {};
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SharedStore);
INSTANTIATE_TEST_SUITE_P(Backends, SharedStore, ::testing::ValuesIn(shared_backends()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

// A worker on another machine holds its run until its lease runs out; a run taken again after
// that is stored once, by whichever worker finishes first.
TEST_P(SharedStore, LeasesKeepARunFromOtherWorkersUntilTheyRunOut) {
    const std::int64_t p = store_->add_player("Alice", "h1", "addr", 1);
    const std::int64_t a = store_->add_run(run_of(p, "one")).id;
    const std::int64_t b = store_->add_run(run_of(p, "two")).id;
    const std::unique_ptr<Store> holder = open(3600), other = open(3600);
    EXPECT_EQ(holder->claim()->id, a);
    EXPECT_EQ(other->requeue(), 0);
    EXPECT_EQ(other->claim()->id, b);
    EXPECT_FALSE(other->claim());

    const std::int64_t c = store_->add_run(run_of(p, "three")).id;
    const std::unique_ptr<Store> dying = open(0);
    EXPECT_EQ(dying->claim()->id, c);
    const std::optional<Claim> again = other->claim();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id, c);
    EXPECT_EQ(again->body, "three");
    const std::int64_t generation = store_->board_generation("2026-12-18");
    holder->finish(a, scored(700, 900));  // the ranked run: the board changes
    other->finish(c, scored(100, 50));
    dying->finish(c, scored(999, 1));  // late: the run is no longer being checked
    EXPECT_EQ(store_->run(c)->checked.score, 100);
    EXPECT_EQ(store_->board_generation("2026-12-18"), generation + 1);
}

// Workers that take runs at the same moment never take the same one.
TEST_P(SharedStore, WorkersTakingTogetherTakeEachRunOnce) {
    std::vector<std::int64_t> queued;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "P" + std::to_string(i);
        queued.push_back(
            store_->add_run(run_of(store_->add_player(name, name, "addr", 1), name)).id);
    }
    std::vector<std::unique_ptr<Store>> workers;
    for (int i = 0; i < 4; ++i) workers.push_back(open());
    std::vector<std::vector<std::int64_t>> taken(workers.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < workers.size(); ++i)
        threads.emplace_back([&, i] {
            while (const std::optional<Claim> c = workers[i]->claim()) taken[i].push_back(c->id);
        });
    for (std::thread& t : threads) t.join();
    std::vector<std::int64_t> all;
    for (const auto& t : taken) all.insert(all.end(), t.begin(), t.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, queued);
}

}  // namespace
}  // namespace vontrel::server
