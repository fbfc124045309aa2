#!/bin/sh
# A long run of the generated tool path cases: N shapes per command (AUTO pocket, MANUAL pocket,
# the parallel lines of each alone, hatch) from SEED, every case judged, every failure told with
# its seed and family, then the count per command.
#   tools/toolpath_longrun.sh N SEED     (BUILD names the build tree, build/release by default)
# A failing seed reruns alone: DRAFTMILL_SEED=<seed> DRAFTMILL_CASES=1 unit_millgeo
#   --gtest_filter='GeneratedToolPath.*'
set -u
if [ $# -ne 2 ]; then
  echo "usage: $0 N SEED" >&2
  exit 2
fi
n=$1
seed=$2
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$here/build/release}
prog=$build/tests/unit_millgeo
if [ ! -x "$prog" ]; then
  echo "$prog is not built (cmake --build $build --target unit_millgeo)" >&2
  exit 2
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
DRAFTMILL_CASES=$n DRAFTMILL_SEED=$seed DRAFTMILL_TELL_ALL=1 \
  "$prog" --gtest_filter='GeneratedToolPath.*' >"$log" 2>&1
status=$?
# Each failure: its heading line (command, seed, family, parameters) and its first finding.
grep -A1 -E '^(AUTO pocket|MANUAL pocket|AUTO pocket lines|MANUAL pocket lines|hatch): seed ' "$log" | grep -v '^--$'
echo
total=0
for what in "AUTO pocket" "MANUAL pocket" "AUTO pocket lines" "MANUAL pocket lines" "hatch"; do
  k=$(grep -c "^$what: seed " "$log")
  total=$((total + k))
  echo "$what: $k of $n cases failed (seeds $seed to $((seed + n - 1)))"
done
grep -E '^\[ +(FAILED|OK) +\] GeneratedToolPath' "$log" | grep -v 'listed below'
if [ "$total" -ne 0 ] || [ "$status" -ne 0 ]; then exit 1; fi
exit 0
