#!/usr/bin/env bash
# Times MuseScore 3's PDF export of a Standard MIDI File against
# bench_score_pdf on the same file and prints both times, their ratio and
# both page counts.  bench_score_pdf runs with --pdf-only: like MuseScore's
# run it reads the file, lays the score out and writes the PDF, and does not
# go on to its SVG and multi-layout figures.  Each program runs RUNS times
# (default 3) and its best wall-clock time counts, so that a busy machine
# disturbs the figures less; the processor time (user + system) of that run
# and the median wall-clock time are printed too.
# Usage: bench/compare_score_pdf.sh [file.mid] [build folder]
# Without a file the 100-page test song's MIDI file is used.
set -euo pipefail

build="${2:-$(dirname "$0")/../build}"
mid="${1:-$build/fixtures/pages100.mid}"
runs="${RUNS:-3}"
bench="$build/bench/bench_score_pdf"
[ -f "$mid" ] || { echo "no such file: $mid" >&2; exit 2; }
[ -x "$bench" ] || { echo "bench_score_pdf is not built in $build" >&2; exit 2; }
command -v mscore3 >/dev/null || { echo "mscore3 not found (Debian package musescore3)" >&2; exit 2; }
command -v pdfinfo >/dev/null || { echo "pdfinfo not found (Debian package poppler-utils)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time not found (Debian package time)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# best <name> <command...>: runs the command $runs times; sets best_ms and
# cpu_ms of the fastest run and median_ms of all runs.
best() {
  local name="$1"; shift
  best_ms=""; cpu_ms=""
  local all=()
  for _ in $(seq "$runs"); do
    # /usr/bin/time gives the wall clock in steps of 10 ms, a third of a
    # small file's run: the shell's clock times the run, /usr/bin/time its
    # processor time.
    local t0="$EPOCHREALTIME"
    /usr/bin/time -f "%U %S" -o "$work/$name.time" "$@" >"$work/$name.log" 2>&1 \
      || { echo "$name failed:" >&2; cat "$work/$name.log" >&2; exit 1; }
    local t1="$EPOCHREALTIME"
    read -r user sys <"$work/$name.time"
    local ms cpu
    ms=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%d", (b - a) * 1000 }')
    cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%d", (u + s) * 1000 }')
    all+=("$ms")
    if [ -z "$best_ms" ] || [ "$ms" -lt "$best_ms" ]; then best_ms=$ms; cpu_ms=$cpu; fi
  done
  median_ms=$(printf '%s\n' "${all[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
}

best mscore3 env QT_QPA_PLATFORM=offscreen mscore3 -o "$work/ref.pdf" "$mid"
ref_ms=$best_ms; ref_cpu=$cpu_ms; ref_median=$median_ms
best bench env MV_BENCH_OUT="$work" "$bench" --pdf-only "$mid"
ours_ms=$best_ms; ours_cpu=$cpu_ms; ours_median=$median_ms

pages() { pdfinfo "$1" | awk '/^Pages:/ { print $2 }'; }
echo "file: $mid"
echo "mscore3_ms: $ref_ms"
echo "mscore3_cpu_ms: $ref_cpu"
echo "mscore3_median_ms: $ref_median"
echo "bench_score_pdf_ms: $ours_ms"
echo "bench_score_pdf_cpu_ms: $ours_cpu"
echo "bench_score_pdf_median_ms: $ours_median"
awk -v a="$ours_ms" -v b="$ref_ms" 'BEGIN { printf "ratio: %.3f\n", (b > 0 ? a / b : 0) }'
awk -v a="$ours_cpu" -v b="$ref_cpu" 'BEGIN { printf "cpu_ratio: %.3f\n", (b > 0 ? a / b : 0) }'
echo "mscore3_pages: $(pages "$work/ref.pdf")"
echo "bench_score_pdf_pages: $(pages "$work/bench_score.pdf")"
