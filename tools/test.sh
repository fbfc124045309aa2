#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test: the unit tests, the
# scenarios and the fuzz-corpus replays, then the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then (with clang) each fuzz target for a short run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
# No library folder includes a header of a folder above it.
python3 tools/check_layers.py
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j"$jobs"
ctest --test-dir build/release --output-on-failure -j"$jobs"

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDRAFTMILL_SANITIZE=ON \
      -DDRAFTMILL_BENCH=OFF
cmake --build build/sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j"$jobs"

# With clang, each fuzz target runs for a short while on a copy of its seed folder (the run adds
# the inputs it finds to the copy, never to the sources).
if command -v clang++ >/dev/null 2>&1; then
  CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAFTMILL_FUZZ=ON \
        -DDRAFTMILL_TESTS=ON -DDRAFTMILL_BENCH=OFF -DDRAFTMILL_WINDOW=OFF
  fuzz_targets=()
  for src in fuzz/target_*.cpp; do
    n=$(basename "$src" .cpp)
    fuzz_targets+=("fuzz_${n#target_}")
  done
  cmake --build build/fuzz -j"$jobs" --target "${fuzz_targets[@]}"
  for t in "${fuzz_targets[@]}"; do
    # Absolute paths: a target may work in a folder of its own.
    corpus=$PWD/build/fuzz/corpus/${t#fuzz_}
    rm -rf "$corpus"
    mkdir -p "$corpus"
    cp -r fuzz/corpus/"${t#fuzz_}"/. "$corpus"/
    echo "fuzzing ${t#fuzz_} for 10 seconds"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      build/fuzz/fuzz/"$t" -max_total_time=10 -artifact_prefix="$PWD"/build/fuzz/"$t"- "$corpus" \
      >build/fuzz/"$t".log 2>&1 || { tail -40 build/fuzz/"$t".log; exit 1; }
  done
fi

# The benchmarks are built above; a short run shows they still work.
if [ -x build/release/bench/draftmill_bench ]; then
  build/release/bench/draftmill_bench --benchmark_min_time=0.01 >/dev/null
fi
echo "all tests passed"
