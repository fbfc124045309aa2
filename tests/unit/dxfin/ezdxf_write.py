"""Writes DXF files with ezdxf and, beside each, what ezdxf holds for it in world coordinates.

Usage: ezdxf_write.py OUTDIR. For each case NAME it writes NAME.dxf and NAME.txt; the text has
one line per drawing entity the import is expected to give, in file order, fields parted by tabs:
  POINT layer x y z
  LINE layer x1 y1 z1 x2 y2 z2
  CIRCLE layer cx cy cz r
  ARC layer cx cy cz r sx sy sz ex ey ez      (centre, start and end point in world coordinates)
and a last line "SKIPPED n" with the count of entities of other types. Numbers are what ezdxf
reads back from the saved file, never what was asked for.
"""
import math
import os
import random
import sys

import ezdxf
from ezdxf.math import OCS, Vec3


def r3(v):
    return round(v, 3)


def world(entity, p):
    return OCS(entity.dxf.extrusion).to_wcs(Vec3(p))


def arc_point(entity, deg):
    c = entity.dxf.center
    a = math.radians(deg)
    return world(entity, (c.x + entity.dxf.radius * math.cos(a), c.y + entity.dxf.radius * math.sin(a), c.z))


def fmt(*vals):
    return "\t".join(f"{v:.6f}" for v in vals)


def expected(path):
    doc = ezdxf.readfile(path)
    out, skipped = [], 0
    for e in doc.modelspace():
        t = e.dxftype()
        lay = e.dxf.layer
        if t == "POINT":
            out.append(f"POINT\t{lay}\t" + fmt(*e.dxf.location))
        elif t == "LINE":
            out.append(f"LINE\t{lay}\t" + fmt(*e.dxf.start, *e.dxf.end))
        elif t == "CIRCLE":
            out.append(f"CIRCLE\t{lay}\t" + fmt(*world(e, e.dxf.center), e.dxf.radius))
        elif t == "ARC":
            out.append(f"ARC\t{lay}\t" + fmt(*world(e, e.dxf.center), e.dxf.radius,
                                           *arc_point(e, e.dxf.start_angle), *arc_point(e, e.dxf.end_angle)))
        elif t == "POLYLINE":
            pts = [v.dxf.location for v in e.vertices]
            lay_v = [v.dxf.layer for v in e.vertices]
            for k in range(1, len(pts)):
                out.append(f"LINE\t{lay_v[k]}\t" + fmt(*pts[k - 1], *pts[k]))
        else:
            skipped += 1
    out.append(f"SKIPPED\t{skipped}")
    return out


def mixed(msp, rnd):
    layers = ["0", "WALLS", "HOLES", "eof", "Layer With Blanks"]
    for i in range(300):
        lay = {"layer": rnd.choice(layers)}
        p = (r3(rnd.uniform(-500, 500)), r3(rnd.uniform(-500, 500)), r3(rnd.uniform(-5, 5)))
        kind = i % 7
        if kind == 0:
            msp.add_line(p, (r3(p[0] + rnd.uniform(1, 50)), r3(p[1] - rnd.uniform(1, 50)), p[2]), dxfattribs=lay)
        elif kind == 1:
            msp.add_arc(p, r3(rnd.uniform(0.5, 40)), r3(rnd.uniform(0, 359)), r3(rnd.uniform(0, 359)), dxfattribs=lay)
        elif kind == 2:
            msp.add_circle(p, r3(rnd.uniform(0.5, 40)), dxfattribs=lay)
        elif kind == 3:
            msp.add_point(p, dxfattribs=lay)
        elif kind == 4:
            pts = [(r3(p[0] + rnd.uniform(-20, 20)), r3(p[1] + rnd.uniform(-20, 20))) for _ in range(5)]
            msp.add_polyline2d(pts, dxfattribs=lay)
        elif kind == 5:
            pts = [(r3(p[0] + 3 * k), r3(p[1] - 2 * k), r3(p[2] + k)) for k in range(4)]
            msp.add_polyline3d(pts, dxfattribs=lay)
        else:
            msp.add_text("LINE" if i % 2 else "EOF", dxfattribs=lay).set_pos(p)


def extrusions(msp, rnd):
    dirs = [(0, 0, -1), (0, 0.6, -0.8), (1, 0, 0), (0, -1, 0), (0.015, 0.01, 1), (0.3, -0.4, 0.866), (-0.7, 0.1, -0.7)]
    for d in dirs:
        n = Vec3(d).normalize()
        n = (r3(n.x), r3(n.y), r3(n.z))
        c = (r3(rnd.uniform(-50, 50)), r3(rnd.uniform(-50, 50)), r3(rnd.uniform(-10, 10)))
        msp.add_arc(c, r3(rnd.uniform(1, 20)), r3(rnd.uniform(0, 180)), r3(rnd.uniform(180, 359)),
                    dxfattribs={"extrusion": n, "layer": "TILTED"})
        msp.add_circle(c, r3(rnd.uniform(1, 20)), dxfattribs={"extrusion": n})


def main():
    outdir = sys.argv[1]
    rnd = random.Random(16)
    for name, build in (("mixed", mixed), ("extrusions", extrusions)):
        doc = ezdxf.new("R12")
        for lay in ("WALLS", "HOLES", "TILTED"):
            doc.layers.add(lay)
        build(doc.modelspace(), rnd)
        path = os.path.join(outdir, name + ".dxf")
        doc.saveas(path)
        with open(os.path.join(outdir, name + ".txt"), "w") as f:
            f.write("\n".join(expected(path)) + "\n")


if __name__ == "__main__":
    main()
