#!/usr/bin/python3
"""Writes MusicGlyphs.h: one named constant per character code of codes.tsv.

The drawing code names glyphs (Glyph::TrebleClef) instead of writing their
codes, so that the table the fonts are built from and the code that draws
them cannot drift apart.

    python3 gen_glyph_names.py --codes codes.tsv --out DIR/MusicGlyphs.h
"""

import argparse
import os
import re
import sys

# family key of codes.tsv -> (namespace, font family)
NAMESPACES = {
    "ZE6": ("Glyph", "ZE6"),
    "VU6": ("SymbolGlyph", "VU6 Virudaz"),
    "VE6": ("NoteGlyph", "VE6 Zerez"),
    "DA5": ("ChordGlyph", "DA5d Odizav"),
    "ZI6": ("HarmonicaGlyph", "ZI6 Rudirirur"),
}
NAME = re.compile(r"^[A-Z][A-Za-z0-9]*$")


def read_rows(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for ln, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            parts = line.split("\t")
            if len(parts) != 9:
                sys.exit("%s:%d: expected 9 columns, found %d" % (path, ln, len(parts)))
            fam, code, meaning, name = parts[0], int(parts[1]), parts[2], parts[8]
            if fam not in NAMESPACES:
                sys.exit("%s:%d: unknown family %s" % (path, ln, fam))
            if not NAME.match(name):
                sys.exit("%s:%d: %r is no constant name" % (path, ln, name))
            rows.append((fam, code, meaning, name, ln))
    return rows


def render(rows, source_name):
    out = ["#pragma once",
           "// Generated from tools/fonts/%s by tools/fonts/gen_glyph_names.py; edit the table, not this file." % source_name,
           "// Character codes of the music fonts, one namespace per font family.",
           ""]
    for fam, (ns, family) in NAMESPACES.items():
        mine = [r for r in rows if r[0] == fam]
        if not mine:
            continue
        out.append("// \"%s\"" % family)
        out.append("namespace %s {" % ns)
        seen = {}
        for _, code, meaning, name, ln in mine:
            if name in seen:
                sys.exit("line %d: %s::%s already names code %d" % (ln, ns, name, seen[name]))
            seen[name] = code
            out.append("inline constexpr int %s = %d; // %s" % (name, code, meaning.replace("\\", "backslash")))
        out.append("} // namespace %s" % ns)
        out.append("")
    return "\n".join(out)


def main():
    ap = argparse.ArgumentParser()
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--codes", default=os.path.join(here, "codes.tsv"))
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    text = render(read_rows(args.codes), os.path.basename(args.codes))
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    # Rewrite only on change, so that a font edit does not rebuild every user.
    old = None
    if os.path.exists(args.out):
        with open(args.out, encoding="utf-8") as f:
            old = f.read()
    if old != text:
        with open(args.out, "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
