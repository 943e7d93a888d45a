#!/usr/bin/python3
"""Draws the thirteen clef pictures of the track settings dialog's clef grid
into data/shell/ as CLEF_00.png .. CLEF_12.png (22 x 22, and "@2x" files),
one per staff kind in the order of the key types:

 0 treble, 1 grand staff, 2 bass, 3 treble octave down, 4 treble octave up,
 5 bass octave down, 6 alto, 7 tenor, 8 drums, 9 treble over tablature,
10 bass over tablature, 11 tablature, 12 accordion tablature.

    python3 tools/shell/make_clef_pictures.py [out_dir]

Shapes are thick polylines and dots in the dark slate ink of the shell's
pictures over faint staff lines, rasterised with tools/skins.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "skins"))
from make_skins import ACCENT, Layer, circle, save  # noqa: E402

INK = (58, 64, 72)
LINE = (150, 154, 160)
SIZE = 22


def polyline(points, width):
    """Thick polyline through the points (logical coordinates)."""
    half = width / 2.0
    segs = list(zip(points, points[1:]))
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    x0, x1, y0, y1 = min(xs) - half, max(xs) + half, min(ys) - half, max(ys) + half

    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        for (xa, ya), (xb, yb) in segs:
            dx, dy = xb - xa, yb - ya
            l2 = dx * dx + dy * dy
            t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((x - xa) * dx + (y - ya) * dy) / l2))
            px, py = xa + t * dx, ya + t * dy
            if (x - px) ** 2 + (y - py) ** 2 <= half * half:
                return True
        return False
    return inside


def smooth(points, steps=6):
    """Catmull-Rom through the points, for round strokes."""
    out = []
    pts = [points[0]] + list(points) + [points[-1]]
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        for s in range(steps):
            t = s / steps
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * (2 * p1[k] + (-p0[k] + p2[k]) * t + (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t2
                                    + (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * t3) for k in range(2)))
    out.append(points[-1])
    return out


def place(points, scale, dx, dy):
    return [(x * scale + dx, y * scale + dy) for x, y in points]


def lines(layer, ys, x0=1.5, x1=20.5):
    for y in ys:
        layer.paint(polyline([(x0, y), (x1, y)], 0.55), LINE)


STAFF = [5, 8, 11, 14, 17]

# Shapes on the 22-pixel staff above (lines at y 5..17, 3 apart).
G_CLEF = [(9.9, 21.0), (8.9, 21.4), (7.8, 20.8), (7.9, 19.6), (9.2, 19.6), (9.6, 20.4), (9.4, 17.0), (9.2, 10.0),
          (9.6, 4.0), (10.8, 1.4), (12.1, 2.4), (11.5, 5.2), (8.6, 8.2), (6.0, 11.2), (6.1, 14.3), (8.6, 15.8),
          (11.4, 14.6), (11.6, 12.0), (9.6, 10.8), (7.8, 12.4)]
F_CLEF = [(6.2, 8.4), (6.4, 6.4), (8.8, 5.2), (11.6, 6.6), (12.0, 9.6), (10.0, 13.0), (5.4, 16.6)]


def treble(layer, scale=1.0, dx=0.0, dy=0.0, width=1.3):
    layer.paint(polyline(place(smooth(G_CLEF), scale, dx, dy), width * max(scale, 0.7)), INK)


def bass(layer, scale=1.0, dx=0.0, dy=0.0):
    layer.paint(polyline(place(smooth(F_CLEF), scale, dx, dy), 1.4 * max(scale, 0.7)), INK)
    cx, cy = place([(6.6, 8.2)], scale, dx, dy)[0]
    layer.paint(circle(cx, cy, 1.7 * scale), INK)
    for y in (6.6, 9.6):
        px, py = place([(14.6, y)], scale, dx, dy)[0]
        layer.paint(circle(px, py, 0.95 * scale), INK)


def c_clef(layer, centre):
    top, bottom = centre - 6, centre + 6
    layer.paint(polyline([(4.6, top), (4.6, bottom)], 1.9), INK)
    layer.paint(polyline([(7.0, top), (7.0, bottom)], 0.8), INK)
    for sign in (-1, 1):
        bump = [(7.2, centre), (9.2, centre + sign * 1.4), (10.6, centre + sign * 3.6), (10.0, centre + sign * 5.6),
                (8.4, centre + sign * 5.8), (7.8, centre + sign * 4.6)]
        layer.paint(polyline(smooth(bump), 1.2), INK)


def eight(layer, cx, cy, r=1.05):
    layer.paint(lambda x, y: (r - 0.55) ** 2 <= (x - cx) ** 2 + (y - cy + r) ** 2 <= (r + 0.1) ** 2
                or (r - 0.45) ** 2 <= (x - cx) ** 2 + (y - cy - r * 1.1) ** 2 <= (r + 0.25) ** 2, ACCENT)


def letters_tab(layer, x, y, h):
    """T, A and B stacked, each h high."""
    w = h * 0.8
    layer.paint(polyline([(x, y), (x + w, y)], 0.9), INK)
    layer.paint(polyline([(x + w / 2, y), (x + w / 2, y + h)], 0.9), INK)
    y += h + 0.8
    layer.paint(polyline([(x, y + h), (x + w / 2, y), (x + w, y + h)], 0.9), INK)
    layer.paint(polyline([(x + w * 0.25, y + h * 0.6), (x + w * 0.75, y + h * 0.6)], 0.8), INK)
    y += h + 0.8
    bump = [(x, y), (x + w * 0.7, y), (x + w, y + h * 0.25), (x + w * 0.7, y + h * 0.5), (x, y + h * 0.5),
            (x + w * 0.75, y + h * 0.5), (x + w, y + h * 0.75), (x + w * 0.75, y + h), (x, y + h), (x, y)]
    layer.paint(polyline(bump, 0.9), INK)


def k_treble(l):
    lines(l, STAFF)
    treble(l)


def k_grand(l):
    upper, lower = [2, 4.5, 7], [13, 15.5, 18]
    lines(l, upper, 6)
    lines(l, lower, 6)
    brace = [(4.4, 1.5), (3.0, 3.0), (3.4, 7.5), (2.0, 10.5), (3.4, 13.5), (3.0, 18.0), (4.4, 19.5)]
    l.paint(polyline(smooth(brace), 1.0), INK)
    treble(l, 0.42, 6.4, -0.6, 1.5)
    bass(l, 0.5, 6.0, 9.9)


def k_bass(l):
    lines(l, STAFF)
    bass(l)


def k_treble_down(l):
    lines(l, STAFF)
    treble(l, 0.86, 1.0, -0.6)
    eight(l, 8.8, 19.9, 0.95)


def k_treble_up(l):
    lines(l, STAFF)
    treble(l, 0.86, 1.0, 2.4)
    eight(l, 11.0, 1.8, 0.85)


def k_bass_down(l):
    lines(l, STAFF)
    bass(l)
    eight(l, 8.2, 19.4, 0.95)


def k_alto(l):
    lines(l, STAFF)
    c_clef(l, 11)


def k_tenor(l):
    lines(l, STAFF)
    c_clef(l, 8)


def k_drums(l):
    lines(l, STAFF)
    for x in (8.4, 12.2):
        l.paint(polyline([(x, 8), (x, 14)], 1.9), INK)


def tab_lines(l, ys):
    lines(l, ys)


def k_treble_tab(l):
    lines(l, [1.5, 4, 6.5, 9])
    treble(l, 0.44, 3.6, -0.3, 1.5)
    tab_lines(l, [12.5, 15, 17.5, 20])
    letters_tab(l, 5.0, 11.9, 2.2)


def k_bass_tab(l):
    lines(l, [1.5, 4, 6.5, 9])
    bass(l, 0.5, 2.6, -1.5)
    tab_lines(l, [12.5, 15, 17.5, 20])
    letters_tab(l, 5.0, 11.9, 2.2)


def k_tab(l):
    lines(l, [3.5, 6.5, 9.5, 12.5, 15.5, 18.5])
    letters_tab(l, 6.0, 4.0, 4.1)


def k_accordion(l):
    lines(l, [5, 11, 17])
    zig = [(4.0 + i * 2.0, 8.0 if i % 2 == 0 else 14.0) for i in range(8)]
    l.paint(polyline(zig, 1.2), ACCENT)
    l.paint(polyline([(3.2, 7.0), (3.2, 15.0)], 1.5), INK)
    l.paint(polyline([(18.8, 7.0), (18.8, 15.0)], 1.5), INK)


KINDS = [k_treble, k_grand, k_bass, k_treble_down, k_treble_up, k_bass_down, k_alto, k_tenor, k_drums,
         k_treble_tab, k_bass_tab, k_tab, k_accordion]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "shell")
    os.makedirs(out, exist_ok=True)
    for scale in (1, 2):
        for n, draw in enumerate(KINDS):
            layer = Layer(SIZE, SIZE, scale)
            draw(layer)
            save(layer, out, "CLEF_%02d" % n, 0, 0, SIZE, SIZE)


if __name__ == "__main__":
    main()
