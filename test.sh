#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: a short smoke run
# of each fuzz target first, then the whole CTest suite.
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
mv_install_packages
# Warnings fail the test run.
mv_build "$MV_BUILD" -DMV_WERROR=ON -DMV_LIGHT_BUILD=ON

if command -v clang++ >/dev/null; then
  MV_FUZZ_BUILD="${MV_FUZZ_BUILD:-$MV_BUILD-fuzz}"
  CC=clang CXX=clang++ mv_build "$MV_FUZZ_BUILD" -DMV_FUZZ=ON
  "$MV_ROOT/scripts/fuzz-smoke.sh" "$MV_FUZZ_BUILD" "${MV_FUZZ_SECONDS:-3}"
fi

cd "$MV_BUILD"
# CTest lists skipped tests after its summary; repeat the summary so that it
# is the last line of the run.
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
status=0
ctest --output-on-failure -j "$(mv_jobs)" "$@" 2>&1 | tee "$log" || status=$?
grep -E '^[0-9]+% tests passed' "$log" | tail -n 1
exit "$status"
