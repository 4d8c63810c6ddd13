"""Redraws digits of the text face on its own 3 by 5 dot grid.

In Tiny5 the 4 reads as a d, the 2 as a Z, and the 3 and the 6 are the Cyrillic Ze and be dot
for dot. Scores, times and counters are read at a glance, so those digits get shapes of their own.
Usage: redraw_digits.py font.ttf   (rewritten in place)
"""
import sys

from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import ttProgram

DOT = 128  # font units of one dot; the digits are 3 dots wide and 5 high, on the baseline

# Glyph name to its rows from the top, '#' a dot.
DIGITS = {
    "two": [".#.",
            "#.#",
            "..#",
            ".#.",
            "###"],
    "three": ["###",
              "..#",
              ".##",
              "..#",
              "###"],
    "four": ["#.#",
             "#.#",
             "###",
             "..#",
             "..#"],
    "six": [".#.",
            "#..",
            "###",
            "#.#",
            ".#."],
}


def draw(font, rows):
    pen = TTGlyphPen(font.getGlyphSet())
    height = len(rows)
    for r, row in enumerate(rows):
        y0 = (height - 1 - r) * DOT
        c = 0
        while c < len(row):
            if row[c] != "#":
                c += 1
                continue
            start = c
            while c < len(row) and row[c] == "#":
                c += 1
            # One clockwise rectangle per run of dots in a row, as TrueType fills outer contours.
            x0, x1, y1 = start * DOT, c * DOT, y0 + DOT
            pen.moveTo((x0, y0))
            pen.lineTo((x0, y1))
            pen.lineTo((x1, y1))
            pen.lineTo((x1, y0))
            pen.closePath()
    return pen.glyph()


def main(path):
    font = TTFont(path)
    glyf, hmtx = font["glyf"], font["hmtx"]
    for name, rows in DIGITS.items():
        if name not in glyf:
            sys.exit(f"redraw_digits: {path} has no glyph {name}")
        glyph = draw(font, rows)
        glyph.program = ttProgram.Program()
        glyph.program.fromBytecode(b"")
        glyph.recalcBounds(glyf)
        glyf[name] = glyph
        width, _ = hmtx[name]
        hmtx[name] = (width, glyph.xMin)
    font.save(path)


if __name__ == "__main__":
    main(sys.argv[1])
