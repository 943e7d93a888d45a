#!/usr/bin/python3
"""Builds the music fonts of Melvado from codes.tsv.

Outlines come from the Emmentaler music font of the lilypond-fonts package and
the Liberation Sans text font of fonts-liberation2 (both SIL Open Font
License 1.1), plus shapes drawn here where neither has a fitting glyph.  The
built fonts carry the OFL and none of the sources' reserved font names.

Geometry: character code n lives at U+F000 + n (and at U+00nn as well, so a
program that does not map the codes still finds them).  All placements in
codes.tsv are in layout units: at font size 43 (57.33 pixels per em at 96
pixels per inch) one layout unit is one pixel, a staff step 10 and a staff
space 20 units.

Run with Debian's own python3 (python3-fonttools):
    /usr/bin/python3 build_fonts.py --out DIR [--codes codes.tsv]
"""

import argparse
import glob
import math
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.recordingPen import DecomposingRecordingPen, RecordingPen
from fontTools.pens.reverseContourPen import ReverseContourPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

UPM = 1000
UNIT = UPM / (43 * 96 / 72)       # font units per layout unit
EMM_STAFF_SPACE = 250.0           # Emmentaler-20: four spaces per 1000 units
EMM_TO_LAYOUT = 20.0 / EMM_STAFF_SPACE

# Ascent and descent of the music fonts in font units.  A glyph drawn with
# top alignment at y has its baseline at y + 1.942 em: the small staves of the
# dialogs place clefs, heads and digits by their top-left point with it (a
# middle-C head at size 14 at y 25 centres on the ledger line at 58).
MUSIC_ASCENT = 1942
MUSIC_DESCENT = -600

FAMILIES = {
    # key in codes.tsv: [(family name, file name)]
    "ZE6": [("ZE6", "ZE6.ttf")],
    # The accordion button numbers are text: letters and digits stay readable.
    "ZE6O": [("ZE6 Ordel", "ZE6Ordel.ttf")],
    "VU6": [("VU6 Virudaz", "VU6Virudaz.ttf")],
    "VE6": [("VE6 Zerez", "VE6Zerez.ttf")],
    "DA5": [("DA5d Odizav", "DA5dOdizav.ttf")],
    "ZI6": [("ZI6 Rudirirur", "ZI6Rudirirur.ttf")],
}
TEXT_FAMILIES = {"ZE6O", "DA5", "ZI6"}    # text fonts: every printable character first

COPYRIGHT = ("Music outlines Copyright (c) 1996-2017 The LilyPond authors; text outlines "
             "Copyright (c) 2012 Red Hat, Inc.; further shapes and arrangement Copyright (c) 2026 "
             "the Melvado developers.")
LICENSE = ("This Font Software is licensed under the SIL Open Font License, Version 1.1. "
           "This license is available with a FAQ at: https://openfontlicense.org")


def find_source(patterns):
    for p in patterns:
        hits = sorted(glob.glob(p))
        if hits:
            return hits[-1]
    return None


class Sources:
    def __init__(self):
        emm = find_source(["/usr/share/lilypond/*/fonts/otf/emmentaler-20.otf"])
        lib = find_source(["/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                           "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"])
        libb = find_source(["/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
                            "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"])
        if not emm or not lib or not libb:
            sys.exit("build_fonts: the source fonts are missing (Debian packages lilypond-fonts "
                     "and fonts-liberation2)")
        self.emm = TTFont(emm)
        self.emm_glyphs = self.emm.getGlyphSet()
        self.emm_cmap = self.emm.getBestCmap()
        self.lib = TTFont(lib)
        self.lib_glyphs = self.lib.getGlyphSet()
        self.lib_cmap = self.lib.getBestCmap()
        self.lib_upm = self.lib["head"].unitsPerEm
        self.libb = TTFont(libb)
        self.libb_glyphs = self.libb.getGlyphSet()
        self.libb_cmap = self.libb.getBestCmap()

    # All recordings are in layout units, y up, outer contours counter-clockwise
    # (the PostScript direction); the TrueType output reverses them at the end.
    def emm_glyph(self, pen, name, scale=1.0, tx=0.0, ty=0.0):
        if name not in self.emm_glyphs:
            raise KeyError("source glyph %s not found" % name)
        k = EMM_TO_LAYOUT * scale
        self.emm_glyphs[name].draw(TransformPen(pen, (k, 0, 0, k, tx, ty)))
        return self.emm_glyphs[name].width * k

    def emm_text(self, pen, text, scale=1.0):
        x = 0.0
        for ch in text:
            name = self.emm_cmap[ord(ch)]
            x += self.emm_glyph(pen, name, scale, x, 0)
        return x

    def lib_text(self, pen, text, em, tx=0.0, ty=0.0, bold=False):
        glyphs = self.libb_glyphs if bold else self.lib_glyphs
        cmap = self.libb_cmap if bold else self.lib_cmap
        k = em / self.lib_upm
        x = tx
        for ch in text:
            name = cmap.get(ord(ch))
            if name is None:
                continue
            flat = DecomposingRecordingPen(glyphs)
            glyphs[name].draw(flat)
            flat.replay(TransformPen(ReverseContourPen(pen), (k, 0, 0, k, x, ty)))
            x += glyphs[name].width * k
        return x - tx

    def lib_char_width(self, ch, em, bold=False):
        glyphs = self.libb_glyphs if bold else self.lib_glyphs
        cmap = self.libb_cmap if bold else self.lib_cmap
        name = cmap.get(ord(ch))
        return glyphs[name].width * em / self.lib_upm if name else 0


# ---- drawing helpers (layout units, y up) ----------------------------------

def area(pts):
    return sum(pts[i][0] * pts[(i + 1) % len(pts)][1] - pts[(i + 1) % len(pts)][0] * pts[i][1]
               for i in range(len(pts))) / 2


def poly(pen, pts, hole=False):
    pts = list(pts)
    if (area(pts) < 0) != hole:
        pts.reverse()
    pen.moveTo(pts[0])
    for p in pts[1:]:
        pen.lineTo(p)
    pen.closePath()


def rect(pen, x0, y0, x1, y1):
    poly(pen, [(x0, y0), (x1, y0), (x1, y1), (x0, y1)])


def stroke(pen, x0, y0, x1, y1, w):
    dx, dy = x1 - x0, y1 - y0
    n = math.hypot(dx, dy) or 1
    ox, oy = -dy / n * w / 2, dx / n * w / 2
    poly(pen, [(x0 + ox, y0 + oy), (x1 + ox, y1 + oy), (x1 - ox, y1 - oy), (x0 - ox, y0 - oy)])


def polyline(pen, pts, w):
    for a, b in zip(pts, pts[1:]):
        stroke(pen, a[0], a[1], b[0], b[1], w)


def circle(pen, cx, cy, r, hole=False):
    k = 0.5523 * r
    if not hole:
        pen.moveTo((cx + r, cy))
        pen.curveTo((cx + r, cy + k), (cx + k, cy + r), (cx, cy + r))
        pen.curveTo((cx - k, cy + r), (cx - r, cy + k), (cx - r, cy))
        pen.curveTo((cx - r, cy - k), (cx - k, cy - r), (cx, cy - r))
        pen.curveTo((cx + k, cy - r), (cx + r, cy - k), (cx + r, cy))
    else:
        pen.moveTo((cx + r, cy))
        pen.curveTo((cx + r, cy - k), (cx + k, cy - r), (cx, cy - r))
        pen.curveTo((cx - k, cy - r), (cx - r, cy - k), (cx - r, cy))
        pen.curveTo((cx - r, cy + k), (cx - k, cy + r), (cx, cy + r))
        pen.curveTo((cx + k, cy + r), (cx + r, cy + k), (cx + r, cy))
    pen.closePath()


def ring(pen, cx, cy, r, w):
    circle(pen, cx, cy, r)
    circle(pen, cx, cy, r - w, hole=True)


def arc_band(pen, cx, cy, r, w, a0, a1, steps=16):
    outer = [(cx + r * math.cos(a0 + (a1 - a0) * i / steps), cy + r * math.sin(a0 + (a1 - a0) * i / steps))
             for i in range(steps + 1)]
    ri = r - w
    inner = [(cx + ri * math.cos(a1 - (a1 - a0) * i / steps), cy + ri * math.sin(a1 - (a1 - a0) * i / steps))
             for i in range(steps + 1)]
    poly(pen, outer + inner)


def wave(pen, x0, x1, y, amp, period, w, steps_per_period=16):
    n = max(2, int(round((x1 - x0) / period * steps_per_period)))
    top = [(x0 + (x1 - x0) * i / n, y + amp * math.sin(2 * math.pi * (x1 - x0) * i / n / period) + w / 2)
           for i in range(n + 1)]
    bot = [(x, yy - w) for x, yy in reversed(top)]
    poly(pen, top + bot)


# Guitar grid: the finger marks stand at X = (s - 1) x 15.7 - 20.3 and at a
# baseline 121 - 22 f above the grid's baseline (Part of the diagram code);
# a mark's centre is 6 right of and 8 above its own origin.
GRID_STRING_X = [(s - 1) * 15.7 - 14.3 for s in range(1, 7)]
GRID_FRET_Y = [118 - 22 * f for f in range(6)]


def draw_grid(pen, strings, nut):
    xs = GRID_STRING_X[:strings]
    for x in xs:
        rect(pen, x - 0.6, GRID_FRET_Y[-1], x + 0.6, GRID_FRET_Y[0])
    for i, y in enumerate(GRID_FRET_Y):
        h = 2.5 if (i == 0 and nut) else 0.6
        rect(pen, xs[0] - 0.6, y - 0.6, xs[-1] + 0.6, y + (h if i == 0 and nut else 0.6))


def draw_grace(pen, src, count, slash):
    xs = [6 + 14 * i for i in range(count)]
    top = 46
    for i, x in enumerate(xs):
        w = src.emm_glyph(pen, "noteheads.s2", 0.6, x, 10)
        rect(pen, x + w - 1.2, 10, x + w, top)
    if count == 1:
        x = xs[0]
        w = 326 * EMM_TO_LAYOUT * 0.6
        src.emm_glyph(pen, "flags.u3", 0.6, x + w - 0.6, top)
        if slash:
            stroke(pen, x + 2, 22, x + w + 9, 40, 1.3)
    else:
        w = 326 * EMM_TO_LAYOUT * 0.6
        poly(pen, [(xs[0] + w - 1.2, top - 4), (xs[-1] + w, top - 4), (xs[-1] + w, top), (xs[0] + w - 1.2, top)])
        if slash:
            stroke(pen, xs[0], 24, xs[0] + w + 8, 40, 1.3)


def draw_circled_digit(pen, src, d):
    ring(pen, 8, 10, 11, 1.4)
    wd = src.lib_char_width(str(d), 17, bold=True)
    src.lib_text(pen, str(d), 17, 8 - wd / 2, 4, bold=True)


# Note symbols of a tempo mark, sized to stand in a line of text: the head
# sits on the baseline, the stem reaches a little above the capitals.
TEMPO_HEAD = 0.72
TEMPO_STEM_TOP = 46


def tempo_head(pen, src, head, x):
    """One head on the baseline at x; answers the x of its stem."""
    w = src.emm_glyph(pen, head, TEMPO_HEAD, x, 10.9 * TEMPO_HEAD)
    return x + w


def tempo_stem(pen, x, top=TEMPO_STEM_TOP):
    rect(pen, x - 1.4, 8, x, top)


def draw_tempo_note(pen, src, kind):
    dot = kind.endswith("dot")
    base = kind[:-3] if dot else kind
    x = 1
    if base == "whole":
        w = src.emm_glyph(pen, "noteheads.s0", TEMPO_HEAD, x, 10.9 * TEMPO_HEAD)
        sx = x + w
    elif base == "beamed":
        s1 = tempo_head(pen, src, "noteheads.s2", x)
        s2 = tempo_head(pen, src, "noteheads.s2", x + 24)
        tempo_stem(pen, s1)
        tempo_stem(pen, s2)
        rect(pen, s1 - 1.4, TEMPO_STEM_TOP - 5, s2, TEMPO_STEM_TOP)
        return
    elif base == "swing":
        s1 = tempo_head(pen, src, "noteheads.s2", x)
        tempo_stem(pen, s1, 40)
        s2 = tempo_head(pen, src, "noteheads.s2", x + 24)
        tempo_stem(pen, s2, 40)
        src.emm_glyph(pen, "flags.u3", TEMPO_HEAD, s2 - 1.4, 40)
        # triplet bracket with a small 3 over both notes
        rect(pen, 0, 48, 1.2, 53)
        rect(pen, 0, 51.8, 14, 53)
        rect(pen, s2 + 9, 48, s2 + 10.2, 53)
        rect(pen, s2 - 4, 51.8, s2 + 10.2, 53)
        src.emm_glyph(pen, "three", 0.3, 16, 47)
        return
    else:
        head = "noteheads.s1" if base == "half" else "noteheads.s2"
        sx = tempo_head(pen, src, head, x)
        # the longer flag of the shortest value needs a longer stem
        top = TEMPO_STEM_TOP + (8 if base == "thirtysecond" else 0)
        tempo_stem(pen, sx, top)
        flags = {"eighth": "flags.u3", "sixteenth": "flags.u4", "thirtysecond": "flags.u5"}
        if base in flags:
            src.emm_glyph(pen, flags[base], TEMPO_HEAD, sx - 1.4, top)
            sx += 8  # the dot stands clear of the flag
    if dot:
        circle(pen, sx + 6, 8, 2.6)


def make_drawn(src, name):
    pen = RecordingPen()
    if name.startswith("grid"):
        draw_grid(pen, 6 if name.startswith("grid6") else 4, name.endswith("nut"))
    elif name == "fingerdot":
        circle(pen, 6, 8, 6)
    elif name == "fingerring":
        ring(pen, 6, 8, 5.5, 1.3)
    elif name == "fingercross":
        stroke(pen, 1.5, 3.5, 10.5, 12.5, 1.6)
        stroke(pen, 1.5, 12.5, 10.5, 3.5, 1.6)
    elif name == "fingerroot":
        poly(pen, [(6, 1), (13, 8), (6, 15), (-1, 8)])
    elif name == "releasedot":
        circle(pen, 3, 3, 3)
    elif name == "bendarrow":
        poly(pen, [(5, 2), (0.5, -8), (9.5, -8)])
    elif name == "tabsmall":
        for i, ch in enumerate("TAB"):
            wd = src.lib_char_width(ch, 19, bold=True)
            src.lib_text(pen, ch, 19, 12 - wd / 2, 27 - 17 * i, bold=True)
    elif name == "tablarge":
        for i, ch in enumerate("TAB"):
            wd = src.lib_char_width(ch, 46.6, bold=True)
            src.lib_text(pen, ch, 46.6, 15 - wd / 2, -37 - 43 * i, bold=True)
    elif name == "accparens":
        src.emm_glyph(pen, "accidentals.leftparen", 1.0, 1, 26)
        src.emm_glyph(pen, "accidentals.rightparen", 1.0, 19, 26)
    elif name in ("rowhead3", "rowhead4"):
        w = src.emm_glyph(pen, "noteheads.s1", 0.94, 0, 3)
        if name == "rowhead3":
            rect(pen, -3, 2.2, w + 3, 3.8)
        else:
            rect(pen, w / 2 - 0.8, -9, w / 2 + 0.8, 15)
    elif name == "rowmark3":
        rect(pen, 0, -3.5, 12, -0.5)
    elif name == "rowmark4":
        rect(pen, 0, -6, 12, -3.5)
        rect(pen, 0, 0.5, 12, 3)
    elif name == "scoopup":
        polyline(pen, [(0, 2), (12, 4), (22, 9), (30, 17)], 2)
    elif name == "scoopdown":
        polyline(pen, [(0, 20), (12, 18), (22, 13), (30, 5)], 2)
    elif name == "doit":
        polyline(pen, [(0, 18), (10, 16), (18, 11), (24, 2)], 2)
    elif name == "glissup":
        stroke(pen, 2, 2, 30, 20, 2)
    elif name == "glissdown":
        stroke(pen, 2, 20, 30, 2, 2)
    elif name.startswith("grace"):
        n = int(name[5:])
        draw_grace(pen, src, {1: 1, 2: 1, 3: 2, 4: 3}[n], n != 2)
    elif name == "accentstacc":
        src.emm_glyph(pen, "scripts.sforzato", 1.0, 13, 17)
        src.emm_glyph(pen, "scripts.staccato", 1.0, 13, 6)
    elif name == "slashedhead":
        # A black head struck through: a drum's head (side stick,
        # tambourine) that no one takes for a rhythm slash.
        src.emm_glyph(pen, "noteheads.s2")
        x0, y0, x1, y1 = bounds(pen)
        w = x1 - x0
        stroke(pen, x0 + 0.2 * w, y0 - 6, x1 - 0.2 * w, y1 + 6, 2.4)
    elif name == "stemtremolo":
        for i in range(3):
            y = 6 + 6.5 * i
            poly(pen, [(7, y), (23.6, y + 5), (23.6, y + 8.5), (7, y + 3.5)])
    elif name == "bracketopen":
        arc_band(pen, 10, 10, 10, 1.6, math.radians(100), math.radians(260))
    elif name == "bracketclose":
        arc_band(pen, 0, 10, 10, 1.6, math.radians(-80), math.radians(80))
    elif name == "ring":
        ring(pen, 8, 10, 11, 1.4)
    elif name == "slidearrow":
        stroke(pen, 0, 0, 14, 9.5, 1.6)
        poly(pen, [(19, 13), (10.5, 11.5), (14.5, 5.5)])
    elif name == "tie":
        arc_band(pen, 15, -12, 22, 2.2, math.radians(40), math.radians(140))
    elif name == "barrepeat1":
        poly(pen, [(0, 0), (10, 0), (40, 40), (30, 40)])
        circle(pen, 4, 30, 6.25)
        circle(pen, 36, 10, 6.25)
    elif name == "barrepeat2l":
        poly(pen, [(0, 0), (10, 0), (30, 26.6), (30, 40)])
        circle(pen, 4, 30, 6.25)
        poly(pen, [(20, 0), (30, 0), (30, 13.2)])
    elif name == "barrepeat2r":
        poly(pen, [(0, 26.6), (10, 40), (0, 40)])
        poly(pen, [(0, 0), (30, 40), (20, 40), (0, 13.2)])
        circle(pen, 26, 10, 6.25)
    elif name == "vibwave":
        wave(pen, 0, 17, 6, 3.5, 17, 2.6)
    elif name == "repeatdots":
        circle(pen, 5, 26, 3.3)
        circle(pen, 5, 6, 3.3)
    elif name == "marker":
        rect(pen, 8, 2, 12, 60)
        poly(pen, [(12, 58), (54, 45), (12, 32)])
    elif name == "cresc":
        stroke(pen, 0, 10, 40, 19, 1.6)
        stroke(pen, 0, 10, 40, 1, 1.6)
    elif name == "decresc":
        stroke(pen, 0, 19, 40, 10, 1.6)
        stroke(pen, 0, 1, 40, 10, 1.6)
    elif name.startswith("circ"):
        draw_circled_digit(pen, src, int(name[4:]))
    elif name == "arrowup":
        rect(pen, 9.2, 0, 10.8, 34)
        poly(pen, [(10, 44), (4, 32), (16, 32)])
    elif name == "vline":
        rect(pen, 2.2, 0, 3.8, 40)
    elif name == "bracketright":
        rect(pen, 0, 0, 1.6, 40)
        rect(pen, 0, 0, 10, 1.6)
        rect(pen, 0, 38.4, 10, 40)
    elif name == "bracketleft":
        rect(pen, 10.4, 0, 12, 40)
        rect(pen, 2, 0, 12, 1.6)
        rect(pen, 2, 38.4, 12, 40)
    elif name == "gliss":
        wave(pen, 0, 40, 10, 3, 10, 1.8)
    elif name == "majtriangle":
        poly(pen, [(2, 0), (26, 0), (14, 24)])
        poly(pen, [(6.3, 2.5), (21.7, 2.5), (14, 17.8)], hole=True)
    elif name == "dimcircle":
        ring(pen, 9, 22, 7, 2)
    elif name == "pullbar":
        src.emm_glyph(pen, "accordion.pull", 1.0, 18, 0)
    elif name == "rowmark3slash":
        rect(pen, 0, -3.5, 12, -0.5)
        stroke(pen, 2, -9, 10, 5, 1.6)
    elif name == "rowmarkcross":
        stroke(pen, 1, -8, 11, 4, 1.8)
        stroke(pen, 1, 4, 11, -8, 1.8)
    elif name == "rowmarkring":
        ring(pen, 6, -2, 5.5, 1.6)
    elif name == "tremstrokes":
        for i in range(2):
            y = 9 + 6.5 * i
            poly(pen, [(7, y), (23.6, y + 5), (23.6, y + 8.5), (7, y + 3.5)])
    elif name == "arrowline":
        rect(pen, 0, 9.2, 30, 10.8)
        poly(pen, [(40, 10), (28, 4), (28, 16)])
    elif name == "hline":
        rect(pen, 0, 9.2, 40, 10.8)
    elif name == "hookstart":
        rect(pen, 0, 9.2, 40, 10.8)
        rect(pen, 0, 0, 1.6, 10.8)
    elif name == "hookend":
        rect(pen, 0, 9.2, 40, 10.8)
        rect(pen, 38.4, 9.2, 40, 20)
    elif name == "dashed":
        for i in range(3):
            rect(pen, 14 * i, 9, 14 * i + 9, 11)
    elif name == "dashedstop":
        for i in range(3):
            rect(pen, 14 * i, 9, 14 * i + 9, 11)
        rect(pen, 36, 3, 39, 17)
    elif name == "vibline":
        wave(pen, 0, 40, 10, 3.5, 13.3, 2.6)
    elif name == "dimsign":
        ring(pen, 7, 33, 6.5, 2)
    elif name == "minussign":
        rect(pen, 1, 19, 17, 22.5)
    elif name.startswith("tempo"):
        draw_tempo_note(pen, src, name[5:])
    else:
        raise KeyError("no drawing for %s" % name)
    return pen


def bounds(rec):
    bp = BoundsPen(None)
    rec.replay(bp)
    return bp.bounds


def place(rec, xspec, yspec):
    b = bounds(rec)
    if b is None:
        return rec, None
    x0, y0, x1, y1 = b
    kind, v = xspec[0], float(xspec[1:])
    dx = {"o": v, "l": v - x0, "c": v - (x0 + x1) / 2}[kind]
    kind, v = yspec[0], float(yspec[1:])
    dy = {"o": v, "t": v - y1, "b": v - y0, "m": v - (y0 + y1) / 2}[kind]
    out = RecordingPen()
    rec.replay(TransformPen(out, (1, 0, 0, 1, dx, dy)))
    return out, (x0 + dx, y0 + dy, x1 + dx, y1 + dy)


def build_glyph(src, source, xspec, yspec, scale):
    rec = RecordingPen()
    if source == "empty":
        return rec, None
    kind, _, arg = source.partition(":")
    if kind == "emm":
        src.emm_glyph(rec, arg, scale)
    elif kind == "emmtext":
        src.emm_text(rec, arg, scale)
    elif kind == "lib":
        src.lib_text(rec, arg, scale)
    elif kind == "draw":
        rec = make_drawn(src, arg)
    else:
        raise KeyError("unknown source %s" % source)
    return place(rec, xspec, yspec)


def to_tt(rec):
    pen = TTGlyphPen(None)
    scaled = TransformPen(Cu2QuPen(ReverseContourPen(pen), max_err=0.5), (UNIT, 0, 0, UNIT, 0, 0))
    rec.replay(scaled)
    return pen.glyph()


def read_codes(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for ln, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            parts = line.split("\t")
            if len(parts) != 9:
                sys.exit("%s:%d: expected 9 columns, found %d" % (path, ln, len(parts)))
            fam, code, meaning, source, xs, ys, scale, adv, _name = parts
            rows.append(dict(family=fam, code=int(code), meaning=meaning, source=source, x=xs, y=ys,
                             scale=float(scale), advance=adv))
    return rows


def text_font_glyphs(src):
    """Every printable character of the text font at its own size (em = 1 em)."""
    out = {}
    k = UPM / src.lib_upm
    for code in list(range(32, 127)) + list(range(160, 256)):
        name = src.lib_cmap.get(code)
        if name is None:
            continue
        rec = RecordingPen()
        # record in layout units so that the common conversion applies
        flat = DecomposingRecordingPen(src.lib_glyphs)
        src.lib_glyphs[name].draw(flat)
        flat.replay(TransformPen(ReverseContourPen(rec), (k / UNIT, 0, 0, k / UNIT, 0, 0)))
        out[code] = (rec, src.lib_glyphs[name].width * k / UNIT)
    return out


def build_family(src, key, rows, out_dir):
    glyphs = {}
    if key in TEXT_FAMILIES:
        for code, (rec, adv) in text_font_glyphs(src).items():
            glyphs[code] = (rec, adv)
    for r in rows:
        if r["family"] != key:
            continue
        rec, b = build_glyph(src, r["source"], r["x"], r["y"], r["scale"])
        if r["advance"] == "a":
            adv = max(0.0, b[2]) if b else 0.0
        else:
            adv = float(r["advance"])
        glyphs[r["code"]] = (rec, adv)

    codes = sorted(glyphs)
    order = [".notdef"] + ["c%03d" % c for c in codes]
    tt = {".notdef": TTGlyphPen(None).glyph()}
    metrics = {".notdef": (0, 0)}
    cmap = {}
    ymin, ymax = 0.0, 0.0
    for c in codes:
        rec, adv = glyphs[c]
        g = to_tt(rec)
        name = "c%03d" % c
        tt[name] = g
        b = bounds(rec)
        lsb = int(math.floor(b[0] * UNIT)) if b else 0
        if b:
            ymin, ymax = min(ymin, b[1] * UNIT), max(ymax, b[3] * UNIT)
        metrics[name] = (int(round(adv * UNIT)), lsb)
        cmap[0xF000 + c] = name
        if c >= 32:
            cmap[c] = name
    written = []
    for family, file_name in FAMILIES[key]:
        fb = FontBuilder(UPM, isTTF=True)
        fb.setupGlyphOrder(order)
        fb.setupCharacterMap(cmap)
        fb.setupGlyf(tt)
        # glyf computes the bounds; hmtx needs the left side bearings from them
        glyf = fb.font["glyf"]
        hm = {}
        for name in order:
            g = glyf[name]
            g.recalcBounds(glyf)
            lsb = getattr(g, "xMin", 0) if g.numberOfContours else 0
            hm[name] = (metrics[name][0], lsb)
        fb.setupHorizontalMetrics(hm)
        if key in TEXT_FAMILIES:
            # the text font's own line metrics
            asc = int(round(src.lib["hhea"].ascent * UPM / src.lib_upm))
            desc = int(round(src.lib["hhea"].descent * UPM / src.lib_upm))
        else:
            # Text drawn with top alignment lands its baseline MUSIC_ASCENT
            # below the given y: the dialogs' small staves rely on it.
            asc, desc = MUSIC_ASCENT, MUSIC_DESCENT
        fb.setupHorizontalHeader(ascent=asc, descent=desc)
        ps = family.replace(" ", "")
        fb.setupNameTable({
            "copyright": COPYRIGHT,
            "familyName": family,
            "styleName": "Regular",
            "uniqueFontIdentifier": "Melvado:%s:1.0" % ps,
            "fullName": family,
            "version": "Version 1.000",
            "psName": ps,
            "licenseDescription": LICENSE,
            "licenseInfoURL": "https://openfontlicense.org",
        })
        fb.setupOS2(sTypoAscender=asc, sTypoDescender=desc, sTypoLineGap=0, usWinAscent=asc,
                    usWinDescent=-desc, fsType=0, achVendID="MVDO")
        fb.setupPost(keepGlyphNames=False)
        fb.setupHead(unitsPerEm=UPM)
        path = os.path.join(out_dir, file_name)
        fb.save(path)
        written.append(path)
    return written


def main():
    ap = argparse.ArgumentParser()
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--codes", default=os.path.join(here, "codes.tsv"))
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    src = Sources()
    rows = read_codes(args.codes)
    for key in FAMILIES:
        for p in build_family(src, key, rows, args.out):
            print("built", p)
    with open(os.path.join(here, "OFL.txt"), encoding="utf-8") as f:
        text = f.read()
    with open(os.path.join(args.out, "OFL.txt"), "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
