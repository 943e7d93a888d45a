#pragma once
// Two surfaces without a device: the recording surface logs every call with
// its arguments (and can play the calls again onto another surface), the
// measuring surface answers text sizes from fixed metrics so that layout
// does not depend on installed fonts.  The metafile surface (kind 4) is a
// recording surface with real font metrics whose calls are kept in a
// TMetafile and written out later as EMF, SVG or a picture.

#include "drawing/QorCanvas.h"

#include <functional>
#include <string>
#include <vector>

class QMimeData;

using TCanvasCall = std::function<void(TQOR_Canvas&)>;

class TRecordingCanvas : public TQOR_Canvas {
public:
    // fixedMetrics: a character is 2/3 of the font size wide and a line 4/3
    // of it high (pixels of a 96-per-inch device); else the font's own metrics.
    explicit TRecordingCanvas(uint8_t kind = skScreen, bool fixedMetrics = true, bool keepLog = true);

    const std::vector<std::string>& Log() const { return FLog; }
    void ClearLog() { FLog.clear(); }
    const std::vector<TCanvasCall>& Calls() const { return FCalls; }
    void Replay(TQOR_Canvas& target) const;

    TQorDC* GetCanvas() override { return &FDC; }
    uint8_t GetKind() override { return FKind; }
    void BeginGroup(uint8_t kind, int x, int y, int width, int height) override;
    void EndGroup() override;
    void TextOut(int x, int y, const QString& text) override;
    int TextWidth(const QString& text) override;
    int TextHeight(const QString& text) override;
    void SetBkMode(int mode) override;
    void SetROP2(int mode) override;
    void SetTextAlign(uint16_t flags) override;
    void RotatedTextOut(int x, int y, const QString& fontName, const QString& text, int height,
                        int angle, TColor color) override;
    void SetFontSetting(const TFontSetting& setting) override;
    void SetFont(const QString& name, int size, TColor color, uint8_t style) override;
    void SetFontDefaultCharset(const QString& name, int size, TColor color, uint8_t style) override;
    void SetFontColor(TColor color) override;
    void SetFontName(const QString& name) override;
    void SetFontSize(int size) override;
    void SetFontStyle(uint8_t style) override;
    void SetPen(int width, int style, TColor color) override;
    void SetPenWidth(int width) override;
    void SetPenColor(TColor color) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void DrawLine(int x1, int y1, int x2, int y2, TColor color) override;
    void DrawLineWidth(int x1, int y1, int x2, int y2, TColor color, int width) override;
    void SetBrush(int style, TColor color) override;
    void SetBrushColor(TColor color) override;
    void SetBrushStyle(int style) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void Polygon(std::span<const TPoint> points, int lastIndex) override;
    void FillBezierFigure(std::span<const TPoint> points, int lastIndex, int count) override;
    void Circle(int cx, int cy, int r) override;
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void FillRect(const TRect& rect) override;
    void StretchDraw(const TRect& rect, const QImage& graphic) override;

protected:
    // Calls are logged and kept only at the outermost level: a DrawLine is one
    // entry, not four.
    void Record(std::string line, TCanvasCall call);

    uint8_t FKind;
    bool FFixed;
    bool FKeepLog;
    int FDepth = 0;
    TQorDC FDC{nullptr, 96};
    std::vector<std::string> FLog;
    std::vector<TCanvasCall> FCalls;
};

class TMeasuringCanvas : public TRecordingCanvas {
public:
    explicit TMeasuringCanvas(uint8_t kind = skScreen) : TRecordingCanvas(kind, true, false) {}
};

// What a metafile surface records into: the calls of one drawing, played back
// onto an EMF writer, an SVG surface or a bitmap.
class TMetafile {
public:
    TMetafile(int width, int height) : FWidth(width), FHeight(height) {}
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    std::vector<TCanvasCall>& Calls() { return FCalls; }
    void PlayOn(TQOR_Canvas& target) const;
    void SaveToEmf(const QString& fileName) const;   // throws EFileError
    // A standalone SVG document of the drawing.
    QByteArray ToSvg() const;
    QImage ToImage() const;
    // What the clipboard copy offers: a standalone SVG document under
    // image/svg+xml, the HTML form of the SVG export under text/html and the
    // picture as an image.
    QMimeData* ToMimeData() const;
    void CopyToClipboard() const;
private:
    int FWidth;
    int FHeight;
    std::vector<TCanvasCall> FCalls;
};

class TMeta_Canvas : public TRecordingCanvas {
public:
    explicit TMeta_Canvas(TMetafile* metafile);
    ~TMeta_Canvas() override;
private:
    TMetafile* FMetafile;
};
