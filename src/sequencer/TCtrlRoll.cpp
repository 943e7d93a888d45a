/*
 * Shows one kind of data of a part, or the song's tempo, as bars over a cached background, and
 * records mouse strokes over it. Painting reads Part and Song; edits go to RollHost, which gets
 * the stroke together with the scroll position and scale. Points holds the stroke by pixel column,
 * with heights in pixels from ZeroY instead of data values. DragMode is a tool at rest and Drawing
 * or Erasing during a press. On release the tool comes back first, then the stroke is sent, and
 * last it is cleared.
 */
#include "sequencer/TCtrlRoll.h"

#include "drawing/DrawHelpers.h"
#include "sequencer/GridBeatLines.h"
#include "sequencer/TCtrlScale.h"
#include "song/QOR_Midi.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTaktArtListe.h"
#include "song/TTrackHeader.h"

#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr uint8_t NoteOnStatus = 0x90;
constexpr uint8_t PolyPressureStatus = 0xA0;
constexpr uint8_t ChannelPressureStatus = 0xD0;
constexpr uint8_t PitchBendStatus = 0xE0;
constexpr int32_t PitchBendCentre = 8192;
constexpr int32_t PitchBendSpan = 16384;
constexpr int32_t MaxValue7 = 127;
constexpr int32_t Signed7Offset = 64;
constexpr int32_t Signed24Offset = 24;
constexpr int32_t Signed24Span = 48;
constexpr int32_t Unsigned24Span = 24;
// The drawing height of the unipolar values: height - 15.
constexpr int32_t UnipolarLoss = 15;
// The drawing height of the bipolar values: height - 10.
constexpr int32_t BipolarLoss = 10;
constexpr int32_t Margin = TCtrlScale::Margin;
// The dense white grid pattern of the lane's rows.
constexpr int LanePattern = 7;
// A whole number of the pattern's repeats (every 4 or 8 pixels).
constexpr int32_t LaneTileWidth = 64;
// Every fourth bar gets a line in the tempo lane.
constexpr int32_t TempoBarGroup = 4;

const QColor ValueColour(0, 0, 0xFF);
const QColor FillColour(0x80, 0xFF, 0xFF);
const QColor TempoBarLineColour(0xA0, 0xA0, 0xA0);

bool IsControllerKind(uint8_t kind) { return kind <= MaxValue7; }

} // namespace

// The bars of one series of values and the fill between them, collected in
// column order: bars in one column are joined, the fill at the previous
// value's height runs from the column after the previous bar up to the next
// bar (and after the last bar to the width).
struct TCtrlRoll::TValueRun {
    // Base is the y of the zero line. The Prev fields describe the latest value seen, whose fill
    // is still open because its right end is not known until the next value comes.
    int32_t Base = 0;
    int32_t BarWidth = 1;
    int32_t Width = 0;
    int32_t PrevX = 0;
    int32_t PrevHeight = 0;
    bool PrevFills = false;
    std::vector<QRect> Bars, Fills;

    // Turns a signed height into a rectangle with a positive one. With base 100, height 30 covers
    // rows 70 to 99 and height -30 covers rows 100 to 129.
    static QRect Span(int32_t x, int32_t w, int32_t base, int32_t height)
    {
        return height >= 0 ? QRect(x, base - height, w, height) : QRect(x, base, w, -height);
    }
    void FillTo(int32_t x)
    {
        // After a bar at column 10, a next bar at 20 closes a fill over columns 11 to 19. PrevX
        // may be negative for an event left of the window; the limit to 0 cuts that part off.
        const int32_t from = std::max(PrevX + 1, int32_t(0));
        const int32_t to = std::min(x, Width);
        if (PrevFills && PrevHeight != 0 && to > from)
            Fills.push_back(Span(from, to - from, Base, PrevHeight));
    }
    // Values have to come in column order, since only the last bar is checked for a shared column.
    // The open fill is closed first, while the Prev fields still hold the old value.
    void Add(int32_t x, int32_t height, bool fills)
    {
        FillTo(x);
        // A zero value or a bar wholly left of the window draws nothing, yet it still becomes the
        // previous value below, so it ends the old fill and starts its own.
        if (x + BarWidth > 0 && height != 0) {
            const QRect bar = Span(x, BarWidth, Base, height);
            if (!Bars.empty() && Bars.back().x() == x) {
                // One column, one width: the union is the span of both.
                QRect &joined = Bars.back();
                joined.setTop(std::min(joined.top(), bar.top()));
                joined.setBottom(std::max(joined.bottom(), bar.bottom()));
            } else {
                Bars.push_back(bar);
            }
        }
        PrevX = x;
        PrevHeight = height;
        PrevFills = fills;
    }
    // Has to run once after the last Add; without it the last value's fill is missing.
    void Finish() { FillTo(Width); }
};

TCtrlRoll::TCtrlRoll(QWidget *owner) : TFirstGridWindow(owner, LaneRowHeight)
{
    setObjectName(QStringLiteral("CtrlRoll"));
    TicksPerPixel = LaneZoom;
    DragMode = DrawTool;
    BottomY = ZeroY = height() - Margin;
}

TCtrlRoll::~TCtrlRoll() = default;

// ---- set-up

void TCtrlRoll::SetDataKind(uint8_t dataKind, int32_t keyFilter, uint8_t scaleKind)
{
    DataKind = dataKind;
    KeyFilter = keyFilter;
    ScaleKind = scaleKind;
    // The new scale may put the zero line elsewhere, so the layout has to follow before the
    // repaint.
    RecalcLayout();
    RepaintAll();
}

void TCtrlRoll::SetTempoMode() { SetDataKind(CtrlDataTempo, KeyFilter, TCtrlScale::Tempo); }

void TCtrlRoll::GetDataKind(uint8_t &dataKind, int32_t &keyFilter, uint8_t &scaleKind) const
{
    dataKind = DataKind;
    keyFilter = KeyFilter;
    scaleKind = ScaleKind;
}

void TCtrlRoll::SetKeyFilter(int32_t key)
{
    KeyFilter = key;
    RepaintAll();
}

void TCtrlRoll::SetDrawTool() { DragMode = DrawTool; }

void TCtrlRoll::SetEraseTool() { DragMode = EraseTool; }

// Sets the rows a stroke may reach, TopY to BottomY, and the zero line. On a bipolar scale zero
// lies in the middle and values go both ways; otherwise zero is the bottom row.
void TCtrlRoll::RecalcLayout()
{
    BottomY = height() - Margin;
    if (TCtrlScale::IsBipolar(ScaleKind)) {
        TopY = Margin;
        ZeroY = TCtrlScale::Middle(height());
    } else {
        TopY = TCtrlScale::UnipolarTop;
        ZeroY = height() - Margin;
    }
}

void TCtrlRoll::resizeEvent(QResizeEvent *event)
{
    TFirstGridWindow::resizeEvent(event);
    RecalcLayout();
}

// ---- columns and heights

int32_t TCtrlRoll::PartEventColumn(int32_t tick) const
{
    if (!Part || TicksPerPixel <= 0)
        return 0;
    // Event ticks count from the part's start, and the column is that of the tick after the event.
    // With the part at 384, tick 95, the window starting at 384 and 4 ticks per pixel, (384 + 95 +
    // 1 - 384) / 4 gives column 24.
    return RoundHalfEven((double(Part->PartStart) + tick + 1 - FirstTick) / TicksPerPixel);
}

// Tempo entries carry song ticks, so neither the part's start nor the extra tick of
// PartEventColumn is added.
int32_t TCtrlRoll::TempoColumn(int32_t tick) const
{
    return TicksPerPixel > 0 ? RoundHalfEven((double(tick) - FirstTick) / TicksPerPixel) : 0;
}

int32_t TCtrlRoll::VelocityHeight(int32_t velocity) const
{
    // In a lane 142 pixels high, 127 pixels remain for 127 steps, so velocity 64 is 64 pixels
    // high.
    return RoundHalfEven(double(height() - UnipolarLoss) / MaxValue7 * velocity);
}

int32_t TCtrlRoll::PitchBendHeight(int32_t signedValue) const
{
    // Takes the value relative to the centre. At a lane height of 138, 128 pixels span 16384
    // steps, so -8192 gives -64. Truncation goes towards zero, so tiny bends up and down alike are
    // drawn as 0.
    return int32_t(std::trunc(double(height() - BipolarLoss) / PitchBendSpan * signedValue));
}

int32_t TCtrlRoll::ControllerHeight(int32_t value) const
{
    // The signed scales subtract their centre first, so a value below it gets a negative height.
    // In a lane 137 pixels high on Signed7, value 0 gives -64, 64 gives 0 and 127 gives 63.
    switch (ScaleKind) {
    case TCtrlScale::OffOn:
    case TCtrlScale::Signed7:
        return RoundHalfEven(double(value - Signed7Offset) * (height() - BipolarLoss) / MaxValue7);
    case TCtrlScale::Signed24:
        return RoundHalfEven(double(value - Signed24Offset) * (height() - BipolarLoss) / Signed24Span);
    case TCtrlScale::Unsigned24: return RoundHalfEven(double(value) * (height() - UnipolarLoss) / Unsigned24Span);
    default: return RoundHalfEven(double(value) * (height() - UnipolarLoss) / MaxValue7);
    }
}

int32_t TCtrlRoll::TempoHeight(int32_t tempo) const
{
    return TempoHeightBelow(tempo, TempoTop());
}

int32_t TCtrlRoll::TempoHeightBelow(int32_t tempo, int32_t top) const
{
    return RoundHalfEven(double(height() - UnipolarLoss) / top * tempo);
}

// Finds the top of the tempo scale from the fastest tempo of the whole song, so the scale does not
// change while scrolling. Other lanes, or a lane without a song, get the fixed default.
int32_t TCtrlRoll::TempoTop() const
{
    if (!IsTempoLane() || !Song)
        return TCtrlScale::TempoTop;
    int32_t fastest = Song->TempoAtTick(0);
    if (const TGlobalCtrlColl *tempos = Song->GlobalCtrlColl.get())
        tempos->VisitFrom(0, [&](const TMidiCounter &entry) {
            for (const TMidiMsg &m : entry.Messages)
                if (m.Status == TGlobalCtrlColl::TempoStatus)
                    fastest = std::max(fastest, int32_t(m.Flags));
            // Returning false keeps the walk going; the paint methods return true to stop at the
            // right edge.
            return false;
        });
    return TCtrlScale::TempoTopFor(fastest);
}

// Pixels per step of the data value, sent along with a stroke so that the host can turn pixel
// heights back into values. A velocity lane 142 pixels high gives 127 / 127 = 1.0.
double TCtrlRoll::DrawnPixelsPerValue() const
{
    const double unipolar = height() - UnipolarLoss, bipolar = height() - BipolarLoss;
    // Without a part the lane can only show tempo, whose scale depends on the song.
    if (!Part)
        return unipolar / TempoTop();
    switch (DataKind) {
    case CtrlDataVelocity:
    case CtrlDataPolyPressure:
    case CtrlDataChannelPressure: return unipolar / MaxValue7;
    case CtrlDataPitchBend: return bipolar / PitchBendSpan;
    default: break;
    }
    switch (ScaleKind) {
    case TCtrlScale::Signed7: return bipolar / MaxValue7;
    case TCtrlScale::Signed24: return bipolar / Signed24Span;
    case TCtrlScale::Unsigned24: return unipolar / Unsigned24Span;
    case TCtrlScale::Tempo: return unipolar / TCtrlScale::TempoTop;
    default: return unipolar / MaxValue7;
    }
}

// ---- paint

const QImage &TCtrlRoll::Background()
{
    const int32_t tempoTop = TempoTop();
    // The cached image holds for one size, scale kind and tempo top. An empty size returns early,
    // because no painter can work on an image without pixels.
    if ((FBackground.size() == size() && FBackgroundScale == ScaleKind && FBackgroundTempoTop == tempoTop) ||
        size().isEmpty())
        return FBackground;
    FBackgroundTempoTop = tempoTop;
    FBackground = QImage(size(), QImage::Format_RGB32);
    FBackground.fill(Qt::white);
    FBackgroundScale = ScaleKind;
    // Every row looks the same, and the pattern repeats along a row: one
    // tile of it is drawn (dot by dot) and copied along the row's two
    // halves, each half's pattern starting at its own left edge; the row is
    // then copied down.
    QImage tile(LaneTileWidth, LaneRowHeight, QImage::Format_RGB32);
    {
        // The inner block ends this painter before the tile is used as a source; the row below is
        // handled the same way.
        QPainter tp(&tile);
        TQorDC dc(&tp);
        TScreen_Canvas canvas(&dc);
        FillGridPattern(canvas, 0, 0, LaneTileWidth, LaneRowHeight, LanePattern);
    }
    QImage row(width(), LaneRowHeight, QImage::Format_RGB32);
    {
        QPainter rp(&row);
        const int32_t half = width() / 2;
        // An odd width gives the spare pixel to the right half. At width 200 the tiles start at 0,
        // 64, 100 and 164, and those at 64 and 164 are cut to 36 pixels so that each half keeps to
        // its own pattern.
        for (const auto &[from, to] : {std::pair(int32_t(0), half), std::pair(half, int32_t(width()))})
            for (int32_t x = from; x < to; x += LaneTileWidth)
                rp.drawImage(x, 0, tile, 0, 0, std::min(LaneTileWidth, to - x), LaneRowHeight);
    }
    QPainter p(&FBackground);
    // The limit is inclusive so that a partly visible last row is covered; what sticks out below
    // is clipped.
    for (int32_t r = 0; r <= height() / LaneRowHeight; ++r)
        p.drawImage(0, r * LaneRowHeight, row);
    PaintCtrlScale(p, TCtrlScale::Of(ScaleKind, height(), tempoTop), 0, width(), false);
    return FBackground;
}

// Gives the first and last column of a running stroke, both inclusive. Points is kept sorted by X,
// so the two ends suffice; before the eraser has moved there are none.
bool TCtrlRoll::StrokeColumns(int32_t &from, int32_t &to) const
{
    if ((DragMode != Drawing && DragMode != Erasing) || Points.empty())
        return false;
    from = Points.front().X;
    to = Points.back().X;
    return true;
}

void TCtrlRoll::Paint(QPainter &painter)
{
    // A BottomY that does not fit the height shows that the layout was computed for another size.
    if (BottomY != height() - Margin)
        RecalcLayout();
    painter.drawImage(0, 0, Background());
    // A zoom of zero or less leaves the bare background, since columns cannot be computed from it.
    if (TicksPerPixel <= 0)
        return;
    const bool tempo = IsTempoLane() && Song;
    if (!Part && !tempo)
        return;
    if (Part)
        PaintBeatLines(painter);
    else
        PaintTempoBarLines(painter);
    // The clip below must not outlast the values, hence save and restore. PaintOverlays fills the
    // gap with the drawn stroke; while erasing this class puts nothing there, so the range already
    // looks empty.
    painter.save();
    // The values under a stroke give way to it.
    if (int32_t from = 0, to = 0; StrokeColumns(from, to))
        painter.setClipRegion(QRegion(rect()).subtracted(QRegion(from, 0, to - from + 1, height())));
    if (tempo)
        PaintTempo(painter);
    else if (DataKind == CtrlDataVelocity)
        PaintVelocities(painter);
    else
        PaintChannelValues(painter);
    painter.restore();
}

void TCtrlRoll::PaintBeatLines(QPainter &painter) const
{
    // Zoomed out, beats lie a pixel or two apart: lines that touch or
    // overlap are filled as one rectangle.
    std::vector<QRect> lines;
    for (const QRect &line : BeatLineRects(*this)) {
        // right() is the last pixel inside the rectangle, so the added 1 also joins lines that
        // merely touch.
        if (!lines.empty() && line.left() >= lines.back().left() && line.left() <= lines.back().right() + 1)
            lines.back().setRight(std::max(lines.back().right(), line.right()));
        else
            lines.push_back(line);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRects(lines.data(), int(lines.size()));
}

void TCtrlRoll::PaintTempoBarLines(QPainter &painter) const
{
    if (!Song->TaktArtList)
        return;
    TTaktArtListe &meters = *Song->TaktArtList;
    std::vector<QRect> lines;
    // Walk from the group's first bar so that a meter change before the
    // first visible bar is known.
    const int32_t first = std::max(FirstBar, int32_t(1));
    uint16_t lastMeter = 0;
    int32_t lastStart = -1;
    // With four bars to a group, groups begin at bars 1, 5 and 9; for a first visible bar of 6 the
    // walk starts at (6 - 1) / 4 * 4 + 1 = 5.
    for (int32_t bar = (first - 1) / TempoBarGroup * TempoBarGroup + 1;; ++bar) {
        uint16_t meter = 0;
        int32_t start = 0;
        meters.GetBarMeterAndTick(bar, meter, start);
        const int32_t x = TempoColumn(start);
        // The loop has no other end: it stops at the right edge, or when the list yields a bar
        // that does not start later than the last one. The initial lastStart of -1 lets a bar at
        // tick 0 through.
        if (start <= lastStart || x > width())
            break;
        lastStart = start;
        // Bars inside a group are skipped unless the meter changes there, so a change gets its
        // line wherever it falls.
        if ((bar - 1) % TempoBarGroup != 0 && meter == lastMeter)
            continue;
        lastMeter = meter;
        // Bars before the first visible one were walked for their meter and get no line.
        if (bar >= first)
            lines.emplace_back(x, 0, 1, height());
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(TempoBarLineColour);
    painter.drawRects(lines.data(), int(lines.size()));
}

void TCtrlRoll::PaintRun(QPainter &painter, TValueRun &run) const
{
    // Fills are drawn before bars because a fill starts one column after the bar's left edge and
    // would cover the second column of a bar two pixels wide.
    run.Finish();
    painter.setPen(Qt::NoPen);
    painter.setBrush(FillColour);
    painter.drawRects(run.Fills.data(), int(run.Fills.size()));
    painter.setBrush(ValueColour);
    painter.drawRects(run.Bars.data(), int(run.Bars.size()));
}

void TCtrlRoll::PaintVelocities(QPainter &painter) const
{
    if (!Part->Notes)
        return;
    const TNoteCounterColl &notes = *Part->Notes;
    TValueRun run;
    run.Base = height() - Margin;
    run.BarWidth = 2;
    run.Width = width();
    // The first note whose bar may reach into the window.
    const int32_t firstTick = FirstTick - Part->PartStart - 1 - int32_t(std::ceil(2 * TicksPerPixel)) - 1;
    notes.VisitFrom(notes.FirstAtOrAfter(firstTick), [&](const TMidiCounter &entry) {
        const int32_t x = PartEventColumn(entry.Tick);
        if (x > width())
            return true;
        // Notes of a chord fall in one column, where TValueRun joins them, so the loudest sets the
        // visible height. Velocities do not last, so they leave no fill.
        for (const TMidiMsg &m : entry.Messages)
            if (m.EventKind() == NoteOnStatus && (KeyFilter < 0 || m.Data1 == KeyFilter))
                run.Add(x, VelocityHeight(m.Data2), false);
        return false;
    });
    PaintRun(painter, run);
}

void TCtrlRoll::PaintChannelValues(QPainter &painter) const
{
    if (!Part->Ctrls)
        return;
    const TTrackHeader *track = Song ? Song->Track(TrackNo) : nullptr;
    TValueRun run;
    run.Width = width();
    uint8_t status = 0;
    // before is the value in force at the part's start and none the number that means no fill. For
    // controllers none is -1, because 0 is a real value there; for pressure and pitch bend 0 is
    // the resting state and needs no fill.
    int32_t before = 0, none = 0;
    switch (DataKind) {
    case CtrlDataPolyPressure:
        // The value before the part would be a key number here, not a
        // pressure: the fill starts at the first event of the part.
        status = PolyPressureStatus;
        break;
    case CtrlDataChannelPressure:
        status = ChannelPressureStatus;
        before = track ? track->ChannelEventBeforePart(Part, ChannelPressureStatus) : 0;
        break;
    case CtrlDataPitchBend:
        status = PitchBendStatus;
        before = track ? track->PitchBendBeforePart(Part) : 0;
        break;
    default:
        if (!IsControllerKind(DataKind))
            return;
        status = CtrlControlChangeStatus;
        none = -1;
        before = track ? track->ControllerValueBeforePart(Part, DataKind) : none;
        break;
    }
    // Pressure stands on the bottom row whatever the scale kind; pitch bend and controllers start
    // from the zero line of the scale.
    run.Base = status == PolyPressureStatus || status == ChannelPressureStatus ? height() - Margin : ZeroY;
    auto matches = [&](const TMidiMsg &m) {
        // Control changes of all numbers share one status, so the number has to match as well; for
        // the other kinds the status is enough.
        return StatusType(m.Status) == status && (status != CtrlControlChangeStatus || m.Data1 == DataKind);
    };
    auto valueOf = [&](const TMidiMsg &m) -> int32_t {
        switch (status) {
        case PolyPressureStatus: return m.Data2;
        case ChannelPressureStatus: return m.Data1;
        // Moves the centre to 0, so that a resting wheel has neither bar nor fill.
        case PitchBendStatus: return MakePitchBendValue(m.Data2, m.Data1) - PitchBendCentre;
        default: return m.Data2;
        }
    };
    auto heightOf = [&](int32_t value) {
        switch (status) {
        case PitchBendStatus: return PitchBendHeight(value);
        case CtrlControlChangeStatus: return ControllerHeight(value);
        default: return VelocityHeight(value);
        }
    };
    const TMidiCounterColl &list = *Part->Ctrls;
    const int32_t firstTick = FirstTick - Part->PartStart - 1 - int32_t(std::ceil(TicksPerPixel)) - 1;
    const int start = list.FirstAtOrAfter(firstTick);
    // The value in force left of the window: the last event before it, else
    // the value before the part from column 0 on.
    run.PrevX = 0;
    run.PrevHeight = before == none ? 0 : heightOf(before);
    run.PrevFills = before != none;
    bool found = false;
    // Searches backwards from the window for the last matching event, whose value still holds at
    // the left edge. It overrides the value from before the part.
    for (int i = start - 1; i >= 0 && !found; --i) {
        const TMidiCounter *entry = list.Items(i);
        // Messages of one tick are read from last to first, since the last one is the value that
        // stays in force.
        for (auto it = entry->Messages.end(); it != entry->Messages.begin();) {
            const TMidiMsg &m = *--it;
            if (!matches(m))
                continue;
            const int32_t value = valueOf(m);
            run.PrevX = PartEventColumn(entry->Tick);
            run.PrevHeight = heightOf(value);
            run.PrevFills = value != none;
            found = true;
            break;
        }
    }
    list.VisitFrom(start, [&](const TMidiCounter &entry) {
        const int32_t x = PartEventColumn(entry.Tick);
        if (x > width())
            return true;
        for (const TMidiMsg &m : entry.Messages)
            if (matches(m)) {
                const int32_t value = valueOf(m);
                run.Add(x, heightOf(value), value != none);
            }
        return false;
    });
    PaintRun(painter, run);
}

void TCtrlRoll::PaintTempo(QPainter &painter) const
{
    TValueRun run;
    run.Base = height() - Margin;
    run.BarWidth = 2;
    run.Width = width();
    run.PrevX = 0;
    // Finding the top walks the whole tempo list, so it is done once here and handed to
    // TempoHeightBelow for each entry.
    const int32_t top = TempoTop();
    // The tempo in force at the left edge comes from the song itself, so no backward search is
    // needed as for controllers.
    run.PrevHeight = TempoHeightBelow(Song->TempoAtTick(FirstTick), top);
    run.PrevFills = true;
    if (const TGlobalCtrlColl *tempos = Song->GlobalCtrlColl.get()) {
        tempos->VisitFrom(tempos->FirstAtOrAfter(FirstTick), [&](const TMidiCounter &entry) {
            const int32_t x = TempoColumn(entry.Tick);
            if (x > width())
                return true;
            for (const TMidiMsg &m : entry.Messages)
                if (m.Status == TGlobalCtrlColl::TempoStatus)
                    run.Add(x, TempoHeightBelow(m.Flags, top), true);
            return false;
        });
    }
    PaintRun(painter, run);
}

void TCtrlRoll::PaintOverlays(QPainter &painter)
{
    TFirstGridWindow::PaintOverlays(painter);
    if (DragMode != Drawing || Points.empty())
        return;
    std::vector<QRect> stroke;
    stroke.reserve(Points.size());
    // One column per point, measured from ZeroY; Value already is a pixel height, and a negative
    // one hangs below the line.
    for (const TMyPoint &p : Points)
        stroke.push_back(TValueRun::Span(p.X, 1, ZeroY, p.Value));
    painter.setPen(Qt::NoPen);
    painter.setBrush(ValueColour);
    painter.drawRects(stroke.data(), int(stroke.size()));
}

void TCtrlRoll::RepaintColumns(int32_t fromX, int32_t toX)
{
    // The columns may come in either order and both are included, hence the added 1 in the width.
    const int32_t left = std::min(fromX, toX), right = std::max(fromX, toX);
    RepaintRect(QRect(left, 0, right - left + 1, height()));
}

// ---- strokes

int32_t TCtrlRoll::ClampColumn(int32_t x) const { return std::clamp(x, int32_t(0), std::max(width() - 1, 0)); }

// Gives a height in pixels from the zero line, positive upwards. With ZeroY at 69, y 40 gives 29
// and y 90 gives -21, as long as both rows lie between the limits.
int32_t TCtrlRoll::ValueAt(int32_t y) const
{
    // A lane lower than its margins keeps the top row.
    return ZeroY - std::clamp(y, TopY, std::max(TopY, BottomY));
}

// Keeps Points sorted with one entry per column, which StrokeColumns relies on. Going over a
// column again replaces its height.
void TCtrlRoll::SetPoint(int32_t x, int32_t value)
{
    auto it = std::lower_bound(Points.begin(), Points.end(), x, [](const TMyPoint &p, int32_t c) { return p.X < c; });
    if (it != Points.end() && it->X == x)
        it->Value = value;
    else
        Points.insert(it, TMyPoint{x, value});
}

void TCtrlRoll::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y)
{
    if (button != Qt::LeftButton) {
        // Another button does not draw; the tool comes back at its release.
        if (DragMode == Drawing || DragMode == Erasing)
            return;
        TFirstGridWindow::MouseDown(button, shift, x, y);
        // DragMode is a tool at this point, as the running strokes have returned above. It is
        // saved before being set to 0, so that MouseUp can put it back.
        FToolBeforePress = DragMode == EraseTool ? EraseTool : DrawTool;
        FOtherButton = true;
        DragMode = 0;
        return;
    }
    TFirstGridWindow::MouseDown(button, shift, x, y);
    if (BottomY != height() - Margin)
        RecalcLayout();
    Points.clear();
    // The eraser starts without points, so a click without movement leaves SendErasedRange nothing
    // to do.
    if (DragMode == EraseTool) {
        SetCursorNumber(CursorEraser);
        DragMode = Erasing;
        return;
    }
    SetCursorNumber(CursorDefault);
    DragMode = Drawing;
    FDraggedInColumn = false;
    // A click alone is a stroke of one column.
    SetPoint(ClampColumn(x), ValueAt(y));
    RepaintColumns(Points.front().X, Points.front().X);
}

void TCtrlRoll::MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y)
{
    // Another button let go during a stroke leaves the stroke going on.
    if (button != Qt::LeftButton && !FOtherButton && (DragMode == Drawing || DragMode == Erasing))
        return;
    TFirstGridWindow::MouseUp(button, shift, x, y);
    // If DragMode is 0 after the base class has handled the release, a tool has to be put back:
    // the saved one after another button, otherwise the one that LastDragMode belongs to.
    if (DragMode == 0) {
        const bool erase = LastDragMode == EraseTool || LastDragMode == Erasing;
        DragMode = FOtherButton ? FToolBeforePress : erase ? EraseTool : DrawTool;
    }
    FOtherButton = false;
}

void TCtrlRoll::HoverMove(int32_t, int32_t) { SetCursorNumber(DragMode == EraseTool ? CursorEraser : CursorDefault); }

void TCtrlRoll::MouseMoveMode2(int32_t, int32_t) { SetCursorNumber(CursorDefault); }

void TCtrlRoll::MouseMoveMode4(int32_t, int32_t) { SetCursorNumber(CursorEraser); }

void TCtrlRoll::MouseMoveMode3(int32_t x, int32_t y)
{
    SetCursorNumber(CursorDefault);
    // Both ends are clamped, so a pointer outside the lane keeps working on its edge column.
    const int32_t column = ClampColumn(x), last = ClampColumn(LastX);
    const int32_t value = ValueAt(y);
    // A vertical move changes the height only while the stroke is still the single column of the
    // press. FDraggedInColumn records it, so that SendDrawnPoints lets such a stroke through for
    // velocities.
    if (column == last) {
        // Up or down within one column: the column's value follows.
        if (ClampColumn(PressX) == column && !Points.empty() && Points.front().X == column && Points.size() == 1 &&
            Points.front().Value != value) {
            Points.front().Value = value;
            FDraggedInColumn = true;
            RepaintColumns(column, column);
        }
        return;
    }
    FDraggedInColumn = false;
    RepaintColumns(last, column);
    // A fast move skips columns, so all from the last one to this one get the present height.
    // Going from column 10 to 14 with height 30 sets 10, 11, 12, 13 and 14 to 30, column 10
    // included.
    for (int32_t c = std::min(last, column); c <= std::max(last, column); ++c)
        SetPoint(c, value);
}

void TCtrlRoll::MouseMoveMode5(int32_t x, int32_t)
{
    SetCursorNumber(CursorEraser);
    const int32_t column = ClampColumn(x), last = ClampColumn(LastX);
    if (column == last)
        return;
    RepaintColumns(last, column);
    const int32_t left = std::min(last, column), right = std::max(last, column);
    // An erase stroke is just its two ends, and their values stay 0. The first move creates them.
    if (Points.size() != 2) {
        Points = {TMyPoint{left, 0}, TMyPoint{right, 0}};
        return;
    }
    // The range only grows: after 40 to 60, moving back to 50 still leaves 40 to 60.
    Points[0].X = std::min(Points[0].X, left);
    Points[1].X = std::max(Points[1].X, right);
}

void TCtrlRoll::DragOutside(int32_t x, int32_t y)
{
    if (DragMode == Drawing)
        MouseMoveMode3(x, y);
    else if (DragMode == Erasing)
        MouseMoveMode5(x, y);
}

void TCtrlRoll::SendDrawnPoints()
{
    if (!Song || !RollHost)
        return;
    const double perValue = DrawnPixelsPerValue();
    // In the tempo lane a single click counts as an edit, so one point is enough here, unlike in
    // the lanes of a part.
    if (!Part) {
        if (DataKind == CtrlDataTempo && !Points.empty())
            RollHost->ApplyDrawnTempo(Points, FirstTick, perValue, TicksPerPixel);
        return;
    }
    // A stroke of one column sends nothing, but a drag up or down on one
    // velocity stick sets that note.
    if (Points.size() < 2 && !(DataKind == CtrlDataVelocity && FDraggedInColumn))
        return;
    switch (DataKind) {
    case CtrlDataVelocity: RollHost->ApplyDrawnVelocities(Points, FirstTick, KeyFilter, perValue, TicksPerPixel); break;
    case CtrlDataPolyPressure:
    case CtrlDataChannelPressure:
    case CtrlDataPitchBend:
        RollHost->ApplyDrawnChannelValues(Points, FirstTick, DataKind, perValue, TicksPerPixel);
        break;
    default:
        // The default covers controller numbers 0 to 127; the scale kind goes along because the
        // same height means different values on different scales.
        if (IsControllerKind(DataKind))
            RollHost->ApplyDrawnControllers(Points, FirstTick, ScaleKind, DataKind, perValue, TicksPerPixel);
        break;
    }
}

void TCtrlRoll::SendErasedRange()
{
    // Two points are the least that mark a range; a click with the eraser has none.
    if (!RollHost || Points.size() < 2)
        return;
    if (!Part) {
        if (Song && DataKind == CtrlDataTempo)
            RollHost->EraseTempoRange(Points, FirstTick, TicksPerPixel);
        return;
    }
    switch (DataKind) {
    case CtrlDataVelocity: break; // velocities are not erased
    case CtrlDataPolyPressure:
    case CtrlDataChannelPressure:
    // These kinds have no controller number, so 0 is passed and the data kind takes the place of
    // the status. Controllers pass their number and the control change status.
    case CtrlDataPitchBend: RollHost->EraseControllerRange(Points, FirstTick, 0, DataKind, TicksPerPixel); break;
    default:
        if (IsControllerKind(DataKind))
            RollHost->EraseControllerRange(Points, FirstTick, DataKind, CtrlControlChangeStatus, TicksPerPixel);
        break;
    }
}

// Runs after sending, since the host works from Points. The whole lane is repainted because the
// values hidden under the stroke have to show again.
void TCtrlRoll::FinishStroke()
{
    Points.clear();
    RepaintAll();
}

void TCtrlRoll::MouseUpMode3(int32_t, int32_t)
{
    SetCursorNumber(CursorDefault);
    // The tool is set back before the host is called, so a repaint during that call shows the
    // part's values in full and no longer leaves out the stroke's columns.
    DragMode = DrawTool;
    SendDrawnPoints();
    FinishStroke();
}

void TCtrlRoll::MouseUpMode5(int32_t, int32_t)
{
    SetCursorNumber(CursorEraser);
    // As after drawing, the tool returns before the range is sent, and the points are cleared
    // last.
    DragMode = EraseTool;
    SendErasedRange();
    FinishStroke();
}

void TCtrlRoll::DoubleClickUp(int32_t x, int32_t y)
{
    // The stroke of a double-click ends as any other.
    if (LastDragMode == Erasing)
        MouseUpMode5(x, y);
    else if (LastDragMode == Drawing)
        MouseUpMode3(x, y);
}
