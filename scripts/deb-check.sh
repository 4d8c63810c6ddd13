#!/usr/bin/env bash
# Builds the Debian package and tries it as a user would: lintian finds no error, apt-get
# installs it, the game plays five frames headless from / and prints its help, the installed menu
# entry and AppStream file validate, and `apt-get remove --purge` leaves none of its files behind
# (the player's save record stays). Then the server's package: lintian finds no error in it,
# it installs with its system user, its systemd unit passes `systemd-analyze verify`, the
# installed server started by hand as that user answers /healthz, and purging it leaves none of
# its files behind (its state folder and user stay, as the manual page says). The game's package
# holds nothing of the server. Needs root or sudo; scripts/check.sh runs it.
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
server_installed=0
server_pid=
state=/var/lib/vontrel-server
state_existed=0
[ -e "$state" ] && state_existed=1
user_existed=0
getent passwd vontrel-server >/dev/null && user_existed=1
finish() {
    # Whatever failed, the machine is left without the packages, and without the server's state
    # and user when this check made them.
    if [ -n "$server_pid" ]; then "${sudo[@]}" kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
    if [ "$installed" = 1 ]; then "${sudo[@]}" apt-get remove --purge -y -qq vontrel >/dev/null || true; fi
    if [ "$server_installed" = 1 ]; then "${sudo[@]}" apt-get remove --purge -y -qq vontrel-server >/dev/null || true; fi
    if [ "$state_existed" = 0 ]; then "${sudo[@]}" rm -rf "$state"; fi
    if [ "$user_existed" = 0 ] && getent passwd vontrel-server >/dev/null; then
        "${sudo[@]}" deluser --system --quiet vontrel-server >/dev/null 2>&1 || true
    fi
    if [ "$keep" = 0 ]; then rm -rf "$work"; fi
}
trap finish EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for p in vontrel vontrel-server; do
    if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        fail "$p is installed already; this check installs and removes it"
    fi
done

deb=$(deb_build "$work/out")
[ -f "$deb" ] || fail "no package at $deb"
server_deb=$(dirname "$deb")/$(basename "$deb" | sed 's/^vontrel_/vontrel-server_/')
[ -f "$server_deb" ] || fail "no server package at $server_deb"
echo "built $deb and $server_deb"
# The game's package is the game alone.
if dpkg-deb -c "$deb" | grep -q 'vontrel-server\|systemd'; then
    dpkg-deb -c "$deb" | grep 'vontrel-server\|systemd' >&2
    fail "the game's package holds files of the server"
fi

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
echo "game: package built, lintian clean of errors, installed, played from /, removed with nothing left"

# The server's package.
server_installed=1
"${sudo[@]}" apt-get install -y -qq "$server_deb" >"$work/server-install.log" 2>&1 || { cat "$work/server-install.log"; fail "apt-get install $server_deb"; }
dpkg-query -L vontrel-server >"$work/server-files"
[ -x /usr/bin/vontrel-server ] || fail "no /usr/bin/vontrel-server"
if ldd /usr/bin/vontrel-server | grep -qi sdl; then fail "vontrel-server links SDL"; fi
uid=$(getent passwd vontrel-server | cut -d: -f3)
[ -n "$uid" ] || fail "installing made no user vontrel-server"
[ "$uid" -lt 1000 ] || fail "vontrel-server is not a system user (uid $uid)"
owner=$("${sudo[@]}" stat -c %U:%a "$state")
[ "$owner" = vontrel-server:700 ] || fail "$state is $owner, not vontrel-server:700"

unit=$(grep '/vontrel-server\.service$' "$work/server-files" || true)
[ -n "$unit" ] || fail "the package holds no vontrel-server.service"
# The unit's Documentation= names the manual page, which verify opens when man is installed.
man=()
command -v man >/dev/null || man=(--man=no)
systemd-analyze verify "${man[@]}" "$unit" >"$work/verify.log" 2>&1 || { cat "$work/verify.log"; fail "systemd-analyze verify $unit"; }
if grep -i 'vontrel' "$work/verify.log"; then fail "systemd-analyze verify has remarks on $unit"; fi
for setting in ProtectSystem=strict ProtectHome=yes PrivateTmp=yes NoNewPrivileges=yes \
    "RestrictAddressFamilies=AF_UNIX AF_INET AF_INET6" SystemCallArchitectures=native \
    User=vontrel-server StateDirectory=vontrel-server; do
    grep -qx "$setting" "$unit" || fail "$unit lacks $setting"
done
# systemd's own rating of the sandbox, 0 (locked down) to 100 (exposed); 40 and under is "OK".
systemd-analyze security --offline=yes --threshold=40 "$unit" >"$work/security.log" 2>&1 || { cat "$work/security.log"; fail "systemd-analyze security rates $unit as exposed"; }
grep 'Overall exposure' "$work/security.log" || true

# Started by hand as its user, as the unit would, on a free port.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
(cd / && exec "${sudo[@]}" runuser -u vontrel-server -- vontrel-server --data "$state" --listen "127.0.0.1:$port") >"$work/server.log" 2>&1 &
server_pid=$!
healthy=0
for _ in $(seq 1 100); do
    if python3 -c 'import sys, urllib.request
sys.exit(0 if urllib.request.urlopen(sys.argv[1], timeout=2).read() == b"ok" else 1)' \
        "http://127.0.0.1:$port/healthz" 2>/dev/null; then healthy=1; break; fi
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.2
done
[ "$healthy" = 1 ] || { cat "$work/server.log"; fail "the installed server did not answer /healthz"; }
[ "$("${sudo[@]}" stat -c %U "$state/vontrel.sqlite")" = vontrel-server ] || fail "the database does not belong to vontrel-server"
# SIGTERM to the server itself, below runuser (and sudo): it stops, runuser ends with its status.
server=$server_pid
while [ "$(ps -o user= -p "$server" | tr -d ' ')" != vontrel-server ]; do
    server=$(pgrep -P "$server" | head -n 1)
    [ -n "$server" ] || fail "no server process below $server_pid"
done
"${sudo[@]}" kill "$server"
status=0
wait "$server_pid" || status=$?
server_pid=
[ "$status" = 0 ] || { cat "$work/server.log"; fail "the server did not stop cleanly on SIGTERM ($status)"; }
if ps -u vontrel-server -o stat= | grep -qv '^Z'; then fail "processes of vontrel-server are left running"; fi

"${sudo[@]}" apt-get remove --purge -y -qq vontrel-server >"$work/server-remove.log" 2>&1 || { cat "$work/server-remove.log"; fail "apt-get remove --purge vontrel-server"; }
server_installed=0
if dpkg-query -W -f='${Status}' vontrel-server 2>/dev/null | grep -q "installed"; then fail "dpkg still knows vontrel-server"; fi
left=$(while read -r f; do if [ -e "$f" ] && [ ! -d "$f" ]; then echo "$f"; fi; done <"$work/server-files")
[ -z "$left" ] || { echo "$left" >&2; fail "files left after purging vontrel-server"; }
"${sudo[@]}" test -f "$state/daily-key" || fail "purging the server took its keys"
echo "server: package built, installed with its user, unit verified, answered /healthz as vontrel-server, purged with nothing left but its state"
