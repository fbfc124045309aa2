#!/usr/bin/env bash
# A long run of the generated lathe roughing cases: N cases of every tool family (and of the
# profiles with hollows in the floor, each cut with the tool its seed picks) from SEED on,
# each judged as in CI, the families run side by side. Prints every failing case (the first few
# of a family with their findings, the rest by seed) and the counts per family.
#   tools/lathe_longrun.sh N SEED [BUILD_DIR]
# BUILD_DIR (default build/release) must hold a built unit_lathe.
set -uo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 N SEED [BUILD_DIR]" >&2
  exit 2
fi
n=$1
seed=$2
build=${3:-build/release}
cd "$(dirname "$0")/.."
bin="$build/tests/unit_lathe"
if [ ! -x "$bin" ]; then
  echo "$bin not found: build the target unit_lathe first" >&2
  exit 2
fi
case "$n$seed" in
  *[!0-9]*)
    echo "N and SEED must be whole numbers" >&2
    exit 2
    ;;
esac
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
families=(Insert80 Insert55 Insert35 Groover RoundInsert Hollows)
# Each family's cases in LATHE_JOBS pieces (default: two), all run at once.
pieces=${LATHE_JOBS:-2}
per=$(((n + pieces - 1) / pieces))
for f in "${families[@]}"; do
  for ((p = 0; p < pieces; ++p)); do
    first=$((p * per))
    count=$((n - first < per ? n - first : per))
    [ "$count" -gt 0 ] || continue
    DRAFTMILL_CASES=$count DRAFTMILL_SEED=$((seed + first)) "$bin" --gtest_filter="LatheGenerated.$f" \
      >"$out/$f.$p.log" 2>&1 &
  done
done
wait
total=0
for f in "${families[@]}"; do
  failed=0
  for log in "$out/$f".*.log; do
    # The count the test prints when any case fails; none when all pass.
    k=$(sed -n 's/^ *Which is: \([0-9]*\)$/\1/p' "$log" | head -n 1)
    if grep -q "^\[  PASSED  \] 1 test" "$log"; then
      k=0
    elif [ -z "$k" ]; then
      echo "== $f: a piece of the run did not finish" >&2
      tail -n 20 "$log" >&2
      k=$per
    fi
    if [ "$k" -gt 0 ]; then
      echo "== $f"
      grep -E "^seed |^  [a-z]|also failing" "$log" | grep -v "^  failed$"
    fi
    failed=$((failed + k))
  done
  total=$((total + failed))
  printf '%-12s %d of %d cases failed (seeds %s..%s)\n' "$f" "$failed" "$n" "$seed" "$((seed + n - 1))" >>"$out/summary"
done
echo "== counts"
cat "$out/summary"
echo "total: $total of $((n * ${#families[@]})) cases failed"
[ "$total" -eq 0 ]
