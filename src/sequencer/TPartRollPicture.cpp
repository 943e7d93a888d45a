// The part area's picture: the grid and the parts, drawn once into an image
// that every paint copies.  Overlays that move over it (frames, the rubber
// band, the paste ghost, the marked bars, the play cursor) repaint the
// window without drawing a part again.  The image is drawn anew when the
// view differs from the one it shows (song, size, scroll, zoom, transparent
// view, overlay controller, font), when the parts in view or the meters
// change shape, and whenever the owner says the song changed.

#include "sequencer/TPartRoll.h"

#include "devices/TInstrLib.h"
#include "sequencer/MiniatureMarks.h"
#include "sequencer/PartColumns.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <vector>

namespace {

// The part area's fixed colours: classic button colours, whatever the
// desktop theme says.
const QColor BtnFace(240, 240, 240);
const QColor BtnShadow(160, 160, 160);
const QColor BtnHighlight(255, 255, 255);
const QColor BtnText(0, 0, 0);
const QColor CaptionText(255, 255, 255);
const QColor SelectedFill(128, 128, 128);
const QColor RecordRow(255, 0, 0);
const QColor FirstTracksRow(255, 255, 192);
constexpr QRgb ControllerLine = qRgb(0, 255, 255);
constexpr QRgb ProgramChange = qRgb(0, 128, 0);
constexpr QRgb SysexLine = qRgb(0, 255, 0);
constexpr QRgb NoteDot = qRgb(0, 0, 0);
constexpr QRgb SelectedStepGraph = qRgb(128, 128, 192);
constexpr QRgb StepGraph = qRgb(178, 178, 178);

constexpr int FirstTracksRowEnd = 6;
constexpr uint8_t NoteOnKind = 0x90;
constexpr uint8_t ControlChangeKind = 0xB0;
constexpr uint8_t ProgramChangeKind = 0xC0;
constexpr int MaxController = 127;
constexpr int BarGroup = 4;
// Notes from this key on hang their stems down.
constexpr int FirstStemDownKey = 67;
// An event left of this x draws nothing in the window: the widest mark, a
// program change's square, ends 3 pixels right of x + 1.
constexpr int32_t LeftmostMark = -4;

bool PartRollPictureUsed(const TTrackHeader* t) { return t && !t->IsUnusedSlot(); }

bool OverlayNumber(int controller) { return controller >= 0 && controller <= MaxController; }

// Stems only mean something on a melody instrument: a drum set's keys are
// sounds, not pitches.
bool DrawsStems(const TTrackHeader& track)
{
    const TInstrLib* library = DeviceLibrary();
    if (!library || !track.Instrument)
        return false;
    ResolvedInstrument resolved;
    return library->ResolveInstrDef(*track.Instrument, resolved) == rrInstrument;
}

// The first message of the entry that sets the controller, if any.
const TMidiMsg* ControllerIn(const TMidiCounter& entry, int controller)
{
    for (const TMidiMsg& m : entry.Messages)
        if (m.Status == ControlChangeKind && m.Data1 == controller)
            return &m;
    return nullptr;
}

// Lines across and along the rows, both ends drawn, as fills: the painter
// fills a rectangle at memory speed but strokes a line pixel by pixel.
void VerticalLine(QPainter& painter, int32_t x, int32_t a, int32_t b, const QColor& colour)
{
    painter.fillRect(QRect(x, std::min(a, b), 1, std::abs(b - a) + 1), colour);
}

void HorizontalLine(QPainter& painter, int32_t a, int32_t b, int32_t y, const QColor& colour)
{
    painter.fillRect(QRect(std::min(a, b), y, std::abs(b - a) + 1, 1), colour);
}

uint64_t Mix(uint64_t hash, uint64_t value) { return (hash ^ value) * 0x100000001B3ull + (hash >> 29); }

// The index of the first event whose x can reach the window; the lists are
// in tick order, so the x grows with the index.
template <typename TTickOf, typename TXOf>
int FirstInView(int count, TTickOf tickOf, TXOf xr)
{
    int low = 0;
    int high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (xr(tickOf(middle)) < LeftmostMark)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

} // namespace

void TPartRoll::SongChanged()
{
    PictureValid = false;
    RepaintAll();
}

TPartRoll::TPictureKey TPartRoll::CurrentPictureKey(qreal dpr) const
{
    TPictureKey key;
    key.Song = Song;
    key.Size = size();
    key.Dpr = dpr;
    key.FirstTick = FirstTick;
    key.FirstBar = FirstBar;
    key.FirstRow = FirstRow;
    key.TicksPerPixel = TicksPerPixel;
    key.Transparent = Transparent;
    key.OverlayController = OverlayController;
    key.Shown = uint8_t(ShowNames | ShowProgramChanges << 1 | ShowSysex << 2 | ShowController << 3);
    key.Font = font().key();
    key.Shape = ShapeStamp();
    return key;
}

// What the picture shows of the song's shape: the meters and, for the rows
// in view, every part's place, length, name, selection and event counts.
// Any change the owner forgot to announce that moves, adds or removes
// something still draws the picture again.
uint64_t TPartRoll::ShapeStamp() const
{
    if (!Song || !Song->TaktArtList)
        return 0;
    uint64_t hash = 0;
    const TTaktArtListe& meters = *Song->TaktArtList;
    hash = Mix(hash, uint64_t(meters.Count()));
    for (int i = 0; i < meters.Count(); ++i) {
        const TTaktArtFeld& m = *meters.Items(i);
        hash = Mix(hash, uint64_t(uint32_t(m.beginC)) << 32 | uint32_t(m.endC));
        hash = Mix(hash, uint64_t(m.Meter()) << 32 | uint32_t(m.TicksPerBar));
    }
    const int lastRow = std::min(LastTrack, FirstRow + height() / RowPixels + 1);
    for (int nr = FirstRow; nr <= lastRow; ++nr) {
        const TTrackHeader* track = Song->Track(nr);
        hash = Mix(hash, track ? track->Condition : 0xFFu);
        if (!PartRollPictureUsed(track))
            continue;
        for (const auto& part : *track->PartList) {
            hash = Mix(hash, reinterpret_cast<uintptr_t>(part.get()));
            hash = Mix(hash, uint64_t(uint32_t(part->PartStart)) << 32 | uint32_t(part->PartEnd));
            hash = Mix(hash, uint64_t(uint32_t(part->StartTaktNr)) << 8 | part->Selected);
            hash = Mix(hash, std::hash<std::string>()(part->PartName));
            hash = Mix(hash, uint64_t(part->Notes ? part->Notes->Count() : 0) << 32 |
                                 uint32_t(part->Ctrls ? part->Ctrls->Count() : 0));
            hash = Mix(hash, uint64_t(part->Sysex ? part->Sysex->Count() : 0));
        }
    }
    return hash;
}

void TPartRoll::Paint(QPainter& painter)
{
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const TPictureKey key = CurrentPictureKey(dpr);
    if (!PictureValid || !(key == PictureShown)) {
        DrawPicture(dpr);
        PictureShown = key;
        PictureValid = true;
    }
    const QRect area = (PaintArea.isValid() ? PaintArea : rect()) & rect();
    painter.drawImage(QPointF(area.topLeft()), Picture,
                      QRectF(QPointF(area.topLeft()) * dpr, QSizeF(area.size()) * dpr));
}

void TPartRoll::DrawPicture(qreal dpr)
{
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (Picture.size() != pixels || Picture.format() != QImage::Format_RGB32)
        Picture = QImage(pixels, QImage::Format_RGB32);
    Picture.setDevicePixelRatio(dpr);
    // The pixels are taken before the painter starts, so nothing detaches
    // under it.
    uchar* bits = Picture.bits();
    QPainter painter(&Picture);
    painter.setFont(font());
    painter.fillRect(rect(), Qt::white);
    if (!Song || !Song->TaktArtList)
        return;
    if (FirstRow == 1)
        painter.fillRect(QRect(0, 0, width(), RowPixels), RecordRow);
    for (int nr = std::max(FirstRow, 2); nr <= FirstTracksRowEnd; ++nr)
        painter.fillRect(QRect(0, RowTop(nr), width(), RowPixels), FirstTracksRow);
    PaintGrid(painter);
    if (dpr == 1.0 && !MarksThroughPainter) {
        TPixelMarks marks(bits, Picture);
        PaintParts(painter, marks);
    } else {
        TPainterMarks marks(painter, width());
        PaintParts(painter, marks);
    }
}

template <class TMarks>
void TPartRoll::PaintParts(QPainter& painter, TMarks& marks)
{
    const int32_t lastTick = FirstTick + int32_t(width() * TicksPerPixel);
    const int lastRow = std::min(LastTrack, FirstRow + height() / RowPixels + 1);
    for (int nr = FirstRow; nr <= lastRow; ++nr) {
        const TTrackHeader* track = Song->Track(nr);
        if (!PartRollPictureUsed(track))
            continue;
        const bool stems = Transparent && DrawsStems(*track);
        for (const auto& part : *track->PartList)
            if (part->PartStart < lastTick && part->PartEnd > FirstTick)
                PaintPart(painter, marks, *track, nr, *part, stems);
    }
}

void TPartRoll::PaintGrid(QPainter& painter)
{
    TTaktArtListe& meters = *Song->TaktArtList;
    int32_t bar = FirstBar;
    uint16_t meter = 0;
    int32_t tick = 0;
    meters.GetBarMeterAndTick(bar, meter, tick);
    uint16_t lastMeter = meter;
    for (int guard = 0; guard < 100000; ++guard) {
        const int32_t x = XOfTick(tick);
        if ((bar - 1) % BarGroup == 0 || meter != lastMeter) {
            VerticalLine(painter, x, 0, height(), BtnShadow);
            lastMeter = meter;
        }
        if (x > width())
            break;
        meters.NextBar(bar, meter, tick);
    }
    for (int y = 0; y < height(); y += RowPixels)
        HorizontalLine(painter, 0, width(), y, BtnShadow);
}

template <class TMarks>
void TPartRoll::PaintPart(QPainter& painter, TMarks& marks, const TTrackHeader& track, int trackNr, const TPart& part,
                          bool stems)
{
    const int32_t x1 = XOfTick(part.PartStart);
    const int32_t xe = XOfTick(part.PartEnd);
    const int32_t y = RowTop(trackNr);
    const bool selected = part.Selected != 0;
    // The face: an outline from x1 to xe + 1 and from y to y + 19 around
    // the fill.
    painter.fillRect(QRect(x1, y, xe + 2 - x1, PartHeight), selected ? SelectedFill : BtnShadow);
    if (!selected)
        painter.fillRect(QRect(x1 + 1, y + 1, xe - x1, PartHeight - 2), BtnFace);
    if (Transparent) {
        PaintControllers(marks, track, part, x1, xe, y);
        marks.Flush();
    }
    // The end grip; every part has it, only a selected one resizes by it.
    for (int dx : {1, 4, 7})
        VerticalLine(painter, xe - dx, y + 18, y + 1, BtnHighlight);
    for (int dx : {2, 5})
        VerticalLine(painter, xe - dx, y + 18, y + 1, Transparent ? BtnFace : BtnShadow);
    VerticalLine(painter, x1 + 1, y + 18, y + 1, BtnHighlight);
    HorizontalLine(painter, x1 + 1, xe + 1, y + 1, BtnHighlight);
    // Light names on the dark selected face; the miniature keeps them dark.
    painter.setPen(selected && !Transparent ? CaptionText : BtnText);
    if (ShowNames) {
        const QString name = FittedName(QString::fromStdString(part.PartName), xe + 2 - x1);
        painter.drawText(QRect(x1 + 2, y + 3, std::max(xe - x1, 0), PartHeight - 4), Qt::AlignLeft | Qt::AlignTop,
                         name);
    }
    // The miniature comes last, so grips and name never hide an event.
    if (Transparent) {
        PaintMiniature(marks, part, x1, y, stems);
        marks.Flush();
    }
}

// One walk of the controller list serves two layers: the overlay
// controller's steps, drawn at once under the part's grip and name, and the
// controller events, held back to be drawn over them.  Each step holds from
// the column after the one where its value was set to the column of the
// next change; the first value is carried over from the track's earlier
// parts.
template <class TMarks>
void TPartRoll::PaintControllers(TMarks& marks, const TTrackHeader& track, const TPart& part, int32_t x1, int32_t xe,
                                 int32_t y)
{
    const TPartColumns xr(x1, TicksPerPixel);
    const int32_t right = width();
    const bool overlay = ShowController && OverlayNumber(OverlayController);
    const QRgb colour = part.Selected ? SelectedStepGraph : StepGraph;
    int value = 0;
    int32_t current = 0;
    if (overlay) {
        const int before = track.ControllerValueBeforePart(&part, OverlayController);
        value = before >= 0 ? before : track.HdrVolume;
    }
    // The column the step in force starts from, xr(current) + 1.
    int32_t from = 0;
    const auto step = [&](int32_t to) {
        // A dense curve changes many times in a column: most steps are empty.
        if (to + 1 <= from)
            return;
        const int32_t a = y + 19;
        const int32_t b = y + 21 - value / 6;
        marks.Fill(from, std::min(a, b), to + 1, std::max(a, b), colour);
    };
    if (part.Ctrls) {
        const TMidiCounterColl& ctrls = *part.Ctrls;
        // Walking on from the first entry in view is far cheaper than
        // looking each entry up by its index.
        const int first = FirstInView(
            ctrls.Count(), [&](int i) { return ctrls.Items(i)->Tick; }, xr);
        // The value in force at the first entry in view: set by the first
        // change of the last tick before it that has one.
        int32_t setAt = -1;
        for (int i = first - 1; overlay && i >= 0; --i) {
            const TMidiCounter& c = *ctrls.Items(i);
            if (setAt >= 0 && c.Tick != setAt)
                break;
            if (const TMidiMsg* m = ControllerIn(c, OverlayController)) {
                setAt = c.Tick;
                value = m->Data2;
                current = c.Tick + 1;
            }
        }
        from = xr(current) + 1;
        // A dense curve puts many lines into one column.  They all run
        // through y + 18, so together they are one line from the highest
        // end to the lowest.
        int32_t column = 0;
        int32_t top = 0;
        int32_t bottom = -1;
        const auto holdColumn = [&] {
            if (bottom >= top)
                marks.HoldLine(column, top, bottom, ControllerLine);
            bottom = top - 1;
        };
        TColumnWalk columnOf(xr);
        for (auto it = std::next(ctrls.begin(), first); it != ctrls.end(); ++it) {
            const TMidiCounter& c = *it;
            const int32_t x = columnOf(c.Tick);
            if (x > right)
                break;
            bool stepped = c.Tick < current; // later changes at a tick passed are no steps
            for (const TMidiMsg& m : c.Messages) {
                if (ShowProgramChanges && (m.Status & 0xF0) == ProgramChangeKind) {
                    holdColumn();
                    marks.HoldLine(x + 1, y + 1, y + 4, ProgramChange);
                    marks.HoldSquare(x + 1, y + 1, ProgramChange);
                } else if (overlay && m.Status == ControlChangeKind && m.Data1 == OverlayController) {
                    if (!stepped) {
                        step(x);
                        value = m.Data2;
                        current = c.Tick + 1;
                        from = columnOf(current) + 1;
                        stepped = true;
                    }
                    const int32_t end = y + 20 - m.Data2 / 6;
                    const int32_t high = std::min(y + 18, end);
                    const int32_t low = std::max(y + 18, end);
                    if (bottom >= top && column == x + 1) {
                        top = std::min(top, high);
                        bottom = std::max(bottom, low);
                    } else {
                        holdColumn();
                        column = x + 1;
                        top = high;
                        bottom = low;
                    }
                }
            }
        }
        holdColumn();
    }
    if (overlay) {
        from = xr(current) + 1;
        step(xe);
    }
}

template <class TMarks>
void TPartRoll::PaintMiniature(TMarks& marks, const TPart& part, int32_t x1, int32_t y, bool stems)
{
    const TPartColumns xr(x1, TicksPerPixel);
    const int32_t right = width();
    marks.DrawHeld();
    if (ShowSysex && part.Sysex) {
        const TSysexCounterColl& sysex = *part.Sysex;
        const int first = FirstInView(
            sysex.Count(), [&](int i) { return sysex.Items(i)->Tick; }, xr);
        for (int i = first; i < sysex.Count(); ++i) {
            const int32_t x = xr(sysex.Items(i)->Tick);
            if (x > right)
                break;
            marks.Line(x + 1, y + 15, y + 18, SysexLine);
        }
    }
    if (part.Notes) {
        const TNoteCounterColl& notes = *part.Notes;
        const int first = FirstInView(
            notes.Count(), [&](int i) { return notes.Items(i)->Tick; }, xr);
        // The first note of a tick turns the stems of all its notes.
        int32_t stemTick = -1;
        bool stemUp = true;
        TColumnWalk columnOf(xr);
        for (auto it = std::next(notes.begin(), first); it != notes.end(); ++it) {
            const TMidiCounter& c = *it;
            const int32_t x = columnOf(c.Tick);
            if (x > right)
                break;
            for (const TMidiMsg& m : c.Messages) {
                if ((m.Status & 0xF0) != NoteOnKind || m.Data2 == 0)
                    continue;
                const int32_t k = m.Data1 / 6;
                marks.Point(x + 1, y + 19 - k, NoteDot);
                if (!stems)
                    continue;
                if (c.Tick != stemTick) {
                    stemTick = c.Tick;
                    stemUp = m.Data1 < FirstStemDownKey;
                }
                if (stemUp) {
                    marks.Point(x + 1, y + 20 - k, NoteDot);
                    marks.Line(x + 2, y + 14 - k, y + 20 - k, NoteDot);
                } else {
                    marks.Point(x + 2, y + 18 - k, NoteDot);
                    marks.Line(x + 1, y + 18 - k, y + 24 - k, NoteDot);
                }
            }
        }
    }
}
