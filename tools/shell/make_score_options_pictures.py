#!/usr/bin/python3
"""Draws the six page pictures of the score options dialog's page list into
data/shell/ as SCOREOPTIONS_0.png .. SCOREOPTIONS_5.png (42 x 43, and "@2x"
files), in the order of the pages:

 0 staves of the layout, 1 clefs and transposition, 2 track options,
 3 notes, 4 titles and texts, 5 page setup.

    python3 tools/shell/make_score_options_pictures.py [out_dir]

The pictures reuse the clef shapes and the ink of the clef pictures.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "skins"))
sys.path.insert(0, HERE)
from make_skins import ACCENT, Layer, rounded_rect, save  # noqa: E402
from make_clef_pictures import INK, LINE, bass, polyline, smooth, treble  # noqa: E402

W, H = 42, 43
PAPER = (252, 251, 248)
EDGE = (160, 157, 148)


def staff(l, y, x0=4.0, x1=38.0, gap=2.6):
    for i in range(5):
        l.paint(polyline([(x0, y + i * gap), (x1, y + i * gap)], 0.6), LINE)


def note(l, x, y, up=True, filled=True):
    l.paint(lambda px, py: ((px - x) / 2.1) ** 2 + ((py - y) / 1.5) ** 2 <= 1.0, INK if filled else ACCENT)
    if up:
        l.paint(polyline([(x + 1.9, y), (x + 1.9, y - 9)], 0.8), INK)


def paper(l, x0, y0, x1, y1):
    l.paint(rounded_rect(x0, y0, x1, y1, 1.0), EDGE)
    l.paint(rounded_rect(x0 + 0.8, y0 + 0.8, x1 - 0.8, y1 - 0.8, 0.6), PAPER)


def p_staves(l):
    staff(l, 6)
    staff(l, 24)
    l.paint(polyline([(4.0, 6), (4.0, 34.4)], 1.2), INK)
    treble(l, 0.55, 4.5, 2.0, 1.6)
    bass(l, 0.6, 5.0, 21.5)
    for y, d in ((10, 1), (29, -1)):
        l.paint(polyline([(28, y), (36, y)], 1.3), ACCENT)
        l.paint(polyline([(36 - 3 * (d > 0) + 3 * (d < 0), y - 3), (36, y), (36 - 3 * (d > 0) + 3 * (d < 0), y + 3)],
                         1.3), ACCENT)


def p_clefs(l):
    staff(l, 14, gap=3.2)
    treble(l, 1.15, 2.0, 4.0, 1.5)
    for x in (27.0, 31.0):
        l.paint(polyline([(x, 15), (x - 0.6, 27)], 0.8), INK)
        l.paint(polyline([(x + 2.2, 14.4), (x + 1.6, 26.4)], 0.8), INK)
        l.paint(polyline([(x - 1.4, 19.4), (x + 3.4, 18.2)], 1.3), INK)
        l.paint(polyline([(x - 1.4, 23.4), (x + 3.4, 22.2)], 1.3), INK)


def p_track(l):
    staff(l, 18)
    treble(l, 0.55, 13.0, 14.0, 1.6)
    for y, w in ((6, 14), (9.5, 9)):
        l.paint(polyline([(4, y), (4 + w, y)], 1.4), ACCENT)
    l.paint(polyline([(4, 18), (4, 28.4)], 1.0), INK)
    for x in (26, 32):
        note(l, x, 23.2)


def p_notes(l):
    staff(l, 14, gap=3.2)
    xs = (9, 17, 25, 33)
    ys = (26.8, 23.6, 20.4, 25.2)
    for x, y in zip(xs, ys):
        note(l, x, y, up=False)
        l.paint(polyline([(x + 1.9, y), (x + 1.9, 9.0)], 0.8), INK)
    l.paint(polyline([(xs[0] + 1.9, 9.0), (xs[-1] + 1.9, 9.0)], 2.2), INK)


def p_titles(l):
    paper(l, 6, 3, 36, 40)
    l.paint(polyline([(11, 10), (31, 10)], 2.4), INK)
    l.paint(polyline([(14, 15), (28, 15)], 1.0), ACCENT)
    for y in (21, 25, 29, 33):
        l.paint(polyline([(10, y), (32, y)], 0.6), LINE)


def p_page(l):
    paper(l, 6, 3, 36, 40)
    for x in (10.0, 32.0):
        l.paint(polyline([(x, 6.5), (x, 36.5)], 0.6), ACCENT)
    for y in (7.0, 36.0):
        l.paint(polyline([(8.0, y), (34.0, y)], 0.6), ACCENT)
    for y in (12, 20, 28):
        for i in range(3):
            l.paint(polyline([(12, y + i * 1.8), (30, y + i * 1.8)], 0.5), LINE)


PAGES = [p_staves, p_clefs, p_track, p_notes, p_titles, p_page]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "data", "shell")
    os.makedirs(out, exist_ok=True)
    for scale in (1, 2):
        for n, draw in enumerate(PAGES):
            layer = Layer(W, H, scale)
            draw(layer)
            save(layer, out, "SCOREOPTIONS_%d" % n, 0, 0, W, H)


if __name__ == "__main__":
    main()
