#pragma once
// The tests' stand-in for the arrangement: the song's used tracks
// with their meters, the buttons that open and close the event list and
// the lower panel and choose its kind, and a context menu per track with
// the track commands and the track settings dialog.

#include "fakes/TTapePlaceholder.h"

class QAbstractButton;
class QMenu;
class TUsedTrackList;

class TArrangementPlaceholder : public TTitledPlaceholder<TArrangementRecorder> {
    Q_OBJECT
public:
    TArrangementPlaceholder(TTapeForm& tape);

    TUsedTrackList* TrackList() const { return FList; }
    // The context menu of a track, built as it pops up.
    QMenu* MakeTrackMenu(int trackNr, QWidget* parent);
    // Opens the track settings dialog and takes its result as one undo step.
    void EditTrackProperties(int trackNr);

    void SetSong(TTapeSong* song) override;
    void ApplyCaptions() override;
    void ShowPanelButtons(bool eventListOpen, bool lowerPanelOpen) override;
    void SetLowerPaneButton(int kind) override;
    void RefreshTrackList() override;
    void RedrawTrackRow(int trackNr) override;
    void RedrawTrackButtons() override;
    void DecayTrackMeters() override;
    void ClearTrackMeters() override;
    void ShowInputLevel(int level) override;
    void SetTrackMeter(int trackNr, int level) override;
    void MouseWheel(int delta, QPoint globalPos) override;
    void SelectTrackRow(int trackNr) override;
    // The zoom in ticks per pixel the song window steps; 0 until set.
    int32_t GetZoom() const override { return FZoom; }
    void SetZoom(int32_t ticksPerPixel) override
    {
        Record("SetZoom");
        FZoom = ticksPerPixel;
    }

    QAbstractButton* OpenEventBtn;
    QAbstractButton* CloseEventBtn;
    QAbstractButton* OpenSplitBtn;
    QAbstractButton* CloseSplitBtn;
    QAbstractButton* ShowCtrlBttn;
    QAbstractButton* ShowGridBttn;
    QAbstractButton* ShowBandBttn;

    void OpenSplitBtnClick();

private:
    TTapeForm& FTape;
    TUsedTrackList* FList;
    int32_t FZoom = 0;
};
