// The line view's picture: the line on white, the bar ruler on top, the
// staff guides of the page margins or the line's layout guides in margin
// mode, then the overlays the editing base keeps
// (selected bars, ghost, bar cursor, marks), the play cursor and the
// pointer guide.

#include "scoreeditor/ui/TLineEditor.h"

#include "base/CheckedMath.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scorelayout/TBarInfoColl.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/ui/PageLineGuides.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"

#include <QPainter>

namespace {

const QColor RulerSilver(192, 192, 192);
const QColor GuideRed(255, 0, 0);
const QColor ChordGuide(192, 192, 192);
const QColor TextGuide(0, 128, 0);
const QColor NextStaffGuide(255, 0, 0);
// A ruler mark runs from pixel row 1 down to one of these rows, so both must stay above RulerLine.
constexpr int ShortMark = 6, LongMark = 12;
// MoveGuide repaints just the top RulerPixels rows when the guide moves; a taller guide would
// leave traces below them.
constexpr int GuideHeight = 15;
constexpr int GuidePen = 2;

bool CompoundMeter(int numerator, int denominator)
{
    return denominator == 8 && (numerator == 3 || numerator == 5 || numerator == 6 || numerator == 9 || numerator == 12);
}

} // namespace

// Tells DrawRuler how many grid marks lie between two long ones. In 6/8 on an eighth grid the
// answer is 3, so marks 0 and 3 are long; in 4/4 on sixteenths it is 4, one long mark for each
// quarter. 7/8 is not in the CompoundMeter list and takes the plain branch. The result is at least
// 1, which the modulo in DrawRuler needs.
int TLineEditor::RulerLongMarkStep(int numerator, int denominator, int32_t grid)
{
    const TTickerResolution &r = TickerResolution();
    if (CompoundMeter(numerator, denominator)) {
        if (grid == r.Eighth)
            return 3;
        if (grid == r.Sixteenth)
            return 6;
        if (grid == r.ThirtySecond)
            return 4;
        return 5;
    }
    if (grid == r.Quarter || grid == r.QuarterTriplet)
        return 1;
    if (grid == r.Eighth)
        return 2;
    if (grid == r.Sixteenth || grid == r.ThirtySecond)
        return 4;
    return 3;
}

// Gives -1 when there is no line or no bar is found for the tick; DrawPlayCursor takes a negative
// x as nothing to draw.
int32_t TLineEditor::TickPixelX(int32_t tick) const
{
    if (!FLine || !FLine->BarInfos)
        return -1;
    TBarInfoObject *bar = nullptr;
    TPageLineTrackObject *staff = nullptr;
    FLine->FindBarInfoAtTick(tick, bar, staff);
    if (!bar)
        return -1;
    return BarPixelX(bar->TickToX(tick, false));
}

// The note size zoom stretches the distance inside the line but not its left edge; FScale then
// turns layout units into pixels. With Left 100, barX 200, note zoom 1.5 and FScale 0.5 the result
// is (100 + 300) * 0.5 = 200.
int TLineEditor::BarPixelX(int32_t barX) const
{
    const int32_t left = FLine ? FLine->Left : 0;
    return TruncToInt((left + barX * NoteSizeZoom()) * FScale);
}

// Undoes the note zoom and left edge of BarPixelX, but starts from layout units, so pointer pixels
// must pass through LayoutPoint first.
int32_t TLineEditor::BarX(int32_t layoutX) const
{
    const int32_t left = FLine ? FLine->Left : 0;
    return TruncToInt((layoutX - left) / NoteSizeZoom());
}

QImage TLineEditor::Render()
{
    // A widget of no size still gets a 1x1 image, since QPainter cannot paint on a null one.
    QImage image(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    QPainter p(&image);
    PaintView(p);
    return image;
}

void TLineEditor::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    PaintView(p);
}

void TLineEditor::PaintView(QPainter &p)
{
    p.fillRect(rect(), Qt::white);
    // LayoutPoint computes the same truncated offset; both must change together or clicks miss
    // what is drawn.
    const int shift = TruncToInt(FScrollY * FScale);
    if (FBound && FLine && FLine->BarCount() > 0 && FCore) {
        if (ScreenMarginMode() == smm_GlobalMargin)
            PaintMarginGuides(p, shift);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // The shift is in pixels, so it has to be applied before the scale. At FScale 0.5, scaling
        // first would halve the scroll distance.
        p.translate(0, -shift);
        p.scale(FScale, FScale);
        {
            TQorDC dc(&p, FMeasureDC.PixelsPerInch());
            TScreen_Canvas canvas(&dc);
            FCore->PaintEndlessLine(canvas, *FLine, RoundHalfEven(width() / FScale));
        }
        p.restore();
    }
    // The ruler comes after the line and paints its own white ground, covering music scrolled up
    // beneath it. From here on the painter works in plain pixels again.
    DrawRuler(p);
    if (ScreenWorkMode() == swm_MarginMode && ScreenMarginMode() == smm_LineMargin && FBound && FLine) {
        TQorDC dc(&p, logicalDpiY());
        TScreen_Canvas canvas(&dc);
        DrawLayoutGuides(*FLine, canvas, 0, FScale * NoteSizeZoom(), FScale, shift);
    }
    PaintOverlays(p);
    DrawAnchorLine(p);
    DrawPlayCursor(p);
    DrawGuideLine(p);
}

void TLineEditor::PaintMarginGuides(QPainter &p, int shift)
{
    for (int row = FTopStaffRow; row < FLine->Staves.Count(); ++row) {
        const TPageLineTrackObject &staff = *FLine->Staves[row];
        const int top = TruncToInt((staff.Offset + staff.yFirst) * FScale) - shift + LineTopPixels;
        // Stopping at the first staff below the window relies on the staves being stored from top
        // to bottom.
        if (top > height())
            break;
        const int chord = TruncToInt((staff.Offset + staff.ChordLineY()) * FScale) - shift + LineTopPixels - 1;
        const int text = TruncToInt((staff.Offset + staff.yFirst) * FScale) - shift + LineTopPixels +
                         TruncToInt(staff.yText * FScale);
        const int next = top + TruncToInt(staff.yNext * FScale) - 1;
        p.setPen(ChordGuide);
        p.drawLine(0, chord, width(), chord);
        p.setPen(TextGuide);
        p.drawLine(0, text, width(), text);
        p.setPen(NextStaffGuide);
        p.drawLine(0, next, width(), next);
    }
}

void TLineEditor::DrawRuler(QPainter &p)
{
    p.fillRect(1, 1, width(), RulerLine, Qt::white);
    p.setPen(palette().color(QPalette::Shadow));
    p.drawLine(0, height(), 0, 0);
    p.drawLine(0, 0, width(), 0);
    p.setPen(RulerSilver);
    p.drawLine(0, RulerLine, width(), RulerLine);
    if (!FLine || !FLine->BarInfos || !Song() || !Song()->TaktArtList)
        return;
    p.setPen(Qt::black);
    QFont font = p.font();
    font.setPixelSize(9);
    p.setFont(font);
    const TTaktArtListe &meters = *Song()->TaktArtList;
    for (int i = 0; i < FLine->BarInfos->Count(); ++i) {
        TBarInfoObject &bar = *FLine->BarInfos->Items(i);
        // With this snap the marks stand at the bar's own points instead of an even tick grid, and
        // no bar number is drawn.
        if (SnapTicks() == BarSpacingSnap) {
            for (int k = 0; k < bar.Points.Count(); ++k) {
                const int x = BarPixelX(bar.TickToX(bar.Points[k].Tick, false));
                p.drawLine(x, 1, x, ShortMark);
            }
            continue;
        }
        uint16_t meter = 0;
        int32_t barTick = 0;
        // The meter is looked up for each bar, so the long marks adapt where the meter changes
        // within the line.
        Song()->TaktArtList->GetBarMeterAndTick(meters.TickToBar(bar.StartTick), meter, barTick);
        const int step = RulerLongMarkStep(MeterNumerator(meter), MeterDenominator(meter), SnapTicks());
        // A snap of zero or less gives no marks and avoids the division. A bar of 1920 ticks with
        // a snap of 120 gets 16 marks.
        const int32_t marks = SnapTicks() > 0 ? bar.Length / SnapTicks() : 0;
        for (int32_t m = 0; m < marks; ++m) {
            const int x = BarPixelX(bar.TickToX(bar.StartTick + m * SnapTicks(), false));
            p.drawLine(x, 1, x, m % step == 0 ? LongMark : ShortMark);
        }
        const int x0 = BarPixelX(bar.TickToX(bar.StartTick, false));
        p.drawText(x0 + 2, RulerLine - 1, QString::number(meters.TickToBar(bar.StartTick)));
    }
}

void TLineEditor::DrawPlayCursor(QPainter &p)
{
    // Cleared first, so that no old position remains when the cursor is outside the shown ticks.
    FPlayCursorX = -1;
    if (FPlayCursorTick < FShownFirstTick || FPlayCursorTick > FShownLastTick || !FLine || FLine->BarCount() < 1)
        return;
    FPlayCursorX = TickPixelX(FPlayCursorTick);
    if (FPlayCursorX < 0)
        return;
    // With a black pen this mode inverts what lies beneath: the cursor is black on white paper and
    // white across black notes. It therefore has to come after the music and overlays.
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(FPlayCursorX, 0, FPlayCursorX, height());
    // DrawGuideLine uses the same painter next, and its red would otherwise be combined with the
    // pixels below.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void TLineEditor::DrawGuideLine(QPainter &p) const
{
    if (FGuideX <= 0 || FGuideX >= width())
        return;
    p.setPen(QPen(GuideRed, GuidePen));
    p.drawLine(FGuideX, 0, FGuideX, GuideHeight);
}
