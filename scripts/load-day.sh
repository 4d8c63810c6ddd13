#!/usr/bin/env bash
# A day's submissions verified on one core: COUNT whole matches of the day (one match played to
# its end, written COUNT times under different version strings, so that no two are the same
# bytes and each costs a whole match to check), sent by as many players to vontrel-server
# (SQLite, one worker) pinned with taskset to core CORE, the sender on another. Prints the wall
# time from the first submission to the last verification and the processor time per
# verification (the checkers') and per submission (the server's own); with a COUNT other than
# 10000, also the projection to 10000, named as such. The goal: 10,000 in <= 30 min. Not part of
# CI; nice it on a shared machine.
#
#   scripts/load-day.sh [-n COUNT] [-c CORE] [-b BUILD-DIR]
#
# Defaults: 10000 runs, core 0, a Release build in build-rel/ (made when missing).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/lib/release-build.sh"
source "$root/scripts/lib/usage.sh"
count=10000 core=0 build="$root/build-rel"
usage() { usage_of "$0" >&2; exit 2; }
while getopts "n:c:b:h" opt; do
    case $opt in
        n) count=$OPTARG ;;
        c) core=$OPTARG ;;
        b) build=$OPTARG ;;
        h) usage_of "$0"; exit 0 ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# -eq 0 ] || usage
release_build "$build" -DVONTREL_TESTS=ON vontrel-server daily_cuts >/dev/null
cores=$(nproc)
sender=$(( (core + 1) % cores ))
exec taskset -c "$sender" python3 "$root/scripts/lib/load.py" day \
    --server "$build/bin/vontrel-server" --cuts "$build/tests/daily_cuts" --count "$count" \
    --core "$core"
