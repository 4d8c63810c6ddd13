#!/usr/bin/env bash
# Times the game's start-up to its first presented frame against a bare SDL program that opens
# the same window and presents once, both as whole processes with SDL's dummy drivers, taking
# turns in the same run; prints the medians and their ratio.
#
#   scripts/startup.sh [-n RUNS] [-b BUILD-DIR]
#
# The game runs as `vontrel --frames 1`. Without -b the programs are built in Release into
# build-startup/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs=41 build=""
while getopts "n:b:h" opt; do
    case $opt in
        n) runs=$OPTARG ;;
        b) build=$OPTARG ;;
        *) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
    esac
done
if [ -z "$build" ]; then
    build="$root/build-startup"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVONTREL_TESTS=OFF >/dev/null
    cmake --build "$build" -j2 --target vontrel bare_window >/dev/null
fi
game="$build/bin/vontrel"
bare="$build/bench/bare_window"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VONTREL_SAVE="$work/save.json"

# Wall-clock milliseconds of one whole run of the command.
timed() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>"$work/err" || { echo "failed: $* ($(head -n 3 "$work/err"))" >&2; exit 1; }
    end=$(date +%s%N)
    echo $(((end - start) / 1000))
}
"$game" --frames 1 >/dev/null 2>&1 && "$bare" # warm the file cache once
for _ in $(seq "$runs"); do
    echo "game $(timed "$game" --frames 1)"
    echo "bare $(timed "$bare")"
done >"$work/times"
awk -v runs="$runs" '
    { t[$1, ++n[$1]] = $2 }
    function median(who,   k, i, j, v, a) {
        k = n[who]
        for (i = 1; i <= k; i++) a[i] = t[who, i]
        for (i = 2; i <= k; i++) { v = a[i]; for (j = i - 1; j >= 1 && a[j] > v; j--) a[j + 1] = a[j]; a[j + 1] = v }
        return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
    }
    END {
        g = median("game"); b = median("bare")
        printf "runs each           %d\n", runs
        printf "game, median        %.1f ms\n", g / 1000
        printf "bare SDL, median    %.1f ms\n", b / 1000
        printf "ratio               %.2f\n", g / b
    }' "$work/times"
