#!/usr/bin/env bash
# The Debian packages the build and the tests need.
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config python3 libsdl2-dev zlib1g-dev
      libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth clang libclang-rt-14-dev
      libdxflib-dev python3-ezdxf libpolyclipping-dev ccache)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
# LinuxCNC's stand-alone G-code interpreter (rs274) judges the NC programs in the tests and is
# the peer of the NC benchmarks; its recommended packages would pull in a whole desktop.
if ! dpkg-query -W -f='${Status}' linuxcnc-uspace 2>/dev/null | grep -q "install ok installed"; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends linuxcnc-uspace
fi
