// Placing a symbol of the palettes with the mouse: the press puts it into
// the list where it will live (the part of the staff under the pointer, the
// staff's print track, or the layout's global symbols), snapped to the
// bar's spacing, so the score shows it at once; with the button held a
// two-point symbol (hairpin, line, bracket, octave mark) stretches to the
// pointer and any other symbol follows it; the release makes it one undo
// step and marks it.

#include "scoreeditor/ui/TScoreEditorBase.h"
#include "scoreeditor/ui/ScoreStepTexts.h"

#include "actions/ActionCodes.h"
#include "actions/PartTextActions.h"
#include "actions/ScoreSymbolActions.h"
#include "base/CheckedMath.h"
#include "scoreeditor/ui/IScoreViewHost.h"
#include "scorelayout/LineObjectBoxes.h"
#include "scorelayout/TBarInfoObject.h"
#include "scorelayout/TPageLineObject.h"
#include "scorelayout/TPrintTrackObject.h"
#include "scorelayout/TScoreData.h"
#include "song/SymbolStretch.h"
#include "song/TGraficCollection.h"
#include "song/TPart.h"
#include "song/TStrCounterColl.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TTrackHeader.h"
#include "song/TUndoContainer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t DefaultSymbolData = 43;
constexpr uint8_t SubCodeSymbol = 32, ArrowMark = 74, ClefChange = 157, ClefChangeLower = 158;
constexpr int32_t SymbolsStepText = SymbolPlacedStepText, SymbolDragStepText = 13305;
// A two-point symbol starts this long (ticks, or units for the others).
constexpr int32_t FirstStretch = 10;
// The mark tool's line starts at the pointer's x plus this many pixels.
constexpr int32_t MarkLineStart = 10;

struct TSymbolShift {
    int32_t Dx = 0;
    int32_t Dy = 0; // in pixels at the note size
};

// Where a symbol sits against the pointer, by its code.
TSymbolShift ShiftOfCode(uint8_t code)
{
    if ((code >= 38 && code <= 41) || (code >= 210 && code <= 214))
        return {-10, 10};
    if (code == ArrowMark)
        return {16, 10};
    if (code >= 225 && code <= 234)
        return {0, 6};
    return {};
}

bool InRange(uint8_t code, int first, int last) { return code >= first && code <= last; }

// Hairpins, lines, brackets and octave marks: their length is a span of
// ticks from the symbol's tick to the pointer's.
bool StretchesInTicks(uint8_t code) { return SymbolStretchesInTicks(code); }

// Trills and the other lines of the line palette start a few ticks long.
bool StartsWithTickLength(uint8_t code) { return code == 161 || code == 162 || InRange(code, 180, 209); }

// The shortest span a stretched symbol keeps when dragged back.
int32_t ShortestSpan(uint8_t code)
{
    const TTickerResolution &r = TickerResolution();
    if (code == 161 || code == 162)
        return r.Eighth;
    if (InRange(code, 200, 209))
        return r.ThirtySecond;
    return INT32_MIN;
}

// Stretched vertically by the pointer rather than sideways.
bool StretchesVertically(uint8_t code) { return InRange(code, 180, 185); }

// A vertical symbol is at least a staff space long, downwards unless the
// pointer went up: a click, or a drag along the staff, would otherwise
// leave a line, arpeggio or bracket that shows nothing but its handles.
constexpr int32_t ShortestVerticalLength = 20;

int32_t VerticalLength(int32_t units)
{
    if (units <= -ShortestVerticalLength || units >= ShortestVerticalLength)
        return units;
    return units < 0 ? -ShortestVerticalLength : ShortestVerticalLength;
}

// Staff-bound arrangement symbols go to the print track, the others are
// global to the layout.
bool IsStaffBoundArrangeSymbol(uint8_t code) { return InRange(code, 99, 107) || IsStaffBarLineSymbol(code); }

} // namespace

int32_t TScoreEditorBase::Px(int32_t pixels) const { return FZoom > 0 ? TruncToInt(pixels / FZoom) : pixels; }

int TScoreEditorBase::CurrentPrintTrackIndex() const
{
    if (!FLayout || !FLayout->PrintSection || !FLayout->PrintSection->PrintTrackList || !FCurStaff)
        return -1;
    return FLayout->PrintSection->PrintTrackList->IndexOf(FCurStaff->PrintTrack);
}

bool TScoreEditorBase::BeginSymbolInsert(int32_t x, int32_t y, int32_t length)
{
    ResetEditRecord();
    FEditSymbols = nullptr;
    FEditTexts = nullptr;
    if (FSubInsertMode == sum_ArrangeSymbole)
        return BeginStaffSymbolInsert(x, y);
    if (!FCurPart || !FCurBar || !FCurLine || !FCurStaff || !FCurPart->Grafics || FZoom <= 0)
        return false;
    const int32_t lx = RoundHalfEven((x - FCurLine->Left) / FZoom);
    const int32_t ly = RoundHalfEven((y - FCurStaff->StaffTop) / FZoom) - FCurStaff->yFirst;
    const bool secondSystem = FCurStaff->SecondStaff > FCurStaff->FirstLine && y > FCurStaff->SecondStaff;
    int32_t tick = 0;
    const int32_t snapped = FCurBar->SnapX(lx, tick);
    const uint8_t code = FGraficSymbol;
    const TSymbolShift shift = ShiftOfCode(code);
    int32_t ox = lx - Px(2) + Px(shift.Dx), oy = ly - Px(6) + Px(shift.Dy);
    uint32_t data = DefaultSymbolData, val2 = 0;
    if (code == SubCodeSymbol)
        val2 = FSymbolSubCode;
    if (code == ClefChange || code == ClefChangeLower) {
        oy = 0;
        data = code == ClefChange ? 0 : 2;
        val2 = secondSystem ? 1 : 0;
    }
    TGraficCharCounter *symbol = FCurPart->Grafics->InsertSorted(CheckedSub(tick, FCurPart->PartStart), oy, data, code,
                                                                 length, ox - snapped, val2);
    if (!symbol)
        return false;
    // Brackets and octave marks keep their second point's height in Val2:
    // the marks start level, the lines at the staff's reference.
    if (FSubInsertMode == sum_GraficInsertSymbole && InRange(code, 186, 209)) {
        symbol->LengthT = FirstStretch;
        symbol->Val2 = InRange(code, 186, 194) ? uint32_t(symbol->yPos) : 0;
    }
    FEditSymbols = FCurPart->Grafics.get();
    FEditRecord.Obj.Symbol = TEventRef<TGraficCharCounter>(symbol);
    FEditRecord.Tick = tick;
    FEditRecord.TickX = snapped;
    FEditRecord.Text = std::string(1, char(code));
    FEditRecord.Track = FCurStaff->Track;
    const TTrackHeader *header = FSong ? FSong->Track(FCurStaff->Track) : nullptr;
    FEditRecord.PartIndex = header && header->PartList ? header->PartList->IndexOf(FCurPart) : -1;
    FEditRecord.AnchorX = FCurLine->Left;
    FEditRecord.AnchorY = FCurStaff->StaffTop;
    FEditRecord.OffsetX = ox;
    FEditRecord.OffsetY = FCurStaff->yFirst + oy;
    FSubSelectMode = ssm_Symbol;
    DrawCurrentLine();
    return true;
}

bool TScoreEditorBase::BeginStaffSymbolInsert(int32_t x, int32_t y)
{
    const int printTrack = CurrentPrintTrackIndex();
    if (!FCurBar || !FCurLine || !FCurStaff || !FCurStaff->PrintTrack || printTrack < 0 || FZoom <= 0)
        return false;
    const int32_t lx = RoundHalfEven((x - FCurLine->Left) / FZoom);
    const int32_t ly = RoundHalfEven((y - FCurStaff->StaffTop) / FZoom) - FCurStaff->yFirst;
    int32_t tick = 0;
    const int32_t snapped = FCurBar->SnapX(lx, tick);
    const uint8_t code = FGraficSymbol;
    // The bar-line symbols stand at the bar's start.
    if (IsStaffBarLineSymbol(code))
        tick = FCurBar->StartTick;
    TGraficCollection &list = *FCurStaff->PrintTrack->TrackGraficList;
    TGraficCharCounter *symbol = list.InsertSorted(tick, ly, DefaultSymbolData, code, 0, lx - snapped, 0);
    if (!symbol)
        return false;
    FEditSymbols = &list;
    FEditPrintTrack = printTrack;
    FEditRecord.Obj.Symbol = TEventRef<TGraficCharCounter>(symbol);
    FEditRecord.Tick = tick;
    FEditRecord.TickX = snapped;
    FEditRecord.Text = std::string(1, char(code));
    FEditRecord.Track = FCurStaff->Track;
    FEditRecord.PartIndex = -1;
    FEditRecord.AnchorX = FCurLine->Left;
    FEditRecord.AnchorY = FCurStaff->StaffTop;
    FEditRecord.OffsetX = lx;
    FEditRecord.OffsetY = FCurStaff->yFirst + ly;
    FSubSelectMode = ssm_TrackSymbol;
    DrawCurrentLine();
    return true;
}

bool TScoreEditorBase::ToolPlacesInPart() const
{
    if (FWorkMode != swm_InsertMode)
        return false;
    switch (FSubInsertMode) {
    case sum_Noten:
    case sum_GraficSymbole:
    case sum_GraficInsertSymbole:
    case sum_FreeTextMode:
    case sum_FreeTrackText:
    case sum_MacroGrafic: return true;
    case sum_ArrangeSymbole: return IsStaffBoundArrangeSymbol(FGraficSymbol);
    default: return false;
    }
}

bool TScoreEditorBase::InsertMouseDown(int32_t x, int32_t y, int pixelX)
{
    SetPressPoint(x, y);
    return BeginInsertAt(x, y, pixelX);
}

bool TScoreEditorBase::BeginInsertAt(int32_t x, int32_t y, int pixelX)
{
    const uint8_t code = FGraficSymbol;
    bool placed = false;
    switch (FSubInsertMode) {
    case sum_GraficSymbole:
    case sum_FreeTextMode:
    case sum_FreeTrackText: placed = BeginSymbolInsert(x, y, 0); break;
    case sum_GraficInsertSymbole: {
        const int32_t length = StretchesVertically(code)   ? ShortestVerticalLength
                               : StartsWithTickLength(code) ? FirstStretch
                               : FZoom > 0                ? TruncToInt((pixelX + MarkLineStart) / FZoom)
                                                          : MarkLineStart;
        placed = BeginSymbolInsert(x, y, length);
        break;
    }
    case sum_ArrangeSymbole:
        placed = IsStaffBoundArrangeSymbol(code) ? BeginSymbolInsert(x, y, 0) : BeginGlobalSymbolInsert(x);
        break;
    case sum_MacroGrafic: placed = BeginTrackTextInsert(x, y); break;
    default: break;
    }
    if (placed)
        KeepAnchor();
    return placed;
}

void TScoreEditorBase::InsertMouseMove(int32_t x, int32_t y, bool located)
{
    const uint8_t code = FGraficSymbol;
    switch (FSubInsertMode) {
    case sum_GraficInsertSymbole:
        if (located)
            ResizeEditObject(x, y, StretchesVertically(code) ? y - FPressPoint.y() : x - FPressPoint.x());
        break;
    case sum_GraficSymbole:
    case sum_FreeTextMode:
    case sum_FreeTrackText:
    case sum_ArrangeSymbole:
    case sum_MacroGrafic:
        // The object follows the pointer: it is taken out and placed anew
        // at the snap point under it, its anchor line with it; off the
        // staves there is none until the pointer comes back.
        DiscardEditObject();
        if (located)
            BeginInsertAt(x, y, 0);
        break;
    default: break;
    }
    update();
}

void TScoreEditorBase::ResizeEditObject(int32_t x, int32_t y, int32_t length)
{
    TGraficCharCounter *symbol = FEditRecord.Obj.Symbol.Get();
    if (!symbol || !FEditSymbols || FEditSymbols->IndexOf(symbol) < 0 || FZoom <= 0)
        return;
    const uint8_t code = symbol->Char;
    if (StretchesInTicks(code)) {
        if (!FCurBar || !FCurLine || !FCurPart || !FCurStaff)
            return;
        const int32_t tick = FCurBar->XToTick(TruncToInt((x - FCurLine->Left) / FZoom), 1);
        symbol->LengthT = std::max(CheckedSub(tick, FEditRecord.Tick), ShortestSpan(code));
        const int32_t height = TruncToInt((y - FCurStaff->StaffTop) / FZoom) - FCurStaff->yFirst;
        symbol->Val2 = uint32_t(CheckedSub(height, symbol->yPos));
    } else if (StretchesVertically(code)) {
        symbol->LengthT = VerticalLength(TruncToInt(length / FZoom));
    } else if (length != 0) {
        symbol->LengthT = TruncToInt(length / FZoom);
    }
    DrawCurrentLine();
}

void TScoreEditorBase::DiscardEditObject()
{
    if (TGraficCharCounter *symbol = FEditRecord.Obj.Symbol.Get(); symbol && FEditSymbols) {
        if (const int index = FEditSymbols->IndexOf(symbol); index >= 0)
            FEditSymbols->DeleteAndFree(index);
    } else if (TStrCounter *text = FEditRecord.Obj.Text.Get(); text && FEditTexts) {
        if (const int index = FEditTexts->IndexOf(text); index >= 0)
            FEditTexts->DeleteAndFree(index);
    }
    FEditSymbols = nullptr;
    FEditTexts = nullptr;
    ResetEditRecord();
    RepaintPage();
}

bool TScoreEditorBase::FinishSymbolInsert()
{
    if (FEditRecord.Obj.Symbol.Empty())
        return false;
    if (FSubSelectMode == ssm_Symbol)
        CommitSymbolInsert();
    else
        CommitLayoutSymbolInsert();
    FEditSymbols = nullptr;
    // A stretched symbol's mark frames its whole span, not only the span
    // the last paint drew: its handles lie at its ends.
    if (TGraficCharCounter *symbol = FEditRecord.Obj.Symbol.Get(); symbol && FCurLine)
        MeasureStretchedSymbol(*FCurLine, *symbol, FEditRecord.Tick);
    MarkEditObject(true);
    RepaintPage();
    return true;
}

void TScoreEditorBase::CommitLayoutSymbolInsert()
{
    const TGraficCharCounter *symbol = FEditRecord.Obj.Symbol.Get();
    if (!FSong || !symbol)
        return;
    const int printTrack = FSubSelectMode == ssm_GlobalSymbol ? -1 : FEditPrintTrack;
    auto step = TUndoBasisObject::CreateStep(SymbolsStepText);
    step->AddRecord(MakeScoreSymbolUndo(erSymbolInserted, EditLayoutIndex(), *symbol, -1, printTrack));
    FSong->Modified = true;
    if (FViewHost)
        FViewHost->AddUndo(std::move(step));
}

bool TScoreEditorBase::InsertMouseUp()
{
    // The object is let go of: its anchor line goes with the press.
    FAnchorShown = false;
    bool placed = false;
    switch (FSubInsertMode) {
    case sum_GraficInsertSymbole: {
        const TGraficCharCounter *symbol = FEditRecord.Obj.Symbol.Get();
        // Trills and the wavy lines change the spacing of their bars.
        const bool spacing = symbol && (symbol->Char == 180 || symbol->Char == 181 || symbol->Char == 183);
        // The symbol is in its part since the press: a release off the
        // staves keeps it as last stretched.
        placed = FinishSymbolInsert();
        if (placed && spacing)
            RelayoutLine(false);
        break;
    }
    case sum_ArrangeSymbole: placed = FinishArrangeSymbol(); break;
    case sum_MacroGrafic: placed = CommitTrackTextInsert(); break;
    default: return false;
    }
    if (!placed && !FEditRecord.Obj.Empty())
        DiscardEditObject();
    FPressPoint = {0, 0};
    FPlayInfo.Key = 255;
    RefreshMarks();
    update();
    return true;
}

bool TScoreEditorBase::TickAtPointer(int32_t x, int32_t y, int32_t &tick)
{
    if (LocateStaffAt(x, y, false, false, 0, nullptr) != 1 || !FCurBar || !FCurLine || FZoom <= 0)
        return false;
    tick = FCurBar->XToTick(TruncToInt((x - FCurLine->Left) / FZoom), 1);
    return true;
}

std::unique_ptr<TUndoBasisObject> TScoreEditorBase::SymbolRecord(const TMarkedSymbolObj &mark,
                                                                 const TGraficCharCounter &symbol, int action) const
{
    if (mark.Kind == mkSymbol) {
        auto record = std::make_unique<TUndoNotenObject>(SymbolDragStepText, uint8_t(action), ukPartSymbols);
        record->TrackNr = mark.Info.Track;
        record->PartIndex = mark.Info.PartIndex;
        record->AddGraficCounter(symbol);
        return record;
    }
    const TPrintTrackList *tracks =
        FLayout && FLayout->PrintSection ? FLayout->PrintSection->PrintTrackList.get() : nullptr;
    for (int i = 0; tracks && i < tracks->Count(); ++i)
        if (tracks->Items(i)->TrackGraficList->IndexOf(mark.Info.Obj.Symbol.Get()) >= 0)
            return MakeScoreSymbolUndo(action, EditLayoutIndex(), symbol, -1, i);
    return nullptr;
}

bool TScoreEditorBase::FinishMarkedSymbolDrag(int32_t x, int32_t y)
{
    TMarkedObjBase *first = FMarked.Count() > 0 ? FMarked.Items(0) : nullptr;
    if (!FSong || !first || (first->Kind != mkSymbol && first->Kind != mkTrackSymbol) || FZoom <= 0)
        return false;
    // A handle let go back where it was grabbed leaves the symbol as it
    // was (the tick under the grab point need not be the symbol's end).
    if (BackAtPress(x, y))
        return false;
    const auto &mark = static_cast<const TMarkedSymbolObj &>(*first);
    TGraficCharCounter *symbol = mark.Info.Obj.Symbol.Get();
    if (!symbol)
        return false;
    const uint8_t code = symbol->Char;
    const int32_t start = mark.Info.Tick;
    // Upwards counts positive, as the second point's height falls.
    const int32_t dy = RoundHalfEven((FPressPoint.y() - y) / FZoom);
    int32_t length = symbol->LengthT, tick = 0;
    uint32_t val2 = symbol->Val2;
    if (code == 161 || code == 162 || InRange(code, 186, 194)) {
        if (!TickAtPointer(x, y, tick) || tick == start || (code == 188 && tick < start))
            return false;
        length = std::max(CheckedSub(tick, start), ShortestSpan(code));
    } else if (InRange(code, 180, 185)) {
        if (dy == 0)
            return false;
        length = CheckedSub(length, dy);
    } else if (InRange(code, 195, 209)) {
        if (!TickAtPointer(x, y, tick) || (dy == 0 && CheckedSub(tick, start) == length))
            return false;
        val2 = uint32_t(CheckedSub(int32_t(val2), dy));
        if (FDragKind == ssm_GHotSpot_lm || FDragKind == ssm_GHotSpot_rm)
            length = CheckedSub(tick, start);
    } else {
        return false;
    }
    if (length == symbol->LengthT && val2 == symbol->Val2)
        return false;
    // The symbol as it was and as it is now: undo takes the new one out
    // and puts the old one back.
    auto step = TUndoBasisObject::CreateStep(SymbolDragStepText);
    auto before = SymbolRecord(mark, *symbol, erSymbolDeleted);
    symbol->LengthT = length;
    symbol->Val2 = val2;
    auto after = SymbolRecord(mark, *symbol, erSymbolInserted);
    if (!before || !after)
        return false;
    step->AddRecord(std::move(before));
    step->AddRecord(std::move(after));
    FSong->Modified = true;
    if (FViewHost)
        FViewHost->AddUndo(std::move(step));
    // The frame and handles follow the new end before the next paint.
    if (FCurLine)
        MeasureStretchedSymbol(*FCurLine, *symbol, start);
    FMarked.RemeasureSymbols(FZoom);
    FMarked.UpdateBounds();
    DrawCurrentLine();
    update();
    return true;
}
