#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs the whole test suite headless; then builds the browser version and tests it in Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
cmake -S . -B build-check -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVONTREL_SANITIZE=ON \
  -DVONTREL_WERROR=ON -DVONTREL_TOOLS=ON >/dev/null
cmake --build build-check -j"$(nproc)"
ctest --test-dir build-check --output-on-failure -j"$(nproc)"

# The same game in a browser: built with emscripten and played in headless Chromium.
bash scripts/web-build.sh
bash tests/web/run.sh build-web/web
