#pragma once
// A score editor host that edits nothing and reports to no window: for a
// view that only shows pages (the thumbnail preview) and for measuring.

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
