#!/usr/bin/env bash
# Runs the browser test against a web build, installing what it needs first: Debian's Chromium
# and the pinned playwright-core (npm; no browser download).
#
#   tests/web/run.sh [WEB-DIR] [--measure]      (default WEB-DIR: build-web/web)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
chromium="${CHROMIUM:-/usr/bin/chromium}"

if [ ! -x "$chromium" ]; then
    sudo=()
    [ "$(id -u)" = 0 ] || sudo=(sudo)
    echo "[web-test] installing chromium" >&2
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends chromium >&2 ||
        {
            "${sudo[@]}" apt-get update -qq >&2
            "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends chromium >&2
        }
fi
if [ ! -f "$here/node_modules/playwright-core/package.json" ]; then
    echo "[web-test] installing playwright-core" >&2
    npm ci --prefix "$here" --no-audit --no-fund >&2
fi
exec node "$here/browser-test.mjs" "$@"
