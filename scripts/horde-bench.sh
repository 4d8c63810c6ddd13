#!/usr/bin/env bash
# Measures what a frame costs as the crowd grows (bench/bench_horde.cpp) and prints, from one
# run, microseconds per stage at each crowd size beside scaling and presenting, and the two
# ratios that matter: the update at 2,048 foes over the update at 64 (linear growth is 32), and
# a whole frame at 2,048 foes over scaling and presenting.
#
#   scripts/horde-bench.sh [-r REPETITIONS] [-t MIN-SECONDS] [-b BUILD-DIR]
#
# Times are CPU time, the median of the repetitions. Without -b the benchmarks are built in
# Release into build-bench/.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/lib/release-build.sh"
source "$root/scripts/lib/usage.sh"
reps=3 min_time=0.3 build=""
while getopts "r:t:b:h" opt; do
    case $opt in
        r) reps=$OPTARG ;;
        t) min_time=$OPTARG ;;
        b) build=$OPTARG ;;
        h) usage_of "$0"; exit 0 ;;
        *) usage_of "$0" >&2; exit 2 ;;
    esac
done
if [ -z "$build" ]; then
    build="$root/build-bench"
    release_build "$build" -DVONTREL_BENCH=ON vontrel_bench >/dev/null
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT
(cd "$build/bench" && SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-dummy} SDL_AUDIODRIVER=dummy \
    ./vontrel_bench --benchmark_filter='^BM_(ScaleAndPresent|Horde)' \
    --benchmark_repetitions="$reps" --benchmark_min_time="$min_time" \
    --benchmark_format=json >"$out")
/usr/bin/python3 - "$out" <<'PY'
import json, re, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
samples = {}
for r in runs:
    if r.get("run_type", "iteration") != "iteration":
        continue
    factor = {"ns": 1e-3, "us": 1, "ms": 1e3, "s": 1e6}[r["time_unit"]]
    samples.setdefault(r["run_name"], []).append(r["cpu_time"] * factor)
us = {name: sorted(v)[len(v) // 2] for name, v in samples.items()}
present = us["BM_ScaleAndPresent"]
stages = ["Separate", "Contact", "Blows", "Shots", "Update", "Draw", "Frame"]
cases = sorted({re.sub(r"^BM_Horde\w+/", "", k) for k in us if k.startswith("BM_Horde")},
               key=lambda c: [int(n) for n in re.findall(r"\d+", c)][::-1])
print(f"scale and present: {present:9.1f} us")
print(f"{'case':<24}" + "".join(f"{s:>11}" for s in stages))
for c in cases:
    print(f"{c:<24}" + "".join(f"{us.get(f'BM_Horde{s}/{c}', float('nan')):11.1f}" for s in stages))
update = lambda n: us[f"BM_HordeUpdate/foes:{n}/packed:0"]
frame = us["BM_HordeFrame/foes:2048/packed:0"]
print(f"update(2048) / update(64):           {update(2048) / update(64):6.1f}  (goal <= 40)")
print(f"frame(2048) / scale and present:     {frame / present:6.1f}  (goal <= 3)")
PY
