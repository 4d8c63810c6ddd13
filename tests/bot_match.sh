#!/usr/bin/env bash
# Plays one whole auto-player match headless and checks how it ended: a clean exit, no
# sanitizer report, an outcome of victory or death (never a match left running), and with
# --twice the very same console lines from a second run with the same seeds.
#
#   tests/bot_match.sh EXE SEED AMBIENT-SEED [--wave N] [--twice]
set -euo pipefail
exe=$1 seed=$2 ambient=$3
shift 3
args=(--bot --fast --seed "$seed")
twice=false
while [ $# -gt 0 ]; do
    case $1 in
        --wave) args+=(--wave "$2"); shift 2 ;;
        --twice) twice=true; shift ;;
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
    if ! cmp -s "$work/first" "$work/second"; then
        echo "FAIL: the same seeds played differently" >&2
        diff "$work/first" "$work/second" | head -20 >&2
        exit 1
    fi
    echo "the second run printed the same lines"
fi
