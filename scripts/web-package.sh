#!/usr/bin/env bash
# Packs the browser build for a game site: vontrel-web-VERSION.zip with index.html at its root
# and nothing but relative paths in it, so it runs from any folder of any static host.
#
#   scripts/web-package.sh [BUILD-DIR] [OUT-DIR]   (defaults: build-web, and BUILD-DIR for the zip)
#
# Builds the game first with scripts/web-build.sh when BUILD-DIR/web has no build. Prints the
# zip's path.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/lib/usage.sh"
case ${1:-} in -h | --help) usage_of "$0"; exit 0 ;; esac
build="$(realpath -m "${1:-$root/build-web}")"
out="$(realpath -m "${2:-$build}")"
web="$build/web"

version="$(sed -n 's/^project(vontrel VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
[ -n "$version" ] || { echo "[web-package] error: no version in CMakeLists.txt" >&2; exit 1; }
[ -f "$web/index.html" ] || bash "$root/scripts/web-build.sh" "$build" >&2

# What the page loads, by name, beside it; any other file in the folder stays out.
files=(index.html vontrel.js vontrel.wasm vontrel.data)
for f in "${web}"/vontrel-*.data "${web}"/vontrel-*.js; do
    [ -f "$f" ] && files+=("$(basename "$f")")
done
for f in "${files[@]}"; do
    [ -f "$web/$f" ] || { echo "[web-package] error: $web/$f is missing" >&2; exit 1; }
done
# Every address the page or its loader names must be relative: a leading "/" would point at
# the top of the site rather than the game's folder.
if grep -Eq "(src|href)=[\"']/|fetch\\([\"']/" "$web/index.html"; then
    echo "[web-package] error: index.html names an absolute path" >&2
    exit 1
fi

mkdir -p "$out"
zip="$out/vontrel-web-$version.zip"
rm -f "$zip"
# The files' times are set to one moment, so the same build packs to the same bytes.
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
for f in "${files[@]}"; do
    cp "$web/$f" "$stage/$f"
    touch -d '2000-01-01 00:00:00 UTC' "$stage/$f"
done
(cd "$stage" && TZ=UTC zip -q -X -9 "$zip" "${files[@]}")
echo "$zip"
