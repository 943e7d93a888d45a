/*
 * Draws a bar ruler and turns mouse gestures on it into a song position or a loop range. FirstTick
 * and TicksPerPixel tie ticks to columns, and the zoom also picks one of ten detail levels, which
 * decides between groups of bars and single bars with their beats. Paint makes the picture;
 * PaintOverlays inverts the loop range and the drag band over it, so a changed band needs just its
 * own columns repainted. The mouse handlers work on the same range and band and report the result
 * to the host, if there is one.
 */
#include "sequencer/TBarRoll.h"

#include "base/CheckedMath.h"
#include "song/TGlobalCtrlColl.h"
#include "song/TMetaStrCounterColl.h"
#include "song/TPart.h"
#include "song/TSysexCounterColl.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TTonartListe.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The editors' shared background, used when the ruler has no parent.
const QColor EditorBackground(0xE0, 0xDE, 0xD8);
const QColor KeyMarkerColour(Qt::blue);
const QColor TempoMarkerColour(Qt::red);
const QColor SysexMarkerColour(Qt::green);
// Type 6 is the marker text among the meta events of Standard MIDI Files.
constexpr uint8_t MarkerTextType = 6;
// Rows are counted in pixels from the ruler's top, from the bar numbers down to the marker lines;
// MeterTextLeft and MeterTextGap are the horizontal distances among them.
constexpr int32_t NumberTop = 4;
constexpr int32_t TickTop = 8;
constexpr int32_t ShortTickEnd = 10;
constexpr int32_t LongTickEnd = 12;
constexpr int32_t MeterTextTop = 15;
constexpr int32_t MeterLineTop = 21;
constexpr int32_t MeterTextLeft = 3;
constexpr int32_t MeterTextGap = 2;
constexpr int32_t MarkerTextTop = 26;
constexpr int32_t MarkerLineTop = 28;

// A vertical line from y0 up to, not including, y1, as the editors have
// always drawn them.
void VLine(QPainter &p, int32_t x, int32_t y0, int32_t y1)
{
    // drawLine paints both end points, hence y1 - 1. Without the test an empty span from 8 to 8
    // would still paint rows 8 and 7.
    if (y1 > y0)
        p.drawLine(x, y0, x, y1 - 1);
}

// Text with its top-left corner at (x, y), or centred on x.
void TextAt(QPainter &p, int32_t x, int32_t y, const QString &text, bool centred = false)
{
    // The alignment flags need a box to work in; centred text gets 100 pixels on either side of x.
    constexpr int Room = 200;
    const QRect box = centred ? QRect(x - Room / 2, y, Room, Room) : QRect(x, y, Room, Room);
    p.drawText(box, (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop, text);
}

// Groups of bars at the coarse levels 0-3: bars per group, bars per tick.
struct TGroupLevel {
    int32_t Bars;
    int32_t TickEvery;
};
// At level 0 a group has 16 bars with ticks at offsets 4, 8 and 12; at level 3 it has two bars and
// a single tick between them.
constexpr std::array<TGroupLevel, 4> GroupLevels{{{16, 4}, {8, 2}, {4, 1}, {2, 1}}};

// Pixels per subdivision and subdivisions per beat at the fine levels 4-9.
constexpr std::array<int32_t, 6> PixelsIn8ths{8, 12, 16, 24, 32, 48};
// Pixels times subdivisions is the width of a quarter note at the level's zoom: 16 * 1 at level 4,
// 48 * 2 = 96 at level 9, where LevelZooms gives Quarter / 96. PaintBarsWithBeats advances by
// these widths and not by ticks, so a changed zoom table needs matching changes here.
constexpr std::array<int32_t, 6> PixelsOther{16, 24, 16, 24, 32, 48};
constexpr std::array<int32_t, 6> SubdivisionsOther{1, 1, 2, 2, 2, 2};
constexpr int FirstFineLevel = 4;

} // namespace

TBarRoll::TBarRoll(QWidget *owner) : TFirstPlayWindow(owner, 0)
{
    setObjectName(QStringLiteral("BarRoll"));
    // The sixteenth is the zoom of level 2, which is InitialDetailLevel, so the zoom and the level
    // agree from the start.
    TicksPerPixel = TickerResolution().Sixteenth;
    FirstBar = 1;
}

void TBarRoll::SetHost(TRulerHost *host, uint8_t hostKind)
{
    // The host is kept as a plain pointer and used on later mouse events, so it must outlive the
    // ruler or be replaced by null first. A null host also resets the kind, which turns the
    // arrangement's markers off.
    Host = host;
    HostKind = host ? hostKind : RulerHostNone;
}

// ---- detail levels

std::array<double, TBarRoll::LevelCount> TBarRoll::LevelZooms()
{
    // The resolution is read on each call, so the table follows it when it changes.
    const TTickerResolution &r = TickerResolution();
    return {double(r.Quarter),
            double(r.Eighth),
            double(r.Sixteenth),
            double(r.ThirtySecond),
            double(r.SixtyFourth),
            double(r.SixtyFourthTriplet),
            double(r.HundredTwentyEighth),
            double(r.HundredTwentyEighthTriplet),
            double(r.Quarter) / 64,
            double(r.Quarter) / 96};
}

// A level outside 0 to 9, negative ones included, makes at() throw.
double TBarRoll::ZoomOfLevel(int level) { return LevelZooms().at(std::size_t(level)); }

uint8_t TBarRoll::LevelOfZoom(double ticksPerPixel, uint8_t previous)
{
    const auto zooms = LevelZooms();
    // Exact comparison of doubles works here because the hosts' zooms come out of the same table;
    // a value computed another way may miss its level and leave the previous one in force.
    for (std::size_t i = 0; i < zooms.size(); ++i)
        if (zooms[i] == ticksPerPixel)
            return uint8_t(i);
    return previous;
}

// ---- binding and range

void TBarRoll::SetPartView(TTapeSong *song, TPart *part, double ticksPerPixel)
{
    Song = song;
    // TicksPerPixel is a divisor in BandColumn, so a zoom that is zero, negative, infinite or not
    // a number is replaced by the default.
    TicksPerPixel = std::isfinite(ticksPerPixel) && ticksPerPixel > 0 ? ticksPerPixel : DefaultZoom();
    if (song && part && song->TaktArtList) {
        // FirstBar and FirstTick have to change together, since FollowBar and FollowStep compare
        // ticks with the one and count bars from the other. The clamp keeps the bar within 1 to
        // MaxFirstBar.
        FirstBar = std::clamp(part->GetLoopEndBar(), int32_t(1), MaxFirstBar);
        FirstTick = song->TaktArtList->BarToTick(FirstBar);
        HasPart = true;
        RepaintAll();
    } else {
        HasPart = false;
    }
}

int32_t TBarRoll::BandColumn(int32_t tick) const
{
    if (TicksPerPixel <= 0)
        return 0;
    // The subtraction is done in 64 bits, so distant ticks can't overflow. Tick 1000 with
    // FirstTick 400 and 24 ticks per pixel gives 600 / 24 = column 25.
    return RoundHalfEven(double(int64_t(tick) - FirstTick) / TicksPerPixel);
}

void TBarRoll::RepaintColumns(int32_t from, int32_t to)
{
    // The ends may come in either order, as in a drag to the left. Both are held to the ruler, so
    // a band from -50 to -10 gives left 0 and right -10 and repaints nothing.
    const int32_t left = std::max(0, std::min(from, to));
    const int32_t right = std::min(width(), std::max(from, to));
    if (right >= left)
        RepaintRect(QRect(left, 0, right - left + 1, height()));
}

void TBarRoll::SetRange(int32_t startTick, int32_t endTick)
{
    // The old columns are worked out before the fields are overwritten, otherwise the inverted
    // band would stay on screen. A negative start stands for no range. The host isn't told from
    // here; the mouse handlers do that themselves.
    if (RangeStart >= 0)
        RepaintColumns(BandColumn(RangeStart), BandColumn(RangeEnd));
    RangeStart = startTick;
    RangeEnd = endTick;
    if (RangeStart >= 0)
        RepaintColumns(BandColumn(RangeStart), BandColumn(RangeEnd));
}

void TBarRoll::SetDragBand(int32_t from, int32_t to)
{
    // The previous band is repainted too, so that columns it no longer covers lose their inversion
    // when the drag shrinks or changes side.
    if (FDragBandOn)
        RepaintColumns(FDragFrom, FDragTo);
    FDragBandOn = true;
    FDragFrom = from;
    FDragTo = to;
    RepaintColumns(from, to);
}

void TBarRoll::ClearDragBand()
{
    if (!FDragBandOn)
        return;
    // Just the flag is cleared; the two ends keep their values because the repaint below still
    // needs them.
    FDragBandOn = false;
    RepaintColumns(FDragFrom, FDragTo);
}

// ---- following the play position

int32_t TBarRoll::RightEdgeTick() const { return FirstTick + RoundHalfEven(double(width()) * TicksPerPixel); }

int32_t TBarRoll::FollowBar(int32_t tick, bool page) const
{
    int32_t result = FirstBar;
    // Following starts a whole note before the right edge. With 400 pixels, 24 ticks per pixel and
    // a whole note of 1536 ticks, that is 9600 - 1536 = 8064 ticks after FirstTick.
    const double lastWholeNote = FirstTick + double(width()) * TicksPerPixel - TickerResolution().Whole;
    int32_t bar = 0;
    if (tick < FirstTick && Song && Song->TaktArtList) {
        Song->TaktArtList->RoundTickToGrid(tick, false, bar);
        result = bar;
    } else if (tick > lastWholeNote && Song && Song->TaktArtList) {
        const TTaktArtListe &meters = *Song->TaktArtList;
        const int32_t edge = RightEdgeTick();
        int32_t r = 0;
        meters.RoundTickToGrid(edge, false, r);
        // A position beyond the right edge brings its own bar to the front whatever page says.
        // Within the last whole note before the edge the ruler moves on only when page is set.
        if (tick > edge) {
            meters.RoundTickToGrid(tick, false, bar);
            result = bar;
        } else if (page) {
            result = meters.BarToTick(r + 3) - tick < width() ? FirstBar + 3 : FirstBar + 1;
        }
    }
    return result == FirstBar ? 0 : result;
}

int32_t TBarRoll::FollowStep(int32_t tick, int32_t step) const
{
    int32_t b = FirstBar;
    const double lastWholeNote = FirstTick + double(width()) * TicksPerPixel - TickerResolution().Whole;
    // To the left the ruler goes back by one step per call and stops at bar 1, so a distant
    // position takes several calls to reach.
    if (tick < FirstTick) {
        if (b > 1)
            b = std::max(b - step, int32_t(1));
    } else if (tick > lastWholeNote && Song && Song->TaktArtList) {
        const int32_t edge = RightEdgeTick();
        int32_t r = 0;
        Song->TaktArtList->RoundTickToGrid(edge, false, r);
        if (tick <= edge) {
            // r - FirstBar is the number of bars up to the one at the right edge. With FirstBar 5
            // and r 9, a step of 2 leads to bar 7, while a step of 4 or more would pass over
            // everything in view and becomes 1. With no more than one bar in view the ruler waits
            // until the position passes the edge.
            if (step < r - FirstBar)
                b = FirstBar + step;
            else if (r - FirstBar > 1)
                b = FirstBar + 1;
        } else {
            b = FirstBar + step;
        }
    }
    return b == FirstBar ? 0 : b;
}

// ---- painting

void TBarRoll::Paint(QPainter &painter)
{
    DetailLevel = LevelOfZoom(TicksPerPixel, DetailLevel);
    // The painting methods below use Song and its meter list without a test, so this return has to
    // stay ahead of them.
    if (!Song || !Song->TaktArtList) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    const QWidget *parent = parentWidget();
    painter.fillRect(rect(), parent ? parent->palette().color(QPalette::Window) : EditorBackground);
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(8);
    painter.setFont(f);
    painter.setPen(QPen(Qt::black, 1));
    // GroupLevels covers levels 0 to 3 and the fine tables start at level 4, so this choice keeps
    // both lookups in range.
    if (DetailLevel < FirstFineLevel)
        PaintBarGroups(painter);
    else
        PaintBarsWithBeats(painter);
    if (HostKind == RulerHostArrangement)
        PaintMarkers(painter);
}

// A meter's text that would run into the one before it (changes a bar
// apart, zoomed out) is left out; its line still marks the change.
void TBarRoll::PaintMeterChange(QPainter &painter, int32_t x, uint16_t meter, bool withText, int32_t &textEnd)
{
    const QString text = QStringLiteral("%1/%2").arg(MeterNumerator(meter)).arg(MeterDenominator(meter));
    // textEnd is carried from one call to the next. A text 20 pixels wide at x 100 sets it to 100
    // + 3 + 20 + 2 = 125, so the next text needs an x of at least 122.
    if (withText && x + MeterTextLeft >= textEnd) {
        TextAt(painter, x + MeterTextLeft, MeterTextTop, text);
        textEnd = x + MeterTextLeft + painter.fontMetrics().horizontalAdvance(text) + MeterTextGap;
    }
    const int32_t bottom = height() - 1;
    VLine(painter, x, MeterLineTop, bottom);
    painter.drawLine(x - 2, bottom, x + 2, bottom);
}

void TBarRoll::PaintBarGroups(QPainter &painter)
{
    TTaktArtListe &meters = *Song->TaktArtList;
    const TGroupLevel level = GroupLevels.at(DetailLevel);
    const bool longFirst = DetailLevel == 3;
    uint16_t previous = 0;
    int32_t tick = 0;
    int32_t meterTextEnd = std::numeric_limits<int32_t>::min();
    // The meter of the bar before the view is fetched first, so that a meter merely continuing
    // into the view isn't marked as a change. Bar 1 has no bar before it and is marked in any
    // case.
    if (FirstBar > 1)
        meters.GetBarMeterAndTick(FirstBar - 1, previous, tick);
    // x lives outside the body because the loop ends on the column where the next group begins.
    for (int32_t b = FirstBar, x = 0; x <= width() && b <= MaxFirstBar; b += level.Bars) {
        int tickCount = 0;
        for (int32_t i = 0; i < level.Bars; ++i) {
            uint16_t meter = 0;
            meters.GetBarMeterAndTick(b + i, meter, tick);
            x = XOfTick(tick);
            if (i > 0 && i % level.TickEvery == 0) {
                // Levels 0 to 2 have three ticks in a group, and the second is the long one. Level
                // 3 has one, which longFirst makes long.
                const bool isLong = (tickCount % 2 == 1) != longFirst;
                VLine(painter, x, TickTop, isLong ? LongTickEnd : ShortTickEnd);
                ++tickCount;
            }
            if (meter != previous || b + i == 1)
                PaintMeterChange(painter, x, meter, DetailLevel >= 1, meterTextEnd);
            previous = meter;
        }
        const int32_t next = b + level.Bars;
        x = XOfTick(meters.BarToTick(next));
        // The number belongs to the group that follows, so the first bar in view has none: from
        // bar 1 at level 0 the numbers are 17, 33 and so on.
        TextAt(painter, x, NumberTop, QString::number(next), true);
    }
}

void TBarRoll::PaintBarsWithBeats(QPainter &painter)
{
    TTaktArtListe &meters = *Song->TaktArtList;
    const std::size_t fine = std::size_t(DetailLevel - FirstFineLevel);
    for (int32_t b = FirstBar, x = 0; x <= width() && b <= MaxFirstBar; ++b) {
        uint16_t meter = 0;
        int32_t tick = 0;
        meters.GetBarMeterAndTick(b, meter, tick);
        TextAt(painter, x, NumberTop, QString::number(b));
        const int32_t denominator = MeterDenominator(meter);
        // Half-note meters are drawn in quarters, so 3/2 has six beats.
        const int32_t beats = MeterNumerator(meter) * (denominator == 2 ? 2 : 1);
        const bool eighths = denominator == 8;
        const int32_t e = eighths ? PixelsIn8ths[fine] : PixelsOther[fine];
        const int32_t d = eighths ? 1 : SubdivisionsOther[fine];
        // At levels 4 and 5 a meter such as 6/8 loses its first tick, which would stand just 8 or
        // 12 pixels from the left edge of the bar number.
        const bool skipFirst = DetailLevel <= 5 && denominator != 2 && denominator != 4;
        for (int32_t beat = 0; beat < beats; ++beat) {
            const bool last = beat == beats - 1;
            // With two subdivisions a beat gets a short, lower tick at its middle and a long one
            // at its end. The end of the last beat is the next bar's start, where the bar number
            // stands instead.
            if (d == 2) {
                VLine(painter, x + e, TickTop + 2, ShortTickEnd + 2);
                if (!last)
                    VLine(painter, x + 2 * e, TickTop, LongTickEnd);
            } else if (!last && !(skipFirst && beat == 0)) {
                VLine(painter, x + e, TickTop, LongTickEnd);
            }
            x += d * e;
        }
    }
}

void TBarRoll::PaintMarkers(QPainter &painter)
{
    // Key and tempo stripes share rows 0 to 2, so a tempo change, painted later, covers a key
    // change in the same column. System-exclusive stripes use rows 3 to 5 and stay visible beneath
    // both.
    auto stripe = [&](int32_t tick, const QColor &colour, int32_t top, int32_t bottom) {
        const int32_t x = XOfTick(tick);
        if (x >= 0 && x <= width())
            painter.fillRect(QRect(x - 1, top, 3, bottom - top), colour);
    };
    if (Song->TuneList)
        for (int i = 1; i < Song->TuneList->Count(); ++i)
            stripe(Song->TuneList->Items(i)->Tick, KeyMarkerColour, 0, 3);
    if (Song->GlobalCtrlColl)
        for (const TMidiCounter &entry : *Song->GlobalCtrlColl)
            for (const TMidiMsg &m : entry.Messages)
                if (m.Status == TGlobalCtrlColl::TempoStatus) {
                    stripe(entry.Tick, TempoMarkerColour, 0, 3);
                    // One tempo message is enough for the stripe; further ones in the entry would
                    // paint the same pixels.
                    break;
                }
    if (Song->MetaEvents) {
        const int32_t bottom = height() - 1;
        for (int i = 0; i < Song->MetaEvents->Count(); ++i) {
            const TMetaStrCounter &event = *Song->MetaEvents->Items(i);
            if (event.MetaType != MarkerTextType)
                continue;
            // Only the part before the first @ is shown; a text without one is shown whole.
            const QString text = QString::fromStdString(event.GetText()).section(QLatin1Char('@'), 0, 0);
            const int32_t x = XOfTick(event.Tick);
            // The right end of the text is tested, not the line, so a marker just left of the view
            // still shows the rest of its text.
            if (x + 3 + painter.fontMetrics().horizontalAdvance(text) < 0 || x > width())
                continue;
            TextAt(painter, x + 3, MarkerTextTop, text);
            VLine(painter, x, MarkerLineTop, bottom);
            painter.drawLine(x - 2, bottom, x + 2, bottom);
        }
    }
    if (Song->SysExColl)
        for (int i = 0; i < Song->SysExColl->Count(); ++i)
            stripe(Song->SysExColl->Items(i)->Tick, SysexMarkerColour, 3, 6);
}

void TBarRoll::PaintOverlays(QPainter &painter)
{
    auto band = [&](int32_t from, int32_t to) {
        const int32_t left = std::max(0, std::min(from, to));
        const int32_t right = std::min(width(), std::max(from, to));
        if (right > left)
            painter.fillRect(QRect(left, 0, right - left, height()), Qt::black);
    };
    painter.save();
    // This mode inverts what is already painted, whatever the fill colour. Where the range and the
    // drag band overlap, two inversions cancel out. The save and restore around it keep the mode
    // from later painting.
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    if (RangeStart >= 0)
        band(BandColumn(RangeStart), BandColumn(RangeEnd));
    if (FDragBandOn)
        band(FDragFrom, FDragTo);
    painter.restore();
}

// ---- mouse

void TBarRoll::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y)
{
    FirstMove = true;
    DragX = -1;
    const bool plainLeft = button == Qt::LeftButton && !shift.testFlag(Qt::ShiftModifier);
    // Snapping is chosen anew on each plain left press: off with Ctrl, otherwise 2 with a part and
    // 1 without. With Alt held the earlier setting stays.
    if (plainLeft && !shift.testFlag(Qt::AltModifier))
        SetSnap(shift.testFlag(Qt::ControlModifier) ? 0 : HasPart ? 2 : 1, 0);
    TFirstPlayWindow::MouseDown(button, shift, x, y);
    setFocus();
    if (plainLeft)
        DragMode = 2;
}

void TBarRoll::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y)
{
    TFirstPlayWindow::MouseUp(button, shift, x, y);
    if (Host)
        Host->QORFarbverlaufClick();
}

// The cursor announces what MouseUpMode3 will do: a drag to the right marks a range, one to the
// left clears it.
void TBarRoll::SetDragCursor(int32_t x) { SetCursorNumber(x > PressX ? CursorInsertPen : CursorEraser); }

void TBarRoll::MouseMoveMode2(int32_t x, int32_t y) { SetDragCursor(x); }

void TBarRoll::MoveDragBand(int32_t x)
{
    if (FirstMove) {
        // The first move of a drag drops the existing loop range at once, here and in the host,
        // before the new band appears.
        if (RangeStart >= 0) {
            RangeStart = RangeEnd = -1;
            if (Host)
                Host->RulerSetLoop(-1, -1);
            RepaintAll();
        }
        // The press column is replaced by its snapped one, so the band and the range made from it
        // in MouseUpMode3 both start on the grid.
        PressX = DragX = SnapX(PressX);
    }
    SetDragBand(PressX, x);
    DragX = x;
    FirstMove = false;
}

void TBarRoll::MouseMoveMode3(int32_t x, int32_t y)
{
    SetDragCursor(x);
    MoveDragBand(FirstMove ? x : SnapX(x));
}

void TBarRoll::DragOutside(int32_t x, int32_t y)
{
    if (DragMode == 3)
        MoveDragBand(SnapX(x));
}

void TBarRoll::MouseUpMode2(int32_t x, int32_t y)
{
    // The column of the press counts, not that of the release, so a slight slip of the mouse
    // doesn't shift the position.
    const int32_t tick = TickOfX(SnapX(PressX));
    MovePlayCursor(tick);
    if (Host)
        Host->RulerSetPosition(tick);
}

void TBarRoll::MouseUpMode3(int32_t x, int32_t y)
{
    const int32_t start = TickOfX(PressX);
    const int32_t end = TickOfX(SnapX(x));
    // The band goes before the range is set; left on, it would invert the same columns a second
    // time and hide the range.
    ClearDragBand();
    // After snapping, a short drag can start and end on the same tick; like a drag to the left, it
    // leaves no range.
    if (start < end) {
        SetRange(start, end);
        if (Host)
            Host->RulerSetLoop(start, end);
        return;
    }
    // The first move has already dropped the old range, so this catches one set while the drag was
    // under way, for instance through SetRange.
    if (RangeStart >= 0) {
        RangeStart = RangeEnd = -1;
        if (Host)
            Host->RulerSetLoop(-1, -1);
        RepaintAll();
    }
}

void TBarRoll::MouseUpPlain(int32_t x, int32_t y) { DragMode = 0; }

void TBarRoll::CallMouseRUp(int32_t x, int32_t y)
{
    if (Host && HostKind == RulerHostArrangement)
        Host->ShowMetaMarkerMenu(x, y);
}

void TBarRoll::DoubleClickUp(int32_t x, int32_t y)
{
    if (Host)
        Host->RulerDoubleClick(x, y);
}
