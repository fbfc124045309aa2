#!/usr/bin/env bash
# The long run of the generated offset cases: N shapes from SEED on, every judge, the refusals
# included. Prints the failing cases (seed and family) and the counts.
#   tools/offset_longrun.sh N SEED [BUILD_DIR]
set -euo pipefail
n=${1:?usage: offset_longrun.sh N SEED [BUILD_DIR]}
seed=${2:?usage: offset_longrun.sh N SEED [BUILD_DIR]}
build=${3:-$(dirname "$0")/../build/release}
bin="$build/tests/unit_millgeo"
[ -x "$bin" ] || { echo "no $bin: build the unit_millgeo target first" >&2; exit 2; }
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
DRAFTMILL_CASES="$n" DRAFTMILL_SEED="$seed" "$bin" \
  --gtest_filter='GeneratedOffset.RefusedOnlyWhereNothingIsLeft' >"$log" 2>&1 || status=$?
grep -A3 '^seed ' "$log" | grep -v -e '^--$' -e 'Failure$' -e '^Failed$' || true
grep '^generated offsets:' "$log" || { cat "$log"; exit 2; }
exit "$status"
