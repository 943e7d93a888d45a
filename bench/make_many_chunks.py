#!/usr/bin/python3
"""Writes a format-1 MIDI file of many one-note track chunks, or with
--style a style file whose one CSEG holds many Ctab entries: the shapes of
file that once made the import dialog's log grow with the square of the
count.  Not stored: made when needed.

Usage: bench/make_many_chunks.py OUT.mid [CHUNKS]           (default 60000)
       bench/make_many_chunks.py --style OUT.sty [ENTRIES]  (default 100000)
"""

import struct
import sys

DIVISION = 480
NOTE_LENGTH = 96  # one byte as a variable-length quantity


def chunk(index):
    channel = index % 16
    key = 36 + index % 48
    events = bytes([0x00, 0x90 | channel, key, 100,
                    NOTE_LENGTH, 0x80 | channel, key, 64,
                    0x00, 0xFF, 0x2F, 0x00])
    return b"MTrk" + struct.pack(">I", len(events)) + events


def sub_chunk(name, body):
    return name + struct.pack(">I", len(body)) + body


def style_file(entries):
    ctab = bytes(27)  # a Ctab entry of one channel, every field zero
    cseg = sub_chunk(b"Sdec", b"Main A") + sub_chunk(b"Ctab", ctab) * entries
    casm = sub_chunk(b"CASM", sub_chunk(b"CSEG", cseg))
    track = chunk(0)
    return b"MThd" + struct.pack(">IHHH", 6, 0, 1, DIVISION) + track + casm


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    if sys.argv[1] == "--style":
        entries = int(sys.argv[3]) if len(sys.argv) > 3 else 100000
        with open(sys.argv[2], "wb") as out:
            out.write(style_file(entries))
        return
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 60000
    if not 1 <= count <= 0xFFFF:
        sys.exit("CHUNKS must lie in 1..65535 (the header's track count)")
    with open(sys.argv[1], "wb") as out:
        out.write(b"MThd" + struct.pack(">IHHH", 6, 1, count, DIVISION))
        for i in range(count):
            out.write(chunk(i))


if __name__ == "__main__":
    main()
