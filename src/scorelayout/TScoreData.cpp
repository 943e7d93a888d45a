/*
 * Creates and copies score layouts, and answers questions about their pages, lines and print
 * tracks. Page layout adds pages one after another, each placed below the top margin and its
 * header; SetCurrentPage then picks one and works out how many lines fit on it. Line infos live in
 * a single list that runs across all pages, so a page's line is found by counting the lines of the
 * pages before it. The note options can be written as a short text and read back, with both
 * directions sharing one flag order.
 */
#include "scorelayout/TScoreData.h"

#include "base/PrintPageMetrics.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "scorelayout/TPrintInfos.h"

#include <array>

namespace {

constexpr int32_t FallbackLineHeight = 20;
constexpr std::string_view TrackListPrefix = "$TS:";
constexpr std::string_view OptionsPrefix = "$VS:";
constexpr std::size_t OptionsMinLength = 31;

// Maps the stored setting 1, 2 or anything else to Layout 0, 1 or 2.
uint8_t LayoutFromSetting(int32_t v) { return v == 1 ? 0 : v == 2 ? 1 : 2; }

// The 13 flags of the options text after its four leading items.
std::array<bool *, 13> OptionFlags(TPrintSectionData &s)
{
    return {&s.NEasy,     &s.NEasy_Half, &s.NEasy_P4B, &s.NEasy_P4O, &s.NEasy_4M, &s.NEasy_8M, &s.NGroup,
            &s.NGroup_2B, &s.NBInBeam,   &s.NBInMid,   &s.NBInStart, &s.NSplit3,  &s.NDouble};
}

} // namespace

// The new layout has an empty track list and no pages. Tracks have to be added to
// PrintSection->PrintTrackList before staves can be laid out.
std::unique_ptr<TScoreData> TScoreData::CreateDefault(uint8_t scoreType, const TPrintInfos &printInfos,
                                                      TConfigFile &store)
{
    auto d = std::make_unique<TScoreData>();
    d->ScoreType = scoreType;
    d->GlobalGraficList = std::make_unique<TGraficCollection>();
    d->ScoreTexts = std::make_unique<TStrCounterColl>();
    d->PrintSection = std::make_unique<TPrintSectionData>("Main");
    d->PrintSection->PrintTrackList = std::make_unique<TPrintTrackList>();
    d->PrintSection->SeedFromSettings(store, printInfos.FirstHeaderHeight, printInfos.NoteSize);
    d->PWith = PaperSizes[1].Width;
    d->PHeight = PaperSizes[1].Height;
    d->TM = GetSetting(store, Setting::PageTopBorder);
    d->BM = GetSetting(store, Setting::PageBottomBorder);
    d->LM = GetSetting(store, Setting::PageLeftBorder);
    d->RM = GetSetting(store, Setting::PageRightBorder);
    d->Portrait = GetSetting(store, Setting::PagePortrait);
    d->PT = GetSetting(store, Setting::PagePaperType);
    d->Layout = LayoutFromSetting(GetSetting(store, Setting::PageLineLayout));
    return d;
}

// CurrentPage stays null, because the source's pointer leads into the source's own page list;
// CurrentPageIndex is copied, so call SetCurrentPage to make the two agree. LineHeight is not
// copied either and starts at 0.
std::unique_ptr<TScoreData> TScoreData::CreateCopy(const TScoreData &source)
{
    auto d = std::make_unique<TScoreData>();
    d->PageList = TPageList::CreateCopy(*source.PageList);
    d->FieldList = TFieldCollection::CreateCopy(*source.FieldList);
    if (source.GlobalGraficList)
        d->GlobalGraficList = TGraficCollection::CreateCopy(*source.GlobalGraficList);
    if (source.ScoreTexts)
        d->ScoreTexts = TStrCounterColl::CreateCopy(*source.ScoreTexts);
    d->LineList = TLineInfoList::CreateCopy(*source.LineList);
    if (source.PrintSection)
        d->PrintSection = TPrintSectionData::CreateCopy(*source.PrintSection);
    d->ScoreType = source.ScoreType;
    d->LinesPerPage = source.LinesPerPage;
    d->CurrentPageIndex = source.CurrentPageIndex;
    d->Zoom = source.Zoom;
    d->ViewPos1 = source.ViewPos1;
    d->ViewPos2 = source.ViewPos2;
    d->Portrait = source.Portrait;
    d->TM = source.TM;
    d->BM = source.BM;
    d->LM = source.LM;
    d->RM = source.RM;
    d->PT = source.PT;
    d->PWith = source.PWith;
    d->PHeight = source.PHeight;
    d->Layout = source.Layout;
    d->Spare1 = source.Spare1;
    return d;
}

TPageObject *TScoreData::GetPage(int index) const
{
    return (index >= 0 && index < PageList->Count()) ? PageList->Items(index) : nullptr;
}

// The first page's header height also for the second page when the first
// page stays empty.
int32_t TScoreData::HeaderHeightOfPage(int pageIndex) const
{
    const bool first = pageIndex <= 0 || (pageIndex == 1 && PrintSection->FirstEmpty);
    return first ? PrintSection->FirstHH : PrintSection->NextHH;
}

TPageObject *TScoreData::AddPage(int32_t firstBar, int32_t lastBar, int32_t startTick, int32_t endTick)
{
    // The page count before adding is the new page's index, so the first page is placed with the
    // header height for index 0. Pages must therefore be added in order.
    const int32_t top = TM + HeaderHeightOfPage(PageList->Count());
    return PageList->AddNew<TPageObject>(firstBar, lastBar, LM, top, startTick, endTick);
}

// Without a current page this answers for the first page.
int32_t TScoreData::PageSystemsTop() const
{
    return TM + HeaderHeightOfPage(CurrentPage ? CurrentPageIndex : 0);
}

// The page left behind loses its line contents, even when the same index is chosen again. An index
// outside the list selects page 0, or -1 with no page when the list is empty; pageSize then comes
// back unreduced and LinesPerPage keeps its old value.
int32_t TScoreData::SetCurrentPage(int index, int32_t pageSize)
{
    if (CurrentPage)
        CurrentPage->ClearLineContents();
    CurrentPage = nullptr;
    if (index >= 0 && index < PageList->Count()) {
        CurrentPage = PageList->Items(index);
        CurrentPageIndex = index;
        // A fixed strip is one line that takes the whole size, with no margins or header
        // subtracted.
        if (ScoreType == stFixedStrip) {
            LinesPerPage = 1;
            return pageSize;
        }
        // With pageSize 7016, margins of 100 each, a header of 300 and no footer, 6516 is usable;
        // at a LineHeight of 20 that makes 325 lines, the remainder being dropped.
        const int32_t usable = pageSize - (TM + BM + HeaderHeightOfPage(index) + PrintSection->FoodHigh);
        // Guards the division below; the fallback stays in the field for later calls.
        if (LineHeight == 0)
            LineHeight = FallbackLineHeight;
        // A page always places at least one line, also when the margins
        // leave no usable height.
        LinesPerPage = std::max(1, usable / LineHeight);
        return usable;
    }
    if (PageList->Empty()) {
        CurrentPageIndex = -1;
    } else {
        CurrentPage = PageList->Items(0);
        CurrentPageIndex = 0;
    }
    return pageSize;
}

// pageIndex may equal the page count, which gives the total TrimLineInfos needs, but must not
// exceed it.
int32_t TScoreData::LinesBefore(int pageIndex) const
{
    int32_t n = 0;
    for (int i = 0; i < pageIndex; ++i)
        n += PageList->Items(i)->Lines->Count();
    return n;
}

TLineInfoObject *TScoreData::GetLineInfo(const TPageObject *page, int lineIndex)
{
    const int pageIndex = PageList->IndexOf(page);
    if (pageIndex < 0 || lineIndex < 0)
        return nullptr;
    const int32_t global = LinesBefore(pageIndex) + lineIndex;
    while (LineList->Count() <= global) {
        auto *info = LineList->AddNew<TLineInfoObject>();
        if (PrintSection && PrintSection->PrintTrackList)
            for (const auto &t : *PrintSection->PrintTrackList)
                info->Singles->AddNew<TSingleLineInfoObject>(t->TrackNr);
    }
    return LineList->Items(global);
}

// Drops the entries at the end that no longer belong to a line, such as after a layout with fewer
// lines. Pointers GetLineInfo gave out for those entries become invalid.
void TScoreData::TrimLineInfos()
{
    const int32_t total = LinesBefore(PageList->Count());
    while (LineList->Count() > total)
        LineList->DeleteAndFree(LineList->Count() - 1);
}

int TScoreData::PrintTrackNrAt(int index) const
{
    const TPrintTrackList *list = PrintSection ? PrintSection->PrintTrackList.get() : nullptr;
    return (list && index >= 0 && index < list->Count()) ? list->Items(index)->TrackNr : -1;
}

// Gives the first staff that shows the track, or -1 when there is none.
int TScoreData::PrintTrackIndex(int trackNr) const
{
    const TPrintTrackList *list = PrintSection ? PrintSection->PrintTrackList.get() : nullptr;
    for (int i = 0; list && i < list->Count(); ++i)
        if (list->Items(i)->TrackNr == trackNr)
            return i;
    return -1;
}

std::string TScoreData::PrintTrackName(int index) const
{
    const TPrintTrackList *list = PrintSection ? PrintSection->PrintTrackList.get() : nullptr;
    return (list && index >= 0 && index < list->Count()) ? list->Items(index)->TrackTitle : std::string();
}

// Fewer staves get larger notes. The counts no branch names, 0 and 9 to 14, keep 1.0.
void TScoreData::SetNoteSizeByTrackCount()
{
    const int n = PrintSection->PrintTrackList ? PrintSection->PrintTrackList->Count() : 0;
    double size = 1.0;
    if (n == 1 || n == 2)
        size = 2.4;
    else if (n >= 3 && n <= 5)
        size = 1.8;
    else if (n >= 6 && n <= 8)
        size = 1.4;
    else if (n >= 15)
        size = 0.8;
    PrintSection->NotSize = size;
}

// Both ends of a page's range count, so a tick that ends one page and starts the next belongs to
// the earlier one.
int TScoreData::FindPageOfTick(int32_t tick) const
{
    for (int i = 0; i < PageList->Count(); ++i)
        if (PageList->Items(i)->StartTick <= tick && tick <= PageList->Items(i)->EndTick)
            return i;
    return -1;
}

// The order of the tests sets the priority: a free drawing wins even inside the top margin, and
// lines win over the header. The header is reported only when HitTestLines finds nothing. Without
// a current page nothing is hit.
int TScoreData::HitTestPage(int32_t x, int32_t y, int &staffIndex) const
{
    staffIndex = -1;
    if (!CurrentPage)
        return phNothing;
    if (CurrentPage->FreeDrawList->FindAt(x, y))
        return phFreeDrawing;
    if (y <= TM)
        return phTopMargin;
    const int code = CurrentPage->HitTestLines(x, y, staffIndex);
    if (code != phNothing)
        return code;
    return y <= TM + HeaderHeightOfPage(CurrentPageIndex) ? phHeader : phNothing;
}

std::string TScoreData::LayoutTrackListText() const
{
    std::string text(TrackListPrefix);
    if (PrintSection && PrintSection->PrintTrackList)
        for (const auto &t : *PrintSection->PrintTrackList)
            text += std::to_string(t->TrackNr) + ",";
    return text;
}

// Each option takes two characters, its value and a comma, which is what lets the reader find
// option n at position 2n. With swing on, SwingTyp 0, NoteBest 0 and NoteMin 3 the text begins
// "$VS:t,0,1,2,".
std::string TScoreData::LayoutOptionsText() const
{
    const TPrintSectionData &s = *PrintSection;
    std::string text(OptionsPrefix);
    auto item = [&text](char c) {
        text += c;
        text += ',';
    };
    auto flag = [&item](bool b) { item(b ? 't' : 'f'); };
    flag(s.SwingOn);
    item(s.SwingTyp == 1 ? '1' : '0');
    item(s.NoteBest == 1 ? '2' : s.NoteBest == 2 ? '3' : s.NoteBest == 3 ? '4' : '1');
    item(s.NoteMin == 2 ? '1' : '2');
    for (bool *f : OptionFlags(*PrintSection))
        flag(*f);
    return text;
}

// The prefix is optional. Unknown characters read as the default or as false, and nothing is
// changed when the result is false.
bool TScoreData::ApplyLayoutOptionsText(std::string_view text)
{
    if (text.substr(0, OptionsPrefix.size()) == OptionsPrefix)
        text.remove_prefix(OptionsPrefix.size());
    if (text.size() <= OptionsMinLength || !PrintSection)
        return false;
    TPrintSectionData &s = *PrintSection;
    // Items sit at even positions, the commas between them are not checked, and a position past
    // the end reads as a null character.
    auto at = [text](std::size_t item) { return 2 * item < text.size() ? text[2 * item] : '\0'; };
    s.SwingOn = at(0) == 't';
    s.SwingTyp = at(1) == '1' ? 1 : 0;
    const char best = at(2);
    s.NoteBest = best == '2' ? 1 : best == '3' ? 2 : best == '4' ? 3 : 0;
    // Only 2 and 3 come back: any NoteMin other than 2 was written as '2' and returns as 3.
    s.NoteMin = at(3) == '1' ? 2 : 3;
    const auto flags = OptionFlags(s);
    for (std::size_t i = 0; i < flags.size(); ++i)
        if (2 * (4 + i) < text.size())
            *flags[i] = at(4 + i) == 't';
    return true;
}
