#!/usr/bin/env bash
# Plays many seeded auto-player matches headless, one process per core, and tells how far the
# auto-player gets: a CSV with one row per seed and a summary table.
#
#   scripts/bot-sweep.sh [-n SEEDS] [-f FIRST-SEED] [-j JOBS] [-o CSV] [-w WAVE] [-x EXE]
#
# Without -x the game is built in Release into build-sweep/. Every match uses its seed both for
# the auto-player and as VONTREL_AMBIENT_SEED, so any row can be played again exactly:
#   VONTREL_AMBIENT_SEED=S vontrel --bot --fast --seed S
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/lib/release-build.sh"
source "$root/scripts/lib/usage.sh"
seeds=50 first=1 jobs=$(nproc) csv=bot-sweep.csv wave=1 exe=""
while getopts "n:f:j:o:w:x:h" opt; do
    case $opt in
        n) seeds=$OPTARG ;;
        f) first=$OPTARG ;;
        j) jobs=$OPTARG ;;
        o) csv=$OPTARG ;;
        w) wave=$OPTARG ;;
        x) exe=$OPTARG ;;
        h) usage_of "$0"; exit 0 ;;
        *) usage_of "$0" >&2; exit 2 ;;
    esac
done
[ -n "$exe" ] || exe=$(release_build "$root/build-sweep")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One match: prints its CSV row.
play_one() {
    local seed=$1 start end out
    start=$(date +%s.%N)
    out=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VONTREL_AMBIENT_SEED=$seed \
        VONTREL_SAVE="$WORK/save-$seed.json" "$EXE" --bot --fast --seed "$seed" --wave "$WAVE" 2>/dev/null |
        grep -E '^(frames=|waves:)' || true)
    end=$(date +%s.%N)
    awk -v seed="$seed" -v start="$start" -v end="$end" '
        /^frames=/ { for (i = 1; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] } }
        /^waves:/ { level = $0; sub(/.* level: /, "", level); sub(/ .*/, "", level) }
        END {
            if (v["result"] == "") v["result"] = "crashed"
            printf "%s,%s,%s,%s,%s,%s,%s,%.2f\n", seed, v["result"], v["wave"], v["kills"],
                   v["score"], (level == "" ? "-" : level), v["frames"], end - start
        }' <<<"$out"
}
export -f play_one
export EXE="$exe" WORK="$work" WAVE="$wave"

echo "seed,result,wave,kills,score,level,frames,wall_seconds" >"$csv"
seq "$first" $((first + seeds - 1)) | xargs -P "$jobs" -I{} bash -c 'play_one {}' |
    sort -t, -k1,1n >>"$csv"

# The summary: outcomes, the wave reached, the score and the speed.
awk -F, -v jobs="$jobs" '
    NR == 1 { next }
    {
        n++; result[$2]++; waves[n] = $3; scores[n] = $5; frames += $7; wall += $8
        reached[$3]++
    }
    function median(a, k,   i, j, t) {
        for (i = 2; i <= k; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
        return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
    }
    END {
        if (n == 0) { print "no match was played"; exit 1 }
        printf "%-22s %s\n", "matches", n
        printf "%-22s %d (%.0f %%)\n", "victories", result["victory"], 100 * result["victory"] / n
        printf "%-22s %d\n", "deaths", result["dead"]
        if (result["crashed"] + result["running"]) printf "%-22s %d\n", "unfinished or failed", result["crashed"] + result["running"]
        for (i = 1; i <= n; i++) w[i] = waves[i]
        m = median(w, n)
        printf "%-22s %s (lowest %s, highest %s, middle half %s to %s)\n", "wave reached, median", m, w[1], w[n], w[int((n + 3) / 4)], w[int((3 * n + 3) / 4)]
        printf "%-22s", "matches ending at wave"
        for (i = 1; i <= 10; i++) if (reached[i]) printf " %d:%d", i, reached[i]
        printf "\n"
        printf "%-22s %s\n", "score, median", median(scores, n)
        printf "%-22s %.0f frames/s per process (%d processes at once)\n", "speed", frames / wall, jobs
    }' "$csv"
echo "rows: $csv"
