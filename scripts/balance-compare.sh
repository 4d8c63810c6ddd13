#!/usr/bin/env bash
# Plays the same match seeds with two builds of the game and tells, seed by seed, whether the
# game moved: victories (McNemar), waves reached and scores (Wilcoxon signed-rank, with the
# Hodges-Lehmann median difference and its 95 % interval), frames per match; then a plain
# verdict, "no detectable difference" or which way the game went. Writes both sweeps' CSVs and
# an HTML report with the two overlaid.
#
#   scripts/balance-compare.sh OLD-EXE NEW-EXE [-n SEEDS] [-f FIRST-SEED] [-w WAVE] [-o DIR]
#                              [-j JOBS] [-H HOSTS-FILE] [-s SSH] [-r RETRIES]
#                              [-t OLD-TIER] [-u NEW-TIER]
#
# Match S gets auto-player seed S in both builds, but ambient seed S with OLD and S + 1000000
# with NEW, so that the comparison sees the noise of the small variations that only change the
# feel of a match. -t and -u play each build at a danger tier (default 0): the same executable
# twice with -t N -u N+1 tells whether the tier above is harder. The sweeps run through
# scripts/bot-sweep.sh (-j, -H, -s and -r go to it);
# DIR (default balance-compare/) receives old.csv, new.csv and compare.html. The statistics come
# from Debian's python3-scipy.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/lib/usage.sh"
AMBIENT_APART=1000000
if [ $# -lt 2 ] || [[ $1 == -* ]] || [[ $2 == -* ]]; then
    [ "${1:-}" = -h ] && { usage_of "$0"; exit 0; }
    usage_of "$0" >&2
    exit 2
fi
old=$1 new=$2
shift 2
seeds=1000 first=1 wave=1 out=balance-compare old_tier=0 new_tier=0
sweep_args=()
while getopts "n:f:w:o:j:H:s:r:t:u:h" opt; do
    case $opt in
        n) seeds=$OPTARG ;;
        f) first=$OPTARG ;;
        w) wave=$OPTARG ;;
        o) out=$OPTARG ;;
        t) old_tier=$OPTARG ;;
        u) new_tier=$OPTARG ;;
        j | H | s | r) sweep_args+=("-$opt" "$OPTARG") ;;
        h) usage_of "$0"; exit 0 ;;
        *) usage_of "$0" >&2; exit 2 ;;
    esac
done
for exe in "$old" "$new"; do
    [ -x "$exe" ] || { echo "balance-compare: not an executable: $exe" >&2; exit 2; }
done
mkdir -p "$out"
sweep() {
    local exe=$1 offset=$2 name=$3 tier=$4 status=0
    echo "== $name: $exe, tier $tier" >&2
    bash "$root/scripts/bot-sweep.sh" -x "$exe" -n "$seeds" -f "$first" -w "$wave" -t "$tier" \
        -a "$offset" -o "$out/$name.csv" "${sweep_args[@]}" >"$out/$name.txt" || status=$?
    cat "$out/$name.txt" >&2
    return $status
}
status=0
sweep "$old" 0 old "$old_tier" || status=1
sweep "$new" $AMBIENT_APART new "$new_tier" || status=1
[ $status -eq 0 ] || echo "balance-compare: a sweep left seeds unplayed; they stay unpaired" >&2
/usr/bin/python3 "$root/scripts/lib/balance.py" compare "$out/old.csv" "$out/new.csv" \
    -o "$out/compare.html" --old-name "$old (tier $old_tier)" --new-name "$new (tier $new_tier)"
echo "report: $out/compare.html"
