#!/usr/bin/env bash
# Installs what is missing, builds the daily run's server and starts it. Arguments go to the
# server: at least --data DIR (see "The daily-run server" in the README).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/lib/release-build.sh"
exe=$(release_build "$root/build" vontrel-server)
exec "$(dirname "$exe")/vontrel-server" "$@"
