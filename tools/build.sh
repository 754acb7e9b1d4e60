#!/usr/bin/env bash
# Configures and builds a preset (default: dev). Installs missing packages first.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-dev}"
tools/bootstrap.sh
[ -f "build/$preset/build.ninja" ] || cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
