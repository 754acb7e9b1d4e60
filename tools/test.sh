#!/usr/bin/env bash
# The whole test run, as CI runs it (.ci/run):
#   1. the ordinary build (g++, preset dev) and every test;
#   2. the sanitizer build (clang 14 with AddressSanitizer and
#      UndefinedBehaviorSanitizer, preset sanitize) and every test again;
#   3. every fuzz target for a bounded time (tools/fuzz.sh).
# Both builds treat warnings as errors. Arguments go to both ctest runs
# (e.g. tools/test.sh -R Wave). SKYDUEL_TEST_PRESETS="dev" runs only the
# ordinary build; SKYDUEL_FUZZ_SECONDS sets each fuzz target's time (default
# 30; 0 skips fuzzing).
set -uo pipefail
cd "$(dirname "$0")/.."
tools/bootstrap.sh || exit 1

presets=(${SKYDUEL_TEST_PRESETS:-dev sanitize})
fuzz_seconds="${SKYDUEL_FUZZ_SECONDS:-30}"
results=()
status=0
stamp() { date +%s; }

for preset in "${presets[@]}"; do
  echo "== test.sh: building $preset"
  start=$(stamp)
  if ! tools/build.sh "$preset" -DSKYDUEL_WERROR=ON; then
    results+=("$preset: the build failed")
    status=1
    continue
  fi
  built=$(stamp)
  echo "== test.sh: testing $preset"
  if ctest --preset "$preset" "$@"; then
    outcome="passed"
  else
    outcome="FAILED"
    status=1
  fi
  results+=("$preset: tests $outcome (build $((built - start)) s, tests $(($(stamp) - built)) s)")
done

if [ "$fuzz_seconds" != "0" ] && [[ " ${presets[*]} " == *" sanitize "* ]]; then
  echo "== test.sh: fuzzing every target for $fuzz_seconds s"
  start=$(stamp)
  if tools/fuzz.sh --seconds "$fuzz_seconds"; then
    outcome="no fault found"
  else
    outcome="FAULT FOUND (see above)"
    status=1
  fi
  results+=("fuzz: $outcome ($(($(stamp) - start)) s)")
fi

echo "== test.sh summary"
printf '  %s\n' "${results[@]}"
exit $status
