#!/usr/bin/env bash
# Reads every committed sound and track with ffmpeg's EBU R128 meter and compares its integrated
# loudness with sound_check's own, padded the same way, to within 0.2 LU.
#   ffmpeg_agrees.sh SOUND_CHECK ASSETS
set -euo pipefail
check=$1 assets=$2
pad_ms=400  # LOUDNESS_PAD in pieces.h

bad=0 count=0
while read -r name role ours; do
  if [ "$role" = music ]; then
    file=$assets/music/$name.ogg filters=ebur128
  else
    file=$assets/sounds/$name.ogg filters="adelay=$pad_ms:all=1,apad=pad_dur=${pad_ms}ms,ebur128"
  fi
  theirs=$(ffmpeg -nostdin -nostats -hide_banner -i "$file" -af "$filters" -f null - 2>&1 |
           awk '/Integrated loudness:/ {getline; print $2}')
  if [ -z "$theirs" ] || ! awk -v a="$ours" -v b="$theirs" 'BEGIN {d = a - b; exit !(d <= 0.2 && d >= -0.2)}'; then
    echo "$name: sound_check reads $ours LUFS, ffmpeg ${theirs:-nothing}"
    bad=1
  fi
  count=$((count + 1))
done < <("$check" "$assets" | awk 'NR > 1 && NF == 11 {print $1, $2, $6}')

[ "$count" -gt 0 ] || { echo "sound_check listed no sounds"; exit 1; }
[ "$bad" -eq 0 ] || exit 1
echo "ffmpeg agrees on the loudness of $count sounds and tracks"
