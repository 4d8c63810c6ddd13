#!/usr/bin/env bash
# Tells, wave by wave, how long a hero who never moves waits for the first blow: MATCHES
# matches per wave (default 200), each from the start of its wave with no controls at all, and
# names every match where nobody hurt the hero within LIMIT seconds (default 20). A foe that
# cannot find a hero standing in the open shows up here.
#
#   scripts/stall-check.sh [-n MATCHES] [-f FIRST-SEED] [-l LIMIT-SECONDS] [-b BUILD_DIR]
#
# Match k of a wave uses the seed FIRST-SEED + k (default 1) for both of its generators. Without
# -b the checker is built in Release into build-stall/; a BUILD_DIR given must be configured with
# -DVONTREL_TOOLS=ON. Exit status 1 when any match waited longer than the limit.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/lib/release-build.sh"
source "$root/scripts/lib/usage.sh"
matches=200 first=1 limit=20 build=""
while getopts "n:f:l:b:h" opt; do
    case $opt in
        n) matches=$OPTARG ;;
        f) first=$OPTARG ;;
        l) limit=$OPTARG ;;
        b) build=$OPTARG ;;
        h) usage_of "$0"; exit 0 ;;
        *) usage_of "$0" >&2; exit 2 ;;
    esac
done
for n in "$matches" "$first" "$limit"; do
    [[ $n =~ ^[0-9]+$ ]] || { echo "stall-check: not a whole number: $n" >&2; exit 2; }
done
if [ -z "$build" ]; then
    build="$root/build-stall"
    release_build "$build" -DVONTREL_TOOLS=ON stall_check >/dev/null
else
    cmake --build "$build" --target stall_check >/dev/null
fi
exec "$build/tools/stall_check/stall_check" "$matches" "$first" "$limit"
