/*
 * Applies undo records to a song in either direction and returns flags for what to refresh.
 * RegisterEventUndoAppliers enters one function per record kind; each finds the record's part or
 * score layout, walks the items in an order that depends on the direction, and hands each item to
 * a Song function. Records are changed along the way: a deletion stores the event's place for the
 * insertion that reverses it, a lyric change swaps its old and new values, and containers reverse
 * their items. A record must therefore be applied alternately as undo and redo, starting with
 * undo.
 */
#include "actions/EventUndoAppliers.h"

#include "actions/BarActions.h"
#include "actions/FreeDrawActions.h"
#include "actions/NoteActions.h"
#include "actions/PartTextActions.h"
#include "actions/PartUndoAppliers.h"
#include "actions/ScoreLayoutActions.h"
#include "actions/ScoreLists.h"
#include "scorelayout/TScoreData.h"

namespace {

constexpr uint32_t ScoreRefresh = rfScorePane;
constexpr uint32_t ScoreRebuildCodes[] = {110, 111, 114, 240};

// Gives null when the record is of another type; callers test for it before touching items.
TUndoNotenObject *EventRecord(TUndoBasisObject &record) { return dynamic_cast<TUndoNotenObject *>(&record); }

// The part is looked up again by track and index at each application, so the record holds no
// pointer that could outlive it. The indexes must fit the song as it stands at that point of the
// undo sequence.
TPart *RecordPart(TTapeSong &song, const TUndoNotenObject &record)
{
    return song.GetPart(record.TrackNr, record.PartIndex);
}

// Insert (1) and delete (2) records run their items from the last to the
// first; `inserting` tells whether this application puts the events in.
bool Inserting(uint8_t action, bool undo) { return (action == 1) != undo; }

void ApplyNoteItem(TTapeSong &song, TPart &part, TUndoNotenObject &record, TUndoItem &item, bool undo)
{
    switch (record.Action) {
    case nrInserted:
    case nrDeleted:
        if (TNoteMsg *note = item.SavedAs<TNoteMsg>()) {
            // The same saved note serves both ways: undoing an insertion or redoing a deletion
            // removes it, the other two cases put it back.
            if (Inserting(record.Action, undo))
                SongRestoreNote(song, part, *note);
            else
                SongDeleteNote(song, part, note);
        }
        break;
    case nrChanged:
        // No direction is passed on, so undo and redo make the same call; the saved note has to
        // carry the other state each time.
        if (TNoteMsg *note = item.SavedAs<TNoteMsg>())
            SongSwapNoteProperties(song, part, *note);
        break;
    // These two actions change no note; they only mark the song as modified.
    case nrModified17:
    case nrModified18: song.Modified = true; break;
    case nrSlurLink:
        if (auto *link = item.SavedAs<TUndoBogenAttribut>())
            SongSwapSlurAttribute(song, part, *link);
        break;
    default: break;
    }
}

template <class Apply>
void ForItemsBackwards(TUndoNotenObject &record, Apply apply)
{
    for (int i = record.Count() - 1; i >= 0; --i)
        apply(i, record.Items[std::size_t(i)]);
}

// Items that keep their place among equal events of a tick: undo walks
// them from the last back, redo in the order they were done, so each place
// counts the events that stood before it then.  Walked backwards on redo,
// three equal-tick lyrics pasted at places 0, 1 and 2 came back as 0, 2, 1.
template <class Apply>
void ForPlacedItems(TUndoNotenObject &record, bool undo, Apply apply)
{
    // For items A, B, C undo visits C, B, A and redo A, B, C, so each pass exactly retraces the
    // one before it.
    if (undo) {
        ForItemsBackwards(record, apply);
        return;
    }
    for (int i = 0; i < record.Count(); ++i)
        apply(i, record.Items[std::size_t(i)]);
}

// Works on the list it is given, so part, print-track and layout symbols share it. The comparison
// with undo inserts for a redone insertion or an undone deletion, and deletes otherwise. A
// deletion records the place it freed, which PlaceAt returns when the symbol goes back in.
void ApplySymbolItems(TTapeSong &song, TGraficCollection &list, TUndoNotenObject &record, uint8_t action, bool undo)
{
    ForPlacedItems(record, undo, [&](int i, TUndoItem &item) {
        TGraficCharCounter *symbol = item.SavedAs<TGraficCharCounter>();
        if (!symbol)
            return;
        if (action == erSymbolUpdated)
            SongUpdateScoreSymbol(song, list, *symbol);
        else if ((action == erSymbolInserted) != undo)
            SongInsertScoreSymbol(song, list, *symbol, record.PlaceAt(i));
        else
            record.SetPlace(i, SongDeleteScoreSymbol(song, list, *symbol));
    });
}

// Part symbols by an action: 1 and 6 inserted, 2 and 7 deleted, 8 updated.
uint32_t ApplyPartSymbolsAs(TTapeSong &song, TUndoNotenObject &record, uint8_t action, bool undo)
{
    // Part symbol records may use the general codes 1 and 2; they are mapped to 6 and 7 here
    // because ApplySymbolItems compares with the symbol codes only.
    if (action == erInserted)
        action = erSymbolInserted;
    else if (action == erDeleted)
        action = erSymbolDeleted;
    if (action < erSymbolInserted || action > erSymbolUpdated)
        return PartEventsRefresh;
    if (TPart *part = RecordPart(song, record))
        ApplySymbolItems(song, *part->Grafics, record, action, undo);
    return PartEventsRefresh;
}

void ApplyLineTextItems(TTapeSong &song, TUndoNotenObject &record, bool undo)
{
    // In these records Value holds the sub-action and Value3 the score register, while Action is
    // already taken by the score action.
    const uint8_t sub = uint8_t(record.Value);
    ForPlacedItems(record, undo, [&](int i, TUndoItem &item) {
        TStrCounter *text = item.SavedAs<TStrCounter>();
        if (!text)
            return;
        if (sub == erLineTextChanged)
            SongSwapLineText(song, record.Value3, record.TrackNr, *text);
        else if ((sub == erLineTextInserted) != undo)
            SongInsertLineText(song, record.Value3, record.TrackNr, *text, record.PlaceAt(i));
        else
            record.SetPlace(i, SongDeleteLineText(song, record.Value3, record.TrackNr, *text));
    });
}

// Only the first item decides: if its Char is in the rebuild list the whole score is rebuilt,
// otherwise a refresh is enough. An empty record gets the refresh.
uint32_t PrintTrackSymbolFlags(const TUndoNotenObject &record)
{
    const TGraficCharCounter *first = record.Count() > 0 ? record.Items[0].SavedAs<TGraficCharCounter>() : nullptr;
    if (first)
        for (uint32_t code : ScoreRebuildCodes)
            if (first->Char == code)
                return rfScoreRebuild;
    return ScoreRefresh;
}

uint32_t ApplySymbolsAndLineTexts(TTapeSong &song, TUndoNotenObject &record, bool undo)
{
    // Part symbols need no layout, so they are handled before the register is looked up. Here the
    // action comes from Value, whereas UndoApplyPartSymbols takes it from Action.
    if (record.Kind == ukPartSymbols)
        return ApplyPartSymbolsAs(song, record, uint8_t(record.Value), undo);
    const uint8_t sub = uint8_t(record.Value);
    TScoreData *layout = LayoutOfRegister(song, record.Value3);
    if (!layout)
        return rfNothing;
    // Line texts and symbols share one range of sub-actions; texts are taken out first, and what
    // is left must be a symbol code.
    if (sub >= erLineTextInserted && sub <= erLineTextChanged) {
        ApplyLineTextItems(song, record, undo);
        return ScoreRefresh;
    }
    if (sub < erSymbolInserted || sub > erSymbolUpdated)
        return rfNothing;
    // Track -1 means the symbols belong to the layout as a whole and not to a print track.
    if (record.TrackNr == -1) {
        if (layout->GlobalGraficList)
            ApplySymbolItems(song, *layout->GlobalGraficList, record, sub, undo);
        return ScoreRefresh;
    }
    TPrintTrackObject *pt = PrintTrackAt(layout, record.TrackNr);
    if (!pt)
        return rfNothing;
    ApplySymbolItems(song, *pt->TrackGraficList, record, sub, undo);
    return PrintTrackSymbolFlags(record);
}

// Tells a container from a single record: one item holding a nested record is enough.
bool HoldsRecords(const TUndoBasisObject &record)
{
    for (const TUndoItem &item : record.Items)
        if (item.Record())
            return true;
    return false;
}

// The current argument holds the flags gathered so far in the step. It is returned when the record
// has an unknown action or an unfitting type, so such a record does not wipe out the result of
// those before it.
uint32_t ApplyScoreUndoRecord(TTapeSong &song, TUndoBasisObject &record, bool undo, uint32_t current,
                              int32_t &registerIndex)
{
    auto *events = EventRecord(record);
    // Tested ahead of the switch, since the Action of a part symbol record inside a score step
    // would otherwise be read as a score action.
    if (record.Kind == ukPartSymbols && events)
        return ApplySymbolsAndLineTexts(song, *events, undo);
    switch (record.Action) {
    case srRegister:
        return dynamic_cast<TUndoScoreRegisterObject *>(&record)
                   ? ApplyScoreRegisterRecord(song, record, undo, registerIndex)
                   : current;
    case srLayoutMargin: return ApplyScoreMarginRecord(song, record);
    case srLineMargin: return ApplyLineMarginRecord(song, record);
    case srLineBars: return ApplyLineBarsRecord(song, record, undo);
    case srItems: return events ? ApplySymbolsAndLineTexts(song, *events, undo) : current;
    case srBarVisibility: return ApplyBarVisibilityRecord(song, record, undo);
    case srDrawingAdded:
    case srDrawingDeleted:
    case srDrawingChanged:
    case srDrawingMoved:
    case srDrawingBack:
    case srDrawingForward: return ApplyFreeDrawRecord(song, record, undo);
    case srScoreTimeShift:
    case srPrintTrackTimeShift: return events ? ApplyScoreTimeRecord(song, *events, undo, current) : current;
    default: return current;
    }
}

} // namespace

uint32_t UndoApplyNotes(TTapeSong &song, TUndoBasisObject &record, bool undo)
{
    // A container always runs from its last record to its first, and reversing it afterwards turns
    // the order for the next call. Records A, B, C are undone as C, B, A and stored that way, so
    // the redo, again from the back, runs A, B, C. Nested containers do the same through the
    // recursion.
    if (record.Action == nrContainer) {
        for (int i = record.Count() - 1; i >= 0; --i)
            if (TUndoBasisObject *inner = record.RecordAt(i))
                UndoApplyNotes(song, *inner, undo);
        record.ReverseItems();
        return NotesRefresh;
    }
    TUndoNotenObject *notes = EventRecord(record);
    TPart *part = notes ? RecordPart(song, *notes) : nullptr;
    // A removed note goes back at the places its messages held among those
    // of its key at their ticks; that holds only when the notes come back
    // in the opposite order of their removal.  Walked backwards in both
    // directions, a redo of a delete and the undo after it put a note-off
    // and a note-on of one tick back the other way round.
    if (part)
        ForPlacedItems(*notes, undo, [&](int, TUndoItem &item) { ApplyNoteItem(song, *part, *notes, item, undo); });
    return NotesRefresh;
}

uint32_t UndoApplyPartStrings(TTapeSong &song, TUndoBasisObject &record, bool undo)
{
    TUndoNotenObject *strings = EventRecord(record);
    TPart *part = strings ? RecordPart(song, *strings) : nullptr;
    if (!part)
        return PartEventsRefresh;
    ForPlacedItems(*strings, undo, [&](int i, TUndoItem &item) {
        TStrCounter *text = item.SavedAs<TStrCounter>();
        if (!text)
            return;
        // A text change is addressed by tick and needs no place, unlike the insertions and
        // deletions below.
        if (record.Action == erChanged)
            SongSetPartStringText(song, *part, text->Tick, text->Text);
        else if (record.Action == erInserted || record.Action == erDeleted) {
            // The place is read before an insertion and written after a deletion, so among several
            // strings at one tick each returns to its own position.
            if (Inserting(record.Action, undo))
                SongInsertPartString(song, *part, *text, strings->PlaceAt(i));
            else
                strings->SetPlace(i, SongDeletePartString(song, *part, *text));
        }
    });
    return PartEventsRefresh;
}

uint32_t UndoApplyPartLyrics(TTapeSong &song, TUndoBasisObject &record, bool undo)
{
    TUndoNotenObject *lyrics = EventRecord(record);
    TPart *part = lyrics ? RecordPart(song, *lyrics) : nullptr;
    if (!part)
        return PartEventsRefresh;
    ForPlacedItems(*lyrics, undo, [&](int i, TUndoItem &item) {
        if (record.Action == erChanged) {
            TChangeStrCounter *change = item.SavedAs<TChangeStrCounter>();
            if (!change)
                return;
            // The lyric carries the other text and position now.
            auto current = TStrCounter::CreateCopy(*change);
            // The copy describes the lyric as it now stands in the part, while Text and Pos are
            // what it should become. If "la" was changed to "lo", the record holds Text "la" and
            // OldText "lo": undo looks for "lo", writes "la" and swaps, and redo then goes the
            // other way. The swap happens only on success, so a failed change leaves the record as
            // it was.
            current->Text = change->OldText;
            current->Pos = change->OldValue;
            int32_t place = lyrics->PlaceAt(i);
            if (SongChangePartLyric(song, *part, *current, change->Text, change->Pos, &place)) {
                std::swap(change->Text, change->OldText);
                std::swap(change->Pos, change->OldValue);
            }
            return;
        }
        TStrCounter *text = item.SavedAs<TStrCounter>();
        if (!text || (record.Action != erInserted && record.Action != erDeleted))
            return;
        // The deletion also receives the known place, which can tell apart several lyrics at the
        // same tick; its result is stored for the next insertion.
        if (Inserting(record.Action, undo))
            SongInsertPartLyric(song, *part, *text, lyrics->PlaceAt(i));
        else
            lyrics->SetPlace(i, SongDeletePartLyric(song, *part, *text, lyrics->PlaceAt(i)));
    });
    return PartEventsRefresh;
}

uint32_t UndoApplyPartSymbols(TTapeSong &song, TUndoBasisObject &record, bool undo)
{
    TUndoNotenObject *symbols = EventRecord(record);
    if (!symbols)
        return PartEventsRefresh;
    return ApplyPartSymbolsAs(song, *symbols, record.Action, undo);
}

uint32_t UndoApplyPartMeta(TTapeSong &song, TUndoBasisObject &record, bool undo)
{
    TUndoNotenObject *meta = EventRecord(record);
    TPart *part = meta ? RecordPart(song, *meta) : nullptr;
    if (!part)
        return PartMetaRefresh;
    // A change holds the former and the new event; with one of them missing
    // there is nothing to change back to, and index 0 has no former item.
    constexpr int ChangePairSize = 2;
    if (record.Action == erChanged && meta->Count() < ChangePairSize)
        return PartMetaRefresh;
    // A change of two items runs once, at i = 1, with item 0 as the former event. The second half
    // of the condition lets a record with a single inserted or deleted event be visited at i = 0.
    for (int i = meta->Count() - 1; i > 0 || (i == 0 && meta->Count() == 1); --i) {
        if (record.Action == erChanged) {
            const TMetaStrCounter *former = meta->Items[std::size_t(i - 1)].SavedAs<TMetaStrCounter>();
            const TMetaStrCounter *changed = meta->Items[std::size_t(i)].SavedAs<TMetaStrCounter>();
            // The pair is never swapped, unlike a lyric change; the direction alone decides which
            // event is looked for and which replaces it.
            if (former && changed) {
                if (undo)
                    SongChangePartMeta(song, *part, *changed, *former);
                else
                    SongChangePartMeta(song, *part, *former, *changed);
            }
            continue;
        }
        const TMetaStrCounter *event = meta->Items[std::size_t(i)].SavedAs<TMetaStrCounter>();
        if (!event || (record.Action != erInserted && record.Action != erDeleted))
            continue;
        if (Inserting(record.Action, undo))
            SongInsertPartMeta(song, *part, *event, meta->PlaceAt(i));
        else
            meta->SetPlace(i, SongDeletePartMeta(song, *part, *event));
    }
    return PartMetaRefresh;
}

uint32_t ApplyScoreUndoStep(TTapeSong &song, TUndoBasisObject &record, bool undo, int32_t &registerIndex)
{
    // Stays -1 unless a register record in the step sets it, so the caller can tell whether a
    // register was concerned.
    registerIndex = -1;
    if (!HoldsRecords(record))
        return ApplyScoreUndoRecord(song, record, undo, rfNothing, registerIndex);
    // Each inner record receives the result so far and its return value replaces it; flags are not
    // combined, and the record applied last has the final say.
    uint32_t result = rfNothing;
    for (int i = record.Count() - 1; i >= 0; --i)
        if (TUndoBasisObject *inner = record.RecordAt(i))
            result = ApplyScoreUndoRecord(song, *inner, undo, result, registerIndex);
    // As with note and part containers, the next application runs the
    // other way round, so each event goes back where it stood.
    record.ReverseItems();
    return result;
}

void RegisterEventUndoAppliers(TUndoAppliers &appliers)
{
    // Wraps a function without a register index into the four-argument form the table takes and
    // ignores that argument. The pointer is captured by value because the wrapper lives on after
    // this function returns. ApplyScoreUndoStep reports a register index and already has the full
    // form.
    const auto plain = [](uint32_t (*apply)(TTapeSong &, TUndoBasisObject &, bool)) {
        return [apply](TTapeSong &song, TUndoBasisObject &record, bool undo, int32_t &) {
            return apply(song, record, undo);
        };
    };
    appliers.Set(ukTrack, plain(UndoApplyTracks));
    appliers.Set(ukPart, plain(UndoApplyParts));
    appliers.Set(ukNotes, plain(UndoApplyNotes));
    appliers.Set(ukPartStrings, plain(UndoApplyPartStrings));
    appliers.Set(ukPartLyrics, plain(UndoApplyPartLyrics));
    appliers.Set(ukPartSymbols, plain(UndoApplyPartSymbols));
    appliers.Set(ukPartMeta, plain(UndoApplyPartMeta));
    appliers.Set(ukScore, ApplyScoreUndoStep);
}
