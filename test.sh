#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: a short smoke run
# of each fuzz target and the clang sanitizer build of the edit actions'
# tests and the score views' gesture test first, then the whole CTest suite.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
mv_install_packages
# Warnings fail the test run; so does a name defined twice in the program
# (the link-time check of MV_ODR_CHECK).
mv_build "$MV_BUILD" -DMV_WERROR=ON -DMV_LIGHT_BUILD=ON -DMV_ODR_CHECK=ON

# The fuzz build holds the edit actions' tests and the score views' gesture
# test too, built by clang under the address and undefined-behaviour
# sanitizers: they run here, the whole suite's gcc build below.
clang_status=0
if command -v clang++ >/dev/null; then
  MV_FUZZ_BUILD="${MV_FUZZ_BUILD:-$MV_BUILD-fuzz}"
  CC=clang CXX=clang++ mv_build "$MV_FUZZ_BUILD" -DMV_FUZZ=ON
  "$MV_ROOT/scripts/fuzz-smoke.sh" "$MV_FUZZ_BUILD" "${MV_FUZZ_SECONDS:-3}"
  # Only the summary when they pass; everything when one fails.
  clang_log="$(mktemp)"
  if ctest --test-dir "$MV_FUZZ_BUILD" --output-on-failure -j "$(mv_jobs)" >"$clang_log" 2>&1; then
    echo "clang sanitizer build's tests: $(grep -E '^[0-9]+% tests passed' "$clang_log")"
  else
    clang_status=$?
    cat "$clang_log"
  fi
  rm -f "$clang_log"
fi

cd "$MV_BUILD"
# CTest lists skipped tests after its summary; repeat the summary so that it
# is the last line of the run.
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
status=0
ctest --output-on-failure -j "$(mv_jobs)" "$@" 2>&1 | tee "$log" || status=$?
grep -E '^[0-9]+% tests passed' "$log" | tail -n 1
[ "$status" -ne 0 ] || status="$clang_status"
exit "$status"
