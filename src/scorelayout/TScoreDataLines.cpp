// The score layout's operations on the lines of its pages: stacking the
// current page, finding the line before a line, handing slurs and staff
// state from line to line, and finding bars and drawn notes by tick.

#include "scorelayout/TScoreData.h"

#include "base/CheckedMath.h"
#include "scorelayout/TNoteItem.h"

namespace {

constexpr int MinTracksForLineGap = 2;

TPageLineObject *LastLineOf(const TPageObject *page)
{
    return page && page->HasLines() ? page->Lines->Last() : nullptr;
}

TBarInfoObject *LastBarOf(const TPageLineObject *line)
{
    return line && line->BarCount() > 0 ? line->BarInfos->Last() : nullptr;
}

// The line before line on page, or the last line of the page before it
// when line opens page; nullptr when page is not one of the list or line
// not one of page.
const TPageLineObject *LineBeforeOnPage(const TPageList &pages, const TPageObject *page,
                                        const TPageLineObject *line)
{
    const int pageIndex = pages.IndexOf(page);
    if (pageIndex < 0 || !page->Lines)
        return nullptr;
    const int lineIndex = page->Lines->IndexOf(line);
    if (lineIndex < 0)
        return nullptr;
    if (lineIndex > 0)
        return page->Lines->Items(lineIndex - 1);
    return pageIndex > 0 ? LastLineOf(pages.Items(pageIndex - 1)) : nullptr;
}

// The line laid out before line while the current page is built: line may
// not be on the page yet, then the page's last line came before it.
const TPageLineObject *LineBeforeInLayout(const TScoreData &score, const TPageLineObject *line)
{
    const TPageObject *page = score.CurrentPage;
    if (!page)
        return nullptr;
    const int lineIndex = page->Lines ? page->Lines->IndexOf(line) : -1;
    if (lineIndex < 0)
        return LastLineOf(page);
    if (lineIndex > 0)
        return page->Lines->Items(lineIndex - 1);
    return score.CurrentPageIndex >= 1 ? LastLineOf(score.GetPage(score.CurrentPageIndex - 1)) : nullptr;
}

const TPageLineObject *LineAtTick(const TScoreData &score, int32_t tick, TBarInfoObject *&barInfo)
{
    barInfo = nullptr;
    const TPageObject *page = score.GetPage(score.FindPageOfTick(tick));
    if (!page || !page->Lines)
        return nullptr;
    TPageLineObject *line = nullptr;
    TPageLineTrackObject *staff = nullptr;
    page->Lines->FindLineAtTick(tick, line, barInfo, staff);
    return line;
}

} // namespace

void TScoreData::ApplyLineInfosToPage(double zoom)
{
    if (!CurrentPage || !CurrentPage->Lines)
        return;
    const bool gapped = PrintSection && PrintSection->PrintTrackList
        && PrintSection->PrintTrackList->Count() >= MinTracksForLineGap;
    const int32_t gap = gapped ? TruncToInt(zoom * PrintSection->yToNextSys) : 0;
    for (int i = 0; i < CurrentPage->Lines->Count(); ++i)
        CurrentPage->Lines->Items(i)->RestackStaves(GetLineInfo(CurrentPage, i), gap);
}

TBarInfoObject *TScoreData::PreviousLineLastBar(const TPageLineObject *line) const
{
    return LastBarOf(LineBeforeInLayout(*this, line));
}

void TScoreData::CarryOpenSlurs(const TPageObject *page, TPageLineObject *line)
{
    const TPageLineObject *previous = LineBeforeOnPage(*PageList, page, line);
    if (!previous)
        return;
    for (const auto &staff : line->Staves) {
        if (!staff->Visible)
            continue;
        // The same print track's staff, so a staff hidden on one of the two
        // lines does not hand its slurs to a neighbour.
        TPageLineTrackObject *from = previous->FindSameStaff(*staff);
        if (!from)
            continue;
        for (const auto &slur : from->SlursOpen)
            staff->SlursCarriedIn.Add(TRuntimeBogen::CreateCopy(*slur));
        from->SlursOpen.FreeItems();
    }
}

void TScoreData::CopyStaffStateFromPreviousLine(const TPageLineObject *line, TPageLineTrackObject &staff) const
{
    const TPageLineObject *previous = LineBeforeInLayout(*this, line);
    if (const TPageLineTrackObject *from = previous ? previous->FindSameStaff(staff) : nullptr)
        staff.State = from->State;
}

void TScoreData::FindBarInfoAtTick(int32_t tick, TBarInfoObject *&barInfo) const
{
    if (FindPageOfTick(tick) < 0)
        return;
    LineAtTick(*this, tick, barInfo);
}

TNoteItem *TScoreData::FindDrawnObjectAtTick(int trackNr, int staffIndex, const TMidiMsg &event, int32_t tick,
                                             int32_t noteTick, const TDrawnVoicesOf &drawn) const
{
    TPrintTrackObject *printTrack = nullptr;
    return FindDrawnObjectAndTrackAtTick(trackNr, staffIndex, event, tick, noteTick, printTrack, drawn);
}

TNoteItem *TScoreData::FindDrawnObjectAndTrackAtTick(int trackNr, int staffIndex, const TMidiMsg &event,
                                                     int32_t tick, int32_t noteTick, TPrintTrackObject *&printTrack,
                                                     const TDrawnVoicesOf &drawn) const
{
    TBarInfoObject *barInfo = nullptr;
    const TPageLineObject *line = LineAtTick(*this, tick, barInfo);
    if (!line || !barInfo)
        return nullptr;
    return line->FindDrawnObject(trackNr, staffIndex, event, tick, noteTick, printTrack, drawn);
}
