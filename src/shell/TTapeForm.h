#pragma once
// The tape view of the song window (view kind 2).  Its editors (the
// arrangement, the key editor, the global pane, the event list, the score
// panel and the band form) come later; until then it lists the song's used
// tracks with their activity meters and keeps the values the song window
// asks of it: the zoom, the loop range, the active editor.  The services
// the song window calls are here with empty bodies where their editor is
// missing.

#include "shell/UndoRefresh.h"

#include <QWidget>

#include <cstdint>

class TPart;
class TTapeSong;
class TUsedTrackList;

// Active-editor codes of the song window.
enum : int {
    edArrangement = 1,
    edScoreView = 2,
    edEventList = 3,
    edGlobalPane = 4,
    edKeyEditor = 6,
    edBandForm = 12,
    edScorePanel = 13,
};

class TTapeForm : public QWidget, public TTapeRefreshTarget {
    Q_OBJECT
public:
    explicit TTapeForm(QWidget* parent = nullptr);

    void SetSong(TTapeSong* song);
    TTapeSong* Song() const { return FSong; }
    TUsedTrackList* TrackList() const { return FList; }
    void ApplyCaptions();
    void StoreToolPlacement() {}
    void StoreViewState() {}
    void ReloadDrumNames() {}
    int ActiveEditor() const { return FActiveEditor; }
    bool LowerPanelIsBandForm() const;

    // Zoom of the arrangement in ticks per pixel.
    int32_t GetZoom() const { return FZoom; }
    void SetZoom(int32_t ticksPerPixel) { FZoom = ticksPerPixel; }
    void ScoreZoomIn() {}
    void ScoreZoomOut() {}
    void RouteMouseWheel(int delta, QPoint globalPos);

    // Loop range of the bar ruler: start -1 when none; end exclusive.
    int32_t LoopStart = -1;
    int32_t LoopEnd = 0;
    int32_t LoopRepeat = 0;

    // Transport.
    void FollowSongPosition(int32_t) {}
    void DecayMeters();
    void ClearMeters();
    void ShowTrackActivity(int trackNr);
    void ShowInputActivity(int level);
    void UpdateEventListButtons() {}
    void DisableMasterDeltaButton() {}
    void EnableMasterDeltaButton() {}
    void ClearStepNotes() {}
    void StepMove(int32_t, bool) {}
    void SelectScoreNoteValue(int) {}
    void StepInputMessage(uint32_t, bool) {}

    // Recording start and part changes.
    void NotifyPartChanged(TPart*, int, int) {}
    void SetCurrentTrackPart(int, TPart*) {}
    void RefreshPartViews();
    // The part shown in the key editor, none without one.
    TPart* CurrentPart() const { return nullptr; }

    // Mixer.
    void RefreshTrackStrip(int) {}
    void MarkMixerValue(int, int) {}
    void SetBandUndoButtons(bool, bool) {}

    // Keys.
    void ForwardKeyDown(int, Qt::KeyboardModifiers) {}
    void ForwardKeyUp(int, Qt::KeyboardModifiers) {}
    void ExecuteCommand(int) {}
    bool IsBandChordEditing() const { return false; }
    bool IsScoreTextEditing() const { return false; }
    bool IsEventListEditing() const { return false; }
    void CommitBandChordEdit() {}
    void CommitScoreTextEdit() {}

    // TTapeRefreshTarget.
    void RefreshArrangementAndKeyEditor() override {}
    void RefreshPartSelection() override {}
    void RebuildEventList() override {}
    void RefreshGlobalPane() override {}
    void RefreshTrackListAndKeyEditor() override;
    void RefreshAfterPartChange() override;
    void RefreshKeyEditorAndPartArea() override {}
    void UpdateMixerAtPosition() override {}
    void RefreshBandEditor() override {}
    void RefreshScore() override {}

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    TTapeSong* FSong = nullptr;
    TUsedTrackList* FList = nullptr;
    int32_t FZoom = 0;
    int FActiveEditor = edArrangement;
};
