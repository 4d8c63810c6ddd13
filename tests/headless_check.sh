#!/usr/bin/env bash
# The auto-player headless prints exactly what it prints drawn: each case is played with
# `--bot --fast` and with `--bot --headless` under the same seeds and the two outputs compared
# byte for byte. The headless run must also do without any video or audio driver and leave no
# save record.
#
#   tests/headless_check.sh EXE
set -euo pipefail
exe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VONTREL_SAVE=$work/drawn.json

# seed | ambient seed | more options: a whole match won from the menu, boss fights and wave-9
# matches lost; from the menu, cut short past the first status line, and after the first frame.
cases=(
    "10 10"
    "4 4 --wave 10"
    "5 11 --wave 10"
    "7 7 --wave 9"
    "2 2 --frames 3700"
    "3 9 --frames -1"
)
failed=0
for c in "${cases[@]}"; do
    read -r seed ambient more <<<"$c"
    # shellcheck disable=SC2086
    VONTREL_AMBIENT_SEED=$ambient "$exe" --bot --fast --seed "$seed" $more >"$work/drawn"
    # shellcheck disable=SC2086
    SDL_VIDEODRIVER=none SDL_AUDIODRIVER=none VONTREL_SAVE=$work/headless.json \
        VONTREL_AMBIENT_SEED=$ambient "$exe" --bot --headless --seed "$seed" $more >"$work/headless"
    if cmp -s "$work/drawn" "$work/headless"; then
        echo "ok   seed $seed ambient $ambient $more: $(grep '^frames=' "$work/drawn")"
    else
        echo "FAIL seed $seed ambient $ambient $more: headless lines differ"
        diff "$work/drawn" "$work/headless" | head -10
        failed=1
    fi
    grep -q '^frames=' "$work/drawn" || { echo "FAIL no summary line"; failed=1; }
    case $more in
        *3700*) grep -q '^\[3600\] wave=' "$work/headless" || { echo "FAIL no status line"; failed=1; } ;;
    esac
done
if [ -e "$work/headless.json" ]; then
    echo "FAIL the headless run wrote a save record"
    failed=1
fi
exit $failed
