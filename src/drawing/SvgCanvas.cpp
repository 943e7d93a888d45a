/*
 * Turns drawing calls into SVG text held in memory until a document is asked for. Drawing state
 * sits in plain fields, and a call that draws looks up numbers for its pen, brush or font, then
 * appends its element to the shared text FLines through the current group. The style sheet stands
 * at the head of the document but is known only after the drawing is done, so the writers put out
 * the collected classes first and then walk the group tree. BeginGroup and EndGroup must be paired
 * for elements to land in the intended group.
 */
#include "drawing/SvgCanvas.h"

#include "base/CheckedMath.h"
#include "base/FileIO.h"
#include "drawing/QorDC.h"

#include <QBuffer>

namespace {

constexpr uint8_t PageGroup = 1;

} // namespace

TSVG_Canvas::TSVG_Canvas(TQorDC* ref, bool musicOutlines) : FMusicOutlines(musicOutlines), FRef(ref)
{
    FRoot = std::make_unique<TSVG_GroupList>(0, 0, nullptr, 0, 0, 0, 0, 0);
    FCurrent = FRoot.get();
}

TSVG_Canvas::~TSVG_Canvas() = default;

void TSVG_Canvas::BeginGroup(uint8_t kind, int x, int y, int width, int height)
{
    // The child count before the push becomes the group's index, so the first child has index 0.
    auto g = std::make_unique<TSVG_GroupList>(kind, FCurrent->Depth + 1, FCurrent, x, y, width, height,
                                              int(FCurrent->Children.size()));
    TSVG_GroupList* raw = g.get();
    if (kind == PageGroup) {
        // A page is moved down by the heights before it: pages of 1000 and 800 get 0 and 1000, and
        // the total becomes 1800. A negative height counts as 0, so a later page never moves up.
        raw->Below = FPagesHeight;
        FPagesHeight += std::max(height, 0);
    }
    FCurrent->Children.push_back(std::move(g));
    FCurrent = raw;
}

void TSVG_Canvas::EndGroup()
{
    // The root has no parent, so a surplus EndGroup leaves the root current.
    if (FCurrent->Parent)
        FCurrent = FCurrent->Parent;
}

int TSVG_Canvas::PenNumber() { return FPens.Lookup(FPenColor, FPenWidth); }

int TSVG_Canvas::BrushNumber(int style, TColor color) { return FBrushes.Lookup(color, style); }

// Keeps the measuring context on the same font as the surface, since TextWidth and TextHeight ask
// it and not the SVG state.
void TSVG_Canvas::ApplyFontToRef()
{
    if (!FRef)
        return;
    FRef->Font.Name = FFontName;
    FRef->Font.Size = FFontSize;
    FRef->Font.Height = 0;
    FRef->Font.Color = FFontColor;
    FRef->Font.Style = FFontStyle;
}

// Converts the font size to the pixels used in the style sheet: size 10 gives 13 and size 12 gives
// 16.
int TSVG_Canvas::FontPixels() const { return RoundHalfEven(FFontSize * 1.33); }

// The lookup waits until a text element needs the class, so a font whose texts all become outlines
// adds no entry here.
int TSVG_Canvas::FontClass()
{
    if (FFontClass < 0)
        FFontClass = FFonts.Lookup(FFontName, FontPixels(), FFontStyle);
    return FFontClass;
}

bool TSVG_Canvas::MusicFont()
{
    if (FMusicFont < 0)
        FMusicFont = IsMusicFontName(FFontName) ? 1 : 0;
    return FMusicFont == 1;
}

bool TSVG_Canvas::AddGlyphRun(const QString& fontName, int pixels, uint8_t style, const QString& text, int x, int y,
                              int anchor, int brush, int angle)
{
    TSvgGlyphs::TRun run;
    // Nothing has been added to the drawing when this fails, so the caller can still write the
    // same text as a text element.
    if (!FMusicOutlines || !FGlyphs.Run(fontName, pixels, style, text, run))
        return false;
    // Outlines get their start position worked out here instead of an anchor class: a run 40 wide
    // at x 100 starts at 80 when centred and at 60 when right-aligned.
    const double start = anchor == 1 ? x - run.Width / 2 : anchor == 2 ? x - run.Width : x;
    Add(TSVG_GlyphRunObject(run.Glyphs, start, y, brush, angle));
    return true;
}

// Must follow a change of font name, size or style; otherwise the next text would use the class
// number and music test of the previous font.
void TSVG_Canvas::FontChanged()
{
    FFontClass = -1;
    FMusicFont = -1;
    ApplyFontToRef();
}

void TSVG_Canvas::TextOut(int x, int y, const QString& text)
{
    const int brush = BrushNumber(bsSolid, FFontColor);
    int a = FTextAlign;
    // With flags 0, y is the top of the text while SVG places text by its baseline, so y moves
    // down: 11 units for size 10.
    if (a == 0)
        y += RoundHalfEven(FFontSize * 1.135);
    // Baseline alignment (24) contains the bottom bit (8), so it has to be taken out first or
    // baseline text would also be shifted up. Flags 30 leave 6 here: y stays as it is and the text
    // is centred.
    if ((a & 24) == 24)
        a -= 24;
    if ((a & 8) == 8) {
        y -= RoundHalfEven(FFontSize * 0.5);
        a -= 8;
    }
    int anchor = 0;
    // Centre (6) contains the right-align bit (2), so it is tested first.
    if ((a & 6) == 6)
        anchor = 1;
    else if ((a & 2) == 2)
        anchor = 2;
    // The program's music fonts are nowhere but here: their glyphs go into
    // the file as outlines.
    const bool music = MusicFont();
    if (music && AddGlyphRun(FFontName, FontPixels(), FFontStyle, text, x, y, anchor, brush, 0))
        return;
    Add(TSVG_TextObject(text, music, x, y, FontClass(), brush, anchor));
}

int TSVG_Canvas::TextWidth(const QString& text)
{
    return FRef ? FRef->TextWidth(text) : 10;
}

int TSVG_Canvas::TextHeight(const QString& text)
{
    return FRef ? FRef->TextHeight(text) : FFontSize;
}

void TSVG_Canvas::SetTextAlign(uint16_t flags)
{
    FTextAlign = flags;
    if (FRef)
        FRef->TextAlign = flags;
}

void TSVG_Canvas::RotatedTextOut(int x, int y, const QString& fontName, const QString& text, int height,
                                 int angle, TColor color)
{
    // Rotated text is kept (the character height is in pixels already) with
    // its baseline through (x, y).
    if (text.isEmpty())
        return;
    const int brush = BrushNumber(bsSolid, color);
    // The alignment stays at baseline after this call, so a later TextOut uses it until
    // SetTextAlign is called.
    FTextAlign = TA_BASELINE;
    const bool music = IsMusicFontName(fontName);
    if (music && AddGlyphRun(fontName, std::abs(height), 0, text, x, y, 0, brush, angle))
        return;
    // Uses its own font lookup and leaves the current font and its cached class alone.
    const int font = FFonts.Lookup(fontName, std::abs(height), 0);
    Add(TSVG_TextObject(text, music, x, y, font, brush, 0, angle));
}

void TSVG_Canvas::SetFontSetting(const TFontSetting& s)
{
    // The painters set the same few fonts for every text.
    if (s.Name != FSettingName) {
        // The converted name is kept with its source string, so the conversion runs only when the
        // name differs from the last setting's. Both must change together.
        FSettingName = s.Name;
        FSettingFontName = QString::fromStdString(s.Name);
    }
    FFontName = FSettingFontName;
    FFontColor = s.Colour;
    FFontSize = s.Size;
    FFontStyle = s.Style;
    FontChanged();
}

void TSVG_Canvas::SetFont(const QString& name, int size, TColor color, uint8_t style)
{
    FFontName = name;
    FFontSize = size;
    FFontColor = color;
    FFontStyle = style;
    FontChanged();
}

void TSVG_Canvas::SetFontDefaultCharset(const QString& name, int size, TColor color, uint8_t style)
{
    SetFont(name, size, color, style);
}

// Colour is not part of a font class but goes into the text's brush, so the cached class stays
// valid and only the measuring context is updated.
void TSVG_Canvas::SetFontColor(TColor color) { FFontColor = color; ApplyFontToRef(); }
void TSVG_Canvas::SetFontName(const QString& name) { FFontName = name; FontChanged(); }
void TSVG_Canvas::SetFontSize(int size) { FFontSize = size; FontChanged(); }
void TSVG_Canvas::SetFontStyle(uint8_t style) { FFontStyle = style; FontChanged(); }

void TSVG_Canvas::SetPen(int width, int style, TColor color)
{
    FPenWidth = width;
    FPenStyle = style;
    FPenColor = color;
}

void TSVG_Canvas::LineTo(int x, int y)
{
    Add(TSVG_LineObject(okLine, FPos.x, FPos.y, x, y, PenNumber(), 0));
    // The end becomes the new position, so successive LineTo calls draw a connected path.
    FPos = {x, y};
}

void TSVG_Canvas::Rectangle(int x1, int y1, int x2, int y2)
{
    Add(TSVG_LineObject(okRect, x1, y1, x2, y2, PenNumber(), BrushNumber(FBrushStyle, FBrushColor)));
}

void TSVG_Canvas::Polygon(std::span<const TPoint> points, int lastIndex)
{
    Add(
        TSVG_PolygonObject(okPolygon, PointsUpTo(points, lastIndex), PenNumber(), BrushNumber(FBrushStyle, FBrushColor)));
}

void TSVG_Canvas::FillBezierFigure(std::span<const TPoint> points, int lastIndex, int count)
{
    Add(
        TSVG_PolygonObject(okBezier, PointsUpTo(points, lastIndex), PenNumber(), BrushNumber(FBrushStyle, FBrushColor)));
}

void TSVG_Canvas::Circle(int cx, int cy, int r)
{
    // The radius takes the place of the second x, and the fourth coordinate is unused.
    Add(TSVG_LineObject(okCircle, cx, cy, r, 0, PenNumber(), BrushNumber(FBrushStyle, FBrushColor)));
}

void TSVG_Canvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    Add(TSVG_ArcObject(x1, y1, x2, y2, x3, y3, x4, y4, PenNumber()));
}

// The integer divisions drop halves: a box from x 10 to 25 gets centre 17 and radius 7.
void TSVG_Canvas::Ellipse(int x1, int y1, int x2, int y2)
{
    // Centre and radii at half units would need fractions; the box is kept
    // to whole units like every other coordinate of the file.
    Add(TSVG_LineObject(okEllipse, (x1 + x2) / 2, (y1 + y2) / 2, std::abs(x2 - x1) / 2,
                                  std::abs(y2 - y1) / 2, PenNumber(), BrushNumber(FBrushStyle, FBrushColor)));
}

void TSVG_Canvas::FillRect(const TRect& r)
{
    // Leaving before the lookup also keeps an invisible fill from adding a brush class.
    if (FBrushStyle == bsClear)
        return;
    Add(
        TSVG_LineObject(okFillRect, r.Left, r.Top, r.Right, r.Bottom, 0, BrushNumber(FBrushStyle, FBrushColor)));
}

void TSVG_Canvas::StretchDraw(const TRect& r, const QImage& graphic)
{
    if (graphic.isNull())
        return;
    QByteArray png;
    // The image is encoded as PNG straight into the byte array, so the picture needs no file
    // beside the drawing.
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    graphic.save(&buf, "PNG");
    Add(TSVG_PictureObject(r, png));
}

void TSVG_Canvas::AddMidiMarker(int tick, int x, const QString& text)
{
    Add(TSVG_MarkerObject(tick, x, text));
}

namespace {

// Bytes of what a group writes besides its objects' lines, about, and of
// the head with its style sheet: the document is reserved once.
constexpr qsizetype GroupBytesGuess = 160;
constexpr qsizetype HeadBytesGuess = 4096;

// Counts the group itself and its descendants, for the size estimate in AppendSvgElement.
qsizetype GroupCount(const TSVG_GroupList& g)
{
    qsizetype count = 1;
    for (const auto& c : g.Children)
        count += GroupCount(*c);
    return count;
}

// Copies the group's own elements by their ranges in the shared text, then descends into its
// children. An element drawn in a group after a child was closed therefore still comes before that
// child in the file, and lies beneath it where they overlap.
void WriteGroup(TSvgText& out, const TSvgText& lines, const TSVG_GroupList& g)
{
    const int indent = 2 * (g.Depth + 2);
    for (const auto& s : g.Lines)
        out.Append(lines.Data() + s.Begin, s.End - s.Begin);
    // The second number of a child's id is its parent's index plus one, or 1 under the root: the
    // third child of a group with index 1 gets "2,2".
    const int n = g.Parent ? g.Index + 1 : 1;
    for (size_t i = 0; i < g.Children.size(); ++i) {
        const TSVG_GroupList& c = *g.Children[i];
        out.Spaces(indent) << "<g id=\"" << SvgGroupName(c.Kind) << ' ' << int(i) << ',' << n << '"';
        if (c.Width > 0 && c.Height > 0)
            out << " x=\"" << c.X << "\" y=\"" << c.Y << "\" width=\"" << c.Width << "\" height=\"" << c.Height << '"';
        if (c.Below != 0)
            out << " transform=\"translate(0," << c.Below << ")\"";
        out << '>';
        out << "\r\n";
        WriteGroup(out, lines, c);
        out.Spaces(indent) << (c.Kind == 3 ? "</g> <!-- systemend -->" : "</g>") << "\r\n";
    }
}

} // namespace

// Const and free of side effects on the drawing, so the same drawing can be written several times
// and in both forms.
void TSVG_Canvas::AppendSvgElement(TSvgText& o, const QByteArray& indent, const QByteArray& openTag) const
{
    // Room is reserved in one go from the elements' real size and guesses for the rest; a low
    // guess should cost only another growth, not a wrong document.
    o.Reserve(o.Size() + HeadBytesGuess + FLines.Size() + GroupCount(*FRoot) * GroupBytesGuess);
    auto line = [&](const QByteArray& s) { o << indent << s << "\r\n"; };
    line(openTag);
    line("<defs>");
    line("  <style type=\"text/css\">");
    line("   <![CDATA[");
    for (const auto& p : FPens.Items())
        line("    .str" + QByteArray::number(p.Number) + " {stroke:#" + SvgColor(p.Color) +
             ";stroke-width:" + QByteArray::number(p.Width) + "}");
    for (const auto& b : FBrushes.Items())
        line("    .fil" + QByteArray::number(b.Number) +
             (b.Style == bsClear ? QByteArray(" {fill:none}") : " {fill:#" + SvgColor(b.Color) + "}"));
    for (const auto& f : FFonts.Items())
        line("    .fnt" + QByteArray::number(f.Number) + " {" +
             ((f.Style & fsItalic) ? QByteArray("font-style:italic;") : QByteArray()) +
             ((f.Style & fsBold) ? "font-weight:bold;" : "font-weight:normal;") + "font-size:" +
             QByteArray::number(f.Size) + "px;font-family:" + SvgCssName(f.Name) + "}");
    line("    .adj0 {text-anchor:start}");
    line("    .adj1 {text-anchor:middle}");
    line("    .adj2 {text-anchor:end}");
    line("   ]]>");
    line("  </style>");
    // The glyph outlines belong inside the defs element, ahead of the groups whose runs refer to
    // them.
    FGlyphs.WriteDefinitions(o, indent + "  ");
    line("</defs>");
    line(QByteArray("<g id=\"") + SvgGroupName(FRoot->Kind) + "\">");
    WriteGroup(o, FLines, *FRoot);
    line("  </g>");
    line("</svg>");
}

QByteArray TSVG_Canvas::WriteToBytes(int width, int height) const
{
    const QByteArray w = QByteArray::number(width), h = QByteArray::number(height);
    TSvgText o;
    o << "<!-- Creator: QOR SVG V:0.4 02.01.2019 -->\r\n<div class=\"svg\">\r\n";
    AppendSvgElement(o, "  ", "<svg width=\"100%\" height=\"100%\" viewBox=\"0 0 " + w + " " + h + "\">");
    o << "</div>\r\n";
    return o.Take();
}

QByteArray TSVG_Canvas::WriteDocument(int width, int height, double unitsPerInch) const
{
    constexpr double MillimetresPerInch = 25.4;
    const QByteArray w = QByteArray::number(width), h = QByteArray::number(height);
    // Only the outer size is in millimetres, while the viewBox keeps drawing units: 2100 units at
    // 254 per inch give 210.0mm. With 0 or less per inch the plain number is written.
    const auto size = [&](int units) {
        return unitsPerInch > 0 ? QByteArray::number(units * MillimetresPerInch / unitsPerInch, 'f', 1) + "mm"
                                : QByteArray::number(units);
    };
    TSvgText o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n";
    AppendSvgElement(o, "",
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                     "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                     "version=\"1.1\" width=\"" +
                         size(width) + "\" height=\"" + size(height) + "\" viewBox=\"0 0 " + w + " " + h + "\">");
    return o.Take();
}

// The whole fragment is built before the file is written. The result is true whenever the call
// returns; failure arrives as an exception.
bool TSVG_Canvas::WriteFile(const QString& fileName, int width, int height)
{
    const QByteArray data = WriteToBytes(width, height);
    WriteFileAtomically(fileName.toStdString(), TBytes(data.begin(), data.end()));
    return true;
}
