#pragma once
// The EMF surface: writes an Enhanced Metafile record by record, keeping the
// last pen, brush, font, text colour, alignment, background mode and raster
// operation written so that a record is written only when a value changes.
// The file is kept in memory and written (temporary file, then rename) by
// Close, so a failed export never leaves half a file.

#include "drawing/QorCanvas.h"

#include <QByteArray>
#include <QString>

class TEMF_Canvas : public TQOR_Canvas {
public:
    explicit TEMF_Canvas(TQorDC* ref);

    void Open(const QString& fileName, int width, int height);
    // Throws EFileError when the file cannot be written.
    void Close();
    // The bytes written so far (header not yet patched before Close).
    const QByteArray& Data() const { return FData; }
    int ByteCount() const { return FByteCount; }
    int RecordCount() const { return FRecordCount; }

    TQorDC* GetCanvas() override { return FRef; }
    uint8_t GetKind() override { return skEMF; }
    void BeginGroup(uint8_t, int, int, int, int) override {}
    void EndGroup() override {}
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
    uint8_t GetFontStyle() override { return FFontStyle; }
    void SetPen(int width, int style, TColor color) override;
    void SetPenWidth(int width) override { SetPen(width, FPenStyle, FPenColor); }
    void SetPenColor(TColor color) override { SetPen(FPenWidth, FPenStyle, color); }
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void DrawLine(int x1, int y1, int x2, int y2, TColor color) override;
    void DrawLineWidth(int x1, int y1, int x2, int y2, TColor color, int width) override;
    void SetBrush(int style, TColor color) override;
    void SetBrushColor(TColor color) override { SetBrush(FBrushStyle, color); }
    void SetBrushStyle(int style) override { SetBrush(style, FBrushColor); }
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void Polygon(std::span<const TPoint> points, int lastIndex) override;
    void FillBezierFigure(std::span<const TPoint> points, int lastIndex, int count) override;
    void Circle(int cx, int cy, int r) override;
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void FillRect(const TRect& rect) override;
    void StretchDraw(const TRect& rect, const QImage& graphic) override;
    int PixelsPerInch() override { return 96; }
    int GetFontSize() override { return FFontHeight; }
    TColor GetFontColor() override { return FTextColor; }

    // Object slots: pens and brushes each have their own, so that a new brush
    // does not take the pen away.
    static constexpr int PenSlot = 1;
    static constexpr int BrushSlot = 2;
    static constexpr int FontSlot = 3;

private:
    void SelectFont(const QString& name, int angle, int height, uint8_t style, int selector);
    void Begin(uint32_t type, uint32_t size);
    void U32(uint32_t v);
    void I32(int32_t v) { U32(uint32_t(v)); }
    void U16(uint16_t v);
    void U8(uint8_t v) { FData.append(char(v)); }
    void F32(float v);
    void Simple(uint32_t type, int32_t value); // 12-byte record with one field
    void PointsRecord(uint32_t type, std::span<const TPoint> pts);
    void Bounds(std::span<const TPoint> pts);
    void Patch32(int offset, uint32_t v);

    TQorDC* FRef;
    QString FFileName;
    QByteArray FData;
    int FByteCount = 0;
    int FRecordCount = 0;
    int FWidth = 0, FHeight = 0;
    bool FPenMade = false;
    int FPenWidth = 1, FPenStyle = 0;
    TColor FPenColor = 0;
    bool FBrushMade = false;
    int FBrushStyle = 0;
    TColor FBrushColor = 0;
    bool FFontMade = false;
    QString FFontName;
    int FFontAngle = 0, FFontHeight = 10;
    uint8_t FFontStyle = 0;
    int FFontSelector = 1;
    TColor FTextColor = 0xFFFFFF;
    uint16_t FTextAlign = 8;
    int FBkMode = 0;
    int FRop = 6;
};
