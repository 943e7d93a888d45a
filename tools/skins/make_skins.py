#!/usr/bin/python3
"""Draws the control skins of Melvado into data/skins/ as PNG files.

Only the standard library is used, so the pictures can be redrawn on any
machine: shapes are described in logical pixels and rasterised with 4x4
supersampling, once at 1x and once at 2x ("@2x" files), so that both
resolutions stay crisp instead of one being scaled from the other.

    python3 tools/skins/make_skins.py [out_dir]

The look: calm and flat, in the window colours (background 224,222,216,
borders 160,157,148) with a muted wine accent for hover and pressed states.
"""
import math
import os
import struct
import sys
import zlib

WINDOW = (224, 222, 216)
BORDER = (160, 157, 148)
ACCENT = (154, 84, 95)

SS = 4  # supersamples per axis


# ---------------------------------------------------------------- PNG output
def write_png(path, w, h, pixels):
    """pixels: list of rows, each a list of (r, g, b, a)."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# ---------------------------------------------------------------- raster
class Layer:
    """A premultiplied RGBA float canvas in physical pixels."""

    def __init__(self, w, h, scale):
        self.w, self.h, self.s = w * scale, h * scale, scale
        self.px = [[(0.0, 0.0, 0.0, 0.0) for _ in range(self.w)] for _ in range(self.h)]

    def paint(self, inside, colour, alpha=1.0):
        """Composite colour over every physical pixel, weighted by the share
        of its subsamples for which inside(x, y) (logical coords) holds."""
        s = self.s
        r, g, b = (c / 255.0 for c in colour)
        for py in range(self.h):
            row = self.px[py]
            for px in range(self.w):
                hits = 0
                for j in range(SS):
                    y = (py + (j + 0.5) / SS) / s
                    for i in range(SS):
                        x = (px + (i + 0.5) / SS) / s
                        if inside(x, y):
                            hits += 1
                if hits:
                    a = alpha * hits / (SS * SS)
                    pr, pg, pb, pa = row[px]
                    row[px] = (r * a + pr * (1 - a), g * a + pg * (1 - a),
                               b * a + pb * (1 - a), a + pa * (1 - a))

    def crop(self, x, y, w, h):
        """Logical rectangle -> list of rows of 8-bit straight RGBA."""
        s = self.s
        out = []
        for py in range(y * s, (y + h) * s):
            row = []
            for px in range(x * s, (x + w) * s):
                r, g, b, a = self.px[py][px]
                if a > 0:
                    row.append((round(r / a * 255), round(g / a * 255),
                                round(b / a * 255), round(a * 255)))
                else:
                    row.append((0, 0, 0, 0))
            out.append(row)
        return out


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x >= x1 or y < y0 or y >= y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def save(layer, out, name, x, y, w, h):
    suffix = "" if layer.s == 1 else "@%dx" % layer.s
    write_png(os.path.join(out, name + suffix + ".png"), w * layer.s, h * layer.s,
              layer.crop(x, y, w, h))


# ---------------------------------------------------------------- buttons
# state digit -> (border, face, top line, bottom line)
BUTTON_STATES = {
    1: (BORDER, (241, 240, 236), (252, 251, 249), (226, 224, 218)),
    2: ((190, 187, 180), (231, 229, 224), (236, 234, 230), (228, 226, 221)),
    3: ((126, 110, 108), (211, 206, 199), (196, 190, 182), (214, 209, 202)),
    4: (ACCENT, (248, 243, 241), (255, 253, 252), (236, 228, 226)),
}

PIECES = [  # name, x, y, w, h inside the 9 x 21 model button
    ("LEFTUP", 0, 0, 4, 10), ("MIDUP", 4, 0, 1, 10), ("RIGHTUP", 5, 0, 4, 10),
    ("LEFTMID", 0, 10, 4, 1), ("MIDMID", 4, 10, 1, 1), ("RIGHTMID", 5, 10, 4, 1),
    ("LEFTDOWN", 0, 11, 4, 10), ("MIDDOWN", 4, 11, 1, 10), ("RIGHTDOWN", 5, 11, 4, 10),
]


def make_buttons(out, scale):
    for prefix, radius in (("BTTN_", 3.0), ("SBTTN_", 2.0)):
        for state, (border, face, top, bottom) in BUTTON_STATES.items():
            if prefix == "SBTTN_" and state == 2:
                continue  # the small set has no disabled pieces
            layer = Layer(9, 21, scale)
            layer.paint(rounded_rect(0, 0, 9, 21, radius), border)
            layer.paint(rounded_rect(1, 1, 8, 20, radius - 1), face)
            # a hairline just inside the border: light on top for a raised
            # face, dark on top for a pressed one
            layer.paint(lambda x, y: 1 <= y < 2 and 2 <= x < 7, top)
            layer.paint(lambda x, y: 19 <= y < 20 and 2 <= x < 7, bottom)
            for name, x, y, w, h in PIECES:
                save(layer, out, "%s%d_%s" % (prefix, state, name), x, y, w, h)


# ---------------------------------------------------------------- knobs
KNOB_ACCENTS = {1: (96, 94, 90), 2: ACCENT, 3: (72, 104, 140)}


def make_knobs(out, scale):
    cx, cy = 17.5, 21.5  # centre of the marker circle
    for kind, accent in KNOB_ACCENTS.items():
        for state in (1, 2, 3, 4):
            layer = Layer(36, 40, scale)
            layer.paint(lambda x, y: True, WINDOW)
            ring_colour = {1: accent, 2: (190, 187, 180), 3: mix(accent, (0, 0, 0), 0.25),
                           4: mix(accent, (255, 255, 255), 0.25)}[state]
            face = {1: (244, 243, 240), 2: (232, 230, 226), 3: (220, 216, 210),
                    4: (252, 250, 248)}[state]
            # soft shadow, bezel ring in the accent colour, flat face
            layer.paint(circle(cx + 0.6, cy + 0.9, 15.2), (200, 197, 190), 0.6)
            layer.paint(circle(cx, cy, 15.0), ring_colour)
            layer.paint(circle(cx, cy, 13.2), face)
            layer.paint(ring(cx, cy, 6.0, 7.0), mix(face, BORDER, 0.45))
            # the indicator lamp's socket, top right (the dot is drawn at 31,3)
            layer.paint(circle(33.0, 5.0, 3.2), (120, 117, 110))
            save(layer, out, "DREHBTTN%d_%d" % (kind, state), 0, 0, 36, 40)


# ---------------------------------------------------------------- message pictures
def make_message_pictures(out, scale):
    # information: a blue disc with an "i"
    w, h = 29, 53
    layer = Layer(w, h, scale)
    blue = (64, 110, 160)
    layer.paint(circle(14.5, 18.5, 13.5), blue)
    layer.paint(circle(14.5, 11.5, 2.2), (255, 255, 255))
    layer.paint(rounded_rect(12.6, 15.5, 16.4, 27.5, 1.0), (255, 255, 255))
    save(layer, out, "MSG_INFO", 0, 0, w, h)

    # question: a wine-red disc with a question mark
    w, h = 32, 60
    layer = Layer(w, h, scale)
    layer.paint(circle(16, 18, 15), ACCENT)
    layer.paint(lambda x, y: (ring(16, 13.5, 3.6, 6.4)(x, y) and not (y > 13.5 and x < 16)),
                (255, 255, 255))
    layer.paint(rounded_rect(14.6, 17.5, 17.4, 22.5, 0.8), (255, 255, 255))
    layer.paint(circle(16, 26, 2.0), (255, 255, 255))
    save(layer, out, "MSG_QUESTION", 0, 0, w, h)

    # exclamation: an amber rounded triangle-ish tall shape with "!"
    w, h = 21, 53
    layer = Layer(w, h, scale)
    amber = (200, 140, 40)

    def triangle(x, y):
        # isosceles triangle, apex (10.5, 3), base y = 22 from 0.5 to 20.5
        if y < 3 or y > 22:
            return False
        half = (y - 3) / 19.0 * 10.0
        return abs(x - 10.5) <= half
    layer.paint(triangle, amber)
    layer.paint(rounded_rect(9.4, 8.5, 11.6, 16.5, 0.8), (255, 255, 255))
    layer.paint(circle(10.5, 19.0, 1.5), (255, 255, 255))
    save(layer, out, "MSG_EXCLAMATION", 0, 0, w, h)

    # band: three stylised instruments' bars (a small mixer)
    w, h = 29, 31
    layer = Layer(w, h, scale)
    layer.paint(rounded_rect(0.5, 0.5, 28.5, 30.5, 3), BORDER)
    layer.paint(rounded_rect(1.5, 1.5, 27.5, 29.5, 2), (244, 243, 240))
    for i, level in enumerate((12, 20, 8, 16)):
        x = 4.5 + i * 5.5
        layer.paint(rounded_rect(x, 27 - level, x + 3.5, 27, 1), ACCENT if i % 2 else (72, 104, 140))
    save(layer, out, "MSG_BAND", 0, 0, w, h)

    # tape: a cassette
    w, h = 37, 26
    layer = Layer(w, h, scale)
    layer.paint(rounded_rect(0.5, 0.5, 36.5, 25.5, 3), (96, 94, 90))
    layer.paint(rounded_rect(3.5, 3.5, 33.5, 16.5, 2), (244, 243, 240))
    layer.paint(ring(11.5, 10, 2.2, 3.8), (96, 94, 90))
    layer.paint(ring(25.5, 10, 2.2, 3.8), (96, 94, 90))
    layer.paint(rounded_rect(9, 19, 28, 25.5, 1.5), BORDER)
    save(layer, out, "MSG_TAPE", 0, 0, w, h)


# ---------------------------------------------------------------- sliders
def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def make_slider_parts(out, scale):
    # LED frames: a dark bezel around the black read-out box the slider
    # draws itself (3 digits at (1,5) or (1,3), 5 digits at (1,5)).
    for name, w, h, box in (("Scroller_HLED", 24, 19, (1, 5, 20, 14)),
                            ("Scroller_H5LED", 38, 19, (1, 5, 34, 14)),
                            ("Scroller_VLED", 23, 16, (1, 3, 20, 12))):
        layer = Layer(w, h, scale)
        layer.paint(rect(0, 0, w, h), WINDOW)
        x0, y0, x1, y1 = box
        layer.paint(rounded_rect(x0 - 1, y0 - 2, x1 + 2, y1 + 2, 2.5), (72, 70, 66))
        layer.paint(rect(x0, y0 - 1, x1 + 1, y1 + 1), (0, 0, 0))
        save(layer, out, name, 0, 0, w, h)

    # knob caps: flat, with a wine index line
    for name, w, h, vertical_cap in (("Knopf_h", 11, 17, True), ("Knopf_v", 17, 11, False)):
        layer = Layer(w, h, scale)
        layer.paint(rounded_rect(0, 0, w, h, 2.5), (110, 106, 100))
        layer.paint(rounded_rect(1, 1, w - 1, h - 1, 1.6), (246, 245, 242))
        if vertical_cap:
            layer.paint(rect(5, 2.5, 6, h - 2.5), ACCENT)
        else:
            layer.paint(rect(2.5, 5, w - 2.5, 6), ACCENT)
        save(layer, out, name, 0, 0, w, h)


# ---------------------------------------------------------------- test keyboard
def make_test_piano(out, scale):
    """161 x 29 keyboard of notes 30..110, two pixels per semitone, on the
    silver the control treats as transparent.  Drawn without smoothing so
    that no key pixel comes out silver."""
    w, h, s = 161, 29, scale
    silver = (192, 192, 192)
    px = [[silver for _ in range(w * s)] for _ in range(h * s)]

    def fill(x0, y0, x1, y1, c):
        for y in range(int(y0 * s), int(y1 * s)):
            for x in range(int(x0 * s), int(x1 * s)):
                px[y][x] = c

    black = {1, 3, 6, 8, 10}
    top, bottom = 2, 27
    fill(0, top - 1, w, bottom + 1, (96, 94, 90))           # frame
    fill(0.5 if s > 1 else 1, top, w - 1, bottom, (252, 251, 248))  # white keys
    # borders between white keys: where two white notes meet, or in the
    # middle of a black key
    for n in range(31, 111):
        x = (n - 30) * 2
        if n % 12 in black:
            continue
        if (n - 1) % 12 not in black:
            fill(x, top, x + 0.5 if s > 1 else x + 1, bottom, (168, 164, 156))
        else:
            fill(x - 1, top + 15, x - 0.5 if s > 1 else x, bottom, (168, 164, 156))
    for n in range(30, 111):
        if n % 12 in black:
            x = (n - 30) * 2
            fill(x - 0.5, top, x + 2.5, top + 16, (40, 39, 37))
    fill(0, 0, w, 1, silver)
    fill(0, h - 1, w, h, silver)
    rows = [[(r, g, b, 255) for (r, g, b) in row] for row in px]
    suffix = "" if s == 1 else "@%dx" % s
    write_png(os.path.join(out, "TESTPIANO" + suffix + ".png"), w * s, h * s, rows)


# ---------------------------------------------------------------- function glyphs
def make_function_glyphs(out, scale):
    """14 x 14 glyphs of the global pane's function buttons: scroll right,
    scroll left, the drawing pen and the eraser."""
    w = h = 14
    dark = (72, 70, 66)

    def arrow(right):
        def inside(x, y):
            if y < 3 or y > 11:
                return False
            half = 4.0 - abs(y - 7.0)
            tip = (x - 4.5) if right else (9.5 - x)
            return 0 <= tip <= half * 1.2 + 0.5 or (abs(y - 7) <= 1.0 and -2.5 <= tip <= 0)
        return inside
    for name, right in (("BTTNRIGHT", True), ("BTTNTOLEFT", False)):
        layer = Layer(w, h, scale)
        layer.paint(arrow(right), dark)
        save(layer, out, name, 0, 0, w, h)

    # a pen drawn along the diagonal, its tip at the lower left
    def along(x0, y0, x1, y1, half):
        dx, dy = x1 - x0, y1 - y0
        n = (dx * dx + dy * dy) ** 0.5

        def inside(x, y):
            t = ((x - x0) * dx + (y - y0) * dy) / (n * n)
            if t < 0 or t > 1:
                return False
            return abs((x - x0) * dy - (y - y0) * dx) / n <= half
        return inside
    layer = Layer(w, h, scale)
    layer.paint(along(4.5, 9.5, 11.5, 2.5, 1.9), ACCENT)
    layer.paint(along(10.0, 4.0, 11.8, 2.2, 1.9), dark)
    layer.paint(along(2.0, 12.0, 4.6, 9.4, 1.1), dark)
    save(layer, out, "BTTNEDIT", 0, 0, w, h)

    # an eraser block, half of it the wine rubber
    layer = Layer(w, h, scale)
    layer.paint(along(3.0, 10.0, 10.5, 3.5, 2.8), (244, 243, 240))
    layer.paint(along(3.0, 10.0, 6.5, 6.8, 2.8), ACCENT)
    layer.paint(lambda x, y: along(3.0, 10.0, 10.5, 3.5, 2.8)(x, y) and
                not along(3.0, 10.0, 10.5, 3.5, 2.0)(x, y), dark)
    layer.paint(rect(1.5, 12.5, 12.5, 13.3), BORDER)
    save(layer, out, "BTTNDEL", 0, 0, w, h)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data", "skins")
    os.makedirs(out, exist_ok=True)
    for scale in (1, 2):
        make_buttons(out, scale)
        make_knobs(out, scale)
        make_message_pictures(out, scale)
        make_slider_parts(out, scale)
        make_test_piano(out, scale)
        make_function_glyphs(out, scale)


if __name__ == "__main__":
    main()
