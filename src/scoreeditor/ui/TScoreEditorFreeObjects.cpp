// The page's drawings as the editing base changes them: the marked page
// objects go or move as one undo step; the marks are found again on the
// changed page so that the frame follows what moved.

#include "scoreeditor/ui/TScoreEditorBase.h"

#include "actions/FreeDrawActions.h"
#include "scorelayout/TScoreData.h"

bool TScoreEditorBase::EditFreeObjects(bool erase, int, int32_t dy, int32_t dx)
{
    if (!FSong || !FLayout)
        return false;
    const auto objects = FMarked.CollectMarkedPageObjects();
    if (objects.empty())
        return false;
    const int32_t page = FLayout->CurrentPageIndex;
    if (erase) {
        auto step = DoPageFreeObjectsDelete(*FSong, LayoutIndex(), page, objects);
        // The deleted objects live on in the step only: their marks go first.
        FMarked.UnmarkKind(mkPageObject);
        CommitUndo(std::move(step), true);
    } else {
        CommitUndo(DoPageFreeObjectsMove(*FSong, LayoutIndex(), page, dy, dx, false, objects), true);
        FMarked.UpdateBounds();
    }
    RepaintPage();
    return true;
}

void TScoreEditorBase::SelectGraphicTool(TSubInsertMode mode)
{
    SetWorkMode(swm_InsertMode);
    FSubInsertMode = mode;
}
