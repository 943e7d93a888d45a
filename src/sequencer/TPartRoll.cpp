/*
 * Turns mouse gestures over the part area into selections, overlay frames and requests to the
 * host. A press picks a drag mode from what lies under it, the hold timer turns a waiting mode
 * into an active one, the move handlers ask for repaints and the release handler of the mode
 * passes rounded bar and track offsets on. The press and last mouse points are the shared state:
 * the frames and the final request are both worked out from them, so what is drawn matches what is
 * asked for. Selection flags are written straight into the song's parts, while edits to parts are
 * left to the host.
 */
#include "sequencer/TPartRoll.h"

#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "sequencer/TPartRollHost.h"
#include "song/ProgramGlobals.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Callers use this before they walk PartList, so both a null track and an unused slot are passed
// over.
bool Used(const TTrackHeader* t) { return t && !t->IsUnusedSlot(); }

// A part's face is this much wider than the room its name may take.
constexpr int NameMargin = 6;

} // namespace

TPartRoll::TPartRoll(QWidget* owner) : TFirstPlayWindow(owner, RowPixels)
{
    setObjectName(QStringLiteral("PartRoll"));
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    // Every paint covers its whole area with the picture: nothing needs
    // the background filled under it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetZoom(TickerResolution().Sixteenth);
    SetScrollInterval(AutoScrollMs);
    ReadAreaSettings();
}

void TPartRoll::ReadAreaSettings()
{
    TConfigFile* s = ProgramSettings.get();
    // Without a settings file each setting takes its own default.
    auto read = [s](const auto& setting) { return s ? GetSetting(*s, setting) : setting.Default; };
    OverlayController = read(Setting::PartAreaController);
    ShowNames = read(Setting::PartAreaShowNames);
    ShowProgramChanges = read(Setting::PartAreaShowProgramChanges);
    ShowSysex = read(Setting::PartAreaShowSysex);
    ShowController = read(Setting::PartAreaShowController);
    update();
}

void TPartRoll::SetSong(TTapeSong* song)
{
    // The current part is a plain pointer into the old song, so it is dropped before the base
    // class takes the new one. The picture is marked stale as well.
    CurrentTrack = -1;
    CurrentPart = nullptr;
    FFramesShown = false;
    PictureValid = false;
    TFirstPlayWindow::SetSong(song);
}

void TPartRoll::SetFirstRow(int row)
{
    row = std::clamp(row, 1, LastTrack);
    if (row == FirstRow)
        return;
    FirstRow = row;
    RepaintAll();
}

void TPartRoll::SetTransparent(bool on)
{
    if (on == Transparent)
        return;
    Transparent = on;
    RepaintAll();
}

// ---- geometry

int TPartRoll::TrackAtY(int32_t y) const
{
    // Plain division rounds toward zero and would put the pixels just above the window in the top
    // row. This form rounds down instead: y = -1 and y = -19 give row -1, y = -20 gives row -2.
    // The clamp then keeps points beyond the tracks on track 1 or 64.
    const int32_t row = y < 0 ? -((RowPixels - 1 - y) / RowPixels) : y / RowPixels;
    return std::clamp(FirstRow + row, 1, LastTrack);
}

int32_t TPartRoll::TickAtX(int32_t x) const { return FirstTick + int32_t(std::trunc(double(x) * TicksPerPixel)); }

int32_t TPartRoll::RoundedBarAtX(int32_t x, int32_t* barTick) const
{
    // Without a song or its meters the answer is bar 1 at tick 0. A point left of the song's start
    // counts as tick 0.
    int32_t bar = 1;
    int32_t tick = 0;
    if (Song && Song->TaktArtList)
        tick = Song->TaktArtList->RoundTickToGrid(std::max(TickAtX(x), int32_t(0)), false, bar);
    if (barTick)
        *barTick = tick;
    return bar;
}

// The track number is filled in even when no part is found, so a null result still tells which row
// was hit.
TPart* TPartRoll::PartAt(int32_t x, int32_t y, int* trackNr) const
{
    const int nr = TrackAtY(y);
    if (trackNr)
        *trackNr = nr;
    const TTrackHeader* track = Song ? Song->Track(nr) : nullptr;
    if (!Used(track))
        return nullptr;
    TPart* part = nullptr;
    int index = 0;
    return track->PartAtTick(TickAtX(x), &part, index) ? part : nullptr;
}

bool TPartRoll::OnEndGrip(int32_t x, int32_t y) const
{
    const TPart* part = PartAt(x, y);
    if (!part || !part->Selected)
        return false;
    const int32_t tick = TickAtX(x);
    // The grip reaches back from the part's last tick. At 24 ticks a pixel and a PartEnd of 1920
    // it takes the ticks from 1681 to 1920.
    return part->PartEnd - GripPixels * TicksPerPixel < tick && tick <= part->PartEnd;
}

QString TPartRoll::FittedName(const QString& name, int width) const
{
    // Measuring a text shapes it, which costs as much as drawing a part:
    // each name is measured once for each width it is drawn at, until the
    // font changes.
    const QString fontKey = font().key();
    // A full cache is emptied as a whole rather than entry by entry, so it stays bounded while
    // zooming makes many widths. The font key is compared because the stored results hold for one
    // font.
    if (fontKey != FittedNamesFont || FittedNames.size() >= MaxFittedNames) {
        FittedNames.clear();
        FittedNamesFont = fontKey;
    }
    const auto key = qMakePair(name, width);
    const auto known = FittedNames.constFind(key);
    if (known != FittedNames.constEnd())
        return *known;
    const QString fitted = MeasuredName(name, width);
    FittedNames.insert(key, fitted);
    return fitted;
}

QString TPartRoll::MeasuredName(const QString& name, int width) const
{
    const QFontMetrics metrics(font());
    // With a width of 60 the room is 54; if the dots take 6, letters are cut from the end until
    // the rest measures at most 48. A name that loses all its letters leaves just the dots.
    const int room = width - NameMargin;
    if (metrics.horizontalAdvance(name) <= room)
        return name;
    // The dots count in the room: a shortened name ends inside its own part,
    // never running into the next part's name; a part too narrow for them
    // shows no name at all.
    const QString dots = QStringLiteral("..");
    const int dotsWidth = metrics.horizontalAdvance(dots);
    if (dotsWidth > room)
        return QString();
    QString shown = name;
    while (!shown.isEmpty() && metrics.horizontalAdvance(shown) + dotsWidth > room)
        shown.chop(1);
    return shown + dots;
}

// The difference of two rows, not of two heights: with track 1 on top, a drag from y = 10 to y =
// 45 goes from track 1 to track 3 and gives 2. As both rows are clamped, leaving the window far
// below adds nothing past track 64.
int TPartRoll::DragTrackOffset() const { return TrackAtY(LastY) - TrackAtY(PressY); }

// Both ends are rounded to bar lines first, so a short drag within reach of the same line gives 0.
// Dragging left gives a negative count.
int32_t TPartRoll::DragBarOffset() const { return RoundedBarAtX(LastX) - RoundedBarAtX(PressX); }

// ---- selection

void TPartRoll::RepaintPart(int trackNr, const TPart& part)
{
    // The picture holds the selection colours, so it must be drawn again and not merely copied.
    // The rectangle goes a little beyond the face on all sides.
    PictureValid = false;
    const int32_t x1 = XOfTick(part.PartStart);
    const int32_t xe = XOfTick(part.PartEnd);
    RepaintRect(QRect(x1 - 1, RowTop(trackNr) - 1, xe - x1 + 5, PartHeight + 2));
}

// Adds to the selection and makes the part current. Other parts keep their flags and the host is
// not told, so callers deselect first where needed and report once at the end.
void TPartRoll::SelectPart(int trackNr, TPart* part)
{
    part->Selected = 1;
    CurrentTrack = trackNr;
    CurrentPart = part;
    RepaintPart(trackNr, *part);
}

void TPartRoll::UnselectPart(int trackNr, TPart* part)
{
    part->Selected = 0;
    RepaintPart(trackNr, *part);
}

// Clears the flags in all used tracks, not just the rows in view. The current part and track stay
// as they are, and the host hears of track marks but not of the parts, which the caller reports.
void TPartRoll::DeselectAllParts(bool alsoTracks)
{
    if (!Song)
        return;
    for (int nr = 1; nr <= LastTrack; ++nr) {
        TTrackHeader* track = Song->Track(nr);
        if (!Used(track))
            continue;
        if (alsoTracks && track->Selected) {
            track->Selected = false;
            if (Host)
                Host->TrackMarkChanged(nr, false);
        }
        for (const auto& part : *track->PartList)
            if (part->Selected)
                UnselectPart(nr, part.get());
    }
}

void TPartRoll::SetMarkedBars(int32_t firstBar, int row, int kind, int32_t barCount)
{
    if (firstBar == MarkedFirstBar && row == MarkedRow && kind == MarkedKind && barCount == MarkedBarCount)
        return;
    MarkedFirstBar = firstBar;
    MarkedRow = row;
    MarkedKind = kind;
    MarkedBarCount = barCount;
    RepaintAll();
}

void TPartRoll::PaintOverlays(QPainter& painter)
{
    if (!Song)
        return;
    painter.save();
    // This mode inverts the pixels already there and ignores the pen's colour, so just its width
    // and style count below. Save and restore keep the mode from leaking into later painting.
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.setBrush(Qt::NoBrush);
    if (ButtonDown && DragMode == 1) {
        painter.setPen(QPen(Qt::black, 2));
        painter.drawRect(QRect(QPoint(PressX, PressY), QPoint(LastX, LastY)).normalized());
    } else if (ButtonDown && DragMode == 3) {
        int32_t from = 0;
        int32_t to = 0;
        RoundedBarAtX(PressX, &from);
        RoundedBarAtX(LastX, &to);
        const int32_t y = RowTop(TrackAtY(PressY));
        const int32_t a = XOfTick(std::min(from, to)) + 1;
        const int32_t b = XOfTick(std::max(from, to)) + 1;
        // The fill starts one pixel right of the bar line and one below the row line, leaving the
        // grid visible. With both ends on the same bar its width is 0 and nothing shows.
        painter.fillRect(QRect(a, y + 1, b - a, RowPixels - 1), Qt::black);
    } else if (FFramesShown && ButtonDown && (DragMode == 7 || DragMode == 9)) {
        PaintDragFrames(painter);
    } else if (FFramesShown && ButtonDown && DragMode == 10) {
        PaintResizeFrames(painter);
    }
    if (PasteLength >= 0 && TicksPerPixel > 0) {
        painter.setPen(QPen(QColor(0, 0, 255), 1));
        // Ticks become pixels: a clip of 1920 ticks at 24 a pixel gives 80, plus 2 for the
        // outline. The test above keeps a zero zoom out of the division.
        const int32_t w = int32_t(std::trunc(PasteLength / TicksPerPixel)) + 2;
        painter.drawRect(QRect(QPoint(GhostX, GhostY - 9), QPoint(GhostX + w, GhostY + 9)));
    }
    if (MarkedFirstBar >= 0 && Song->TaktArtList) {
        // A first bar of 0 is drawn as bar 1. The right line stands at the start of the bar after
        // the range: bar 5 with a count of 10 puts the lines at bars 5 and 15.
        const int32_t b = std::max(MarkedFirstBar, int32_t(1));
        const int32_t xa = XOfTick(Song->TaktArtList->BarToTick(b));
        const int32_t xb = XOfTick(Song->TaktArtList->BarToTick(b + MarkedBarCount));
        const int32_t y = RowTop(MarkedRow);
        painter.setPen(QPen(Qt::black, 2, Qt::DotLine));
        painter.drawLine(xa, 0, xa, height());
        painter.drawLine(xb, 0, xb, height());
        painter.drawLine(xa, y, xb, y);
        painter.drawLine(xa, y + RowPixels, xb, y + RowPixels);
    }
    painter.restore();
}

void TPartRoll::PaintDragFrames(QPainter& painter)
{
    const int trackOffset = DragTrackOffset();
    const int32_t barOffset = DragBarOffset();
    painter.setPen(QPen(Qt::black, 2));
    for (int nr = 1; nr <= LastTrack; ++nr) {
        const TTrackHeader* track = Song->Track(nr);
        if (!Used(track))
            continue;
        for (const auto& part : *track->PartList) {
            if (!part->Selected)
                continue;
            // StartTaktNr counts from 0 and BarToTick from 1, hence the added 1: a start of 4
            // moved by 2 bars lands on bar 7. The width below stays the part's own, even where the
            // bars at the target have another meter.
            const int32_t x = XOfTick(Song->TaktArtList->BarToTick(part->StartTaktNr + 1 + barOffset));
            const int32_t w = XOfTick(part->PartEnd) - XOfTick(part->PartStart) + 2;
            painter.drawRect(QRect(x, RowTop(nr + trackOffset), w, PartHeight));
        }
    }
}

void TPartRoll::PaintResizeFrames(QPainter& painter)
{
    // The offset between the rounded bar lines at the press and the mouse.
    int32_t fromTick = 0;
    int32_t toTick = 0;
    RoundedBarAtX(PressX, &fromTick);
    RoundedBarAtX(LastX, &toTick);
    // One pixel shift serves all selected parts: a press rounded to x = 100 and a mouse rounded to
    // x = 180 move each end by 80.
    const int32_t shift = XOfTick(toTick) - XOfTick(fromTick);
    painter.setPen(QPen(Qt::black, 1));
    for (int nr = 1; nr <= LastTrack; ++nr) {
        const TTrackHeader* track = Song->Track(nr);
        if (!Used(track))
            continue;
        for (const auto& part : *track->PartList) {
            if (!part->Selected)
                continue;
            const int32_t x1 = XOfTick(part->PartStart);
            const int32_t end = XOfTick(part->PartEnd) + shift;
            // A part shrunk to nothing gets no frame. One dragged past its start is drawn
            // mirrored, through the min and max below.
            if (end == x1)
                continue;
            const int32_t y = RowTop(nr);
            painter.fillRect(QRect(QPoint(std::min(x1, end) + 1, y + 1), QPoint(std::max(x1, end), y + 18)), Qt::black);
            // Drawn over the fill, these lines invert it a second time and so appear as the
            // picture's own pixels.
            for (int grip : {2, 5, 8})
                painter.drawLine(end - grip, y + 2, end - grip, y + 19);
        }
    }
}

void TPartRoll::SetDragMode(uint8_t mode)
{
    // Setting another mode disarms a pending paste, since the ghost is drawn whenever the length
    // is not negative.
    PasteLength = -1;
    TFirstPlayWindow::SetDragMode(mode);
    if (mode == 13) {
        DeselectAllParts(true);
        const TInPartClip* clip = ProgramGlobals().InPartClipboard.get();
        // The clip's end serves as its length, which fits a clip part that starts at tick 0. With
        // an empty clipboard the length stays -1 and no ghost is drawn.
        PasteLength = clip && clip->Part ? clip->Part->PartEnd : -1;
        GhostX = 0;
        // One row above the window, so the ghost is out of sight until the mouse first moves.
        GhostY = -RowPixels;
    }
    RepaintAll();
}

// ---- mouse

void TPartRoll::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y)
{
    TFirstPlayWindow::MouseDown(button, shift, x, y);
    // A press of whichever button drops the marked bars frame.
    if (MarkedFirstBar != -1) {
        MarkedFirstBar = -1;
        RepaintAll();
    }
    setFocus();
    // While a paste is armed the press leaves the selection and the mode alone; the clip is placed
    // on release.
    if (button != Qt::LeftButton || DragMode == 13 || !Song)
        return;
    int trackNr = 0;
    TPart* part = PartAt(x, y, &trackNr);
    const bool ctrl = shift.testFlag(Qt::ControlModifier);
    if (part) {
        // The second press makes this part the sole selection and the current one, which
        // DoubleClickUp then opens.
        if (DoubleClicked) {
            DeselectAllParts(true);
            SelectPart(trackNr, part);
            Song->Track(trackNr)->Selected = true;
            if (Host)
                Host->TrackMarkChanged(trackNr, true);
        } else if (!part->Selected) {
            // A plain click replaces the selection, but just on an unselected part. Pressing one
            // that is already selected keeps the others, so a whole group can be dragged.
            if (!ctrl)
                DeselectAllParts(true);
            SelectPart(trackNr, part);
        } else if (ctrl) {
            UnselectPart(trackNr, part);
            TTrackHeader& track = *Song->Track(trackNr);
            // The track keeps its mark as long as one of its parts is still selected.
            const bool othersSelected = std::any_of(track.PartList->begin(), track.PartList->end(),
                                                    [](const auto& p) { return p->Selected != 0; });
            if (!othersSelected) {
                track.Selected = false;
                if (Host)
                    Host->TrackMarkChanged(trackNr, false);
                CurrentTrack = -1;
            }
            CurrentPart = nullptr;
        } else if (OnEndGrip(x, y)) {
            DragMode = 10;
            setCursor(Qt::SizeHorCursor);
        } else {
            // These are waiting modes: HoldTimer turns 6 into the move, 7, and 8 into the copy, 9.
            // The delay keeps a short click from shifting parts.
            DragMode = shift.testFlag(Qt::ShiftModifier) ? 8 : 6;
            StartHoldTimer(HoldToMoveMs);
        }
        if (Host)
            Host->PartSelectionChanged(true, false, CurrentPart);
        return;
    }
    if (shift.testFlag(Qt::ShiftModifier)) {
        DragMode = 1;
        SetCursorNumber(CursorMultiSelect);
    } else {
        DeselectAllParts(true);
        DragMode = 2;
        int32_t barTick = 0;
        RoundedBarAtX(x, &barTick);
        // The start of the new part snaps to the nearest bar line, so the frame grows from there:
        // with lines at x = 0 and 80, a press at 70 starts at 80.
        PressX = LastX = XOfTick(barTick);
        StartHoldTimer(HoldToDrawMs);
    }
    CurrentTrack = -1;
    CurrentPart = nullptr;
    if (Host)
        Host->PartSelectionChanged(false, false, nullptr);
}

void TPartRoll::HoldTimer()
{
    // With the mouse outside the window's width the mode does not advance and the timer is not
    // stopped.
    if (LastX <= 0 || LastX >= width())
        return;
    switch (DragMode) {
    case 2:
        DragMode = 3;
        SetCursorNumber(CursorInsertPen);
        break;
    case 6:
        DragMode = 7;
        FFramesShown = true;
        SetCursorNumber(CursorMove);
        break;
    case 8:
        DragMode = 9;
        FFramesShown = true;
        SetCursorNumber(CursorCopy);
        break;
    case 10:
        FFramesShown = true;
        setCursor(Qt::SizeHorCursor);
        break;
    default: break;
    }
    StopHoldTimer();
    RepaintAll();
}

void TPartRoll::ScrollTimer(int32_t x, int32_t)
{
    if (!Song || !Host || TicksPerPixel <= 0)
        return;
    int32_t bars = 0;
    // The step is two bars, cut to one near either end, so the first bar stays between 1 and
    // BarCount: from bar 2 it goes to 1, and from the last but one to the last.
    if (x < 0 && FirstBar >= 2)
        bars = FirstBar == 2 ? -1 : -2;
    else if (x > width() && FirstBar < Song->BarCount)
        bars = FirstBar + 1 < Song->BarCount ? 2 : 1;
    if (bars == 0)
        return;
    // Kept because the host's call can change FirstTick, and the difference gives the pixels
    // scrolled. Moving on by 1920 ticks at 24 a pixel takes 80 from PressX, which may then turn
    // negative.
    const int32_t oldTick = FirstTick;
    Host->SetFirstBar(FirstBar + bars);
    // The frames stay anchored to their bars.
    PressX += int32_t(std::trunc(double(oldTick - FirstTick) / TicksPerPixel));
    RepaintAll();
}

void TPartRoll::HoverMove(int32_t x, int32_t y)
{
    if (OnEndGrip(x, y))
        setCursor(Qt::SizeHorCursor);
    else
        unsetCursor();
}

void TPartRoll::MouseMoveMode1(int32_t, int32_t)
{
    SetCursorNumber(CursorMultiSelect);
    RepaintAll();
}

void TPartRoll::MouseMoveMode3(int32_t, int32_t)
{
    SetCursorNumber(CursorInsertPen);
    RepaintAll();
}

void TPartRoll::MouseMoveMode6(int32_t, int32_t)
{
    // The flag alone shows nothing while the mode is still 6, as PaintOverlays asks for 7 or 9
    // before it draws the frames.
    FFramesShown = true;
    SetCursorNumber(CursorMove);
    RepaintAll();
}

void TPartRoll::MouseMoveMode7(int32_t x, int32_t y)
{
    if (x == LastX && y == LastY)
        return;
    FFramesShown = true;
    SetCursorNumber(CursorMove);
    RepaintAll();
}

void TPartRoll::MouseMoveMode8(int32_t, int32_t)
{
    FFramesShown = true;
    SetCursorNumber(CursorCopy);
    RepaintAll();
}

void TPartRoll::MouseMoveMode9(int32_t, int32_t)
{
    FFramesShown = true;
    SetCursorNumber(CursorCopy);
    RepaintAll();
}

void TPartRoll::MouseMoveMode10(int32_t, int32_t)
{
    FFramesShown = true;
    setCursor(Qt::SizeHorCursor);
    RepaintAll();
}

void TPartRoll::MouseMoveMode13(int32_t x, int32_t y)
{
    const TInPartClip* clip = ProgramGlobals().InPartClipboard.get();
    // Without a clip the ghost keeps its place above the window.
    if (!clip || !clip->Part)
        return;
    SetCursorNumber(CursorMove);
    GhostX = x;
    GhostY = y;
    RepaintAll();
}

void TPartRoll::ScrollScoreToPoint(int32_t x, int32_t y)
{
    // The host's bar here counts from 0, so bar 5 is passed as 4.
    if (Host)
        Host->ScrollScoreTo(TrackAtY(y), std::max(RoundedBarAtX(x) - 1, int32_t(0)));
}

void TPartRoll::MouseUpPlain(int32_t x, int32_t y)
{
    if (!Song)
        return;
    TPart* last = nullptr;
    const int count = Song->CountSelectedParts(&last);
    if (count > 0 && Host)
        Host->PartSelectionChanged(true, true, last);
    // With several parts selected the score stays where it is; with one or none it follows the
    // click.
    if (count <= 1)
        ScrollScoreToPoint(x, y);
}

// Reached when the button comes up before the hold time has made mode 3 of it: a plain click on
// empty space, which creates no part.
void TPartRoll::MouseUpMode2(int32_t x, int32_t y)
{
    if (Host)
        Host->ActivateIfInactive();
    ScrollScoreToPoint(x, y);
}

void TPartRoll::MouseUpMode3(int32_t x, int32_t)
{
    RepaintAll();
    if (!Host || x == PressX)
        return;
    int32_t fromTick = 0;
    int32_t toTick = 0;
    const int32_t fromBar = RoundedBarAtX(PressX, &fromTick);
    const int32_t toBar = RoundedBarAtX(x, &toTick);
    // Just a drag to the right by at least one bar makes a part.
    if (toBar <= fromBar)
        return;
    // From bar 3 to bar 5 this asks for 2 bars with a first bar of 2, counted from 0, ending one
    // tick before the line of bar 5. The row is that of the press, whatever height the mouse ends
    // at.
    Host->NewPart(fromTick, toTick - 1, toBar - fromBar, fromBar - 1, TrackAtY(PressY));
}

void TPartRoll::MouseUpMode1(int32_t, int32_t)
{
    RepaintAll();
    if (!Song)
        return;
    int32_t a = 0;
    int32_t b = 0;
    RoundedBarAtX(PressX, &a);
    RoundedBarAtX(LastX, &b);
    const int32_t low = std::min(a, b);
    const int32_t high = std::max(a, b);
    const int t1 = std::min(TrackAtY(PressY), TrackAtY(LastY));
    const int t2 = std::max(TrackAtY(PressY), TrackAtY(LastY));
    // The rows of the band's two corners are left out: from row 2 to row 5 it selects in 3 and 4.
    // With no row between them the selection stays as it was and the host is not called.
    if (t2 - t1 < 2)
        return;
    TPart* last = nullptr;
    for (int nr = t1 + 1; nr < t2; ++nr) {
        TTrackHeader* track = Song->Track(nr);
        if (!Used(track))
            continue;
        // A part must lie wholly between the rounded bar lines. Its end is compared with "less
        // than" because a part ends one tick before a bar line, so one that fills the range
        // exactly is taken. Parts selected earlier remain so, as the Shift press cleared nothing.
        for (const auto& part : *track->PartList)
            if (part->PartStart >= low && part->PartEnd < high) {
                SelectPart(nr, part.get());
                last = part.get();
            }
    }
    if (Host)
        Host->PartSelectionChanged(true, false, last);
}

void TPartRoll::MouseUpMode7(int32_t, int32_t)
{
    FFramesShown = false;
    RepaintAll();
    // The offsets come from the stored press and last points, as the frames did. A drag back to
    // its start passes 0 for both.
    if (Host)
        Host->MoveCopySelectedParts(DragTrackOffset(), DragBarOffset(), false);
}

void TPartRoll::MouseUpMode9(int32_t, int32_t)
{
    FFramesShown = false;
    RepaintAll();
    if (Host)
        Host->MoveCopySelectedParts(DragTrackOffset(), DragBarOffset(), true);
}

void TPartRoll::MouseUpMode10(int32_t x, int32_t)
{
    FFramesShown = false;
    unsetCursor();
    RepaintAll();
    // Positive lengthens and negative shortens, in bars between the rounded lines.
    if (Host)
        Host->ChangeSelectedPartsLength(RoundedBarAtX(x) - RoundedBarAtX(PressX));
}

void TPartRoll::MouseUpMode13(int32_t x, int32_t y)
{
    // Cleared before the repaint and whether or not the paste goes ahead, so no ghost is left
    // behind.
    PasteLength = -1;
    RepaintAll();
    const TInPartClip* clip = ProgramGlobals().InPartClipboard.get();
    // The bar counts from 1 here, unlike the one given to ScrollScoreTo.
    if (Host && clip && clip->Part)
        Host->PastePartClip(TrackAtY(y), RoundedBarAtX(x));
}

void TPartRoll::DoubleClickUp(int32_t, int32_t)
{
    if (Host && CurrentPart)
        Host->OpenPartInKeyEditor(CurrentTrack, CurrentPart);
}

void TPartRoll::CallMouseRUp(int32_t x, int32_t y)
{
    if (!Host)
        return;
    Host->ActivateIfInactive();
    // The host wants screen coordinates, while the click arrives in the widget's own.
    const QPoint screen = mapToGlobal(QPoint(x, y));
    Host->ShowPartTool(screen.x(), screen.y());
}
