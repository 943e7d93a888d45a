#!/usr/bin/env bash
# Times MuseScore 3's PDF export of a Standard MIDI File against
# bench_score_pdf on the same file and prints both times, their ratio and
# both page counts.
# Usage: bench/compare_score_pdf.sh file.mid [build folder]
set -euo pipefail

mid="${1:?usage: compare_score_pdf.sh file.mid [build folder]}"
build="${2:-$(dirname "$0")/../build}"
bench="$build/bench/bench_score_pdf"
[ -f "$mid" ] || { echo "no such file: $mid" >&2; exit 2; }
[ -x "$bench" ] || { echo "bench_score_pdf is not built in $build" >&2; exit 2; }
command -v mscore3 >/dev/null || { echo "mscore3 not found (Debian package musescore3)" >&2; exit 2; }
command -v pdfinfo >/dev/null || { echo "pdfinfo not found (Debian package poppler-utils)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

now_ms() { date +%s%3N; }

start=$(now_ms)
QT_QPA_PLATFORM=offscreen mscore3 -o "$work/ref.pdf" "$mid" >"$work/mscore.log" 2>&1
ref_ms=$(( $(now_ms) - start ))

start=$(now_ms)
MV_BENCH_OUT="$work" "$bench" "$mid" >"$work/bench.txt"
ours_ms=$(( $(now_ms) - start ))

pages() { pdfinfo "$1" | awk '/^Pages:/ { print $2 }'; }
echo "mscore3_ms: $ref_ms"
echo "bench_score_pdf_ms: $ours_ms"
awk -v a="$ours_ms" -v b="$ref_ms" 'BEGIN { printf "ratio: %.3f\n", (b > 0 ? a / b : 0) }'
echo "mscore3_pages: $(pages "$work/ref.pdf")"
echo "bench_score_pdf_pages: $(pages "$work/bench_score.pdf")"
