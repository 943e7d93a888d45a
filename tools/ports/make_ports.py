#!/usr/bin/python3
"""Draws the MIDI port pictures of the device dialogs into data/ports/.

    python3 tools/ports/make_ports.py [out_dir]

Four pictures of 40 x 24 logical pixels, at 1x and 2x ("@2x" files), on a
transparent ground: PORT_HARDWARE (a five-pin socket of a MIDI interface),
PORT_SOFTWARE (a software synthesizer: a wave on a screen), PORT_INPUT (the
socket with an arrow going in) and PORT_MAIN (the mark of the main device).
The rasteriser and PNG writer are the skin tool's.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "skins"))
from make_skins import ACCENT, BORDER, Layer, circle, rect, ring, rounded_rect, save  # noqa: E402

W, H = 40, 24
DARK = (72, 70, 66)
STEEL = (120, 117, 110)
FACE = (246, 245, 242)
BLUE = (72, 104, 140)


def socket(layer, cx, cy):
    """A five-pin DIN socket seen from the front."""
    layer.paint(circle(cx, cy, 10.0), DARK)
    layer.paint(circle(cx, cy, 8.6), (236, 234, 230))
    layer.paint(ring(cx, cy, 7.2, 8.0), STEEL)
    # the notch at the top
    layer.paint(rect(cx - 1.2, cy - 9.6, cx + 1.2, cy - 7.0), DARK)
    # five pins on the half circle below the centre
    for a in (180, 225, 270, 315, 360):
        t = math.radians(a)
        layer.paint(circle(cx + 5.0 * math.cos(t), cy - 5.0 * math.sin(t), 1.25), DARK)


def arrow_in(layer, tip_x, cy, colour):
    """An arrow pointing right, its tip at tip_x."""
    def head(x, y):
        return tip_x - 6.0 <= x <= tip_x and abs(y - cy) <= (x - (tip_x - 6.0)) * -0.75 + 4.5
    layer.paint(rect(tip_x - 14.0, cy - 1.5, tip_x - 5.0, cy + 1.5), colour)
    layer.paint(head, colour)


def make_hardware(out, scale):
    layer = Layer(W, H, scale)
    layer.paint(rounded_rect(8.5, 0.5, 31.5, 23.5, 3.0), BORDER)
    layer.paint(rounded_rect(9.5, 1.5, 30.5, 22.5, 2.2), FACE)
    socket(layer, 20.0, 12.0)
    save(layer, out, "PORT_HARDWARE", 0, 0, W, H)


def make_software(out, scale):
    layer = Layer(W, H, scale)
    layer.paint(rounded_rect(4.5, 1.5, 35.5, 22.5, 3.0), BORDER)
    layer.paint(rounded_rect(5.5, 2.5, 34.5, 21.5, 2.2), (40, 44, 52))

    def wave(x, y):
        if x < 8.0 or x > 32.0:
            return False
        v = 12.0 - 6.0 * math.sin((x - 8.0) / 24.0 * 2.0 * math.pi * 1.5)
        return abs(y - v) <= 1.1
    layer.paint(wave, (140, 200, 170))
    save(layer, out, "PORT_SOFTWARE", 0, 0, W, H)


def make_input(out, scale):
    layer = Layer(W, H, scale)
    layer.paint(rounded_rect(16.5, 0.5, 39.5, 23.5, 3.0), BORDER)
    layer.paint(rounded_rect(17.5, 1.5, 38.5, 22.5, 2.2), FACE)
    socket(layer, 28.0, 12.0)
    arrow_in(layer, 16.0, 12.0, BLUE)
    save(layer, out, "PORT_INPUT", 0, 0, W, H)


def make_main(out, scale):
    layer = Layer(W, H, scale)
    cx, cy, r0, r1 = 20.0, 12.5, 4.4, 10.5

    def star(x, y):
        a = math.atan2(y - cy, x - cx) + math.pi / 2.0
        d = math.hypot(x - cx, y - cy)
        k = (a % (2.0 * math.pi / 5.0)) / (2.0 * math.pi / 5.0)
        # radius of the star's outline at this angle, straight edges between
        # an outer and an inner corner
        t = abs(k - 0.5) * 2.0
        return d <= r0 + (r1 - r0) * t ** 1.6
    layer.paint(star, ACCENT)
    save(layer, out, "PORT_MAIN", 0, 0, W, H)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "ports")
    os.makedirs(out, exist_ok=True)
    for scale in (1, 2):
        make_hardware(out, scale)
        make_software(out, scale)
        make_input(out, scale)
        make_main(out, scale)


if __name__ == "__main__":
    main()
