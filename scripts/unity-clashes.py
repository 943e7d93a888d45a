#!/usr/bin/env python3
"""Lists file-local helpers of one name in two sources of one library.

Usage: unity-clashes.py <build dir>
The light and the fuzz build compile a library's sources in batches
(CMake's unity build).  Two constants or classes of one name in a batch fail
to compile, but two helper functions of one name and different parameters
become overloads of each other and a call may silently reach the other
file's helper.  This lists, per batch of the given build, every free
function name defined at the start of a line in more than one of its library
files (a test file's code has a namespace of its own); the build is clean
when it lists nothing.
"""
import collections
import glob
import re
import sys

DEFINITION = re.compile(
    r"^(?:static\s+|inline\s+|constexpr\s+|\[\[nodiscard\]\]\s+)*"
    r"[A-Za-z_][\w:<>,\*&\s]*?[\s\*&]([A-Za-z_]\w*)\s*\((?!\*)")
NOT_A_DEFINITION = ("return", "else", "if ", "namespace", "using", "#")


def helpers_of(path):
    names = set()
    with open(path, errors="replace") as source:
        for line in source:
            m = DEFINITION.match(line)
            if not m or line.startswith(NOT_A_DEFINITION):
                continue
            if "::" in m.group(0).split("(")[0].split()[-1]:
                continue  # a member of a class
            names.add(m.group(1))
    return names


def main():
    clashes = 0
    for unit in sorted(glob.glob(sys.argv[1] + "/**/Unity/unity_*_cxx.cxx", recursive=True)):
        with open(unit) as f:
            files = re.findall(r'#include "([^"]+/src/[^"]+\.cpp)"', f.read())
        where = collections.defaultdict(list)
        for path in files:
            for name in helpers_of(path):
                where[name].append(path)
        for name, paths in sorted(where.items()):
            if len(paths) > 1 and name != "main":
                print(f"{name}: " + " ".join(paths))
                clashes += 1
    return 1 if clashes else 0


if __name__ == "__main__":
    sys.exit(main())
