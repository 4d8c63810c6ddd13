#!/usr/bin/env bash
# The GIF recorder against ffmpeg on the 900 captures of one real `vontrel --bot --fast` run,
# in one go on one machine: encode time (best of ROUNDS, interleaved, so a noisy machine hurts
# both alike), file size, the peak resident memory of the whole recorded run, and a capture
# against a plain copy of the screen. ffmpeg is only needed here (apt-get install ffmpeg).
#
# Usage: scripts/gif-compare.sh [BUILD_DIR]   (a Release build; default build-rel)
# Environment: SEED (auto-player, 1), AMBIENT (VONTREL_AMBIENT_SEED, 1), ROUNDS (3),
# WORK (scratch folder; about 2 GB of raw frames go there).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib/usage.sh"
case ${1:-} in -h | --help) usage_of "$0"; exit 0 ;; esac
build=$(cd "${1:-$root/build-rel}" && pwd)
seed=${SEED:-1}
rounds=${ROUNDS:-3}
work=${WORK:-$(mktemp -d "${TMPDIR:-/tmp}/vontrel-gif-XXXXXX")}
mkdir -p "$work"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VONTREL_AMBIENT_SEED=${AMBIENT:-1}

for tool in "$build/bin/vontrel" "$build/bench/gif_frames"; do
    [[ -x $tool ]] || { echo "gif-compare: $tool is missing; build $build first" >&2; exit 2; }
done
command -v ffmpeg > /dev/null || { echo "gif-compare: needs ffmpeg (apt-get install ffmpeg)" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "gif-compare: needs GNU time (apt-get install time)" >&2; exit 2; }

# Every run starts from an empty record, so the menus show the same best score.
fresh_save() { rm -f "$work/save.json"; export VONTREL_SAVE=$work/save.json; }

echo "== the recorded run: vontrel --bot --fast --seed $seed --record"
fresh_save
/usr/bin/time -f '%e %M' -o "$work/run.time" \
    "$build/bin/vontrel" --bot --fast --seed "$seed" --record "$work/run.gif" > /dev/null
read -r run_wall run_kb < "$work/run.time"

echo "== the same run's captures, raw"
fresh_save
read -r w h count < <("$build/bench/gif_frames" dump "$work/frames.raw" --seed "$seed")
echo "$count frames of ${w}x$h"

ours() {
    "$build/bench/gif_frames" encode "$work/frames.raw" "$w" "$h" "$work/ours.gif"
}
# One palette per frame of at most 128 colours (palettegen's single mode, paletteuse's new
# palette per frame), 20 frames per second: the recorder's own rules.
ffmpeg_gif() { # FILTER_SUFFIX OUT
    local start end
    start=$(date +%s.%N)
    ffmpeg -v error -y -f rawvideo -pix_fmt bgr0 -s "${w}x$h" -framerate 20 -i "$work/frames.raw" \
        -vf "split[a][b];[a]palettegen=stats_mode=single:max_colors=128[p];[b][p]paletteuse=new=1$1" \
        "$2"
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}

best_ours=999999 best_ff=999999 best_ffnd=999999
min() { echo "if ($1 < $2) $1 else $2" | bc; }
for ((r = 1; r <= rounds; ++r)); do
    t_ours=$(ours)
    t_ff=$(ffmpeg_gif "" "$work/ffmpeg.gif")
    t_ffnd=$(ffmpeg_gif ":dither=none" "$work/ffmpeg-nodither.gif")
    echo "round $r: ours ${t_ours}s, ffmpeg ${t_ff}s, ffmpeg without dithering ${t_ffnd}s"
    best_ours=$(min "$best_ours" "$t_ours")
    best_ff=$(min "$best_ff" "$t_ff")
    best_ffnd=$(min "$best_ffnd" "$t_ffnd")
done

if cmp -s "$work/ours.gif" "$work/run.gif"; then
    same="the same bytes as the recorded run's GIF"
else
    same="DIFFERENT from the recorded run's GIF"
fi

echo "== a capture against a copy of the screen"
capture=n/a
if [[ -x $build/bench/vontrel_bench ]]; then
    capture=$("$build/bench/vontrel_bench" --benchmark_filter=BM_CaptureVsCopy \
        --benchmark_format=csv 2> /dev/null | awk -F, '/BM_CaptureVsCopy/ {print $NF}' | tail -1)
fi

size() { stat -c %s "$1"; }
ratio() { printf %.2f "$(echo "scale=4; $1 / $2" | bc)"; }
mb() { printf %.1f "$(echo "scale=3; $1 / 1048576" | bc)"; }
cat << EOF

encoder                       encode s  vs ffmpeg   size MB  vs ffmpeg
vontrel Recorder              $(printf '%8.2f  %9s  %8s  %9s' "$best_ours" "$(ratio "$best_ours" "$best_ff")" "$(mb "$(size "$work/ours.gif")")" "$(ratio "$(size "$work/ours.gif")" "$(size "$work/ffmpeg.gif")")")
ffmpeg                        $(printf '%8.2f  %9s  %8s  %9s' "$best_ff" 1.00 "$(mb "$(size "$work/ffmpeg.gif")")" 1.00)
ffmpeg, dither=none           $(printf '%8.2f  %9s  %8s  %9s' "$best_ffnd" "$(ratio "$best_ffnd" "$best_ff")" "$(mb "$(size "$work/ffmpeg-nodither.gif")")" "$(ratio "$(size "$work/ffmpeg-nodither.gif")" "$(size "$work/ffmpeg.gif")")")

encode times are the best of $rounds interleaved rounds, each from the first frame read to the
file written; the recorder's file from the raw frames is $same.
recorded run: ${run_wall}s, peak resident memory $((run_kb / 1024)) MB
capture / copy of the screen: $capture
frames kept in $work
EOF
