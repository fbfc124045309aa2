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

Usage: mkfnt.py FONT.ASC ROMAN.FNT
"""
import struct
import sys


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


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    glyphs = read_font(sys.argv[1])
    data, where = [], {}
    for code in sorted(glyphs):
        width, points = glyphs[code]
        where[code] = len(data) + 1
        data += [0.0, width / 1000.0]
        for k, (x, y) in enumerate(points):
            pen = 1.0 if k == 0 or x < 0 else 2.0
            data += [pen, y / 1000.0, abs(x) / 1000.0]
        data.append(0.0)
    blank = where.get(32, 0)
    index = [float(where.get(k, blank)) if 1 <= k <= 255 else 0.0 for k in range(1, 257)]
    with open(sys.argv[2], "wb") as f:
        f.write(b"FONT ")
        f.write(struct.pack("<h", 0))
        f.write(struct.pack("<256f", *index))
        f.write(struct.pack("<%df" % len(data), *data))


if __name__ == "__main__":
    main()
