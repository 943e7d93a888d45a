/*
 * Shows the song's tracks as rows of buttons, meter and fader, and turns mouse input into
 * selection, volume changes and commands to Host. A press on a control records PressedTrack and
 * PressedColumn, and where needed a PressedVolume or DragMode; timers and moves act on these, and
 * the release handlers report the result and clear them. Hover state is kept apart, and clicks
 * without a pressed control act on the hovered track. Painting reads the tracks from the song each
 * time, while meter levels live in FLevels. Selecting a track also redirects MIDI thru. Track 1,
 * the record track, is exempt from several rules for unused slots.
 */
#include "sequencer/TTrackRoll.h"

#include "controls/QOR_Meters.h"
#include "controls/TMIDIChannel.h"
#include "controls/qor_scl_2.h"
#include "devices/TInstrLib.h"
#include "devices/TThruInstr.h"
#include "engine/TrackConditions.h"
#include "sequencer/TrackSymbol.h"
#include "shell/TTapeForm.h"
#include "song/TTapeSong.h"

#include <QCursor>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

const QColor RowLine(0x98, 0x95, 0x8B);
const QColor UnusedSelected(0x98, 0x95, 0x8B);
const QColor HoverOn(0x9A, 0x54, 0x5F);
const QColor HoverOff(0xA0, 0x9D, 0x94);
const QColor SmallHoverOn(0x8E, 0x05, 0x23);
const QColor FaderBack(0xE0, 0xDE, 0xD8);
constexpr int RecordTrack = 1;
constexpr int NoChannel = 15; // thru sent to channel 16: nowhere
constexpr int DragStartPixels = 4;
constexpr int ChannelPickerWidth = 152;
constexpr int ChannelPickerHeight = 63;
constexpr int DrumTrackType = 1;

bool Used(const TTrackHeader* t) { return t && !t->IsUnusedSlot(); }

// The low byte is red: 0x0000FF gives pure red and 0xFF0000 pure blue.
QColor ColourOf(uint32_t bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

// The buttons that carry a hover frame: their left edge and width.
bool HoverButton(int column, int& x, int& w)
{
    // On false x and w stay untouched. The frame reaches one pixel past x + w, so the name
    // button's runs from 27 to 81.
    switch (column) {
    case TTrackRoll::colName: x = 27, w = 53; return true;
    case TTrackRoll::colChannel: x = 82, w = 17; return true;
    case TTrackRoll::colInstrument: x = 100, w = 19; return true;
    case TTrackRoll::colSolo: x = 210, w = 12; return true;
    case TTrackRoll::colMute: x = 224, w = 12; return true;
    case TTrackRoll::colBoost: x = 238, w = 12; return true;
    default: return false;
    }
}

} // namespace

TTrackRoll::TTrackRoll(QWidget* owner) : TFirstWindow(owner, RowPixels)
{
    setObjectName(QStringLiteral("TrackRoll"));
    setFocusPolicy(Qt::ClickFocus);
    // Without tracking, moves arrive only while a button is held and the hover frame would not
    // follow the pointer.
    setMouseTracking(true);
}

void TTrackRoll::SetSong(TTapeSong* song)
{
    // Track numbers of the old song mean nothing in the new one, so pressed, hover and level state
    // is reset before the base class takes the song.
    HoverColumn = PressedColumn = colNone;
    PressedTrack = LastSelected = -1;
    FLevels.fill(0);
    TFirstWindow::SetSong(song);
}

void TTrackRoll::SetFirstRow(int row)
{
    FirstRow = std::clamp(row, 1, LastTrack);
    RepaintAll();
}

// Positions above the view count as its first row and those past the end as LastTrack, so drags
// that leave the window still give a valid track. With FirstRow 5, a y of 2 * RowPixels gives 7.
int TTrackRoll::TrackAtY(int32_t y) const { return std::clamp(FirstRow + std::max(y, 0) / RowPixels, 1, LastTrack); }

// One pixel higher than the row, so that the line at the top of the next row is included.
QRect TTrackRoll::RowRect(int trackNr) const { return QRect(0, RowTop(trackNr), width(), RowPixels + 1); }

QRect TTrackRoll::MeterRect(int trackNr) const
{
    return QRect(MeterLeft, RowTop(trackNr), MeterWidth + 1, RowPixels + 1);
}

int TTrackRoll::ColumnAt(int32_t x, int trackNr) const
{
    const TTrackHeader* t = Song ? Song->Track(trackNr) : nullptr;
    // Unused slots have no columns to hit, apart from the record track, whose controls stay
    // reachable.
    if (!t || (trackNr != RecordTrack && t->IsUnusedSlot()))
        return colNone;
    x = std::max(x, 0);
    if (x < StripeLeft)
        return colNumber;
    if (x < ChannelLeft)
        return colName;
    // The tests run left to right, so each needs only its right edge: 98 is still the channel, 99
    // already the instrument.
    if (x < 99)
        return colChannel;
    if (x < MeterLeft)
        return colInstrument;
    if (x < 148)
        return colNone;
    if (x < 174)
        return colVolumeStep;
    if (x < 211)
        return colFader;
    if (x < 225)
        return colSolo;
    if (x < 239)
        return colMute;
    return colBoost;
}

int TTrackRoll::VolumeFromX(int32_t x)
{
    // Linear from FaderZeroX, which gives 0, to FaderZeroX + FaderSpan, which gives MaxLevel. The
    // clamp pins the value when the pointer is dragged past either end.
    return std::clamp(int(std::trunc(double(x - FaderZeroX) * MaxLevel / FaderSpan)), 0, MaxLevel);
}

// ---- what a row shows

// The record track counts once it holds parts; until then it only mirrors
// the selected track for MIDI thru.
bool TTrackRoll::ListsTrack(int trackNr) const
{
    const TTrackHeader* t = Song ? Song->Track(trackNr) : nullptr;
    return Used(t) && (trackNr != RecordTrack || !t->PartList->Empty());
}

QString TTrackRoll::NameText(int trackNr) const
{
    // A true ListsTrack implies that the song and the track exist, so both can be dereferenced
    // here.
    return ListsTrack(trackNr) ? QString::fromStdString(Song->Track(trackNr)->TrackName).trimmed() : QString();
}

QString TTrackRoll::ChannelText(int trackNr) const
{
    if (!ListsTrack(trackNr))
        return {};
    const TTrackHeader& t = *Song->Track(trackNr);
    // MidiChannel counts from 0, so a stored 9 is shown as 10.
    return t.TrackType == DrumTrackType ? QStringLiteral("D") : QString::number(t.MidiChannel + 1);
}

int TTrackRoll::FaderValue(int trackNr) const
{
    TTrackHeader* t = Song ? Song->Track(trackNr) : nullptr;
    if (!Used(t))
        return 0;
    // A volume being dragged wins over the stored one; -1 means that none has been set during this
    // press.
    if (trackNr == PressedTrack && PressedVolume >= 0)
        return PressedVolume;
    const TInstrLib* library = DeviceLibrary();
    const int32_t at = Host ? Host->PlayPosition() : 0;
    const uint8_t volume = library ? t->GetVolumeAtTick(*library, at) : t->HdrVolume;
    return std::clamp(int(t->VolumeToSend(volume)), 0, MaxLevel);
}

// ---- painting

void TTrackRoll::paintEvent(QPaintEvent* event)
{
    FPaintRegion = event->region();
    QPainter painter(this);
    Paint(painter);
    // Cleared again, because Paint takes an empty region to mean the whole widget.
    FPaintRegion = QRegion();
}

void TTrackRoll::Paint(QPainter& painter)
{
    const QRegion area = FPaintRegion.isEmpty() ? QRegion(rect()) : FPaintRegion;
    for (const QRect& r : area)
        painter.fillRect(r, Qt::white);
    if (!Song)
        return;
    const int lastRow = std::min(LastTrack, FirstRow + height() / RowPixels);
    for (int nr = FirstRow; nr <= lastRow; ++nr) {
        const QRect row = RowRect(nr);
        const QRect wanted = area.intersected(row).boundingRect();
        if (wanted.isEmpty())
            continue;
        // A repaint that touches only the meter, as after a level change, skips the rest of the
        // row. Unused slots take PaintRow, which draws them without a level.
        if (MeterRect(nr).contains(wanted) && Used(Song->Track(nr)))
            PaintMeter(painter, nr);
        else
            PaintRow(painter, nr);
    }
    // The hover frame: an outline with its corners cut by 2 pixels.
    int x = 0;
    int w = 0;
    if (HoverColumn != colNone && HoverButton(HoverColumn, x, w) && HoverTrack >= FirstRow) {
        const int y = RowTop(HoverTrack);
        // Relies on solo, mute and boost being numbered from colSolo up and the other framed
        // columns below it.
        const bool small = HoverColumn >= colSolo;
        const bool inverted = small ? PressedColumn == HoverColumn : HoverTrack == LastSelected;
        painter.setPen(inverted ? HoverOff : (small ? SmallHoverOn : HoverOn));
        const QPoint outline[] = {{x + 2, y},          {x + w - 1, y},      {x + w + 1, y + 2},
                                  {x + w + 1, y + 16}, {x + w - 1, y + 18}, {x + 2, y + 18},
                                  {x, y + 16},         {x, y + 2},          {x + 2, y}};
        painter.drawPolyline(outline, int(std::size(outline)));
    }
    if (FDragFrames && ButtonDown && (DragMode == 7 || DragMode == 9)) {
        painter.save();
        // This mode inverts what is already drawn and ignores the source, so the black of the fill
        // below has no effect.
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        // The offset is in whole rows. Pressed on row 3 and now over row 5 it is 2, so selected
        // tracks 4 and 6 are framed at 6 and 8.
        const int offset = TrackAtY(LastY) - TrackAtY(PressY);
        for (int nr = 1; nr <= LastTrack; ++nr)
            if (Used(Song->Track(nr)) && Song->Track(nr)->Selected) {
                const int y = RowTop(nr + offset);
                painter.fillRect(QRect(QPoint(22, y + 1), QPoint(172, y + 19)), Qt::black);
            }
        painter.restore();
    }
}

void TTrackRoll::PaintRow(QPainter& painter, int trackNr)
{
    const TTrackHeader& t = *Song->Track(trackNr);
    const int y = RowTop(trackNr);
    painter.setPen(RowLine);
    painter.drawLine(0, y, width(), y);
    const bool off = (t.Condition & (NTC_Hide | NTC_None)) != 0;
    const bool pressedNumber = PressedColumn == colNumber && PressedTrack == trackNr;
    DrawSkinButton(painter, 0, y, NumberWidth, RowPixels, QString::number(trackNr), false, pressedNumber, !off, true);
    if (trackNr != RecordTrack && t.IsUnusedSlot()) {
        painter.fillRect(QRect(QPoint(22, y + 1), QPoint(119, y + 18)), t.Selected ? UnusedSelected : Qt::white);
        DrawMeterFrame(painter, MeterLeft, y, RowPixels, MeterWidth);
        DrawFader(painter, FaderLeft, y, FaderBack, false, false, 0, RowPixels, FaderWidth);
        return;
    }
    painter.fillRect(QRect(QPoint(StripeLeft, y + 1), QPoint(26, y + 18)), ColourOf(t.FamilyColorNr));
    DrawSkinButton(painter, NameLeft, y, NameWidth, RowPixels, QString::fromStdString(t.TrackName).trimmed(), false,
                   false, t.Selected, true);
    DrawSkinButton(painter, ChannelLeft, y, ChannelWidth, RowPixels, ChannelText(trackNr), false, false, t.Selected,
                   true);
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    DrawSkinGlyphButton(painter, InstrumentLeft, y, InstrumentWidth, RowPixels,
                        TrackInstrumentSymbol(t, InstrumentSymbolPixels, dpr), false, false, t.Selected);
    // The song holds one solo track number, so at most one row lights this button.
    DrawSkinButton(painter, SoloLeft, y, SmallButtonWidth, RowPixels, QStringLiteral("s"), false, false,
                   Song->SoloTrack == trackNr, true);
    // Mute shows NTC_SoloHide; NTC_Hide shows in the number button instead.
    DrawSkinButton(painter, MuteLeft, y, SmallButtonWidth, RowPixels, QStringLiteral("m"), false, false,
                   (t.Condition & NTC_SoloHide) != 0, true);
    DrawSkinButton(painter, BoostLeft, y, SmallButtonWidth, RowPixels, QStringLiteral("b"), false, false,
                   (t.Condition & NTC_BoostTrack) != 0, true);
    PaintMeter(painter, trackNr);
    DrawFader(painter, FaderLeft, y, FaderBack, false, false, FaderValue(trackNr), RowPixels, FaderWidth);
}

void TTrackRoll::PaintMeter(QPainter& painter, int trackNr)
{
    const int y = RowTop(trackNr);
    DrawMeterFrame(painter, MeterLeft, y, RowPixels, MeterWidth);
    const TTrackHeader& t = *Song->Track(trackNr);
    const bool active = (t.Condition & (NTC_Hide | NTC_SoloHide)) == 0;
    // Starts at 0 because the frame has just been redrawn and the bar is built up anew.
    int prev = 0;
    if (FLevels[std::size_t(trackNr)] >= 1)
        HorzMeterRaise(painter, MeterLeft, y, active, FLevels[std::size_t(trackNr)], prev);
}

void TTrackRoll::RedrawTrackRow(int trackNr) { RepaintRect(RowRect(trackNr)); }

void TTrackRoll::RedrawFader(int trackNr)
{
    RepaintRect(QRect(FaderLeft, RowTop(trackNr), FaderWidth + 1, RowPixels + 1));
}

void TTrackRoll::DrawSoloMuteBoost()
{
    // All rows are visited because a new solo track also puts out the button of the previous one.
    for (int nr = 1; nr <= LastTrack; ++nr)
        if (nr == RecordTrack || ListsTrack(nr))
            RepaintRect(QRect(SoloLeft, RowTop(nr), 3 * SmallButtonWidth + 1, RowPixels + 1));
}

// ---- meters

void TTrackRoll::RaiseMeter(int trackNr, int level)
{
    if (trackNr < 1 || trackNr > LastTrack)
        return;
    level = std::clamp(level, 0, MaxLevel);
    // A meter only rises here; equal or lower levels cost no repaint, and MetersFall brings it
    // down.
    if (level <= FLevels[std::size_t(trackNr)])
        return;
    FLevels[std::size_t(trackNr)] = level;
    RepaintRect(MeterRect(trackNr));
}

void TTrackRoll::RaiseMeterWithSelected(int trackNr, int level)
{
    RaiseMeter(trackNr, level);
    // If both are the same track, the second call finds the level already reached and does
    // nothing.
    if (LastSelected >= 1)
        RaiseMeter(LastSelected, level);
}

void TTrackRoll::MetersFall()
{
    for (int nr = 1; nr <= LastTrack; ++nr) {
        int& level = FLevels[std::size_t(nr)];
        if (level <= 0)
            continue;
        // Levels up to MeterFallStep go to 0 and MeterFallStep + 1 goes to 1, so the result never
        // turns negative.
        level = level < MeterFallStep + 1 ? 0 : level - MeterFallStep;
        RepaintRect(MeterRect(nr));
    }
}

void TTrackRoll::ClearMeters()
{
    for (int nr = 1; nr <= LastTrack; ++nr)
        if (FLevels[std::size_t(nr)] > 0) {
            FLevels[std::size_t(nr)] = 0;
            RepaintRect(MeterRect(nr));
        }
}

int TTrackRoll::Level(int trackNr) const
{
    return trackNr >= 1 && trackNr <= LastTrack ? FLevels[std::size_t(trackNr)] : 0;
}

// ---- selection and MIDI thru

void TTrackRoll::ThruToNowhere()
{
    TThruInstr* thru = ThruInstrument();
    if (!thru)
        return;
    thru->Channel = NoChannel;
    if (TTrackOutput* out = TrackOutput())
        out->SetThruInstrument(*thru);
}

void TTrackRoll::ThruFollows(int trackNr)
{
    TTrackHeader* t = Song->Track(trackNr);
    // An unused slot has nothing to play through, so thru is sent nowhere rather than left on the
    // track selected before.
    if (!Used(t)) {
        ThruToNowhere();
        return;
    }
    TTrackHeader& record = *Song->Track(RecordTrack);
    if (trackNr != RecordTrack) {
        // The record track plays what the selected track plays; it keeps
        // its own state, so it joins neither playback nor the score.
        const bool selected = record.Selected;
        const uint8_t condition = record.Condition;
        const bool inScore = record.ShowInMainScore;
        record.AssignSettings(*t);
        record.Selected = selected;
        record.Condition = condition;
        record.ShowInMainScore = inScore;
        record.TrackName = "RECORD";
        if (FirstRow == 1)
            RedrawTrackRow(RecordTrack);
    }
    TThruInstr* thru = ThruInstrument();
    const TInstrLib* library = DeviceLibrary();
    if (thru && library)
        t->ApplyToThruInstrument(*library, *thru, 0);
}

// Adds the track to the selection without clearing others; callers that want a single selection
// call DeselectAllTracks first. The flag is set before Host is told, so whatever Host updates
// already sees the new state.
void TTrackRoll::SelectTrack(int trackNr, bool notify, bool showInViews)
{
    TTrackHeader* t = Song ? Song->Track(trackNr) : nullptr;
    if (!t)
        return;
    t->Selected = true;
    RedrawTrackRow(trackNr);
    if (notify && Host)
        Host->TrackSelected(trackNr);
    if (showInViews && Host)
        Host->ShowTrackInViews(trackNr);
    ThruFollows(trackNr);
    LastSelected = trackNr;
}

void TTrackRoll::DeselectTrack(int trackNr)
{
    TTrackHeader* t = Song ? Song->Track(trackNr) : nullptr;
    if (t && t->Selected) {
        t->Selected = false;
        RedrawTrackRow(trackNr);
        ThruToNowhere();
        if (Host)
            Host->ShowTrackInViews(trackNr);
    }
    LastSelected = -1;
}

// Host is not told, because the callers here go on to SelectTrack, which shows the new track in
// the views.
void TTrackRoll::DeselectAllTracks()
{
    if (!Song)
        return;
    for (int nr = 1; nr <= LastTrack; ++nr)
        if (Song->Track(nr)->Selected) {
            Song->Track(nr)->Selected = false;
            RedrawTrackRow(nr);
        }
    ThruToNowhere();
    LastSelected = -1;
}

// ---- mouse

void TTrackRoll::HitColumn(int32_t x, int32_t y)
{
    // TrackAtY would clamp a point under the last row to LastTrack, so such points are dropped
    // first and the hover stays as it was.
    if (!Song || FirstRow + std::max(y, 0) / RowPixels > LastTrack)
        return;
    const int track = TrackAtY(y);
    const int column = ColumnAt(x, track);
    if (column == HoverColumn && track == HoverTrack)
        return;
    // Taken before HoverTrack changes, so that the old frame is erased as well.
    const QRect old = RowRect(HoverTrack);
    HoverColumn = column;
    HoverTrack = track;
    RepaintRect(old);
    RepaintRect(RowRect(track));
}

void TTrackRoll::HoverMove(int32_t x, int32_t y) { HitColumn(x, y); }

void TTrackRoll::leaveEvent(QEvent* event)
{
    if (HoverColumn != colNone) {
        HoverColumn = colNone;
        RepaintRect(RowRect(HoverTrack));
    }
    TFirstWindow::leaveEvent(event);
}

void TTrackRoll::SetPressedVolume(int volume)
{
    volume = std::clamp(volume, 0, MaxLevel);
    TTrackHeader* t = Song ? Song->Track(PressedTrack) : nullptr;
    if (!t || volume == PressedVolume)
        return;
    PressedVolume = volume;
    // The track takes each value at once; Host learns of it only at the release.
    t->CurrentVolume = uint8_t(volume);
    RedrawFader(PressedTrack);
}

void TTrackRoll::StepVolume(int delta)
{
    if (PressedTrack < 1)
        return;
    // The first step starts from what the fader shows and later ones from the value reached, so a
    // shown 60 goes to 61, 62 and on while the right button is held.
    const int from = PressedVolume >= 0 ? PressedVolume : FaderValue(PressedTrack);
    SetPressedVolume(from + delta);
}

void TTrackRoll::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y)
{
    TFirstWindow::MouseDown(button, shift, x, y);
    if (!Song)
        return;
    setFocus();
    PressedVolume = -1;
    HoverColumn = colNone;
    HitColumn(x, y);
    const int nr = TrackAtY(y);
    TTrackHeader& t = *Song->Track(nr);
    const int column = ColumnAt(x, nr);
    if (button == Qt::RightButton) {
        if (column == colVolumeStep) {
            PressedTrack = nr;
            PressedColumn = colVolumeStep;
            // HoldTimer reads the direction from DragMode: 15 repeats upwards, the 14 of a left
            // press downwards.
            DragMode = 15;
            StepVolume(+1);
            StartHoldTimer(StepFirstMs);
        }
        if (Host)
            Host->ActivateIfInactive();
        return;
    }
    if (button != Qt::LeftButton)
        return;
    if (DoubleClicked && x > 22 && x < 82) {
        // The release opens the properties.
    } else if (column == colNumber || column >= colVolumeStep) {
        // These columns work on the pressed track and leave the selection alone.
        PressedColumn = column;
        PressedTrack = nr;
        if (column == colVolumeStep) {
            DragMode = 14;
            StepVolume(-1);
            StartHoldTimer(StepFirstMs);
        } else if (column == colFader) {
            SetPressedVolume(VolumeFromX(x));
        }
        RedrawTrackRow(nr);
    } else if (shift.testFlag(Qt::ControlModifier)) {
        if (t.Selected) {
            t.Selected = false;
            if (LastSelected == nr)
                LastSelected = -1;
        } else if (t.IsUnusedSlot() && nr != RecordTrack) {
            // Ctrl on an unused slot does not extend the selection; it selects that slot alone.
            DeselectAllTracks();
            SelectTrack(nr, false, true);
        } else {
            t.Selected = true;
            LastSelected = nr;
            if (column == colName) {
                PressedColumn = colName;
                PressedTrack = nr;
                // Only arms the drag; HoldTimer starts it once the pointer has moved far enough.
                DragMode = 14;
                StartHoldTimer(DragHoldMs);
            }
        }
        RedrawTrackRow(nr);
    } else {
        // Selecting a track leaves the part selection alone.
        DeselectAllTracks();
        SelectTrack(nr, false, true);
        if (column == colName && Used(&t)) {
            PressedColumn = colName;
            PressedTrack = nr;
            DragMode = 14;
            StartHoldTimer(DragHoldMs);
        }
    }
    if (Host)
        Host->ActivateIfInactive();
}

// Repeats a held volume step, or turns a press on the name into a drag. The distance is the sum of
// both axes and has to exceed 4: 3 across and 2 down starts a drag, 2 and 2 does not. Ctrl at this
// moment chooses copying.
void TTrackRoll::HoldTimer()
{
    if (PressedTrack < 1)
        return;
    if (PressedColumn == colVolumeStep) {
        StepVolume(DragMode == 15 ? +1 : -1);
        StartHoldTimer(StepRepeatMs);
    } else if (PressedColumn == colName && std::abs(LastY - PressY) + std::abs(LastX - PressX) > DragStartPixels) {
        StopHoldTimer();
        DragMode = CtrlHeld() ? 8 : 6;
        SetCursorNumber(CtrlHeld() ? CursorCopy : CursorMove);
    }
}

void TTrackRoll::ScrollTimer(int32_t, int32_t y)
{
    if (!Host || (DragMode != 7 && DragMode != 9))
        return;
    const int visible = height() / RowPixels + 1;
    int rows = 0;
    // Scrolls two rows at a time, or one when only one is left: from 2 to 1, from 3 also to 1.
    if (y < 0 && FirstRow >= 2)
        rows = FirstRow == 2 ? -1 : -2;
    else if (y > height() && FirstRow + visible <= 63)
        rows = FirstRow + visible == 63 ? 1 : 2;
    if (rows == 0)
        return;
    // Moves the press point along with the rows, because Paint measures the drag offset from it.
    PressY -= rows * RowPixels;
    Host->SetFirstRow(FirstRow + rows);
}

void TTrackRoll::MouseMoveMode0(int32_t x, int32_t)
{
    // The y position is ignored, so the pointer may leave the row during a fader drag.
    if (ButtonDown && PressedColumn == colFader)
        SetPressedVolume(VolumeFromX(x));
}

void TTrackRoll::MouseMoveMode6(int32_t x, int32_t y) { MouseMoveMode7(x, y); }
void TTrackRoll::MouseMoveMode8(int32_t x, int32_t y) { MouseMoveMode9(x, y); }

void TTrackRoll::MouseMoveMode7(int32_t, int32_t)
{
    // Ctrl switches between moving and copying while the drag runs.
    if (CtrlHeld())
        DragMode = 9;
    FDragFrames = true;
    SetCursorNumber(DragMode == 9 ? CursorCopy : CursorMove);
    RepaintAll();
}

// Counterpart of MouseMoveMode7: letting go of Ctrl turns the copy back into a move.
void TTrackRoll::MouseMoveMode9(int32_t, int32_t)
{
    if (!CtrlHeld())
        DragMode = 7;
    FDragFrames = true;
    SetCursorNumber(DragMode == 9 ? CursorCopy : CursorMove);
    RepaintAll();
}

// Acts on the track that was pressed, wherever the button is let go. MouseUpPlain has already
// checked Song and Host.
void TTrackRoll::ReleaseControl(int32_t x, int32_t)
{
    const int nr = PressedTrack;
    switch (PressedColumn) {
    case colNumber: Host->TrackCommand(tcOnOff, nr); break;
    case colFader: SetPressedVolume(VolumeFromX(x)); [[fallthrough]];
    case colVolumeStep:
        if (PressedVolume >= 0)
            Host->SetTrackVolume(nr, PressedVolume);
        Host->TrackCommand(tcVolumeChanged, nr);
        break;
    case colSolo: Host->TrackCommand(Song->SoloTrack == nr ? tcUnsolo : tcSolo, nr); break;
    case colMute: Host->TrackCommand((Song->Track(nr)->Condition & NTC_SoloHide) ? tcToggleMute : tcMute, nr); break;
    case colBoost:
        Host->TrackCommand((Song->Track(nr)->Condition & NTC_BoostTrack) ? tcBoostOff : tcBoostOn, nr);
        break;
    case colName: Host->UpdateTrackToolIfShown(ListsTrack(HoverTrack), HoverTrack); break;
    default: break;
    }
}

void TTrackRoll::OpenChannelPicker(int trackNr)
{
    TTrackHeader& t = *Song->Track(trackNr);
    TMIDIChannel picker(this);
    picker.setFixedSize(ChannelPickerWidth, ChannelPickerHeight);
    // All sixteen channels are allowed unless the library narrows them for this instrument.
    uint16_t mask = 0xFFFF;
    if (const TInstrLib* library = DeviceLibrary())
        mask = library->GetChannelMaskForInstrDef(*t.Instrument);
    picker.SetEnabledChannels(mask);
    picker.SetChannel(t.MidiChannel);
    picker.move(QCursor::pos() - QPoint(0, ChannelPickerHeight + 20));
    // The picker runs its own event loop, in which the song may change, so t is used again only if
    // the song still has the same header for this track.
    if (picker.exec() != QDialog::Accepted || !Song || Song->Track(trackNr) != &t)
        return;
    // Recorded before the change, so that undo can bring back the old channel.
    Host->RecordTrackForUndo(trackNr);
    t.MidiChannel = uint8_t(picker.GetChannel());
    Host->TrackCommand(tcChannelChanged, trackNr);
}

void TTrackRoll::MouseUpPlain(int32_t x, int32_t y)
{
    if (!Song || !Host)
        return;
    HitColumn(x, y);
    if (PressedColumn != colNone) {
        ReleaseControl(x, y);
    } else if (HoverColumn > colName && ListsTrack(HoverTrack)) {
        if (x > 99)
            Host->TrackCommand(tcInstrument, HoverTrack);
        else if (x > 82 && x < 99)
            OpenChannelPicker(HoverTrack);
        Host->UpdateTrackToolIfShown(true, HoverTrack);
    } else {
        Host->UpdateTrackToolIfShown(ListsTrack(HoverTrack), HoverTrack);
    }
    // Cleared only now, since ReleaseControl reads them.
    PressedColumn = colNone;
    PressedTrack = -1;
    PressedVolume = -1;
    RepaintAll();
}

void TTrackRoll::MouseUpMode7(int32_t, int32_t y)
{
    FDragFrames = false;
    RepaintAll();
    const int source = PressedTrack;
    const int target = TrackAtY(y);
    PressedColumn = colNone;
    PressedTrack = -1;
    HoverColumn = colNone;
    // A drop on the track's own row does nothing. LastDragMode 9 asks for a copy, other values for
    // a move.
    if (Host && source >= 1 && source != target)
        Host->MoveCopyTrack(source, target, LastDragMode == 9);
}

void TTrackRoll::MouseUpMode9(int32_t x, int32_t y) { MouseUpMode7(x, y); }

void TTrackRoll::DoubleClickUp(int32_t x, int32_t)
{
    if (!Song || !Host || x > 146)
        return;
    DeselectAllTracks();
    SelectTrack(HoverTrack, false, true);
    Host->EditTrackProperties(HoverTrack, Song->Track(HoverTrack)->IsUnusedSlot());
}

void TTrackRoll::CallMouseRUp(int32_t x, int32_t y)
{
    if (!Song || !Host)
        return;
    // Ends the upward stepping that MouseDown began; the final volume reaches Host before the
    // command that announces it.
    if (PressedColumn == colVolumeStep) {
        if (PressedVolume >= 0)
            Host->SetTrackVolume(PressedTrack, PressedVolume);
        Host->TrackCommand(tcVolumeChanged, PressedTrack);
    } else if (HoverColumn <= colInstrument) {
        DeselectAllTracks();
        // Unlike a left click this also calls TrackSelected, and the selection is in place before
        // the menu opens.
        SelectTrack(HoverTrack, true, true);
        Host->ShowTrackMenu(HoverTrack, mapToGlobal(QPoint(x, y)));
    }
    PressedColumn = colNone;
    PressedTrack = -1;
    PressedVolume = -1;
}
