#!/usr/bin/env bash
# Plays the same seeds at every danger tier with the auto-player and tells how hard each tier
# is: victories with 95 % Wilson intervals, the median wave, and each tier against the one below
# it seed by seed (scripts/balance-compare.sh's tests and verdict). Writes one CSV per tier and
# an HTML report with the plot.
#
#   scripts/tier-lab.sh [-n SEEDS] [-j JOBS] [-x EXE] [-o DIR]
#
# Without -x the game is built in Release into build-sweep/. DIR (default tier-lab/) receives
# tier0.csv to tier5.csv and tiers.html.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/lib/release-build.sh"
source "$root/scripts/lib/usage.sh"
seeds=1000 jobs=$(nproc) exe="" out=tier-lab
while getopts "n:j:x:o:h" opt; do
    case $opt in
        n) seeds=$OPTARG ;;
        j) jobs=$OPTARG ;;
        x) exe=$OPTARG ;;
        o) out=$OPTARG ;;
        h) usage_of "$0"; exit 0 ;;
        *) usage_of "$0" >&2; exit 2 ;;
    esac
done
[ -n "$exe" ] || exe=$(release_build "$root/build-sweep")
top=$(sed -n 's/^inline constexpr int TIER_TOP = \([0-9]*\);.*/\1/p' "$root/src/rules/tiers.h")
mkdir -p "$out"
csvs=()
for tier in $(seq 0 "$top"); do
    echo "== tier $tier" >&2
    bash "$root/scripts/bot-sweep.sh" -x "$exe" -n "$seeds" -j "$jobs" -t "$tier" \
        -o "$out/tier$tier.csv" >"$out/tier$tier.txt"
    csvs+=("$out/tier$tier.csv")
done
/usr/bin/python3 "$root/scripts/lib/balance.py" tiers "${csvs[@]}" -o "$out/tiers.html"
echo "report: $out/tiers.html"
