#!/usr/bin/env bash
# Configures and builds a preset (default: dev). Installs missing packages first.
#   tools/build.sh [PRESET] [CMAKE_OPTION ...]
# Options after the preset (e.g. -DSKYDUEL_WERROR=ON) reconfigure the build
# with them; without any, an existing build is only brought up to date.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-dev}"
[ $# -gt 0 ] && shift
tools/bootstrap.sh
if [ ! -f "build/$preset/build.ninja" ] || [ $# -gt 0 ]; then
  cmake --preset "$preset" "$@" >/dev/null
fi
cmake --build --preset "$preset"
