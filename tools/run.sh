#!/usr/bin/env bash
# Builds the game and runs it. Arguments go to the game: tools/run.sh --scene NAME,
# tools/run.sh --bot, tools/run.sh --headless --scene NAME --seconds 10
# (`tools/run.sh --help` lists every option).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/bootstrap.sh
[ -f build/dev/build.ninja ] || cmake --preset dev >/dev/null
cmake --build --preset dev --target skyduel -- --quiet
exec build/dev/src/app/skyduel "$@"
