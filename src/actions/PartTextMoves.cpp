// Moving marked part symbols and lyrics, and pasting a bar clip's lyrics
// and symbols into a part.

#include "actions/ActionCodes.h"
#include "actions/EventPlaces.h"
#include "actions/NoteActions.h"
#include "actions/PartTextActions.h"
#include "actions/ScoreLists.h"
#include "base/CheckedMath.h"
#include "scorelayout/TMarkedObjBase.h"
#include "scorelayout/TScoreData.h"

namespace {

// Step in yPos units: a snapped symbol ends on a multiple of 10, not at a multiple of 10 from
// where it began.
constexpr int32_t SnapStep = 10;
constexpr int32_t StaffMargin = 40;

// Both halves of a drag carry the action erMoved, so only Value tells an insertion from a
// deletion. One record per half lets the two name different parts when the symbol changes part.
std::unique_ptr<TUndoNotenObject> SymbolRecord(uint8_t subAction, int trackNr, int partIndex)
{
    auto record = std::make_unique<TUndoNotenObject>(acPartSymbolsDrag, erMoved, ukPartSymbols);
    record->TrackNr = trackNr;
    record->PartIndex = partIndex;
    record->Value = subAction;
    return record;
}

// Gives a change, not a position, so the caller can add it to yPos like an unsnapped one. With
// value 23 and change 9 the sum 32 snaps to 30 and the result is 7. A change of 0 can still give a
// movement: 23 alone snaps to 20, so the result is -3. The sum is formed in 64 bits and cannot
// overflow before the division.
int32_t SnappedChange(int32_t value, int32_t change)
{
    const int32_t snapped = RoundHalfEven(double(int64_t(value) + change) / SnapStep) * SnapStep;
    return snapped - value;
}

// Both bounds are inclusive. With yFirst 50 and yNext 30 the allowed values run from -50 to 70; a
// grand staff raises the upper bound by ySec.
bool ValueFitsStaff(const TPrintTrackObject &pt, int64_t value)
{
    int64_t top = int64_t(pt.yNext) + StaffMargin;
    if (pt.KeyType == KeyTypeGrand)
        top += pt.ySec;
    return value >= -int64_t(pt.yFirst) && value <= top;
}

// The part the moved symbol lands in and its index; the tick change is set
// to 0 when no part takes it.
TPart *TargetPart(TTapeSong &song, int trackNr, TPart &part, int partIndex, int64_t relative, int32_t &tickChange,
                  int &targetIndex)
{
    // Set first, so that the paths returning the original part need not touch the index again.
    targetIndex = partIndex;
    const int64_t length = int64_t(part.PartEnd) - part.PartStart;
    // The tick at PartEnd itself still belongs to the part: for a part from 1000 to 1999 the
    // relative ticks 0 to 999 stay in it.
    if (relative >= 0 && relative <= length)
        return &part;
    TPart *other = nullptr;
    int index = -1;
    const int64_t absolute = part.PartStart + relative;
    // From the first part of a track a symbol cannot be dragged to before the part's start; from
    // later parts it may go to an earlier one.
    const bool mayLeave = relative >= 0 || partIndex > 0;
    // The range check has to come before the cast, as the 64-bit sum may not fit the tick type of
    // PartAtTick.
    if (mayLeave && absolute >= 0 && absolute <= INT32_MAX &&
        song.Track(trackNr)->PartAtTick(int32_t(absolute), &other, index) && other) {
        targetIndex = index;
        return other;
    }
    // Only the horizontal movement is given up. The caller sees 0 here and still carries out a
    // vertical change.
    tickChange = 0;
    return &part;
}

// Vertical and horizontal changes are judged separately, so one can be dropped while the other is
// applied. The changes are passed by value: a limit met by one symbol does not alter the movement
// of the next mark.
void MoveOneSymbol(TUndoBasisObject &container, TTapeSong &song, const TScoreData &layout, int32_t verticalChange,
                   int32_t tickChange, bool keepSource, bool snap, TMarkedSymbolObj &mark)
{
    TSymbolMsgInfos &info = mark.Info;
    TPart *part = song.GetPart(info.Track, info.PartIndex);
    const TPrintTrackObject *pt = PrintTrackAt(&layout, layout.PrintTrackIndex(info.Track));
    TGraficCharCounter *symbol = info.Obj.Symbol.Get();
    // The mark may refer to a symbol its part no longer holds; such a mark is passed over and adds
    // no record.
    if (!part || !pt || !symbol || part->Grafics->IndexOf(symbol) < 0)
        return;
    if (snap)
        verticalChange = SnappedChange(symbol->yPos, verticalChange);
    // Checked after snapping, since snapping can carry the symbol over the edge of the allowed
    // range.
    if (!ValueFitsStaff(*pt, int64_t(symbol->yPos) + verticalChange))
        verticalChange = 0;
    int targetIndex = info.PartIndex;
    // The relative tick is worked out from the requested change before the call can reset
    // tickChange to 0.
    TPart *target = TargetPart(song, info.Track, *part, info.PartIndex, int64_t(symbol->Tick) + tickChange, tickChange,
                               targetIndex);
    // A drag refused in both directions leaves neither a record nor a change in the song.
    if (tickChange == 0 && verticalChange == 0)
        return;
    auto moved = TGraficCharCounter::CreateCopy(*symbol);
    // Goes through the absolute tick because the two parts may start at different ticks. Part
    // start 1000, tick 900 and change 300 give 2200; in a target starting at 2000 the symbol gets
    // tick 200.
    moved->Tick = CheckedSub(CheckedAdd(CheckedAdd(part->PartStart, symbol->Tick), tickChange), target->PartStart);
    moved->yPos = CheckedAdd(symbol->yPos, verticalChange);
    if (!keepSource) {
        auto removed = SymbolRecord(erSymbolDeleted, info.Track, info.PartIndex);
        removed->AddGraficCounter(*symbol);
        // The event is copied into the record before the deletion, and the place the deletion
        // returns is stored for event 0 of that record. From here on the code works with moved and
        // no longer reads the original.
        removed->SetPlace(0, SongDeleteScoreSymbol(song, *part->Grafics, *symbol));
        container.AddRecord(std::move(removed));
    }
    auto inserted = SymbolRecord(erSymbolInserted, info.Track, targetIndex);
    inserted->AddGraficCounter(*moved);
    container.AddRecord(std::move(inserted));
    SongInsertScoreSymbol(song, *target->Grafics, *moved);
    // The insertion hands nothing back, so the new symbol is looked up by equality. The mark then
    // follows it to its new part and tick, also when the source was kept, and a further drag
    // starts from there.
    const int i = FindEventIndex(*target->Grafics, [&](const TGraficCharCounter &g) { return SameSymbol(g, *moved); });
    info.Obj.Symbol = TEventRef<TGraficCharCounter>(i < 0 ? nullptr : target->Grafics->Items(i));
    info.Tick = CheckedAdd(target->PartStart, moved->Tick);
    info.PartIndex = targetIndex;
    mark.Position = info.Tick;
}

void MoveOneLyric(TUndoBasisObject &step, TTapeSong &song, const TScoreData &layout, int32_t tickChange,
                  TMarkedStringObj &mark)
{
    TSymbolMsgInfos &info = mark.Info;
    TPart *part = song.GetPart(info.Track, info.PartIndex);
    const TPrintTrackObject *pt = PrintTrackAt(&layout, layout.PrintTrackIndex(info.Track));
    TStrCounter *event = info.Obj.Text.Get();
    if (!part || !pt || !event || part->Lyrics->IndexOf(event) < 0)
        return;
    // The copy outlives the removal and serves both records; event is not read after the deletion.
    auto copy = TStrCounter::CreateCopy(*event);
    const int32_t absolute = CheckedAdd(CheckedAdd(part->PartStart, copy->Tick), tickChange);
    auto removed = std::make_unique<TUndoNotenObject>(acLyricDelete, erDeleted, ukPartLyrics);
    removed->TrackNr = pt->TrackNr;
    removed->PartIndex = info.PartIndex;
    removed->AddStrCounter(*copy);
    removed->SetPlace(0, SongDeletePartLyric(song, *part, *copy));
    step.AddRecord(std::move(removed));
    TPart *target = nullptr;
    int index = -1;
    if (!song.Track(info.Track)->PartAtTick(absolute, &target, index) || !target)
        return;
    copy->Tick = absolute - target->PartStart;
    auto inserted = std::make_unique<TUndoNotenObject>(acLyricInsert, erInserted, ukPartLyrics);
    inserted->TrackNr = pt->TrackNr;
    inserted->PartIndex = index;
    inserted->AddStrCounter(*copy);
    // The place tells this lyric from equal ones at the same tick when the insertion is undone.
    inserted->SetPlace(0, SongInsertPartLyric(song, *target, *copy));
    step.AddRecord(std::move(inserted));
    const int i = FindEventIndex(*target->Lyrics, [&](const TStrCounter &e) { return SameLyric(e, *copy); });
    info.Obj.Text = TEventRef<TStrCounter>(i < 0 ? nullptr : target->Lyrics->Items(i));
    info.Tick = absolute;
    info.PartIndex = index;
    mark.Position = absolute;
}

// Shifts each clip event to a tick relative to the part while it is saved and inserted, then
// restores its own tick, so the clip can be pasted again elsewhere. With target 5000 and a part
// starting at 3000 an event at 120 goes in at 2120. Saving must come before inserting, because the
// lyric paste counts the events already in the part.
template <class L, class Save, class Insert>
void PasteClipList(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t target, L &clipList, TPart &part,
                   std::unique_ptr<TUndoNotenObject> record, Save save, Insert insert)
{
    record->TrackNr = trackNr;
    record->PartIndex = PartIndexInTrack(song, trackNr, &part);
    const int32_t offset = CheckedSub(target, part.PartStart);
    for (int i = 0; i < clipList.Count(); ++i) {
        auto &event = *clipList.Items(i);
        const int32_t own = event.Tick;
        event.Tick = CheckedAdd(offset, own);
        save(*record, event);
        insert(event);
        event.Tick = own;
    }
    if (record->Count() > 0)
        step.AddRecord(std::move(record));
}

} // namespace

// All movements share one container, appended as a single record. Marks with part index -1 are
// left alone here.
void DoMarkedSymbolsMove(TUndoBasisObject &step, TTapeSong &song, const TScoreData &layout, int32_t verticalChange,
                         int32_t tickChange, bool keepSource, bool snap, const std::vector<TMarkedObjBase *> &marks)
{
    auto container = std::make_unique<TUndoNotenObject>(acScoreSymbolsDrag, 0, ukScore);
    for (TMarkedObjBase *mark : marks)
        if (auto *symbol = dynamic_cast<TMarkedSymbolObj *>(mark);
            symbol && symbol->Kind == mkSymbol && symbol->Info.PartIndex != -1)
            MoveOneSymbol(*container, song, layout, verticalChange, tickChange, keepSource, snap, *symbol);
    if (container->Count() > 0)
        step.AddRecord(std::move(container));
}

// Unlike the symbol move, the deletions and insertions go straight into the step, without a
// container around them.
void DoMarkedLyricsMove(TUndoBasisObject &step, TTapeSong &song, const TScoreData &layout, int32_t tickChange,
                        const std::vector<TMarkedObjBase *> &marks)
{
    for (TMarkedObjBase *mark : marks)
        if (auto *lyric = dynamic_cast<TMarkedStringObj *>(mark);
            lyric && lyric->Kind == mkLyric && lyric->Info.PartIndex != -1)
            MoveOneLyric(step, song, layout, tickChange, *lyric);
}

void PasteClipPartLyrics(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t target,
                         TStrCounterColl &clipLyrics, TPart &part)
{
    PasteClipList(
        step, song, trackNr, target, clipLyrics, part,
        std::make_unique<TUndoNotenObject>(acLyricInsert, erInserted, ukPartLyrics),
        [&](TUndoNotenObject &r, const TStrCounter &e) {
            // The lyric goes in after the equal ones of its tick; its undo
            // takes out that one.
            r.AddStrCounter(e);
            // Counted before this lyric is inserted: two clip lyrics falling on an otherwise empty
            // tick get the places 0 and 1.
            int32_t place = 0;
            for (const auto &other : *part.Lyrics)
                place += other->Tick == e.Tick ? 1 : 0;
            r.SetPlace(r.Count() - 1, place);
        },
        [&](const TStrCounter &e) { SongInsertPartLyric(song, part, e); });
}

void PasteClipLyrics(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t verse, int32_t target,
                     const TStrCounterColl &clipLyrics, TPart &part)
{
    constexpr int32_t DefaultVerse = 1;
    // The verse is overwritten on copies, so the clip keeps its own verse numbers for later
    // pastes.
    TStrCounterColl copies;
    for (int i = 0; i < clipLyrics.Count(); ++i) {
        auto copy = TStrCounter::CreateCopy(*clipLyrics.Items(i));
        copy->Verse = verse == -1 ? DefaultVerse : verse;
        copies.Add(std::move(copy));
    }
    PasteClipPartLyrics(step, song, trackNr, target, copies, part);
}

void PasteClipSymbols(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t target,
                      TGraficCollection &clipSymbols, TPart &part)
{
    PasteClipList(
        step, song, trackNr, target, clipSymbols, part,
        std::make_unique<TUndoNotenObject>(acBarClipPaste, erInserted, ukPartSymbols),
        [](TUndoNotenObject &r, const TGraficCharCounter &g) { r.AddGraficCounter(g); },
        [&](const TGraficCharCounter &g) { SongInsertScoreSymbol(song, *part.Grafics, g); });
}
