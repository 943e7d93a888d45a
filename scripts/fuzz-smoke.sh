#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a few seconds each.
# Usage: fuzz-smoke.sh <fuzz build dir> [seconds]
set -uo pipefail
dir="$1"; secs="${2:-3}"
root="$(cd "$(dirname "$0")/.." && pwd)"
failed=0
for f in "$dir"/fuzz/fuzz_*; do
  # Qt's generated-code folders share the targets' prefix.
  [ -f "$f" ] && [ -x "$f" ] || continue
  name="$(basename "$f")"
  corpus="$root/fuzz/corpus/${name#fuzz_}"
  work="$(mktemp -d)"
  [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
  # A fixed seed keeps the test run repeatable; long runs by hand explore.
  if "$f" -seed=1 -max_total_time="$secs" -rss_limit_mb=2048 "$work" >"$work.log" 2>&1; then
    echo "fuzz smoke: $name ok"
  else
    echo "fuzz smoke: $name FAILED"; tail -n 40 "$work.log"; failed=1
  fi
  rm -rf "$work" "$work.log"
done
exit $failed
