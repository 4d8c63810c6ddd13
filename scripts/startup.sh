#!/usr/bin/env bash
# Times the game's start-up against a bare SDL program that opens the same window and presents
# once, both with SDL's dummy drivers, taking turns in the same run, and prints the medians and
# their ratios for two measures:
#   - to the first frame: from launch until the first picture is presented (SDL's dummy video
#     driver writes each presented picture to a file when SDL_VIDEO_DUMMY_SAVE_FRAMES is set; the
#     file's time is the moment of presenting, plus the same small write for both programs);
#   - whole process: from launch until the process has ended, shutting down included.
#
#   scripts/startup.sh [-n RUNS] [-b BUILD-DIR]
#
# The game runs as `vontrel --frames 1`. Without -b the programs are built in Release into
# build-startup/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/lib/release-build.sh"
source "$root/scripts/lib/usage.sh"
runs=41 build=""
while getopts "n:b:h" opt; do
    case $opt in
        n) runs=$OPTARG ;;
        b) build=$OPTARG ;;
        h) usage_of "$0"; exit 0 ;;
        *) usage_of "$0" >&2; exit 2 ;;
    esac
done
if [ -z "$build" ]; then
    build="$root/build-startup"
    release_build "$build" -DVONTREL_BENCH=ON vontrel bare_window >/dev/null
fi
build=$(cd "$build" && pwd)
game="$build/bin/vontrel"
bare="$build/bench/bare_window"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VONTREL_SAVE="$work/save.json"

# Wall-clock microseconds of one whole run of the command.
timed() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>"$work/err" || { echo "failed: $* ($(head -n 3 "$work/err"))" >&2; exit 1; }
    end=$(date +%s%N)
    echo $(((end - start) / 1000))
}
# Microseconds from launch until the command presented its first picture.
first_frame() {
    local start shot
    rm -rf "$work/frames" && mkdir "$work/frames"
    start=$(date +%s%N)
    (cd "$work/frames" && SDL_VIDEO_DUMMY_SAVE_FRAMES=1 "$@" >/dev/null 2>"$work/err") ||
        { echo "failed: $* ($(head -n 3 "$work/err"))" >&2; exit 1; }
    shot=$(ls "$work/frames" | sort | head -n 1)
    [ -n "$shot" ] || { echo "no picture presented by $*" >&2; exit 1; }
    shot=$(stat -c %.9Y "$work/frames/$shot" | tr -d .)
    echo $(((shot - start) / 1000))
}
"$game" --frames 1 >/dev/null 2>&1 && "$bare" # warm the file cache once
for _ in $(seq "$runs"); do
    t=$(timed "$game" --frames 1) && echo "game $t" || exit 1
    t=$(timed "$bare") && echo "bare $t" || exit 1
    t=$(first_frame "$game" --frames 1) && echo "game_first $t" || exit 1
    t=$(first_frame "$bare") && echo "bare_first $t" || exit 1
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
        printf "runs each                  %d\n", runs
        g = median("game_first"); b = median("bare_first")
        printf "to the first frame: game   %.1f ms, bare SDL %.1f ms, ratio %.2f\n", g / 1000, b / 1000, g / b
        g = median("game"); b = median("bare")
        printf "whole process:      game   %.1f ms, bare SDL %.1f ms, ratio %.2f\n", g / 1000, b / 1000, g / b
    }' "$work/times"
