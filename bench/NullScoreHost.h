#pragma once
// A score view host for benchmarks: it answers every request and does
// nothing, so the figures hold the view's own work alone.

#include "shell/ScoreEditorWindow.h"

#include <memory>

struct TNullScoreHost : IScoreEditorHost {
    void AddUndo(std::unique_ptr<TUndoBasisObject>) override {}
    void Undo() override {}
    void UpdateEditMenu() override {}
    void EnableBeatMenus(bool) override {}
    void SetStepInput(bool) override {}
    bool IsPlaying() const override { return false; }
    void OpenArrangeMenu(QPoint) override {}
    void UpdateLayoutMenus(int, bool) override {}
    void SelectTrack(int) override {}
    void SetActiveEditor() override {}
    void RefreshPartViews() override {}
    void CopyBars() override {}
    void CutBars() override {}
    void PasteBars() override {}
    void DeleteBars() override {}
    void InsertEmptyBars() override {}
    void SeekTo(int32_t) override {}
};
