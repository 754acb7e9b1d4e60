#!/usr/bin/env bash
# Renders a scene in a virtual X display with Mesa's software renderer and
# writes a PNG, for machines without a display (CI, servers).
#   tools/screenshot.sh OUT.png [--binary PATH] [any option of the window]
# Every option of `skyduel` goes to the game (--scene, --frames, --window,
# --set key=value, --data-dir, --seed, --script, --bot, --log-level, ...;
# `skyduel --help` lists them). Defaults: the WINDOW_DEMO scene, 120 frames,
# 1280x720, the dev build's game.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
[ $# -ge 1 ] || usage
case "$1" in -*) usage ;; esac
out="$1"; shift
scene="WINDOW_DEMO"; frames=120; size="1280x720"; binary="${SKYDUEL_BIN:-}"; game=()
while [ $# -gt 0 ]; do
  case "$1" in
    --scene|--frames|--window|--binary)
      [ $# -ge 2 ] || { echo "screenshot: $1 needs a value" >&2; usage; }
      case "$1" in
        --scene) scene="$2" ;; --frames) frames="$2" ;; --window) size="$2" ;; --binary) binary="$2" ;;
      esac
      shift 2 ;;
    --scene=*) scene="${1#*=}"; shift ;;
    --frames=*) frames="${1#*=}"; shift ;;
    --window=*) size="${1#*=}"; shift ;;
    --binary=*) binary="${1#*=}"; shift ;;
    --screenshot|--screenshot=*|--headless|--bench|--bench=*)
      echo "screenshot: $1 is not for a screenshot" >&2; exit 2 ;;
    *) game+=("$1"); shift ;;
  esac
done
if [ -z "$binary" ]; then
  for candidate in build/dev/src/app/skyduel build/window/src/app/skyduel; do
    if [ -x "$candidate" ]; then binary="$candidate"; break; fi
  done
fi
[ -n "$binary" ] && [ -x "$binary" ] || { echo "screenshot: no game binary (build it, or pass --binary)" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "screenshot: xvfb-run is missing (tools/bootstrap.sh installs it)" >&2; exit 2; }
[[ "$size" =~ ^[0-9]+x[0-9]+$ ]] || { echo "screenshot: --window needs WxH, got \"$size\"" >&2; exit 2; }

# llvmpipe whatever GPU the machine has; no sound device needed.
exec xvfb-run -a -s "-screen 0 ${size}x24" \
  env LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe SDL_AUDIODRIVER=dummy \
  "$binary" --scene "$scene" --window "$size" --screenshot "$out" --frames "$frames" "${game[@]}"
