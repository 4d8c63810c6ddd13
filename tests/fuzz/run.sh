#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs each for SECONDS (default 30)
# from the committed seed corpus; fails on the first crash, leak, timeout or broken check.
# The corpus is copied to a temporary folder, so runs never write into the repository.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/usage.sh
case ${1:-} in -h | --help) usage_of tests/fuzz/run.sh; exit 0 ;; esac
seconds=${1:-30}
bash scripts/deps.sh

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVONTREL_FUZZ=ON \
  -DVONTREL_TESTS=OFF -DVONTREL_BENCH=OFF -DVONTREL_WERROR=ON >/dev/null
cmake --build build-fuzz --target fuzz_save fuzz_cli fuzz_replay fuzz_mo fuzz_intake

work=$(mktemp -d "${TMPDIR:-/tmp}/vontrel-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
artifacts=build-fuzz/fuzz-artifacts
mkdir -p "$artifacts"

status=0
for name in save cli replay mo intake; do
  mkdir -p "$work/$name"
  cp tests/fuzz/corpus/$name/* "$work/$name/"
  echo "fuzz_$name: ${seconds}s"
  if ! build-fuzz/tests/fuzz/fuzz_$name -max_total_time="$seconds" -timeout=10 -max_len=4096 \
      -dict=tests/fuzz/$name.dict -artifact_prefix="$artifacts/$name-" -print_final_stats=1 \
      "$work/$name" >"$work/$name.log" 2>&1; then
    tail -n 60 "$work/$name.log"
    echo "fuzz_$name found a failure; the input is in $artifacts/" >&2
    status=1
  else
    grep -E "^#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|stat::peak_rss_mb" "$work/$name.log" || true
  fi
done
exit $status
