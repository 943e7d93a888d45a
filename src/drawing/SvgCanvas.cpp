#include "drawing/SvgCanvas.h"

#include "base/CheckedMath.h"
#include "base/FileIO.h"

#include <QBuffer>

TSVG_Canvas::TSVG_Canvas(TQorDC* ref) : FRef(ref)
{
    FRoot = std::make_unique<TSVG_GroupList>(0, 0, nullptr, 0, 0, 0, 0, 0);
    FCurrent = FRoot.get();
}

TSVG_Canvas::~TSVG_Canvas() = default;

void TSVG_Canvas::BeginGroup(uint8_t kind, int x, int y, int width, int height)
{
    auto g = std::make_unique<TSVG_GroupList>(kind, FCurrent->Depth + 1, FCurrent, x, y, width, height,
                                              int(FCurrent->Children.size()));
    TSVG_GroupList* raw = g.get();
    FCurrent->Children.push_back(std::move(g));
    FCurrent = raw;
}

void TSVG_Canvas::EndGroup()
{
    if (FCurrent->Parent)
        FCurrent = FCurrent->Parent;
}

int TSVG_Canvas::PenNumber() { return FPens.Lookup(FPenColor, FPenWidth); }

int TSVG_Canvas::BrushNumber(int style, TColor color) { return FBrushes.Lookup(color, style); }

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

void TSVG_Canvas::TextOut(int x, int y, const QString& text)
{
    const int brush = BrushNumber(bsSolid, FFontColor);
    const int font = FFonts.Lookup(FFontName, RoundHalfEven(FFontSize * 1.33), FFontStyle);
    int a = FTextAlign;
    if (a == 0)
        y += RoundHalfEven(FFontSize * 1.135);
    if ((a & 24) == 24)
        a -= 24;
    if ((a & 8) == 8) {
        y -= RoundHalfEven(FFontSize * 0.5);
        a -= 8;
    }
    int anchor = 0;
    if ((a & 6) == 6)
        anchor = 1;
    else if ((a & 2) == 2)
        anchor = 2;
    FCurrent->Objects.push_back(
        std::make_unique<TSVG_TextObject>(MapMusicText(FFontName, text), x, y, font, brush, anchor));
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
    const int font = FFonts.Lookup(fontName, std::abs(height), 0);
    FCurrent->Objects.push_back(
        std::make_unique<TSVG_TextObject>(MapMusicText(fontName, text), x, y, font, brush, 0, angle));
    FTextAlign = TA_BASELINE;
}

void TSVG_Canvas::SetFontSetting(const TFontSetting& s)
{
    FFontName = QString::fromStdString(s.Name);
    FFontColor = s.Colour;
    FFontSize = s.Size;
    FFontStyle = s.Style;
    ApplyFontToRef();
}

void TSVG_Canvas::SetFont(const QString& name, int size, TColor color, uint8_t style)
{
    FFontName = name;
    FFontSize = size;
    FFontColor = color;
    FFontStyle = style;
    ApplyFontToRef();
}

void TSVG_Canvas::SetFontDefaultCharset(const QString& name, int size, TColor color, uint8_t style)
{
    SetFont(name, size, color, style);
}

void TSVG_Canvas::SetFontColor(TColor color) { FFontColor = color; ApplyFontToRef(); }
void TSVG_Canvas::SetFontName(const QString& name) { FFontName = name; ApplyFontToRef(); }
void TSVG_Canvas::SetFontSize(int size) { FFontSize = size; ApplyFontToRef(); }
void TSVG_Canvas::SetFontStyle(uint8_t style) { FFontStyle = style; ApplyFontToRef(); }

void TSVG_Canvas::SetPen(int width, int style, TColor color)
{
    FPenWidth = width;
    FPenStyle = style;
    FPenColor = color;
}

void TSVG_Canvas::LineTo(int x, int y)
{
    FCurrent->Objects.push_back(std::make_unique<TSVG_LineObject>(okLine, FPos.x, FPos.y, x, y, PenNumber(), 0));
    FPos = {x, y};
}

void TSVG_Canvas::Rectangle(int x1, int y1, int x2, int y2)
{
    FCurrent->Objects.push_back(std::make_unique<TSVG_LineObject>(okRect, x1, y1, x2, y2, PenNumber(),
                                                                  BrushNumber(FBrushStyle, FBrushColor)));
}

void TSVG_Canvas::Polygon(std::span<const TPoint> points, int lastIndex)
{
    auto pts = PointsUpTo(points, lastIndex);
    FCurrent->Objects.push_back(std::make_unique<TSVG_PolygonObject>(
        okPolygon, std::vector<TPoint>(pts.begin(), pts.end()), PenNumber(), BrushNumber(FBrushStyle, FBrushColor)));
}

void TSVG_Canvas::FillBezierFigure(std::span<const TPoint> points, int lastIndex, int count)
{
    auto pts = PointsUpTo(points, lastIndex);
    FCurrent->Objects.push_back(std::make_unique<TSVG_PolygonObject>(
        okBezier, std::vector<TPoint>(pts.begin(), pts.end()), PenNumber(), BrushNumber(FBrushStyle, FBrushColor)));
}

void TSVG_Canvas::Circle(int cx, int cy, int r)
{
    FCurrent->Objects.push_back(std::make_unique<TSVG_LineObject>(okCircle, cx, cy, r, 0, PenNumber(),
                                                                  BrushNumber(FBrushStyle, FBrushColor)));
}

void TSVG_Canvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    FCurrent->Objects.push_back(std::make_unique<TSVG_ArcObject>(x1, y1, x2, y2, x3, y3, x4, y4, PenNumber()));
}

void TSVG_Canvas::Ellipse(int x1, int y1, int x2, int y2)
{
    // Centre and radii at half units would need fractions; the box is kept
    // to whole units like every other coordinate of the file.
    FCurrent->Objects.push_back(std::make_unique<TSVG_LineObject>(okEllipse, (x1 + x2) / 2, (y1 + y2) / 2,
                                                                  std::abs(x2 - x1) / 2, std::abs(y2 - y1) / 2,
                                                                  PenNumber(), BrushNumber(FBrushStyle, FBrushColor)));
}

void TSVG_Canvas::FillRect(const TRect& r)
{
    if (FBrushStyle == bsClear)
        return;
    FCurrent->Objects.push_back(std::make_unique<TSVG_LineObject>(okFillRect, r.Left, r.Top, r.Right, r.Bottom, 0,
                                                                  BrushNumber(FBrushStyle, FBrushColor)));
}

void TSVG_Canvas::StretchDraw(const TRect& r, const QImage& graphic)
{
    if (graphic.isNull())
        return;
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    graphic.save(&buf, "PNG");
    FCurrent->Objects.push_back(std::make_unique<TSVG_PictureObject>(r, png));
}

void TSVG_Canvas::AddMidiMarker(int tick, int x, const QString& text)
{
    FCurrent->Objects.push_back(std::make_unique<TSVG_MarkerObject>(tick, x, text));
}

namespace {

// Bytes a written object or group takes, about: the buffer is reserved once,
// since growing a document of many megabytes step by step cost more than
// writing it.
constexpr qsizetype ObjectBytesGuess = 96;
constexpr qsizetype GroupBytesGuess = 160;
constexpr qsizetype HeadBytesGuess = 4096;

qsizetype SizeGuess(const TSVG_GroupList& g)
{
    qsizetype bytes = qsizetype(g.Objects.size()) * (ObjectBytesGuess + 2 * (g.Depth + 2)) + GroupBytesGuess;
    for (const auto& c : g.Children)
        bytes += SizeGuess(*c);
    return bytes;
}

void AppendLine(QByteArray& out, const QByteArray& indent, const QByteArray& text)
{
    out.append(indent);
    out.append(text);
    out.append("\r\n");
}

void WriteGroup(QByteArray& out, const TSVG_GroupList& g)
{
    const QByteArray indent(2 * (g.Depth + 2), ' ');
    for (const auto& o : g.Objects)
        AppendLine(out, indent, o->Text());
    const int n = g.Parent ? g.Index + 1 : 1;
    for (size_t i = 0; i < g.Children.size(); ++i) {
        const TSVG_GroupList& c = *g.Children[i];
        out.append(indent).append("<g id=\"").append(SvgGroupName(c.Kind)).append(' ');
        out.append(QByteArray::number(int(i))).append(',').append(QByteArray::number(n)).append('"');
        if (c.Width > 0 && c.Height > 0) {
            out.append(" x=\"").append(QByteArray::number(c.X)).append("\" y=\"").append(QByteArray::number(c.Y));
            out.append("\" width=\"").append(QByteArray::number(c.Width)).append("\" height=\"");
            out.append(QByteArray::number(c.Height)).append("\">");
        } else {
            out.append('>');
        }
        out.append("\r\n");
        WriteGroup(out, c);
        AppendLine(out, indent, c.Kind == 3 ? "</g> <!-- systemend -->" : "</g>");
    }
}

} // namespace

void TSVG_Canvas::AppendSvgElement(QByteArray& o, const QByteArray& indent, const QByteArray& openTag) const
{
    o.reserve(o.size() + HeadBytesGuess + SizeGuess(*FRoot));
    auto line = [&](const QByteArray& s) { AppendLine(o, indent, s); };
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
    line("</defs>");
    line("<g id=\"" + SvgGroupName(FRoot->Kind) + "\">");
    WriteGroup(o, *FRoot);
    line("  </g>");
    line("</svg>");
}

QByteArray TSVG_Canvas::WriteToBytes(int width, int height) const
{
    const QByteArray w = QByteArray::number(width), h = QByteArray::number(height);
    QByteArray o = "<!-- Creator: QOR SVG V:0.4 02.01.2019 -->\r\n<div class=\"svg\">\r\n";
    AppendSvgElement(o, "  ", "<svg width=\"100%\" height=\"100%\" viewBox=\"0 0 " + w + " " + h + "\">");
    o += "</div>\r\n";
    return o;
}

QByteArray TSVG_Canvas::WriteDocument(int width, int height) const
{
    const QByteArray w = QByteArray::number(width), h = QByteArray::number(height);
    QByteArray o = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n";
    AppendSvgElement(o, "", "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                            "version=\"1.1\" width=\"" +
                                w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">");
    return o;
}

bool TSVG_Canvas::WriteFile(const QString& fileName, int width, int height)
{
    const QByteArray data = WriteToBytes(width, height);
    WriteFileAtomically(fileName.toStdString(), TBytes(data.begin(), data.end()));
    return true;
}
