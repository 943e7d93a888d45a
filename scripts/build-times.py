#!/usr/bin/env python3
"""Sums the compile and link times of a Ninja build by folder, heaviest first.

Usage: build-times.py <build dir> [depth] [top files]
Reads <build dir>/.ninja_log (the last entry of each output counts); with
one job per core, a step's time is close to the processor time it took.
"""
import collections
import os
import sys


def read_log(path):
    steps = {}
    with open(path) as log:
        for line in log:
            if line.startswith("#"):
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 4:
                continue
            start, end, output = int(fields[0]), int(fields[1]), fields[3]
            steps[output] = (end - start) / 1000.0
    return steps


def folder_of(output, depth):
    # CMake writes objects as CMakeFiles/<target>.dir/<source path>.o
    parts = output.split("/")
    if "CMakeFiles" in parts:
        i = parts.index("CMakeFiles")
        return "/".join(parts[:i][:depth] + [parts[i + 1]])
    return "/".join(parts[:depth]) or output


def main():
    build = sys.argv[1]
    depth = int(sys.argv[2]) if len(sys.argv) > 2 else 2
    top = int(sys.argv[3]) if len(sys.argv) > 3 else 15
    steps = read_log(os.path.join(build, ".ninja_log"))
    by_folder = collections.Counter()
    counts = collections.Counter()
    for output, secs in steps.items():
        key = folder_of(output, depth)
        by_folder[key] += secs
        counts[key] += 1
    total = sum(steps.values())
    print(f"total: {total / 60:.1f} min in {len(steps)} steps")
    for key, secs in by_folder.most_common():
        print(f"{secs:9.1f} s {100 * secs / total:5.1f} % {counts[key]:5d}  {key}")
    print(f"heaviest {top} steps:")
    for output, secs in sorted(steps.items(), key=lambda s: -s[1])[:top]:
        print(f"{secs:9.1f} s  {output}")


if __name__ == "__main__":
    main()
