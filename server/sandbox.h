// Each run is checked in a child process of its own: the server's executable started again
// with --check-one, held by resource limits and a seccomp filter before it reads a byte of the
// replay, so that a hostile replay costs at most one child.
#pragma once

#include <string_view>

#include "server/check.h"

namespace vontrel::server {

struct CheckLimits {
    int cpu_seconds = 10;  // processor time for one check
    int memory_mib = 512;  // address space of the child (not under AddressSanitizer)
    std::string_view executable = "/proc/self/exe";
};

// The option that makes the executable the checker.
inline constexpr std::string_view CHECK_ONE = "--check-one";

// Server side: checks `file` against `day` in a child and waits for it. A child that runs out
// of processor time is refused as cpu_limit; one that ends without a result line, as
// checker_failed.
Checked check_in_child(std::string_view file, const DaySeeds& day, const CheckLimits& limits);

// Child side: closes every descriptor past the three standard ones, takes the limits and loads
// the seccomp filter (reading standard input, writing standard output and error, memory, its
// own end; every other system call fails with EPERM). False when any of it could not be done.
bool confine(const CheckLimits& limits);

// Child side (`--check-one CPU MEMORY`): limits itself, closes every descriptor past the three
// standard ones, allows itself only reading standard input, writing standard output and
// managing its memory, then reads the request from standard input and writes the result line.
// Returns the exit status.
int run_checker(const CheckLimits& limits);

}  // namespace vontrel::server
