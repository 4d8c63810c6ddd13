"""Reads the glyphs of a PCF bitmap font (the X11 format Debian's bitmap font packages ship).

Only what drawing needs: the font's ascent and descent, and per character its advance and its
dots. Usage as a module: Pcf(path).glyph(code) -> Glyph or None.
"""
import struct

PROPERTIES, ACCELERATORS, METRICS, BITMAPS, BDF_ENCODINGS, BDF_ACCELERATORS = 1, 2, 4, 8, 32, 256
COMPRESSED_METRICS = 0x100
BYTE_MSB = 1 << 2
BIT_MSB = 1 << 3


class Glyph:
    def __init__(self, advance, left, ascent, rows):
        self.advance = advance  # pixels from this glyph's origin to the next one's
        self.left = left  # pixels from the origin to the first column of `rows`
        self.ascent = ascent  # pixels of `rows` above the baseline
        self.rows = rows  # strings from the top, '#' a dot


class Pcf:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        if self.data[:4] != b"\x01fcp":
            raise ValueError(f"{path} is no PCF font")
        count = struct.unpack_from("<i", self.data, 4)[0]
        self.tables = {}
        for k in range(count):
            kind, fmt, size, offset = struct.unpack_from("<iiii", self.data, 8 + 16 * k)
            self.tables[kind] = (fmt, offset)
        self._read_accelerators()
        self._read_metrics()
        self._read_bitmaps()
        self._read_encodings()

    def _table(self, kind):
        if kind not in self.tables:
            raise ValueError(f"the font lacks table {kind}")
        _, offset = self.tables[kind]
        fmt = struct.unpack_from("<i", self.data, offset)[0]
        order = ">" if fmt & BYTE_MSB else "<"
        return fmt, order, offset + 4

    def _read_accelerators(self):
        kind = BDF_ACCELERATORS if BDF_ACCELERATORS in self.tables else ACCELERATORS
        _, order, at = self._table(kind)
        self.ascent, self.descent = struct.unpack_from(order + "ii", self.data, at + 8)

    def _read_metrics(self):
        fmt, order, at = self._table(METRICS)
        self.metrics = []
        if fmt & COMPRESSED_METRICS:
            n = struct.unpack_from(order + "H", self.data, at)[0]
            at += 2
            for k in range(n):
                lsb, rsb, width, asc, desc = (b - 0x80 for b in self.data[at + 5 * k:at + 5 * k + 5])
                self.metrics.append((lsb, rsb, width, asc, desc))
        else:
            n = struct.unpack_from(order + "i", self.data, at)[0]
            at += 4
            for k in range(n):
                self.metrics.append(struct.unpack_from(order + "hhhhh", self.data, at + 12 * k))

    def _read_bitmaps(self):
        fmt, order, at = self._table(BITMAPS)
        n = struct.unpack_from(order + "i", self.data, at)[0]
        self.offsets = struct.unpack_from(order + f"{n}i", self.data, at + 4)
        self.pad = 1 << (fmt & 3)
        self.unit = 1 << ((fmt >> 4) & 3)
        self.msb_bits = bool(fmt & BIT_MSB)
        self.msb_bytes = bool(fmt & BYTE_MSB)
        self.bitmaps = at + 4 + 4 * n + 16

    def _read_encodings(self):
        _, order, at = self._table(BDF_ENCODINGS)
        self.min2, self.max2, self.min1, self.max1, _ = struct.unpack_from(order + "hhhhh", self.data, at)
        span = (self.max2 - self.min2 + 1) * (self.max1 - self.min1 + 1)
        self.indices = struct.unpack_from(order + f"{span}H", self.data, at + 10)

    def _index(self, code):
        b1, b2 = code >> 8, code & 0xFF
        if not (self.min1 <= b1 <= self.max1 and self.min2 <= b2 <= self.max2):
            return None
        k = self.indices[(b1 - self.min1) * (self.max2 - self.min2 + 1) + b2 - self.min2]
        return None if k == 0xFFFF else k

    def glyph(self, code):
        """The glyph of Unicode character `code`, or None when the font has none."""
        k = self._index(code)
        if k is None:
            return None
        lsb, rsb, width, asc, desc = self.metrics[k]
        w, h = rsb - lsb, asc + desc
        stride = (w + 8 * self.pad - 1) // (8 * self.pad) * self.pad
        raw = bytearray(self.data[self.bitmaps + self.offsets[k]:][:stride * h])
        if self.unit > 1 and self.msb_bits != self.msb_bytes:
            # Bytes within a scan unit stand in the other order than the bits.
            for u in range(0, len(raw), self.unit):
                raw[u:u + self.unit] = raw[u:u + self.unit][::-1]
        rows = []
        for r in range(h):
            line = raw[r * stride:(r + 1) * stride]
            dots = ""
            for c in range(w):
                byte = line[c // 8]
                bit = (byte >> (7 - c % 8)) & 1 if self.msb_bits else (byte >> (c % 8)) & 1
                dots += "#" if bit else "."
            rows.append(dots)
        return Glyph(width, lsb, asc, rows)
