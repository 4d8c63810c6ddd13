#!/usr/bin/env bash
# The comparison's plumbing on a few seeds: one build against itself (its ambient seeds still
# differ between the two sides) must pair every seed, print each measure and say "no detectable
# difference", which so few pairs cannot help but say; then its HTML report and a sweep's are
# opened in headless Chromium (tests/web/report.sh): plots drawn, no page error, no network.
#
#   tests/balance_check.sh EXE
set -euo pipefail
exe=$1
root="$(cd "$(dirname "$0")/.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
fail() {
    echo "FAIL: $*"
    exit 1
}
bash "$root/scripts/balance-compare.sh" "$exe" "$exe" -n 4 -f 2 -w 9 -j 2 -o "$work/cmp" \
    >"$work/out" 2>"$work/err" || { cat "$work/err"; fail "balance-compare ended with status $?"; }
cat "$work/out"
for line in "paired matches     4" "victories          OLD" "wave reached       median" \
    "score              median" "frames per match   median" "verdict: no detectable difference"; do
    grep -qF "$line" "$work/out" || fail "no line \"$line\""
done
# The two sides played the same match seeds under different ambient seeds.
[ "$(cut -d, -f1,9 "$work/cmp/old.csv" | tail -n +2 | tr '\n' ' ')" = "2,2 3,3 4,4 5,5 " ] ||
    fail "OLD seeds: $(cat "$work/cmp/old.csv")"
[ "$(cut -d, -f1,9 "$work/cmp/new.csv" | tail -n +2 | tr '\n' ' ')" = "2,1000002 3,1000003 4,1000004 5,1000005 " ] ||
    fail "NEW seeds: $(cat "$work/cmp/new.csv")"
for report in "$work/cmp/compare.html" "$work/cmp/old.html"; do
    bash "$root/tests/web/report.sh" "$report" || fail "$report in Chromium"
done
grep -q "OLD: " "$work/cmp/compare.html" || fail "the comparison's plots name no OLD"
