#!/usr/bin/env bash
# Verifies one replay of the suite: `vontrel --replay FILE --verify` must exit 0 with no
# sanitizer report and print exactly the summary lines kept in FILE's .txt beside it, the lines
# the match ended with when it was played.
#
#   tests/replay_check.sh EXE FILE.vrp
set -euo pipefail
exe=$1 replay=$2
expected=${replay%.vrp}.txt
if [ ! -f "$expected" ]; then
    echo "FAIL: no summary lines for $replay (expected $expected)" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VONTREL_SAVE=$work/save.json
status=0
"$exe" --replay "$replay" --verify >"$work/out" 2>"$work/err" || status=$?
cat "$work/out"
if [ "$status" -ne 0 ]; then
    echo "FAIL: vontrel --replay $replay --verify exited with status $status" >&2
    cat "$work/err" >&2
    exit 1
fi
if grep -qE "runtime error|Sanitizer|ERROR" "$work/err"; then
    echo "FAIL: sanitizer report" >&2
    cat "$work/err" >&2
    exit 1
fi
if ! cmp -s "$expected" "$work/out"; then
    echo "FAIL: $replay verified, but as another match than it was recorded from" >&2
    diff "$expected" "$work/out" >&2 || true
    exit 1
fi
