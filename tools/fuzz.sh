#!/usr/bin/env bash
# Runs the libFuzzer targets of fuzz/ (built in the sanitize preset).
#   tools/fuzz.sh                      every target, 60 s each
#   tools/fuzz.sh wav --seconds 600    one target for ten minutes
#   tools/fuzz.sh --list               the targets
# Each target starts from its seeds in fuzz/corpus/TARGET (every seed is run
# first: a seed that fails is a regression), with the words of its format from
# fuzz/TARGET.dict when there is one, and keeps what it learns in
# build/sanitize/fuzz-corpus/TARGET. A crash, a sanitizer report, a leak, an
# input slower than 10 s or over 2 GB of memory stops the target; the input is
# kept in build/sanitize/fuzz-artifacts/TARGET/ and the exit code is 1.
# Extra libFuzzer options follow "--", e.g. tools/fuzz.sh script -- -jobs=4.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
only=""
list=0
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="${2:?--seconds needs a number}"; shift 2 ;;
    --list) list=1; shift ;;
    --) shift; extra=("$@"); break ;;
    -h|--help) sed -n '2,/^set -/p' "$0" | grep '^#' | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) only="$1"; shift ;;
  esac
done
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
  echo "fuzz.sh: --seconds needs a whole number of seconds, at least 1 (got '$seconds')" >&2
  exit 2
fi

targets=()
for f in fuzz/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
if [ "$list" -eq 1 ]; then printf '%s\n' "${targets[@]}"; exit 0; fi
if [ -n "$only" ]; then
  if [[ " ${targets[*]} " != *" $only "* ]]; then
    echo "fuzz.sh: no fuzz target '$only'; the targets are: ${targets[*]}" >&2
    exit 2
  fi
  targets=("$only")
fi

build=build/sanitize
tools/bootstrap.sh
[ -f "$build/build.ninja" ] || cmake --preset sanitize >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer

failed=()
for t in "${targets[@]}"; do
  work="$build/fuzz-corpus/$t"
  artifacts="$build/fuzz-artifacts/$t"
  mkdir -p "$work" "$artifacts"
  log="$build/fuzz-$t.log"
  dict=()
  [ -f "fuzz/$t.dict" ] && dict=(-dict="fuzz/$t.dict")
  echo "== fuzz $t for $seconds s (log: $log)"
  if "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$artifacts/" "${dict[@]}" "${extra[@]}" \
      "$work" "fuzz/corpus/$t" >"$log" 2>&1; then
    grep -E "^Done " "$log" | sed "s/^/   /" || true
  else
    echo "   FAULT: $t stopped on an input; the report:"
    grep -E "ERROR|runtime error|SUMMARY|skyduel fuzz|Test unit written|Running: " "$log" \
      | head -n 12 | sed 's/^/   /'
    echo "   reproduce: $build/fuzz/fuzz_$t $artifacts/<input>"
    failed+=("$t")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: faults in ${failed[*]}"
  exit 1
fi
echo "fuzz.sh: ${#targets[@]} targets, no fault in $seconds s each"
