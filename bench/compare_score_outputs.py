#!/usr/bin/env python3
"""Pins the score exports across a change that must not alter them.

    bench/compare_score_outputs.py OLD/bench_score_pdf NEW/bench_score_pdf [fixture folder]

Both builds of bench_score_pdf write their files for each test song (the
single PDF, the SVG laid out as drawn, the SVG of kept pages and the
two-layout PDF); the SVG files must be the same bytes, the PDF files the
same page count, media boxes and stream contents (decompressed, and the
fonts in any order: the writer stamps each file with its time and lists
its fonts in hash order, so the files themselves differ).
Exit code 0 when everything is the same, 1 with the differences listed.
"""

import os
import re
import subprocess
import sys
import tempfile
import zlib

SONGS = ["four_tracks.mid", "karaoke.kar", "layouts.tsn", "pages100.tsn", "pages100.mid"]
SVG_FILES = ["bench_score.svg", "bench_score_kept.svg"]
PDF_FILES = ["bench_score.pdf", "bench_patch.pdf"]

STREAM = re.compile(rb"<<(.*?)>>\s*stream\r?\n", re.S)


def pdf_streams(data):
    """The streams of a PDF in file order, inflated where compressed."""
    out = []
    pos = 0
    while True:
        m = STREAM.search(data, pos)
        if not m:
            return out
        length = re.search(rb"/Length (\d+)", m.group(1))
        start = m.end()
        end = start + int(length.group(1)) if length and b" R" not in m.group(1)[length.end():length.end() + 4] \
            else data.index(b"endstream", start)
        body = data[start:end]
        if b"/FlateDecode" in m.group(1):
            body = zlib.decompressobj().decompress(body)
        out.append(body)
        pos = end


def pdf_summary(path):
    with open(path, "rb") as f:
        data = f.read()
    pages = len(re.findall(rb"/Type\s*/Page\b", data))
    boxes = re.findall(rb"/MediaBox\s*\[[^\]]*\]", data)
    return pages, boxes, pdf_streams(data)


def run(binary, song, folder):
    env = dict(os.environ, MV_BENCH_OUT=folder, QT_QPA_PLATFORM="offscreen")
    subprocess.run([binary, song], env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def compare(old, new, song, name):
    a, b = os.path.join(old, name), os.path.join(new, name)
    if name.endswith(".svg"):
        with open(a, "rb") as fa, open(b, "rb") as fb:
            return [] if fa.read() == fb.read() else [f"{song}: {name} differs"]
    pa, pb = pdf_summary(a), pdf_summary(b)
    problems = []
    if pa[0] != pb[0]:
        problems.append(f"{song}: {name} has {pb[0]} pages, was {pa[0]}")
    if pa[1] != pb[1]:
        problems.append(f"{song}: {name} media boxes differ")
    if sorted(pa[2]) != sorted(pb[2]):
        changed = sum(x != y for x, y in zip(sorted(pa[2]), sorted(pb[2]))) + abs(len(pa[2]) - len(pb[2]))
        problems.append(f"{song}: {name} differs in {changed} of {len(pa[2])} streams")
    return problems


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    old_bin, new_bin = sys.argv[1], sys.argv[2]
    fixtures = sys.argv[3] if len(sys.argv) == 4 else os.path.join(os.path.dirname(new_bin), "..", "fixtures")
    problems = []
    with tempfile.TemporaryDirectory() as temp:
        for song in SONGS:
            path = os.path.join(fixtures, song)
            old, new = os.path.join(temp, "old", song), os.path.join(temp, "new", song)
            os.makedirs(old)
            os.makedirs(new)
            run(old_bin, path, old)
            run(new_bin, path, new)
            for name in SVG_FILES + PDF_FILES:
                problems += compare(old, new, song, name)
            print(f"{song}: compared", flush=True)
    for p in problems:
        print(p)
    print("same" if not problems else f"{len(problems)} differences")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
