#!/usr/bin/env bash
# A player sees nothing on standard error when the game starts and ends normally, whatever
# sound the machine has: SDL's own choice of audio driver, then ALSA asked for by name (on a
# machine without a sound device both fail quietly and the game is silent).
#
#   quiet_start.sh VONTREL-EXECUTABLE
set -u
exe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for driver in "" alsa; do
    env -u SDL_AUDIODRIVER ${driver:+SDL_AUDIODRIVER=$driver} SDL_VIDEODRIVER=dummy \
        VONTREL_SAVE="$work/save.json" "$exe" --frames 3 >/dev/null 2>"$work/err"
    status=$?
    if [ "$status" -ne 0 ]; then
        echo "audio driver '${driver:-SDL default}': status $status" >&2
        failed=1
    fi
    if [ -s "$work/err" ]; then
        echo "audio driver '${driver:-SDL default}': standard error was not empty:" >&2
        cat "$work/err" >&2
        failed=1
    fi
done
exit $failed
