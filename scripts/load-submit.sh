#!/usr/bin/env bash
# Sends VALID runs and HOSTILE ones to vontrel-server from as many players, each from an address
# of its own, while a reader keeps reading the day's board; halfway through, kill -9 the server
# (and, with -p, one of its two worker processes) and start it again. The hostile runs: another
# day's seeds, the auto-player's replay, another tier, another rules revision, a truncated file,
# garbage, an inflate bomb, a body past 256 KiB, a header whose stated end the replay does not
# reach, no token, and the same bytes as a valid run. At the end every valid run must be
# verified (ranked, with its score), every hostile one refused with its own reason (or HTTP
# status), none lost or left in the queue, the board never shrinking, and reads failing only
# while the server was down. Exit status 1 otherwise. Not part of CI; nice it on a shared
# machine.
#
#   scripts/load-submit.sh [-v VALID] [-x HOSTILE] [-p] [-b BUILD-DIR]
#
# Defaults: 1000 valid and 1000 hostile runs, SQLite with 2 workers in the server, a Release
# build in build-rel/ (made when missing). -p: a throwaway PostgreSQL 15 cluster
# (tests/server/pgcluster.py), the server checking nothing and two `--worker` processes doing it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/lib/release-build.sh"
source "$root/scripts/lib/usage.sh"
valid=1000 hostile=1000 postgres=() build="$root/build-rel"
usage() { usage_of "$0" >&2; exit 2; }
while getopts "v:x:pb:h" opt; do
    case $opt in
        v) valid=$OPTARG ;;
        x) hostile=$OPTARG ;;
        p) postgres=(--postgres) ;;
        b) build=$OPTARG ;;
        h) usage_of "$0"; exit 0 ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# -eq 0 ] || usage
release_build "$build" -DVONTREL_TESTS=ON vontrel-server daily_cuts daily_player >/dev/null
exec python3 "$root/scripts/lib/load.py" submit --server "$build/bin/vontrel-server" \
    --cuts "$build/tests/daily_cuts" --player "$build/tests/daily_player" --valid "$valid" \
    --hostile "$hostile" "${postgres[@]}"
