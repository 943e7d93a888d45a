#include "engraving/NoteheadPicture.h"

#include "engraving/NoteHeads.h"

#include "drawing/QorCanvas.h"

#include "base/NotationCodes.h"
#include "base/NotationFontRecords.h"

#include "MusicGlyphs.h"

#include <QPainter>

namespace {

// The head glyph at this font size fills about two thirds of a 24-pixel
// button, as a head does a staff space and a half.
constexpr int HeadFontPoints = 15;
constexpr const char *MusicFontName = "ZE6";
// Room around the glyph on the scratch picture, so no ink is cut.
constexpr int Margin = 4;

// What the score draws for a black head of this type: 0 is the plain head.
int ScoreGlyphOf(int headType)
{
    return headType == ht_Normal ? Glyph::BlackHead : HeadTypeGlyph(headType, hcBlack, false);
}

// Darkness as opacity: black ink on white becomes black ink on nothing.
QImage InkOf(const QImage &drawn)
{
    QImage ink(drawn.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            ink.setPixel(x, y, qRgba(0, 0, 0, 255 - qGray(drawn.pixel(x, y))));
    return ink;
}

QRect InkBounds(const QImage &ink)
{
    QRect bounds;
    for (int y = 0; y < ink.height(); ++y)
        for (int x = 0; x < ink.width(); ++x)
            if (qAlpha(ink.pixel(x, y)) > 0)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

void DrawHead(TQOR_Canvas &c, int glyph, int px, int scaled)
{
    if (glyph == Glyph::RoundHead) {
        // The score draws this head as a disc.
        c.SetPenColor(0);
        c.SetBrush(bsSolid, 0);
        c.Circle(2 * px, 2 * px, scaled / 3);
    } else if (glyph == Glyph::NoHead) {
        // No head: the stem alone shows where the note stands.
        c.DrawLine(2 * px, px, 2 * px, 3 * px, 0);
    } else {
        c.TextOut(px, px, GlyphText(glyph));
    }
}

} // namespace

QPixmap NoteheadPicture(int headType, int side, qreal ratio)
{
    const int px = std::max(1, qRound(side * ratio));
    TQorBitmap scratch(4 * px, 4 * px);
    TBitmap_Canvas c(&scratch);
    const std::string &name = MainFontSetting.Name;
    c.SetFontName(QString::fromStdString(name.empty() ? std::string(MusicFontName) : name));
    c.SetFontSize(qRound(HeadFontPoints * ratio));
    c.SetFontStyle(0);
    c.SetFontColor(0);
    c.SetBkMode(1);
    c.SetTextAlign(0);
    DrawHead(c, ScoreGlyphOf(headType), px, qRound(HeadFontPoints * ratio));
    const QImage ink = InkOf(scratch.Image());
    const QRect bounds = InkBounds(ink).adjusted(-Margin, -Margin, Margin, Margin);
    QImage picture(px, px, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    if (bounds.isValid()) {
        QPainter p(&picture);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSize fitted = bounds.size().scaled(picture.size(), Qt::KeepAspectRatio).boundedTo(bounds.size());
        const QRect target(QPoint((px - fitted.width()) / 2, (px - fitted.height()) / 2), fitted);
        p.drawImage(target, ink, bounds);
    }
    QPixmap out = QPixmap::fromImage(picture);
    out.setDevicePixelRatio(ratio);
    return out;
}
