// vontrel-server: the daily run's seeds, the players, the runs they send, and the boards of the
// runs it has played again. See the README for the command and the API.
#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "server/api.h"
#include "server/options.h"
#include "server/sandbox.h"

namespace {

using namespace vontrel::server;

// The program started again as a checker: CPU seconds and MiB of memory come as the second and
// third arguments. atoi gives 0 for text that is no number, so that ends with status 2 as well.
int checker(int argc, char** argv) {
    CheckLimits limits;
    if (argc != 4) return 2;
    limits.cpu_seconds = std::atoi(argv[2]);
    limits.memory_mib = std::atoi(argv[3]);
    if (limits.cpu_seconds <= 0 || limits.memory_mib <= 0) return 2;
    return run_checker(limits);
}

bool is_file(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The admin commands: each changes one row, then the program ends.
int admin(Store& store, const Options& o) {
    // Pairs an option's id with the Store method that acts on it and the two messages, each of
    // which takes the id as %lld.
    struct Command {
        const std::optional<std::int64_t>& id;
        bool (Store::*act)(std::int64_t);
        const char* done;
        const char* unknown;
    };
    const Command commands[] = {
        {o.hide_run, &Store::hide_run, "run %lld hidden\n", "no run %lld\n"},
        {o.hide_name, &Store::hide_name, "name of player %lld hidden\n", "no player %lld\n"},
        {o.delete_player, &Store::delete_player,
         "player %lld deleted; their runs stay as anonymous\n", "no player %lld\n"},
    };
    int status = 0;
    for (const Command& c : commands) {
        if (!c.id) continue;
        const bool ok = (store.*c.act)(*c.id);
        std::fprintf(ok ? stdout : stderr, ok ? c.done : c.unknown, static_cast<long long>(*c.id));
        // One unknown id does not stop the others: all the commands given are tried, and the
        // status is 1 if any failed.
        if (!ok) status = 1;
    }
    return status;
}

// A database URL wins over the data folder; the lease for PostgreSQL is worked out from the CPU
// limit of a check.
std::unique_ptr<Store> open_store(const Options& o) {
    if (!o.db.empty()) return open_postgres(o.db, lease_seconds(o.check_cpu));
    return open_sqlite(o.data + "/vontrel.sqlite");
}

// The signals that stop the program gracefully, blocked in every thread so that one can wait.
sigset_t block_stop_signals() {
    // A thread inherits the mask of the thread that starts it, so this has to run before the
    // workers, the stopper and the HTTP threads exist. One left unblocked could take the signal,
    // and its default action would end the process at once.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    return stop_signals;
}

CheckLimits limits_of(const Options& o) {
    CheckLimits limits;
    limits.cpu_seconds = o.check_cpu;
    limits.memory_mib = o.check_memory;
    return limits;
}

// --worker: checks the runs queued in the database until SIGTERM or SIGINT; a run being checked
// then is finished first.
int work(const Options& o) {
    std::unique_ptr<Store> store = open_store(o);
    const sigset_t stop_signals = block_stop_signals();
    {
        // The inner block destroys the workers as soon as the signal comes, while the store they
        // use is still open.
        Workers workers(*store, o.workers, limits_of(o));
        std::printf("vontrel-server: checking runs, %d at once\n", o.workers);
        // Output to a pipe or file is held back in a buffer; without this, a program waiting for
        // the line would not see it.
        std::fflush(stdout);
        int signal = 0;
        sigwait(&stop_signals, &signal);
    }
    return 0;
}

int serve(const Options& o) {
    // An existing folder is fine, but a missing parent is not: mkdir makes the last part of the
    // path only.
    if (mkdir(o.data.c_str(), 0700) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "vontrel-server: cannot make %s: %s\n", o.data.c_str(),
                     std::strerror(errno));
        return 1;
    }
    // A fixed day or clock would spoil real data, so the mark file must be there before the store
    // is opened.
    if ((o.test_day || o.test_now) && !is_file(o.data + "/" + std::string(TEST_MARK))) {
        std::fprintf(stderr,
                     "vontrel-server: --test-day and --test-now need a data folder made for "
                     "tests (a file %s/%s)\n",
                     o.data.c_str(), std::string(TEST_MARK).c_str());
        return 2;
    }
    start_crypto();
    std::unique_ptr<Store> store = open_store(o);
    // Leaves before any key is read or made, any run is queued again or a worker starts.
    if (o.hide_run || o.hide_name || o.delete_player) return admin(*store, o);
    const Signer signer(o.data);
    const AddressHasher addresses(o.data);
    // Done before the workers below exist, so no check of this process can be under way yet.
    if (const int requeued = store->requeue())
        std::printf("vontrel-server: %d runs cut short are queued again\n", requeued);

    // SIGTERM and SIGINT stop the server gracefully: one thread waits for them.
    const sigset_t stop_signals = block_stop_signals();
    Workers workers(*store, o.workers, limits_of(o));

    ApiOptions api_options;
    api_options.trusted_proxies = o.trusted_proxies;
    api_options.web = o.web;
    api_options.test_day = o.test_day;
    if (o.test_now) {
        const auto start = std::chrono::steady_clock::now();
        const std::int64_t at = *o.test_now;
        // Starts at the given moment and runs on with the steady clock. Both values are captured
        // by copy because the function outlives this block.
        api_options.now = [start, at] {
            return at + std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
        };
    }
    // Declared after the objects it is given, so it is destroyed before them.
    Api api(*store, signer, addresses, &workers, api_options);
    httplib::Server server;
    const int threads = o.threads;
    // httplib takes ownership of the returned pool and deletes it when listening ends.
    server.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    api.install(server);
    // Port 0 takes any free port, and the line printed below tells which; a failed bind gives -1
    // either way.
    const int port = o.port == 0 ? server.bind_to_any_port(o.host)
                                 : (server.bind_to_port(o.host, o.port) ? o.port : -1);
    if (port <= 0) {
        std::fprintf(stderr, "vontrel-server: cannot listen on %s:%d\n", o.host.c_str(), o.port);
        return 1;
    }
    std::printf("vontrel-server: listening on %s:%d\n", o.host.c_str(), port);
    std::fflush(stdout);
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stop_signals, &signal);
        server.stop();
    });
    // Blocks until the stopper calls stop() or listening fails. In the second case the signal sent
    // below stays pending, since every thread blocks it, until sigwait takes it.
    const bool served = server.listen_after_bind();
    // Listening ended without a signal: wake the stopper so it can end too.
    if (!served) kill(getpid(), SIGTERM);
    // Destroying a std::thread that was not joined would end the program through std::terminate.
    stopper.join();
    return served ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Tested before the options, which do not know this argument. _exit leaves without running
    // exit handlers or static destructors.
    if (argc >= 2 && std::string_view(argv[1]) == CHECK_ONE) _exit(checker(argc, argv));
    // Writing to a connection the client has closed then fails with EPIPE instead of killing the
    // server.
    signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::variant<Options, std::string> parsed = parse_options(args);
    if (const std::string* error = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "%s\nvontrel-server: %s\n", std::string(USAGE).c_str(),
                     error->c_str());
        return 2;
    }
    const Options& o = std::get<Options>(parsed);
    if (o.help) {
        std::fputs(std::string(USAGE).c_str(), stdout);
        return 0;
    }
    try {
        return o.worker ? work(o) : serve(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vontrel-server: %s\n", e.what());
        return 1;
    }
}
