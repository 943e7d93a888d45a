#pragma once
// The mixer view of the global pane: one strip of 40 pixels per track with
// the chorus, reverb and pan knobs and their values, Boost, Mute and Solo,
// the instrument and channel buttons, the volume read-out and fader, a
// level meter and the track-number button that switches the track on and
// off.  Painted into an off-screen picture strip by strip; the meters,
// fed every 180 ms while playing, repaint only their own segments.
//
// The mixer changes the song only through its host: values are stored with
// undo at release (one step per drag), switches are the tape view's track
// commands.  While a knob is dragged its value also goes out at once as a
// control change.  Main thread only.

#include "sequencer/MixerGeometry.h"
#include "sequencer/TFirstWindow.h"

#include <QImage>

#include <array>
#include <cstdint>

class TMidiEngine;
class TTrackHeader;

// What the mixer asks of the pane that holds it.
class TMixerHost {
public:
    virtual ~TMixerHost() = default;
    virtual void MixerTrackCommand(int command, int trackNr, bool flag) = 0;
    virtual void MixerTrackCommandAtPosition(int command, int trackNr) = 0;
    virtual void MixerSetTrackCtrl(int trackNr, int controller, int value) = 0;
    virtual void MixerChannelUndo(int trackNr) = 0;
    // None when no engine runs.
    virtual TMidiEngine* MixerEngine() const = 0;
};

class TMixerWin : public TFirstWindow {
    Q_OBJECT
public:
    static constexpr int RowHeight = 19;
    static constexpr int FirstRepeatMs = 180;
    static constexpr int RepeatMs = 100;

    TMixerWin(QWidget* owner, int left, TMixerHost* host);
    ~TMixerWin() override;

    void SetSong(TTapeSong* song) override;
    void SetBoundsAndCount(int left, int top, int width, int height);
    void ScrollRight();
    void ScrollLeft();

    // ---- meters, levels 0..127
    void MeterRaise(int trackNr, int level);
    void MeterInput(int level);
    void MeterDecay();
    void MeterReset();

    // ---- redraws
    void RedrawStrip(int trackNr, bool clearCurrent, bool all);
    void RedrawAllStrips();
    void RedrawFaderOfTrack(int trackNr);
    void RedrawKnobOfController(int trackNr, int controller);
    void SetCurrentTrack(int trackNr);

    // Volume, pan, reverb and chorus controller numbers of the track.
    static std::array<uint8_t, 4> GetControllerNumbers(const TTrackHeader& track);

    int FirstTrackOffset() const { return FFirst; }
    int StripCount() const { return FCount; }
    int CurrentTrack() const { return FCurrentTrack; }
    int PressedZone() const { return FZone; }
    int PressedStrip() const { return FStrip; }
    int OutputPort() const { return FPort; }
    // The track a strip (1-based) shows.
    int TrackOfStrip(int strip) const { return FFirst + strip; }
    // The zone under a point; with store it becomes the pressed one.
    int HitTest(int x, int y, bool store);
    // The window rectangle of the track's meter, or of a zone of a strip.
    QRect MeterRect(int strip) const;
    QRect ZoneRect(int strip, int zone) const;

    // Meter levels of a track: raised level and the level drawn last.
    int MeterLevel(int trackNr) const;
    int MeterDrawnLevel(int trackNr) const;

protected:
    void Paint(QPainter& painter) override;
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y) override;
    void HoldTimer() override;
    void HoverMove(int32_t, int32_t) override {}
    void MouseMoveMode0(int32_t x, int32_t y) override;
    void CallMouseRUp(int32_t x, int32_t y) override;
    void MouseUpPlain(int32_t x, int32_t y) override;

    // The channel picker at the pointer: the picked channel, -1 when cancelled.
    virtual int PickChannel(int current, uint16_t enabledMask);

private:
    TTrackHeader* TrackAt(int trackNr) const;
    bool StripVisible(int trackNr) const;
    int StripOfTrack(int trackNr) const { return trackNr - FFirst; }
    int StripLeft(int strip) const { return (strip - 1) * Mixer::StripWidth; }
    void EnsureBitmap();
    void DrawStrip(int strip);
    void DrawStripInto(QPainter& p, int strip);
    void ResetMeterState();

    bool SetKnobFromX(int x);
    bool SetVolumeFromY(int y);
    void StepValue(int zone, int delta);
    void SendControllerValue();
    void LookUpPort();
    void CommitValue(int trackNr);
    void ReleaseButton(int trackNr, int zone);
    void ChooseChannel(int trackNr);

    TMixerHost* FHost;
    int FFirst = 0;
    int FCount = Mixer::StripsBeforeSizing;
    int FZone = Mixer::zNone;
    int FStrip = -1;
    int FCurrentTrack = -1;
    int FPort = -1;
    int FHoldInterval = FirstRepeatMs;
    QImage FBitmap;
    bool FBitmapValid = false;
    // Per track: raised level and drawn level of the meter.
    std::array<int, Mixer::TrackCount + 1> FMeterLevel{};
    std::array<int, Mixer::TrackCount + 1> FMeterDrawn{};
};
