"""Builds the game's Chinese fallback face from a PCF bitmap font, cut to the characters used.

Every dot of the bitmap becomes a square of DOT font units and the em is EM_PIXELS dots, so the
face opened at EM_PIXELS points (or a whole multiple) draws each dot as whole screen pixels. Only
characters that the catalogues' translations use (and a fixed set: the languages' own names and
Chinese punctuation) and that the game's text face lacks go in, so the file stays small.
Usage: make_cjk.py bitmap.pcf text-face.ttf out.ttf catalogue.po...
"""
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

from pcf import Pcf

DOT = 64  # font units of one dot
EM_PIXELS = 12  # dots to the em: the size in points at which one dot is one screen pixel
FAMILY = "Vontrel WenQuanYi Song"

# Always in the face: the settings row names every language in its own words, whatever language
# the interface speaks, and Chinese texts use these marks.
FIXED = ("Русский English Deutsch Français Español Português (Brasil) Polski Українська 简体中文"
         "，。！？、：；（）《》「」『』【】“”‘’…—·～％＋－＝")


def unquote(line):
    """The text of a PO string literal such as "a \\"b\\"\\n"."""
    body = line.strip()[1:-1]
    out, k = [], 0
    escapes = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}
    while k < len(body):
        if body[k] == "\\" and k + 1 < len(body):
            out.append(escapes.get(body[k + 1], body[k + 1]))
            k += 2
        else:
            out.append(body[k])
            k += 1
    return "".join(out)


def translations(path):
    """Every msgstr of a PO file, continuation lines joined; the header (the msgstr of an empty
    msgid without a msgctxt) is no text and is left out."""
    texts, current, keyed, msgid = [], None, False, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            s = line.strip()
            if s.startswith("msgstr"):
                if current is not None:
                    texts.append(current)
                current = unquote(s[s.index('"'):])
            elif s.startswith('"') and current is not None:
                current += unquote(s)
            elif s.startswith('"') and msgid is not None:
                msgid += unquote(s)
            else:
                if current is not None and (keyed or msgid):
                    texts.append(current)
                if current is not None:
                    keyed, msgid = False, None
                current = None
                if s.startswith("msgctxt"):
                    keyed = True
                elif s.startswith("msgid ") or s.startswith("msgid\t"):
                    msgid = unquote(s[s.index('"'):])
    if current is not None and (keyed or msgid):
        texts.append(current)
    return texts


def rectangles(rows):
    """The dots as rectangles (column, row, width, height): runs within a row, joined with the
    same run in the rows below."""
    open_runs, done = {}, []
    for r, row in enumerate(rows + [""]):
        runs, c = [], 0
        while c < len(row):
            if row[c] == "#":
                start = c
                while c < len(row) and row[c] == "#":
                    c += 1
                runs.append((start, c - start))
            else:
                c += 1
        still = {}
        for run in runs:
            if run in open_runs:
                still[run] = open_runs.pop(run)
            else:
                still[run] = r
        for (c0, w), r0 in open_runs.items():
            done.append((c0, r0, w, r - r0))
        open_runs = still
    return sorted(done, key=lambda t: (t[1], t[0]))


def outline(glyph_set, glyph):
    pen = TTGlyphPen(glyph_set)
    for c, r, w, h in rectangles(glyph.rows):
        x0 = (glyph.left + c) * DOT
        y1 = (glyph.ascent - r) * DOT
        x1, y0 = x0 + w * DOT, y1 - h * DOT
        # Clockwise, as TrueType fills outer contours.
        pen.moveTo((x0, y0))
        pen.lineTo((x0, y1))
        pen.lineTo((x1, y1))
        pen.lineTo((x1, y0))
        pen.closePath()
    return pen.glyph()


def main(pcf_path, face_path, out_path, catalogues):
    covered = set(TTFont(face_path).getBestCmap())
    wanted = set(FIXED)
    for path in catalogues:
        if os.path.exists(path):
            for text in translations(path):
                wanted.update(text)
    bitmap = Pcf(pcf_path)
    chars, missing = [], []
    for ch in sorted(wanted):
        code = ord(ch)
        if code in covered or ch.isspace():
            continue
        if bitmap.glyph(code) is None:
            missing.append(f"{ch} U+{code:04X}")
        else:
            chars.append(code)
    if missing:
        print("make_cjk: neither face draws " + ", ".join(missing), file=sys.stderr)

    names = [".notdef"] + [f"uni{code:04X}" for code in chars]
    fb = FontBuilder(EM_PIXELS * DOT, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({code: f"uni{code:04X}" for code in chars})
    empty = TTGlyphPen(None).glyph()
    glyphs = {".notdef": empty}
    metrics = {".notdef": (EM_PIXELS * DOT // 2, 0)}
    for code in chars:
        g = bitmap.glyph(code)
        shape = outline(None, g)
        name = f"uni{code:04X}"
        glyphs[name] = shape
        metrics[name] = (g.advance * DOT, 0)
    fb.setupGlyf(glyphs)
    glyf = fb.font["glyf"]
    for name in names:
        metrics[name] = (metrics[name][0], getattr(glyf[name], "xMin", 0))
    fb.setupHorizontalMetrics(metrics)
    ascent, descent = bitmap.ascent * DOT, bitmap.descent * DOT
    fb.setupHorizontalHeader(ascent=ascent, descent=-descent)
    fb.setupOS2(sTypoAscender=ascent, sTypoDescender=-descent, sTypoLineGap=0,
                usWinAscent=ascent, usWinDescent=descent)
    fb.setupNameTable({"familyName": FAMILY, "styleName": "Regular"})
    fb.setupPost(keepGlyphNames=False)
    fb.setupHead(unitsPerEm=EM_PIXELS * DOT)
    stamp = int(os.environ.get("SOURCE_DATE_EPOCH", "0")) + 2082844800  # from 1904, as TrueType counts
    fb.font["head"].created = fb.font["head"].modified = stamp
    fb.save(out_path)
    print(f"make_cjk: {len(chars)} characters in {out_path}")


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit("usage: make_cjk.py bitmap.pcf text-face.ttf out.ttf catalogue.po...")
    main(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:])
