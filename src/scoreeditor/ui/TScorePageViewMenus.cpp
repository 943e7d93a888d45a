// What the page view asks its window for: the object menu over a marked
// page object, text or symbol (and the event dialog for a marked chord
// symbol or syllable; a staff text's properties are the base's text
// dialog), the bar menu with the entries that depend on where the
// right click fell (hidden-bar markers, breaks, selected bars), the
// hidden-bars menu on a click at a marker, and the score options or an
// object's properties on a double click at the page's parts.

#include "scoreeditor/ui/TScorePageView.h"

#include "scoreeditor/ui/PageViewMenus.h"
#include "scoreeditor/ui/TScoreEditor.h"
#include "scorelayout/TMarkedList.h"
#include "scorelayout/TMarkedObjBase.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"

namespace {

// Chord symbols and syllables: their text and tick are edited in the
// event dialog.
bool IsTextEventKind(uint8_t kind) { return kind >= mkChord && kind <= mkKaraoke; }

// The marks a right click offers the object menu over: chord symbols,
// syllables, symbols of parts and staves, staff texts and global symbols.
bool OffersSymbolMenu(uint8_t kind)
{
    return (kind >= mkChord && kind <= mkTrackText) || kind == mkGlobalSymbol;
}

// The score options page a double click on a part of the page opens.
constexpr int PageSetupPage = 5;
constexpr int TitlesPage = 4;
constexpr int TrackPage = 2;
constexpr int ClefPage = 1;

// The staff's index among the layout's print tracks (the dialog's staff
// list); -1 for none.
int PrintTrackIndexOf(const TScoreData &layout, const TPageLineTrackObject *staff)
{
    const TPrintSectionData *section = layout.PrintSection.get();
    if (!staff || !section || !section->PrintTrackList)
        return -1;
    return section->PrintTrackList->IndexOf(staff->PrintTrack);
}

// The staff of the shown page's line at y with the index the page's hit
// test gave; none when the index is -1.
const TPageLineTrackObject *LineStaffAt(const TScoreData &layout, int32_t y, int staffIndex)
{
    const TPageObject *page = layout.CurrentPage;
    if (!page || !page->HasLines() || staffIndex < 0)
        return nullptr;
    for (const auto &line : *page->Lines)
        if (y >= line->Top && y <= line->Bottom && staffIndex < line->Staves.Count())
            return line->Staves[staffIndex];
    return nullptr;
}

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
        if (OpenObjectMenu(pixel, globalPos) || OpenSymbolMenu(pixel, globalPos))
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

bool TScorePageView::OpenSymbolMenu(QPoint pixel, QPoint globalPos)
{
    const QPoint at = PagePoint(pixel);
    const TMarkedList &marks = MarkedObjects();
    const TMarkedObjBase *hit = marks.FindHitEntry(at.x(), at.y());
    if (!hit || !OffersSymbolMenu(hit->Kind))
        return false;
    // Marked texts and symbols keep their place in the notation: they are
    // not ordered like page objects.
    TObjectMenuState state;
    state.Delete = true;
    state.Properties = SingleMarkedTextEvent() != nullptr || SingleMarkedTrackText();
    FMenus->ShowObjectMenu(globalPos, state);
    return true;
}

const TMarkedStringObj *TScorePageView::SingleMarkedTextEvent()
{
    const TMarkedList &marks = MarkedObjects();
    if (marks.Count() != 1 || !IsTextEventKind(marks.Items(0)->Kind))
        return nullptr;
    auto *mark = dynamic_cast<const TMarkedStringObj *>(marks.Items(0));
    return mark && mark->Info.Obj.Text.Alive() ? mark : nullptr;
}

bool TScorePageView::SingleMarkedTrackText()
{
    const TMarkedList &marks = MarkedObjects();
    if (marks.Count() != 1 || marks.Items(0)->Kind != mkTrackText)
        return false;
    auto *mark = dynamic_cast<const TMarkedStringObj *>(marks.Items(0));
    return mark && mark->Info.Obj.Text.Alive();
}

bool TScorePageView::EditMarkedTextEvent()
{
    const TMarkedStringObj *mark = SingleMarkedTextEvent();
    if (!mark || !FMenus || !FSong)
        return false;
    FMenus->EditTextEventProperties(*FSong, *mark);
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
    case phLineHeader:
        FHost.OpenScoreOptions(TrackPage, PrintTrackIndexOf(*layout, LineStaffAt(*layout, at.y(), staff)));
        return true;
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

bool TScorePageView::OpenStaffHeaderOptions()
{
    const TScoreData *layout = FView ? FView->ScoreData() : nullptr;
    if (!layout || ScreenSubSelectMode() != ssm_BarHeader)
        return false;
    // The bars selected by the first click of the double click stay so.
    SetSubSelectMode(ssm_Bars);
    FHost.OpenScoreOptions(ClefPage, PrintTrackIndexOf(*layout, CurStaff()));
    return true;
}
