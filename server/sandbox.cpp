#include "server/sandbox.h"

#include <fcntl.h>
#include <poll.h>
#include <seccomp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

extern char** environ;

namespace vontrel::server {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool ADDRESS_SANITIZER = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool ADDRESS_SANITIZER = true;
#else
constexpr bool ADDRESS_SANITIZER = false;
#endif
#else
constexpr bool ADDRESS_SANITIZER = false;
#endif

// The result line is short; anything longer is no result.
constexpr std::size_t MAX_RESULT = 256;
// Wall-clock time a child gets per second of processor time before it is killed: it may wait
// its turn for the processor, but never for anything else.
constexpr int WALL_PER_CPU_SECOND = 4;

// The system calls a checker makes once its input is open: reading it, writing its result,
// memory, its own end. Everything else fails with EPERM: no socket, no file opened.
constexpr std::array<int, 14> ALLOWED = {
    SCMP_SYS(brk),    SCMP_SYS(mmap),         SCMP_SYS(munmap),
    SCMP_SYS(mremap), SCMP_SYS(madvise),      SCMP_SYS(mprotect),
    SCMP_SYS(futex),  SCMP_SYS(rt_sigreturn), SCMP_SYS(rt_sigprocmask),
    SCMP_SYS(exit),   SCMP_SYS(exit_group),   SCMP_SYS(clock_gettime),
    SCMP_SYS(fstat),  SCMP_SYS(newfstatat),
};

#ifdef VONTREL_SANITIZED
// The sanitizers' own run time: it probes memory through a pipe of its own (writing to it),
// keeps an alternate signal stack and names the executable in its reports. Still no file is
// opened and no socket made.
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif
constexpr std::array<int, 13> SANITIZER_ALLOWED = {
    SCMP_SYS(pipe),        SCMP_SYS(pipe2),    SCMP_SYS(close),       SCMP_SYS(write),
    SCMP_SYS(sigaltstack), SCMP_SYS(readlink), SCMP_SYS(readlinkat),  SCMP_SYS(getpid),
    SCMP_SYS(gettid),      SCMP_SYS(tgkill),   SCMP_SYS(sched_yield), SCMP_SYS(rt_sigaction),
    SCMP_SYS(prlimit64),
};

bool load_filter() {
    scmp_filter_ctx ctx = seccomp_init(SCMP_ACT_ERRNO(EPERM));
    if (!ctx) return false;
    bool ok = true;
    for (const int call : ALLOWED) ok = ok && seccomp_rule_add(ctx, SCMP_ACT_ALLOW, call, 0) == 0;
    if (SANITIZED)
        for (const int call : SANITIZER_ALLOWED)
            ok = ok && seccomp_rule_add(ctx, SCMP_ACT_ALLOW, call, 0) == 0;
    // Standard input only for reading, standard output and error only for writing.
    ok = ok && seccomp_rule_add(ctx, SCMP_ACT_ALLOW, SCMP_SYS(read), 1,
                                SCMP_A0(SCMP_CMP_EQ, STDIN_FILENO)) == 0;
    if (!SANITIZED) {
        ok = ok && seccomp_rule_add(ctx, SCMP_ACT_ALLOW, SCMP_SYS(write), 1,
                                    SCMP_A0(SCMP_CMP_EQ, STDOUT_FILENO)) == 0;
        ok = ok && seccomp_rule_add(ctx, SCMP_ACT_ALLOW, SCMP_SYS(write), 1,
                                    SCMP_A0(SCMP_CMP_EQ, STDERR_FILENO)) == 0;
    }
    ok = ok && seccomp_load(ctx) == 0;
    seccomp_release(ctx);
    return ok;
}

bool limit(int resource, rlim_t soft, rlim_t hard) {
    const rlimit r{soft, hard};
    return setrlimit(resource, &r) == 0;
}

void close_inherited() {
#ifdef SYS_close_range
    if (syscall(SYS_close_range, 3u, ~0u, 0u) == 0) return;
#endif
    const long top = sysconf(_SC_OPEN_MAX);
    for (long fd = 3; fd < (top > 0 ? top : 1024); ++fd) close(static_cast<int>(fd));
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A file of the request in memory, at its start, for the child's standard input.
int request_file(const std::string& request) {
    const int fd = memfd_create("vontrel-check", MFD_CLOEXEC);
    if (fd < 0) return -1;
    if (!write_all(fd, request) || lseek(fd, 0, SEEK_SET) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

Checked check_in_child(std::string_view file, const DaySeeds& day, const CheckLimits& limits) {
    const int input = request_file(check_request(file, day));
    if (input < 0) return refused(Reason::checker_failed);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(input);
        return refused(Reason::checker_failed);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const std::string exe(limits.executable), cpu = std::to_string(limits.cpu_seconds),
                                              memory = std::to_string(limits.memory_mib),
                                              flag(CHECK_ONE);
    char* argv[] = {const_cast<char*>("vontrel-server"), const_cast<char*>(flag.c_str()),
                    const_cast<char*>(cpu.c_str()), const_cast<char*>(memory.c_str()), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(input);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return refused(Reason::checker_failed);
    }
    std::string line;
    const int wall_ms = 1000 * WALL_PER_CPU_SECOND * (limits.cpu_seconds + 1);
    bool timed_out = false;
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        const int ready = poll(&p, 1, wall_ms);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) timed_out = true;
        if (ready <= 0) break;
        char buffer[128];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        line.append(buffer, static_cast<std::size_t>(n));
        if (line.size() > MAX_RESULT) break;
    }
    close(out[0]);
    kill(pid, SIGKILL);  // a child that is done is a zombie by now, and SIGKILL does nothing
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!timed_out && WIFEXITED(status) && WEXITSTATUS(status) == 0)
        if (std::optional<Checked> c = parse_result_line(line)) return *c;
    // Past the soft limit comes SIGXCPU, past the hard one (a second later) SIGKILL.
    const bool out_of_time =
        timed_out ||
        (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL));
    if (out_of_time) return refused(Reason::cpu_limit);
    return refused(Reason::checker_failed);
}

bool confine(const CheckLimits& limits) {
    close_inherited();
    const rlim_t cpu = static_cast<rlim_t>(limits.cpu_seconds);
    bool ok = limit(RLIMIT_CPU, cpu, cpu + 1) && limit(RLIMIT_CORE, 0, 0) &&
              limit(RLIMIT_NOFILE, 8, 8) && limit(RLIMIT_FSIZE, 0, 0);
    if (!ADDRESS_SANITIZER) {
        // AddressSanitizer reserves terabytes of address space for its shadow memory.
        const rlim_t bytes = static_cast<rlim_t>(limits.memory_mib) << 20;
        ok = ok && limit(RLIMIT_AS, bytes, bytes);
    }
    return ok && load_filter();
}

int run_checker(const CheckLimits& limits) {
    if (!confine(limits)) {
        write_all(STDERR_FILENO, "vontrel-server: the checker could not confine itself\n");
        return 3;
    }
    std::string request;
    char buffer[1 << 14];
    const std::size_t most = MAX_UPLOAD + 128;
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return 4;
        if (n == 0) break;
        request.append(buffer, static_cast<std::size_t>(n));
        if (request.size() > most) return 4;
    }
    const auto parsed = parse_check_request(request);
    if (!parsed) return 4;
    Checked checked;
    try {
        checked = check_run(parsed->second, parsed->first);
    } catch (const std::bad_alloc&) {
        checked = refused(Reason::checker_failed);
    }
    return write_all(STDOUT_FILENO, result_line(checked)) ? 0 : 5;
}

}  // namespace vontrel::server
