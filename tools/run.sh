#!/usr/bin/env bash
# Builds and runs the game. Arguments go to the game, e.g. --headless --scene NAME.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/build.sh dev >/dev/null
exec build/dev/src/app/skyduel "$@"
