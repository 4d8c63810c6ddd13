#!/bin/sh
# Builds the game's two fonts and their licence text from the openly licensed npm packages.
# Usage: tools/fonts/make_fonts.sh [asset-dir]   (default: assets beside tools/)
set -eu

TINY5_PKG="@fontsource/tiny5@5.3.0"
SILKSCREEN_PKG="@fontsource/silkscreen@5.3.0"
PYTHON=/usr/bin/python3
# fontTools stamps the build time into the font header; a fixed time keeps the files byte-identical.
SOURCE_DATE_EPOCH=1704067200
export SOURCE_DATE_EPOCH

here=$(cd "$(dirname "$0")" && pwd)
assets=${1:-"$(cd "$here/../.." && pwd)/assets"}
out="$assets/fonts"
mkdir -p "$out"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && npm pack --silent "$TINY5_PKG" "$SILKSCREEN_PKG" >/dev/null)
mkdir "$work/tiny5" "$work/silkscreen"
tar xzf "$work"/fontsource-tiny5-*.tgz -C "$work/tiny5"
tar xzf "$work"/fontsource-silkscreen-*.tgz -C "$work/silkscreen"
tiny5="$work/tiny5/package"
silk="$work/silkscreen/package"

for f in "$tiny5/files/tiny5-latin-400-normal.woff2" "$tiny5/files/tiny5-cyrillic-400-normal.woff2" \
    "$silk/files/silkscreen-latin-700-normal.woff2" "$tiny5/LICENSE" "$silk/LICENSE"; do
    if [ ! -f "$f" ]; then
        echo "make_fonts: the npm package lacks $(basename "$f")" >&2
        exit 1
    fi
done

# The text face: Latin and Cyrillic subsets merged so Russian and English share one file.
"$PYTHON" -m fontTools.ttLib.woff2 decompress -q -o "$work/latin.ttf" \
    "$tiny5/files/tiny5-latin-400-normal.woff2"
"$PYTHON" -m fontTools.ttLib.woff2 decompress -q -o "$work/cyrillic.ttf" \
    "$tiny5/files/tiny5-cyrillic-400-normal.woff2"
"$PYTHON" -m fontTools.merge --output-file="$out/Tiny5-Regular.ttf" \
    "$work/latin.ttf" "$work/cyrillic.ttf"
# Digits that Tiny5 draws like letters get shapes of their own.
"$PYTHON" "$here/redraw_digits.py" "$out/Tiny5-Regular.ttf"

# The title face: Silkscreen Bold, kept under the file name the game asks for.
"$PYTHON" -m fontTools.ttLib.woff2 decompress -q -o "$out/NinjaAdventure.ttf" \
    "$silk/files/silkscreen-latin-700-normal.woff2"

# One licence text: both copyright notices, then the OFL body shared by both packages.
{
    echo "Tiny5-Regular.ttf is Tiny5 (Latin and Cyrillic subsets merged into one file), with the"
    echo "digits 2, 3, 4 and 6 redrawn for Vontrel by tools/fonts/redraw_digits.py."
    head -n 1 "$tiny5/LICENSE"
    echo
    echo "NinjaAdventure.ttf is Silkscreen Bold, converted to TrueType under this file name."
    head -n 1 "$silk/LICENSE" | sed 's/).*/)/'
    echo
    tail -n +3 "$tiny5/LICENSE"
} >"$out/OFL.txt"

echo "make_fonts: wrote Tiny5-Regular.ttf, NinjaAdventure.ttf and OFL.txt to $out"
