// What the page view asks its window for: the object menu over a marked
// page object, the bar menu with the entries that depend on where the
// right click fell (hidden-bar markers, breaks, selected bars), the
// hidden-bars menu on a click at a marker, and the score options or an
// object's properties on a double click at the page's parts.

#include "scoreeditor/ui/TScorePageView.h"

#include "scoreeditor/ui/PageViewMenus.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scorelayout/TMarkedList.h"
#include "scorelayout/TScoreData.h"

namespace {

// The score options page a double click on a part of the page opens.
constexpr int PageSetupPage = 5;
constexpr int TitlesPage = 4;
constexpr int TrackPage = 2;

} // namespace

bool TScorePageView::OpenPageMenus(QPoint pixel, QPoint globalPos)
{
    if (!FMenus || !FView)
        return false;
    TBarMenuState state;
    int32_t count = 0;
    int kind = 0;
    state.ShowBars = HitTestHiddenBarMarker(pixel, count, kind);
    if (!state.ShowBars) {
        // Asked with the flag set, the test clears it for a bar holding a
        // break and keeps it for one that can take one.
        bool flag = true;
        const bool hit = HitTestBreakMarker(pixel, flag);
        state.DeleteBreak = hit && !flag;
        state.InsertBreak = hit && flag;
        if (OpenObjectMenu(pixel, globalPos))
            return true;
        state.HideBars = GetSelectedBarRange().First >= 0;
    }
    return FMenus->ShowBarMenu(globalPos, state);
}

bool TScorePageView::OpenObjectMenu(QPoint pixel, QPoint globalPos)
{
    TMarkedList &marks = MarkedObjects();
    TFreeDrawMainObject *object = FreeObjectAt(PagePoint(pixel));
    TMarkedFreeGlobalObj *mark = nullptr;
    if (!object || !marks.FindFreeObjectMark(object, mark))
        return false;
    TObjectMenuState state;
    state.Order = state.Delete = true;
    state.Properties = marks.UniformPageObjectMark() != nullptr;
    FMenus->ShowObjectMenu(globalPos, state);
    return true;
}

bool TScorePageView::OpenMarkerMenu(QPoint pixel, QPoint globalPos)
{
    if (!FMenus || !FView)
        return false;
    int32_t count = 0;
    int kind = 0;
    if (HitTestHiddenBarMarker(pixel, count, kind)) {
        FMenus->ShowHiddenBarsMenu(globalPos, count, kind);
        return true;
    }
    bool flag = false;
    if (!HitTestBreakMarker(pixel, flag))
        return false;
    FMenus->ShowHiddenBarsMenu(globalPos, 0, hmBreak);
    return true;
}

bool TScorePageView::DoubleClickPageArea(QPoint pixel)
{
    const TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    if (!layout || ScreenWorkMode() == swm_MarginMode)
        return false;
    const QPoint at = PagePoint(pixel);
    int staff = -1;
    switch (layout->HitTestPage(at.x(), at.y(), staff)) {
    case phTopMargin: FHost.OpenScoreOptions(PageSetupPage); return true;
    case phHeader:
    case phBelowLines: FHost.OpenScoreOptions(TitlesPage); return true;
    case phLineHeader: FHost.OpenScoreOptions(TrackPage); return true;
    case phFreeDrawing: break;
    default: return false;
    }
    TFreeDrawMainObject *object = FreeObjectAt(at);
    if (!object)
        return false;
    TMarkedList &marks = MarkedObjects();
    marks.UnmarkAll();
    marks.ToggleFreeObject(object, true);
    marks.UpdateBounds();
    SetLayerColours(2, true);
    SetWorkMode(swm_SelectMode);
    SetSubSelectMode(ssm_Global);
    EditMarkedObjectProperties();
    update();
    return true;
}
