#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs the whole test suite headless, verifies the replays with a build for processors with fused
# multiply-add and fuzzes the outside inputs for a short while; builds the Debian package and
# installs, plays and removes it; then builds the browser version and tests it in Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cmake -S . -B build-check -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVONTREL_SANITIZE=ON \
  -DVONTREL_WERROR=ON -DVONTREL_TOOLS=ON >/dev/null
cmake --build build-check -j"$(nproc)"
ctest --test-dir build-check --output-on-failure -j"$(nproc)"

# The game built with -O2 -march=x86-64-v3 (fused multiply-add at hand) must play every replay
# the same; skipped, saying why, on a processor without FMA.
bash scripts/fma-check.sh

# The save-file reader, the command-line parser, the replay reader and the server's intake
# under libFuzzer, about 30 s each.
bash tests/fuzz/run.sh 30

# The Debian package as a user meets it: built, checked by lintian, installed, played, removed.
bash scripts/deb-check.sh

# The same game in a browser: built with emscripten and played in headless Chromium.
bash scripts/web-build.sh
bash scripts/web-package.sh build-web >/dev/null
bash tests/web/run.sh build-web/web --desktop=build-check/bin/vontrel
