#!/usr/bin/env bash
# Reads a day's board under load: starts vontrel-server (SQLite, a temporary data folder) with a
# board of ENTRIES verified entries, then has Debian's wrk read GET /api/board?date=... with
# CONNECTIONS connections for SECONDS, each request from an address of its own (the server
# trusts 127.0.0.1 as a proxy). Prints wrk's latency distribution (p50 to p99) and request rate,
# and the server's resident memory before the reads and at its peak during them (VmHWM). Not
# part of CI: a measurement, run alone on a quiet machine (nice it on a shared one).
#
#   scripts/load-board.sh [-n ENTRIES] [-c CONNECTIONS] [-d SECONDS] [-t THREADS] [-b BUILD-DIR]
#
# Defaults: 300 entries, 200 connections, 30 s, the server's own number of HTTP threads (-t
# passes --threads), a Release build in build-rel/ (made when missing). The goal: p99 <= 20 ms
# at 200 connections.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/lib/release-build.sh"
source "$root/scripts/lib/usage.sh"
entries=300 connections=200 seconds=30 threads=0 build="$root/build-rel"
usage() { usage_of "$0" >&2; exit 2; }
while getopts "n:c:d:t:b:h" opt; do
    case $opt in
        n) entries=$OPTARG ;;
        c) connections=$OPTARG ;;
        d) seconds=$OPTARG ;;
        t) threads=$OPTARG ;;
        b) build=$OPTARG ;;
        h) usage_of "$0"; exit 0 ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# -eq 0 ] || usage
if ! command -v wrk >/dev/null; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq wrk >&2
fi
release_build "$build" -DVONTREL_TESTS=ON vontrel-server daily_cuts >/dev/null
exec python3 "$root/scripts/lib/load.py" board --server "$build/bin/vontrel-server" \
    --cuts "$build/tests/daily_cuts" --entries "$entries" --connections "$connections" \
    --seconds "$seconds" --threads "$threads"
