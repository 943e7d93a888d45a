/*
 * Breaks a song's layout into pages and lines and keeps one page at a time ready for painting, or
 * lays the song out as one endless line. SetLayout binds song and layout to the engine,
 * RelayoutScore measures a system, shrinks it to the page if needed and paginates, and ShowPage
 * lays the wanted page out again where its notes were dropped. The steps share FNoteSize, the
 * engine's FScale and FLineWidth, and FPagesLaidOut, which tells for each page whether its notes
 * are still there. Layout runs at the plain note size; the zoom enters FScale only for showing.
 */
#include "scoreeditor/ui/TScoreEditor.h"

#include "engraving/TSongWalk.h"

#include "base/CheckedMath.h"
#include "base/NotationFontRecords.h"
#include "base/ProgramSettings.h"
#include "base/SettingIds.h"
#include "drawing/QorCanvas.h"
#include "scorelayout/NoteTables.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/NotationTables.h"
#include "song/TGraficCollection.h"
#include "song/TTapeSong.h"
#include "song/TTonartListe.h"
#include "song/TTickerResolution.h"
#include "songfiles/SongLayouts.h"
#include "songfiles/StaffRoom.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

// Staff kinds with a second staff below the first.
bool IsTwoStaffKind(uint8_t keyType) { return keyType == 1 || keyType == 9 || keyType == 10; }

// Mirrored-margin modes of the arrangement's Layout byte.
enum : uint8_t { lmEvenLeft = 0, lmAlwaysLeft = 1, lmOddLeft = 2 };

// Widths at note size 1; MeasureSystem multiplies them by the note size and rounds.
constexpr int32_t TitleIndentGap = 20;
constexpr int32_t BracketIndent = 20;
constexpr int32_t TwoStaffIndent = 25;
constexpr int32_t TwoStaffOtherIndent = 28;
constexpr double TickScaleNumerator = 0.8;
constexpr double TickScaleEighths = 48.0;
// The notation font sizes at note size 1: one staff step is 10 units.
constexpr int NotationFontSize = 43;
constexpr int NotationSecondSize = 115;

// NoteMin values of the section.
enum : uint8_t { nmSixteenth = 2, nmThirtySecond = 3, nmSixteenthTriplet = 8 };

// The smallest length the notation writes, kept with the resolution.  Views
// that lay out copies on other threads find it set and write nothing.
void SetSmallestNotatedLength(uint8_t noteMin)
{
    TTickerResolution &r = TickerResolution();
    uint16_t ticks = r.MinNoteTicks;
    // Other values of the section leave the length that is already set.
    switch (noteMin) {
    case nmSixteenth: ticks = r.Sixteenth; break;
    case nmThirtySecond: ticks = r.ThirtySecond; break;
    case nmSixteenthTriplet: ticks = r.SixteenthTriplet; break;
    default: break;
    }
    if (r.MinNoteTicks != ticks)
        r.MinNoteTicks = ticks;
}

// Benchmarks and tools lay pages out without a settings store.
int32_t StoreSetting(const TIntSetting &s) { return ProgramSettings ? GetSetting(*ProgramSettings, s) : s.Default; }

} // namespace

// The page size of the setup holds only until a layout is bound; ApplyPageSettings then takes the
// layout's own.
TScoreEditor::TScoreEditor(TQOR_Canvas &referenceCanvas, const TPrintPageSetup &pageSetup, TScoreBaseView *view)
    : FEngine(view), FReference(referenceCanvas), FPageSetup(pageSetup)
{
    FPageWidth = pageSetup.PageWidth;
    FPageHeight = pageSetup.PageHeight;
    FEngine.SetReferenceCanvas(&FReference);
}

TScoreEditor::~TScoreEditor() = default;

void TScoreEditor::SetSongAndArrangement(TTapeSong *song, int32_t index)
{
    if (!song) {
        FSong = nullptr;
        return;
    }
    // An index without a layout falls back to layout 0. That may be missing too: SetLayout then
    // binds a null layout and stops there.
    TScoreData *layout = GetScoreData(*song, std::max(index, 0));
    if (!layout && index != 0) {
        index = 0;
        layout = GetScoreData(*song, 0);
    }
    SetLayout(song, layout, index);
}

// Shared by the page view and the line view. FViewKind must be set before the call, since the
// engine is given it with the layout.
void TScoreEditor::BindEngine(TTapeSong *song, TScoreData *layout, int32_t index)
{
    FSong = song;
    FScoreData = layout;
    FLayoutIndex = index;
    FEngine.BindSong(song);
    FEngine.BindLayout(layout, index, FViewKind, false);
}

void TScoreEditor::SetLayout(TTapeSong *song, TScoreData *layout, int32_t index)
{
    BindEngine(song, layout, index);
    if (!layout)
        return;
    FScrollUnitsX = FScrollUnitsY = 0;
    FLeftMargin = layout->LM;
    FRightMargin = layout->RM;
    // Without a window the view starts at the first zoom step, 1:1.
    FZoom = 1.0;
    // Sets FNoteSize from the layout, which the fonts in the next line are scaled by.
    ApplyPageSettings();
    SetNotationFonts(FReference.PixelsPerInch(), FNoteSize * FZoom);
    RelayoutScore();
    // Pagination keeps no notes on its lines unless told to: the page shown
    // first is laid out again so it can be painted as it stands, and only
    // that one.
    ShowPage(std::exchange(FOpenPage, 0), true);
}

void TScoreEditor::SetNotationFonts(int pixelsPerInch, double scale)
{
    const TNotationFontSet fonts = MakeNotationFonts(NotationFontSize, NotationSecondSize, pixelsPerInch, scale);
    FEngine.FGlyphContext.MainFont = fonts.Main;
    FEngine.FGlyphContext.SymbolFont = fonts.Symbol;
    FEngine.FGlyphContext.NoteFont = fonts.Note;
}

TPrintSectionData &TScoreEditor::Section() const { return *FScoreData->PrintSection; }

void TScoreEditor::SetNotationColour(uint32_t colour)
{
    FEngine.FColorSymbols = FEngine.FColorNotes = FEngine.FColorLines = colour;
    FEngine.FColorText = FEngine.FColorLyrics = colour;
}

void TScoreEditor::ApplyPageSettings()
{
    if (!FScoreData)
        return;
    FPageWidth = FScoreData->PWith;
    FPageHeight = FScoreData->PHeight;
    FNoteSize = LayoutNoteSize();
    FEngine.FScale = FNoteSize * FZoom;
    ApplySpacing();
}

// The endless line stacks its staves 1:1 with the staff list beside it:
// notes drawn at the layout's note size would outgrow their rows.
double TScoreEditor::LayoutNoteSize() const
{
    if (FViewKind == vkEndlessLine)
        return 1.0;
    // A missing or non-positive size counts as 1.0, which also keeps the division by FNoteSize in
    // RoomBelow valid.
    return FScoreData && Section().NotSize > 0 ? Section().NotSize : 1.0;
}

void TScoreEditor::ApplySpacing() const
{
    if (FScoreData)
        ApplyNoteWidthTable(Section().NotSpace, ProgramSettings.get());
}

// Hands the section's settings to the engine before anything is measured or laid out, then
// measures, fits and paginates in this order, because the pagination works with the system height
// and note size the two steps before it leave behind.
void TScoreEditor::RelayoutScore()
{
    if (!FScoreData)
        return;
    const TPrintSectionData &s = Section();
    FEngine.FFinalBar = s.Schluss;
    FEngine.FNoteBest = s.NoteBest;
    FEngine.FUpbeat = s.Auft;
    FEngine.FNoteMin = s.NoteMin;
    FEngine.FSwing = s.SwingOn;
    SetSmallestNotatedLength(s.NoteMin);
    // Starts from the layout's own size again, so a reduction by an earlier FitSystemToPage does
    // not add up over several calls.
    FNoteSize = LayoutNoteSize();
    FEngine.FScale = FNoteSize;
    FEngine.UpdateLineWidth();
    MeasureSystem();
    FitSystemToPage();
    LayoutPages();
}

// The height left for one system on a page. The larger of the two head heights is taken off, so
// the result holds for the first page and for the later ones: 3000 high with margins of 150 and
// 150, a foot of 50 and heads of 300 and 100 leaves 2350.
int32_t TScoreEditor::SystemRoom() const
{
    const TScoreData &data = *FScoreData;
    const TPrintSectionData &s = Section();
    return FPageHeight - data.BM - s.FoodHigh - data.TM - std::max(s.FirstHH, s.NextHH);
}

void TScoreEditor::FitSystemToPage()
{
    if (!FScoreData)
        return;
    const int32_t room = SystemRoom();
    // Without any room there is no size to aim at, and a system that fits keeps its size.
    if (room <= 0 || FSystemHeight <= room)
        return;
    // The height grows with the note size but is summed of truncated parts:
    // start from the proportional size and step down until it fits.
    constexpr double Step = 0.99;
    constexpr int MaxSteps = 100;
    // With a note size of 1.0, a room of 800 and a height of 1000 the first try is 0.8, then
    // 0.792, then about 0.784. After 100 tries the last size stays, even if the system is still
    // too high.
    double size = FNoteSize * double(room) / double(FSystemHeight);
    for (int i = 0; i < MaxSteps; ++i, size *= Step) {
        FNoteSize = size;
        MeasureSystem();
        if (FSystemHeight <= room)
            break;
    }
    FEngine.FScale = FNoteSize;
}

// Adds up the height of one system and finds the indents its staff names, brackets and double
// staves need, at the current FNoteSize. The results go into the layout data as well as into
// members, so FitSystemToPage can call it again for each size it tries.
void TScoreEditor::MeasureSystem()
{
    if (!FScoreData)
        return;
    TPrintSectionData &s = Section();
    const double scale = FNoteSize;
    int32_t height = 0, xFirst = 0, xNext = 0, other = 0;
    bool bracket = false, twoStaff = false;
    const TPrintTrackList *tracks = s.PrintTrackList.get();
    if (!tracks || tracks->Empty()) {
        // Without staves the height comes from the settings' default distances. The sum is formed
        // in 64 bits, so two large values cannot overflow before scaling.
        height = TruncToInt((int64_t(StoreSetting(Setting::TrackYFirst)) + StoreSetting(Setting::TrackYNext)) * scale);
    } else {
        const int32_t gap = RoundHalfEven(scale * TitleIndentGap);
        for (int i = 0; i < HeldStaves(); ++i) {
            const TPrintTrackObject *t = tracks->Items(i);
            height = CheckedAdd(height, TruncToInt((int64_t(t->yFirst) + t->yNext) * scale));
            if (IsTwoStaffKind(t->KeyType))
                height = CheckedAdd(height, TruncToInt(t->ySec * scale));
            // An untitled staff counts for the height only; the name widths and the bracket and
            // double-staff tests below are skipped with it.
            if (t->TrackTitle.empty())
                continue;
            FReference.SetFont(QString::fromStdString(s.MFonts), TruncToInt(s.TrackNameFont.Size * scale), 0,
                               s.MFontStyle);
            // Each indent grows to the widest name plus the gap: long names for the first page,
            // short ones for the next. An indent whose names are switched off stays 0 here.
            if (s.TFirstPage || s.TAllways)
                xFirst = std::max(xFirst, FReference.TextWidth(QString::fromStdString(t->TrackTitle)) + gap);
            if (s.TNextPage || s.TAllways)
                xNext = std::max(xNext, FReference.TextWidth(QString::fromStdString(t->ShortTitle)) + gap);
            bracket = bracket || t->FromLast || t->ToNext;
            twoStaff = twoStaff || IsTwoStaffKind(t->KeyType);
        }
    }
    // Example at note size 1 with a widest long name of 90 and short name of 30: with the gap the
    // indents are 110 and 50, a bracket makes them 130 and 70, a double staff 155 and 95. The
    // indent of the other lines grows from 0 to 20 and then 48.
    if (bracket) {
        const int32_t add = RoundHalfEven(scale * BracketIndent);
        xFirst += add;
        xNext += add;
        other += add;
    }
    if (twoStaff) {
        xFirst += RoundHalfEven(scale * TwoStaffIndent);
        xNext += RoundHalfEven(scale * TwoStaffIndent);
        other += RoundHalfEven(scale * TwoStaffOtherIndent);
    }
    if (HeldStaves() >= 2)
        height = CheckedAdd(height, TruncToInt(s.yToNextSys * scale));
    FSystemHeight = height;
    FScoreData->LineHeight = height;
    s.xFirstS = xFirst;
    s.xNextPageS = xNext;
    FOtherIndent = other;
}

// Mirrors the margins by page. Page indices start at 0, so lmEvenLeft puts LM on the left of the
// first page and RM on the left of the second. An unknown mode keeps the side used last.
void TScoreEditor::SetPageMargins(int pageIndex)
{
    if (!FScoreData)
        return;
    switch (FScoreData->Layout) {
    case lmAlwaysLeft: FLeftMarginLeft = true; break;
    case lmOddLeft: FLeftMarginLeft = pageIndex % 2 == 1; break;
    case lmEvenLeft: FLeftMarginLeft = pageIndex % 2 == 0; break;
    default: break;
    }
    FLeftMargin = FLeftMarginLeft ? FScoreData->LM : FScoreData->RM;
    FRightMargin = FLeftMarginLeft ? FScoreData->RM : FScoreData->LM;
}

int32_t TScoreEditor::IndentOf(int pageIndex, int lineIndex) const
{
    const TPrintSectionData &s = Section();
    if (lineIndex == 0) {
        // With an empty first page the music starts on page index 1, which then takes the long
        // names in place of page 0.
        const bool titlePage = pageIndex == 0 || (pageIndex == 1 && s.FirstEmpty);
        return titlePage ? s.xFirstS : s.xNextPageS;
    }
    return s.TAllways ? s.xNextPageS : FOtherIndent;
}

// Places a line between the margins. With a paper width of 2100, margins of 150 and 100, an indent
// of 110, xLeft 20 and xRight -30 the width is 1850 - 110 - 30 - 20 = 1690 and X is 150 + 110 + 20
// = 280. The usable width does not depend on mirroring, since both margins are subtracted either
// way.
TScoreEditor::TLineSlot TScoreEditor::LineSlot(int pageIndex, int lineIndex, const TLineInfoObject *info) const
{
    TLineSlot slot;
    slot.Indent = IndentOf(pageIndex, lineIndex);
    const int32_t usable = FScoreData->PWith - FScoreData->LM - FScoreData->RM;
    const int32_t left = info ? info->xLeft : 0, right = info ? info->xRight : 0;
    slot.Width = usable - slot.Indent + right - left;
    slot.X = FLeftMargin + slot.Indent + left;
    return slot;
}

void TScoreEditor::SetTickScalesForLayout() const
{
    // The lower limit of 1 keeps the division below defined. The scale grows with the resolution:
    // an eighth of 48 ticks gives 0.8, one of 96 ticks 1.6.
    const int32_t eighth = std::max<int32_t>(1, TickerResolution().Eighth);
    const double scale = TickScaleNumerator / (TickScaleEighths / eighth);
    // Pages drawn on other threads lay their lines out too: the scales are
    // only written when they change, which the main thread's pagination did.
    if (NotesTickScale() != scale || BarTickScale() != scale)
        SetTickScales(scale, scale);
}

bool TScoreEditor::PageBreakAtBar(int32_t layoutBar) const
{
    if (!FScoreData->GlobalGraficList || !FSong || !FSong->TaktArtList)
        return false;
    // LayoutPageLines asks about the bar after the last one when the music has ended; bars outside
    // the layout have no break.
    if (layoutBar < 1 || layoutBar > FEngine.CountLayoutBars())
        return false;
    const int32_t songBar = FScoreData->FieldList->LayoutBarToSongBar(layoutBar);
    return HasGraficCode242AtTick(*FScoreData->GlobalGraficList, FSong->TaktArtList->BarToTick(songBar));
}

int TScoreEditor::LayoutPages() { return LayoutPagesFrom(0); }

// Paginates from page index from on and keeps the pages before it. It leaves no page current, so a
// caller that wants to paint has to call ShowPage afterwards. The kept lines, if given, are lines
// already laid out that may be taken over instead of being laid out anew.
int TScoreEditor::LayoutPagesFrom(int from, TKeptLines *kept)
{
    if (!FScoreData)
        return 0;
    TScoreData &data = *FScoreData;
    const TSongWalk walk(FEngine);
    // The limit serves one run: the exchange clears it, so the run that completes the pages goes
    // to the end of the song.
    const int limit = FKeepPages ? 0 : std::exchange(FPageLimit, 0);
    FPagesPending = false;
    from = std::clamp(from, 0, data.PageList->Count());
    int32_t next = 1;
    std::size_t linesKept = 0;
    for (int i = 0; i < from; ++i)
        linesKept += data.GetPage(i)->Lines ? std::size_t(data.GetPage(i)->Lines->Count()) : 0;
    if (from > 0) {
        // If the page before ends with bar 16, this run starts at bar 17.
        next = data.GetPage(from - 1)->LastBar + 1;
        // The page kept hands on the slurs its notes leave open, not what
        // drawing it left there.
        if (TPageObject *kept = data.GetPage(from - 1); kept->HasLines())
            kept->Lines->Last()->CollectOpenSlurs();
        // The engine lets go of what it kept of the lines that go.
        for (int i = from; i < data.PageList->Count(); ++i)
            if (TPageObject *page = data.GetPage(i); page->HasLines())
                for (const auto &line : *page->Lines)
                    FEngine.ClearLineVoices(*line);
    } else {
        FEngine.ForgetAllLineVoices();
    }
    // A page kept that was shown lets its notes go, as pagination leaves it.
    if (data.CurrentPage && data.CurrentPageIndex < from) {
        data.CurrentPage->ClearLineContents();
        if (std::size_t(data.CurrentPageIndex) < FPagesLaidOut.size())
            FPagesLaidOut[std::size_t(data.CurrentPageIndex)] = false;
    }
    data.PageList->PrepareForLayout(from);
    data.CurrentPage = nullptr;
    data.CurrentPageIndex = -1;
    FPagesLaidOut.resize(std::size_t(from));
    // FLineWidths holds one entry for each line in page order, so the kept pages' line count is
    // where the new entries begin. The minimum keeps the list from growing here.
    FLineWidths.resize(std::min(FLineWidths.size(), linesKept));
    DropLineLeftOver();
    // LayoutPageLines sets the engine's width for the lines it lays out, so the caller's value is
    // put back at the end.
    const int32_t keepWidth = FEngine.FLineWidth;
    const int32_t total = FEngine.CountLayoutBars();
    for (int i = from;; ++i) {
        // Pages still in the list are reused and others added; either way the bar range is set
        // from next below.
        TPageObject *page = i < data.PageList->Count() ? data.GetPage(i) : data.AddPage(next, next, 0, 0);
        if (FKeepPages)
            data.CurrentPage = nullptr; // the page before keeps its lines
        data.SetCurrentPage(i, FPageHeight);
        page->FirstBar = next;
        page->StartTick = 0;
        SetPageMargins(i);
        const int32_t before = next;
        if (!(i == 0 && Section().FirstEmpty))
            LayoutPageLines(i, next, total, kept);
        // A page without lines leaves next unchanged, so an empty first page gets LastBar 0 and
        // the music still begins with bar 1.
        page->LastBar = next - 1;
        page->EndTick = page->HasLines() ? page->Lines->Last()->EndTick : PageEndOfSongTick;
        // The page a first paint stops at is the one it shows: it keeps what
        // was laid out instead of being laid out once more to be drawn.
        const bool keep = FKeepPages || (limit > 0 && i + 1 == limit);
        if (!keep)
            page->ClearLineContents();
        FPagesLaidOut.push_back(keep);
        // A line that takes no bar would never end the loop.
        if (next > total || (next == before && !(i == 0 && Section().FirstEmpty)))
            break;
        // Tested after the end of the song, so a score that ends on the last allowed page is
        // complete and nothing stays pending.
        if (limit > 0 && i + 1 >= limit) {
            FPagesPending = true;
            break;
        }
    }
    DropLineLeftOver();
    // The line settings of the pages still to come stay.
    if (!FPagesPending)
        data.TrimLineInfos();
    FEngine.FLineWidth = keepWidth;
    data.CurrentPage = nullptr;
    data.CurrentPageIndex = -1;
    return data.PageList->Count();
}

// Fills one page and moves next past the bars placed. A line comes from the kept lines, from the
// one left over by the page before, or from a new layout; then it gets its room and is checked
// against the page bottom.
void TScoreEditor::LayoutPageLines(int pageIndex, int32_t &next, int32_t total, TKeptLines *kept)
{
    TScoreData &data = *FScoreData;
    TPrintSectionData &s = Section();
    TPageObject *page = data.GetPage(pageIndex);
    const int32_t bottomLimit = FPageHeight - data.BM - s.FoodHigh;
    const int32_t gap = TruncToInt(s.yToNextSys * FNoteSize);
    int32_t y = data.PageSystemsTop();
    for (int j = 0; next <= total; ++j) {
        TLineInfoObject *info = data.GetLineInfo(page, j);
        const TLineSlot slot = LineSlot(pageIndex, j, info);
        const int32_t extra = info ? TruncToInt(info->ExtraHeight() * FNoteSize) : 0;
        // A cheap test with the height known so far, before the costly layout. The first line is
        // placed even if it is too high, as the page would otherwise take no bar.
        if (j > 0 && int64_t(y) + FSystemHeight + extra > bottomLimit)
            break;
        // A break mark at the bar that would open this line ends the page. The first line is
        // exempt: its bar may carry the very mark that ended the page before.
        if (j > 0 && PageBreakAtBar(next))
            break;
        std::unique_ptr<TPageLineObject> owned = kept ? TakeKeptLine(*kept, next, slot.Width, info) : nullptr;
        if (!owned)
            owned = TakeKeptLine(FLineLeftOver, next, slot.Width, info);
        if (owned) {
            // Moved as a repagination moves it; its slurs are handed on anew.
            TPageLineObject &line = *owned;
            ++FLinesTakenOver;
            // Right has to move first, as it needs the old Left: a line from 100 to 1000 put at
            // 130 ends at 1030.
            line.Right += slot.X - line.Left;
            line.Left = slot.X;
            ClearHandedSlurs(line);
        } else {
            owned = std::make_unique<TPageLineObject>(next, 0, nullptr, s.PrintTrackList.get(), info, slot.X, y,
                                                      FSystemHeight + s.yToNextSys + extra, FNoteSize);
            TPageLineObject &line = *owned;
            DropStavesPastEngine(line);
            line.RestackStaves(info, gap);
            line.SetVerticalPosition(y, FSystemHeight + extra, FNoteSize);
            // With free division the engine may use bars up to the end of the song and BarCount
            // tells how many it took. Otherwise the number is fixed: from bar 9 with 4 bars a line
            // the last is 12, and a setting below 1 counts as 1.
            const int32_t last = s.FreeLDiv ? total : next + std::max(s.BarsPLine, 1) - 1;
            FEngine.FLineWidth = slot.Width;
            SetTickScalesForLayout();
            FEngine.LayoutLine(FReference, next, last, line, info, 0, s.FreeLDiv, false);
        }
        TPageLineObject &line = *owned;
        const int32_t count = line.BarCount();
        if (count < 1)
            break;
        GiveLineItsRoom(line, info, page->HasLines() ? page->Lines->Last() : nullptr);
        const int32_t height = LineHeight(line, info);
        if (j > 0 && int64_t(y) + height > bottomLimit) {
            // The room made the line too high for this page. It is kept under its first bar, so
            // the next page can take it over without a second layout.
            FLineLeftOver.emplace(line.FirstBar, TKeptLine{std::move(owned), slot.Width, info});
            break;
        }
        line.SetVerticalPosition(y, height, FNoteSize);
        if (!page->HasLines())
            page->StartTick = line.StartTick;
        page->AddLine(std::move(owned));
        FLineWidths.push_back(slot.Width);
        // The slurs handed on must reach the line before its own open ones are collected for the
        // line after it.
        data.CarryOpenSlurs(page, &line);
        line.CollectOpenSlurs();
        y += height;
        next += count;
        if (j > 0 && PageBreakAtBar(next))
            break;
    }
}

// The engine lets go of what it keeps for the lines before the lines themselves are destroyed.
void TScoreEditor::DropLineLeftOver()
{
    for (auto &[bar, kept] : FLineLeftOver)
        FEngine.ClearLineVoices(*kept.Line);
    FLineLeftOver.clear();
}

TLineRoom TScoreEditor::RoomBelow(const TPageLineObject &line, const TLineInfoObject *info,
                                  const TPageLineObject *before) const
{
    // The first line of a page has no line above it, which an empty optional tells apart from an
    // overhang of 0.
    const std::optional<int32_t> overhang = before ? std::optional<int32_t>(before->RoomOverhang) : std::nullopt;
    TLineRoom room = RoomOfLine(*FSong, *FScoreData, line.StartTick, line.EndTick, overhang);
    // A line alone on its page must still fit it: the system was shrunk to
    // the page without the room, which then gives way.
    const int32_t spare = SystemRoom() - FSystemHeight - ExtraHeightOf(info);
    // The limit is in units at note size 1, so the spare height is divided by the note size: 80
    // spare at size 0.8 allows 100.
    TPageLineObject::LimitRoom(room.Staves, spare > 0 ? TruncToInt(spare / FNoteSize) : 0);
    return room;
}

void TScoreEditor::GiveLineItsRoom(TPageLineObject &line, const TLineInfoObject *info, const TPageLineObject *before)
{
    if (!FSong)
        return;
    TLineRoom room = RoomBelow(line, info, before);
    line.Room = std::move(room.Staves);
    line.RoomOverhang = room.Overhang;
    // Room changes the staff positions and the height, so the staves are restacked before the line
    // gets its new height at the same top.
    line.RestackStaves(info, TruncToInt(Section().yToNextSys * FNoteSize));
    line.SetVerticalPosition(line.Top, LineHeight(line, info), FNoteSize);
}

int32_t TScoreEditor::ExtraHeightOf(const TLineInfoObject *info) const
{
    return info ? TruncToInt(info->ExtraHeight() * FNoteSize) : 0;
}

int32_t TScoreEditor::HeightWithRoom(const std::vector<TStaffCorrection> &room, const TLineInfoObject *info) const
{
    return CheckedAdd(CheckedAdd(FSystemHeight, ExtraHeightOf(info)),
                      TruncToInt(TPageLineObject::RoomHeight(room) * FNoteSize));
}

int32_t TScoreEditor::LineHeight(const TPageLineObject &line, const TLineInfoObject *info) const
{
    return HeightWithRoom(line.Room, info);
}

int32_t TScoreEditor::LineHeightBelow(const TPageLineObject &line, const TLineInfoObject *info,
                                      const TPageLineObject *before) const
{
    // The height the line would have below the given one, worked out without changing the line.
    return FSong ? HeightWithRoom(RoomBelow(line, info, before).Staves, info) : LineHeight(line, info);
}

int TScoreEditor::HeldStaves() const
{
    const TPrintTrackList *tracks = FScoreData ? Section().PrintTrackList.get() : nullptr;
    return tracks ? std::min(tracks->Count(), MaxEngineStaves) : 0;
}

int TScoreEditor::StavesNotShown() const
{
    const TPrintTrackList *tracks = FScoreData ? Section().PrintTrackList.get() : nullptr;
    return tracks ? tracks->Count() - HeldStaves() : 0;
}

void TScoreEditor::DropStavesPastEngine(TPageLineObject &line)
{
    // Runs backwards, since deleting a staff moves the later ones down by one index.
    for (int i = line.Staves.Count() - 1; i >= 0; --i)
        if (line.Staves[i]->PrintIndex >= MaxEngineStaves)
            line.Staves.DeleteAndFree(i);
}

bool TScoreEditor::CompletePages()
{
    if (!FPagesPending || !FScoreData)
        return false;
    // The page number starts at 1, the index for ShowPage at 0.
    const int shown = FCurrentPageNumber - 1;
    FEngine.FScale = FNoteSize;
    FEngine.UpdateLineWidth();
    // FPagesLaidOut has one entry for each page made so far, so its size is the index of the first
    // page still to come.
    LayoutPagesFrom(int(FPagesLaidOut.size()));
    ShowPage(shown, true);
    return true;
}

int TScoreEditor::PageCount() const { return FScoreData ? FScoreData->PageList->Count() : 0; }

// Makes a page current with the margins of its side. Without relayout a page whose notes were
// dropped stays without them. Layout needs the unzoomed scale, painting the zoomed one, so FScale
// is set before and after.
void TScoreEditor::ShowPage(int pageIndex, bool relayout)
{
    if (!FScoreData || FScoreData->PageList->Empty())
        return;
    pageIndex = std::clamp(pageIndex, 0, PageCount() - 1);
    FCurrentPageNumber = pageIndex + 1;
    SetPageMargins(pageIndex);
    const int32_t keepWidth = FEngine.FLineWidth;
    FEngine.FScale = FNoteSize;
    if (!MakePageCurrent(pageIndex) && relayout)
        LayoutShownPage();
    FEngine.FScale = FNoteSize * FZoom;
    FEngine.FLineWidth = keepWidth;
}

// Returns true when the page still has its notes and need not be laid out again. The flag of the
// page left is cleared because its notes go with the change.
bool TScoreEditor::MakePageCurrent(int pageIndex)
{
    TScoreData &data = *FScoreData;
    const auto laidOut = [this](int i) {
        return i >= 0 && std::size_t(i) < FPagesLaidOut.size() && FPagesLaidOut[std::size_t(i)];
    };
    if (data.CurrentPage && data.CurrentPageIndex == pageIndex && laidOut(pageIndex))
        return true;
    // The page that was current lets its lines' notes go.
    if (data.CurrentPage && laidOut(data.CurrentPageIndex))
        FPagesLaidOut[std::size_t(data.CurrentPageIndex)] = false;
    data.SetCurrentPage(pageIndex, FPageHeight);
    return laidOut(pageIndex);
}

void TScoreEditor::LayoutShownPage()
{
    const auto start = std::chrono::steady_clock::now();
    const TSongWalk walk(FEngine);
    TScoreData &data = *FScoreData;
    TPageObject *page = data.CurrentPage;
    const int pageIndex = data.CurrentPageIndex;
    for (int j = 0; page && j < page->Lines->Count(); ++j)
        LayoutPageLine(pageIndex, j);
    FPageRelayoutMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void TScoreEditor::LayoutPageLine(int pageIndex, int lineIndex)
{
    TScoreData &data = *FScoreData;
    TPageObject *page = data.GetPage(pageIndex);
    TPageLineObject &line = *page->Lines->Items(lineIndex);
    // The bars stay as the pagination divided them: a line from bar 9 with 4 bars is laid out as 9
    // to 12 again. FLineWidth stays changed, so the callers restore it.
    const int32_t count = line.BarCount();
    if (count < 1)
        return;
    TLineInfoObject *info = data.GetLineInfo(page, lineIndex);
    FEngine.FLineWidth = LineSlot(pageIndex, lineIndex, info).Width;
    NoteLineWidth(pageIndex, lineIndex, FEngine.FLineWidth);
    SetTickScalesForLayout();
    FEngine.LayoutLine(FReference, line.FirstBar, line.FirstBar + count - 1, line, info, 0, Section().FreeLDiv, false);
}

bool TScoreEditor::RelayoutLineInPlace(TPageLineObject &line)
{
    TPageObject *page = FScoreData ? FScoreData->CurrentPage : nullptr;
    // Only a line of the current page can be redone; for another one false is returned and nothing
    // changes.
    const int index = page && page->HasLines() ? page->Lines->IndexOf(&line) : -1;
    if (index < 0)
        return false;
    const int32_t keepWidth = FEngine.FLineWidth;
    FEngine.FScale = FNoteSize;
    LayoutPageLine(FScoreData->CurrentPageIndex, index);
    FEngine.FLineWidth = keepWidth;
    return true;
}

// ---- the line view ----------------------------------------------------------

void TScoreEditor::BindForLine(TTapeSong *song, TScoreData *layout, int32_t index)
{
    // Must come before the binding and the page settings: the engine receives the kind, and
    // LayoutNoteSize returns 1.0 because of it.
    FViewKind = vkEndlessLine;
    BindEngine(song, layout, index);
    if (!layout)
        return;
    FZoom = 1.0;
    ApplyPageSettings();
    const TPrintSectionData &s = Section();
    FEngine.FFinalBar = s.Schluss;
    FEngine.FNoteBest = s.NoteBest;
    FEngine.FUpbeat = s.Auft;
    FEngine.FNoteMin = s.NoteMin;
    FEngine.FSwing = s.SwingOn;
    SetSmallestNotatedLength(s.NoteMin);
    FEngine.FScale = FNoteSize;
    // The header before the song's first bar: the gap, the clef, the key of
    // the song and the time signature.
    const uint8_t key = song && song->TuneList ? song->TuneList->GetSongKey() : 0;
    FEngine.FHeaderWidth = KeySignatureWidth(key) + LineLength(0) + LineLength(1) + LineLength(2);
    SetNotationFonts(FReference.PixelsPerInch(), FNoteSize);
}

// Puts as many bars from firstBar on as the engine takes for the width into one line, without line
// settings, and returns their number.
int TScoreEditor::LayoutEndlessLine(TPageLineObject &line, int32_t firstBar, int32_t width)
{
    if (!FScoreData)
        return 0;
    const int32_t keepWidth = FEngine.FLineWidth;
    FEngine.FScale = FNoteSize;
    FEngine.FLineWidth = width;
    SetTickScalesForLayout();
    FEngine.LayoutLine(FReference, firstBar, FEngine.CountLayoutBars(), line, nullptr, 0, true, false);
    FEngine.FLineWidth = keepWidth;
    return line.BarCount();
}

void TScoreEditor::PaintEndlessLine(TQOR_Canvas &canvas, TPageLineObject &line, int32_t width)
{
    if (!FScoreData || line.BarCount() < 1)
        return;
    // The fonts are made for the resolution of the canvas painted on, which may differ from the
    // reference's; glyph context and width are put back afterwards, so later layout measures as
    // before.
    const TGlyphContext keepGlyphs = FEngine.FGlyphContext;
    const int32_t keepWidth = FEngine.FLineWidth;
    SetNotationFonts(canvas.PixelsPerInch(), FNoteSize);
    FEngine.FLineWidth = width;
    FEngine.ResetAccidentals();
    FEngine.PaintPage(canvas, 0, 0, width, true, false, false, line, nullptr);
    FEngine.FLineWidth = keepWidth;
    FEngine.FGlyphContext = keepGlyphs;
}
