#!/usr/bin/env bash
# Records the replay suite (tests/replays/) again: the auto-player's matches with the game's own
# command line, the scripted ones (keyboard and mouse, gamepad, pause and resume, real-time
# steps) with tools/replay_maker under Xvfb; each replay with the two summary lines its match
# ended with (<name>.txt), all dated alike so that the same play gives the same bytes. Then it
# verifies every one and prints their frames and sizes.
#
#   scripts/record-replays.sh [-b BUILD_DIR] [-a]
#
# Run it only for a change that alters how matches play on purpose (balance, rules), after
# raising RULES_REVISION in src/rules/replay.h. A replay that stops verifying after a refactor is a bug
# to find, not a reason to record again. -a records only the auto-player's matches: for a change
# to how the auto-player plays, after raising BOT_REVISION in src/rules/bot.h, since a person's
# replays still play as they did.
#
# Without -b the game and the maker are built in Release into build-replays/; a BUILD_DIR given
# must be configured with -DVONTREL_TOOLS=ON. Needs xvfb-run (Debian package xvfb).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/lib/release-build.sh"
source "$root/scripts/lib/usage.sh"
build="" bots_only=""
while getopts "b:ah" opt; do
    case $opt in
        b) build=$OPTARG ;;
        a) bots_only=1 ;;
        h) usage_of "$0"; exit 0 ;;
        *) usage_of "$0" >&2; exit 2 ;;
    esac
done
command -v xvfb-run >/dev/null || { echo "record-replays: xvfb-run is missing (apt install xvfb)" >&2; exit 1; }
if [ -z "$build" ]; then
    build="$root/build-replays"
    release_build "$build" -DVONTREL_TOOLS=ON vontrel replay_maker >/dev/null
else
    cmake --build "$build" --target vontrel replay_maker >/dev/null
fi
exe="$build/bin/vontrel"
maker="$build/tools/replay_maker/replay_maker"
suite="$root/tests/replays"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy VONTREL_SAVE=$work/save.json
mkdir -p "$suite"
if [ -n "$bots_only" ]; then
    rm -f "$suite"/auto_*.vrp "$suite"/auto_*.txt
else
    rm -f "$suite"/*.vrp "$suite"/*.txt
fi

# The auto-player's matches: name, seed (also the ambient one), first wave, the ending wanted,
# then options of its own (a danger tier, endless waves). When the seed no longer gives that
# ending, the next seeds are tried, up to 40 of them.
bots=(
    "auto_victory 11 1 victory"
    "auto_boss 4 10 any"
    "auto_tier 3 1 any --tier 3"
    "auto_endless 3 1 victory --endless"
)
for row in "${bots[@]}"; do
    read -r name seed wave ending options <<<"$row"
    read -r -a options <<<"${options:-}"
    for ((tries = 0; ; ++tries)); do
        SDL_VIDEODRIVER=dummy VONTREL_AMBIENT_SEED=$seed "$exe" --bot --fast --seed "$seed" \
            --wave "$wave" "${options[@]}" --save-replay "$work/$name.vrp" >"$work/$name.out"
        grep -E '^(frames=|waves:)' "$work/$name.out" >"$suite/$name.txt"
        [ "$ending" = any ] || grep -qE "result=$ending( |\$)" "$suite/$name.txt" && break
        if [ "$tries" -ge 40 ]; then
            echo "record-replays: no seed from ${row#* } on ends in $ending" >&2
            exit 1
        fi
        seed=$((seed + 1))
    done
    [ "$seed" = "$(awk '{print $2}' <<<"$row")" ] ||
        echo "record-replays: $name now uses seed $seed; write it into this script" >&2
    "$maker" --stamp "$work/$name.vrp" "$suite/$name.vrp"
done

# The scripted matches, through X events and a virtual gamepad on a screen of their own.
[ -n "$bots_only" ] || xvfb-run -a -s "-screen 0 1280x720x24" "$maker" "$suite" >"$work/maker.out"

for replay in "$suite"/*.vrp; do
    bash "$root/tests/replay_check.sh" "$exe" "$replay" >/dev/null
    printf '%-20s %6d bytes  %s\n' "$(basename "$replay")" "$(stat -c %s "$replay")" \
        "$(head -n 1 "${replay%.vrp}.txt")"
done
"$maker" --describe "$suite"/*.vrp
