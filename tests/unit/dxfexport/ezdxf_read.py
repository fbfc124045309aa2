"""Reads DXF files with ezdxf and says what they hold in world coordinates.

Usage: ezdxf_read.py FILE... For each file: a line "FILE name", a line "AUDIT errors" with the
number of errors ezdxf's audit finds, then one line per entity of the modelspace, fields parted by
tabs:
  POINT x y z
  LINE x1 y1 z1 x2 y2 z2
  CIRCLE cx cy cz r nx ny nz                 (centre in world coordinates, extrusion)
  ARC cx cy cz r nx ny nz sx sy sz mx my mz ex ey ez   (start, middle and end point, world)
"""
import math
import sys

import ezdxf
from ezdxf.math import OCS, Vec3


def fmt(*vals):
    return "\t".join(f"{v:.9g}" for v in vals)


def arc_point(e, deg):
    c = e.dxf.center
    a = math.radians(deg)
    return OCS(e.dxf.extrusion).to_wcs(Vec3(c.x + e.dxf.radius * math.cos(a), c.y + e.dxf.radius * math.sin(a), c.z))


def main():
    for path in sys.argv[1:]:
        print(f"FILE\t{path}")
        doc = ezdxf.readfile(path)
        auditor = doc.audit()
        print(f"AUDIT\t{len(auditor.errors)}")
        for e in doc.modelspace():
            t = e.dxftype()
            if t == "POINT":
                print("POINT\t" + fmt(*e.dxf.location))
            elif t == "LINE":
                print("LINE\t" + fmt(*e.dxf.start, *e.dxf.end))
            elif t in ("CIRCLE", "ARC"):
                n = Vec3(e.dxf.extrusion).normalize()
                c = OCS(e.dxf.extrusion).to_wcs(e.dxf.center)
                head = fmt(*c, e.dxf.radius, *n)
                if t == "CIRCLE":
                    print("CIRCLE\t" + head)
                else:
                    s, en = e.dxf.start_angle, e.dxf.end_angle
                    sweep = (en - s) % 360.0
                    print("ARC\t" + head + "\t" + fmt(*arc_point(e, s), *arc_point(e, s + sweep / 2), *arc_point(e, s + sweep)))
            else:
                print(t)


if __name__ == "__main__":
    main()
