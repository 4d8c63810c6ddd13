#!/usr/bin/env bash
# Opens an HTML report of scripts/bot-sweep.sh or scripts/balance-compare.sh in headless
# Chromium (report-test.mjs), installing Debian's Chromium and the pinned playwright-core first
# when they are missing.
#
#   tests/web/report.sh REPORT.html [SCREENSHOT.png]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ ! -x "${CHROMIUM:-/usr/bin/chromium}" ]; then
    sudo=()
    [ "$(id -u)" = 0 ] || sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends chromium >&2
fi
if [ ! -f "$here/node_modules/playwright-core/package.json" ]; then
    npm ci --prefix "$here" --no-audit --no-fund >&2
fi
exec node "$here/report-test.mjs" "$@"
