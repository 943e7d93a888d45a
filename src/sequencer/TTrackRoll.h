#pragma once
// The arrangement's track list: one row of 19 pixels per track beside the
// part area's row, with the track's number, name, channel, mute and solo
// marks and an activity meter.  A press on the row selects the track, on
// the M or S cell mutes or solos it; a right press asks the host for the
// track menu.  Selection lives in the song's track flags.

#include "sequencer/TFirstWindow.h"

#include <array>
#include <cstdint>

class TTrackRollHost {
public:
    virtual ~TTrackRollHost() = default;
    virtual void TrackSelected(int trackNr) = 0;
    // A track command of the tape view (its tc* codes).
    virtual void TrackCommand(int command, int trackNr) = 0;
    virtual void ShowTrackMenu(int trackNr, QPoint globalPos) = 0;
};

class TTrackRoll : public TFirstWindow {
    Q_OBJECT
public:
    static constexpr int32_t RowPixels = 19;
    static constexpr int LastTrack = 64;
    static constexpr int MeterSteps = 100;
    // Column edges from the left.
    static constexpr int NumberRight = 22;
    static constexpr int NameLeft = 26;
    static constexpr int ChannelLeft = 168;
    static constexpr int MuteLeft = 192;
    static constexpr int SoloLeft = 210;
    static constexpr int MeterLeft = 228;
    static constexpr int CellWidth = 16;

    explicit TTrackRoll(QWidget* owner);

    void SetHost(TTrackRollHost* host) { Host = host; }
    void SetFirstRow(int row);
    int GetFirstRow() const { return FirstRow; }
    int TrackAtY(int32_t y) const;

    void SelectTrack(int trackNr);
    void DeselectTrack(int trackNr);
    void RedrawTrackRow(int trackNr);
    void SetLevel(int trackNr, int level);
    void DecayLevels();
    void ClearLevels();
    int Level(int trackNr) const;

    // Whether the row shows the track's settings: a used slot, and the
    // record track once it holds parts.  What the row shows of them.
    bool ListsTrack(int trackNr) const;
    QString NameText(int trackNr) const;
    QString ChannelText(int trackNr) const;

protected:
    void Paint(QPainter& painter) override;
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int32_t x, int32_t y) override;

private:
    QRect RowRect(int trackNr) const;
    void PaintRow(QPainter& painter, int trackNr);

    TTrackRollHost* Host = nullptr;
    int FirstRow = 1;
    std::array<int, LastTrack + 1> FLevels{};
};
