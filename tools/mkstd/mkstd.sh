#!/bin/sh
# Builds the standard-drawing writer against the project's libraries in BUILD (default build)
# and writes STD1.DGN to STD8.DGN and TURNTOOL.DGN into data/share.
set -e
cd "$(dirname "$0")/../.."
build=${1:-build}
cmake --build "$build" --target core toolpath drafting ncout ncread machining platform
${CXX:-c++} -std=c++20 -O1 -Wall -Wextra -I. tools/mkstd/mkstd.cpp \
  -Wl,--start-group "$build/core/libcore.a" "$build/toolpath/libtoolpath.a" \
  "$build/drafting/libdrafting.a" "$build/ncout/libncout.a" "$build/ncread/libncread.a" \
  "$build/machining/libmachining.a" "$build/platform/libplatform.a" -Wl,--end-group -o "$build/mkstd"
"$build/mkstd" data/share
