#!/usr/bin/env python3
"""Fails when a source file includes a header of a folder it may not stand on.

Each library folder stands only on the folders listed for it (and on itself); the programs, the
tests, the fuzz targets and the benchmarks may use every library. A project header is any
#include "folder/..." whose folder is one of the libraries below.
"""
import pathlib
import re
import sys

# The layers, written once: each library and the folders it may include.
STANDS_ON = {
    "platform": [],
    "core": ["platform"],
    "toolpath": ["platform", "core"],
    "ncout": ["platform", "core"],
    "ncread": ["platform", "core"],
    "drafting": ["platform", "core", "toolpath"],
    "machining": ["platform", "core", "toolpath", "drafting", "ncout", "ncread"],
    "app": ["platform", "core", "toolpath", "drafting", "ncout", "ncread", "machining"],
    "print": ["platform", "core"],
    "setup": ["platform", "core", "toolpath", "drafting", "ncout", "ncread", "machining", "print"],
    "dxfexport": ["platform", "core", "print", "setup"],
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/')


def main() -> int:
    root = pathlib.Path(__file__).resolve().parent.parent
    faults = []
    for folder, allowed in STANDS_ON.items():
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp", ".cc"):
                continue
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                used = m.group(1)
                if used == folder or used not in STANDS_ON or used in allowed:
                    continue
                faults.append(f"{path.relative_to(root)}:{number}: {folder}/ may not include {used}/")
    for f in faults:
        print(f)
    if faults:
        print(f"{len(faults)} include(s) against the layers")
        return 1
    print("layers: every include stands on a lower folder")
    return 0


if __name__ == "__main__":
    sys.exit(main())
