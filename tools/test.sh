#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test: the unit tests, the
# scenarios and the fuzz-corpus replays, then the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j"$jobs"
ctest --test-dir build/release --output-on-failure -j"$jobs"

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDRAFTMILL_SANITIZE=ON \
      -DDRAFTMILL_BENCH=OFF
cmake --build build/sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j"$jobs"

# The benchmarks are built above; a short run shows they still work.
if [ -x build/release/bench/draftmill_bench ]; then
  build/release/bench/draftmill_bench --benchmark_min_time=0.01 >/dev/null
fi
echo "all tests passed"
