// The command line of vontrel-server.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "server/intake.h"

namespace vontrel::server {

// The folder of a test may hold this file; only then are the --test-* options taken.
inline constexpr std::string_view TEST_MARK = "test-only";

struct Options {
    std::string data;
    std::string db;       // a postgresql:// URL; empty: SQLite in the data folder
    bool worker = false;  // only check runs from `db`, no HTTP
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string web;
    std::vector<std::string> trusted_proxies;
    int workers = 1;
    int threads = 32;
    int check_cpu = 10;
    int check_memory = 512;
    // Admin commands: carried out on the data folder, then the program ends.
    std::optional<std::int64_t> hide_run, hide_name, delete_player;
    std::optional<DaySeeds> test_day;
    std::optional<std::int64_t> test_now;
    bool help = false;
};

inline constexpr std::string_view USAGE =
    "usage: vontrel-server --data DIR [--listen HOST:PORT] [--web DIR] [--trusted-proxy ADDR]...\n"
    "                      [--workers N] [--threads N] [--check-cpu SECONDS] [--check-memory MIB]\n"
    "                      [--db postgresql://USER@HOST/DATABASE]\n"
    "       vontrel-server --worker --db postgresql://USER@HOST/DATABASE [--workers N]\n"
    "                      [--check-cpu SECONDS] [--check-memory MIB]\n"
    "       vontrel-server --data DIR [--db URL] (--hide-run ID | --hide-name PLAYER |\n"
    "                      --delete-player PLAYER)\n"
    "\n"
    "  --data DIR            the keys, and the SQLite database unless --db names another\n"
    "                        (made on the first start)\n"
    "  --db URL              keep everything in this PostgreSQL database instead; the password\n"
    "                        comes from PGPASSWORD or the password file (~/.pgpass, PGPASSFILE),\n"
    "                        never from the command line\n"
    "  --worker              only check the runs queued in --db, with --workers N at once\n"
    "  --listen HOST:PORT    where to take connections (default 127.0.0.1:8080; port 0: any)\n"
    "  --web DIR             serve the web edition from DIR at /play/\n"
    "  --trusted-proxy ADDR  believe X-Forwarded-For from this peer (repeatable)\n"
    "  --workers N           runs checked at once (default 1; 0 only queues)\n"
    "  --threads N           connections served at once (default 32)\n"
    "  --check-cpu SECONDS   processor time for checking one run (default 10)\n"
    "  --check-memory MIB    memory for checking one run (default 512)\n"
    "  --hide-run ID         take a run off the boards and stop serving its replay\n"
    "  --hide-name PLAYER    show a player's name as \"hidden\"\n"
    "  --delete-player ID    forget a player's name and token; their runs stay as \"anonymous\"\n"
    "  --test-day SEED,AMBIENT,TIER, --test-now YYYY-MM-DDTHH:MM:SSZ\n"
    "                        for tests: new days take these seeds, the clock starts there;\n"
    "                        only with a data folder holding a file named test-only\n";

// Why `url` is refused as a --db, or nothing when it is taken: it must be a postgresql:// (or
// postgres://) URL, and carry no password (command lines are seen by every user of the machine).
std::optional<std::string> refuse_db(std::string_view url);

// How long a worker keeps a run it took before others may take it again, for checks of
// `check_cpu` seconds of processor time: room for a loaded machine's slower clock.
inline constexpr int LEASE_BASE_SECONDS = 60, LEASE_PER_CPU_SECOND = 6;
constexpr int lease_seconds(int check_cpu) {
    return LEASE_BASE_SECONDS + LEASE_PER_CPU_SECOND * check_cpu;
}

// The options of `args` (without the program's name), or the reason they are refused.
std::variant<Options, std::string> parse_options(const std::vector<std::string>& args);

}  // namespace vontrel::server
