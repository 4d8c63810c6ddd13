#!/usr/bin/env bash
# One match of a sweep, run by GNU Parallel here or on a host: prints its CSV row
# (seed,result,wave,kills,score,level,frames,wall_seconds,ambient,host) and nothing else, or ends
# with status 1 and no row when the game failed, so that the sweep plays the seed again. A match
# still going after FRAMES frames (the auto-player can stand off against foes it never reaches)
# is cut there, with the result "running".
#
# TIER is the danger tier; ENDLESS 1 takes a victory on into endless waves, 0 stops there.
#
#   sweep-one.sh EXE SEED AMBIENT-SEED WAVE FRAMES TIER ENDLESS [--drawn]
set -uo pipefail
exe=$1 seed=$2 ambient=$3 wave=$4 frames=$5 tier=$6 endless=$7
mode=--headless
[ "${8:-}" = --drawn ] && mode=--fast
extra=()
[ "$tier" != 0 ] && extra+=(--tier "$tier")
[ "$endless" = 1 ] && extra+=(--endless)
save=$(mktemp)  # a drawn match stores its best score: never into the host's own record
trap 'rm -f "$save"' EXIT
start=$(date +%s.%N)
out=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VONTREL_AMBIENT_SEED=$ambient \
    VONTREL_SAVE=$save "$exe" --bot "$mode" --seed "$seed" --wave "$wave" \
    --frames "$frames" "${extra[@]}") || exit 1
end=$(date +%s.%N)
awk -v seed="$seed" -v ambient="$ambient" -v host="${PARALLEL_SSHLOGIN:-:}" -v start="$start" -v end="$end" '
    /^frames=/ { for (i = 1; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] } }
    /^waves:/ { level = $0; sub(/.* level: /, "", level); sub(/ .*/, "", level) }
    END {
        if (v["result"] !~ /^(victory|dead|running)$/) exit 1
        printf "%s,%s,%s,%s,%s,%s,%s,%.2f,%s,%s\n", seed, v["result"], v["wave"], v["kills"],
               v["score"], (level == "" ? "-" : level), v["frames"], end - start, ambient, host
    }' <<<"$out"
