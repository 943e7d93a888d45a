#!/usr/bin/env python3
"""Fails when an #include of a source tree reaches a higher layer or Qt from the core.

Usage: check_layers.py <source folder> <layer table>

The layer table lists the source tree's folders from the lowest layer up,
each "core" or "qt" (see layers.txt).  Every #include line of every .h and
.cpp file is read; an include whose path starts with a folder of the table
belongs to the longest such folder.  A finding is printed as
"<file>:<line>: <rule>" when a folder includes
  - a folder listed below its own (a higher layer),
  - from a core folder: a Qt header (<QWidget>, <QtCore/...>) or a header of
    a qt folder,
and when a file lies in a folder the table does not list.  The exit status
is 1 when there is any finding.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
QT_HEADER = re.compile(r"^(Qt\w*/|Q[A-Z]\w*$|Qt[A-Z]?\w*$)")


def read_table(path):
    """[(folder, kind)] from the lowest layer up."""
    layers = []
    with open(path) as table:
        for number, line in enumerate(table, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if len(words) != 2 or words[1] not in ("core", "qt"):
                raise SystemExit(f"{path}:{number}: expected '<folder> core|qt'")
            layers.append((words[0], words[1]))
    return layers


def folder_of(path, folders):
    """The longest folder of the table that path (relative, with '/') lies in, else None."""
    best = None
    for folder in folders:
        if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def check_file(path, relative, rank, kind, table):
    own = folder_of(relative, rank)
    if own is None:
        return [f"{path}:1: the folder {os.path.dirname(relative) or '.'} is not listed in {table}"]
    findings = []
    with open(path, errors="replace") as source:
        for number, line in enumerate(source, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = m.group(2)
            shown = f"{m.group(1)}{target}{'>' if m.group(1) == '<' else chr(34)}"
            if target.startswith("."):
                # A relative path counts as the folder it reaches.
                target = os.path.normpath(os.path.join(os.path.dirname(relative), target)).replace(os.sep, "/")
            included = folder_of(target, rank)
            if kind[own] == "core" and QT_HEADER.match(target):
                findings.append(f"{path}:{number}: includes {shown}: {own} is a core folder (plain C++, no Qt)")
            elif included is None or included == own:
                continue
            elif kind[own] == "core" and kind[included] == "qt":
                findings.append(f"{path}:{number}: includes {shown}: {own} is a core folder and {included} "
                                "a Qt folder")
            elif rank[included] > rank[own]:
                findings.append(f"{path}:{number}: includes {shown}: {own} may not include {included}, "
                                f"a higher layer ({table})")
    return findings


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    root, table = sys.argv[1], sys.argv[2]
    layers = read_table(table)
    rank = {folder: i for i, (folder, _) in enumerate(layers)}
    kind = dict(layers)
    findings = []
    for folder, dirs, files in os.walk(root):
        dirs.sort()
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                path = os.path.join(folder, name)
                relative = os.path.relpath(path, root).replace(os.sep, "/")
                findings += check_file(path, relative, rank, kind, table)
    for finding in findings:
        print(finding)
    if findings:
        print(f"{len(findings)} include(s) against the layers of {table}")
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(main())
