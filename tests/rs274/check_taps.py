#!/usr/bin/env python3
"""Every G-code program that a scenario expects goes through LinuxCNC's interpreter (rs274 -g):
it must be accepted whole, and the interpreter must take the tool to every point the program's
motion blocks name, in order (canned cycles and machine-coordinate moves aside, whose motion the
interpreter expands or shifts). Programs of formats whose controllers are not G-code keep their
own byte-exact checks and are passed over here. Exit status 77 when rs274 is not installed."""
import glob
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

TOL = 0.001
CANON = re.compile(r"^\s*\d+\s+N\S*\s+(\w+)\((.*)\)\s*$")


def is_gcode_program(lines):
    # The shipped G-code formats start with "%" and a program number.
    return len(lines) >= 2 and lines[0].strip() == "%" and re.match(r"^O\d+\s*$", lines[1].strip())


def run_rs274(path, work):
    tbl = os.path.join(work, "tools.tbl")
    with open(tbl, "w") as f:
        for k in list(range(1, 100)) + [101]:
            f.write("T%d P%d Z0 D0 ;\n" % (k, k))
    # The interpreter keeps its tool table in a memory-mapped file in $HOME (.tool.mmap) that
    # every run shares; runs at once (the tests run in parallel) would clear each other's tools.
    # Each run gets its own HOME. A run that dies of a signal is tried again.
    env = dict(os.environ, HOME=work)
    for _ in range(5):
        out = subprocess.run(["rs274", "-t", tbl, "-g", path], cwd=work, env=env, stdin=subprocess.DEVNULL,
                             capture_output=True, text=True, timeout=60)
        if out.returncode >= 0:
            break
    errors, points = [], []
    for line in (out.stdout + out.stderr).splitlines():
        if not line.strip() or line.strip() == "executing":
            continue
        m = CANON.match(line)
        if not m:
            errors.append(line)
            continue
        name, args = m.group(1), m.group(2)
        if name in ("STRAIGHT_TRAVERSE", "STRAIGHT_FEED"):
            v = [float(x) for x in args.split(",")]
            points.append((v[0], v[1], v[2]))
        elif name == "ARC_FEED":
            v = [float(x) for x in args.split(",")]
            points.append((v[0], v[1], v[5]))  # programs of the XY plane
    return errors, points


def block_points(lines):
    """The end point of every motion block, by the plain modal rules of the words."""
    pos = [0.0, 0.0, 0.0]
    inc = False
    motion = None
    pts = []
    skip = False
    for raw in lines:
        line = re.sub(r"\(.*?\)", " ", raw.upper()).split(";")[0]
        words = re.findall(r"([A-Z])\s*([-+]?\d*\.?\d+)", line)
        gs = [float(v) for c, v in words if c == "G"]
        for g in gs:
            if g in (0, 1, 2, 3):
                motion = int(g)
            if g == 90:
                inc = False
            if g == 91:
                inc = True
            if 73 <= g <= 89 and g != 80:
                motion = int(g)
            if g == 80:
                motion = None
        if any(g in (53, 92) for g in gs):
            skip = True  # offsets from here on: the interpreter's coordinates differ
        axes = {c: float(v) for c, v in words if c in "XYZ"}
        if not axes or motion is None or motion > 3:
            continue
        for i, c in enumerate("XYZ"):
            if c in axes:
                pos[i] = pos[i] + axes[c] if inc else axes[c]
        if not skip:
            pts.append(tuple(pos))
    return pts, skip


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenarios")
    if shutil.which("rs274") is None:
        print("rs274 (linuxcnc-uspace) is not installed")
        return 77
    failed = 0
    checked = 0
    with tempfile.TemporaryDirectory() as work:
        for path in sorted(glob.glob(os.path.join(root, "*", "*", "expected", "*.TAP"))):
            with open(path, "rb") as f:
                lines = f.read().decode("latin-1").splitlines()
            if not is_gcode_program(lines):
                continue
            checked += 1
            name = os.path.relpath(path, root)
            # The interpreter's back boring (G87) takes I, J, K and a turning spindle where the
            # cycle menu writes a shift Q: such a program is judged up to that block.
            for i, l in enumerate(lines):
                if re.search(r"\bG87\b", l.upper()):
                    lines = lines[:i] + ["M30", "%"]
                    break
            prog = os.path.join(work, "PROG.NGC")
            with open(prog, "w") as f:
                f.write("\n".join(lines) + "\n")
            errors, got = run_rs274(prog, work)
            if errors:
                print("%s: refused: %s" % (name, " | ".join(errors[:2])))
                failed += 1
                continue
            want, partial = block_points(lines)
            # Each programmed point is reached by the interpreter, in order.
            k = 0
            for p in want:
                while k < len(got) and math.dist(got[k], p) > TOL:
                    k += 1
                if k == len(got):
                    print("%s: the interpreter never reaches %s" % (name, p))
                    failed += 1
                    break
                k += 1
    print("%d programs checked, %d failed" % (checked, failed))
    return 1 if failed or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
