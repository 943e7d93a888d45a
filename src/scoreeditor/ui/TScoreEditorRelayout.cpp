// Laying out again after edits: only the lines an edit reaches, falling
// back to the whole score when bars move between pages.

#include "scoreeditor/ui/TScoreEditor.h"

#include "base/CheckedMath.h"
#include "engraving/TSongWalk.h"
#include "scorelayout/TLineInfoList.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TScoreData.h"
#include "song/TGraficCollection.h"

#include <algorithm>
#include <vector>

namespace {

// A line by its page and its place there.
struct TLinePlace {
    int Page = -1;
    int Line = -1;
};

// The line before a place, across pages; none before the first line.
TLinePlace PlaceBefore(const TScoreData &data, TLinePlace place)
{
    if (place.Line > 0)
        return {place.Page, place.Line - 1};
    for (int p = place.Page - 1; p >= 0; --p)
        if (const TPageObject *page = data.GetPage(p); page->HasLines())
            return {p, page->Lines->Count() - 1};
    return {};
}

bool SameSingleInfo(const TSingleLineInfoObject &a, const TSingleLineInfoObject &b)
{
    return a.Visible == b.Visible && a.Tck == b.Tck && a.yFirst == b.yFirst && a.ySec == b.ySec &&
           a.yNext == b.yNext && a.yChord == b.yChord && a.yText == b.yText;
}

// Entries that place, break and space a line alike.
bool SameLineInfo(const TLineInfoObject *a, const TLineInfoObject *b)
{
    if (a == b)
        return true;
    if (!a || !b || a->xLeft != b->xLeft || a->xRight != b->xRight || a->Locked != b->Locked ||
        a->BarDif != b->BarDif || a->Singles->Count() != b->Singles->Count())
        return false;
    for (int i = 0; i < a->Singles->Count(); ++i)
        if (!SameSingleInfo(*a->Singles->Items(i), *b->Singles->Items(i)))
            return false;
    return true;
}

// Pages past the edit's last a reflow goes on laying out line by line.
constexpr int FlowPages = 2;

// Where the lines from a place up to a page start, in order.
std::vector<int32_t> LineStarts(const TScoreData &data, TLinePlace from, int lastPage)
{
    std::vector<int32_t> starts;
    for (int p = from.Page; p < data.PageList->Count() && p <= lastPage; ++p)
        if (const TPageObject *page = data.GetPage(p); page->HasLines())
            for (int j = p == from.Page ? from.Line : 0; j < page->Lines->Count(); ++j)
                starts.push_back(page->Lines->Items(j)->FirstBar);
    return starts;
}

} // namespace

void TScoreEditor::ClearHandedSlurs(TPageLineObject &line)
{
    for (const auto &staff : line.Staves) {
        staff->SlursCarriedIn.FreeItems();
        staff->SlursOpen.FreeItems();
    }
}

int32_t TScoreEditor::LastBarFor(int32_t firstBar) const
{
    const TPrintSectionData &s = Section();
    return s.FreeLDiv ? FEngine.CountLayoutBars() : firstBar + std::max(s.BarsPLine, 1) - 1;
}

void TScoreEditor::LayoutLineAt(int pageIndex, int lineIndex, TPageLineObject &line, int32_t firstBar)
{
    TScoreData &data = *FScoreData;
    TPageObject *page = data.GetPage(pageIndex);
    TLineInfoObject *info = data.GetLineInfo(page, lineIndex);
    SetPageMargins(pageIndex);
    FEngine.FLineWidth = LineSlot(pageIndex, lineIndex, info).Width;
    NoteLineWidth(pageIndex, lineIndex, FEngine.FLineWidth);
    SetTickScalesForLayout();
    FEngine.LayoutLine(FReference, firstBar, LastBarFor(firstBar), line, info, 0, Section().FreeLDiv, false);
    // Slurs handed on as a pagination hands them: the line before offers
    // what its notes leave open, not what drawing it last left there.
    ClearHandedSlurs(line);
    if (const TLinePlace before = PlaceBefore(data, {pageIndex, lineIndex}); before.Page >= 0)
        data.GetPage(before.Page)->GetLine(before.Line)->CollectOpenSlurs();
    data.CarryOpenSlurs(page, &line);
    line.CollectOpenSlurs();
}

bool TScoreEditor::RedrawBars(int32_t first, int32_t last)
{
    if (!FScoreData || first < 1 || last < first)
        return false;
    TScoreData &data = *FScoreData;
    int firstPage = -1, lastPage = -1;
    if (!data.PageList->FindPageRange(first, last, firstPage, lastPage))
        return false;
    int32_t offset = 0;
    TLinePlace at{firstPage, data.GetPage(firstPage)->FindLineIndexOfLayoutBar(first, offset)};
    if (at.Line < 0)
        return false;
    // A narrower first bar may move up into the line before.
    TLinePlace extra{};
    if (offset == 0)
        if (const TLinePlace before = PlaceBefore(data, at); before.Page >= 0)
            at = extra = before;
    // The lines go in song order: each takes over what the one before it
    // found sounding, instead of searching every part back from its bar.
    const TSongWalk walk(FEngine);
    const int32_t keepWidth = FEngine.FLineWidth;
    const int keepPageIndex = data.CurrentPageIndex;
    const int32_t total = FEngine.CountLayoutBars();
    FEngine.FScale = FNoteSize;
    const int32_t reflowFirst = data.GetPage(at.Page)->GetLine(at.Line)->FirstBar;
    int32_t next = reflowFirst;
    // stale: lines the edit reaches may be left as they were.
    bool settled = false, moved = false, full = false, stale = false;
    int lastTouched = at.Page;
    const std::vector<int32_t> oldStarts = LineStarts(data, at, lastPage + FlowPages);
    for (int p = at.Page; p < data.PageList->Count() && !settled && !full; ++p) {
        TPageObject *page = data.GetPage(p);
        for (int j = p == at.Page ? at.Line : 0; page->HasLines() && j < page->Lines->Count(); ++j) {
            TPageLineObject &line = *page->Lines->Items(j);
            const int32_t oldFirst = line.FirstBar, oldLast = oldFirst + line.BarCount() - 1;
            const bool isExtra = p == extra.Page && j == extra.Line;
            if (next > total) {
                full = stale = true; // a line is left without bars
                break;
            }
            // What follows the edited bars and starts where it did is as it was.
            if (next == oldFirst && oldFirst > last && !isExtra) {
                settled = true;
                break;
            }
            // The flow meets a line past the edit in another place: the
            // count of lines changed, and the pagination takes the lines
            // from there over as they are.
            if (moved && oldFirst > last && next > last &&
                std::binary_search(oldStarts.begin(), oldStarts.end(), next)) {
                full = true;
                break;
            }
            LayoutLineAt(p, j, line, next);
            if (line.BarCount() < 1) {
                full = stale = true;
                break;
            }
            lastTouched = p;
            next += line.BarCount();
            moved = moved || line.FirstBar != oldFirst || next - 1 != oldLast;
            if (line.FirstBar == oldFirst && next - 1 == oldLast && oldLast >= last && !isExtra && first != oldLast) {
                settled = true;
                break;
            }
        }
        if (p != keepPageIndex)
            page->ClearLineContents();
        // Bars still flowing a page past the edit flow on to the end: the
        // pagination walks the song once, cheaper than line by line.
        if (!settled && !full && p >= lastPage + FlowPages)
            full = true;
    }
    // Past the last line every bar must have found a line.
    if (!settled && !full && next <= total)
        full = true;
    // The lines laid out may need other room between their staves: the
    // lines below them on their pages move, as a pagination places them.
    bool restacked = false;
    for (int p = at.Page; !full && p <= lastTouched; ++p) {
        const TRestack r = RestackPageLines(p);
        full = r == TRestack::Overflows;
        restacked = restacked || r == TRestack::Moved;
    }
    if (!full && (moved || restacked)) {
        UpdatePageRanges(at.Page);
        full = !PagesHonourBreaks();
    }
    FEngine.FLineWidth = keepWidth;
    if (full)
        RelayoutFromPage(at.Page, stale ? TBarRange{reflowFirst, last} : TBarRange{reflowFirst, reflowFirst - 1});
    else
        SetPageMargins(std::max(keepPageIndex, 0));
    FEngine.FScale = FNoteSize * FZoom;
    RemeasureLinesOfGoneNotes();
    return full;
}

void TScoreEditor::RemeasureLinesOfGoneNotes()
{
    // The bars an edit names hold its notes, but the notation of a note
    // may reach further (a note-on without its note-off sounds on to the
    // key's next note-off): lines of the shown page that still show a
    // deleted note are measured anew before they are drawn.
    const TPageObject *page = FScoreData ? FScoreData->CurrentPage : nullptr;
    if (!page || !page->HasLines())
        return;
    for (const auto &line : *page->Lines)
        if (const TLineVoices *voices = FEngine.LineVoices(*line); voices && voices->ShowsGoneEvents())
            RemeasureLine(*line);
}

TScoreEditor::TRestack TScoreEditor::RestackPageLines(int pageIndex)
{
    TScoreData &data = *FScoreData;
    TPageObject *page = data.GetPage(pageIndex);
    if (!page->HasLines())
        return TRestack::Kept;
    const int32_t bottomLimit = FPageHeight - data.BM - Section().FoodHigh;
    int32_t y = page->Lines->First()->Top;
    bool moved = false;
    const TPageLineObject *before = nullptr;
    for (int j = 0; j < page->Lines->Count(); ++j) {
        TPageLineObject &line = *page->Lines->Items(j);
        const TLineInfoObject *info = data.GetLineInfo(page, j);
        const int32_t oldTop = line.Top, oldBottom = line.Bottom;
        GiveLineItsRoom(line, info, before);
        const int32_t height = LineHeight(line, info);
        if (j > 0 && int64_t(y) + height > bottomLimit)
            return TRestack::Overflows;
        line.SetVerticalPosition(y, height, FNoteSize);
        moved = moved || line.Top != oldTop || line.Bottom != oldBottom;
        y += height;
        before = &line;
    }
    return moved ? TRestack::Moved : TRestack::Kept;
}

void TScoreEditor::UpdatePageRanges(int fromPage)
{
    TScoreData &data = *FScoreData;
    for (int p = std::max(fromPage, 0); p < data.PageList->Count(); ++p) {
        TPageObject *page = data.GetPage(p);
        if (!page->HasLines())
            continue;
        const TPageLineObject &firstLine = *page->Lines->First(), &lastLine = *page->Lines->Last();
        page->FirstBar = firstLine.FirstBar;
        page->LastBar = lastLine.FirstBar + lastLine.BarCount() - 1;
        page->StartTick = firstLine.StartTick;
        page->EndTick = lastLine.EndTick;
    }
}

int32_t TScoreEditor::LinesBottom(int pageIndex) const
{
    TScoreData &data = *FScoreData;
    const TPageObject *page = data.GetPage(pageIndex);
    const TPrintSectionData &s = Section();
    const bool titlePage = pageIndex <= 0 || (pageIndex == 1 && s.FirstEmpty);
    int32_t y = data.TM + (titlePage ? s.FirstHH : s.NextHH);
    for (int j = 0; page->HasLines() && j < page->Lines->Count(); ++j) {
        y += LineHeight(*page->Lines->Items(j), data.GetLineInfo(page, j));
    }
    return y;
}

bool TScoreEditor::PagesHonourBreaks() const
{
    TScoreData &data = *FScoreData;
    const int32_t bottomLimit = FPageHeight - data.BM - Section().FoodHigh;
    for (int p = 0; p < data.PageList->Count(); ++p) {
        const TPageObject *page = data.GetPage(p);
        if (!page->HasLines())
            continue;
        for (int j = 1; j < page->Lines->Count(); ++j)
            if (PageBreakAtBar(page->Lines->Items(j)->FirstBar))
                return false;
        if (p == 0 || !data.GetPage(p - 1)->HasLines() || PageBreakAtBar(page->FirstBar))
            continue;
        // Without a break the page before must have been full.
        const TPageObject *before = data.GetPage(p - 1);
        const TLineInfoObject *info = data.GetLineInfo(before, before->Lines->Count());
        // The line as a pagination tries it there, below that page's last.
        const int32_t height = LineHeightBelow(*page->Lines->Items(0), info, before->Lines->Last());
        if (int64_t(LinesBottom(p - 1)) + height <= bottomLimit)
            return false;
    }
    return true;
}

bool TScoreEditor::RelayoutLine(TPageLineObject *line, bool force)
{
    if (!FScoreData)
        return false;
    if (!force && line && line->BarCount() > 0)
        return RedrawBars(line->FirstBar, line->FirstBar + line->BarCount() - 1);
    if (force)
        RelayoutAll();
    return force;
}

void TScoreEditor::RelayoutAll()
{
    if (!FScoreData)
        return;
    const int shown = FCurrentPageNumber - 1;
    FEngine.FScale = FNoteSize;
    FEngine.UpdateLineWidth();
    LayoutPages();
    ShowPage(shown, true);
}

void TScoreEditor::RelayoutFromPage(int from, std::optional<TBarRange> remeasured)
{
    if (!FScoreData)
        return;
    // A page is laid out on from the bar after the page before it: the
    // first page's start is bar 1 whatever the pages hold.
    if (FKeepPages || from <= 0 || from >= PageCount() ||
        FScoreData->GetPage(from - 1)->LastBar >= FEngine.CountLayoutBars()) {
        RelayoutAll();
        return;
    }
    const int shown = FCurrentPageNumber - 1;
    FEngine.FScale = FNoteSize;
    FEngine.UpdateLineWidth();
    TKeptLines kept = KeepLines(from, remeasured.value_or(TBarRange{1, FEngine.CountLayoutBars()}));
    LayoutPagesFrom(from, &kept);
    for (auto &[bar, line] : kept)
        FEngine.ClearLineVoices(*line.Line);
    ShowPage(shown, true);
}

TScoreEditor::TKeptLines TScoreEditor::KeepLines(int from, TBarRange remeasured)
{
    TScoreData &data = *FScoreData;
    struct TOldLine {
        TPageLineObject *Line;
        const TLineInfoObject *Info;
        std::size_t Global;
    };
    std::vector<TOldLine> old;
    std::size_t global = 0;
    for (int p = 0; p < from; ++p)
        if (const TPageObject *page = data.GetPage(p); page->HasLines())
            global += std::size_t(page->Lines->Count());
    for (int p = from; p < data.PageList->Count(); ++p)
        if (TPageObject *page = data.GetPage(p); page->HasLines())
            for (int j = 0; j < page->Lines->Count(); ++j)
                old.push_back({page->Lines->Items(j), data.GetLineInfo(page, j), global++});
    // Only a layout of every bar of the song as it stands now.
    const bool whole = !old.empty() && old.back().Line->BarCount() > 0 &&
                       old.back().Line->FirstBar + old.back().Line->BarCount() - 1 == FEngine.CountLayoutBars();
    std::vector<bool> keep(old.size(), false);
    for (std::size_t k = 0; whole && k < old.size(); ++k) {
        const TPageLineObject &line = *old[k].Line;
        keep[k] = (line.FirstBar < remeasured.First || line.FirstBar > remeasured.Last) &&
                  line.BarCount() > 0 &&
                  old[k].Global < FLineWidths.size();
    }
    TKeptLines kept;
    std::size_t k = 0;
    for (int p = from; p < data.PageList->Count(); ++p) {
        TPageObject *page = data.GetPage(p);
        if (!page->HasLines())
            continue;
        for (auto &line : page->Lines->ExtractAll()) {
            if (const int32_t firstBar = line->FirstBar; keep[k])
                kept.emplace(firstBar, TKeptLine{std::move(line), FLineWidths[old[k].Global], old[k].Info});
            else
                FEngine.ClearLineVoices(*line);
            ++k;
        }
    }
    return kept;
}

std::unique_ptr<TPageLineObject> TScoreEditor::TakeKeptLine(TKeptLines &kept, int32_t firstBar, int32_t width,
                                                            const TLineInfoObject *info)
{
    // Lines starting before the bar can no longer be taken.
    const auto passed = kept.lower_bound(firstBar);
    for (auto it = kept.begin(); it != passed; ++it)
        FEngine.ClearLineVoices(*it->second.Line);
    kept.erase(kept.begin(), passed);
    const auto [begin, end] = kept.equal_range(firstBar);
    for (auto it = begin; it != end; ++it)
        if (it->second.Width == width && SameLineInfo(it->second.Info, info)) {
            std::unique_ptr<TPageLineObject> line = std::move(it->second.Line);
            kept.erase(it);
            return line;
        }
    return nullptr;
}

void TScoreEditor::RelayoutKeepPage()
{
    if (!FScoreData)
        return;
    const int shown = FCurrentPageNumber - 1;
    FNoteSize = LayoutNoteSize();
    FEngine.FScale = FNoteSize;
    FEngine.UpdateLineWidth();
    MeasureSystem();
    FitSystemToPage();
    LayoutPages();
    ShowPage(shown, true);
}

void TScoreEditor::NoteLineWidth(int pageIndex, int lineIndex, int32_t width)
{
    std::size_t global = std::size_t(lineIndex);
    for (int p = 0; p < pageIndex; ++p)
        if (const TPageObject *page = FScoreData->GetPage(p); page->Lines)
            global += std::size_t(page->Lines->Count());
    if (FLineWidths.size() <= global)
        FLineWidths.resize(global + 1, 0);
    FLineWidths[global] = width;
}

bool TScoreEditor::SystemMeasureKept()
{
    const TPrintSectionData &s = Section();
    const double noteSize = FNoteSize;
    const int32_t height = FSystemHeight, first = s.xFirstS, next = s.xNextPageS, other = FOtherIndent;
    FNoteSize = LayoutNoteSize();
    FEngine.FScale = FNoteSize;
    FEngine.UpdateLineWidth();
    MeasureSystem();
    FitSystemToPage();
    return FNoteSize == noteSize && FSystemHeight == height && s.xFirstS == first && s.xNextPageS == next &&
           FOtherIndent == other;
}

bool TScoreEditor::LinesKeepTheirWidths()
{
    TScoreData &data = *FScoreData;
    const bool titleEmpty = Section().FirstEmpty;
    std::size_t global = 0;
    for (int p = 0; p < data.PageList->Count(); ++p) {
        TPageObject *page = data.GetPage(p);
        // A page without lines past the title page keeps bar ranges a full
        // pagination would not give it.
        if (!page->HasLines() && !(p == 0 && titleEmpty))
            return false;
        for (int j = 0; page->HasLines() && j < page->Lines->Count(); ++j, ++global)
            if (global >= FLineWidths.size() ||
                LineSlot(p, j, data.GetLineInfo(page, j)).Width != FLineWidths[global])
                return false;
    }
    return global == FLineWidths.size();
}

bool TScoreEditor::RepaginateKeepPage()
{
    if (!FScoreData)
        return false;
    // Moving lines between pages needs every line.
    CompletePages();
    const int shown = FCurrentPageNumber - 1;
    const int32_t keepWidth = FEngine.FLineWidth;
    bool moved = !FKeepPages && SystemMeasureKept();
    if (moved) {
        RepaginateLines();
        moved = LinesKeepTheirWidths() && PagesHonourBreaks();
    }
    if (!moved) {
        FCurrentPageNumber = shown + 1;
        FEngine.FLineWidth = keepWidth;
        RelayoutKeepPage();
        return false;
    }
    TScoreData &data = *FScoreData;
    // What a pagination gives a page it leaves without lines.
    for (const auto &page : *data.PageList)
        if (!page->HasLines()) {
            page->StartTick = 0;
            page->EndTick = PageEndOfSongTick;
        }
    data.TrimLineInfos();
    FPagesLaidOut.assign(std::size_t(data.PageList->Count()), false);
    FEngine.FLineWidth = keepWidth;
    FEngine.FScale = FNoteSize * FZoom;
    ShowPage(shown, true);
    return true;
}

int TScoreEditor::RepaginateLines()
{
    if (!FScoreData)
        return 0;
    TScoreData &data = *FScoreData;
    TPrintSectionData &s = Section();
    if (data.CurrentPage)
        data.CurrentPage->ClearLineContents();
    data.CurrentPage = nullptr;
    data.CurrentPageIndex = -1;
    // Every line in order, with the spacing of its running line-info entry.
    std::vector<std::unique_ptr<TPageLineObject>> lines;
    for (int p = 0; p < data.PageList->Count(); ++p) {
        TPageObject *page = data.GetPage(p);
        if (!page->Lines)
            continue;
        for (auto &line : page->Lines->ExtractAll()) {
            if (int(lines.size()) < data.LineList->Count())
                line->ApplyLineInfoSpacing(data.LineList->Items(int(lines.size())));
            lines.push_back(std::move(line));
        }
    }
    if (data.PageList->Count() > 1)
        data.PageList->RemoveTrailingEmptyPages();
    const int32_t bottomLimit = FPageHeight - data.BM - s.FoodHigh;
    std::size_t nextLine = 0;
    int32_t bars = 1;
    int pages = 0;
    for (int i = 0; nextLine < lines.size(); ++i) {
        SetPageMargins(i);
        TPageObject *page = i < data.PageList->Count() ? data.GetPage(i) : data.AddPage(bars, bars, 0, 0);
        data.SetCurrentPage(i, FPageHeight);
        page->FirstBar = bars;
        int32_t y = data.PageSystemsTop();
        for (int j = 0; !(i == 0 && s.FirstEmpty) && nextLine < lines.size(); ++j) {
            TPageLineObject &line = *lines[nextLine];
            const TLineInfoObject *info = data.GetLineInfo(page, j);
            GiveLineItsRoom(line, info, page->HasLines() ? page->Lines->Last() : nullptr);
            const int32_t height = LineHeight(line, info);
            if (j > 0 && (int64_t(y) + height > bottomLimit || PageBreakAtBar(line.FirstBar)))
                break;
            line.SetVerticalPosition(y, height, FNoteSize);
            const int32_t dx = FLeftMargin + IndentOf(i, j) + (info ? info->xLeft : 0) - line.Left;
            line.Left += dx;
            line.Right += dx;
            if (!page->HasLines())
                page->StartTick = line.StartTick;
            page->EndTick = line.EndTick;
            bars += line.BarCount();
            page->AddLine(std::move(lines[nextLine++]));
            y += height;
        }
        page->LastBar = bars - 1;
        pages = i + 1;
    }
    while (data.PageList->Count() > std::max(pages, 1) && !data.PageList->Last()->HasFreeDrawings())
        data.PageList->DeleteAndFree(data.PageList->Count() - 1);
    data.CurrentPage = nullptr;
    data.CurrentPageIndex = -1;
    FCurrentPageNumber = std::clamp(FCurrentPageNumber, 1, std::max(PageCount(), 1));
    return PageCount();
}

void TScoreEditor::RenumberBars()
{
    const TGraficCollection *symbols = FScoreData ? FScoreData->GlobalGraficList.get() : nullptr;
    if (!symbols)
        return;
    for (const auto &page : *FScoreData->PageList)
        for (int j = 0; page->HasLines() && j < page->Lines->Count(); ++j)
            if (const TPageLineObject &line = *page->Lines->Items(j); line.BarInfos)
                for (const auto &bar : *line.BarInfos) {
                    int32_t offset = 0;
                    symbols->FindCode138InRange(bar->StartTick, bar->Length, offset);
                    bar->EngineValue = offset;
                }
}

void TScoreEditor::RemeasureLine(TPageLineObject &line)
{
    if (FScoreData)
        FEngine.RemeasureLine(FReference, line);
}

bool TScoreEditor::FindLineAtTick(int32_t tick, TPageLineObject *&line, TBarInfoObject *&bar) const
{
    line = nullptr;
    bar = nullptr;
    const TPageObject *page = FScoreData ? FScoreData->CurrentPage : nullptr;
    if (!page || !page->HasLines())
        return false;
    for (const auto &l : *page->Lines)
        if (tick >= l->StartTick && tick <= l->EndTick && l->BarInfos) {
            line = l.get();
            bar = l->BarInfos->FindBarAtTick(tick);
            return bar != nullptr;
        }
    return false;
}
