#pragma once
// The tape view's score panel: the score view in its panel mode (the score
// editor window in its line view beside the staff list), as the tape view
// hosts its windows.  The window's requests go to the tape view, which is
// the panel's IScorePanelHost.

#include "shell/TScoreForm.h"
#include "shell/TapeWindows.h"

class TTapeForm;

class TScorePanel : public TScoreForm, public TScorePanelWindow {
    Q_OBJECT
public:
    explicit TScorePanel(TTapeForm &tape);

    // ---- TScorePanelWindow
    QWidget *Widget() override { return this; }
    void SetSong(TTapeSong *song) override;
    void ApplyCaptions() override { ApplyLanguage(); }
    void FollowSongPosition(int32_t tick, bool playing) override { SetPlayCursor(tick, playing); }
    void ActivateTitle() override {}
    void DeactivateTitle() override {}
    void ShowLayout(int index) override { TScoreForm::ShowLayout(index); }
    void RestoreState() override {}
    void StoreState() override { TScoreForm::StoreState(); }
    int32_t ScrollPosition() const override { return 0; }
    void ScrollTo(int32_t tick) override { SetPlayCursor(tick, false); }
    // Edits elsewhere changed the notes: the line is laid out anew.
    void Repaint() override { TScoreForm::Relayout(); }
    void UpdateLayout() override { TScoreForm::Relayout(); }
    void RefreshTools() override {}
    void ZoomIn() override { TScoreForm::ZoomIn(); }
    void ZoomOut() override { TScoreForm::ZoomOut(); }
    void KeyDown(int key, Qt::KeyboardModifiers modifiers) override { TScoreForm::KeyDown(key, modifiers); }
    void KeyUp(int key, Qt::KeyboardModifiers modifiers) override { TScoreForm::KeyUp(key, modifiers); }
    void Command(int command) override { TScoreForm::Command(command); }
    void SelectNoteValue(int code) override { TScoreForm::SelectNoteValue(code); }
    bool IsTextEditing() const override { return IsEnteringText(); }
    void CommitTextEdit() override { FinishText(); }
    void ShowTrack(int) override {}
    void ScrollToTrack(int) override {}
    void GetSelection(int &first, int &last, int &lines, int &line) const override;
    int SelectedTrackCount() const override { return GetSelectedStaffCount(); }
    int SelectedTrack(int index) const override { return GetStaffTrack(index); }
    void ClearStepNotes() override { TScoreForm::ClearStepNotes(); }
    void TakeBackShownNotes() override
    {
        if (Editor())
            Editor()->TakeBackShownNotes();
    }
    void StepInputMessage(uint32_t packed, bool on) override { TScoreForm::StepInputMessage(packed, on); }
    // The song window's note-value keys while step input is on; Shift (the
    // backwards flag) is read again where the step is taken.
    void StepMove(int32_t ticks, bool) override { SetStepLength(ticks, 0); }
};

// The tape view's score panel factory; the score editor installs it with
// its window.
void InstallScorePanel();
