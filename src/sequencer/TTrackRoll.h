#pragma once
// The arrangement's track list: one row of 19 pixels per track with its
// number (switches it on and off), colour, name, MIDI channel, instrument,
// level meter, volume fader and the solo, mute and boost buttons.  A click
// selects the track, and MIDI thru follows it; a drag on the name moves
// the track onto another slot (Ctrl copies); a right click opens the track
// palette.  Selection, mute, solo, boost and volumes live in the song.
//
// Hover frames and drag frames are overlay state painted over the rows;
// a meter tick repaints only the meter cells that changed.

#include "sequencer/TFirstWindow.h"

#include <QRegion>

#include <array>
#include <cstdint>

class TTrackRollHost {
public:
    virtual ~TTrackRollHost() = default;
    // The track was selected with notify: the views highlight it and the
    // part selection goes.
    virtual void TrackSelected(int trackNr) = 0;
    virtual void ShowTrackInViews(int trackNr) = 0;
    // A track command of the tape view (its tc* codes).
    virtual void TrackCommand(int command, int trackNr) = 0;
    // Writes the volume at the play position as one undo step.
    virtual void SetTrackVolume(int trackNr, int volume) = 0;
    // Records the track's settings as one undo step before they change.
    virtual void RecordTrackForUndo(int trackNr) = 0;
    // Opens the track palette at the screen point (-1: an unused slot).
    virtual void ShowTrackMenu(int trackNr, QPoint globalPos) = 0;
    virtual void UpdateTrackToolIfShown(bool used, int trackNr) = 0;
    virtual void EditTrackProperties(int trackNr, bool isNew) = 0;
    virtual void MoveCopyTrack(int source, int target, bool copy) = 0;
    // Auto-scroll during a drag: the new first row.
    virtual void SetFirstRow(int row) = 0;
    virtual void ActivateIfInactive() = 0;
    virtual int32_t PlayPosition() const = 0;
};

class TTrackRoll : public TFirstWindow {
    Q_OBJECT
public:
    static constexpr int32_t RowPixels = 19;
    static constexpr int LastTrack = 64;
    static constexpr int MaxLevel = 127;
    static constexpr int MeterFallStep = 10;
    static constexpr int StepFirstMs = 180;
    static constexpr int StepRepeatMs = 100;
    static constexpr int DragHoldMs = 300;
    // Column codes of a row.
    enum TColumn : int {
        colNone = -1, // the meter area, or an unused slot
        colNumber = 0,
        colName = 1,
        colChannel = 2,
        colInstrument = 3,
        colVolumeStep = 4,
        colFader = 5,
        colSolo = 6,
        colMute = 7,
        colBoost = 8,
    };
    // Where the row's pieces are drawn.
    static constexpr int NumberWidth = 22;
    static constexpr int StripeLeft = 22;
    static constexpr int NameLeft = 27;
    static constexpr int NameWidth = 55;
    static constexpr int ChannelLeft = 82;
    static constexpr int ChannelWidth = 19;
    static constexpr int InstrumentLeft = 101;
    static constexpr int InstrumentWidth = 19;
    // The family symbol inside the instrument button, clear of its edges.
    static constexpr int InstrumentSymbolPixels = 15;
    static constexpr int MeterLeft = 120;
    static constexpr int MeterWidth = 27;
    static constexpr int FaderLeft = 147;
    static constexpr int FaderWidth = 63;
    static constexpr int SoloLeft = 210;
    static constexpr int MuteLeft = 224;
    static constexpr int BoostLeft = 238;
    static constexpr int SmallButtonWidth = 14;
    // The fader's value from x: 0 at 178, 127 at 204.
    static constexpr int FaderZeroX = 178;
    static constexpr int FaderSpan = 26;

    explicit TTrackRoll(QWidget* owner);

    void SetHost(TTrackRollHost* host) { Host = host; }
    void SetSong(TTapeSong* song) override;
    void SetFirstRow(int row);
    int GetFirstRow() const { return FirstRow; }
    int TrackAtY(int32_t y) const;
    // The column under x for the track: the table of the row.
    int ColumnAt(int32_t x, int trackNr) const;
    static int VolumeFromX(int32_t x);

    // Selects the track and lets MIDI thru follow it: an unused slot sends
    // thru nowhere; a used track makes track 1 a copy of it named "RECORD".
    void SelectTrack(int trackNr, bool notify = false, bool showInViews = false);
    void DeselectTrack(int trackNr);
    void DeselectAllTracks();
    int GetLastSelected() const { return LastSelected; }
    void RedrawTrackRow(int trackNr);
    void RedrawFader(int trackNr);
    void DrawSoloMuteBoost();

    // ---- level meters (MIDI values 0..127)
    void RaiseMeter(int trackNr, int level);
    void RaiseMeterWithSelected(int trackNr, int level);
    void MetersFall();
    void ClearMeters();
    int Level(int trackNr) const;
    // Old names the tape view uses.
    void SetLevel(int trackNr, int level) { RaiseMeter(trackNr, level); }
    void DecayLevels() { MetersFall(); }
    void ClearLevels() { ClearMeters(); }

    // What the row shows.
    bool ListsTrack(int trackNr) const;
    QString NameText(int trackNr) const;
    QString ChannelText(int trackNr) const;
    int FaderValue(int trackNr) const;
    // The meter cell of a row, the rectangle a meter tick repaints.
    QRect MeterRect(int trackNr) const;

    int GetHoverColumn() const { return HoverColumn; }
    int GetPressedColumn() const { return PressedColumn; }
    int GetPressedTrack() const { return PressedTrack; }

protected:
    void Paint(QPainter& painter) override;
    void paintEvent(QPaintEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y) override;
    void HoverMove(int32_t x, int32_t y) override;
    void HoldTimer() override;
    void ScrollTimer(int32_t x, int32_t y) override;
    void MouseMoveMode0(int32_t x, int32_t y) override;
    void MouseMoveMode6(int32_t x, int32_t y) override;
    void MouseMoveMode7(int32_t x, int32_t y) override;
    void MouseMoveMode8(int32_t x, int32_t y) override;
    void MouseMoveMode9(int32_t x, int32_t y) override;
    void MouseUpPlain(int32_t x, int32_t y) override;
    void MouseUpMode7(int32_t x, int32_t y) override;
    void MouseUpMode9(int32_t x, int32_t y) override;
    void DoubleClickUp(int32_t x, int32_t y) override;
    void CallMouseRUp(int32_t x, int32_t y) override;

private:
    QRect RowRect(int trackNr) const;
    int RowTop(int trackNr) const { return (trackNr - FirstRow) * RowPixels; }
    void PaintRow(QPainter& painter, int trackNr);
    void PaintMeter(QPainter& painter, int trackNr);
    void HitColumn(int32_t x, int32_t y);
    void StepVolume(int delta);
    void SetPressedVolume(int volume);
    void ThruFollows(int trackNr);
    void ThruToNowhere();
    void ReleaseControl(int32_t x, int32_t y);
    void OpenChannelPicker(int trackNr);

    TTrackRollHost* Host = nullptr;
    int FirstRow = 1;
    std::array<int, LastTrack + 1> FLevels{};
    int HoverColumn = colNone;
    int HoverTrack = 1;
    int PressedColumn = colNone;
    int PressedTrack = -1;
    int LastSelected = -1;
    // The volume the pressed fader shows until it is written.
    int PressedVolume = -1;
    bool FDragFrames = false;
    // What the paint in progress must cover; a meter tick asks for its
    // cells only, and only they are drawn.
    QRegion FPaintRegion;
};
