#!/usr/bin/env bash
# Builds the Debian package and tries it as a user would: lintian finds no error, apt-get
# installs it, the game plays five frames headless from / and prints its help, the installed menu
# entry and AppStream file validate, and `apt-get remove --purge` leaves none of its files behind
# (the player's save record stays). Needs root or sudo; scripts/check.sh runs it.
# Usage: deb-check.sh [WORK-DIR]   (default: a temporary folder, removed at the end)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib/deb-build.sh"

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
id=io.github.vontrel.Vontrel

if [ $# -gt 0 ]; then
    work=$(mkdir -p "$1" && cd "$1" && pwd)
    keep=1
else
    work=$(mktemp -d)
    keep=0
fi
installed=0
finish() {
    # Whatever failed, the machine is left without the package.
    if [ "$installed" = 1 ]; then "${sudo[@]}" apt-get remove --purge -y -qq vontrel >/dev/null || true; fi
    if [ "$keep" = 0 ]; then rm -rf "$work"; fi
}
trap finish EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if dpkg-query -W -f='${Status}' vontrel 2>/dev/null | grep -q "install ok installed"; then
    fail "vontrel is installed already; this check installs and removes it"
fi

deb=$(deb_build "$work/out")
[ -f "$deb" ] || fail "no package at $deb"
echo "built $deb"

# Errors fail the check; the warnings and notes are shown for a person to read.
lintian --fail-on error --info "$work"/out/*.changes || fail "lintian found errors"

installed=1
"${sudo[@]}" apt-get install -y -qq "$deb" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "apt-get install $deb"; }
dpkg-query -L vontrel >"$work/files"

# As a player: from /, with a home of one's own, where the save record lands.
home=$work/home
mkdir -p "$home"
play() { (cd / && env -i PATH=/usr/games:/usr/bin:/bin HOME="$home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$@"); }
[ "$(command -v vontrel || PATH=/usr/games:$PATH command -v vontrel)" = /usr/games/vontrel ] || fail "vontrel is not /usr/games/vontrel"
play vontrel --frames 5 >"$work/run.log" 2>&1 || { cat "$work/run.log"; fail "vontrel --frames 5 from /"; }
play vontrel --help >"$work/help.log" 2>&1 || { cat "$work/help.log"; fail "vontrel --help"; }
grep -q "Vontrel" "$work/help.log" || { cat "$work/help.log"; fail "the help does not name the game"; }
[ -d /usr/share/games/vontrel/assets/fonts ] || fail "no assets in /usr/share/games/vontrel/assets"
[ -f /usr/share/games/vontrel/locale/ru.mo ] || fail "no Russian catalogue in /usr/share/games/vontrel/locale"

desktop=/usr/share/applications/$id.desktop
metainfo=/usr/share/metainfo/$id.metainfo.xml
if ! out=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$out" ]; then
    echo "$out" >&2
    fail "desktop-file-validate $desktop"
fi
grep -qx "Exec=/usr/games/vontrel" "$desktop" || { grep '^Exec=' "$desktop" >&2; fail "Exec does not name /usr/games/vontrel"; }
appstreamcli validate --no-net --explain "$metainfo" || fail "appstreamcli validate $metainfo"
[ -f /usr/share/man/man6/vontrel.6.gz ] || fail "no manual page"
[ -f /usr/share/doc/vontrel/copyright ] || fail "no copyright file"

# A save record of the player's, which removing the package must keep.
save=$home/.local/share/vontrel/save.json
mkdir -p "$(dirname "$save")"
[ -f "$save" ] || echo '{}' >"$save"
cp "$save" "$work/save.before"

"${sudo[@]}" apt-get remove --purge -y -qq vontrel >"$work/remove.log" 2>&1 || { cat "$work/remove.log"; fail "apt-get remove --purge vontrel"; }
installed=0
if dpkg-query -W -f='${Status}' vontrel 2>/dev/null | grep -q "installed"; then fail "dpkg still knows vontrel"; fi
# Every file the package held is gone; folders others share (/usr/games) may stay.
left=$(while read -r f; do if [ -e "$f" ] && [ ! -d "$f" ]; then echo "$f"; fi; done <"$work/files")
[ -z "$left" ] || { echo "$left" >&2; fail "files left after removing the package"; }
for d in /usr/share/games/vontrel /usr/share/doc/vontrel; do [ ! -e "$d" ] || fail "$d is left"; done
cmp -s "$save" "$work/save.before" || fail "removing the package touched the save record"
echo "package built, lintian clean of errors, installed, played from /, removed with nothing left"
