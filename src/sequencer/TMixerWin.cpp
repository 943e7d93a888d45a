/*
 * Shows a scrollable row of mixer strips, one per track, and turns mouse work on them into track
 * values, MIDI controller messages and host commands. The strips are drawn into FBitmap, which
 * Paint copies to the window; while FBitmapValid is set, single strips and meters are updated in
 * place, otherwise EnsureBitmap draws the lot again. A press stores its zone and strip in FZone
 * and FStrip, moves change the value or the pressed button, and the release hands the result to
 * the host through CommitValue or ReleaseButton. Only after that are FZone and FStrip cleared,
 * because both the commit and the drawing read them.
 */
#include "sequencer/TMixerWin.h"

#include "controls/C2_Canvas.h"
#include "controls/QOR_Meters.h"
#include "controls/TMIDIChannel.h"
#include "controls/qor_scl.h"
#include "controls/qor_scl_2.h"
#include "devices/TInstrLib.h"
#include "engine/TMidiEngine.h"
#include "engine/TrackConditions.h"
#include "sequencer/TrackSymbol.h"
#include "shell/TTapeForm.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"

#include <QCursor>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Mixer;

namespace {

constexpr uint32_t MixerWinBackground = 0xD8DEE0;
constexpr uint32_t FaderBack = 0xC3CCD0;
constexpr uint32_t VolumeDigits = 0xFFFF00;
constexpr uint8_t MixerWinControlChange = 0xB0;
// A device reports this number for a controller it lacks; SendControllerValue then sends nothing.
constexpr uint8_t NoController = 255;
constexpr int DrumTrack = 1;
constexpr int InitialSize = 100;
constexpr int CreateWidth = 200;
constexpr int CreateHeight = 400;
constexpr int MeterDecayStep = 20;
constexpr int MeterSegments = 17;
constexpr int ChannelPickerWidth = 152;
constexpr int ChannelPickerHeight = 63;
constexpr int ChannelPickerLift = 20;

// Track commands the mixer sends (their meaning is the tape view's).
constexpr int CmdNone = 1;
constexpr int CmdPanRefresh = 11;
constexpr int CmdChorusRefresh = 12;
constexpr int CmdReverbRefresh = 13;

// Mixer values of a track: pan, reverb, chorus (the order the track keeps).
constexpr int PanSlot = 0, ReverbSlot = 1, ChorusSlot = 2;
// Controller numbers in GetControllerNumbers' order.
constexpr int VolumeNumber = 0, PanNumber = 1, ReverbNumber = 2, ChorusNumber = 3;

// Joins the two orders a knob is known by. They differ by one because volume has a controller
// number but no mixer value: pan is slot 0 but number 1.
struct TKnob {
    int Slot;   // in the track's mixer values
    int Number; // in GetControllerNumbers
    int Kind;   // knob picture
    uint32_t Marker;
    int Top;     // above the bottom edge
    int Refresh; // track command after a change
};
// By knob index: chorus, reverb, pan.
constexpr TKnob Knobs[3] = {
    {ChorusSlot, ChorusNumber, 3, 0x00F5F8, 367, CmdChorusRefresh},
    {ReverbSlot, ReverbNumber, 2, 0x2B89EE, 314, CmdReverbRefresh},
    {PanSlot, PanNumber, 1, 0x174DD9, 258, CmdPanRefresh},
};

// Heights count up from the bottom edge, so the strip keeps its layout when the window height
// changes and the top band takes up the difference. At a height of 400 the band from 381 to 260
// covers y 19 to 140.
struct TBand {
    int From, To; // above the bottom edge; From 0x7FFF: the top
    uint32_t Plain, Selected;
};
constexpr TBand Bands[] = {
    {0x7FFF, 381, 0xD8DEE0, 0xD8DEE0}, {381, 260, 0xABB4B8, 0x7A76B5}, {260, 204, 0xC3CCD0, 0x958DBB},
    {204, 140, 0xD8DEE0, 0xB3AFD7},    {140, 0, 0xC3CCD0, 0x958DBB},
};

const TInstrLib* MixerWinLibrary() { return DeviceLibrary(); }

// The family symbol inside the 24 x 18 instrument button, clear of its edges.
constexpr int InstrumentSymbolPixels = 14;

bool Used(const TTrackHeader& t) { return !t.IsUnusedSlot(); }
bool SwitchedOff(const TTrackHeader& t) { return (t.Condition & NTC_Hide) != 0; }
bool Muted(const TTrackHeader& t) { return (t.Condition & NTC_SoloHide) != 0; }
bool Boosted(const TTrackHeader& t) { return (t.Condition & NTC_BoostTrack) != 0; }

} // namespace

// The image starts small; EnsureBitmap enlarges it when a paint needs more room.
TMixerWin::TMixerWin(QWidget* owner, int left, TMixerHost* host)
    : TFirstWindow(owner, RowHeight), FHost(host), FBitmap(InitialSize, InitialSize, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("MixerWin"));
    setGeometry(left, 0, CreateWidth, CreateHeight);
}

TMixerWin::~TMixerWin() = default;

void TMixerWin::SetSong(TTapeSong* song)
{
    // The image and the meter levels belong to the song being left, so both are dropped before the
    // base takes the new one.
    FBitmapValid = false;
    ResetMeterState();
    TFirstWindow::SetSong(song);
}

TTrackHeader* TMixerWin::TrackAt(int trackNr) const
{
    // Gives null without a song or for a number outside the track range; the callers rely on this
    // as their only range check.
    return Song && TTapeSong::ValidTrack(trackNr) ? Song->Track(trackNr) : nullptr;
}

bool TMixerWin::StripVisible(int trackNr) const
{
    // False for an invalid track as well as for one scrolled out of view, so callers can pass a
    // number such as the solo track untested.
    const int strip = StripOfTrack(trackNr);
    return TTapeSong::ValidTrack(trackNr) && strip >= 1 && strip <= FCount;
}

std::array<uint8_t, 4> TMixerWin::GetControllerNumbers(const TTrackHeader& track)
{
    return GetDeviceMixControllerNumbers(track.Instrument ? track.Instrument->DeviceName : std::string());
}

// ---- size and scrolling

void TMixerWin::SetBoundsAndCount(int left, int top, int width, int height)
{
    FCount = StripCountFor(width);
    // After widening, the first strip moves left so that the last strip does not run past the last
    // track.
    if (FFirst + FCount > TrackCount)
        FFirst = TrackCount - FCount;
    // Comes after FFirst and FCount are set, since MeterReset works on the strips that are in view
    // by then.
    MeterReset();
    FBitmapValid = false;
    setGeometry(left, top, std::max(width, 0), std::max(height, 0));
    RepaintAll();
}

void TMixerWin::ScrollRight()
{
    // Near the end the step gets shorter: the last position is the one where the right-most strip
    // shows the last track.
    FFirst = std::min(FFirst + ScrollStrips, TrackCount - FCount);
    MeterReset();
    FBitmapValid = false;
    RepaintAll();
}

void TMixerWin::ScrollLeft()
{
    FFirst = std::max(FFirst - ScrollStrips, 0);
    MeterReset();
    FBitmapValid = false;
    RepaintAll();
}

// ---- painting

void TMixerWin::EnsureBitmap()
{
    const qreal dpr = devicePixelRatioF();
    // The image is measured in device pixels: a window of 200 x 400 at a ratio of 1.5 needs 300 x
    // 600.
    const QSize need(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr)));
    if (FBitmap.width() < need.width() || FBitmap.height() < need.height() || FBitmap.devicePixelRatio() != dpr) {
        // The image only grows, so shrinking the window and widening it again needs no new one. A
        // new image has no contents, hence the cleared flag.
        FBitmap = QImage(need.expandedTo(FBitmap.size()), QImage::Format_RGB32);
        FBitmap.setDevicePixelRatio(dpr);
        FBitmapValid = false;
    }
    if (FBitmapValid)
        return;
    FBitmap.fill(ColourOfWord(MixerWinBackground));
    if (Song) {
        QPainter p(&FBitmap);
        C2::PreparePainter(p);
        for (int n = 1; n <= FCount; ++n)
            DrawStripInto(p, n);
    }
    FBitmapValid = true;
}

void TMixerWin::Paint(QPainter& painter)
{
    if (!Song) {
        painter.fillRect(rect(), ColourOfWord(MixerWinBackground));
        return;
    }
    EnsureBitmap();
    painter.drawImage(QPoint(0, 0), FBitmap);
}

void TMixerWin::DrawStrip(int strip)
{
    if (strip < 1 || strip > FCount)
        return;
    // With an invalid image drawing one strip would be wasted; the repaint below leads to
    // EnsureBitmap, which draws them all.
    if (FBitmapValid) {
        QPainter p(&FBitmap);
        C2::PreparePainter(p);
        DrawStripInto(p, strip);
    }
    RepaintRect(QRect(StripLeft(strip), 0, StripWidth, height()));
}

void TMixerWin::DrawStripInto(QPainter& p, int strip)
{
    const int trackNr = TrackOfStrip(strip);
    TTrackHeader* t = TrackAt(trackNr);
    if (!t)
        return;
    const int H = height();
    const int L = StripLeft(strip);
    const int R = strip * StripWidth - 1;
    const bool used = Used(*t);
    const bool selected = used && t->Selected;
    for (const TBand& b : Bands) {
        const int top = b.From == 0x7FFF ? 0 : H - b.From;
        C2::Fill(p, ColourOfWord(selected ? b.Selected : b.Plain), L, top, L + StripWidth, H - b.To);
    }
    // Drawing has a side effect here: a selected track becomes the current one, which MeterInput
    // uses. With several selected tracks in view the last one drawn wins.
    if (selected)
        FCurrentTrack = trackNr;
    C2::Polyline(p, C2::BtnHighlight, {{L, H}, {L, 0}, {L + StripWidth, 0}});
    if (used)
        C2::Fill(p, ColourOfWord(t->FamilyColorNr), L + 1, H - 391, R, H - 381);

    const bool solo = used && Song->SoloTrack == trackNr;
    // A button looks pressed while FZone and FStrip name it and the mouse button is down, so the
    // mouse handlers set both fields before they redraw a strip. An unused track gets blank
    // captions.
    const auto button = [&](int zone, const QString& caption, bool down) {
        const TZoneBounds& z = ZoneBounds(zone);
        const bool pressed = FZone == zone && FStrip == strip && ButtonDown;
        DrawSkinButton(p, L + 9, H - z.HeightHigh, 24, 18, used ? caption : QString(), false, pressed,
                       used && (down || pressed), true);
    };
    button(zSolo, QStringLiteral("s"), solo);
    if (used)
        for (const TKnob& k : Knobs) {
            const TMixerValue& v = t->MixerValues[size_t(k.Slot)];
            DrawRotaryButton(p, L + 2, H - k.Top, k.Kind, v.Value, v.Static == 0, false, false, selected, QColor(),
                             ColourOfWord(k.Marker));
        }

    // The meter is painted empty here; its bar is drawn only by MeterRaise and MeterDecay.
    VertMeterClear(p, L + 27, H - 78);
    C2::Rectangle(p, C2::BtnShadow, Qt::black, L + 6, H - 94, L + 34, H - 81);
    C2::Polyline(p, C2::BtnHighlight, {{L + 6, H - 81}, {L + 34, H - 81}, {L + 34, H - 94}});
    DrawFader(p, L + 6, H - 78, ColourOfWord(FaderBack), true, false, t->CurrentVolume, 53, 18);
    DrawLEDNumber(p, L + 10, H - 91, ColourOfWord(VolumeDigits), Qt::black, 3, nb_zero, t->CurrentVolume);

    button(zBoost, QStringLiteral("b"), Boosted(*t));
    button(zMute, QStringLiteral("m"), Muted(*t));
    // MIDI channels are stored from 0 and shown from 1, so a stored 9 reads "10".
    button(zChannel, t->TrackType == DrumTrack ? QStringLiteral("D") : QString::number(t->MidiChannel + 1), selected);
    {
        // Drawn apart from the other buttons because it has its own size and shows the track
        // number even for an unused track.
        const TZoneBounds& z = ZoneBounds(zOn);
        const bool pressed = FZone == zOn && FStrip == strip && ButtonDown;
        DrawSkinButton(p, L + 4, H - z.HeightHigh, 32, 17, QString::number(trackNr), false, pressed,
                       (used && !SwitchedOff(*t)) || pressed, true);
    }
    QPixmap glyph;
    // The image's pixel ratio goes along so that the symbol is made at the resolution it is drawn
    // at. An unused track keeps an empty pixmap.
    if (used)
        glyph = TrackInstrumentSymbol(*t, InstrumentSymbolPixels, p.device() ? p.device()->devicePixelRatioF() : 1.0);
    const TZoneBounds& z = ZoneBounds(zInstrument);
    DrawSkinGlyphButton(p, L + 9, H - z.HeightHigh, 24, 18, glyph, false, false, selected);
}

void TMixerWin::RedrawStrip(int trackNr, bool clearCurrent, bool all)
{
    if (all) {
        RedrawAllStrips();
        return;
    }
    // Has to come before the drawing: DrawStripInto makes the track current again if it is still
    // selected.
    if (clearCurrent && trackNr == FCurrentTrack)
        FCurrentTrack = -1;
    if (StripVisible(trackNr))
        DrawStrip(StripOfTrack(trackNr));
}

void TMixerWin::RedrawAllStrips()
{
    for (int n = 1; n <= FCount; ++n)
        DrawStrip(n);
}

void TMixerWin::RedrawFaderOfTrack(int trackNr)
{
    if (StripVisible(trackNr))
        DrawStrip(StripOfTrack(trackNr));
}

void TMixerWin::RedrawKnobOfController(int trackNr, int controller)
{
    TTrackHeader* t = TrackAt(trackNr);
    if (!t || !StripVisible(trackNr))
        return;
    // The controller number is compared with those of the three knobs on the track's device.
    // Volume is not among them, so a volume controller normally redraws nothing here. One match is
    // enough, since the whole strip is drawn.
    const auto numbers = GetControllerNumbers(*t);
    for (const TKnob& k : Knobs)
        if (numbers[size_t(k.Number)] == controller) {
            DrawStrip(StripOfTrack(trackNr));
            return;
        }
}

void TMixerWin::SetCurrentTrack(int trackNr)
{
    const int old = FCurrentTrack;
    FCurrentTrack = -1;
    if (StripVisible(old))
        DrawStrip(StripOfTrack(old));
    if (trackNr == -1)
        return;
    // Set only after the old strip is drawn, because that drawing may itself write FCurrentTrack
    // while the old track is still selected.
    FCurrentTrack = trackNr;
    if (StripVisible(trackNr))
        DrawStrip(StripOfTrack(trackNr));
}

QRect TMixerWin::MeterRect(int strip) const
{
    const int H = height();
    // Has to match the offsets 27 and 78 given to the meter drawing calls, or the repaint would
    // miss part of the bar. At a height of 400 it covers 53 lines from y 322.
    return QRect(StripLeft(strip) + 27, H - 78, 8, 53);
}

QRect TMixerWin::ZoneRect(int strip, int zone) const
{
    const TZoneBounds& z = ZoneBounds(zone);
    const int H = height();
    // HeightHigh is the upper edge, as zone heights count from the bottom.
    return QRect(StripLeft(strip) + z.XLow, H - z.HeightHigh, z.XHigh - z.XLow, z.HeightHigh - z.HeightLow);
}

// ---- meters

int TMixerWin::MeterLevel(int trackNr) const
{
    return TTapeSong::ValidTrack(trackNr) ? FMeterLevel[size_t(trackNr)] : 0;
}

int TMixerWin::MeterDrawnLevel(int trackNr) const
{
    return TTapeSong::ValidTrack(trackNr) ? FMeterDrawn[size_t(trackNr)] : 0;
}

void TMixerWin::ResetMeterState()
{
    // Clears the levels of all tracks without painting, unlike MeterReset, which handles the
    // strips in view and empties their bars too.
    FMeterLevel.fill(0);
    FMeterDrawn.fill(0);
}

void TMixerWin::MeterRaise(int trackNr, int level)
{
    TTrackHeader* t = TrackAt(trackNr);
    // A level can only go up here; equal or lower ones are ignored and MeterDecay brings the bar
    // down. Tracks out of view are not followed.
    if (!t || !StripVisible(trackNr) || level <= FMeterLevel[size_t(trackNr)])
        return;
    FMeterLevel[size_t(trackNr)] = level;
    const int strip = StripOfTrack(trackNr);
    if (FBitmapValid) {
        QPainter p(&FBitmap);
        C2::PreparePainter(p);
        int drawn = FMeterDrawn[size_t(trackNr)];
        VertMeterRaise(p, StripLeft(strip) + 27, height() - 78, !SwitchedOff(*t) && !Muted(*t), level, drawn);
    }
    FMeterDrawn[size_t(trackNr)] = level;
    RepaintRect(MeterRect(strip));
}

void TMixerWin::MeterInput(int level)
{
    // Input shows on track 1 and on the current track. If track 1 is the current one, the second
    // call finds the level already reached and does nothing.
    MeterRaise(1, level);
    if (FCurrentTrack != -1)
        MeterRaise(FCurrentTrack, level);
}

void TMixerWin::MeterDecay()
{
    for (int strip = 1; strip <= FCount; ++strip) {
        const int trackNr = TrackOfStrip(strip);
        if (!TTapeSong::ValidTrack(trackNr) || FMeterLevel[size_t(trackNr)] <= 0)
            continue;
        int& level = FMeterLevel[size_t(trackNr)];
        // The level before the step is kept so that VertMeterFall gets both the old and the new
        // one. A level of 50 falls to 30, 10 and then 0.
        FMeterDrawn[size_t(trackNr)] = level;
        level = level <= MeterDecayStep ? 0 : level - MeterDecayStep;
        if (FBitmapValid) {
            QPainter p(&FBitmap);
            C2::PreparePainter(p);
            int drawn = FMeterDrawn[size_t(trackNr)];
            VertMeterFall(p, StripLeft(strip) + 27, height() - 78, level, drawn);
        }
        RepaintRect(MeterRect(strip));
    }
}

void TMixerWin::MeterReset()
{
    for (int strip = 1; strip <= FCount; ++strip) {
        const int trackNr = TrackOfStrip(strip);
        if (!TTapeSong::ValidTrack(trackNr))
            continue;
        FMeterLevel[size_t(trackNr)] = 0;
        FMeterDrawn[size_t(trackNr)] = 0;
        if (FBitmapValid) {
            QPainter p(&FBitmap);
            C2::PreparePainter(p);
            VertMeterClear(p, StripLeft(strip) + 27, height() - 78);
        }
        RepaintRect(MeterRect(strip));
    }
}

// ---- input

int TMixerWin::HitTest(int x, int y, bool store)
{
    // f counts tracks from 0. With FFirst at 8, a point in the third strip gives f = 2 + 8 = 10,
    // so track 11, and FStrip becomes 11 - 8 = 3.
    const int f = x / StripWidth + FFirst;
    const int trackNr = f + 1;
    int zone = zNone;
    // The sign test is needed because integer division rounds towards zero and would put a small
    // negative x in the first strip.
    TTrackHeader* t = x >= 0 ? TrackAt(trackNr) : nullptr;
    // Unused tracks do not react to the mouse, except track 1. A point above the window counts as
    // its top edge.
    if (t && f >= 0 && f < TrackCount && (Used(*t) || trackNr == 1))
        zone = ZoneAt(x % StripWidth, height() - std::max(y, 0));
    // Moves and releases pass false to ask what is under the pointer without losing the pressed
    // zone.
    if (store) {
        FZone = zone;
        FStrip = zone == zNone ? -1 : trackNr - FFirst;
    }
    return zone;
}

void TMixerWin::LookUpPort()
{
    // The port stays -1 unless the instrument resolves to an instrument or a drum set with a
    // device; SendControllerValue sends nothing for -1.
    FPort = -1;
    TTrackHeader* t = TrackAt(TrackOfStrip(FStrip));
    if (!t || !t->Instrument || !MixerWinLibrary())
        return;
    ResolvedInstrument r;
    const int result = MixerWinLibrary()->ResolveInstrDef(*t->Instrument, r);
    if ((result == rrInstrument || result == rrDrumSet) && r.Device)
        FPort = r.Device->DevPort;
}

bool TMixerWin::SetKnobFromX(int x)
{
    TTrackHeader* t = TrackAt(TrackOfStrip(FStrip));
    const int knob = KnobIndexOfZone(FZone);
    if (!t || knob < 0)
        return false;
    // A port on every press, so a drag from the current value sends too.
    if (FPort == -1)
        LookUpPort();
    TMixerValue& v = t->MixerValues[size_t(Knobs[knob].Slot)];
    const int value = KnobValueAt(x - StripLeft(FStrip));
    // The result tells MouseMoveMode0 whether to send, so a drag that stays on one value sends no
    // repeated messages.
    if (value == v.Value)
        return false;
    v.Value = uint8_t(value);
    // The first change of a value that had no event marks it static. Once NoEvent is cleared,
    // later changes leave Static alone.
    if (v.NoEvent)
        v.Static = 1;
    v.NoEvent = 0;
    DrawStrip(FStrip);
    return true;
}

bool TMixerWin::SetVolumeFromY(int y)
{
    TTrackHeader* t = TrackAt(TrackOfStrip(FStrip));
    if (!t)
        return false;
    const int value = FaderValueAt(height(), y);
    if (value == t->CurrentVolume)
        return false;
    // Only the track header changes during the drag; the host hears of the volume in CommitValue
    // on release.
    t->CurrentVolume = uint8_t(value);
    DrawStrip(FStrip);
    return true;
}

void TMixerWin::StepValue(int zone, int delta)
{
    TTrackHeader* t = TrackAt(TrackOfStrip(FStrip));
    if (!t)
        return;
    if (zone == zVolumeValue) {
        t->CurrentVolume = uint8_t(std::clamp(int(t->CurrentVolume) + delta, 0, MaxValue));
        return;
    }
    const int knob = KnobIndexOfZone(zone);
    if (knob < 0)
        return;
    TMixerValue& v = t->MixerValues[size_t(Knobs[knob].Slot)];
    // A stored value above MaxValue counts as 0, so a step up from it gives 1 and a step down
    // gives 0.
    const int current = v.Value > MaxValue ? 0 : v.Value;
    const int value = std::clamp(current + delta, 0, MaxValue);
    if (value == v.Value)
        return;
    v.Value = uint8_t(value);
    if (v.NoEvent)
        v.Static = 1;
    v.NoEvent = 0;
}

void TMixerWin::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y)
{
    TFirstWindow::MouseDown(button, shift, x, y);
    // Forgets the port of the previous press, which may have been on a track with another device.
    FPort = -1;
    if (!Song)
        return;
    setFocus();
    const int zone = HitTest(x, y, true);
    if (zone == zNone)
        return;
    if (button == Qt::RightButton) {
        // On a value field the right button counts up and the left one down. Drag modes 15 and 14
        // carry that direction to HoldTimer.
        if (IsValueField(zone)) {
            StepValue(zone, +1);
            DrawStrip(FStrip);
            StartHoldTimer(FirstRepeatMs);
            SetDragMode(15);
        }
        return;
    }
    if (button != Qt::LeftButton)
        return;
    if (IsKnob(zone)) {
        // The port is looked up before the value changes, so that the following moves and the
        // release can send.
        LookUpPort();
        SetKnobFromX(x);
    } else if (IsValueField(zone)) {
        StepValue(zone, -1);
        DrawStrip(FStrip);
        StartHoldTimer(FirstRepeatMs);
        SetDragMode(14);
    } else if (zone == zFader) {
        SetVolumeFromY(y);
    } else {
        DrawStrip(FStrip);
    }
}

void TMixerWin::HoldTimer()
{
    // The range test relies on the knob and value zones lying next to each other in the zone
    // order.
    const bool valueZone = (FZone >= zChorusKnob && FZone <= zPanValue) || FZone == zVolumeValue;
    if (!valueZone || FStrip < 1 || (DragMode != 14 && DragMode != 15))
        return;
    StepValue(FZone, DragMode == 14 ? -1 : +1);
    DrawStrip(FStrip);
    // The first repeat waits longer; later ones come faster.
    if (!IsHoldTimerOn() || FHoldInterval != RepeatMs) {
        // The timer is restarted once per press: FHoldInterval then equals RepeatMs and stays so
        // until a release sets it back.
        StopHoldTimer();
        StartHoldTimer(RepeatMs);
        FHoldInterval = RepeatMs;
    }
}

void TMixerWin::MouseMoveMode0(int32_t x, int32_t y)
{
    if (!Song || FStrip < 1)
        return;
    // A knob or the fader keeps following the pointer after it has left the zone, since the
    // pressed zone is tested and not the one below the pointer.
    if (IsKnob(FZone)) {
        if (SetKnobFromX(x))
            SendControllerValue();
        return;
    }
    if (FZone == zFader) {
        SetVolumeFromY(y);
        return;
    }
    const int oldZone = FZone, oldStrip = FStrip;
    const int zone = HitTest(x, y, false);
    if (zone == oldZone)
        return;
    // Sliding to another zone moves the press there. Both fields are set first, so that drawing
    // the old strip releases its button and drawing the new one presses it.
    FZone = zone;
    FStrip = x / StripWidth + 1;
    DrawStrip(oldStrip);
    if (FStrip != oldStrip)
        DrawStrip(FStrip);
}

void TMixerWin::SendControllerValue()
{
    TTrackHeader* t = TrackAt(TrackOfStrip(FStrip));
    const int knob = KnobIndexOfZone(FZone);
    TMidiEngine* engine = FHost ? FHost->MixerEngine() : nullptr;
    if (!t || knob < 0 || FPort == -1 || !engine)
        return;
    const uint8_t number = GetControllerNumbers(*t)[size_t(Knobs[knob].Number)];
    if (number == NoController)
        return;
    const uint8_t value = t->MixerValues[size_t(Knobs[knob].Slot)].Value;
    // The status byte is the control change code plus the channel, so a stored channel 9 gives
    // 0xB9. The value is capped because a stored one may exceed MaxValue.
    engine->EngineSendShort(FPort, uint8_t(MixerWinControlChange + (t->MidiChannel & 0x0F)), number,
                            uint8_t(std::min<int>(value, MaxValue)));
}

void TMixerWin::MouseUpPlain(int32_t x, int32_t y)
{
    const int trackNr = TrackOfStrip(FStrip);
    if (Song && FStrip >= 1) {
        const bool valueZone = (FZone >= zChorusKnob && FZone <= zPanValue) || FZone == zVolumeValue || FZone == zFader;
        // Knobs, value fields and the fader commit whatever was reached, wherever the pointer is.
        // A button acts on the zone under the pointer at release, so letting go outside the zones
        // does nothing.
        if (valueZone)
            CommitValue(trackNr);
        else
            ReleaseButton(trackNr, HitTest(x, y, false));
    }
    // The strip number is saved so that the fields can be cleared before the last drawing, which
    // then shows no pressed button.
    const int strip = FStrip;
    FPort = -1;
    FZone = zNone;
    FStrip = -1;
    FHoldInterval = FirstRepeatMs;
    if (strip >= 1)
        DrawStrip(strip);
}

void TMixerWin::ReleaseButton(int trackNr, int zone)
{
    TTrackHeader* t = TrackAt(trackNr);
    if (!t || !FHost)
        return;
    // Boost, mute and solo need a used track. The other buttons also work on an unused one, which
    // HitTest lets through only for track 1.
    const bool empty = t->IsUnusedSlot();
    switch (zone) {
    case zBoost:
        if (!empty)
            FHost->MixerTrackCommand(Boosted(*t) ? tcBoostOff : tcBoostOn, trackNr, true);
        break;
    case zMute:
        if (!empty)
            FHost->MixerTrackCommand(tcMute, trackNr, true);
        break;
    case zSolo:
        if (!empty)
            FHost->MixerTrackCommand(Song->SoloTrack == trackNr ? tcUnsolo : tcSolo, trackNr, true);
        break;
    case zInstrument:
        DrawStrip(StripOfTrack(trackNr));
        FHost->MixerTrackCommand(tcInstrument, trackNr, true);
        break;
    case zChannel:
        // Drawn before ChooseChannel, which does not return until its dialog is closed.
        DrawStrip(StripOfTrack(trackNr));
        ChooseChannel(trackNr);
        break;
    case zOn:
        DrawStrip(StripOfTrack(trackNr));
        // The soloed track is not switched on or off here; the host gets CmdNone for it and the
        // current track stays as it is.
        if (Song->SoloTrack == trackNr) {
            FHost->MixerTrackCommandAtPosition(CmdNone, trackNr);
            break;
        }
        if (StripVisible(Song->SoloTrack))
            DrawStrip(StripOfTrack(Song->SoloTrack));
        FHost->MixerTrackCommandAtPosition(tcOnOff, trackNr);
        SetCurrentTrack(trackNr);
        break;
    default: break;
    }
}

void TMixerWin::CallMouseRUp(int32_t, int32_t)
{
    // CommitValue ignores zones without a value, so a release through this path never triggers a
    // button.
    if (Song && FStrip >= 1)
        CommitValue(TrackOfStrip(FStrip));
    const int strip = FStrip;
    FPort = -1;
    FZone = zNone;
    FStrip = -1;
    FHoldInterval = FirstRepeatMs;
    if (strip >= 1)
        DrawStrip(strip);
}

void TMixerWin::CommitValue(int trackNr)
{
    TTrackHeader* t = TrackAt(trackNr);
    if (!t || !FHost)
        return;
    // Works from FZone and FStrip as the press left them, so it has to run before they are
    // cleared. A knob value goes to the host, then to the device, and then its refresh command
    // follows.
    const auto numbers = GetControllerNumbers(*t);
    const int knob = KnobIndexOfZone(FZone);
    if (knob >= 0) {
        const TKnob& k = Knobs[knob];
        FHost->MixerSetTrackCtrl(trackNr, numbers[size_t(k.Number)], t->MixerValues[size_t(k.Slot)].Value);
        SendControllerValue();
        FHost->MixerTrackCommand(k.Refresh, trackNr, false);
        SetCurrentTrack(trackNr);
    } else if (FZone == zVolumeValue || FZone == zFader) {
        const int volume = t->CurrentVolume;
        // Volume goes to the host alone, without a message sent from here.
        FHost->MixerSetTrackCtrl(trackNr, numbers[VolumeNumber], volume);
        FHost->MixerTrackCommand(tcVolumeChanged, trackNr, true);
        SetCurrentTrack(trackNr);
    }
}

// ---- channel

int TMixerWin::PickChannel(int current, uint16_t enabledMask)
{
    TMIDIChannel picker(this);
    const QPoint at = QCursor::pos();
    picker.setGeometry(at.x(), at.y() - ChannelPickerLift, ChannelPickerWidth, ChannelPickerHeight);
    picker.SetChannel(current);
    picker.SetEnabledChannels(enabledMask);
    // A dismissed dialog gives -1, which cannot be mistaken for channel 0.
    if (picker.exec() != QDialog::Accepted)
        return -1;
    return picker.GetChannel();
}

void TMixerWin::ChooseChannel(int trackNr)
{
    TTrackHeader* t = TrackAt(trackNr);
    if (!t)
        return;
    // Without an instrument or a device library all 16 channels can be picked.
    const uint16_t mask =
        t->Instrument && MixerWinLibrary() ? MixerWinLibrary()->GetChannelMaskForInstrDef(*t->Instrument) : 0xFFFF;
    const int picked = PickChannel(t->MidiChannel, mask);
    // The picker's loop may have seen the song leave the mixer.
    if (picked < 0 || TrackAt(trackNr) != t)
        return;
    // An undo step only for a change.
    if (picked == t->MidiChannel)
        return;
    // The undo step comes before the assignment, while the header still holds the old channel.
    // FHost is not tested here because ReleaseButton has done so.
    FHost->MixerChannelUndo(trackNr);
    t->MidiChannel = uint8_t(picked);
    DrawStrip(StripOfTrack(trackNr));
    FHost->MixerTrackCommand(tcChannelChanged, trackNr, true);
}
