#!/bin/sh
# Builds the game's fonts and their licence texts from openly licensed packages: the text and
# title faces from npm, the Chinese fallback from Debian's xfonts-wqy (WenQuanYi Bitmap Song),
# cut to the characters the Chinese catalogue uses.
# Usage: tools/fonts/make_fonts.sh [asset-dir]   (default: assets beside tools/)
set -eu

TINY5_PKG="@fontsource/tiny5@5.3.0"
SILKSCREEN_PKG="@fontsource/silkscreen@5.3.0"
WQY_VERSION="1.0.0~rc1-7"
WQY_PCF=/usr/share/fonts/X11/misc/wenquanyi_9pt.pcf  # 12 pixels to the em
PYTHON=/usr/bin/python3
# fontTools stamps the build time into the font header; a fixed time keeps the files byte-identical.
SOURCE_DATE_EPOCH=1704067200
export SOURCE_DATE_EPOCH

here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
assets=${1:-"$top/assets"}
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
    "$tiny5/files/tiny5-latin-ext-400-normal.woff2" "$silk/files/silkscreen-latin-700-normal.woff2" "$tiny5/LICENSE" "$silk/LICENSE"; do
    if [ ! -f "$f" ]; then
        echo "make_fonts: the npm package lacks $(basename "$f")" >&2
        exit 1
    fi
done

installed=$(dpkg-query -W -f='${Version}' xfonts-wqy 2>/dev/null || true)
if [ "$installed" != "$WQY_VERSION" ] || [ ! -f "$WQY_PCF" ]; then
    echo "make_fonts: needs the Debian package xfonts-wqy $WQY_VERSION (apt-get install xfonts-wqy)" >&2
    exit 1
fi

# The text face: the Latin, Cyrillic and Latin Extended subsets merged so every European
# language the game speaks shares one file. Where subsets overlap (the space, combining marks)
# the earlier one's glyph stays.
for subset in latin cyrillic latin-ext; do
    "$PYTHON" -m fontTools.ttLib.woff2 decompress -q -o "$work/$subset.ttf" \
        "$tiny5/files/tiny5-$subset-400-normal.woff2"
done
# Of Latin Extended only Latin Extended-A and the capital sharp s: the Vietnamese and other
# letters of the subset would double the file, which the browser loads before the first menu.
"$PYTHON" -m fontTools.subset "$work/latin-ext.ttf" --unicodes="U+0100-017F,U+1E9E" \
    --layout-features='*' --output-file="$work/latin-ext-a.ttf"
"$PYTHON" -m fontTools.merge --output-file="$out/Tiny5-Regular.ttf" \
    "$work/latin.ttf" "$work/cyrillic.ttf" "$work/latin-ext-a.ttf"
# Digits that Tiny5 draws like letters get shapes of their own.
"$PYTHON" "$here/redraw_digits.py" "$out/Tiny5-Regular.ttf"

# The title face: Silkscreen Bold, kept under the file name the game asks for.
"$PYTHON" -m fontTools.ttLib.woff2 decompress -q -o "$out/NinjaAdventure.ttf" \
    "$silk/files/silkscreen-latin-700-normal.woff2"

# The Chinese fallback: WenQuanYi's 12-pixel bitmaps as square dots, cut to the characters of
# the Chinese catalogue (and of the glyph test's sample) that the text face lacks.
(cd "$here" && "$PYTHON" make_cjk.py "$WQY_PCF" "$out/Tiny5-Regular.ttf" \
    "$out/WenQuanYi-Bitmap-Song.ttf" "$top/po/zh_Hans.po" "$top/tests/glyphs/zh_Hans.po")
{
    echo "WenQuanYi-Bitmap-Song.ttf is WenQuanYi Bitmap Song 12 px (Debian's xfonts-wqy"
    echo "$WQY_VERSION), its bitmaps turned into square outlines and cut to the characters the game"
    echo "uses by tools/fonts/make_cjk.py. Copyright and licence, from the package:"
    echo
    cat /usr/share/doc/xfonts-wqy/copyright
    echo
    echo "The GNU General Public License, version 2:"
    echo
    cat /usr/share/common-licenses/GPL-2
} >"$out/WenQuanYi-LICENSE.txt"

# One licence text: both copyright notices, then the OFL body shared by both packages.
{
    echo "Tiny5-Regular.ttf is Tiny5 (Latin, Cyrillic and Latin Extended-A merged into one file),"
    echo "with the digits 2, 3, 4 and 6 redrawn for Vontrel by tools/fonts/redraw_digits.py."
    head -n 1 "$tiny5/LICENSE"
    echo
    echo "NinjaAdventure.ttf is Silkscreen Bold, converted to TrueType under this file name."
    head -n 1 "$silk/LICENSE" | sed 's/).*/)/'
    echo
    tail -n +3 "$tiny5/LICENSE"
} >"$out/OFL.txt"

echo "make_fonts: wrote Tiny5-Regular.ttf, NinjaAdventure.ttf, OFL.txt, WenQuanYi-Bitmap-Song.ttf"
echo "and WenQuanYi-LICENSE.txt to $out"
