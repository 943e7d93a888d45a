#!/usr/bin/python3
"""Draws the start page's pictures of Melvado into data/shell/ as PNG files:
the four big buttons (strips of four 72 x 72 frames: up, disabled, down,
hover), the search field's glyph and the favourites menu's link and group
images (16 x 16).

Each picture is drawn once at 1x and once at 2x ("@2x" files) from the same
shape description, with the rasteriser of tools/skins.

    python3 tools/shell/make_startpage_pictures.py [out_dir]
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "skins"))
sys.path.insert(0, HERE)
from make_skins import ACCENT, Layer, circle, ring, rounded_rect, write_png  # noqa: E402
from make_shell_pictures import (INK, PAPER, SOFT, arc, p_load, p_new, polygon, rect,  # noqa: E402
                                 segment, union)

FRAME = 72
ICON = 24
GOLD = (222, 168, 52)
FACES = [  # up, disabled, down, hover: border, face, icon alpha, icon shift
    ((160, 157, 148), (246, 245, 241), 1.0, 0),
    ((196, 193, 186), (232, 230, 225), 0.35, 0),
    (ACCENT, (214, 209, 202), 1.0, 1),
    (ACCENT, (255, 255, 253), 1.0, 0),
]


class Scaled:
    """Paints 24 x 24 toolbar shapes enlarged into a bigger layer."""

    def __init__(self, layer, k, ox, oy, alpha):
        self.layer, self.k, self.ox, self.oy, self.alpha = layer, k, ox, oy, alpha

    def paint(self, inside, colour, alpha=1.0):
        k, ox, oy = self.k, self.ox, self.oy
        self.layer.paint(lambda x, y: inside((x - ox) / k, (y - oy) / k), colour, alpha * self.alpha)


def p_last(L):
    p_new_sheet(L)
    L.paint(arc(12, 14.5, 3.2, 4.6, -60, 200), INK)
    L.paint(polygon([(15.6, 11.0), (18.8, 11.6), (16.2, 14.6)]), INK)
    L.paint(segment(12, 14.5, 12, 12.2, 1.2), ACCENT)
    L.paint(segment(12, 14.5, 13.8, 15.6, 1.2), ACCENT)


def p_new_sheet(L):
    L.paint(polygon([(5, 2), (14, 2), (19, 7), (19, 22), (5, 22)]), INK)
    L.paint(polygon([(6.2, 3.2), (13.4, 3.2), (17.8, 7.6), (17.8, 20.8), (6.2, 20.8)]), PAPER)
    L.paint(polygon([(13.4, 3.2), (13.4, 7.6), (17.8, 7.6)]), SOFT)


def p_layout(L):
    L.paint(rounded_rect(3, 2, 17, 20, 1), SOFT)
    L.paint(rect(4, 3, 16, 19), (236, 234, 229))
    L.paint(rounded_rect(7, 5, 21, 23, 1), INK)
    L.paint(rect(8.2, 6.2, 19.8, 21.8), PAPER)
    L.paint(union(*[rect(9.5, y, 18.5, y + 0.7) for y in (9, 10.6, 12.2, 13.8, 15.4)]), SOFT)
    L.paint(union(*[rect(9.5, y, 18.5, y + 0.7) for y in (17.4, 19.0)]), ACCENT)


BIG = {"STARTNEW": p_new, "STARTLOAD": p_load, "STARTLAST": p_last, "STARTLAYOUT": p_layout}


def big_button(draw, scale):
    frames = []
    for border, face, alpha, shift in FACES:
        layer = Layer(FRAME, FRAME, scale)
        layer.paint(rounded_rect(2, 2, FRAME - 2, FRAME - 2, 10), border)
        layer.paint(rounded_rect(3.5, 3.5, FRAME - 3.5, FRAME - 3.5, 8.5), face)
        k = 2.0
        off = (FRAME - ICON * k) / 2 + shift
        draw(Scaled(layer, k, off, off, alpha))
        frames.append(layer.crop(0, 0, FRAME, FRAME))
    return [sum((f[y] for f in frames), []) for y in range(FRAME * scale)]


def p_search(L):
    L.paint(ring(6.5, 6.5, 3.6, 5.2), INK)
    L.paint(segment(10.2, 10.2, 14.2, 14.2, 2.4), INK)


def star(cx, cy, r_out, r_in):
    pts = []
    for i in range(10):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(90 + 36 * i)
        pts.append((cx + r * math.cos(a), cy - r * math.sin(a)))
    return polygon(pts)


def p_favlink(L):
    L.paint(star(8, 8.4, 7, 3), (170, 120, 30))
    L.paint(star(8, 8.4, 5.6, 2.3), GOLD)


def p_favgroup(L):
    L.paint(polygon([(1, 3), (6, 3), (7.5, 4.5), (15, 4.5), (15, 14), (1, 14)]), INK)
    L.paint(rect(2, 6, 14, 13), (214, 182, 112))
    L.paint(star(10.5, 9.6, 3.8, 1.6), GOLD)


SMALL = {"SEARCH": p_search, "FAVLINK": p_favlink, "FAVGROUP": p_favgroup}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "data", "shell")
    os.makedirs(out, exist_ok=True)
    for scale in (1, 2):
        suffix = "" if scale == 1 else "@2x"
        for name, draw in BIG.items():
            rows = big_button(draw, scale)
            write_png(os.path.join(out, name + suffix + ".png"), 4 * FRAME * scale, FRAME * scale, rows)
        for name, draw in SMALL.items():
            layer = Layer(16, 16, scale)
            draw(layer)
            write_png(os.path.join(out, name + suffix + ".png"), 16 * scale, 16 * scale, layer.crop(0, 0, 16, 16))


if __name__ == "__main__":
    main()
