#!/usr/bin/env bash
# Measures the windowed game on Mesa's software renderer in a virtual X
# display: frames per second and the update / physics / render split.
#   tools/bench_window.sh [--scene NAME] [--seconds S] [--window WxH] [--binary PATH]
# Defaults: the WINDOW_DEMO scene for 10 s at 1280x720, the dev build's game.
# The last line is the result as JSON.
set -euo pipefail
cd "$(dirname "$0")/.."

scene="WINDOW_DEMO"; seconds=10; size="1280x720"; binary="${SKYDUEL_BIN:-}"
while [ $# -gt 0 ]; do
  case "$1" in
    --scene) scene="$2"; shift 2 ;;
    --seconds) seconds="$2"; shift 2 ;;
    --window) size="$2"; shift 2 ;;
    --binary) binary="$2"; shift 2 ;;
    *) echo "bench_window: unknown option $1" >&2; sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
if [ -z "$binary" ]; then
  tools/build.sh dev >/dev/null
  binary=build/dev/src/app/skyduel
fi
command -v xvfb-run >/dev/null || { echo "bench_window: xvfb-run is missing (tools/bootstrap.sh installs it)" >&2; exit 2; }
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
exec xvfb-run -a -s "-screen 0 ${size}x24" \
  env LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe SDL_AUDIODRIVER=dummy \
  "$binary" --scene "$scene" --window "$size" --bench "$seconds"
