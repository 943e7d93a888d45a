/*
 * Records drawing calls as closures that can be run again on another canvas, and turns such a
 * recording into an EMF file, SVG, a bitmap or clipboard data. A recorded method raises a depth
 * counter, stores its call if it is the outermost one, and for state, text and lines also runs the
 * base version. Text can be measured with real fonts or by fixed arithmetic. A TMeta_Canvas hands
 * its list to the metafile in its destructor, so the metafile has those calls only once that
 * canvas is gone.
 */
#include "drawing/RecordingCanvas.h"

#include "drawing/SvgCanvas.h"
#include "drawing/qor_emf.h"

#include "base/QorErrors.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryFile>
#include <sstream>

namespace {

void Put(std::ostringstream& o, int v) { o << v; }
void Put(std::ostringstream& o, unsigned v) { o << v; }
void Put(std::ostringstream& o, uint8_t v) { o << int(v); }
void Put(std::ostringstream& o, uint16_t v) { o << int(v); }
void Put(std::ostringstream& o, const QString& s) { o << '"' << s.toStdString() << '"'; }
void Put(std::ostringstream& o, const std::string& s) { o << '"' << s << '"'; }

// Line("MoveTo", 3, 4) gives MoveTo 3,4: the first separator is a blank, later ones are commas,
// and no arguments leave the bare name.
template <typename... A>
std::string Line(const char* name, const A&... args)
{
    std::ostringstream o;
    o << name;
    const char* sep = " ";
    (void)sep;
    ((o << sep, Put(o, args), sep = ","), ...);
    return o.str();
}

std::string PointsText(std::span<const TPoint> pts)
{
    std::ostringstream o;
    o << '[';
    for (size_t i = 0; i < pts.size(); ++i)
        o << (i ? " " : "") << pts[i].x << ':' << pts[i].y;
    o << ']';
    return o.str();
}

// Keeps the nesting depth so that only outermost calls are recorded.
struct TDepth {
    // Refers to the canvas's own counter, which comes down again even when a method leaves by an
    // exception.
    int& d;
    explicit TDepth(int& depth) : d(depth) { ++d; }
    ~TDepth() { --d; }
};

} // namespace

TRecordingCanvas::TRecordingCanvas(uint8_t kind, bool fixedMetrics, bool keepLog)
    : FKind(kind), FFixed(fixedMetrics), FKeepLog(keepLog)
{
}

// The caller's TDepth has already counted the present call, so depth 1 is the outermost. Anything
// deeper comes from inside a recorded call and would be drawn twice on replay.
void TRecordingCanvas::Record(std::string line, TCanvasCall call)
{
    if (FDepth > 1)
        return;
    if (FKeepLog)
        FLog.push_back(std::move(line));
    FCalls.push_back(std::move(call));
}

// The target must not be this canvas: its calls would be recorded into FCalls while the loop walks
// over it.
void TRecordingCanvas::Replay(TQOR_Canvas& target) const
{
    for (const auto& c : FCalls)
        c(target);
}

// The log line is only written where it is kept: a measuring canvas lays
// out whole songs and would format a line for every call.
#define REC(lineExpr, callExpr)                                                    \
    TDepth depth_(FDepth);                                                         \
    Record(FKeepLog && FDepth <= 1 ? (lineExpr) : std::string(), callExpr)

void TRecordingCanvas::BeginGroup(uint8_t kind, int x, int y, int w, int h)
{
    REC(Line("BeginGroup", kind, x, y, w, h), ([=](TQOR_Canvas& c) { c.BeginGroup(kind, x, y, w, h); }));
}

void TRecordingCanvas::EndGroup()
{
    REC(Line("EndGroup"), ([](TQOR_Canvas& c) { c.EndGroup(); }));
}

void TRecordingCanvas::TextOut(int x, int y, const QString& text)
{
    REC(Line("TextOut", x, y, text), ([=](TQOR_Canvas& c) { c.TextOut(x, y, text); }));
    // depth_ from REC lives to the end of the method, so a recorded method that the base version
    // calls runs at depth 2 and leaves no entry of its own.
    TQOR_Canvas::TextOut(x, y, text);
}

int TRecordingCanvas::TextWidth(const QString& text)
{
    if (!FFixed)
        return TQOR_Canvas::TextWidth(text);
    // Three characters at size 10 give 3 * 10 * 2 / 3 = 20; with a Height of -20 the factor is 15
    // and the result 30. Dividing last rounds once for the whole text, not for each character.
    return int(text.size()) * std::max(1, FDC.Font.Height ? std::abs(FDC.Font.Height) * 3 / 4 : FDC.Font.Size) * 2 / 3;
}

int TRecordingCanvas::TextHeight(const QString& text)
{
    if (!FFixed)
        return TQOR_Canvas::TextHeight(text);
    // Size 10 gives 10 * 4 / 3 = 13, a Height of -20 gives 20; the text itself does not count.
    return std::max(1, FDC.Font.Height ? std::abs(FDC.Font.Height) : FDC.Font.Size * 4 / 3);
}

void TRecordingCanvas::SetBkMode(int mode)
{
    REC(Line("SetBkMode", mode), ([=](TQOR_Canvas& c) { c.SetBkMode(mode); }));
    TQOR_Canvas::SetBkMode(mode);
}

void TRecordingCanvas::SetROP2(int mode)
{
    REC(Line("SetROP2", mode), ([=](TQOR_Canvas& c) { c.SetROP2(mode); }));
    TQOR_Canvas::SetROP2(mode);
}

void TRecordingCanvas::SetTextAlign(uint16_t flags)
{
    REC(Line("SetTextAlign", flags), ([=](TQOR_Canvas& c) { c.SetTextAlign(flags); }));
    TQOR_Canvas::SetTextAlign(flags);
}

void TRecordingCanvas::RotatedTextOut(int x, int y, const QString& fontName, const QString& text,
                                      int height, int angle, TColor color)
{
    REC(Line("RotatedTextOut", x, y, fontName, text, height, angle, color),
        ([=](TQOR_Canvas& c) { c.RotatedTextOut(x, y, fontName, text, height, angle, color); }));
    TQOR_Canvas::RotatedTextOut(x, y, fontName, text, height, angle, color);
}

void TRecordingCanvas::SetFontSetting(const TFontSetting& s)
{
    // The log shows four fields, while the closure keeps a copy of the whole setting for replay.
    REC(Line("SetFontSetting", s.Name, s.Size, s.Colour, s.Style),
        ([=](TQOR_Canvas& c) { c.SetFontSetting(s); }));
    TQOR_Canvas::SetFontSetting(s);
}

void TRecordingCanvas::SetFont(const QString& name, int size, TColor color, uint8_t style)
{
    REC(Line("SetFont", name, size, color, style), ([=](TQOR_Canvas& c) { c.SetFont(name, size, color, style); }));
    // The fixed metrics read FDC.Font, which no method here writes, so font changes have to go on
    // to the base class.
    TQOR_Canvas::SetFont(name, size, color, style);
}

void TRecordingCanvas::SetFontDefaultCharset(const QString& name, int size, TColor color, uint8_t style)
{
    REC(Line("SetFontDefaultCharset", name, size, color, style),
        ([=](TQOR_Canvas& c) { c.SetFontDefaultCharset(name, size, color, style); }));
    TQOR_Canvas::SetFontDefaultCharset(name, size, color, style);
}

void TRecordingCanvas::SetFontColor(TColor color)
{
    REC(Line("SetFontColor", color), ([=](TQOR_Canvas& c) { c.SetFontColor(color); }));
    TQOR_Canvas::SetFontColor(color);
}

void TRecordingCanvas::SetFontName(const QString& name)
{
    REC(Line("SetFontName", name), ([=](TQOR_Canvas& c) { c.SetFontName(name); }));
    TQOR_Canvas::SetFontName(name);
}

void TRecordingCanvas::SetFontSize(int size)
{
    REC(Line("SetFontSize", size), ([=](TQOR_Canvas& c) { c.SetFontSize(size); }));
    TQOR_Canvas::SetFontSize(size);
}

void TRecordingCanvas::SetFontStyle(uint8_t style)
{
    REC(Line("SetFontStyle", style), ([=](TQOR_Canvas& c) { c.SetFontStyle(style); }));
    TQOR_Canvas::SetFontStyle(style);
}

void TRecordingCanvas::SetPen(int width, int style, TColor color)
{
    REC(Line("SetPen", width, style, color), ([=](TQOR_Canvas& c) { c.SetPen(width, style, color); }));
    TQOR_Canvas::SetPen(width, style, color);
}

void TRecordingCanvas::SetPenWidth(int width)
{
    REC(Line("SetPenWidth", width), ([=](TQOR_Canvas& c) { c.SetPenWidth(width); }));
    TQOR_Canvas::SetPenWidth(width);
}

void TRecordingCanvas::SetPenColor(TColor color)
{
    REC(Line("SetPenColor", color), ([=](TQOR_Canvas& c) { c.SetPenColor(color); }));
    TQOR_Canvas::SetPenColor(color);
}

void TRecordingCanvas::MoveTo(int x, int y)
{
    REC(Line("MoveTo", x, y), ([=](TQOR_Canvas& c) { c.MoveTo(x, y); }));
    TQOR_Canvas::MoveTo(x, y);
}

void TRecordingCanvas::LineTo(int x, int y)
{
    REC(Line("LineTo", x, y), ([=](TQOR_Canvas& c) { c.LineTo(x, y); }));
    TQOR_Canvas::LineTo(x, y);
}

void TRecordingCanvas::DrawLine(int x1, int y1, int x2, int y2, TColor color)
{
    REC(Line("DrawLine", x1, y1, x2, y2, color), ([=](TQOR_Canvas& c) { c.DrawLine(x1, y1, x2, y2, color); }));
    TQOR_Canvas::DrawLine(x1, y1, x2, y2, color);
}

void TRecordingCanvas::DrawLineWidth(int x1, int y1, int x2, int y2, TColor color, int width)
{
    REC(Line("DrawLineWidth", x1, y1, x2, y2, color, width),
        ([=](TQOR_Canvas& c) { c.DrawLineWidth(x1, y1, x2, y2, color, width); }));
    TQOR_Canvas::DrawLineWidth(x1, y1, x2, y2, color, width);
}

void TRecordingCanvas::SetBrush(int style, TColor color)
{
    REC(Line("SetBrush", style, color), ([=](TQOR_Canvas& c) { c.SetBrush(style, color); }));
    TQOR_Canvas::SetBrush(style, color);
}

void TRecordingCanvas::SetBrushColor(TColor color)
{
    REC(Line("SetBrushColor", color), ([=](TQOR_Canvas& c) { c.SetBrushColor(color); }));
    TQOR_Canvas::SetBrushColor(color);
}

void TRecordingCanvas::SetBrushStyle(int style)
{
    REC(Line("SetBrushStyle", style), ([=](TQOR_Canvas& c) { c.SetBrushStyle(style); }));
    TQOR_Canvas::SetBrushStyle(style);
}

void TRecordingCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    // Recorded without a base call, as are the shapes from here down to StretchDraw.
    REC(Line("Rectangle", x1, y1, x2, y2), ([=](TQOR_Canvas& c) { c.Rectangle(x1, y1, x2, y2); }));
}

void TRecordingCanvas::Polygon(std::span<const TPoint> points, int lastIndex)
{
    auto pts = PointsUpTo(points, lastIndex);
    // The span only borrows the caller's array, so the closure needs its own points. The replay
    // passes the last index, 3 for four points.
    std::vector<TPoint> copy(pts.begin(), pts.end());
    REC(Line("Polygon", PointsText(pts)),
        ([copy](TQOR_Canvas& c) { c.Polygon(copy, int(copy.size()) - 1); }));
}

void TRecordingCanvas::FillBezierFigure(std::span<const TPoint> points, int lastIndex, int count)
{
    // A lastIndex of 6 means 7 points, so a count of 8 is refused. This comes before REC, so a
    // refused figure leaves no trace in the recording.
    if (count > lastIndex + 1)
        throw ERangeError("Bezier figure with more points than the array holds");
    auto pts = PointsUpTo(points, lastIndex);
    std::vector<TPoint> copy(pts.begin(), pts.end());
    REC(Line("FillBezierFigure", PointsText(pts), count),
        ([copy, count](TQOR_Canvas& c) { c.FillBezierFigure(copy, int(copy.size()) - 1, count); }));
}

void TRecordingCanvas::Circle(int cx, int cy, int r)
{
    REC(Line("Circle", cx, cy, r), ([=](TQOR_Canvas& c) { c.Circle(cx, cy, r); }));
}

void TRecordingCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    REC(Line("Arc", x1, y1, x2, y2, x3, y3, x4, y4),
        ([=](TQOR_Canvas& c) { c.Arc(x1, y1, x2, y2, x3, y3, x4, y4); }));
}

void TRecordingCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    REC(Line("Ellipse", x1, y1, x2, y2), ([=](TQOR_Canvas& c) { c.Ellipse(x1, y1, x2, y2); }));
}

void TRecordingCanvas::FillRect(const TRect& r)
{
    REC(Line("FillRect", r.Left, r.Top, r.Right, r.Bottom), ([=](TQOR_Canvas& c) { c.FillRect(r); }));
}

void TRecordingCanvas::StretchDraw(const TRect& r, const QImage& graphic)
{
    // The captured QImage shares its pixels until someone writes to the original, so capturing is
    // cheap. The log holds just the picture's size, so different pictures can give equal lines.
    REC(Line("StretchDraw", r.Left, r.Top, r.Right, r.Bottom, graphic.width(), graphic.height()),
        ([=](TQOR_Canvas& c) { c.StretchDraw(r, graphic); }));
}

#undef REC

// ---- metafile --------------------------------------------------------------

void TMetafile::PlayOn(TQOR_Canvas& target) const
{
    // Nothing is reset first: the calls start from the state the target has at that time.
    for (const auto& c : FCalls)
        c(target);
}

void TMetafile::SaveToEmf(const QString& fileName) const
{
    // A context without a painter only measures, here at 96 pixels per inch. It is declared before
    // the canvas that is given its address, so it is destroyed after it.
    TQorDC ref(nullptr, 96);
    TEMF_Canvas emf(&ref);
    emf.Open(fileName, FWidth, FHeight);
    PlayOn(emf);
    emf.Close();
}

QByteArray TMetafile::ToSvg() const
{
    TQorDC ref(nullptr, 96);
    TSVG_Canvas svg(&ref);
    PlayOn(svg);
    return svg.WriteDocument(FWidth, FHeight);
}

QImage TMetafile::ToImage() const
{
    TQorBitmap bmp(FWidth, FHeight);
    {
        // The inner block ends the canvas before the image is read, so nothing its destruction
        // does can come too late.
        TBitmap_Canvas c(&bmp);
        PlayOn(c);
    }
    return bmp.Image().copy();
}

QMimeData* TMetafile::ToMimeData() const
{
    TQorDC ref(nullptr, 96);
    TSVG_Canvas svg(&ref);
    PlayOn(svg);
    // One drawing in three forms, so that the receiving program can choose. The object has no
    // parent and belongs to the caller.
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("image/svg+xml"), svg.WriteDocument(FWidth, FHeight));
    mime->setHtml(QString::fromUtf8(svg.WriteToBytes(FWidth, FHeight)));
    mime->setImageData(ToImage());
    return mime;
}

void TMetafile::CopyToClipboard() const
{
    // The clipboard takes ownership of the data object, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(ToMimeData());
}

// Uses real font metrics and keeps no log. The metafile is held by pointer and must outlive this
// canvas, whose destructor writes to it.
TMeta_Canvas::TMeta_Canvas(TMetafile* metafile) : TRecordingCanvas(skMeta, false, false), FMetafile(metafile)
{
}

TMeta_Canvas::~TMeta_Canvas()
{
    // The calls are appended to earlier ones, so several canvases on one metafile add up in the
    // order in which they are destroyed.
    auto& dst = FMetafile->Calls();
    dst.insert(dst.end(), FCalls.begin(), FCalls.end());
}
