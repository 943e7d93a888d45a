#!/usr/bin/python3
"""Draws the file browser's pictures of Melvado into data/shell/ as PNG files:
the four row pictures of its list (16 x 16: folder, band song, MIDI file,
song; the list's groups 0-3) and its corner picture (48 x 48).

Each picture is drawn once at 1x and once at 2x ("@2x" files) with the
rasteriser of tools/skins and the shapes of make_shell_pictures.py.

    python3 tools/shell/make_browser_pictures.py [out_dir]
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "skins"))
sys.path.insert(0, HERE)
from make_skins import ACCENT, Layer, circle, rounded_rect, save  # noqa: E402
from make_shell_pictures import (INK, PAPER, SOFT, BLUE, GREEN, ellipse, polygon,  # noqa: E402
                                 rect, segment, union)

FOLDER = (214, 182, 112)
FOLDER_BACK = (176, 140, 74)


def sheet(L, fold_colour=SOFT):
    L.paint(polygon([(3, 1), (10, 1), (14, 5), (14, 15), (3, 15)]), INK)
    L.paint(polygon([(4, 2), (9.6, 2), (13, 5.4), (13, 14), (4, 14)]), PAPER)
    L.paint(polygon([(9.6, 2), (9.6, 5.4), (13, 5.4)]), fold_colour)


def note(L, x, y, colour, scale=1.0):
    L.paint(ellipse(x, y, 2.0 * scale, 1.45 * scale, 20), colour)
    L.paint(rect(x + 1.3 * scale, y - 6.5 * scale, x + 2.2 * scale, y), colour)


def p_folder(L):
    L.paint(polygon([(1, 3), (6, 3), (7.5, 4.5), (15, 4.5), (15, 14), (1, 14)]), FOLDER_BACK)
    L.paint(polygon([(1, 6.5), (15, 6.5), (15, 14), (1, 14)]), FOLDER)
    L.paint(segment(1, 6.5, 15, 6.5, 0.8), FOLDER_BACK)


def p_song(L):
    sheet(L)
    L.paint(union(*[rect(5, y, 12, y + 0.6) for y in (7, 8.6, 10.2, 11.8)]), SOFT)
    note(L, 7.5, 11.8, ACCENT)


def p_bandsong(L):
    sheet(L)
    L.paint(rounded_rect(5, 7, 12, 9.5, 0.8), GREEN)
    L.paint(rounded_rect(5, 10.5, 9.5, 13, 0.8), BLUE)
    L.paint(rounded_rect(10, 10.5, 12.2, 13, 0.6), ACCENT)


def p_midi(L):
    L.paint(circle(8, 8, 7), INK)
    L.paint(circle(8, 8, 5.8), PAPER)
    for x, y in ((4.4, 8.6), (5.6, 5.4), (8, 4.2), (10.4, 5.4), (11.6, 8.6)):
        L.paint(circle(x, y, 0.95), INK)
    L.paint(rect(6.8, 11, 9.2, 12.4), ACCENT)


def p_corner(L):
    # Three stacked song sheets with a note: the browser's mark.
    for dx, dy, c in ((10, 2, SOFT), (6, 5, (200, 196, 188)), (2, 8, PAPER)):
        L.paint(rounded_rect(dx + 6, dy + 2, dx + 32, dy + 38, 2), INK)
        L.paint(rounded_rect(dx + 7.2, dy + 3.2, dx + 30.8, dy + 36.8, 1.4), c)
    L.paint(union(*[rect(12, y, 36, y + 1) for y in (20, 24, 28, 32, 36)]), SOFT)
    L.paint(ellipse(20, 35.5, 3.4, 2.5, 20), ACCENT)
    L.paint(rect(22.4, 20, 23.8, 35.5), ACCENT)
    L.paint(polygon([(23.8, 20), (28, 24), (28, 26.4), (23.8, 23)]), ACCENT)


ROWS = {"BROWSER_FOLDER": p_folder, "BROWSER_BANDSONG": p_bandsong, "BROWSER_MIDI": p_midi, "BROWSER_SONG": p_song}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "data", "shell")
    os.makedirs(out, exist_ok=True)
    for scale in (1, 2):
        for name, draw in ROWS.items():
            layer = Layer(16, 16, scale)
            draw(layer)
            save(layer, out, name, 0, 0, 16, 16)
        layer = Layer(48, 48, scale)
        p_corner(layer)
        save(layer, out, "BROWSER_CORNER", 0, 0, 48, 48)


if __name__ == "__main__":
    main()
