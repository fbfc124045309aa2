"""Writes DXF files with ezdxf and, beside each, what ezdxf holds for it in world coordinates.

Usage: ezdxf_write.py OUTDIR. For each case NAME it writes NAME.dxf and NAME.txt; the text has
one line per drawing entity the import is expected to give, in file order, fields parted by tabs:
  POINT layer x y z
  LINE layer x1 y1 z1 x2 y2 z2
  CIRCLE layer cx cy cz r
  ARC layer cx cy cz r sx sy sz ex ey ez      (centre, start and end point in world coordinates)
a line "LAYER name" where the import meets a layer name on an entity it skips (a mesh), and the
last lines "SKIPPED n" (entities of other types and meshes), "STRAIGHTENED n" (bulged polyline
sides that come in straight) and "ERROR n" (1 for a file cut short). Numbers are what ezdxf reads
back from the saved file, never what was asked for. Usage: ezdxf_write.py OUTDIR SEED.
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


def expected(path, cut=False):
    doc = ezdxf.readfile(path)
    out, skipped, straightened = [], 0, 0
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
        elif t == "POLYLINE" and (e.is_poly_face_mesh or e.is_polygon_mesh):
            out.append(f"LAYER\t{lay}")
            skipped += 1
        elif t == "POLYLINE":
            verts = list(e.vertices)
            if e.is_2d_polyline:
                # Object coordinates at the polyline's elevation, through its extrusion.
                ocs = OCS(e.dxf.extrusion)
                z = e.dxf.elevation.z if e.dxf.hasattr("elevation") else None
                pts = [ocs.to_wcs(v.dxf.location.replace(z=z) if z is not None else v.dxf.location) for v in verts]
            else:
                pts = [v.dxf.location for v in verts]
            bulges = [v.dxf.bulge if v.dxf.hasattr("bulge") else 0.0 for v in verts]
            sides = [(k - 1, k) for k in range(1, len(pts))]
            if e.is_closed and len(pts) >= 2:
                sides.append((len(pts) - 1, 0))
            for a, b in sides:
                out.append(f"LINE\t{lay}\t" + fmt(*pts[a], *pts[b]))
                if bulges[a] != 0.0:
                    straightened += 1
        else:
            skipped += 1
    out.append(f"SKIPPED\t{skipped}")
    out.append(f"STRAIGHTENED\t{straightened}")
    out.append(f"ERROR\t{1 if cut else 0}")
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


def attribs(rnd, layers, version):
    a = {"layer": rnd.choice(layers), "color": rnd.randint(1, 255), "linetype": rnd.choice(["DASHED", "CENTER", "BYLAYER"])}
    if version != "R12":
        a["lineweight"] = rnd.choice([13, 25, 50])
    if version >= "R2004" and rnd.random() < 0.3:
        a["true_color"] = rnd.randint(0, 0xFFFFFF)
    return a


def rpt(rnd, z=5.0):
    return (r3(rnd.uniform(-500, 500)), r3(rnd.uniform(-500, 500)), r3(rnd.uniform(-z, z)))


def unit(rnd):
    while True:
        v = Vec3(rnd.uniform(-1, 1), rnd.uniform(-1, 1), rnd.uniform(-1, 1))
        if 0.2 < v.magnitude <= 1.0:
            n = v.normalize()
            return (n.x, n.y, n.z)


def long_entities(doc, rnd, version):
    """Every kind the import takes, with the groups of today's writers, and what it skips."""
    msp = doc.modelspace()
    layers = ["0", "WALLS", "HOLES", "MIRROR"]
    for i in range(240):
        kind = i % 12
        a = attribs(rnd, layers, version)
        p = rpt(rnd)
        if kind == 0:
            msp.add_line(p, rpt(rnd), dxfattribs=a)
        elif kind == 1:
            msp.add_arc(p, r3(rnd.uniform(0.5, 40)), r3(rnd.uniform(0, 359)), r3(rnd.uniform(0, 359)), dxfattribs=a)
        elif kind == 2:
            # A mirrored arc: its extrusion points down.
            a["extrusion"] = (0, 0, -1)
            msp.add_arc(p, r3(rnd.uniform(0.5, 40)), r3(rnd.uniform(0, 359)), r3(rnd.uniform(0, 359)), dxfattribs=a)
        elif kind == 3:
            a["extrusion"] = unit(rnd) if i % 2 else (0, 0, -1)
            msp.add_circle(p, r3(rnd.uniform(0.5, 40)), dxfattribs=a)
        elif kind == 4:
            msp.add_point(p, dxfattribs=a)
        elif kind == 5:
            # Closed 2-D polylines, plain and mirrored or tilted, at an elevation.
            if i % 3:
                a["extrusion"] = (0, 0, -1) if i % 3 == 1 else unit(rnd)
            a["elevation"] = (0, 0, r3(rnd.uniform(-20, 20)))
            pts = [(r3(p[0] + rnd.uniform(-30, 30)), r3(p[1] + rnd.uniform(-30, 30))) for _ in range(rnd.randint(3, 7))]
            msp.add_polyline2d(pts, close=i % 2 == 0, dxfattribs=a)
        elif kind == 6:
            # Bulged sides.
            pts = [(r3(p[0] + rnd.uniform(-30, 30)), r3(p[1] + rnd.uniform(-30, 30))) for _ in range(4)]
            pl = msp.add_polyline2d(pts, close=i % 2 == 1, dxfattribs=a)
            for v in pl.vertices:
                if rnd.random() < 0.6:
                    v.dxf.bulge = r3(rnd.uniform(-1, 1)) or 0.5
        elif kind == 7:
            pts = [(r3(p[0] + 3 * k), r3(p[1] - 2 * k), r3(p[2] + k)) for k in range(4)]
            msp.add_polyline3d(pts, close=i % 2 == 0, dxfattribs=a)
        elif kind == 8:
            # A polyface mesh: vertex records and face records, none of them lines.
            f = msp.add_polyface(dxfattribs=a)
            q = [Vec3(p) + Vec3(d) for d in ((0, 0, 0), (10, 0, 0), (10, 10, 0), (0, 10, 0), (5, 5, 8))]
            f.append_faces([[q[0], q[1], q[2], q[3]], [q[0], q[1], q[4]], [q[2], q[3], q[4]]])
        elif kind == 9:
            m = msp.add_polymesh((3, 3), dxfattribs=a)
            for u in range(3):
                for v in range(3):
                    m.set_mesh_vertex((u, v), (p[0] + u * 5, p[1] + v * 5, r3(rnd.uniform(-3, 3))))
        elif kind == 10:
            msp.add_text("LINE" if i % 2 else "EOF", dxfattribs=a).set_pos(p)
        elif version != "R12":
            msp.add_lwpolyline([(p[0], p[1]), (p[0] + 5, p[1])], dxfattribs=a)
        else:
            msp.add_solid([(p[0], p[1]), (p[0] + 5, p[1]), (p[0], p[1] + 5)], dxfattribs=a)


def drop_vertex_flags(path):
    """The other vertex form: vertices that carry no group 70 (written by other programs)."""
    with open(path) as f:
        lines = f.read().split("\n")
    out, in_vertex, i = [], False, 0
    while i + 1 < len(lines):
        code, value = lines[i], lines[i + 1]
        if code.strip() == "0":
            in_vertex = value.strip() == "VERTEX"
        if not (in_vertex and code.strip() == "70"):
            out += [code, value]
        i += 2
    with open(path, "w") as f:
        f.write("\n".join(out + lines[i:]))


def cut_short(src, dst, blank):
    """The file stopped after the last entity's groups: its final 0 and what follows are lost."""
    with open(src) as f:
        lines = f.read().split("\n")
    k = 0
    while not (lines[k].strip() == "2" and lines[k + 1].strip() == "ENTITIES"):
        k += 2
    while not (lines[k].strip() == "0" and lines[k + 1].strip() == "ENDSEC"):
        k += 2
    with open(dst, "w") as f:
        f.write("\n".join(lines[:k]) + ("\n\n" if blank else "\n"))


def simple(doc, rnd, version):
    msp = doc.modelspace()
    for i in range(30):
        a = attribs(rnd, ["0", "A"], version)
        if i % 3 == 0:
            msp.add_line(rpt(rnd), rpt(rnd), dxfattribs=a)
        elif i % 3 == 1:
            msp.add_arc(rpt(rnd), r3(rnd.uniform(1, 9)), r3(rnd.uniform(0, 359)), r3(rnd.uniform(0, 359)), dxfattribs=a)
        else:
            msp.add_point(rpt(rnd), dxfattribs=a)


def main():
    outdir = sys.argv[1]
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 16
    rnd = random.Random(seed)

    def save(name, version, build, post=None):
        doc = ezdxf.new(version, setup=True)
        for lay in ("WALLS", "HOLES", "TILTED", "MIRROR", "A"):
            doc.layers.add(lay)
        build(doc, rnd, version)
        path = os.path.join(outdir, name + ".dxf")
        doc.saveas(path)
        if post:
            post(path)
        return path

    def write(name, lines):
        with open(os.path.join(outdir, name + ".txt"), "w") as f:
            f.write("\n".join(lines) + "\n")

    for name, build in (("mixed", lambda d, r, v: mixed(d.modelspace(), r)),
                        ("extrusions", lambda d, r, v: extrusions(d.modelspace(), r))):
        write(name, expected(save(name, "R12", build)))
    for version in ("R12", "R2000", "R2018"):
        name = "long_" + version
        write(name, expected(save(name, version, long_entities)))
    name = "plain_vertices"
    write(name, expected(save(name, "R12", long_entities, drop_vertex_flags)))
    for version in ("R12", "R2018"):
        for blank in (False, True):
            src = save("whole_" + version, version, simple)
            name = "cut_" + version + ("_blank" if blank else "")
            cut_short(src, os.path.join(outdir, name + ".dxf"), blank)
            write(name, expected(src, cut=True))


if __name__ == "__main__":
    main()
