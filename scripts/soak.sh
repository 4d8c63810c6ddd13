#!/usr/bin/env bash
# Plays auto-player matches back to back in one long-lived process for MINUTES and samples its
# resident memory, to show leaks and rare failures that a single match never meets.
#
#   scripts/soak.sh [-s FIRST-SEED] [-i SECONDS] [-o CSV] [-x EXE] MINUTES
#
# Match k uses seed FIRST-SEED + k for the auto-player and as VONTREL_AMBIENT_SEED (the game's
# VONTREL_SOAK=1 switch), so any match can be played again alone:
#   VONTREL_AMBIENT_SEED=S vontrel --bot --fast --seed S
# Resident memory (VmRSS) is sampled every -i seconds (default 5) into the CSV (default
# soak.csv). A process that ends on its own is a failure: its last lines are shown and a new
# process goes on from the next seed. Without -x the game is built in Release into build-soak/.
# Exit status 1 when any process failed or memory grew by 5 % or more: the growth is read from
# the straight line through the resident memory the game reports between matches.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/lib/release-build.sh"
source "$root/scripts/lib/usage.sh"
first=1 interval=5 csv=soak.csv exe=""
usage() { usage_of "$0" >&2; exit 2; }
while getopts "s:i:o:x:h" opt; do
    case $opt in
        s) first=$OPTARG ;;
        i) interval=$OPTARG ;;
        o) csv=$OPTARG ;;
        x) exe=$OPTARG ;;
        h) usage_of "$0"; exit 0 ;;
        *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# -eq 1 ] || usage
minutes=$1
[ -n "$exe" ] || exe=$(release_build "$root/build-soak")
work=$(mktemp -d)
pid=""
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
# A private copy, so that a rebuild during the soak leaves the running game alone; the game
# finds its assets beside the directory that holds it.
mkdir -p "$work/bin"
cp "$exe" "$work/bin/vontrel"
ln -s "$(cd "$(dirname "$exe")/.." && pwd)/assets" "$work/assets"

finished() { cat "$@" 2>/dev/null | grep -cE '^frames=.* result=(dead|victory)$' || true; }

seed=$first process=0 failures=0
start=$(date +%s)
stop=$((start + minutes * 60))
echo "seconds,process,rss_kb,matches" >"$csv"
launch() {
    process=$((process + 1))
    log="$work/run-$process.log"
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VONTREL_SOAK=1 VONTREL_SAVE="$work/save.json" \
        "$work/bin/vontrel" --bot --fast --seed "$seed" >"$log" 2>&1 &
    pid=$!
}
launch
while [ "$(date +%s)" -lt "$stop" ]; do
    sleep "$interval"
    if ! kill -0 "$pid" 2>/dev/null; then
        status=0
        wait "$pid" || status=$?
        failures=$((failures + 1))
        echo "process $process ended by itself with status $status; its last lines:" >&2
        tail -n 5 "$log" >&2
        seed=$((seed + $(finished "$log") + 1))  # the failed match is skipped
        launch
        continue
    fi
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$rss" ] && echo "$(($(date +%s) - start)),$process,$rss,$(finished "$log")" >>"$csv"
done
# The game takes SIGTERM as a request to close its window: it ends with status 0.
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=""
if [ "$status" -ne 0 ]; then
    failures=$((failures + 1))
    echo "the last process ended with status $status on request; its last lines:" >&2
    tail -n 5 "$log" >&2
fi

matches=$(finished "$work"/run-*.log)
victories=$(cat "$work"/run-*.log | grep -cE '^frames=.* result=victory$' || true)
# Between two matches the game reports what it holds once the old match is gone (free heap
# pages handed back first): the same point every time. Caches that fill and empty make these
# figures swing by some 10 % from match to match, so the growth is read from the straight line
# through them rather than from two single readings.
grep -h '^between matches:' "$log" | sed 's/[^0-9 ]//g' >"$work/between" || true
awk -F, -v matches="$matches" -v victories="$victories" -v failures="$failures" \
    -v process="$process" -v seconds=$(($(date +%s) - start)) -v between="$work/between" '
    function fit(x, y, n,   i, sx, sy, sxx, sxy, slope) {
        for (i = 1; i <= n; i++) { sx += x[i]; sy += y[i]; sxx += x[i] * x[i]; sxy += x[i] * y[i] }
        slope = (n * sxy - sx * sy) / (n * sxx - sx * sx)
        first_fit = (sy - slope * sx) / n + slope * x[1]
        last_fit = first_fit + slope * (x[n] - x[1])
    }
    NR == 1 || $2 != process { next }
    { n++; if (n == 1) { first = $3; t0 = $1 } last = $3; if ($3 > peak) peak = $3 }
    END {
        printf "%-24s %d min %d s\n", "duration", seconds / 60, seconds % 60
        printf "%-24s %d (%d victories), %d failed processes\n", "matches finished", matches, victories, failures
        if (n == 0) { print "no memory sample"; exit 1 }
        printf "%-24s %.1f MB at %d s, %.1f MB at the end, peak %.1f MB\n", "resident, sampled", first / 1024, t0, last / 1024, peak / 1024
        k = 0
        while ((getline line < between) > 0) { split(line, v, " "); k++; idx[k] = k; rss[k] = v[1]; heap[k] = v[2] }
        if (k < 3) { print "fewer than 3 matches between memory readings: no growth to judge"; exit failures > 0 }
        fit(idx, heap, k)
        printf "%-24s %.1f MB after match 1, %.1f MB after match %d (line %.1f -> %.1f MB, %+.2f %%)\n", "heap between matches", heap[1] / 1024, heap[k] / 1024, k, first_fit / 1024, last_fit / 1024, 100 * (last_fit - first_fit) / first_fit
        fit(idx, rss, k)
        growth = 100 * (last_fit - first_fit) / first_fit
        printf "%-24s %.1f MB after match 1, %.1f MB after match %d (line %.1f -> %.1f MB, %+.2f %%)\n", "resident between", rss[1] / 1024, rss[k] / 1024, k, first_fit / 1024, last_fit / 1024, growth
        printf "%-24s %+.2f %%\n", "growth", growth
        exit (failures > 0 || growth >= 5) ? 1 : 0
    }' "$csv"
