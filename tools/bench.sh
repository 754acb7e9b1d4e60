#!/usr/bin/env bash
# Builds the optimised benchmark programs and runs them (or the ones named).
#   tools/bench.sh              every bench_* program
#   tools/bench.sh runtime      only bench_runtime
set -euo pipefail
cd "$(dirname "$0")/.."
tools/bootstrap.sh
[ -f build/bench/build.ninja ] || cmake -S . -B build/bench -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DSKYDUEL_BUILD_TESTS=OFF -DSKYDUEL_BUILD_WINDOW=OFF >/dev/null
cmake --build build/bench
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for f in build/bench/bench/bench_*; do [ -x "$f" ] && names+=("$(basename "$f" | sed 's/^bench_//')"); done
fi
for n in "${names[@]}"; do
  echo "== bench_$n"
  "build/bench/bench/bench_$n" --benchmark_min_time=0.2
done
