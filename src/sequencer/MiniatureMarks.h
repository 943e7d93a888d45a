#pragma once
// The marks of the part area's miniature, a hundred thousand and more in a
// full song, on two canvases that draw the same pixels: TPixelMarks writes
// straight into an image at one pixel a point; TPainterMarks hands them to
// the painter in runs of one colour, in the order they came (so the later
// mark still covers the earlier one), for any other pixel ratio.
//
// Both keep a list of held marks: drawn later, in the order they came, once
// what lies under them is complete.

#include <QImage>
#include <QLine>
#include <QPainter>
#include <QPoint>
#include <QRect>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

template <class TCanvas>
class THeldMarks {
public:
    // Room for a dense curve's marks over a full-width part, so a paint
    // grows the list seldom if ever.
    static constexpr std::size_t HeldRoom = 4096;

    THeldMarks() : FHeld(HeldRoom) {}

    void HoldLine(int32_t x, int32_t a, int32_t b, QRgb colour) { Hold(x, a, b, colour, false); }
    void HoldSquare(int32_t x, int32_t y, QRgb colour) { Hold(x, y, y, colour, true); }
    void DrawHeld()
    {
        auto& canvas = static_cast<TCanvas&>(*this);
        for (std::size_t i = 0; i < FCount; ++i) {
            const THeld& h = FHeld[i];
            if (h.Square)
                canvas.Square(h.X, h.A, h.Colour);
            else
                canvas.Line(h.X, h.A, h.B, h.Colour);
        }
        FCount = 0;
    }

private:
    struct THeld {
        int32_t X;
        int32_t A;
        int32_t B;
        QRgb Colour;
        bool Square;
    };
    // Written in place, field by field: a mark built aside and copied in
    // whole waits for its fields' stores at every one of a curve's columns.
    void Hold(int32_t x, int32_t a, int32_t b, QRgb colour, bool square)
    {
        if (FCount == FHeld.size())
            FHeld.resize(FHeld.size() * 2);
        THeld& h = FHeld[FCount++];
        h.X = x;
        h.A = a;
        h.B = b;
        h.Colour = colour;
        h.Square = square;
    }

    std::vector<THeld> FHeld;
    std::size_t FCount = 0;
};

class TPixelMarks : public THeldMarks<TPixelMarks> {
public:
    // The pixels must be taken before a painter starts on the image, so
    // nothing detaches under it.
    TPixelMarks(uchar* bits, const QImage& image)
        : FBits(reinterpret_cast<QRgb*>(bits)), FStride(image.bytesPerLine() / qsizetype(sizeof(QRgb))),
          FWidth(image.width()), FHeight(image.height())
    {}

    // A vertical line from y a to y b, both ends drawn.
    void Line(int32_t x, int32_t a, int32_t b, QRgb colour)
    {
        if (x < 0 || x >= FWidth)
            return;
        const int32_t top = std::max(std::min(a, b), int32_t(0));
        const int32_t bottom = std::min(std::max(a, b), FHeight - 1);
        QRgb* p = FBits + qsizetype(top) * FStride + x;
        for (int32_t y = top; y <= bottom; ++y, p += FStride)
            *p = colour;
    }
    void Point(int32_t x, int32_t y, QRgb colour)
    {
        if (x >= 0 && x < FWidth && y >= 0 && y < FHeight)
            FBits[qsizetype(y) * FStride + x] = colour;
    }
    // A filled square of 3 x 3 pixels from (x, y).
    void Square(int32_t x, int32_t y, QRgb colour) { Fill(x, y, x + 3, y + 3, colour); }
    // A filled rectangle, right and bottom left out.
    void Fill(int32_t left, int32_t top, int32_t right, int32_t bottom, QRgb colour)
    {
        left = std::max(left, int32_t(0));
        right = std::min(right, FWidth);
        top = std::max(top, int32_t(0));
        bottom = std::min(bottom, FHeight);
        if (right <= left || bottom <= top)
            return;
        QRgb* row = FBits + qsizetype(top) * FStride + left;
        const int32_t width = right - left;
        // Steps are mostly one column wide.
        if (width == 1) {
            for (int32_t y = top; y < bottom; ++y, row += FStride)
                *row = colour;
            return;
        }
        for (int32_t y = top; y < bottom; ++y, row += FStride)
            std::fill_n(row, width, colour);
    }
    void Flush() {}

private:
    QRgb* FBits;
    qsizetype FStride;
    int32_t FWidth;
    int32_t FHeight;
};

class TPainterMarks : public THeldMarks<TPainterMarks> {
public:
    TPainterMarks(QPainter& painter, int32_t width) : FPainter(painter), FWidth(width) {}
    ~TPainterMarks() { Flush(); }
    TPainterMarks(const TPainterMarks&) = delete;
    TPainterMarks& operator=(const TPainterMarks&) = delete;

    void Line(int32_t x, int32_t a, int32_t b, QRgb colour)
    {
        Use(colour);
        FLines.emplace_back(x, a, x, b);
    }
    void Point(int32_t x, int32_t y, QRgb colour)
    {
        Use(colour);
        FPoints.emplace_back(x, y);
    }
    void Square(int32_t x, int32_t y, QRgb colour) { Fill(x, y, x + 3, y + 3, colour); }
    void Fill(int32_t left, int32_t top, int32_t right, int32_t bottom, QRgb colour)
    {
        // A step may run far past the window at a high zoom.
        left = std::max(left, int32_t(-1));
        right = std::min(right, FWidth + 1);
        if (right <= left || bottom <= top)
            return;
        Use(colour);
        FRects.emplace_back(left, top, right - left, bottom - top);
    }
    void Flush()
    {
        if (FLines.empty() && FPoints.empty() && FRects.empty())
            return;
        const QColor colour = QColor::fromRgb(FColour);
        FPainter.setPen(colour);
        if (!FLines.empty())
            FPainter.drawLines(FLines.data(), int(FLines.size()));
        if (!FPoints.empty())
            FPainter.drawPoints(FPoints.data(), int(FPoints.size()));
        if (!FRects.empty()) {
            FPainter.setPen(Qt::NoPen);
            FPainter.setBrush(colour);
            FPainter.drawRects(FRects.data(), int(FRects.size()));
            FPainter.setBrush(Qt::NoBrush);
        }
        FLines.clear();
        FPoints.clear();
        FRects.clear();
    }

private:
    void Use(QRgb colour)
    {
        if (colour != FColour)
            Flush();
        FColour = colour;
    }

    QPainter& FPainter;
    int32_t FWidth;
    QRgb FColour = 0;
    std::vector<QLine> FLines;
    std::vector<QPoint> FPoints;
    std::vector<QRect> FRects;
};
