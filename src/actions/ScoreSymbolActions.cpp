/*
 * Edits, moves and copies the symbols and line texts of print tracks and builds the undo records
 * for it. An outer record with action 0 wraps inner records that hold copies of the objects, so
 * undo does not depend on live list entries. A move is a delete followed by an insert, each with
 * its own inner record; a copy leaves out the delete. After the insert the mark is pointed at the
 * new entry, because the one it named may be gone. Requests that find nothing to do give nullptr
 * or leave the step as it was.
 */
#include "actions/ScoreSymbolActions.h"

#include "actions/ActionCodes.h"
#include "actions/EventPlaces.h"
#include "actions/PartTextActions.h"
#include "actions/ScoreLayoutActions.h"
#include "actions/ScoreLists.h"
#include "base/CheckedMath.h"
#include "scorelayout/LineObjectBoxes.h"
#include "scorelayout/TMarkedObjBase.h"
#include "scorelayout/TScoreData.h"

#include <cmath>

namespace {

// Symbols that shape the bars of a line; they are not dragged.
constexpr uint8_t FirstFixedCode = 110;
constexpr uint8_t LastFixedCode = 115;
// A symbol that runs on over the following bars.
constexpr uint8_t RunCode = 111;
// Counted from the symbol's own bar: for a symbol in bar 5 the first search ends at the start of
// bar 7.
constexpr int32_t RunStartBars = 2;

std::unique_ptr<TUndoNotenObject> OuterRecord(int32_t code, int32_t layoutIndex)
{
    auto record = std::make_unique<TUndoNotenObject>(code, 0, ukScore);
    record->Value3 = layoutIndex;
    return record;
}

std::unique_ptr<TUndoNotenObject> ItemsRecord(int32_t code, int subAction, int32_t layoutIndex, int32_t printTrackIndex,
                                              int32_t staffIndex)
{
    auto record = std::make_unique<TUndoNotenObject>(code, srItems, ukScore);
    record->Value = subAction;
    record->Value3 = layoutIndex;
    record->TrackNr = printTrackIndex;
    record->Value4 = staffIndex;
    return record;
}

bool FixedCode(uint8_t code) { return code >= FirstFixedCode && code <= LastFixedCode; }

// The delta that brings value + delta to the nearest multiple of the grid;
// a grid of 0 leaves the delta as it is.
int32_t SnapToGrid(int32_t value, int32_t delta, int32_t grid)
{
    if (grid == 0)
        return delta;
    // Adding in 64 bits keeps a large value plus delta from overflowing. With value 7, delta 6 and
    // grid 5, 13 / 5 = 2.6 rounds to 3, the target is 15 and the delta returned is 8.
    const double target = std::nearbyint(double(int64_t(value) + delta) / grid) * double(grid);
    return RoundHalfEven(target - double(value));
}

// The last record of the outer record's list, when it holds records.
TUndoNotenObject *DeleteRecordOf(TUndoBasisObject &step)
{
    TUndoBasisObject *first = step.Count() > 0 ? step.RecordAt(0) : nullptr;
    // If the step's first record is a wrapper with action 0 and has children, its first child is
    // taken, otherwise the first record itself. An empty step, or a record of another class, gives
    // nullptr through the cast.
    if (first && first->Action == 0 && first->Count() > 0)
        first = first->RecordAt(0);
    return dynamic_cast<TUndoNotenObject *>(first);
}

void MoveOneText(TUndoNotenObject &outer, TTapeSong &song, const TScoreData &layout, int32_t layoutIndex, int32_t grid,
                 int32_t positionDelta, int32_t tickDelta, bool copy, bool snap, TMarkedStringObj &mark)
{
    TSymbolMsgInfos &info = mark.Info;
    const int32_t printTrack = layout.PrintTrackIndex(info.Track);
    TPrintTrackObject *pt = PrintTrackAt(&layout, printTrack);
    TStrCounter *text = info.Obj.Text.Get();
    const TGraficCharCounter *symbol = info.Obj.Symbol.Get();
    // A mark is skipped without a record when its track or text is gone, when a fixed symbol goes
    // with it, or when the text is not in this print track's list.
    if (!pt || !text || (symbol && FixedCode(symbol->Char)) || pt->FreeTrackTextList->IndexOf(text) < 0)
        return;
    // The sum is formed in 64 bits so that it can be checked before narrowing: tick 960 with a
    // delta of -1000 gives -40, and the text stays where it is. The test comes before the first
    // edit, so a refused text leaves no half-made move.
    const int64_t movedTick = int64_t(text->Tick) + tickDelta;
    if (movedTick < 0 || movedTick > INT32_MAX)
        return;
    // The delta is how far the text is seen to move; a small staff draws
    // its offset smaller, so there the offset moves further.
    int32_t offsetDelta =
        CheckedSub(StaffTextPosDrawnAt(pt, CheckedAdd(StaffTextDrawnOffset(pt, text->Pos), positionDelta)), text->Pos);
    // Snapping works on the stored position, so it has to follow the conversion from drawn
    // distance to stored offset.
    if (snap)
        offsetDelta = SnapToGrid(text->Pos, offsetDelta, grid);
    // Taken before the delete, since the entry behind text may no longer exist afterwards.
    auto moved = TStrCounter::CreateCopy(*text);
    moved->Tick = int32_t(movedTick);
    moved->Pos = CheckedAdd(moved->Pos, offsetDelta);
    if (!copy) {
        auto removed = ItemsRecord(acLineTextDelete, erLineTextDeleted, layoutIndex, printTrack, -1);
        removed->AddStrCounter(*text);
        // The record's own copy is the pattern for the delete, so the match does not rest on the
        // entry being removed. The place returned is stored with item 0, the only item here.
        removed->SetPlace(0,
                          SongDeleteLineText(song, layoutIndex, printTrack, *removed->Items[0].SavedAs<TStrCounter>()));
        outer.AddRecord(std::move(removed));
    }
    auto inserted = ItemsRecord(acLineTextDelete, erLineTextInserted, layoutIndex, printTrack, -1);
    inserted->AddStrCounter(*moved);
    outer.AddRecord(std::move(inserted));
    SongInsertLineText(song, layoutIndex, printTrack, *moved);
    TStrCounterColl &list = *pt->FreeTrackTextList;
    // The insert puts a copy into the list, so the new entry is looked up by value before the mark
    // can refer to it. If nothing matches, the reference becomes null and a later move skips the
    // mark.
    const int i = FindEventIndex(list, [&](const TStrCounter &e) { return SameString(e, *moved); });
    info.Obj.Text = TEventRef<TStrCounter>(i < 0 ? nullptr : list.Items(i));
    info.Tick = moved->Tick;
    mark.Position = moved->Tick;
}

// Works like MoveOneText, but the second delta has two readings: in offset mode it shifts xDelta
// and leaves the tick alone, otherwise it shifts the tick and leaves xDelta alone. yDelta applies
// in both modes and is snapped in offset mode only. The deltas are passed by value, so snapping
// for one symbol does not carry over to the next mark.
void MoveOneSymbol(TUndoNotenObject &outer, TTapeSong &song, const TScoreData &layout, int32_t layoutIndex,
                   int32_t grid, int32_t yDelta, int32_t tickOrOffsetDelta, bool copy, bool offsetMode,
                   TMarkedSymbolObj &mark)
{
    TSymbolMsgInfos &info = mark.Info;
    const int32_t printTrack = layout.PrintTrackIndex(info.Track);
    TPrintTrackObject *pt = PrintTrackAt(&layout, printTrack);
    TGraficCharCounter *symbol = info.Obj.Symbol.Get();
    if (!pt || !symbol || FixedCode(symbol->Char) || pt->TrackGraficList->IndexOf(symbol) < 0)
        return;
    auto moved = TGraficCharCounter::CreateCopy(*symbol);
    if (offsetMode) {
        // A delta of 0 is not snapped, since that would pull an untouched coordinate onto the
        // grid: yPos 7 on a grid of 5 would move to 5.
        if (yDelta != 0)
            yDelta = SnapToGrid(symbol->yPos, yDelta, grid);
        if (tickOrOffsetDelta != 0)
            tickOrOffsetDelta = SnapToGrid(symbol->xDelta, tickOrOffsetDelta, grid);
        moved->xDelta = CheckedAdd(moved->xDelta, tickOrOffsetDelta);
    } else {
        const int64_t movedTick = int64_t(symbol->Tick) + tickOrOffsetDelta;
        if (movedTick < 0 || movedTick > INT32_MAX)
            return;
        moved->Tick = int32_t(movedTick);
    }
    moved->yPos = CheckedAdd(moved->yPos, yDelta);
    TGraficCollection &list = *pt->TrackGraficList;
    if (!copy) {
        auto removed = ItemsRecord(acScoreSymbolsMoveRecord, erSymbolDeleted, layoutIndex, printTrack, -1);
        removed->AddGraficCounter(*symbol);
        removed->SetPlace(0, SongDeleteScoreSymbol(song, list, *removed->Items[0].SavedAs<TGraficCharCounter>()));
        outer.AddRecord(std::move(removed));
    }
    auto inserted = ItemsRecord(acScoreSymbolsMoveRecord, erSymbolInserted, layoutIndex, printTrack, -1);
    inserted->AddGraficCounter(*moved);
    outer.AddRecord(std::move(inserted));
    SongInsertScoreSymbol(song, list, *moved);
    const int i = FindEventIndex(list, [&](const TGraficCharCounter &g) { return SameSymbol(g, *moved); });
    info.Obj.Symbol = TEventRef<TGraficCharCounter>(i < 0 ? nullptr : list.Items(i));
    info.Tick = moved->Tick;
    mark.Position = moved->Tick;
}

} // namespace

std::unique_ptr<TUndoNotenObject> MakeScoreSymbolUndo(int subAction, int32_t layoutIndex,
                                                      const TGraficCharCounter &symbol, int32_t staffIndex,
                                                      int32_t printTrackIndex)
{
    auto outer = OuterRecord(acScoreSymbolChange, layoutIndex);
    auto inner = ItemsRecord(acScoreSymbolChange, subAction, layoutIndex, printTrackIndex, staffIndex);
    inner->AddGraficCounter(symbol);
    outer->AddRecord(std::move(inner));
    return outer;
}

std::unique_ptr<TUndoNotenObject> DoScoreTrackSymbolEdit(TTapeSong &song, int subAction, int32_t layoutIndex,
                                                         const TGraficCharCounter &symbol, int32_t printTrackIndex)
{
    TPrintTrackObject *pt = PrintTrackAt(LayoutOfRegister(song, layoutIndex), printTrackIndex);
    if (!pt || (subAction != erSymbolInserted && subAction != erSymbolDeleted))
        return nullptr;
    const bool insert = subAction == erSymbolInserted;
    auto inner = ItemsRecord(insert ? acLineTextInsert : acLineTextDelete, subAction, layoutIndex, printTrackIndex, -1);
    inner->AddGraficCounter(symbol);
    if (insert) {
        SongInsertScoreSymbol(song, *pt->TrackGraficList, symbol);
    } else {
        const int32_t place = SongDeleteScoreSymbol(song, *pt->TrackGraficList, symbol);
        // A negative place means that nothing matched; the unfinished record is dropped and no
        // undo step is offered.
        if (place < 0)
            return nullptr;
        inner->SetPlace(0, place);
    }
    auto outer = OuterRecord(acScoreSymbolChange, layoutIndex);
    outer->AddRecord(std::move(inner));
    return outer;
}

std::unique_ptr<TUndoNotenObject> DoScoreLineTextEdit(TTapeSong &song, int subAction, int32_t layoutIndex,
                                                      const TStrCounter &text, int32_t printTrackIndex)
{
    // The range test needs the three line-text sub-actions to have consecutive values.
    if (!PrintTrackAt(LayoutOfRegister(song, layoutIndex), printTrackIndex) || subAction < erLineTextInserted ||
        subAction > erLineTextChanged)
        return nullptr;
    const bool insert = subAction == erLineTextInserted;
    auto inner = ItemsRecord(insert ? acLineTextInsert : acLineTextDelete, subAction, layoutIndex, printTrackIndex, -1);
    inner->AddStrCounter(text);
    if (insert) {
        SongInsertLineText(song, layoutIndex, printTrackIndex, text);
    } else if (subAction == erLineTextDeleted) {
        const int32_t place = SongDeleteLineText(song, layoutIndex, printTrackIndex, text);
        if (place < 0)
            return nullptr;
        inner->SetPlace(0, place);
    }
    auto outer = OuterRecord(acScoreSymbolChange, layoutIndex);
    outer->AddRecord(std::move(inner));
    return outer;
}

void AddFollowingSymbolRunDelete(TTapeSong &song, TUndoBasisObject &step, TGraficCollection &list,
                                 const TGraficCharCounter &symbol, int32_t index)
{
    TUndoNotenObject *record = DeleteRecordOf(step);
    if (!record || index < 0)
        return;
    const TTaktArtListe &meters = *song.TaktArtList;
    int32_t limitBar = CheckedAdd(meters.TickToBar(symbol.Tick), RunStartBars);
    int32_t limit = meters.BarToTick(limitBar);
    std::vector<const TGraficCharCounter *> run;
    // The walk relies on tick order: the first entry at or past the limit ends it. Each code-111
    // symbol found moves the limit one bar on, so for a start in bar 5 with the limit at bar 7,
    // one found in bar 6 extends it to bar 8. Other symbols are passed over without extending it.
    for (int i = index; i < list.Count(); ++i) {
        const TGraficCharCounter &g = *list.Items(i);
        if (i == index && SameSymbol(g, symbol))
            continue; // the symbol itself, when it is still there
        if (g.Tick >= limit)
            break;
        if (g.Char != RunCode)
            continue;
        // Only collected here, as deleting inside the loop would shift the indexes it walks by.
        run.push_back(&g);
        limit = meters.BarToTick(++limitBar);
    }
    for (const TGraficCharCounter *g : run) {
        // The item number is read before the add, so the copy and its place end up under the same
        // number. Each place is found with the earlier symbols of the run already out of the list.
        const int item = record->Count();
        record->AddGraficCounter(*g);
        record->SetPlace(
            item, SongDeleteScoreSymbol(song, list, *record->Items[std::size_t(item)].SavedAs<TGraficCharCounter>()));
    }
}

void DoScoreTextsMove(TUndoBasisObject &step, TTapeSong &song, int32_t layoutIndex, int32_t grid, int32_t positionDelta,
                      int32_t tickDelta, bool copy, bool snap, const std::vector<TMarkedObjBase *> &marks)
{
    const TScoreData *layout = LayoutOfRegister(song, layoutIndex);
    if (!layout)
        return;
    auto outer = OuterRecord(acLineTextsMove, layoutIndex);
    for (TMarkedObjBase *mark : marks)
        if (auto *text = dynamic_cast<TMarkedStringObj *>(mark);
            text && (text->Kind == mkTrackText || text->Kind == mkMacro))
            MoveOneText(*outer, song, *layout, layoutIndex, grid, positionDelta, tickDelta, copy, snap, *text);
    // Without this test a call in which every mark was refused would still add an empty record to
    // the step.
    if (outer->Count() > 0)
        step.AddRecord(std::move(outer));
}

void DoScoreSymbolsMove(TUndoBasisObject &step, TTapeSong &song, int32_t layoutIndex, int32_t grid, int32_t yDelta,
                        int32_t tickOrOffsetDelta, bool copy, bool offsetMode,
                        const std::vector<TMarkedObjBase *> &marks)
{
    const TScoreData *layout = LayoutOfRegister(song, layoutIndex);
    if (!layout)
        return;
    auto outer = OuterRecord(acScoreSymbolsMoveStep, layoutIndex);
    for (TMarkedObjBase *mark : marks)
        if (auto *symbol = dynamic_cast<TMarkedSymbolObj *>(mark); symbol && symbol->Kind == mkTrackSymbol)
            MoveOneSymbol(*outer, song, *layout, layoutIndex, grid, yDelta, tickOrOffsetDelta, copy, offsetMode,
                          *symbol);
    if (outer->Count() > 0)
        step.AddRecord(std::move(outer));
}
