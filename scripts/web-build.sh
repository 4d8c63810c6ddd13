#!/usr/bin/env bash
# Builds the browser version of the game into build-web/web/ (index.html, vontrel.js, .wasm,
# .data). Installs emscripten and builds the wasm SDL2 libraries first when needed.
#
#   scripts/web-build.sh [BUILD-DIR]     (default: build-web beside the scripts directory)
#
# Serve the result over http, e.g. python3 -m http.server --bind 127.0.0.1 -d build-web/web
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/lib/usage.sh"
case ${1:-} in -h | --help) usage_of "$0"; exit 0 ;; esac
build="${1:-$root/build-web}"
jobs="${VONTREL_JOBS:-2}"

# The catalogues are compiled by msgfmt, as in every build.
command -v msgfmt > /dev/null || {
    echo "[web-build] error: msgfmt is missing: install Debian's gettext (scripts/deps.sh)" >&2
    exit 1
}

prefix="$("$root/scripts/web-deps.sh")"
[ -f "$prefix/lib/libSDL2.a" ] || {
    echo "[web-build] error: scripts/web-deps.sh gave no usable prefix ($prefix)" >&2
    exit 1
}

# Emscripten's optimiser passes run on Node and need Debian's node modules (acorn).
export NODE_PATH=/usr/share/nodejs
# Built for size: the code is most of what the page downloads before its menu shows.
emcmake cmake -S "$root" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=MinSizeRel \
    -DVONTREL_WEB_PREFIX="$prefix" \
    -DVONTREL_TESTS=OFF -DVONTREL_BENCH=OFF -DVONTREL_TOOLS=OFF >&2
cmake --build "$build" -j "$jobs" >&2

for f in index.html vontrel.js vontrel.wasm vontrel.data; do
    [ -f "$build/web/$f" ] || {
        echo "[web-build] error: $build/web/$f was not made" >&2
        exit 1
    }
done
echo "[web-build] done: $build/web" >&2
