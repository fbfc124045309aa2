#!/usr/bin/env python3
"""Writes a machineable font in the indexed .FNT form from the stroke font FONT.ASC.

FONT.ASC, per glyph: a header line (3I5) code, number of points, advance width, then the points
as "x y" integer pairs; 1000 units are one character height, a negative x is a move to (|x|, y).

The .FNT file (little-endian): 5 characters and a 16-bit word that readers skip; an index of 256
32-bit floats, entry k giving the position of the glyph of code k, counted in 4-byte values from
the first value after the index (the first is position 1); then the glyphs. A glyph is one value
that readers skip, the advance width, then (pen, y, x) triples and a closing pen value 0. Pen 1
is a move (cut as a rapid), pen 2 a stroke. Sizes are in character heights. Codes without a
glyph of their own point at the blank's glyph, so that they advance like a blank.

The source may also be a Hershey font in the .jhf form (the Debian package hershey-fonts-data
ships them in /usr/share/hershey-fonts): glyphs in file order from code 32 to 126, coordinates
scaled so that the capital height is one unit. Every glyph is made to fit its cell (x from -0.5
to 2 character heights, y from -0.6 to 1.5, the start point at (0, 0)): one that does not is
scaled down, keeping its shape, and centred in the cell's height; one without an advance
advances past its right edge, and one with neither strokes nor advance is the blank.

Usage: mkfnt.py FONT.ASC ROMAN.FNT
       mkfnt.py gothiceng.jhf ENGLISH.FNT
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "mkfont"))
import mkfont  # noqa: E402  (the .jhf reader and the Hershey rows of capital top and baseline)

CELL_X = (-0.5, 2.0)
CELL_Y = (-0.6, 1.5)


def read_font(path):
    lines = open(path, encoding="ascii").read().splitlines()
    glyphs, i = {}, 0
    while i < len(lines):
        head = lines[i]
        i += 1
        if not head.strip():
            continue
        code, count, width = int(head[0:5]), int(head[5:10]), int(head[10:15])
        nums = []
        while len(nums) < 2 * count:
            nums += [int(v) for v in lines[i].split()]
            i += 1
        points = [(nums[2 * k], nums[2 * k + 1]) for k in range(count)]
        glyphs[code] = (width, points)
    return glyphs


def read_hershey(path):
    """Glyphs by code as (width, strokes), in character heights; a stroke is a list of (x, y)."""
    unit = float(mkfont.BASELINE - mkfont.CAP_TOP)
    glyphs = {}
    for code, (left, right, strokes) in zip(range(mkfont.FIRST, mkfont.LAST + 1), mkfont.read_jhf(path)):
        width = (right - left) / unit
        strokes = [[((x - left) / unit, (mkfont.BASELINE - y) / unit) for x, y in s] for s in strokes]
        pts = [p for s in strokes for p in s]
        if pts:
            x0, x1 = min(p[0] for p in pts), max(p[0] for p in pts)
            y0, y1 = min(p[1] for p in pts), max(p[1] for p in pts)
            if x0 < CELL_X[0] or x1 > CELL_X[1] or y0 < CELL_Y[0] or y1 > CELL_Y[1]:
                f = min(1.0, 0.98 * CELL_X[1] / max(x1 - min(0.0, x0), 1e-9),
                        0.98 * (CELL_Y[1] - CELL_Y[0]) / max(y1 - y0, 1e-9))
                mid = (CELL_Y[0] + CELL_Y[1]) / 2.0
                shift_x = -min(0.0, x0) * f
                strokes = [[(x * f + shift_x, (y - (y0 + y1) / 2.0) * f + mid) for x, y in s] for s in strokes]
                width *= f
            if width <= 0.0:
                # A glyph without an advance of its own (a few symbols) would be overwritten by the
                # next character: it advances past its right edge and a little gap.
                width = max(0.0, max(p[0] for s in strokes for p in s)) + 0.2
        elif width <= 0.0:
            continue  # nothing at all: the code advances like a blank
        glyphs[code] = (width, strokes)
    return glyphs


def glyph_data(width, strokes):
    """The values of one glyph: the skipped value, the width, (pen, y, x) triples, pen 0."""
    data = [0.0, width]
    for s in strokes:
        for k, (x, y) in enumerate(s):
            data += [1.0 if k == 0 else 2.0, y, x]
    data.append(0.0)
    return data


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    if sys.argv[1].lower().endswith(".jhf"):
        glyphs = read_hershey(sys.argv[1])
    else:
        glyphs = {}
        for code, (width, points) in read_font(sys.argv[1]).items():
            strokes = []
            for x, y in points:
                if x < 0 or not strokes:
                    strokes.append([])
                strokes[-1].append((abs(x) / 1000.0, y / 1000.0))
            glyphs[code] = (width / 1000.0, strokes)
    data, where = [], {}
    for code in sorted(glyphs):
        where[code] = len(data) + 1
        data += glyph_data(*glyphs[code])
    blank = where.get(32, 0)
    index = [float(where.get(k, blank)) if 1 <= k <= 255 else 0.0 for k in range(1, 257)]
    with open(sys.argv[2], "wb") as f:
        f.write(b"FONT ")
        f.write(struct.pack("<h", 0))
        f.write(struct.pack("<256f", *index))
        f.write(struct.pack("<%df" % len(data), *data))


if __name__ == "__main__":
    main()
