#pragma once
// The arrangement window: the upper pane of the tape view.  It puts the bar
// ruler above the part area, the track list beside it, scroll bars in bars
// and tracks, the title bar and the buttons that choose, open and close
// the lower pane and the event list.  It carries out what the part area's
// gestures ask (moving and copying parts, new parts) as undo steps handed
// to the tape view, and keeps its view state (top row) in the song.

#include "sequencer/TPartRollHost.h"
#include "sequencer/TRulerHost.h"
#include "sequencer/TTrackRoll.h"
#include "shell/TapeWindows.h"

#include <QFrame>

#include <cstdint>
#include <utility>
#include <vector>

class QAbstractButton;
class QLabel;
class QScrollBar;
class TBarRoll;
class TPartRoll;
class TTapeForm;

class TSequenzerForm : public QFrame,
                       public TArrangementWindow,
                       public TRulerHost,
                       public TPartRollHost,
                       public TTrackRollHost {
    Q_OBJECT
public:
    // Fixed geometry of the window's layout table.
    static constexpr int TrackListWidth = 252;
    static constexpr int PartAreaLeft = 255;
    static constexpr int PartAreaTop = 40;
    static constexpr int RulerHeight = 38;
    static constexpr int BarHeight = 17;
    static constexpr int RightMargin = 274;
    static constexpr int RowHeight = 19;
    static constexpr int GrowBars = 11;
    static constexpr int FollowBars = 16;

    explicit TSequenzerForm(TTapeForm& tape);

    // Zoom codes of the setting: ticks per pixel at 96 ticks per quarter.
    static int32_t ZoomOfCode(int32_t code);
    static int32_t CodeOfZoom(int32_t ticksPerPixel);

    TBarRoll* Ruler() const { return FRuler; }
    TPartRoll* PartArea() const { return FPartArea; }
    TTrackRoll* TrackRoll() const { return FTrackRoll; }
    QScrollBar* HorzScrollbar() const { return FHorz; }
    QScrollBar* VertScrollbar() const { return FVert; }
    void SetFirstRow(int row);

    // TTapeWindow
    QWidget* Widget() override { return this; }
    void SetSong(TTapeSong* song) override;
    void ApplyCaptions() override;
    void ActivateTitle() override;
    void DeactivateTitle() override;
    void MouseWheel(int delta, QPoint globalPos) override;
    void FollowSongPosition(int32_t tick, bool page) override;
    // TArrangementWindow
    int32_t GetZoom() const override { return FZoom; }
    void SetZoom(int32_t ticksPerPixel) override;
    int GetFirstVisibleBar() const override;
    void ShowPanelButtons(bool eventListOpen, bool lowerPanelOpen) override;
    void SetLowerPaneButton(int kind) override;
    void MarkBarsInPartArea(int32_t firstBar, int row, int kind, int barCount) override;
    void MarkLoopRange(int32_t start, int32_t end) override;
    void MarkSongLoop(int on) override;
    void RedrawTrackRow(int trackNr) override;
    void RedrawTrackButtons() override;
    void RedrawTrackVolumes() override;
    void RedrawTrackVolume(int trackNr) override;
    void RefreshTrackList() override;
    void RefreshPartSelection() override;
    void RefreshRuler() override;
    void RepaintPartArea() override;
    void RedrawChangedParts(int) override;
    void SelectTrackRow(int trackNr) override;
    void DeselectPart(int trackNr, TPart* part) override;
    void DecayTrackMeters() override;
    void ClearTrackMeters() override;
    void ShowInputLevel(int level) override;
    void SetTrackMeter(int trackNr, int level) override;
    // TRulerHost
    void RulerSetPosition(int32_t tick) override;
    void RulerSetLoop(int32_t startTick, int32_t endTick) override;
    void RulerDoubleClick(int32_t x, int32_t y) override;
    void ShowMetaMarkerMenu(int32_t x, int32_t y) override;
    void QORFarbverlaufClick() override;
    // TPartRollHost
    void MoveCopySelectedParts(int trackOffset, int32_t barOffset, bool copy) override;
    void NewPart(int32_t startTick, int32_t endTick, int32_t barCount, int32_t firstBar, int trackNr) override;
    void PartSelectionChanged(bool hasSelection, bool toolOnly, TPart* part) override;
    void TrackMarkChanged(int trackNr, bool selected) override;
    void OpenPartInKeyEditor(int trackNr, TPart* part) override;
    void ScrollScoreTo(int trackNr, int32_t bar) override;
    void SetFirstBar(int32_t bar) override;
    void ActivateIfInactive() override;
    // TTrackRollHost
    void TrackSelected(int trackNr) override;
    void TrackCommand(int command, int trackNr) override;
    void ShowTrackMenu(int trackNr, QPoint globalPos) override;

    QAbstractButton* ShowCtrlBttn;
    QAbstractButton* ShowGridBttn;
    QAbstractButton* ShowScoreBttn;
    QAbstractButton* ShowBandBttn;
    QAbstractButton* OpenSplitBtn;
    QAbstractButton* CloseSplitBtn;
    QAbstractButton* OpenEventBtn;
    QAbstractButton* CloseEventBtn;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void LayOut();
    void UpdateHorzRange();
    void UpdateVertRange();
    void HorzScrolled(int position);
    void VertScrolled(int position);
    void AfterPartsChanged(const std::vector<std::pair<int, TPart*>>& changed, int changeKind);

    TTapeForm& FTape;
    TTapeSong* FSong = nullptr;
    int32_t FZoom = 0;
    bool FTitleActive = false;
    QLabel* FTitle;
    TBarRoll* FRuler;
    TTrackRoll* FTrackRoll;
    TPartRoll* FPartArea;
    QScrollBar* FHorz;
    QScrollBar* FVert;
};
