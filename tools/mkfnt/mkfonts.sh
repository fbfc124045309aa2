#!/bin/sh
# Writes the supplied machineable fonts into data/share/FONTS: ROMAN.FNT from the screen's stroke
# font, the others from the Hershey fonts of Debian's hershey-fonts-data (see data/share/FNTACK.TXT).
set -e
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../data/share/FONTS}
src=/usr/share/hershey-fonts
python3 "$here/mkfnt.py" "$here/../../data/share/FONT.ASC" "$out/ROMAN.FNT"
python3 "$here/mkfnt.py" "$src/gothiceng.jhf" "$out/ENGLISH.FNT"
python3 "$here/mkfnt.py" "$src/gothicger.jhf" "$out/GOTHIC.FNT"
python3 "$here/mkfnt.py" "$src/futural.jhf" "$out/HELV.FNT"
python3 "$here/mkfnt.py" "$src/scripts.jhf" "$out/SCRIPT.FNT"
python3 "$here/mkfnt.py" "$src/symbolic.jhf" "$out/SPEC.FNT"
