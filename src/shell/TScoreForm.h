#pragma once
// The score view of the song window (view kind 3).  Its page editor comes
// later; until then it lists the song's used tracks and offers the
// services the song window calls, with empty bodies and the answers of a
// view without a score.

#include "shell/UndoRefresh.h"

#include <QWidget>

#include <cstdint>

class TTapeSong;
class TUsedTrackList;

class TScoreForm : public QWidget, public TScoreRefreshTarget {
    Q_OBJECT
public:
    explicit TScoreForm(QWidget* parent = nullptr);

    void SetSong(TTapeSong* song, bool scoreView);
    TTapeSong* Song() const { return FSong; }
    TUsedTrackList* TrackList() const { return FList; }
    void ApplyLanguage();
    void StoreState() {}
    void LeaveState() {}
    void RefreshAfterOptions() {}
    void ResetTracksOutsideLayout() {}
    void ShowCurrentPage() {}

    // Layouts.
    int GetLayoutIndex() const { return -1; }
    // The first and last tick of the layout's bar fields; false without a layout.
    bool LayoutRange(int32_t&, int32_t&) const { return false; }
    // A bar selection over several bars: loop range; false without one.
    bool SelectedBarLoop(int32_t&, int32_t&) const { return false; }
    bool HasRecordStart() const { return false; }
    int SelectedPrintTrack() const { return -1; }

    // Transport and step entry.
    void SetPlayCursor(int32_t, bool) {}
    void ClearStepNotes() {}
    void SetStepLength(int32_t, int) {}
    void SelectNoteValue(int) {}
    void StepInputMessage(uint32_t, bool) {}

    // Zoom, wheel, keys.
    void ZoomIn() {}
    void ZoomOut() {}
    void MouseWheel(int delta, QPoint globalPos);
    void KeyDown(int, Qt::KeyboardModifiers) {}
    void KeyUp(int, Qt::KeyboardModifiers) {}
    int MapKey(int, int command) const { return command; }
    bool IsEnteringText() const { return false; }
    void FinishText() {}
    void Command(int) {}

    // TScoreRefreshTarget.
    void RefreshByMask(uint32_t) override {}
    void RefreshAll() override {}
    void Repaint() override { update(); }
    void Relayout() override {}
    void RelayoutBars(int32_t, int32_t) override {}

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    TTapeSong* FSong = nullptr;
    TUsedTrackList* FList = nullptr;
};
