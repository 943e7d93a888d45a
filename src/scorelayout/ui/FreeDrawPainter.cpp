/*
 * Turns the drawings of a page into canvas calls. PaintAll hands the list to Paint one by one;
 * Paint asks FreeDrawDeviceRect for the device box, drops the drawing if there is none, and picks
 * a painter by Kind. The painters take their place from that box and use the zoom again for font
 * sizes and line widths. Pen, brush, font and text alignment are canvas state that is set here and
 * not put back, so each painter sets what it needs before it draws.
 */
#include "scorelayout/ui/FreeDrawPainter.h"

#include "base/CheckedMath.h"
#include "base/NotationFontRecords.h"
#include "base/QorErrors.h"
#include "scorelayout/ChordNames.h"
#include "scorelayout/ui/CanvasTextMetrics.h"
#include "scorelayout/ui/GuitarDiagram.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int BkTransparent = 1;
// PaintText skips a text above this size, while PaintChordName clamps its font to it.
constexpr int32_t MaxFontPixels = 4096;

// Frame and line widths are kept in tenths; whole units are zoomed.
constexpr int32_t WidthTenths = 10;

// Guitar drawings: the chord name's font size and offset per diagram unit.
constexpr double GuitarScaleUnit = 7.5;
constexpr double ChordNameSize = 45.0;
constexpr double ChordNameOffset = 40.0;
constexpr double ChordNameOffsetNarrow = 25.0; // grids "%" and "&" are narrower
constexpr int32_t ChordNameRaiseDivisor = 3;
constexpr double DiagramBelowName = 80.0;

// The finite test rejects NaN and infinity, and the bound keeps a value small enough to be rounded
// to a 32-bit integer afterwards.
bool InReach(double v) { return std::isfinite(v) && std::fabs(v) <= MaxFreeDrawDeviceCoordinate; }

int32_t ZoomedWidth(int32_t tenths, double zoom)
{
    // Integer division drops the tenths before zooming: 25 at zoom 1.5 gives 2 * 1.5 = 3 pixels,
    // and 5 gives 0, which the minimum raises to 1.
    const double v = double(tenths / WidthTenths) * zoom;
    return InReach(v) ? std::max(1, RoundHalfEven(v)) : 1;
}

int32_t ZoomedFontSize(double size)
{
    if (!std::isfinite(size))
        return 1;
    // Clamping comes before rounding so that a huge size never reaches the integer conversion; NaN
    // would pass through the clamp, hence the test above.
    return std::clamp(RoundHalfEven(std::clamp(size, 1.0, double(MaxFontPixels))), 1, MaxFontPixels);
}

uint16_t TextAlignOf(uint8_t alignment)
{
    switch (alignment) {
    case 1: return TA_CENTER | TA_TOP;
    case 2: return TA_RIGHT | TA_TOP;
    // Any other value counts as left, and PaintText likewise moves its x only for 1 and 2; the two
    // must agree.
    default: return TA_LEFT | TA_TOP;
    }
}

QString FromUtf8(const std::string &s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

} // namespace

std::optional<TRect> FreeDrawDeviceRect(const TFreeDrawMainObject &o, int32_t scrollX, int32_t scrollY, double zoom)
{
    const double left = double(o.x) * zoom, top = double(o.y) * zoom;
    const double width = double(o.w) * zoom, height = double(o.h) * zoom;
    if (!InReach(left) || !InReach(top) || !InReach(width) || !InReach(height))
        return std::nullopt;
    // Widened to 64 bits so that subtracting an extreme scroll offset cannot overflow before the
    // range test below.
    const int64_t l = int64_t(RoundHalfEven(left)) - scrollX, t = int64_t(RoundHalfEven(top)) - scrollY;
    // The size is rounded apart from the position, so scrolling or moving a drawing does not
    // change its pixel size. With x 10, w 5, zoom 1.5 and scroll 4, left is 15 - 4 = 11, the width
    // 7.5 rounds to 8, and right is 19.
    const int64_t r = l + RoundHalfEven(width), b = t + RoundHalfEven(height);
    for (int64_t v : {l, t, r, b})
        if (v < -MaxFreeDrawDeviceCoordinate || v > MaxFreeDrawDeviceCoordinate)
            return std::nullopt;
    return TRect{int(l), int(t), int(r), int(b)};
}

TColor GradientColour(TColor from, TColor to, int32_t column, int32_t width)
{
    // A single column has no last column to run to, and width - 1 would divide by zero.
    if (width <= 1 || from == to)
        return from;
    const double share = double(std::clamp(column, 0, width - 1)) / double(width - 1);
    // Column 2 of 5 has share 0.5, so a component going from 0 to 255 becomes 127.5, rounded half
    // to even to 128.
    auto mix = [share](int a, int b) { return a == b ? a : a + RoundHalfEven(double(b - a) * share); };
    return RGBColor(mix(ColorRed(from), ColorRed(to)), mix(ColorGreen(from), ColorGreen(to)),
                    mix(ColorBlue(from), ColorBlue(to)));
}

void TFreeDrawPainter::PaintAll(const TFreeDrawList &list, int32_t scrollX, int32_t scrollY, double zoom)
{
    for (const auto &object : list)
        Paint(*object, scrollX, scrollY, zoom);
}

void TFreeDrawPainter::Paint(const TFreeDrawMainObject &object, int32_t scrollX, int32_t scrollY, double zoom)
{
    auto r = FreeDrawDeviceRect(object, scrollX, scrollY, zoom);
    if (!r)
        return;
    // A box dragged up or left may not be normalised yet; a line keeps its
    // direction.
    if (object.Kind != fdkLine) {
        if (r->Right < r->Left)
            std::swap(r->Left, r->Right);
        if (r->Bottom < r->Top)
            std::swap(r->Top, r->Bottom);
    }
    switch (object.Kind) {
    case fdkText:
        // The cast guards against a Kind that does not match the object's real type; such a
        // drawing is left out.
        if (const auto *text = dynamic_cast<const TFreeDrawTextObject *>(&object))
            PaintText(*text, *r, zoom);
        break;
    case fdkPaintBox:
        if (const auto *box = dynamic_cast<const TFreeDrawPaintBoxObject *>(&object))
            PaintBox(*box, *r, zoom);
        break;
    case fdkPicture:
    case fdkPicture2:
        PaintPicture(object, *r);
        break;
    case fdkGuitar:
        if (const auto *guitar = dynamic_cast<const TFreeDrawGuitarObject *>(&object))
            PaintChordName(*guitar, *r, zoom);
        break;
    case fdkLine:
        if (const auto *line = dynamic_cast<const TFreeDrawLineObject *>(&object))
            PaintLine(*line, *r, zoom);
        break;
    default:
        break;
    }
}

void TFreeDrawPainter::PaintText(const TFreeDrawTextObject &text, const TRect &r, double zoom)
{
    if (!InReach(text.Font.Size * zoom) || std::fabs(text.Font.Size * zoom) > MaxFontPixels)
        return;
    // A box read from a file has not been broken into lines yet: break a copy
    // on this surface, the document stays as it is.
    std::vector<std::string> broken;
    const std::vector<std::string> *lines = &text.Lines;
    if (lines->empty() && !text.Name.empty()) {
        TFreeDrawTextObject copy(text);
        try {
            copy.BreakLines(TCanvasTextMetrics(FCanvas), zoom);
        } catch (const ERangeError &) {
            return; // sizes of a damaged box beyond any page
        }
        // The copy ends with this block, so its lines move to the outer vector that the pointer
        // refers to from here on.
        broken = std::move(copy.Lines);
        lines = &broken;
    }
    if (lines->empty())
        return;
    FCanvas.SetFont(FromUtf8(text.Font.Name), ZoomedFontSize(text.Font.Size * zoom), text.Font.Colour,
                    text.Font.Style);
    FCanvas.SetBkMode(BkTransparent);
    FCanvas.SetTextAlign(TextAlignOf(text.Alignment()));
    // Measured after SetFont, because TextWidth depends on the font now in the canvas.
    int32_t widest = 0;
    for (const auto &line : *lines)
        widest = std::max(widest, FCanvas.TextWidth(FromUtf8(line)));
    // With centre or right alignment TextOut takes x as the line's middle or right end. Moving x
    // by half or all of the widest line keeps the block's left edge at r.Left; the box's width
    // plays no part.
    int32_t x = r.Left;
    if (text.Alignment() == 1)
        x += widest / 2;
    else if (text.Alignment() == 2)
        x += widest;
    // Rounded once and then added per line, so the lines stay evenly spaced.
    const int32_t step = ZoomedFontSize(text.Font.Size * FreeTextLineFactor * zoom);
    int32_t y = r.Top;
    for (const auto &line : *lines) {
        FCanvas.TextOut(x, y, FromUtf8(line));
        y += step;
    }
}

void TFreeDrawPainter::PaintBox(const TFreeDrawPaintBoxObject &box, const TRect &r, double zoom)
{
    // An unfilled box is a frame only: neither its colour nor its ramp shows.
    if (box.FillBox) {
        if (box.FillC2 == box.FillC) {
            FCanvas.SetBrush(bsSolid, box.FillC);
            FCanvas.FillRect(r);
        } else {
            PaintGradient(box.FillC, box.FillC2, r);
        }
    }
    if (box.FrameLine > 0) {
        FCanvas.SetPen(ZoomedWidth(box.FrameLine, zoom), psSolid, box.FrameC);
        // A clear brush keeps Rectangle from painting over the fill just drawn.
        FCanvas.SetBrushStyle(bsClear);
        FCanvas.Rectangle(r.Left, r.Top, r.Right, r.Bottom);
    }
}

// Columns of one colour are filled together, so a wide box costs one fill
// per colour step, not one per pixel.
void TFreeDrawPainter::PaintGradient(TColor from, TColor to, const TRect &r)
{
    const int32_t left = r.Left;
    const int32_t width = r.Right - r.Left;
    if (width <= 0 || r.Top == r.Bottom)
        return;
    int32_t start = 0;
    TColor colour = GradientColour(from, to, 0, width);
    for (int32_t column = 1; column <= width; ++column) {
        // One step past the end, the complement of the current colour is sure to differ and so
        // flushes the last run. A component going from 0 to 2 over 5 columns rounds to 0, 0, 1, 2,
        // 2 and costs three fills: columns 0-1, 2 and 3-4.
        const TColor next = column < width ? GradientColour(from, to, column, width) : ~colour;
        if (next == colour)
            continue;
        FCanvas.SetBrush(bsSolid, colour);
        FCanvas.FillRect(TRect{left + start, r.Top, left + column, r.Bottom});
        start = column;
        colour = next;
    }
}

void TFreeDrawPainter::PaintPicture(const TFreeDrawMainObject &picture, const TRect &r)
{
    // An empty box returns before the picture cache is asked for anything.
    if (r.Right == r.Left || r.Bottom == r.Top)
        return;
    const QImage image = FPictures.Picture(picture.Name);
    if (!image.isNull())
        FCanvas.StretchDraw(r, image);
}

void TFreeDrawPainter::PaintChordName(const TFreeDrawGuitarObject &guitar, const TRect &r, double zoom)
{
    if (guitar.Name.empty())
        return;
    ChordRecord record;
    std::string text = guitar.GetChordText();
    // The text is parsed into a record and then rebuilt from it, so a name that does not parse
    // draws neither name nor diagram.
    if (text.empty() || !ParseChordName(record, text, ProgramUsesGermanChordNames()))
        return;
    FormatChordName(record, text, true);
    if (text.empty())
        return;
    // The diagram unit is rounded to a whole number before zooming: s 16 gives 2.13, so 2, and at
    // zoom 1.5 z is 3. The font size is then 135 and the name's centre lies 120 pixels right of
    // the box, or 75 for a narrow grid.
    const double z = zoom * RoundHalfEven(guitar.s / GuitarScaleUnit);
    if (!InReach(z * ChordNameSize) || !InReach(z * ChordNameOffset))
        return;
    // A copy of the shared chord font: painting changes no program-wide state.
    TFontSetting font = ChordFontSetting;
    font.Size = std::clamp(TruncToInt(ChordNameSize * z), 1, MaxFontPixels);
    font.Scale = 96.0 / std::max(1, FCanvas.PixelsPerInch());
    FCanvas.SetFontSetting(font);
    FCanvas.SetTextAlign(TA_CENTER | TA_TOP);
    FCanvas.SetBkMode(BkTransparent);
    const std::string code = guitar.GetChordCode();
    const bool narrow = !code.empty() && (code[0] == '%' || code[0] == '&');
    const int32_t x = r.Left + RoundHalfEven(z * (narrow ? ChordNameOffsetNarrow : ChordNameOffset));
    const QString shown = FromUtf8(text);
    const int32_t textHeight = FCanvas.TextHeight(shown);
    // A text 60 pixels high starts 20 above the box; at z 3 the diagram's top then lies 60 + 240
    // below that, 280 under the box's top.
    const int32_t textTop = r.Top - textHeight / ChordNameRaiseDivisor;
    FCanvas.TextOut(x, textTop, shown);
    // The name is already drawn here, so a chord without a code shows its name alone; past this
    // test code[0] exists.
    if (code.empty() || !InReach(z * DiagramBelowName))
        return;
    // The code's first two bytes are the grid and the fret position, the
    // rest the fingering.
    const std::string fingering = code.size() > 2 ? code.substr(2) : std::string();
    DrawGuitarDiagram(FCanvas, r.Left, textTop + textHeight + TruncToInt(z * DiagramBelowName), z, TColor(font.Colour), fingering,
                      uint8_t(code.size() > 1 ? code[1] : 0), uint8_t(code[0]));
}

// A line runs from the top-left corner of its box by the box's width and
// height, in its colour and width.
void TFreeDrawPainter::PaintLine(const TFreeDrawLineObject &line, const TRect &r, double zoom)
{
    // Unlike a box's frame, a zero FrameLine is not skipped: ZoomedWidth makes it one pixel wide.
    FCanvas.SetPen(ZoomedWidth(line.FrameLine, zoom), psSolid, line.FillC);
    FCanvas.MoveTo(r.Left, r.Top);
    FCanvas.LineTo(r.Right, r.Bottom);
}
