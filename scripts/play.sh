#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVONTREL_TESTS=OFF -DVONTREL_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)"
exec build/bin/vontrel "$@"
