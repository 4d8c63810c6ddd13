#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks it as a desktop would see it: the menu entry
# and the AppStream file validate, the icon is there at every hicolor size, the install manifest
# lists every file (uninstalling goes by it), and the installed game plays a few frames headless
# from / with the assets and the catalogues it finds under the prefix.
# Usage: install_check.sh BUILD_DIR APP_ID
set -euo pipefail
build=$(cd "$1" && pwd)
id=$2

for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: bash scripts/deps.sh" >&2; exit 1; }
done

work=$(mktemp -d)
manifest=$build/install_manifest.txt
# cmake --install rewrites the build's manifest: keep the one a real install left, so that
# uninstalling by it still works after the tests.
kept=""
if [ -f "$manifest" ]; then kept=$work/manifest.kept; cp "$manifest" "$kept"; fi
finish() {
  if [ -n "$kept" ]; then cp "$kept" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$work"
}
trap finish EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A space in the prefix makes the menu entry quote its command, as desktop entries require.
prefix="$work/the prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }
cp "$manifest" "$work/manifest"

desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
[ -f "$desktop" ] || fail "no menu entry at $desktop"
[ -f "$metainfo" ] || fail "no AppStream file at $metainfo"

# desktop-file-validate fails on errors only; a warning or a hint is a failure here too.
if ! out=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$out" ]; then
  echo "$out" >&2
  fail "desktop-file-validate $desktop"
fi
# The file alone, and the whole tree: the entry the metainfo launches and its icons must exist.
appstreamcli validate --no-net --explain "$metainfo" || fail "appstreamcli validate $metainfo"
appstreamcli validate-tree --no-net --explain "$prefix" || fail "appstreamcli validate-tree $prefix"

# The entry starts the installed executable by its full path and shows the installed icon.
grep -qx "Exec=\"$prefix/bin/vontrel\"" "$desktop" || { grep '^Exec=' "$desktop" >&2; fail "Exec does not name $prefix/bin/vontrel"; }
grep -qx "TryExec=$prefix/bin/vontrel" "$desktop" || fail "TryExec does not name $prefix/bin/vontrel"
grep -qx "Icon=$id" "$desktop" || fail "Icon is not $id"

# Each icon is a PNG of exactly its size: width and height are the big-endian words at bytes
# 16 and 20 of the header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }
for size in 16 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
  [ -f "$icon" ] || fail "no ${size} px icon at $icon"
  [ "$(head -c8 "$icon" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$icon is not a PNG"
  got=$(png_size "$icon")
  [ "$got" = "${size}x${size}" ] || fail "$icon is $got, not ${size}x${size}"
done

# Every installed file is in the manifest, so removing what it lists removes the install.
diff <(find "$prefix" -type f -o -type l | sort) <(sort "$work/manifest") || fail "the install manifest and the installed files differ"

# The installed game from another working directory, with its own save record.
run_game() {
  (cd / && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VONTREL_SAVE="$work/save.json" \
    "$prefix/bin/vontrel" --frames 5)
}
run_game >"$work/run.log" 2>&1 || { cat "$work/run.log"; fail "the installed game did not run 5 frames from /"; }
# It really read the installed assets: without them it cannot start.
mv "$prefix/share/vontrel/assets" "$work/assets.aside"
if run_game >"$work/run-without.log" 2>&1; then fail "the installed game ran without its assets: it read them from elsewhere"; fi
mv "$work/assets.aside" "$prefix/share/vontrel/assets"
# It speaks Russian from the installed catalogue, and English without it.
history() {
  (cd / && printf '{"lang":"ru"}' >"$work/lang.json" && VONTREL_SAVE="$work/lang.json" LC_ALL=C \
    "$prefix/bin/vontrel" --history 2>/dev/null)
}
[ -f "$prefix/share/vontrel/locale/ru.mo" ] || fail "no Russian catalogue in $prefix/share/vontrel/locale"
[ "$(history)" = "История забегов пуста." ] || fail "the installed game did not read its Russian catalogue"
mv "$prefix/share/vontrel/locale" "$work/locale.aside"
[ "$(history)" = "No runs kept yet." ] || fail "without its catalogue the installed game did not fall back to English"
mv "$work/locale.aside" "$prefix/share/vontrel/locale"

# Uninstalling as the README says leaves no file behind.
xargs -d '\n' rm -f <"$work/manifest"
left=$(find "$prefix" -type f -o -type l)
[ -z "$left" ] || { echo "$left" >&2; fail "files left after uninstalling"; }
echo "installed, validated, ran from / and uninstalled: $prefix"
