#!/usr/bin/env bash
# Plays one whole auto-player match headless and checks how it ended: a clean exit, no
# sanitizer report, an outcome of victory or death (never a match left running), and with
# --twice the very same console lines from a second run with the same seeds. With --replay the
# match is saved as a replay, which must verify with the same summary lines, play in the window
# with them too, and be refused (status 1 or 2, with a reason) once a byte of it is changed.
# With --options the same lines again from a run whose save record changes every picture and
# input option (and, with --replay, from the replay watched under that record).
#
#   tests/bot_match.sh EXE SEED AMBIENT-SEED [--wave N] [--twice] [--replay] [--options]
set -euo pipefail
exe=$1 seed=$2 ambient=$3
shift 3
args=(--bot --fast --seed "$seed")
twice=false
replay=false
options=false
while [ $# -gt 0 ]; do
    case $1 in
        --wave) args+=(--wave "$2"); shift 2 ;;
        --twice) twice=true; shift ;;
        --replay) replay=true; shift ;;
        --options) options=true; shift ;;
        *) echo "bot_match: unknown argument $1" >&2; exit 2 ;;
    esac
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VONTREL_AMBIENT_SEED=$ambient
export VONTREL_SAVE=$work/save.json

play() {
    local out=$1 status=0
    "$exe" "${args[@]}" >"$out" 2>"$out.err" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "FAIL: vontrel ${args[*]} exited with status $status" >&2
        cat "$out.err" >&2
        exit 1
    fi
    if grep -qE "runtime error|Sanitizer|ERROR" "$out.err"; then
        echo "FAIL: sanitizer report" >&2
        cat "$out.err" >&2
        exit 1
    fi
}

# Fails unless the run that printed into $1 printed the first run's very lines.
expect_first_lines() {
    if ! cmp -s "$work/first" "$1"; then
        echo "FAIL: $2" >&2
        diff "$work/first" "$1" | head -20 >&2
        exit 1
    fi
}

$replay && args+=(--save-replay "$work/match.vrp")
play "$work/first"
summary=$(grep '^frames=' "$work/first" || true)
echo "$summary"
grep '^waves:' "$work/first" || true
case $summary in
    *result=victory | *result=dead) ;;
    *) echo "FAIL: the match did not end: $summary" >&2; exit 1 ;;
esac
if $twice; then
    play "$work/second"
    expect_first_lines "$work/second" "the same seeds played differently"
    echo "the second run printed the same lines"
fi
if $replay; then
    summary_lines() { grep -E '^(frames=|waves:)' "$1"; }
    for mode in --verify --fast; do
        status=0
        "$exe" --replay "$work/match.vrp" "$mode" >"$work/again" 2>"$work/again.err" || status=$?
        if [ "$status" -ne 0 ] || ! diff <(summary_lines "$work/first") <(summary_lines "$work/again") >&2; then
            echo "FAIL: the replay with $mode (status $status) did not give the match's lines" >&2
            cat "$work/again.err" >&2
            exit 1
        fi
    done
    echo "the replay verified and played with the same lines ($(stat -c %s "$work/match.vrp") bytes)"
    # One byte changed in the middle: refused for a damaged file, or a named difference.
    size=$(stat -c %s "$work/match.vrp")
    cp "$work/match.vrp" "$work/changed.vrp"
    printf '\x5a' | dd of="$work/changed.vrp" bs=1 seek=$((size / 2)) conv=notrunc status=none
    status=0
    "$exe" --replay "$work/changed.vrp" --verify >"$work/changed" 2>"$work/changed.err" || status=$?
    case $status in
        1 | 2) grep -q . "$work/changed.err" || { echo "FAIL: status $status without a reason" >&2; exit 1; } ;;
        *) echo "FAIL: a changed replay gave status $status" >&2; exit 1 ;;
    esac
    echo "a changed replay: status $status, $(head -1 "$work/changed.err")"
fi
if $options; then
    # Pictures and inputs only: the auto-player must play the very same match under them.
    printf '%s' '{"best": 0, "music": 0.0, "sounds": 0.0, "lang": "en", "fullscreen": false, ' \
        '"shake": "off", "flashes": "reduced", "auto_attack": true, "scaling": "whole", ' \
        '"keys": {"up": ["Up"], "down": ["Down"], "left": ["Left"], "right": ["Right"], ' \
        '"attack": ["K"], "next_weapon": [], "previous_weapon": ["Q"], "slot_1": [], ' \
        '"slot_2": [], "slot_3": [], "pause": []}, "threat_colour": "pink"}' >"$work/options.json"
    $replay && cp "$work/match.vrp" "$work/recorded.vrp"  # the run below saves its own
    VONTREL_SAVE=$work/options.json play "$work/options"
    expect_first_lines "$work/options" "the stored options changed the auto-player's match"
    echo "the run with every option changed printed the same lines"
    if $replay; then
        VONTREL_SAVE=$work/options.json "$exe" --replay "$work/recorded.vrp" --fast \
            >"$work/watched" 2>"$work/watched.err" || {
            echo "FAIL: the replay did not play under the changed options" >&2
            cat "$work/watched.err" >&2
            exit 1
        }
        if ! diff <(summary_lines "$work/first") <(summary_lines "$work/watched") >&2; then
            echo "FAIL: the replay watched under the changed options played differently" >&2
            exit 1
        fi
        echo "the replay watched under them gave the same lines"
    fi
fi
