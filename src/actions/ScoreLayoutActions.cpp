/*
 * Edits score layouts, keeps what each edit replaced in undo records, and replays those records in
 * both directions. The Do functions for layouts look the layout up by register index, change it
 * and hand back a step or a record with the earlier values. The Apply functions mostly swap the
 * stored values with the live ones, so one and the same call undoes and redoes; bar counts, bar
 * visibility and register deletion need the undo flag as well. Records name their targets by index
 * or tick, not by pointer, so they must be replayed in strict undo and redo order for those places
 * to match again.
 */
#include "actions/ScoreLayoutActions.h"

#include "actions/ActionCodes.h"
#include "actions/EventPlaces.h"
#include "actions/ScoreLists.h"
#include "actions/UndoCycle.h"
#include "base/CheckedMath.h"
#include "scorelayout/TScoreData.h"
#include "songfiles/TRegisterCollection.h"
#include "songfiles/TRegisterObject.h"
#include "song/TTapeSong.h"

#include <algorithm>
#include <utility>

namespace {

// These numbers are stored as Action in print section records, and ApplyPrintSectionUndo picks the
// exchange by them. The layout options record is told apart by its type before its Action is
// looked at.
constexpr uint8_t MarkAction = 1;
// Action 2 is the note-map staff record's (TrackTextActions.h).
constexpr uint8_t BarHeadAction = 3;
constexpr uint8_t VoicesAction = 4;
constexpr uint8_t LayoutOptionsAction = 5;
// A bar-head record packs two values into MarkState: bit 0 says whether the sign is shown, and the
// kind starts at bit 8. Shown with kind 2 gives 1 | (2 << 8) = 513.
constexpr int32_t AllaBreveKindShift = 8;
constexpr int32_t MarkOff = 0;
constexpr int32_t MarkOn = 1;
constexpr int32_t MarkOnFromMeta = 2;
constexpr int32_t VelocityVoice = 4;
constexpr uint8_t NoteOnStatus = 0x90;

// Gives the address of the field, so that reading, setting and swapping a spacing share one
// mapping from type to field. nullptr means the type is not a print-track spacing.
int32_t *PrintTrackSpacing(TPrintTrackObject &pt, int type)
{
    switch (type) {
    case smtFirst: return &pt.yFirst;
    case smtSec: return &pt.ySec;
    case smtNext: return &pt.yNext;
    case smtChord: return &pt.yChord;
    case smtText: return &pt.yText;
    default: return nullptr;
    }
}

// Takes the same types as PrintTrackSpacing, but these fields belong to one staff of one line, and
// DoScoreLineMarginAdjust adds to them where DoScoreMarginSet overwrites.
int32_t *StaffCorrection(TSingleLineInfoObject &staff, int type)
{
    switch (type) {
    case smtFirst: return &staff.yFirst;
    case smtSec: return &staff.ySec;
    case smtNext: return &staff.yNext;
    case smtChord: return &staff.yChord;
    case smtText: return &staff.yText;
    default: return nullptr;
    }
}

// The layout-wide field of a margin type; nullptr for other types and for a
// print track that does not exist.
int32_t *LayoutMarginField(TScoreData &layout, int type, int32_t printTrack)
{
    // A layout may lack its print section; the four types stored there then give nullptr, while
    // the page margins remain reachable.
    TPrintSectionData *section = layout.PrintSection.get();
    switch (type) {
    case smtTop: return &layout.TM;
    case smtBottom: return &layout.BM;
    case smtLeft: return &layout.LM;
    case smtRight: return &layout.RM;
    case smtFirstHeader: return section ? &section->FirstHH : nullptr;
    case smtNextHeader: return section ? &section->NextHH : nullptr;
    case smtFooter: return section ? &section->FoodHigh : nullptr;
    case smtNextSystem: return section ? &section->yToNextSys : nullptr;
    default: break;
    }
    TPrintTrackObject *pt = PrintTrackAt(&layout, printTrack);
    return pt ? PrintTrackSpacing(*pt, type) : nullptr;
}

// This is a range test on the enumeration. Callers dereference the result of StaffCorrection
// without a check after it, so a type placed between smtFirst and smtText needs a case in both
// switches above.
bool IsSpacingType(int type) { return type >= smtFirst && type <= smtText; }

// A missing list and an index outside it both give nullptr, so record indexes can be passed in
// unchecked, including the -1 that stands for no line.
TLineInfoObject *LineInfoAt(const TScoreData &layout, int32_t lineIndex)
{
    const TLineInfoList *lines = layout.LineList.get();
    if (!lines || lineIndex < 0 || lineIndex >= lines->Count())
        return nullptr;
    return lines->Items(lineIndex);
}

TSingleLineInfoObject *StaffOfLine(const TLineInfoObject &line, int32_t staff)
{
    if (!line.Singles || staff < 0 || staff >= line.Singles->Count())
        return nullptr;
    return line.Singles->Items(staff);
}

// Callers pass -1 for a line or staff that does not apply. The type is stored in one byte, so
// margin types have to stay below 256, and both extra values start at 0.
std::unique_ptr<TUndoMarginObject> MarginRecord(int32_t code, uint8_t action, int type, int32_t layoutIndex,
                                                int32_t saved, int32_t line, int32_t staff)
{
    return std::make_unique<TUndoMarginObject>(code, action, uint8_t(type), layoutIndex, saved, line, staff, 0, 0);
}

// ---- margin symbols (type 15)

bool AllZero(int32_t x, int32_t data, int32_t val2) { return x == 0 && data == 0 && val2 == 0; }

// Creates the list on first use, so that callers need no null check. A mere search can therefore
// leave an empty list behind in the layout.
TGraficCollection &GlobalSymbols(TScoreData &layout)
{
    if (!layout.GlobalGraficList)
        layout.GlobalGraficList = std::make_unique<TGraficCollection>();
    return *layout.GlobalGraficList;
}

TGraficCharCounter *InsertMarginSymbol(TGraficCollection &list, int32_t tick, uint32_t data, int32_t xDelta)
{
    // The raw pointer is taken before the move because the list owns the symbol afterwards. It
    // must not be used once the symbol has been deleted from the list.
    auto symbol = TGraficCharCounter::Create(tick, 0, data, MarginSymbolCode, 0, xDelta, 0);
    TGraficCharCounter *raw = symbol.get();
    InsertGraficSortedByTick(list, std::move(symbol));
    return raw;
}

void SwapSymbolValues(TGraficCharCounter &symbol, TUndoMarginObject &m)
{
    // Data and Val2 are unsigned in the symbol but signed in the record, so they are exchanged
    // through signed copies; the casts keep the bits. The horizontal offset travels in SavedValue.
    int32_t data = int32_t(symbol.Data);
    int32_t val2 = int32_t(symbol.Val2);
    std::swap(symbol.xDelta, m.SavedValue);
    std::swap(data, m.Value1);
    std::swap(val2, m.Value2);
    symbol.Data = uint32_t(data);
    symbol.Val2 = uint32_t(val2);
}

void Detach(TGraficCollection &list, int index, TUndoMarginSymbolObject &m)
{
    // The rank has to be worked out while the symbol is still in the list, since the index stops
    // referring to it after Extract. InsertAtRank uses the rank later to restore the order among
    // symbols at one tick.
    m.Rank = RankAtTick(list, index);
    m.Detached = list.Extract(index);
    m.Other = TUndoMarginSymbolObject::moDetached;
}

// A bar-option record keeps the other values of the bar's option symbol
// (code 138 at the record's tick): flags with their explicit bits, the
// display bits, and the restart and space values.  A symbol made by the
// change has zeros on the other side, which shows as no options.
void SwapBarOptionValues(TScoreData &layout, TUndoMarginObject &m)
{
    int32_t unused = 0;
    // StaffIndex holds a tick here, and the range is one tick long. Without a symbol the record
    // stays as it is; unlike margin symbols, none is made for the exchange.
    TGraficCharCounter *symbol = GlobalSymbols(layout).FindCode138InRange(m.StaffIndex, 1, unused);
    if (!symbol)
        return;
    int32_t data = int32_t(symbol->Data);
    int32_t val2 = int32_t(symbol->Val2);
    // SavedValue stands for LengthT in this kind of record, not for xDelta as in SwapSymbolValues,
    // so the two swaps cannot replace each other.
    std::swap(symbol->LengthT, m.SavedValue);
    std::swap(data, m.Value1);
    std::swap(val2, m.Value2);
    symbol->Data = uint32_t(data);
    symbol->Val2 = uint32_t(val2);
}

// Records of the margin actions know whether the other state holds the
// symbol; others follow the plain rule: a missing symbol is made (Data 10)
// for the exchange, and one left with zeros goes.
void SwapMarginSymbol(TScoreData &layout, TUndoMarginObject &m)
{
    TGraficCollection &list = GlobalSymbols(layout);
    int index = -1;
    TGraficCharCounter *symbol = FindMarginGraficAtTick(list, m.StaffIndex, index);
    // Other names the state that the record will bring back. Undoing a removal puts the detached
    // symbol in at its old rank and sets moNoSymbol; the redo then goes through Detach, which
    // takes the symbol out and sets moDetached again.
    if (auto *own = dynamic_cast<TUndoMarginSymbolObject *>(&m)) {
        if (own->Other == TUndoMarginSymbolObject::moDetached && !symbol && own->Detached) {
            InsertAtRank(list, std::move(own->Detached), own->Rank);
            own->Other = TUndoMarginSymbolObject::moNoSymbol;
            return;
        }
        if (own->Other == TUndoMarginSymbolObject::moNoSymbol) {
            if (symbol)
                Detach(list, index, *own);
            return;
        }
        // Both states have the symbol here, so only its values change places and Other keeps its
        // value for the next call.
        if (own->Other == TUndoMarginSymbolObject::moSymbol && symbol)
            SwapSymbolValues(*symbol, m);
        return;
    }
    // This must be read before the swap, because afterwards the record holds the values that the
    // symbol had.
    const bool toNone = AllZero(m.SavedValue, m.Value1, m.Value2);
    if (!symbol) {
        if (toNone)
            return;
        symbol = InsertMarginSymbol(list, m.StaffIndex, MarginSymbolRedoData, 0);
    }
    SwapSymbolValues(*symbol, m);
    // The symbol goes only after the swap has saved its values. If it held offset 5 and Data 10
    // and the record held zeros, the record now has 5 and 10, and the next call makes the symbol
    // again from them.
    if (toNone)
        list.DeleteAndFree(list.IndexOf(symbol));
}

// The margin symbol part of DoScoreLineMarginAdjust; false when nothing is
// to be recorded.
bool AdjustMarginSymbol(TTapeSong &song, TScoreData &layout, TUndoMarginSymbolObject &record, int32_t delta)
{
    TGraficCollection &list = GlobalSymbols(layout);
    int index = -1;
    TGraficCharCounter *symbol = FindMarginGraficAtTick(list, record.StaffIndex, index);
    // A delta of 0 asks for the offset to be reset, not for a move by nothing. Without a symbol
    // there is no offset to reset, so no record is wanted.
    if (!symbol && delta == 0)
        return false;
    if (!symbol) {
        InsertMarginSymbol(list, record.StaffIndex, 0, delta);
        // The earlier state had no symbol at this tick, so undoing has to take the new one out
        // instead of setting it to zeros.
        record.Other = TUndoMarginSymbolObject::moNoSymbol;
    } else if (delta == 0 && symbol->Data == 0) {
        // Without Data of its own the symbol holds nothing but the offset.
        Detach(list, index, record);
    } else {
        record.SavedValue = symbol->xDelta;
        record.Value1 = int32_t(symbol->Data);
        record.Value2 = int32_t(symbol->Val2);
        // With an offset of 12, a delta of -4 gives 8, whereas a delta of 0 gives 0 and leaves the
        // symbol in place for the sake of its Data.
        symbol->xDelta = delta == 0 ? 0 : CheckedAdd(symbol->xDelta, delta);
    }
    song.Modified = true;
    return true;
}

// ---- print-track mark

int32_t MarkStateOf(const TPrintTrackObject &pt)
{
    // FromMeta counts only while GlobSymb is set, so a print track with FromMeta alone is reported
    // as MarkOff.
    if (!pt.GlobSymb)
        return MarkOff;
    return pt.FromMeta ? MarkOnFromMeta : MarkOn;
}

// Sets the mark and returns the state it replaced, which the caller puts into the record for the
// next exchange. State 2 sets both flags, 1 sets GlobSymb alone, and 0 clears both.
int32_t ExchangeMarkState(TPrintTrackObject &pt, int32_t state)
{
    const int32_t previous = MarkStateOf(pt);
    pt.GlobSymb = state >= MarkOn;
    pt.FromMeta = state == MarkOnFromMeta;
    return previous;
}

// ---- bar visibility

bool BarShown(const TFieldCollection &fields, int32_t bar)
{
    for (int i = 0; i < fields.Count(); ++i)
        if (fields.Items(i)->Holds(bar))
            return true;
    return false;
}

void SetBarsShown(TTapeSong &song, TScoreData &layout, int32_t first, int32_t last, bool show)
{
    // The two calls take their ends differently: AddBarRange gets the bar after the last one,
    // HideBarRange the last bar itself. Bars 3 to 5 are shown with (3, 6) and hidden with (3, 5).
    if (show)
        layout.FieldList->AddBarRange(first, CheckedAdd(last, 1));
    else
        layout.FieldList->HideBarRange(first, last);
    layout.FieldList->RenumberRelativeStarts();
    song.Modified = true;
}

// ---- register deletion

// Through the stream, so that every stored attribute kind is kept.
std::unique_ptr<TAttributeList> ExactCopy(TAttributeList &list)
{
    TWriter writer;
    list.WriteToStream(writer);
    // The format is fetched before TakeData hands the bytes over, and the reader must use the same
    // one to decode what the writer stored.
    const TFileFormat format = writer.Format();
    TReader reader(writer.TakeData(), format);
    return TAttributeList::CreateFromReader(reader);
}

// Higher parts count too, because removing a part renumbers them. When part 2 is removed, a list
// that holds only part 4 still has to be saved, as its part becomes 3.
bool HoldsPartFrom(const TAttributeList &list, int32_t part)
{
    for (const auto &a : list)
        if (a && a->PartNr >= part)
            return true;
    return false;
}

// Keeps the attribute list as it is and gives the event a copy without the
// layout part (higher parts one lower, as RemovePart does).
void StripAndKeep(TUndoScoreRegisterObject &record, std::unique_ptr<TAttributeList> &attributes, int32_t part,
                  TSavedEventAttributes place, bool dropEmpty)
{
    // The copy is the one that gets changed. The original list moves into the record untouched, so
    // undo can return it whole without having to reverse the renumbering.
    auto stripped = ExactCopy(*attributes);
    stripped->RemovePart(part);
    place.Attributes = std::exchange(attributes, std::move(stripped));
    // Lyric and chord texts give up a list that became empty, while note messages keep theirs.
    // Undo works either way, because the pointers themselves are swapped.
    if (dropEmpty && attributes->Empty())
        attributes.reset();
    record.Attributes.push_back(std::move(place));
}

void StripTexts(TUndoScoreRegisterObject &record, TStrCounterColl &list, TSavedEventAttributes::TWhere where,
                int32_t part)
{
    for (int i = 0; i < list.Count(); ++i) {
        TStrCounter &text = *list.Items(i);
        if (text.Attributes && HoldsPartFrom(*text.Attributes, part)) {
            // A text is remembered by its position in the list, so undo relies on the list having
            // the same order again when the record is applied.
            TSavedEventAttributes place;
            place.Where = where;
            place.Index = i;
            StripAndKeep(record, text.Attributes, part, std::move(place), true);
        }
    }
}

void StripLayoutPart(TTapeSong &song, TUndoScoreRegisterObject &record, int32_t part)
{
    // Tracks are numbered from 1 to TrackSlotCount inclusive. An empty slot, or a track without a
    // part list, ends the inner loop before its first pass.
    for (int nr = 1; nr <= TrackSlotCount; ++nr) {
        TTrackHeader *track = song.Track(nr);
        for (int p = 0; track && track->PartList && p < track->PartList->Count(); ++p) {
            TPart &partObj = *track->PartList->Items(p);
            for (TMidiCounter &counter : *partObj.Notes)
                for (int m = 0; m < counter.Messages.Count(); ++m) {
                    TMidiMsg &msg = *counter.Messages.Items(m);
                    // Skipping messages that RemovePart would not alter keeps the record down to
                    // the events that really change.
                    if (!msg.Attributes || !HoldsPartFrom(*msg.Attributes, part))
                        continue;
                    // A note message is addressed by track, part, tick and its position among the
                    // messages at that tick; AttributesAt follows the same path back.
                    TSavedEventAttributes place;
                    place.TrackNr = nr;
                    place.PartIndex = p;
                    place.Tick = counter.Tick;
                    place.Index = m;
                    StripAndKeep(record, msg.Attributes, part, std::move(place), false);
                }
        }
    }
    StripTexts(record, *song.KaraokeList, TSavedEventAttributes::weLyric, part);
    StripTexts(record, *song.ChordList, TSavedEventAttributes::weChord, part);
}

// Returns the address of the owning pointer, not the list, so that a swap can also put in or take
// out a missing list. A place that cannot be found gives nullptr, and its saved list then stays in
// the record.
std::unique_ptr<TAttributeList> *AttributesAt(TTapeSong &song, const TSavedEventAttributes &place)
{
    if (place.Where != TSavedEventAttributes::weNote) {
        TStrCounterColl &list = place.Where == TSavedEventAttributes::weLyric ? *song.KaraokeList : *song.ChordList;
        if (place.Index < 0 || place.Index >= list.Count())
            return nullptr;
        return &list.Items(place.Index)->Attributes;
    }
    TPart *part = song.GetPart(place.TrackNr, place.PartIndex);
    TMidiList *messages = nullptr;
    if (!part || part->Notes->MsgsAtTick(place.Tick, &messages) != 1 || !messages)
        return nullptr;
    if (place.Index < 0 || place.Index >= messages->Count())
        return nullptr;
    return &messages->Items(place.Index)->Attributes;
}

// The events and the record exchange their attribute lists, the last saved
// first, so that the lists go back the way they came.
void SwapSavedAttributes(TTapeSong &song, TUndoScoreRegisterObject &record)
{
    for (auto it = record.Attributes.rbegin(); it != record.Attributes.rend(); ++it)
        if (std::unique_ptr<TAttributeList> *attributes = AttributesAt(song, *it))
            std::swap(*attributes, it->Attributes);
}

int32_t RegisterShownAfterRemoval(const TRegisterCollection &registers, int32_t removed)
{
    // An empty collection must leave here, since the clamp below would get an upper bound of -1
    // under its lower bound of 0. Otherwise the register before the removed one is shown: removing
    // 3 gives 2, and removing 0 gives 0.
    if (registers.Count() == 0)
        return -1;
    return std::clamp(removed - 1, 0, registers.Count() - 1);
}

} // namespace

// The tick is passed where the base class takes a staff, so StaffIndex has to be read as a tick in
// records of this type.
TUndoMarginSymbolObject::TUndoMarginSymbolObject(int32_t descriptionId, int32_t layoutIndex, int32_t lineIndex,
                                                 int32_t tick)
    : TUndoMarginObject(descriptionId, srLineMargin, smtMarginSymbol, layoutIndex, 0, lineIndex, tick, 0, 0)
{}

TUndoMarginSymbolObject::~TUndoMarginSymbolObject() = default;

TUndoScoreRegisterObject::TUndoScoreRegisterObject(int32_t descriptionId, int32_t registerIndex)
    : TUndoBasisObject(descriptionId, srRegister, ukScore), RegisterIndex(registerIndex)
{}

TUndoScoreRegisterObject::~TUndoScoreRegisterObject() = default;

// ---------------------------------------------------------------- actions

std::unique_ptr<TUndoBasisObject> DoScoreMarginSet(TTapeSong &song, int marginType, int32_t layoutIndex, int32_t value,
                                                   int32_t printTrackIndex)
{
    TScoreData *layout = LayoutOfRegister(song, layoutIndex);
    if (!layout)
        return nullptr;
    auto step = TUndoBasisObject::CreateStep(acScoreMarginStep);
    TPrintTrackObject *pt = PrintTrackAt(layout, printTrackIndex);
    // A missing print track gives an empty step, while a missing layout gives nullptr. Past this
    // check pt is set for spacing types, which the yText step further down depends on.
    if (IsSpacingType(marginType) && !pt)
        return step;
    int32_t *field = LayoutMarginField(*layout, marginType, printTrackIndex);
    const int32_t previous = field ? *field : 0;
    // The record is added even if the type has no field here. It then holds 0, and applying it
    // finds no field to swap either.
    step->AddRecord(
        MarginRecord(acScoreMarginRecord, srLayoutMargin, marginType, layoutIndex, previous, -1, printTrackIndex));
    if (field) {
        *field = value;
        song.Modified = true;
    }
    // The text spacing is compared with the yNext from before this change and gets a record of its
    // own, so that undo restores both. With an old yNext of 80 and a yText of 95, yText becomes
    // 80.
    if (marginType == smtNext && pt->yText > previous) {
        step->AddRecord(
            MarginRecord(acLineBottomLimit, srLayoutMargin, smtText, layoutIndex, pt->yText, -1, printTrackIndex));
        pt->yText = previous;
    }
    return step;
}

std::unique_ptr<TUndoBasisObject> DoScoreLineMarginAdjust(TTapeSong &song, int marginType, int32_t layoutIndex,
                                                          int32_t delta, int32_t staffOrTick, int32_t lineIndex)
{
    auto step = TUndoBasisObject::CreateStep(acScoreMarginRecord);
    TScoreData *layout = LayoutOfRegister(song, layoutIndex);
    if (!layout || lineIndex == -1)
        return step;
    // For this type staffOrTick is a tick and the symbol is looked up by it; the line index is
    // only stored in the record. The types below read the same argument as a staff.
    if (marginType == smtMarginSymbol) {
        auto record =
            std::make_unique<TUndoMarginSymbolObject>(acScoreMarginRecord, layoutIndex, lineIndex, staffOrTick);
        if (AdjustMarginSymbol(song, *layout, *record, delta))
            step->AddRecord(std::move(record));
        return step;
    }
    auto record = MarginRecord(acScoreMarginRecord, srLineMargin, marginType, layoutIndex, 0, lineIndex, staffOrTick);
    TLineInfoObject *line = LineInfoAt(*layout, lineIndex);
    if (marginType == smtLineLeft || marginType == smtLineRight) {
        if (!line)
            return step;
        int32_t &edge = marginType == smtLineLeft ? line->xLeft : line->xRight;
        // The old edge is saved before clamping, so undo restores it exactly even when the move
        // was cut short.
        record->SavedValue = edge;
        const int32_t moved = CheckedAdd(edge, delta);
        // The left edge stays at or above 0 and the right edge at or below 0. A left edge of 10
        // moved by -25 stops at 0, and so does a right edge of -10 moved by 25.
        edge = marginType == smtLineLeft ? std::max(moved, 0) : std::min(moved, 0);
        song.Modified = true;
    } else if (IsSpacingType(marginType)) {
        TSingleLineInfoObject *staff = line ? StaffOfLine(*line, staffOrTick) : nullptr;
        if (!staff)
            return step;
        int32_t *field = StaffCorrection(*staff, marginType);
        record->SavedValue = *field;
        *field = CheckedAdd(*field, delta);
        song.Modified = true;
    }
    // A type that matches neither branch still gets a record, with a saved value of 0 and no
    // change to the layout.
    step->AddRecord(std::move(record));
    return step;
}

std::unique_ptr<TUndoBasisObject> DoScoreLineBarsAdjust(TTapeSong &song, int marginType, int32_t layoutIndex,
                                                        int32_t value, int32_t lineIndex)
{
    TScoreData *layout = LayoutOfRegister(song, layoutIndex);
    TLineInfoObject *line = layout ? LineInfoAt(*layout, lineIndex) : nullptr;
    if (!line)
        return nullptr;
    auto step = TUndoBasisObject::CreateStep(acScoreMarginStep);
    // The lock value is stored for all three types but matters only to smtLineLock. For more or
    // fewer bars the margin type alone tells the applier which way to go.
    step->AddRecord(
        MarginRecord(acScoreMarginRecord, srLineBars, marginType, layoutIndex, line->Locked, lineIndex, -1));
    if (marginType == smtLineLock) {
        line->Locked = value;
        song.Modified = true;
    } else if ((marginType == smtLineMoreBars || marginType == smtLineFewerBars) && line->Locked == 0) {
        // BarDif moves by one bar whatever value was passed in. A locked line keeps its BarDif
        // although the step has a record; ApplyLineBarsRecord makes the same test, so nothing is
        // shifted there either.
        line->BarDif = CheckedAdd(line->BarDif, marginType == smtLineMoreBars ? 1 : -1);
        song.Modified = true;
    }
    return step;
}

std::unique_ptr<TUndoBasisObject> DoBarsVisibilitySet(TTapeSong &song, int32_t layoutIndex, int32_t firstBar, bool show,
                                                      int32_t lastBar)
{
    TScoreData *layout = LayoutOfRegister(song, layoutIndex);
    if (!layout || !layout->FieldList)
        return nullptr;
    auto step = TUndoBasisObject::CreateStep(show ? acBarsShow : acBarsHide);
    // Clamping keeps the recorded runs within the limits that ApplyBarVisibilityRecord accepts,
    // and stops last + 1 in the loop from overflowing.
    const int32_t first = std::max(firstBar, 0);
    const int32_t last = std::min(lastBar, MaxSongBars);
    int32_t runStart = -1;
    // The loop goes one bar past the end so that a run reaching the last bar is closed as well.
    // Hiding bars 2 to 6 with bar 4 already hidden gives the records 2 to 3 and 5 to 6, so undo
    // will not show bar 4.
    for (int32_t bar = first; bar <= last + 1; ++bar) {
        const bool changes = bar <= last && BarShown(*layout->FieldList, bar) != show;
        if (changes && runStart < 0)
            runStart = bar;
        if (changes || runStart < 0)
            continue;
        step->AddRecord(std::make_unique<TUndoShowHideBarObject>(show ? acBarsShow : acBarsHide, srBarVisibility,
                                                                 layoutIndex, runStart, bar - 1, uint8_t(show)));
        runStart = -1;
    }
    // Each run is changed after all are found, so that a run never merges
    // with the bars of the next one before that is looked at.
    for (const TUndoItem &item : step->Items)
        if (auto *r = dynamic_cast<TUndoShowHideBarObject *>(item.Record()))
            SetBarsShown(song, *layout, r->FirstBar, r->LastBar, show);
    return step;
}

std::unique_ptr<TUndoPrintSectionObject> DoPrintTrackGlobalMark(TTapeSong &song, int action, int32_t layoutIndex,
                                                                const std::string &text, int32_t state, int32_t value,
                                                                int32_t printTrackIndex)
{
    TPrintTrackObject *pt = PrintTrackAt(LayoutOfRegister(song, layoutIndex), printTrackIndex);
    if (action != MarkAction || !pt)
        return nullptr;
    auto record = std::make_unique<TUndoPrintSectionObject>(acPrintTrackGlobalMark, MarkAction);
    record->LayoutIndex = layoutIndex;
    record->TrackIndex = printTrackIndex;
    record->Value1 = value;
    record->Text = text;
    // The exchange sets the new mark and returns the old one in a single call. Of this record's
    // contents the applier swaps only MarkState; the text and the value are just stored.
    record->MarkState = ExchangeMarkState(*pt, state);
    song.Modified = true;
    return record;
}

// Changes the messages in place and returns no undo record. The bound itself is excluded, so 40
// moves velocities 1 to 39 to voice 4. A note-on with velocity 0 is a note-off in MIDI and is left
// alone.
void DoScoreVoicesFromVelocity(TTrackHeader &track, int32_t layoutPart, int32_t velocityBound)
{
    if (!track.PartList)
        return;
    for (int p = 0; p < track.PartList->Count(); ++p)
        for (TMidiCounter &counter : *track.PartList->Items(p)->Notes)
            for (TMidiMsg &msg : counter.Messages)
                if ((msg.Status & 0xF0) == NoteOnStatus && msg.Data2 > 0 && msg.Data2 < velocityBound)
                    msg.SetVoice(layoutPart, VelocityVoice, true);
}

std::unique_ptr<TUndoBasisObject> DoScoreRegisterDelete(TTapeSong &song, int32_t registerIndex)
{
    TRegisterCollection *registers = ArrangeListOf(song);
    if (!registers || registerIndex < 0 || registerIndex >= registers->Count() ||
        registers->Items(registerIndex)->RegTyp != rtScoreLayout)
        return nullptr;
    auto step = TUndoBasisObject::CreateStep(acScoreRegisterDelete);
    auto record = std::make_unique<TUndoScoreRegisterObject>(acScoreRegisterDelete, registerIndex);
    // The record owns the register from here on, and the layout pointer below is read through it.
    // Later registers move down by one, so the index kept in the record is where undo must insert.
    record->Register = registers->Extract(registerIndex);
    const TScoreData *layout = record->Register->Layout();
    // Part 0 holds the defaults every layout falls back on; they stay.
    if (layout && layout->PrintSection && layout->PrintSection->PartNr > 0)
        StripLayoutPart(song, *record, layout->PrintSection->PartNr);
    song.Modified = true;
    step->AddRecord(std::move(record));
    return step;
}

// ---------------------------------------------------------------- appliers

uint32_t ApplyScoreRegisterRecord(TTapeSong &song, TUndoBasisObject &record, bool undo, int32_t &registerIndex)
{
    auto *r = dynamic_cast<TUndoScoreRegisterObject *>(&record);
    if (!r)
        return rfNothing;
    TRegisterCollection &registers = EnsureArrangeList(song);
    if (undo) {
        // Undo needs the register to be in the record. An index equal to the count is valid here,
        // because the deleted register may have been the last one.
        if (!r->Register || r->RegisterIndex < 0 || r->RegisterIndex > registers.Count())
            return rfNothing;
        registers.Insert(r->RegisterIndex, std::move(r->Register));
        registerIndex = r->RegisterIndex;
    } else {
        // Redo needs the opposite: the record must be empty and the index must name an existing
        // score layout, so that a register of another kind is not taken out.
        if (r->Register || r->RegisterIndex < 0 || r->RegisterIndex >= registers.Count() ||
            registers.Items(r->RegisterIndex)->RegTyp != rtScoreLayout)
            return rfNothing;
        r->Register = registers.Extract(r->RegisterIndex);
        registerIndex = RegisterShownAfterRemoval(registers, r->RegisterIndex);
    }
    // One swap serves both directions. Undo gives the events their original lists and keeps the
    // stripped ones in the record, so redo does not have to strip them again.
    SwapSavedAttributes(song, *r);
    song.Modified = true;
    return rfLayoutMenu;
}

uint32_t ApplyScoreMarginRecord(TTapeSong &song, TUndoBasisObject &record)
{
    auto *m = dynamic_cast<TUndoMarginObject *>(&record);
    TScoreData *layout = m ? LayoutOfRegister(song, m->LayoutIndex) : nullptr;
    if (!layout)
        return rfNothing;
    // In layout margin records StaffIndex holds the print track index, which matters for the
    // spacing types only. The swap leaves the replaced value in the record for the opposite
    // direction.
    if (int32_t *field = LayoutMarginField(*layout, m->MarginType, m->StaffIndex)) {
        std::swap(*field, m->SavedValue);
        song.Modified = true;
    }
    if (m->MarginType == smtLeft || m->MarginType == smtRight)
        return rfScoreEditor;
    if (m->MarginType == smtChord || m->MarginType == smtText)
        return rfScoreSpacing;
    return rfScoreMargins;
}

uint32_t ApplyLineMarginRecord(TTapeSong &song, TUndoBasisObject &record)
{
    auto *m = dynamic_cast<TUndoMarginObject *>(&record);
    TScoreData *layout = m ? LayoutOfRegister(song, m->LayoutIndex) : nullptr;
    if (!layout)
        return rfNothing;
    TLineInfoObject *line = LineInfoAt(*layout, m->LineIndex);
    const int type = m->MarginType;
    if ((type == smtLineLeft || type == smtLineRight) && line) {
        // No clamping is needed, as both values of the swap have already been in the field.
        std::swap(type == smtLineLeft ? line->xLeft : line->xRight, m->SavedValue);
        song.Modified = true;
    } else if (IsSpacingType(type) && line) {
        if (TSingleLineInfoObject *staff = StaffOfLine(*line, m->StaffIndex)) {
            std::swap(*StaffCorrection(*staff, type), m->SavedValue);
            song.Modified = true;
        }
    } else if (type == smtMarginSymbol) {
        // Symbols and bar options are found by tick, so these two branches work even when the line
        // index finds no line.
        SwapMarginSymbol(*layout, *m);
        song.Modified = true;
    } else if (type == smtLineOther) {
        SwapBarOptionValues(*layout, *m);
        song.Modified = true;
    }
    return type >= smtLineLeft && type <= smtLineOther ? rfScoreEditor : rfScoreMargins;
}

uint32_t ApplyLineBarsRecord(TTapeSong &song, TUndoBasisObject &record, bool undo)
{
    auto *m = dynamic_cast<TUndoMarginObject *>(&record);
    TScoreData *layout = m ? LayoutOfRegister(song, m->LayoutIndex) : nullptr;
    TLineInfoObject *line = layout ? LineInfoAt(*layout, m->LineIndex) : nullptr;
    if (!line)
        return rfNothing;
    // A lock change swaps its value and so ignores the undo flag, unlike the bar counts below, for
    // which no old value was saved.
    if (m->MarginType == smtLineLock) {
        std::swap(line->Locked, m->SavedValue);
        song.Modified = true;
    } else if ((m->MarginType == smtLineMoreBars || m->MarginType == smtLineFewerBars) && line->Locked == 0) {
        // Undo turns the direction round: smtLineMoreBars adds 1 on redo and takes 1 away on undo,
        // and smtLineFewerBars does the reverse.
        const bool more = (m->MarginType == smtLineMoreBars) != undo;
        line->BarDif = CheckedAdd(line->BarDif, more ? 1 : -1);
        song.Modified = true;
    }
    return rfScoreRebuild;
}

uint32_t ApplyBarVisibilityRecord(TTapeSong &song, TUndoBasisObject &record, bool undo)
{
    auto *r = dynamic_cast<TUndoShowHideBarObject *>(&record);
    TScoreData *layout = r ? LayoutOfRegister(song, r->LayoutIndex) : nullptr;
    if (!layout || !layout->FieldList || r->FirstBar < 0 || r->LastBar < r->FirstBar || r->LastBar > MaxSongBars)
        return rfNothing;
    // Undoing a hide shows the bars and undoing a show hides them. This restores the earlier state
    // exactly because a run holds only bars that the action really changed.
    SetBarsShown(song, *layout, r->FirstBar, r->LastBar, (r->Show != 0) != undo);
    return rfScoreRebuild;
}

// The alla-breve state in MarkState (shown in bit 0, the kind above) and
// the clef kind in Value1 change places with the layout's.
void ExchangeBarHead(TScoreData &layout, TPrintTrackObject &pt, TUndoPrintSectionObject &r)
{
    TPrintSectionData &section = *layout.PrintSection;
    // The layout's present values are read before the lines below overwrite them, and go into the
    // record at the end, ready for the next exchange.
    const int32_t state = (section.AllaBreve ? 1 : 0) | (int32_t(section.AllaBreveKind) << AllaBreveKindShift);
    const int32_t clef = pt.KeyType;
    section.AllaBreve = (r.MarkState & 1) != 0;
    section.AllaBreveKind = uint8_t(r.MarkState >> AllaBreveKindShift);
    pt.KeyType = uint8_t(r.Value1);
    r.MarkState = state;
    r.Value1 = clef;
}

std::unique_ptr<TUndoPrintSectionObject> DoPrintSectionBarHead(TTapeSong &song, int32_t descriptionId,
                                                              int32_t layoutIndex, int32_t printTrackIndex,
                                                              bool allaBreve, uint8_t allaBreveKind, uint8_t clefKind)
{
    TScoreData *layout = LayoutOfRegister(song, layoutIndex);
    TPrintTrackObject *pt = PrintTrackAt(layout, printTrackIndex);
    if (!pt)
        return nullptr;
    auto record = std::make_unique<TUndoPrintSectionObject>(descriptionId, BarHeadAction);
    record->LayoutIndex = layoutIndex;
    record->TrackIndex = printTrackIndex;
    // The record is first filled with the new values; the exchange then installs them and leaves
    // the old ones behind. Doing, undoing and redoing thus share ExchangeBarHead.
    record->MarkState = (allaBreve ? 1 : 0) | (int32_t(allaBreveKind) << AllaBreveKindShift);
    record->Value1 = clefKind;
    ExchangeBarHead(*layout, *pt, *record);
    song.Modified = true;
    return record;
}

std::unique_ptr<TUndoPrintSectionObject> DoPrintTrackVoicesSet(TTapeSong &song, int32_t descriptionId,
                                                               int32_t layoutIndex, int32_t printTrackIndex,
                                                               uint8_t voices)
{
    TPrintTrackObject *pt = PrintTrackAt(LayoutOfRegister(song, layoutIndex), printTrackIndex);
    // An unchanged voice setting gives nullptr, so callers must be ready for no record even when
    // the print track exists.
    if (!pt || pt->Voices == voices)
        return nullptr;
    auto record = std::make_unique<TUndoPrintSectionObject>(descriptionId, VoicesAction);
    record->LayoutIndex = layoutIndex;
    record->TrackIndex = printTrackIndex;
    record->Value1 = pt->Voices;
    pt->Voices = voices;
    song.Modified = true;
    return record;
}

// Build this record before changing the options, because it copies the section, the lines and the
// page values as they are now. If the layout lacks either of the first two, the exchange later
// refuses the record.
TUndoLayoutOptionsObject::TUndoLayoutOptionsObject(int32_t descriptionId, int32_t layoutIndex,
                                                   const TScoreData &layout)
    : TUndoPrintSectionObject(descriptionId, LayoutOptionsAction),
      Section(layout.PrintSection ? TPrintSectionData::CreateCopy(*layout.PrintSection) : nullptr),
      Lines(layout.LineList ? TLineInfoList::CreateCopy(*layout.LineList) : nullptr), Page(PageRecordOf(layout))
{
    LayoutIndex = layoutIndex;
}

TUndoLayoutOptionsObject::~TUndoLayoutOptionsObject() = default;

namespace {

uint32_t ExchangeLayoutOptions(TTapeSong &song, TUndoLayoutOptionsObject &r, int32_t &registerIndex)
{
    TScoreData *layout = LayoutOfRegister(song, r.LayoutIndex);
    if (!layout || !r.Section || !r.Lines)
        return rfNothing;
    // The views lay the layout out anew from the exchanged parts; the parts
    // they showed stay alive in the record until then.
    std::swap(layout->PrintSection, r.Section);
    std::swap(layout->LineList, r.Lines);
    // The page values are copied out before the stored ones are written over them, then kept in
    // the record for the opposite direction.
    const TLayoutPageRecord now = PageRecordOf(*layout);
    SetPageRecord(*layout, r.Page);
    r.Page = now;
    registerIndex = r.LayoutIndex;
    song.Modified = true;
    return rfScoreRebuild | rfScorePane;
}

} // namespace

uint32_t ApplyPrintSectionUndo(TTapeSong &song, TUndoBasisObject &record, int32_t &registerIndex)
{
    // The layout options record is also a TUndoPrintSectionObject, so it has to be tried first.
    // The second cast would accept it too, and its Action would then be refused.
    if (auto *options = dynamic_cast<TUndoLayoutOptionsObject *>(&record))
        return ExchangeLayoutOptions(song, *options, registerIndex);
    auto *r = dynamic_cast<TUndoPrintSectionObject *>(&record);
    if (!r || (r->Action != MarkAction && r->Action != BarHeadAction && r->Action != VoicesAction))
        return rfNothing;
    TScoreData *layout = LayoutOfRegister(song, r->LayoutIndex);
    TPrintTrackObject *pt = PrintTrackAt(layout, r->TrackIndex);
    if (!pt)
        return rfNothing;
    if (r->Action == BarHeadAction) {
        ExchangeBarHead(*layout, *pt, *r);
        registerIndex = r->LayoutIndex;
        song.Modified = true;
        return rfScoreRebuild;
    }
    if (r->Action == VoicesAction) {
        // Voices is written back as a byte while Value1 is 32 bits wide, so the exchange goes
        // through a local copy instead of std::swap.
        const int32_t voices = pt->Voices;
        pt->Voices = uint8_t(r->Value1);
        r->Value1 = voices;
        registerIndex = r->LayoutIndex;
        song.Modified = true;
        return rfScoreRebuild | rfScorePane;
    }
    r->MarkState = ExchangeMarkState(*pt, r->MarkState);
    // The index tells the caller which layout was changed. It is set only on success, so after
    // rfNothing it still has the caller's own value.
    registerIndex = r->LayoutIndex;
    song.Modified = true;
    return rfScorePane;
}
