/*
 * Draws a small preview of a printed page from sizes in print units. The setters store the page's
 * values, and SetPageOrientation derives from them and from the control's size the whole number of
 * print units per pixel that the drawing divides by. PaintTo draws the frame and then picks the
 * picture by page modus: a staff sketch, the track layout, the help lines, or bare pages arranged
 * by layout mode. The track list is started with InsertFirstTrack and extended with
 * InsertNextTrack.
 */
#include "controls/TPrintPaper.h"

#include "drawing/DrawHelpers.h"
#include "drawing/QorCanvas.h"

#include "base/CheckedMath.h"

#include "MusicGlyphs.h"

#include <QPainter>

#include <algorithm>

namespace {
// A TColor has red in its lowest byte and blue in its third, so 0x0000FF is red.
constexpr TColor Grey = 0x808080, Cream = 0xECFFFE /* RGB(254,255,236) */, White = 0xFFFFFF, Red = 0x0000FF,
                 Blue = 0xFF0000;
// The sketches draw their page from (10, 10) and the song's title at
// (100, 20), kept a few pixels inside the page's edges.
constexpr int SketchPageLeft = 10;
constexpr int SketchTitleX = 100, SketchTitleY = 20;
constexpr int SketchTitleRoom = 3;
} // namespace

TPrintPaper::TPrintPaper(QWidget* parent) : QWidget(parent) { resize(150, 150); }

// Reads the control's size at the moment of the call, so the control should have its size before
// this runs.
void TPrintPaper::SetPageOrientation(bool portrait, bool repaint)
{
    FPortrait = portrait;
    // A user-defined size is kept as entered; other sizes are swapped when their longer side
    // contradicts the orientation. A square page is left alone.
    if (!FUserSize) {
        if (portrait ? FPageHeight < FPageWidth : FPageHeight > FPageWidth)
            std::swap(FPageWidth, FPageHeight);
    }
    const int W = width(), H = height();
    // A control too small to hold a page keeps a scale of 1 rather than
    // dividing by zero or less.
    const int dw = std::max(1, W - 50), dh = std::max(1, H - 50);
    // Two portrait pages stand side by side at twice this scale, so the width counts double in the
    // comparison. A page of 4960 x 7016 in a control of 150 x 150 compares 46.8 with 66.1, so the
    // width decides: 4960 / 100 = 49. Each page is then drawn at 98 units per pixel, 50 x 71
    // pixels. With layout mode 1 the height decides instead, and 7016 / 100 gives 70.
    if (portrait && FLayoutMode != 1)
        FScale = (double(FPageHeight) / H >= 2.0 * FPageWidth / W) ? FPageHeight / dh : FPageWidth / dw;
    else
        FScale = (double(FPageHeight) / H >= double(FPageWidth) / W) ? FPageHeight / dh : FPageWidth / dw;
    if (FScale < 1)
        FScale = 1;
    if (repaint)
        update();
}

void TPrintPaper::SetAllValues(bool portrait, int topMargin, int bottomMargin, int leftMargin, int rightMargin,
                               int systemDistance, int headHeight, int headNextHeight, int footHeight, int pageWidth,
                               int pageHeight, int layoutMode, int instruments, bool repaint, bool userSize)
{
    FPortrait = portrait;
    FTopMargin = topMargin;
    FBottomMargin = bottomMargin;
    FLeftMargin = leftMargin;
    FRightMargin = rightMargin;
    FSystemDistance = systemDistance;
    FHeadHeight = headHeight;
    FHeadNextHeight = headNextHeight;
    FFootHeight = footHeight;
    FPageWidth = pageWidth;
    FPageHeight = pageHeight;
    FLayoutMode = layoutMode;
    FInstruments = instruments;
    FUserSize = userSize;
    // Comes last because it reads the page size, layout mode and user-size flag stored above, and
    // may swap width and height.
    SetPageOrientation(portrait, repaint);
}

// Takes the scale from the caller and neither turns the page nor repaints. A later
// SetPageOrientation or SetLayoutMode replaces this scale with a computed one.
void TPrintPaper::SetPageSize(int w, int h, int scale)
{
    FPageWidth = w;
    FPageHeight = h;
    FScale = scale < 1 ? 1 : scale;
}

void TPrintPaper::SetLayoutMode(int mode)
{
    FLayoutMode = mode;
    // The layout mode takes part in the choice of scale, so the scale is worked out again.
    SetPageOrientation(FPortrait, true);
}

void TPrintPaper::SetPageModus(int modus, bool repaint)
{
    FPageModus = modus;
    if (repaint)
        update();
}

void TPrintPaper::SetInstruments(int count, bool repaint)
{
    FInstruments = count;
    if (repaint)
        update();
}

void TPrintPaper::InsertFirstTrack(const QString& name, int kind, int lines, double staffSize, bool joined)
{
    // Starts a new list; the staff size given here sets the distances for the tracks added later
    // too.
    FTracks.clear();
    FStaffSize = staffSize;
    FTracks.push_back(std::make_unique<TTrackItem>(TTrackItem{name, kind, lines, joined}));
    update();
}

void TPrintPaper::InsertNextTrack(const QString& name, int kind, int lines, bool joined)
{
    FTracks.push_back(std::make_unique<TTrackItem>(TTrackItem{name, kind, lines, joined}));
    update();
}

void TPrintPaper::SetTrack(int index, const QString& name, int kind, bool joined)
{
    // An index outside the list changes nothing. The number of lines stays as it was when the
    // track was inserted.
    if (index >= 0 && size_t(index) < FTracks.size()) {
        FTracks[size_t(index)]->Name = name;
        FTracks[size_t(index)]->Kind = kind;
        FTracks[size_t(index)]->Joined = joined;
    }
    update();
}

void TPrintPaper::ClearHelpLines()
{
    // Resetting the count is enough, since AddHelpLine overwrites the old entries and the drawing
    // stops at the count.
    FHelpLineCount = 0;
    update();
}

void TPrintPaper::AddHelpLine(int pos, bool vertical, bool pageRelative, TColor lineColor)
{
    // The array has a fixed size; a line beyond it is dropped silently.
    if (FHelpLineCount >= int(FHelpLines.size()))
        return;
    FHelpLines[size_t(FHelpLineCount++)] = {pos, uint8_t(pageRelative ? 1 : 0), uint8_t(vertical ? 1 : 0), lineColor};
    update();
}

// Draws one sheet with its corner at (x, y) and s print units per pixel. boundLeft puts the
// binding on the left edge, otherwise everything is mirrored; details adds the number, margins,
// holes and head and foot lines. A number of 0 prints none.
void TPrintPaper::DrawPage(TQOR_Canvas& c, int x, int y, int s, bool boundLeft, bool details, int number)
{
    s = std::max(1, s);
    const int pw = FPageWidth / s, ph = FPageHeight / s;
    // The grey shadow goes first, 3 pixels down and right, so that the sheet covers all but its
    // edge.
    c.SetPen(1, psSolid, Grey);
    c.SetBrush(bsSolid, Grey);
    c.Rectangle(x + 3, y + 3, x + pw + 3, y + ph + 3);
    c.SetBrush(bsSolid, Cream);
    c.SetPenColor(White);
    c.Rectangle(x, y, x + pw, y + ph);
    if (!details)
        return;
    c.SetBkMode(1);
    if (number != 0) {
        c.SetFont(QStringLiteral("Arial"), 14, Red, fsBold);
        c.SetTextAlign(0);
        c.TextOut(x + pw / 2 - 5, y + ph / 2 - 14, QString::number(number));
    }
    // The left margin is measured from the bound edge. With a width of 4960, a margin of 600 and s
    // = 98, the line stands 6 pixels from x on a sheet bound left and 4360 / 98 = 44 pixels from x
    // on the mirrored one.
    const int lx = boundLeft ? x + FLeftMargin / s : x + (FPageWidth - FLeftMargin) / s;
    const int rx = boundLeft ? x + (FPageWidth - FRightMargin) / s : x + FRightMargin / s;
    c.DrawLine(lx, y - 5, lx, y + ph + 5, Red);
    c.DrawLine(rx, y - 5, rx, y + ph + 5, Red);
    const int ty = y + FTopMargin / s, by = y + (FPageHeight - FBottomMargin) / s;
    c.DrawLine(x - 5, ty, x + pw + 5, ty, Red);
    c.DrawLine(x - 5, by, x + pw + 5, by, Red);
    // binding holes
    const int mid = y + ph / 2;
    c.SetPen(1, psSolid, 0);
    c.SetBrushStyle(bsClear);
    // The holes lie 160 to 320 print units in from the bound edge, at equal distances above and
    // below the middle, and shrink with the scale like the page.
    const int hx0 = boundLeft ? x + 160 / s : x + pw - 320 / s;
    const int hx1 = boundLeft ? x + 320 / s : x + pw - 160 / s;
    c.Ellipse(hx0, mid - 1360 / s, hx1, mid - 1200 / s);
    c.Ellipse(hx0, mid + 1200 / s, hx1, mid + 1360 / s);
    // Head and foot heights are counted inward from the margins. Adding before dividing loses
    // less: 60 + 90 at s = 98 gives 1 pixel, while dividing each alone would give 0.
    const int hy = y + (FHeadHeight + FTopMargin) / s, fy = y + (FPageHeight - FBottomMargin - FFootHeight) / s;
    c.DrawLine(x - 5, hy, x + pw + 5, hy, Blue);
    c.DrawLine(x - 5, fy, x + pw + 5, fy, Blue);
}

void TPrintPaper::DrawStaffSketch(TQOR_Canvas& c, int H)
{
    const int s = std::max(1, FScale), pw = FPageWidth / s, n = FInstruments;
    c.SetFont(QStringLiteral("Arial"), 8, 0, 0);
    c.SetTextAlign(0);
    c.SetBkMode(1);
    DrawSongTitle(c, pw);
    c.TextOut(30, 44, QString::number(n) + ' ' + (n == 1 ? FInstrumentText : FInstrumentsText));
    // b is the number of systems, cc the pixels between staff lines, k the lines of a staff and g
    // the gap between staves in units of cc. One staff thus takes cc * (k + g) pixels, 3 * (5 + 4)
    // = 27 for a single instrument; more instruments get fewer systems and simpler staves.
    int b, cc, k, g;
    if (n == 1) {
        b = 5;
        cc = 3;
        k = 5;
        g = 4;
    } else if (n < 4) {
        b = 4;
        cc = 3;
        k = 5;
        g = 3;
    } else if (n <= 5) {
        b = 4;
        cc = 2;
        k = 4;
        g = 3;
    } else if (n <= 7) {
        b = 3;
        cc = 2;
        k = 3;
        g = 3;
    } else if (n <= 14) {
        b = 2;
        cc = 2;
        k = 2;
        g = 3;
    } else {
        b = 1;
        cc = 2;
        k = 1;
        g = 2;
    }
    // A large ensemble is drawn closer together, never past the paper.
    const int room = FPageHeight / s + 10 - TrackLayoutPaperGap - 60;
    // With 40 instruments and a room of 150, 40 * 2 * (1 + 2) = 240 is too tall, a gap of 1 still
    // needs 160, and a gap of 0 fits with 80.
    while (g > 0 && n * cc * (k + g) > room)
        --g;
    // Reached only with the gap already at 0, so tighter lines are all that is left to save.
    if (n * cc * (k + g) > room)
        cc = 1;
    const int step = (H - 100) / b;
    // The systems are spaced by the control's height; on a control less tall
    // than the page's own proportions ask for, the last ones would pass the
    // paper's bottom edge and are left out.
    const int paperBottom = 10 + FPageHeight / s - TrackLayoutPaperGap;
    // Leaves out the gap after the last staff, so it matches the end of the vertical strokes
    // below: one instrument gives 27 - 12 - 1 = 14.
    const int systemHeight = n * cc * (k + g) - cc * g - 1;
    int f = 60;
    // pw is a width used as an x position: the page starts at 10, so the staves end 10 pixels
    // inside its right edge.
    for (int sys = 0; sys < b && f + systemHeight <= paperBottom; ++sys) {
        int t = f;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < k; ++j)
                c.DrawLine(20, t + cc * j, pw, t + cc * j, 0);
            t += cc * k + cc * g;
        }
        c.DrawLine(20, f, 20, t - cc * g - 1, 0);
        c.DrawLine(pw, f, pw, t - cc * g - 1, 0);
        f += step + 10;
    }
}

// The bottom of the track layout drawn at full size, from its top.
int TPrintPaper::TrackLayoutBottom() const
{
    const auto R = [](double v) { return RoundHalfEven(v); };
    int y = TrackLayoutTop, gap = R(0.3 * FStaffSize), G = 0;
    for (const auto& t : FTracks) {
        const int kind = t->Kind & 0xFF;
        gap = R((t->Lines == 1 ? 0.1 : t->Lines == 2 ? 0.2 : 0.3) * FStaffSize);
        G = t->Lines - 1;
        // These kinds have two staves, so one track moves down by two gaps. G then describes the
        // lower staff, with 5, 4 or 6 lines.
        if (kind == 1 || kind == 9 || kind == 15 || kind == 10) {
            y += gap;
            G = kind == 1 ? 4 : kind == 10 ? 3 : 5;
        }
        y += gap;
    }
    // The last gap is taken back to reach the top of the last staff, then 3 pixels are added per
    // space between its lines. With a gap of 30, a single five-line track ends at TrackLayoutTop +
    // 12.
    return y - gap + 3 * G;
}

void TPrintPaper::DrawTrackLayout(TQOR_Canvas& c)
{
    const int s = std::max(1, FScale), pw = FPageWidth / s;
    c.SetPen(1, psSolid, White);
    c.SetBrush(bsSolid, Cream);
    c.Rectangle(10, 10, pw + 10, FPageHeight / s + 10);
    c.SetBkMode(1);
    c.SetTextAlign(0);
    const auto R = [](double v) { return RoundHalfEven(v); };
    // Many tracks are drawn closer together, as the score draws their
    // system smaller, so that every staff stays on the paper.
    const int room = FPageHeight / s + 10 - TrackLayoutPaperGap - TrackLayoutTop;
    const int natural = TrackLayoutBottom() - TrackLayoutTop;
    // A natural height of 300 in a room of 240 gives k = 0.8, and a point 100 below the top is
    // drawn 80 below it. Without tracks the natural height is negative and k stays 1. Only
    // vertical positions are scaled.
    const double k = natural > room && natural > 0 ? double(std::max(room, 1)) / natural : 1.0;
    const auto Y = [&](int y) { return TrackLayoutTop + R((y - TrackLayoutTop) * k); };
    // Names and clefs are both left out once the squeezed distance between staves is lower than a
    // line of text.
    const bool names = k * R(0.3 * FStaffSize) >= TrackNameHeight;
    const auto arial = [&] { c.SetFontDefaultCharset(QStringLiteral("Arial"), 8, 0, 0); };
    arial();
    // Measured in the font just set; the widest name, at least 30 pixels, decides where the staves
    // begin.
    int nw = 30;
    for (const auto& t : FTracks)
        nw = std::max(nw, c.TextWidth(t->Name));
    // With pw = 300 and nw = 30 the staves run from 50 to 290 and the inner bar lines stand at 136
    // and 222. The last bar is the shortest, because bw is not reduced by the 20 pixels before x0.
    const int right = pw, bw = (right - 10 - nw) / 3, x0 = nw + 20, x1 = right - 10, xc = nw + 23;
    const auto line = [&](int xa, int ya, int xb, int yb) { c.DrawLine(xa, Y(ya), xb, Y(yb), 0); };
    const auto name = [&](int y, const QString& text) {
        if (names)
            c.TextOut(12, Y(y), text);
    };
    const auto barPair = [&](int y1, int y2) {
        line(x0 + bw, y1, x0 + bw, y2);
        line(x0 + 2 * bw, y1, x0 + 2 * bw, y2);
    };
    const auto clef = [&](int x, int y, int code) {
        if (!names)
            return;
        // Leaves the glyph font set, so arial() has to run before the next name is written.
        c.SetFontName(QStringLiteral("ZE6"));
        c.SetFontSize(7);
        c.TextOut(x, Y(y), GlyphText(code));
    };
    int y = TrackLayoutTop;
    int gap = R(0.3 * FStaffSize);
    int G = 0;
    for (const auto& t : FTracks) {
        // The low byte alone selects the kind: 0x101 is drawn as kind 1.
        const int kind = t->Kind & 0xFF;
        arial();
        // The two-stave kinds write their name in twoStaves, halfway between the staves.
        if (kind != 1 && kind != 9 && kind != 10 && kind != 15)
            name(y, t->Name);
        for (int j = 0; j < t->Lines; ++j)
            line(x0, y + 3 * j, x1, y + 3 * j);
        if (t->Lines > 4) {
            gap = R(0.3 * FStaffSize);
            barPair(y, y + 12);
        } else if (t->Lines == 1) {
            // A single line has no height, so its bar lines reach 3 pixels to either side.
            gap = R(0.1 * FStaffSize);
            barPair(y - 3, y + 3);
        } else if (t->Lines == 2) {
            gap = R(0.2 * FStaffSize);
            barPair(y, y + 3);
        } else if (t->Lines == 3) {
            gap = R(0.3 * FStaffSize);
            barPair(y, y + 6);
        } else {
            gap = R(0.3 * FStaffSize);
            barPair(y, y + 9);
        }
        G = t->Lines - 1;
        // Adds the lower staff. reach is its height, 3 * (lines - 1), and dy is how far its clef
        // starts above it. It changes y and G for the code after the switch, which then works from
        // the lower staff.
        const auto twoStaves = [&](int lines, int reach, int code, int dy) {
            arial();
            name(y + R(gap / 2.0), t->Name);
            clef(xc, y - 8, Glyph::TrebleClef);
            y += gap;
            for (int j = 0; j < lines; ++j)
                line(x0, y + 3 * j, x1, y + 3 * j);
            // y is already the lower staff here, so y - gap is the upper one and the bar lines
            // join both.
            barPair(y - gap, y + reach);
            clef(xc, y - dy, code);
            line(nw + 18, y - gap, nw + 18, y + reach);
            G = lines - 1;
        };
        // A kind without a case, such as 12, gets its staff but no clef.
        switch (kind) {
        case 0: clef(xc, y - 8, Glyph::TrebleClef); break;
        case 1: twoStaves(5, 12, Glyph::BassClef, 6); break;
        case 2: clef(xc, y - 6, Glyph::BassClef); break;
        case 3:
            clef(xc, y - 8, Glyph::TrebleClef);
            clef(nw + 24, y + 3, Glyph::ClefOctaveMark);
            break;
        case 4:
            clef(xc, y - 8, Glyph::TrebleClef);
            clef(nw + 27, y - 24, Glyph::ClefOctaveMark);
            break;
        case 5:
            clef(xc, y - 6, Glyph::BassClef);
            clef(nw + 24, y - 2, Glyph::ClefOctaveMark);
            break;
        case 6: clef(xc, y - 6, Glyph::CClef); break;
        case 7: clef(xc, y - 8, Glyph::CClef); break;
        case 8: {
            // Keeps the clef centred: the middle of the staff lies 1.5 * (Lines - 1) below y, and
            // these offsets put the clef's origin 14 to 14.5 pixels above that middle for one to
            // five lines.
            const int d = t->Lines == 1 ? 14 : t->Lines == 2 ? 13 : t->Lines == 3 ? 11 : t->Lines == 4 ? 10 : 8;
            clef(xc, y - d, Glyph::DrumClef);
            break;
        }
        case 9:
        case 15: twoStaves(6, 15, Glyph::TabClefLarge, 2); break;
        case 10: twoStaves(4, 9, Glyph::TabClefSmall, 12); break;
        case 11:
            // Below five lines at y to y + 12 this is the sixth.
            line(x0, y + 15, x1, y + 15);
            barPair(y, y + 16);
            clef(xc, y - 1, Glyph::TabClefLarge);
            break;
        case 13:
            clef(xc, y - 8, Glyph::TrebleClef);
            clef(nw + 24, y + 3, Glyph::ClefDoubleOctaveMark);
            break;
        case 14:
            clef(xc, y - 8, Glyph::TrebleClef);
            clef(nw + 27, y - 24, Glyph::ClefDoubleOctaveMark);
            break;
        default: break;
        }
        // Carries the bar lines on to the top of the next track's staff.
        if (t->Joined)
            barPair(y, y + gap);
        arial();
        y += gap;
    }
    // Uses the same end point as TrackLayoutBottom, which is the height k was computed from.
    line(x0, TrackLayoutTop, x0, y - gap + 3 * G);
    line(x1, TrackLayoutTop, x1, y - gap + 3 * G);
}

// The title at its place, or as far left as it must stand to end on the
// page: a narrow page (a small preview) keeps it on the paper.
void TPrintPaper::DrawSongTitle(TQOR_Canvas& c, int pageWidth)
{
    // The caller sets the font first, since the title is measured. On a page 50 pixels wide a
    // title of 50 could start at 7 at most, so the left limit of 13 wins; on one 200 wide it keeps
    // its usual 100.
    const QString title = QStringLiteral("Songname");
    const int onPage = SketchPageLeft + pageWidth - SketchTitleRoom - c.TextWidth(title);
    c.TextOut(std::max(SketchPageLeft + SketchTitleRoom, std::min(SketchTitleX, onPage)), SketchTitleY, title);
}

void TPrintPaper::DrawHelpLineSketch(TQOR_Canvas& c)
{
    const int s = std::max(1, FScale), pw = FPageWidth / s;
    c.SetFont(QStringLiteral("Arial"), 8, 0, 0);
    c.SetTextAlign(0);
    c.SetBkMode(1);
    DrawSongTitle(c, pw);
    c.TextOut(30, 64, QString::number(FInstruments) + ' ' + FInstrumentText);
    for (int i = 0; i < 5; ++i)
        c.DrawLine(20, 90 + 3 * i, pw, 90 + 3 * i, 0);
    for (int i = 0; i < FHelpLineCount; ++i) {
        // Page-relative positions follow the page's scale. The others use a fixed 6.66 units per
        // pixel, counted from the page's left edge or from the top staff line at y = 90: 666 comes
        // out as 100 pixels.
        const TPaperHelpLine& h = FHelpLines[size_t(i)];
        if (h.PageRelative && h.Vertical)
            c.DrawLine(10 + h.Pos / s, 10, 10 + h.Pos / s, 10 + FPageHeight / s, h.LineColor);
        else if (h.PageRelative)
            c.DrawLine(10, 10 + h.Pos / s, 10 + pw, 10 + h.Pos / s, h.LineColor);
        else if (h.Vertical)
            c.DrawLine(10 + RoundHalfEven(h.Pos / 6.66), 50, 10 + RoundHalfEven(h.Pos / 6.66), 190, h.LineColor);
        else
            c.DrawLine(10, 90 + RoundHalfEven(h.Pos / 6.66), 10 + pw, 90 + RoundHalfEven(h.Pos / 6.66), h.LineColor);
    }
}

void TPrintPaper::PaintTo(TQOR_Canvas& c, int W, int H)
{
    c.SetBrush(bsSolid, Color);
    c.FillRect({1, 1, W - 2, H - 2});
    // rounded outline with cut corners
    c.SetPen(1, psSolid, BorderColor);
    c.DrawLine(3, 0, W - 3, 0, BorderColor);
    c.DrawLine(3, H - 1, W - 3, H - 1, BorderColor);
    c.DrawLine(0, 3, 0, H - 3, BorderColor);
    c.DrawLine(W - 1, 3, W - 1, H - 3, BorderColor);
    c.DrawLine(0, 3, 3, 0, BorderColor);
    c.DrawLine(W - 4, 0, W - 1, 3, BorderColor);
    c.DrawLine(W - 4, H, W - 1, H - 4, BorderColor);
    c.DrawLine(0, H - 4, 3, H - 1, BorderColor);
    // Modus 1 and 4 need just the blank sheet under their sketch, so details is off.
    // DrawTrackLayout paints its own paper.
    switch (FPageModus) {
    case 1:
        DrawPage(c, 10, 10, FScale, false, false, 0);
        DrawStaffSketch(c, H);
        return;
    case 2: DrawTrackLayout(c); return;
    case 4:
        DrawPage(c, 10, 10, FScale, false, false, 0);
        DrawHelpLineSketch(c);
        return;
    default: break;
    }
    // Two pages share the width at twice the scale. Mode 0 binds page 1 on the left and page 2 on
    // the right; mode 2 does the reverse.
    switch (FLayoutMode) {
    case 1: DrawPage(c, 10, 10, FScale, true, true, 0); break;
    case 0:
        DrawPage(c, 10, 10, 2 * FScale, true, true, 1);
        DrawPage(c, W / 2 + 10, 10, 2 * FScale, false, true, 2);
        break;
    case 2:
        DrawPage(c, 10, 10, 2 * FScale, false, true, 1);
        DrawPage(c, W / 2 + 10, 10, 2 * FScale, true, true, 2);
        break;
    default: break;
    }
}

void TPrintPaper::paintEvent(QPaintEvent*)
{
    // Each object is built on the one before, and they are destroyed in reverse order, so the
    // painter outlives its users.
    QPainter p(this);
    TQorDC dc(&p, 96);
    TScreen_Canvas c(&dc);
    PaintTo(c, width(), height());
}
