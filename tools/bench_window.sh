#!/usr/bin/env bash
# Measures the windowed game on Mesa's software renderer in a virtual X
# display: frames per second and the update / physics / render split.
#   tools/bench_window.sh [--scene NAME] [--seconds S] [--window WxH] [--binary PATH]
#   tools/bench_window.sh --battle [--seconds S] [--window WxH] [--binary PATH]
# Defaults: the WINDOW_DEMO scene for 10 s at 1280x720, the dev build's game.
# --battle: wave 5 of wave survival (several enemy jets with smoke, trails,
# missiles and explosions) flown by the pilot bot (invulnerable, so the wave
# goes on) for 25 s, measured twice: with every core, then with the renderer
# held to two (LP_NUM_THREADS=2, taskset -c 0,1).
# The last line of each run is its result as JSON.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
scene="WINDOW_DEMO"; seconds=""; size="1280x720"; binary="${SKYDUEL_BIN:-}"; battle=0
while [ $# -gt 0 ]; do
  case "$1" in
    --scene) [ $# -ge 2 ] || usage; scene="$2"; shift 2 ;;
    --seconds) [ $# -ge 2 ] || usage; seconds="$2"; shift 2 ;;
    --window) [ $# -ge 2 ] || usage; size="$2"; shift 2 ;;
    --binary) [ $# -ge 2 ] || usage; binary="$2"; shift 2 ;;
    --battle) battle=1; shift ;;
    *) echo "bench_window: unknown option $1" >&2; usage ;;
  esac
done
if [ -z "$binary" ]; then
  tools/build.sh dev >/dev/null
  binary=build/dev/src/app/skyduel
fi
command -v xvfb-run >/dev/null || { echo "bench_window: xvfb-run is missing (tools/bootstrap.sh installs it)" >&2; exit 2; }
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"

window() {  # window PREFIX... -- GAME ARGS...: one run of the game under Xvfb on llvmpipe
  local prefix=()
  while [ "$1" != "--" ]; do prefix+=("$1"); shift; done
  shift
  xvfb-run -a -s "-screen 0 ${size}x24" \
    env LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe SDL_AUDIODRIVER=dummy "${prefix[@]}" \
    "$binary" --window "$size" "$@"
}

if [ "$battle" -eq 0 ]; then
  window env -- --scene "$scene" --bench "${seconds:-10}"
  exit
fi

seconds="${seconds:-25}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Waves 1 to 4 are ended at once, so wave 5 starts before the first enemy is due.
{
  echo '{ "actions": ['
  for i in 1 2 3 4; do
    printf '  { "at": 0.1, "do": "call", "object": "/Modes/Waves", "component": "MAINCONTROLLER::wave_manager", "operation": "waveended" }%s\n' "$([ $i -lt 4 ] && echo ,)"
  done
  echo '] }'
} >"$work/wave5.json"
common=(--scene 1MODES_SCENE --set mode=0 --set controlshint=1 --seed 1 --bot --invulnerable
        --data-dir "$work/data" --script "$work/wave5.json" --bench "$seconds")
echo "== wave 5 battle, every core"
window env -- "${common[@]}" | tee "$work/all.txt"
echo "== wave 5 battle, renderer on two cores (LP_NUM_THREADS=2, taskset -c 0,1)"
window env LP_NUM_THREADS=2 taskset -c 0,1 -- "${common[@]}" | tee "$work/two.txt"
fps() { sed -n 's/.*"fps": *\([0-9.]*\).*/\1/p' "$1" | tail -n 1; }
echo "summary: wave 5 at $size: $(fps "$work/all.txt") fps with every core, $(fps "$work/two.txt") fps on two cores"
