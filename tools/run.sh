#!/usr/bin/env bash
# Builds draftmill, prepares a working folder ./run holding every data file it reads, and starts
# it there in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAFTMILL_TESTS=OFF \
      -DDRAFTMILL_BENCH=OFF
cmake --build build/release
cmake --install build/release --prefix build/install >/dev/null
mkdir -p run
cp -rn build/install/share/draftmill/. run/
cd run
exec ../build/install/bin/draftmill
