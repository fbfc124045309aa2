#!/usr/bin/env bash
# Builds draftmill, prepares a working folder ./run holding every data file it reads, and starts
# it there in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build/app -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAFTMILL_TESTS=OFF \
      -DDRAFTMILL_BENCH=OFF
cmake --build build/app
cmake --install build/app --prefix build/app-install >/dev/null
mkdir -p run
cp -rn build/app-install/share/draftmill/. run/
cd run
exec ../build/app-install/bin/draftmill
