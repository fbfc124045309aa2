#!/usr/bin/env python3
"""Builds the stroke font FONT.ASC from a Hershey font in the .jhf form (the Debian package
hershey-fonts-data ships them in /usr/share/hershey-fonts; futural.jhf is the simplex sans).

FONT.ASC, per glyph: a header line (3I5) code, number of points, advance width; then the points
as "x y" integer pairs, eight to a line. 1000 units are one character height (the capital
height), x along the text from the glyph's left edge, y up from the baseline; a negative x is a
move to (|x|, y). The table of the program holds 1495 points for all glyphs, so strokes are
thinned (points that lie within a small distance of the chord through their neighbours are
dropped) until the whole font fits.

Usage: mkfont.py futural.jhf FONT.ASC
"""
import sys

CAP_TOP, BASELINE = -12, 9          # Hershey rows of the capital top and the baseline
SCALE = 1000.0 / (BASELINE - CAP_TOP)
MAX_POINTS = 1495
FIRST, LAST = 32, 126


def read_jhf(path):
    """Glyphs in file order as (left, right, strokes); a stroke is a list of (x, y)."""
    text = open(path, encoding="ascii").read().splitlines()
    glyphs, i = [], 0
    while i < len(text):
        line = text[i]
        i += 1
        if not line.strip():
            continue
        count = int(line[5:8])
        body = line[8:]
        while len(body) < 2 * count and i < len(text):  # continuation lines
            body += text[i]
            i += 1
        pairs = [(ord(body[k]) - ord("R"), ord(body[k + 1]) - ord("R")) for k in range(0, 2 * count, 2)]
        left, right = pairs[0]
        strokes, cur = [], []
        for raw, (x, y) in zip(body[2:2 * count:2], pairs[1:]):
            if raw == " ":  # " R": pen up
                if cur:
                    strokes.append(cur)
                cur = []
            else:
                cur.append((x, y))
        if cur:
            strokes.append(cur)
        glyphs.append((left, right, strokes))
    return glyphs


def thin(stroke, tol):
    """Douglas-Peucker on one stroke, in font units."""
    if len(stroke) < 3 or tol <= 0:
        return stroke
    (x1, y1), (x2, y2) = stroke[0], stroke[-1]
    dx, dy = x2 - x1, y2 - y1
    norm = (dx * dx + dy * dy) ** 0.5
    best, idx = -1.0, 0
    for k in range(1, len(stroke) - 1):
        px, py = stroke[k]
        d = abs(dy * (px - x1) - dx * (py - y1)) / norm if norm else ((px - x1) ** 2 + (py - y1) ** 2) ** 0.5
        if d > best:
            best, idx = d, k
    if best <= tol:
        return [stroke[0], stroke[-1]]
    return thin(stroke[: idx + 1], tol)[:-1] + thin(stroke[idx:], tol)


def convert(glyphs, tol):
    out = []
    for code, (left, right, strokes) in zip(range(FIRST, LAST + 1), glyphs):
        pts = []
        for s in strokes:
            fs = [(max(1, round((x - left) * SCALE)), round((BASELINE - y) * SCALE)) for x, y in s]
            fs = thin(fs, tol)
            for k, (x, y) in enumerate(fs):
                pts.append((-x if k == 0 else x, y))
        out.append((code, round((right - left) * SCALE), pts))
    return out


def main():
    src, dst = sys.argv[1], sys.argv[2]
    glyphs = read_jhf(src)
    tol = 0.0
    while True:
        font = convert(glyphs, tol)
        total = sum(len(p) for _, _, p in font)
        if total <= MAX_POINTS:
            break
        tol += 2.0
    with open(dst, "w", newline="\r\n") as f:
        for code, width, pts in font:
            f.write("%5d%5d%5d\n" % (code, len(pts), width))
            for k in range(0, len(pts), 8):
                f.write(" ".join("%d %d" % p for p in pts[k:k + 8]) + "\n")
    print("%d glyphs, %d points, thinning tolerance %.0f units" % (len(font), total, tol), file=sys.stderr)


if __name__ == "__main__":
    main()
