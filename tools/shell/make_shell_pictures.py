#!/usr/bin/python3
"""Draws the main window's pictures of Melvado into data/shell/ as PNG files:
the eighteen toolbar pictures (24 x 24), the tempo popup's close glyph
(14 x 14) and the application icon (32 x 32 and 256 x 256).

Each picture is drawn once at 1x and once at 2x ("@2x" files) from the same
shape description, with the rasteriser of tools/skins, so both stay crisp.

    python3 tools/shell/make_shell_pictures.py [out_dir]

The look follows the skins: flat shapes in a dark slate ink on the window
colour, the wine accent for the program's own marks, red for Record.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "skins"))
from make_skins import ACCENT, Layer, circle, ring, rounded_rect, save  # noqa: E402

INK = (58, 64, 72)
SOFT = (120, 126, 134)
PAPER = (252, 251, 248)
RED = (196, 48, 44)
GREEN = (62, 128, 78)
BLUE = (70, 110, 160)


# ---------------------------------------------------------------- shapes
def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
            if (ya > y) != (yb > y) and x < (xb - xa) * (y - ya) / (yb - ya) + xa:
                hit = not hit
        return hit
    return inside


def segment(xa, ya, xb, yb, width):
    dx, dy = xb - xa, yb - ya
    length2 = dx * dx + dy * dy
    half = width / 2.0

    def inside(x, y):
        t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - xa) * dx + (y - ya) * dy) / length2))
        px, py = xa + t * dx, ya + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= half * half
    return inside


def arc(cx, cy, r0, r1, a0, a1):
    """Ring segment between angles a0..a1 in degrees (0 = right, counter-clockwise, y down)."""
    band = ring(cx, cy, r0, r1)

    def inside(x, y):
        if not band(x, y):
            return False
        a = math.degrees(math.atan2(cy - y, x - cx)) % 360
        lo, hi = a0 % 360, a1 % 360
        return lo <= a <= hi if lo <= hi else a >= lo or a <= hi
    return inside


def ellipse(cx, cy, rx, ry, angle=0.0):
    ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))

    def inside(x, y):
        u, v = (x - cx) * ca + (y - cy) * sa, -(x - cx) * sa + (y - cy) * ca
        return (u / rx) ** 2 + (v / ry) ** 2 <= 1.0
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


# ---------------------------------------------------------------- pictures
def p_new(L):
    sheet = polygon([(5, 2), (14, 2), (19, 7), (19, 22), (5, 22)])
    L.paint(sheet, INK)
    L.paint(polygon([(6.2, 3.2), (13.4, 3.2), (17.8, 7.6), (17.8, 20.8), (6.2, 20.8)]), PAPER)
    L.paint(polygon([(13.4, 3.2), (13.4, 7.6), (17.8, 7.6)]), SOFT)
    L.paint(union(rect(10.2, 11, 12.2, 19), rect(7.2, 14, 15.2, 16)), ACCENT)


def p_load(L):
    L.paint(polygon([(2, 6), (9, 6), (11, 8), (20, 8), (20, 20), (2, 20)]), INK)
    L.paint(polygon([(5, 11), (23, 11), (19.5, 20), (1.5, 20)]), (214, 182, 112))
    L.paint(segment(5, 11, 23, 11, 1.2), INK)


def p_save(L):
    L.paint(rounded_rect(3, 3, 21, 21, 2), INK)
    L.paint(rect(7, 4.5, 17, 10), PAPER)
    L.paint(rect(13.5, 5.5, 15.5, 9), INK)
    L.paint(rounded_rect(6, 13, 18, 21, 1), (226, 224, 218))
    L.paint(union(rect(8, 15, 16, 16), rect(8, 17.5, 16, 18.5)), SOFT)


def p_tapeview(L):
    L.paint(rounded_rect(2, 3, 22, 21, 2), INK)
    L.paint(rounded_rect(3.2, 4.2, 20.8, 19.8, 1.2), PAPER)
    L.paint(rounded_rect(5, 6, 14, 9, 1), BLUE)
    L.paint(rounded_rect(9, 10.5, 19, 13.5, 1), ACCENT)
    L.paint(rounded_rect(5, 15, 12, 18, 1), GREEN)
    L.paint(rounded_rect(13, 15, 19, 18, 1), GREEN)


def p_scoreview(L):
    L.paint(union(*[rect(2, y, 22, y + 1) for y in (5, 8, 11, 14, 17)]), SOFT)
    L.paint(ellipse(9, 15.5, 3.1, 2.2, 20), INK)
    L.paint(rect(11.3, 4, 12.6, 15.5), INK)
    L.paint(polygon([(12.6, 4), (16.5, 8), (16.5, 10.2), (12.6, 6.8)]), INK)


def p_print(L):
    L.paint(rect(7, 2, 17, 9), INK)
    L.paint(rect(8.2, 3.2, 15.8, 9), PAPER)
    L.paint(rounded_rect(2, 8, 22, 18, 2), INK)
    L.paint(circle(18.5, 11, 1), (120, 200, 120))
    L.paint(rect(6, 14, 18, 22), INK)
    L.paint(rect(7.2, 14, 16.8, 20.8), PAPER)
    L.paint(union(rect(9, 16, 15, 17), rect(9, 18.2, 14, 19.2)), SOFT)


def undo_shape(mirror):
    def m(x):
        return 24 - x if mirror else x
    body = arc(12, 14, 5, 7.4, -90, 90) if not mirror else arc(12, 14, 5, 7.4, 90, 270)
    tail = rect(m(12) - (0 if not mirror else 0), 0, 0, 0)
    head = polygon([(m(12.5), 3), (m(12.5), 13.6), (m(6), 8.3)])
    stem = polygon([(m(12), 6.6), (m(12.5), 6.6), (m(12.5), 9), (m(12), 9)])
    tail_bar = rect(min(m(8), m(12)), 19, max(m(8), m(12)), 21.4)
    return union(body, head, stem, tail_bar, tail)


def p_undo(L):
    L.paint(undo_shape(False), INK)


def p_redo(L):
    L.paint(undo_shape(True), INK)


def p_record(L):
    L.paint(circle(12, 12, 7.5), RED)
    L.paint(ring(12, 12, 6.6, 7.5), (150, 32, 30))


def p_stop(L):
    L.paint(rounded_rect(5.5, 5.5, 18.5, 18.5, 1.5), INK)


def p_play(L):
    L.paint(polygon([(7, 4.5), (19.5, 12), (7, 19.5)]), INK)


def p_continue(L):
    L.paint(rect(4.5, 5, 7.5, 19), INK)
    L.paint(polygon([(10, 5), (20.5, 12), (10, 19)]), INK)


def p_tempo(L):
    L.paint(polygon([(8, 3), (16, 3), (20, 21), (4, 21)]), INK)
    L.paint(polygon([(9, 5), (15, 5), (17.5, 16), (6.5, 16)]), PAPER)
    L.paint(segment(12, 17.5, 16.5, 5.5, 1.4), ACCENT)
    L.paint(rect(11, 12, 16, 13.2), SOFT)


def magnifier(L, plus):
    L.paint(ring(10, 10, 5.2, 7), INK)
    L.paint(circle(10, 10, 5.2), PAPER)
    L.paint(segment(15, 15, 20.5, 20.5, 3), INK)
    L.paint(rect(7, 9.3, 13, 10.7), INK)
    if plus:
        L.paint(rect(9.3, 7, 10.7, 13), INK)


def p_zoomout(L):
    magnifier(L, False)


def p_zoomin(L):
    magnifier(L, True)


def p_library(L):
    L.paint(circle(12, 12, 9), INK)
    L.paint(circle(12, 12, 7.4), PAPER)
    for a in (180, 135, 90, 45, 0):
        x = 12 + 4.4 * math.cos(math.radians(a))
        y = 12 - 4.4 * math.sin(math.radians(a))
        L.paint(circle(x, y + 1.2, 1.05), INK)
    L.paint(rect(10.5, 17.5, 13.5, 19.5), INK)


def p_start(L):
    L.paint(polygon([(12, 3), (22, 12), (19.5, 12), (19.5, 21), (4.5, 21), (4.5, 12), (2, 12)]), INK)
    L.paint(rect(10, 14, 14, 21), PAPER)
    L.paint(polygon([(12, 5.6), (18.2, 11.2), (5.8, 11.2)]), ACCENT)


def p_close(L):
    L.paint(union(segment(6, 6, 18, 18, 3), segment(18, 6, 6, 18, 3)), INK)


def p_popupclose(L):
    L.paint(union(segment(3.5, 3.5, 10.5, 10.5, 2), segment(10.5, 3.5, 3.5, 10.5, 2)), INK)


def appicon(L, size):
    k = size / 32.0

    def s(*v):
        return [c * k for c in v]
    L.paint(rounded_rect(*s(1, 1, 31, 31), 6 * k), ACCENT)
    for y in (9, 13, 17, 21, 25):
        L.paint(rect(*s(5, y, 27, y + 0.9)), (232, 206, 210))
    L.paint(ellipse(*s(12, 22.5, 3.8, 2.7), 20), PAPER)
    L.paint(rect(*s(14.8, 6, 16.6, 22.3)), PAPER)
    L.paint(polygon([tuple(s(16.6, 6)), tuple(s(22.5, 11)), tuple(s(22.5, 14)), tuple(s(16.6, 9.6))]), PAPER)


TOOLBAR = {
    "NEW": p_new, "LOAD": p_load, "SAVE": p_save, "TAPEVIEW": p_tapeview,
    "SCOREVIEW": p_scoreview, "PRINT": p_print, "UNDO": p_undo, "REDO": p_redo,
    "RECORD": p_record, "STOP": p_stop, "PLAY": p_play, "CONTINUE": p_continue,
    "TEMPO": p_tempo, "ZOOMOUT": p_zoomout, "ZOOMIN": p_zoomin, "LIBRARY": p_library,
    "START": p_start, "CLOSE": p_close,
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "shell")
    os.makedirs(out, exist_ok=True)
    for scale in (1, 2):
        for name, draw in TOOLBAR.items():
            layer = Layer(24, 24, scale)
            draw(layer)
            save(layer, out, name, 0, 0, 24, 24)
        layer = Layer(14, 14, scale)
        p_popupclose(layer)
        save(layer, out, "POPUPCLOSE", 0, 0, 14, 14)
        layer = Layer(32, 32, scale)
        appicon(layer, 32)
        save(layer, out, "APPICON", 0, 0, 32, 32)
    layer = Layer(256, 256, 1)
    appicon(layer, 256)
    save(layer, out, "APPICON256", 0, 0, 256, 256)


if __name__ == "__main__":
    main()
