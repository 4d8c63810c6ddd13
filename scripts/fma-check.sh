#!/usr/bin/env bash
# Builds the game as a user or a distribution may, with `-O2 -march=x86-64-v3` (a processor with
# fused multiply-add, which GCC uses for a*b+c unless told not to), and verifies every replay in
# tests/replays/ with it: the match must play the same whatever flags are added. The build is a
# Release one of the game alone, without tests, benchmarks or sanitizers, kept in BUILD-DIR
# (default build-fma/) so that a second run only rebuilds what changed. On a processor without
# FMA and AVX2 (x86-64-v3 needs both) such a build could not run: the check says so and is
# skipped. scripts/check.sh runs it. On a 2-core machine the first run takes 2 to 5 minutes,
# nearly all of it the build; the six replays take 2 seconds.
#
#   scripts/fma-check.sh [BUILD-DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/lib/release-build.sh"
dir=${1:-$root/build-fma}
flags="-O2 -march=x86-64-v3"

skip() {
    echo "fma-check: SKIPPED, $*: the '$flags' build that would test fused multiply-add cannot run here"
    exit 0
}
[ "$(uname -m)" = x86_64 ] || skip "not an x86-64 processor ($(uname -m))"
[ -r /proc/cpuinfo ] || skip "no /proc/cpuinfo to read the processor's features from"
grep -qw fma /proc/cpuinfo || skip "the processor has no FMA"
grep -qw avx2 /proc/cpuinfo || skip "the processor has no AVX2"

start=$SECONDS
# The flags replace -O3 of a Release build, as a distribution's CXXFLAGS come.
exe=$(release_build "$dir" "-DCMAKE_CXX_FLAGS=$flags" "-DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG")
built=$((SECONDS - start))

failed=0
count=0
for replay in "$root"/tests/replays/*.vrp; do
    count=$((count + 1))
    if bash "$root/tests/replay_check.sh" "$exe" "$replay" >/dev/null; then
        echo "fma-check: $(basename "$replay") verifies"
    else
        echo "fma-check: FAIL: $(basename "$replay") plays otherwise when built with '$flags'" >&2
        failed=1
    fi
done
[ "$count" -gt 0 ] || { echo "fma-check: FAIL: no replays in tests/replays" >&2; exit 1; }
echo "fma-check: $count replays checked with '$flags' in $((SECONDS - start)) s (build ${built} s)"
exit "$failed"
