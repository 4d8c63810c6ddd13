#!/usr/bin/env bash
# Plays a stretch of an auto-player match at real speed into SDL's disk audio driver, then prints
# what the captured mix measures: peak, offset, loudness, how it opens, and where it leans left
# or right. Needs a build with the tools (-DVONTREL_TOOLS=ON) for sound_check.
#   scripts/sound-capture.sh [BUILD-DIR] [SECONDS] [SEED] [OUTPUT.raw]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build} seconds=${2:-30} seed=${3:-1}
out=${4:-$build/sound-capture.raw}

game=$build/bin/vontrel check=$build/tools/sound/sound_check
for program in "$game" "$check"; do
  [ -x "$program" ] || { echo "no $program: build with -DVONTREL_TOOLS=ON" >&2; exit 1; }
done

rm -f "$out"
# The game opens the device as 44.1 kHz, 16-bit, two channels; the disk driver writes just that.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out" VONTREL_AMBIENT_SEED="$seed" \
  "$game" --bot --seed "$seed" --frames $((seconds * 60)) >/dev/null
echo "captured $seconds s of seed $seed into $out"
"$check" --capture "$out" 44100 2
