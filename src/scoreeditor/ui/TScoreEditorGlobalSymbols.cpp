// Symbols of the arrangement palette that belong to the whole layout rather
// than to one staff: bar lines, repeat signs, endings and the fill of bars
// with the bar-repeat sign.  A click puts the symbol at the nearer edge of
// the bar under the pointer (endings always at the bar's start); a marked
// one dragged elsewhere moves, or with Ctrl copies, by whole bars of the
// layout under the same rule.

#include "scoreeditor/ui/TScoreEditorBase.h"
#include "scoreeditor/ui/ScoreStepTexts.h"

#include "actions/ActionCodes.h"
#include "actions/PartTextActions.h"
#include "actions/ScoreSymbolActions.h"
#include "base/CheckedMath.h"
#include "scoreeditor/ui/IScoreViewHost.h"
#include "scorelayout/LineObjectBoxes.h"
#include "scorelayout/TBarInfoObject.h"
#include "scorelayout/TFieldCollection.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/TPageList.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/TGraficCollection.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "song/TUndoContainer.h"

#include <memory>
#include <vector>

namespace {

constexpr uint32_t DefaultSymbolData = 43;
constexpr int32_t SymbolsStepText = SymbolPlacedStepText;
constexpr uint8_t RepeatStart = 110, RepeatBar = 111, FillRepeats = 240;
// A bar-repeat sign stands for its bar's notes.
bool IsBarRepeat(uint8_t code) { return code == RepeatStart || code == RepeatBar; }
// Repeat signs stand a little above the staff.
constexpr int32_t RepeatSignY = 60;
// The header of a line's first bar holds clef, key and meter: a symbol at
// its start goes behind them, less this much.
constexpr int32_t HeaderInset = 40;

bool InRange(uint8_t code, int first, int last) { return code >= first && code <= last; }

// Bar lines that close the bar before a point nearer the bar's start.
bool ClosesPreviousBar(uint8_t code) { return code == 127 || code == 130 || code == 131 || code == 153; }

bool IsEnding(uint8_t code) { return InRange(code, 132, 136); }

// A point at tick t of the bar: nearer its start when closer to the start
// than to the end; a tie counts as nearer the end.
bool NearerStart(const TBarInfoObject &bar, int32_t tick)
{
    return CheckedSub(tick, bar.StartTick) < CheckedSub(CheckedAdd(bar.StartTick, bar.Length), tick);
}

} // namespace

int32_t TScoreEditorBase::GlobalSymbolTick(uint8_t code, int32_t barStart, int32_t barLength, int32_t previousStart,
                                           bool nearerStart)
{
    if (ClosesPreviousBar(code))
        return nearerStart ? previousStart : barStart;
    if (IsEnding(code))
        return barStart;
    return nearerStart ? barStart : CheckedAdd(barStart, barLength);
}

int32_t TScoreEditorBase::PreviousBarStart(const TBarInfoObject &bar) const
{
    if (!FSong || !FSong->TaktArtList || !FLayout || !FLayout->FieldList || bar.BarNumber <= 1)
        return -1;
    const int32_t songBar = FLayout->FieldList->LayoutBarToSongBar(bar.BarNumber - 1);
    return songBar < 1 ? -1 : FSong->TaktArtList->BarToTick(songBar);
}

bool TScoreEditorBase::BeginGlobalSymbolInsert(int32_t x)
{
    ResetEditRecord();
    FEditSymbols = nullptr;
    FEditTexts = nullptr;
    if (!FCurBar || !FCurLine || !FCurStaff || !FLayout || !FLayout->GlobalGraficList || FZoom <= 0)
        return false;
    const uint8_t code = FGraficSymbol;
    // Endings are drawn in a row of their own above the staff.
    if (IsEnding(code) && FCurStaff->PrintTrack)
        FCurStaff->PrintTrack->Volten = true;
    const TBarInfoObject &bar = *FCurBar;
    const bool nearerStart = NearerStart(bar, bar.XToTick(TruncToInt((x - FCurLine->Left) / FZoom), 1));
    const int32_t tick = GlobalSymbolTick(code, bar.StartTick, bar.Length, PreviousBarStart(bar), nearerStart);
    if (tick < 0)
        return false;
    const bool atRight = !IsEnding(code) && !nearerStart;
    int32_t lineX = atRight ? bar.BarRect.Right : bar.BarRect.Left;
    const bool firstBar = !FCurLine->BarInfos->Empty() && FCurLine->BarInfos->First() == FCurBar;
    if (!atRight && firstBar && !ClosesPreviousBar(code) && !IsEnding(code))
        lineX = CheckedAdd(lineX, bar.LeftOffset - HeaderInset);
    TGraficCollection &list = *FLayout->GlobalGraficList;
    // The symbol is drawn from its tick on, so while the button is held it
    // shows where and as it will stand once placed; the press point is
    // kept with the edit.
    const int32_t y = IsBarRepeat(code) ? RepeatSignY : 0;
    TGraficCharCounter *symbol = list.InsertSorted(tick, y, DefaultSymbolData, code, 0, 0, 0);
    if (!symbol)
        return false;
    FEditSymbols = &list;
    FSubSelectMode = ssm_GlobalSymbol;
    FEditRecord.Obj.Symbol = TEventRef<TGraficCharCounter>(symbol);
    FEditRecord.Tick = tick;
    FEditRecord.Text = std::string(1, char(code));
    FEditRecord.Voice = list.IndexOf(symbol);
    FEditRecord.Track = -1;
    FEditRecord.PartIndex = -1;
    FEditRecord.NoteIndex = FCurLine->Staves.IndexOf(FCurStaff);
    FEditRecord.AnchorX = FCurLine->Left;
    FEditRecord.AnchorY = FCurStaff->StaffTop;
    FEditRecord.OffsetX = lineX;
    RedrawLineOfSymbol(code);
    return true;
}

void TScoreEditorBase::RedrawLineOfSymbol(uint8_t code)
{
    // A bar-repeat sign stands for its bar's notes: the line is laid out
    // with it (or without it, once it is gone again), so the bar is drawn as
    // it then stands.
    if (IsBarRepeat(code))
        RelayoutLine(false);
    else
        DrawCurrentLine();
}

bool TScoreEditorBase::FinishArrangeSymbol()
{
    TGraficCharCounter *symbol = FEditRecord.Obj.Symbol.Get();
    if (!symbol || !FEditSymbols || FEditSymbols->IndexOf(symbol) < 0)
        return false;
    const uint8_t code = symbol->Char;
    if (code == FillRepeats) {
        // The tool places no symbol of its own: it fills the bars up to
        // this one with bar-repeat signs.
        const int32_t tick = symbol->Tick;
        DiscardEditObject();
        FillBarRepeats(tick);
        RebuildLayout();
        return true;
    }
    // The press showed where the symbol goes; it stands at the bar edge.
    symbol->xDelta = 0;
    const bool repeatSign = InRange(code, RepeatStart, 114);
    if (repeatSign)
        symbol->yPos = RepeatSignY;
    const bool global = FSubSelectMode == ssm_GlobalSymbol;
    const int staffIndex = FEditRecord.NoteIndex;
    if (!global)
        PlaceArrangeMark(*symbol);
    const TSymbolMsgInfos placed = FEditRecord;
    const int32_t barNumber = FCurBar ? FCurBar->BarNumber : -1;
    FinishSymbolInsert();
    // Repeat signs change the spacing of every line; laying them all out
    // anew takes the marks away.
    RelayoutLine(repeatSign);
    // A global symbol placed at a bar edge may belong to the bar before or
    // after the one pressed in: its mark is the one a click on it gives,
    // made after the relayout has placed it.
    if (global)
        MarkPlacedGlobalSymbol(*symbol, staffIndex);
    else if (!FMarked.HasMarks())
        RemarkStaffArrangeSymbol(placed, barNumber);
    return true;
}

void TScoreEditorBase::PlaceArrangeMark(const TGraficCharCounter &symbol)
{
    if (!FCurLine || !FCurBar)
        return;
    if (FCurStaff) {
        FEditRecord.AnchorX = FCurLine->Left;
        FEditRecord.AnchorY = FCurStaff->StaffTop;
    }
    // Staff-bound ones stand at their tick, the bar's start.
    const bool proportional = FCurLine->BarInfos && FCurLine->BarInfos->Proportional;
    FEditRecord.TickX = FCurBar->TickToX(symbol.Tick, proportional);
    FEditRecord.OffsetX = CheckedAdd(FEditRecord.TickX, symbol.xDelta);
    FEditRecord.OffsetY = FCurStaff ? CheckedAdd(FCurStaff->yFirst, symbol.yPos) : symbol.yPos;
}

void TScoreEditorBase::RemarkStaffArrangeSymbol(const TSymbolMsgInfos &placed, int32_t barNumber)
{
    TGraficCharCounter *symbol = placed.Obj.Symbol.Get();
    TPageObject *page = FLayout ? FLayout->CurrentPage : nullptr;
    if (!symbol || !page || !page->HasLines())
        return;
    for (const auto &line : *page->Lines) {
        if (!line->HoldsLayoutBar(barNumber) || placed.NoteIndex < 0 || placed.NoteIndex >= line->Staves.Count())
            continue;
        for (const auto &bar : *line->BarInfos)
            if (bar->BarNumber == barNumber) {
                SetCurrent(line.get(), line->Staves[placed.NoteIndex], bar.get());
                FEditRecord = placed;
                FSubSelectMode = ssm_TrackSymbol;
                PlaceArrangeMark(*symbol);
                MarkEditObject(true);
                RepaintPage();
                return;
            }
    }
}

void TScoreEditorBase::MarkPlacedGlobalSymbol(const TGraficCharCounter &symbol, int staffIndex)
{
    UnmarkAll(false);
    TPageObject *page = FLayout ? FLayout->CurrentPage : nullptr;
    if (!page || !page->HasLines() || !FLayout->GlobalGraficList)
        return;
    for (int i = 0; i < page->Lines->Count(); ++i) {
        TPageLineObject &line = *page->Lines->Items(i);
        for (int b = 0; line.BarInfos && b < line.BarInfos->Count(); ++b) {
            TBarInfoObject &bar = *line.BarInfos->Items(b);
            TSymbolMsgInfos info;
            if (!line.GlobalSymbolRecordAt(bar, staffIndex, *FLayout->GlobalGraficList, symbol, FZoom, info))
                continue;
            SetCurrent(&line, line.Staves[staffIndex], &bar);
            info.PageLine = i;
            FEditRecord = std::move(info);
            FSubSelectMode = ssm_GlobalSymbol;
            MarkEditObject(true);
            RepaintPage();
            return;
        }
    }
}

bool TScoreEditorBase::DropMarkedGlobalSymbols(int32_t x, int32_t y, bool copy)
{
    const TGraficCharCounter *grabbed = FEditRecord.Obj.Symbol.Get();
    if (!FSong || !FSong->TaktArtList || !FLayout || !FLayout->GlobalGraficList || !FLayout->FieldList || !grabbed ||
        !FDropValid || FZoom <= 0)
        return false;
    // Only global symbols travel with a grabbed global symbol.
    for (int i = FMarked.Count() - 1; i >= 0; --i)
        if (FMarked.Items(i)->Kind != mkGlobalSymbol)
            FMarked.UnmarkAt(i);
    // Only the bar under the pointer counts: a bar-line symbol's frame
    // lies at its tick, not where its line is drawn, so the grab offset
    // would shift the drop by up to a bar.
    const int32_t dropX = x;
    if (LocateStaffAt(dropX, y, true, false, 0, nullptr) != 1 || !FCurBar || !FCurLine)
        return false;
    const TBarInfoObject &bar = *FCurBar;
    const bool nearerStart = NearerStart(bar, bar.XToTick(TruncToInt((dropX - FCurLine->Left) / FZoom), 1));
    const int32_t target =
        GlobalSymbolTick(grabbed->Char, bar.StartTick, bar.Length, PreviousBarStart(bar), nearerStart);
    TBarInfoObject *to = nullptr, *from = nullptr;
    if (target >= 0)
        FLayout->FindBarInfoAtTick(target, to);
    FLayout->FindBarInfoAtTick(grabbed->Tick, from);
    if (!to || !from || to->BarNumber == from->BarNumber)
        return false;
    const int32_t bars = CheckedSub(to->BarNumber, from->BarNumber);
    const bool ending = IsEnding(grabbed->Char);
    // Each marked symbol goes to the start of the bar as many layout bars on.
    std::vector<std::unique_ptr<TGraficCharCounter>> copies;
    std::vector<const TGraficCharCounter *> originals;
    for (int i = 0; i < FMarked.Count(); ++i) {
        const TGraficCharCounter *symbol = static_cast<TMarkedSymbolObj *>(FMarked.Items(i))->Info.Obj.Symbol.Get();
        TBarInfoObject *own = nullptr;
        if (symbol)
            FLayout->FindBarInfoAtTick(symbol->Tick, own);
        const int32_t songBar = own ? FLayout->FieldList->LayoutBarToSongBar(CheckedAdd(own->BarNumber, bars)) : -1;
        if (songBar < 1)
            continue;
        auto moved = TGraficCharCounter::CreateCopy(*symbol);
        moved->Tick = FSong->TaktArtList->BarToTick(songBar);
        copies.push_back(std::move(moved));
        originals.push_back(symbol);
    }
    if (copies.empty())
        return false;
    TGraficCollection &list = *FLayout->GlobalGraficList;
    const int32_t layout = EditLayoutIndex();
    auto step = TUndoBasisObject::CreateStep(SymbolsStepText);
    if (!copy) {
        std::vector<std::unique_ptr<TGraficCharCounter>> gone;
        for (const TGraficCharCounter *symbol : originals)
            gone.push_back(TGraficCharCounter::CreateCopy(*symbol));
        UnmarkAll(false);
        for (const auto &symbol : gone) {
            step->AddRecord(MakeScoreSymbolUndo(erSymbolDeleted, layout, *symbol, -1, -1));
            SongDeleteScoreSymbol(*FSong, list, *symbol);
        }
    }
    for (const auto &moved : copies) {
        SongInsertScoreSymbol(*FSong, list, *moved);
        step->AddRecord(MakeScoreSymbolUndo(erSymbolInserted, layout, *moved, -1, -1));
    }
    if (ending && FCurStaff && FCurStaff->PrintTrack)
        FCurStaff->PrintTrack->Volten = true;
    FSong->Modified = true;
    if (FViewHost)
        FViewHost->AddUndo(std::move(step));
    ResetEditRecord();
    RebuildLayout();
    RefreshMarks();
    update();
    return true;
}
