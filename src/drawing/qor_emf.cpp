/*
 * Builds an enhanced metafile in memory and writes it to disk at the end. Open lays down the
 * header, the drawing methods append one record after another, and Close adds the end record,
 * patches the totals into the header and saves. Begin counts the size it is told, so the fields
 * written after it must fill exactly that size. Pen, brush, font and text modes are remembered,
 * and a record goes out only when one changes. A reference canvas, if given, supplies the text
 * widths.
 */
#include "drawing/qor_emf.h"

#include "base/CheckedMath.h"
#include "base/FileIO.h"
#include "base/QorErrors.h"

#include <algorithm>
#include <cstring>

namespace {
// Scales a size by 1.33 and rounds it: 12 gives 15.96 and so 16.
int R133(double v) { return RoundHalfEven(v * 1.33); }
} // namespace

TEMF_Canvas::TEMF_Canvas(TQorDC* ref) : FRef(ref) {}

void TEMF_Canvas::U32(uint32_t v)
{
    // The low byte goes first whatever the machine's own byte order: 0x464D4520 is stored as 20 45
    // 4D 46, which reads " EMF".
    char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
    FData.append(b, 4);
}

void TEMF_Canvas::U16(uint16_t v)
{
    FData.append(char(v & 0xFF));
    FData.append(char(v >> 8));
}

void TEMF_Canvas::F32(float v)
{
    uint32_t u;
    std::memcpy(&u, &v, 4);
    U32(u);
}

void TEMF_Canvas::Begin(uint32_t type, uint32_t size)
{
    U32(type);
    U32(size);
    // The size covers the whole record, including the eight bytes of type and size written here.
    FByteCount += int(size);
    FRecordCount += 1;
}

void TEMF_Canvas::Simple(uint32_t type, int32_t value)
{
    // Twelve bytes: type, size and the one value.
    Begin(type, 12);
    I32(value);
}

void TEMF_Canvas::Patch32(int offset, uint32_t v)
{
    // Overwrites bytes already in the buffer, low byte first like U32, so the offset must lie
    // within what has been written.
    for (int i = 0; i < 4; ++i)
        FData[offset + i] = char((v >> (8 * i)) & 0xFF);
}

void TEMF_Canvas::Open(const QString& fileName, int width, int height)
{
    FFileName = fileName;
    FData.clear();
    FWidth = width;
    FHeight = height;
    // The frame is in hundredths of a millimetre. For a width of 1000 pixels it is 8500, which
    // agrees with the 85 millimetres and 85000 micrometres given for the device below.
    const int fw = RoundHalfEven(width * 8.5), fh = RoundHalfEven(height * 8.5);
    U32(1);
    U32(108);
    I32(0); I32(0); I32(width); I32(height);       // bounds
    I32(0); I32(0); I32(fw); I32(fh);              // frame
    U32(0x464D4520);                               // " EMF"
    U32(0x10000);
    U32(0);                                        // bytes, patched at close
    U32(0);                                        // records, patched at close
    U16(4);                                        // handles: highest slot + 1
    U16(0);
    U32(0); U32(0); U32(0);                        // description, palette
    I32(width); I32(height);                       // device size
    // The reference device is given in the frame's own scale (a pixel is
    // 0.085 mm): millimetres and micrometres follow it, so that players that
    // scale by the device size (as LibreOffice does) show the page at the
    // size of its frame instead of ten times larger.
    I32(std::max(1, RoundHalfEven(width * 0.085)));
    I32(std::max(1, RoundHalfEven(height * 0.085)));
    U32(0); U32(0); U32(0);                        // pixel format, OpenGL
    I32(RoundHalfEven(width * 85.0)); I32(RoundHalfEven(height * 85.0));
    FByteCount = 108;
    FRecordCount = 1;
}

void TEMF_Canvas::Close()
{
    // The end record is added before the totals are patched, so that they include it. Its last
    // field repeats its size of 20.
    Begin(14, 20);
    U32(0);
    U32(0);
    U32(20);
    // Offsets 48 and 52 are the two fields Open left at zero: they follow 8 bytes of type and
    // size, 32 of bounds and frame, and 8 of signature and version.
    Patch32(48, uint32_t(FByteCount));
    Patch32(52, uint32_t(FRecordCount));
    WriteFileAtomically(FFileName.toStdString(), TBytes(FData.begin(), FData.end()));
}

void TEMF_Canvas::SelectFont(const QString& name, int angle, int height, uint8_t style, int selector)
{
    // The flag is needed because the remembered values mean nothing until a font has been made;
    // without it a first request that happened to match them would select no font.
    if (FFontMade && name == FFontName && angle == FFontAngle && style == FFontStyle && height == FFontHeight &&
        selector == FFontSelector)
        return;
    // The slot is reused, so the old font is deleted before the new one is created in it.
    if (FFontMade)
        Simple(40, FontSlot);
    // 368 bytes are 12 for type, size and slot, 92 for the font description up to the face name,
    // 256 of zeros and two closing fields.
    Begin(82, 368);
    U32(FontSlot);
    // A negative height asks for the height of the characters rather than of the line cell. The
    // angle below is in tenths of a degree, so 90 is written as 900.
    I32(-height);
    I32(0);
    I32(angle * 10);
    I32(0);
    I32((style & fsBold) ? 700 : 400);
    U8((style & fsItalic) ? 1 : 0);
    U8((style & fsUnderline) ? 1 : 0);
    U8((style & fsStrikeOut) ? 1 : 0);
    U8(selector == 1 ? 1 : selector == 2 ? 2 : 0);
    U8(4); U8(32); U8(2); U8(4);
    // Face name: 32 UTF-16 units including the terminating zero, so a longer
    // name is cut to 31 characters.
    const QString face = name.left(31);
    for (int i = 0; i < 32; ++i)
        U16(i < face.size() ? uint16_t(face[i].unicode() & 0xFF) : 0);
    FData.append(QByteArray(128 + 64 + 64, '\0'));
    U32(0);
    U32(0);
    FFontMade = true;
    FFontName = name;
    FFontAngle = angle;
    FFontHeight = height;
    FFontStyle = style;
    FFontSelector = selector;
    // Creating a font does not select it; this record makes it the current one.
    Simple(37, FontSlot);
}

void TEMF_Canvas::TextOut(int x, int y, const QString& text)
{
    const int L = int(text.size());
    // The padding brings the two-byte characters to a multiple of four: 3 characters take 6 + 2
    // bytes, 4 take 8 + 4.
    const int pad = (L % 2) ? 2 : 4;
    // 76 fixed bytes, the padded text and a four-byte advance for each character: 96 for 3
    // characters.
    const uint32_t size = uint32_t(76 + 2 * L + pad + 4 * L);
    // advance widths on the reference canvas
    std::vector<int> dx(size_t(L), 0);
    // Each character is measured alone on the reference canvas, whose font settings are changed by
    // this and stay changed. The width is divided by 1.33 and cut to a whole number; without a
    // reference canvas all advances are 0.
    if (FRef) {
        FRef->Font.Name = FFontName;
        FRef->Font.Style = FFontStyle;
        FRef->Font.Size = FFontHeight;
        FRef->Font.Height = 0;
        FRef->Font.Escapement = 0;
        FRef->Font.Charset = uint8_t(FFontSelector);
        for (int i = 0; i < L; ++i)
            dx[size_t(i)] = TruncToInt(FRef->TextWidth(text.mid(i, 1)) / 1.33);
    }
    int total = 0;
    for (int w : dx)
        total += w;
    const bool music = IsMusicFontName(FFontName);
    Begin(84, size);
    // bounds
    I32(x); I32(y); I32(x + total); I32(y + FFontHeight);
    U32(1);          // graphics mode
    F32(25.0f);      // x and y scale
    F32(25.0f);
    I32(x); I32(y);
    U32(uint32_t(L));
    U32(76);
    U32(0);
    I32(0); I32(0); I32(-1); I32(-1);
    // Where the advances start, counted from the beginning of the record: 84 for 3 characters. It
    // has to match the text and padding written below.
    U32(uint32_t(76 + 2 * L + pad));
    for (int i = 0; i < L; ++i) {
        const uint16_t c = uint16_t(text[i].unicode() & 0xFF);
        // The music fonts carry their glyphs in the U+F000 block.
        U16(music ? uint16_t(0xF000 + c) : c);
    }
    FData.append(QByteArray(pad, '\0'));
    for (int w : dx)
        I32(w);
}

// These give the reference canvas's own measures, without the division by 1.33 that TextOut makes,
// and 0 without such a canvas.
int TEMF_Canvas::TextWidth(const QString& text) { return FRef ? FRef->TextWidth(text) : 0; }
int TEMF_Canvas::TextHeight(const QString& text) { return FRef ? FRef->TextHeight(text) : 0; }

void TEMF_Canvas::SetBkMode(int mode)
{
    // The remembered mode must change together with the record, or a later call would wrongly be
    // skipped; the setters below work the same way.
    if (mode == FBkMode)
        return;
    Simple(18, mode);
    FBkMode = mode;
}

void TEMF_Canvas::SetROP2(int mode)
{
    if (mode == FRop)
        return;
    Simple(20, mode);
    FRop = mode;
}

void TEMF_Canvas::SetTextAlign(uint16_t flags)
{
    if (flags == FTextAlign)
        return;
    Simple(22, flags);
    FTextAlign = flags;
}

void TEMF_Canvas::SetFontColor(TColor color)
{
    if (color == FTextColor)
        return;
    Simple(24, int32_t(color));
    FTextColor = color;
}

void TEMF_Canvas::RotatedTextOut(int x, int y, const QString& fontName, const QString& text, int height,
                                 int angle, TColor color)
{
    // An empty text leaves before the font and colour are touched, so the current settings stay.
    if (text.isEmpty())
        return;
    SelectFont(fontName, angle, R133(height), FFontStyle, 0);
    SetFontColor(color);
    TextOut(x, y, text);
}

void TEMF_Canvas::SetFontSetting(const TFontSetting& s)
{
    SelectFont(QString::fromStdString(s.Name), s.Angle, R133(s.Size), s.Style, 0);
    SetFontColor(s.Colour);
}

void TEMF_Canvas::SetFont(const QString& name, int size, TColor color, uint8_t style)
{
    SelectFont(name, 0, R133(size), style, 0);
    SetFontColor(color);
}

void TEMF_Canvas::SetFontDefaultCharset(const QString& name, int size, TColor color, uint8_t style)
{
    // The selector 1 ends up as the charset byte of the font record, where it means the default
    // charset.
    SelectFont(name, 0, R133(size), style, 1);
    SetFontColor(color);
}

void TEMF_Canvas::SetFontName(const QString& name)
{
    // The remembered height is already scaled and is passed on as it is; a second R133 would turn
    // 16 into 21. SetFontSize scales because it gets a new size.
    SelectFont(name, FFontAngle, FFontHeight, FFontStyle, FFontSelector);
}

void TEMF_Canvas::SetFontSize(int size)
{
    SelectFont(FFontName, FFontAngle, R133(size), FFontStyle, FFontSelector);
}

void TEMF_Canvas::SetFontStyle(uint8_t style)
{
    SelectFont(FFontName, FFontAngle, FFontHeight, style, FFontSelector);
}

void TEMF_Canvas::SetPen(int width, int style, TColor color)
{
    if (FPenMade && width == FPenWidth && style == FPenStyle && color == FPenColor)
        return;
    if (FPenMade) {
        // Replacing a pen moves the current position to 0,0, so a caller has to set the pen before
        // its own MoveTo, as DrawLine does.
        MoveTo(0, 0);
        Simple(40, PenSlot);
    }
    Begin(38, 28);
    U32(PenSlot);
    I32(style);
    I32(width);
    U32(0);
    U32(color);
    Simple(37, PenSlot);
    FPenMade = true;
    FPenWidth = width;
    FPenStyle = style;
    FPenColor = color;
}

void TEMF_Canvas::SetBrush(int style, TColor color)
{
    if (FBrushMade && style == FBrushStyle && color == FBrushColor)
        return;
    // As with the font, the slot has to be freed before a new brush is created in it and selected.
    if (FBrushMade)
        Simple(40, BrushSlot);
    Begin(39, 24);
    U32(BrushSlot);
    I32(style);
    U32(color);
    U32(0);
    Simple(37, BrushSlot);
    FBrushMade = true;
    FBrushStyle = style;
    FBrushColor = color;
}

void TEMF_Canvas::MoveTo(int x, int y)
{
    Begin(27, 16);
    I32(x);
    I32(y);
}

void TEMF_Canvas::LineTo(int x, int y)
{
    // This makes the pen if none exists yet. Once one has been made the values match and nothing
    // is written, so the position set by MoveTo survives.
    SetPen(FPenWidth, FPenStyle, FPenColor);
    Begin(54, 16);
    I32(x);
    I32(y);
}

void TEMF_Canvas::DrawLine(int x1, int y1, int x2, int y2, TColor color)
{
    SetPen(1, FPenStyle, color);
    MoveTo(x1, y1);
    LineTo(x2, y2);
}

void TEMF_Canvas::DrawLineWidth(int x1, int y1, int x2, int y2, TColor color, int width)
{
    // The pen is settled before the move because changing it resets the position. Widths below 1
    // are drawn as 1.
    SetPen(width < 1 ? 1 : width, FPenStyle, color);
    MoveTo(x1, y1);
    LineTo(x2, y2);
}

void TEMF_Canvas::Rectangle(int x1, int y1, int x2, int y2)
{
    // Makes the brush if there is none yet. The pen width of 0 set next stays current for later
    // lines until another width is set.
    SetBrush(FBrushStyle, FBrushColor);
    SetPen(0, FPenStyle, FPenColor);
    Begin(43, 24);
    I32(x1); I32(y1); I32(x2); I32(y2);
}

void TEMF_Canvas::Bounds(std::span<const TPoint> pts)
{
    int l = 0, t = 0, r = 0, b = 0;
    if (!pts.empty()) {
        // Starting from the first point keeps 0,0 out of the bounds of a figure that lies
        // elsewhere; without points all four stay 0.
        l = r = pts[0].x;
        t = b = pts[0].y;
        for (const TPoint& p : pts) {
            l = std::min(l, p.x); r = std::max(r, p.x);
            t = std::min(t, p.y); b = std::max(b, p.y);
        }
    }
    I32(l); I32(t); I32(r); I32(b);
}

void TEMF_Canvas::PointsRecord(uint32_t type, std::span<const TPoint> pts)
{
    // 28 bytes for type, size, bounds and count, then 8 for each point: 60 for 4 points.
    Begin(type, uint32_t(28 + 8 * pts.size()));
    Bounds(pts);
    U32(uint32_t(pts.size()));
    for (const TPoint& p : pts) {
        I32(p.x);
        I32(p.y);
    }
}

void TEMF_Canvas::Polygon(std::span<const TPoint> points, int lastIndex)
{
    PointsRecord(3, PointsUpTo(points, lastIndex));
}

void TEMF_Canvas::FillBezierFigure(std::span<const TPoint> points, int lastIndex, int count)
{
    // lastIndex is inclusive, so 6 allows a count of 7. The check must come before first(), which
    // may not ask for more points than the span holds; a negative count is taken as 0.
    if (count > lastIndex + 1)
        throw ERangeError("Bezier figure with more points than the array holds");
    auto pts = PointsUpTo(points, lastIndex).first(size_t(std::max(0, count)));
    Begin(59, 8);
    PointsRecord(2, pts);
    Begin(60, 8);
    Begin(61, 8);
    Begin(63, 24);
    Bounds(pts);
}

void TEMF_Canvas::Ellipse(int x1, int y1, int x2, int y2)
{
    // Unlike Rectangle, this sets neither pen nor brush and draws with whatever is selected.
    Begin(42, 24);
    I32(x1); I32(y1); I32(x2); I32(y2);
}

// The circle goes out as its bounding box: centre 50 and radius 10 give 40 to 60.
void TEMF_Canvas::Circle(int cx, int cy, int r) { Ellipse(cx - r, cy - r, cx + r, cy + r); }

void TEMF_Canvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    // The first four numbers are the ellipse's box, the last four the points that give the
    // directions of the arc's start and end.
    Begin(45, 40);
    I32(x1); I32(y1); I32(x2); I32(y2);
    I32(x3); I32(y3); I32(x4); I32(y4);
}

void TEMF_Canvas::FillRect(const TRect& r)
{
    // Filled without an outline: a rectangular path filled with the brush.
    const TPoint pts[4] = {{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}};
    // Between records 59 and 60 the polygon only defines a path; record 62 then fills it and draws
    // no outline. The brush is the one already selected, so SetBrush has to come first.
    Begin(59, 8);
    PointsRecord(3, pts);
    Begin(60, 8);
    Begin(62, 24);
    Bounds(pts);
}

void TEMF_Canvas::StretchDraw(const TRect& r, const QImage& graphic)
{
    if (graphic.isNull())
        return;
    // This format has four bytes to a pixel, so a row is exactly w * 4 bytes and needs no padding.
    const QImage img = graphic.convertToFormat(QImage::Format_RGB32);
    const int w = img.width(), h = img.height();
    const uint32_t bits = uint32_t(w) * uint32_t(h) * 4;
    // 80 fixed bytes, 40 of bitmap header and the pixels: 320 for a picture of 10 by 5. The
    // offsets 80 and 120 below point at the header and the pixels.
    Begin(81, 80 + 40 + bits);
    // The bounds include their last pixel, hence the minus 1; the target size further down is the
    // full width and height.
    I32(r.Left); I32(r.Top); I32(r.Right - 1); I32(r.Bottom - 1);
    I32(r.Left); I32(r.Top);
    I32(0); I32(0); I32(w); I32(h);
    U32(80); U32(40); U32(120); U32(bits);
    U32(0);            // colours as RGB values
    U32(0x00CC0020);   // source copy
    I32(r.Right - r.Left); I32(r.Bottom - r.Top);
    // bitmap info header, rows bottom-up
    U32(40); I32(w); I32(h); U16(1); U16(32); U32(0); U32(bits); I32(3780); I32(3780); U32(0); U32(0);
    // A positive height in the bitmap header means that the bottom row comes first, so the rows
    // are written from last to first.
    for (int yy = h - 1; yy >= 0; --yy)
        FData.append(reinterpret_cast<const char*>(img.constScanLine(yy)), w * 4);
}
