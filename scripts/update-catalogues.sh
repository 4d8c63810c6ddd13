#!/usr/bin/env bash
# Brings po/ up to date after a text of src/view/i18n.cpp was added, changed or removed: builds
# vontrel-pot, writes po/vontrel.pot from the text table and merges it into every po/<code>.po
# present (msgmerge --update: a changed English text turns its translation fuzzy, a new one comes
# in untranslated, a removed one is kept as obsolete). Then translate what is new or fuzzy and
# run the test `catalogues_complete`.
#
#   scripts/update-catalogues.sh [BUILD-DIR]     (default: build beside the scripts directory)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/lib/usage.sh"
case ${1:-} in -h | --help) usage_of "$0"; exit 0 ;; esac
build="${1:-$root/build}"

[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja >&2
cmake --build "$build" --target vontrel-pot >&2
"$build/bin/vontrel-pot" "$root/po/vontrel.pot"
for po in "$root"/po/*.po; do
    [ -e "$po" ] || continue
    msgmerge --quiet --update --backup=none --no-wrap "$po" "$root/po/vontrel.pot"
    printf '%s: ' "${po#"$root"/}"
    msgfmt --check --statistics -o /dev/null "$po"
done
