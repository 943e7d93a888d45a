/*
 * Edits a song's chord, lyric and meta text lists, either as a bare change or together with
 * records for undo. For chords and lyrics, the entry is first located in its list, then copied
 * into the record with its rank among the entries of the same tick, and then the list is changed.
 * That rank lets a saved copy lead back to the right one of several equal entries. Meta texts use
 * a remembered list index instead, which is checked before use. Replacing is a delete followed by
 * an insert, recorded in that order within one step.
 */
#include "actions/SongTextActions.h"

#include "actions/EventPlaces.h"
#include "base/CheckedMath.h"
#include "scorelayout/TMarkedObjBase.h"
#include "song/TMetaStrCounterColl.h"
#include "song/TStrCounterColl.h"
#include "song/TTapeSong.h"

#include <utility>

// The ordinal travels in a scratch field of the saved copy: copies in the
// song's lists have it 0 and never write it.
int32_t SavedTickOrdinal(const TStrCounter &saved) { return saved.Work4 - 1; }
// Stored plus one, so that an untouched 0 reads as -1, "no rank". Rank 0 is stored as 1 and reads
// back as 0.
void SetSavedTickOrdinal(TStrCounter &saved, int32_t ordinal) { saved.Work4 = ordinal + 1; }

namespace {

// Attributes are not compared, so two entries that differ only there count as the same text.
bool SameText(const TStrCounter &a, const TStrCounter &b)
{
    return a.Tick == b.Tick && a.Pos == b.Pos && a.Text == b.Text && a.xDelta == b.xDelta && a.PressChg == b.PressChg &&
           a.Verse == b.Verse;
}

// The list's own object; else the equal entry at the saved rank of its
// tick, then any entry equal in flag and verse as well (a list may hold
// texts that differ only there, or not at all), then the first entry with
// the same tick, text, Pos and xDelta.
int FindMatchingText(const TStrCounterColl &list, const TStrCounter &event)
{
    int index = list.IndexOf(&event);
    if (index >= 0)
        return index;
    // Relies on the list being in tick order. With three entries of the event's tick at indexes 5
    // to 7, first stops at 5 and rank 2 gives index 7. If another text stands there by now, the
    // search goes on below without the rank.
    if (const int rank = SavedTickOrdinal(event); rank >= 0) {
        int first = 0;
        while (first < list.Count() && list.Items(first)->Tick < event.Tick)
            ++first;
        const int at = first + rank;
        if (at < list.Count() && SameText(*list.Items(at), event))
            return at;
    }
    for (int i = 0; i < list.Count(); ++i)
        if (SameText(*list.Items(i), event))
            return i;
    TStrCounter *found = nullptr;
    FindTextEventByPos(list, event.Tick, event.Text, index, &found, event.xDelta, event.Pos);
    return index;
}

// Returns the index at which the copy ended up, which callers need to measure its rank.
int InsertTextCopy(TStrCounterColl &list, const TStrCounter &event)
{
    auto copy = TStrCounter::CreateCopy(event);
    // The list's copy must carry no rank. The one used for placing is read from event itself, so
    // clearing it here loses nothing.
    SetSavedTickOrdinal(*copy, -1);
    return list.IndexOf(InsertAtRank(list, std::move(copy), SavedTickOrdinal(event)));
}

// Does nothing when no entry matches.
void DeleteText(TStrCounterColl &list, const TStrCounter &event)
{
    const int index = FindMatchingText(list, event);
    if (index >= 0)
        list.DeleteAndFree(index);
}

// The entry and `other` exchange text, Pos, flag byte and attributes.
bool ChangeText(TStrCounterColl &list, const TStrCounter &event, TStrCounter &other)
{
    const int index = FindMatchingText(list, event);
    if (index < 0)
        return false;
    // The exchange leaves the former values in other, so the same object can serve to change the
    // entry back: entry "la" with other "lu" becomes "lu" with "la". Tick, xDelta and Verse stay,
    // so the entry keeps its place in the list. The index is taken before the swap because event
    // may be this very entry.
    TStrCounter &entry = *list.Items(index);
    std::swap(entry.Text, other.Text);
    std::swap(entry.Pos, other.Pos);
    std::swap(entry.PressChg, other.PressChg);
    std::swap(entry.Attributes, other.Attributes);
    return true;
}

TStrCounterColl &Chords(TTapeSong &song) { return *song.ChordList; }
TStrCounterColl &Lyrics(TTapeSong &song) { return *song.KaraokeList; }

// A copy of the list's entry at the index with its place at the tick.
void SaveWithOrdinal(TUndoGlobalObject &record, const TStrCounterColl &list, int index)
{
    // The entry must still be in the list here, as its rank is counted from its neighbours. The
    // rank goes to the saved copy, not to the list's entry.
    TStrCounter *saved = record.AddStrCounter(*list.Items(index));
    SetSavedTickOrdinal(*saved, RankAtTick(list, index));
}

// Inserts first and saves afterwards, since the rank is known only once the entry stands in the
// list. The record therefore holds the place really taken, not the one asked for.
std::unique_ptr<TUndoGlobalObject> RecordInsert(TTapeSong &song, TStrCounterColl &list, int32_t code, uint8_t action,
                                                const TStrCounter &event)
{
    auto record = std::make_unique<TUndoGlobalObject>(code, action);
    SaveWithOrdinal(*record, list, InsertTextCopy(list, event));
    song.Modified = true;
    return record;
}

// Adds to an existing record, so that several texts can share one. Each rank is measured right
// after its own insert.
void AppendInsert(TUndoGlobalObject &record, TTapeSong &song, TStrCounterColl &list, const TStrCounter &event)
{
    SaveWithOrdinal(record, list, InsertTextCopy(list, event));
    song.Modified = true;
}

// An entry that cannot be found leaves the record without it: an undo
// must not add what the action never removed.
void AppendDelete(TUndoGlobalObject &record, TTapeSong &song, TStrCounterColl &list, const TStrCounter &event)
{
    const int index = FindMatchingText(list, event);
    if (index < 0)
        return;
    // Must come before the delete, which frees the entry and takes away the place the rank is
    // counted from.
    SaveWithOrdinal(record, list, index);
    list.DeleteAndFree(index);
    song.Modified = true;
}

// The record is returned even when nothing matched; it then has no entries.
std::unique_ptr<TUndoGlobalObject> RecordDelete(TTapeSong &song, TStrCounterColl &list, int32_t code, uint8_t action,
                                                const TStrCounter &event)
{
    auto record = std::make_unique<TUndoGlobalObject>(code, action);
    AppendDelete(*record, song, list, event);
    return record;
}

// The record keeps the entry before the change; OldText, OldPos and
// OldValue hold the text, Pos and flag byte the change gives it.
std::unique_ptr<TUndoGlobalObject> RecordChange(TTapeSong &song, TStrCounterColl &list, int32_t code, uint8_t action,
                                                const TStrCounter &event, const TStrCounter &other)
{
    auto record = std::make_unique<TUndoGlobalObject>(code, action);
    const int index = FindMatchingText(list, event);
    // No match gives a record without entries, which callers can test to drop it.
    if (index < 0)
        return record;
    // A reference into the list, not a copy: it shows the new values once ChangeText has run, so
    // everything to be saved from it is taken before that.
    const TStrCounter &before = *list.Items(index);
    TChangeStrCounter *saved = record->AddChangedStrCounter(before, other);
    SetSavedTickOrdinal(*saved, RankAtTick(list, index));
    saved->OldValue = other.PressChg;
    saved->OldPos = other.Pos;
    // ChangeText swaps the old values into its argument, so it gets a copy and other stays as it
    // was. Passing before, the list's own object, makes the lookup succeed at once by identity.
    auto incoming = TStrCounter::CreateCopy(other);
    if (ChangeText(list, before, *incoming))
        song.Modified = true;
    return record;
}

} // namespace

void SongInsertChordSymbol(TTapeSong &song, const TStrCounter &symbol)
{
    InsertTextCopy(Chords(song), symbol);
    song.Modified = true;
}

// Marks the song as modified even if the symbol was not found.
void SongDeleteChordSymbol(TTapeSong &song, const TStrCounter &symbol)
{
    DeleteText(Chords(song), symbol);
    song.Modified = true;
}

// On success other comes back with the entry's former values. On false neither is altered, though
// the song is already marked as modified.
bool SongChangeChordSymbol(TTapeSong &song, const TStrCounter &symbol, TStrCounter &other)
{
    song.Modified = true;
    return ChangeText(Chords(song), symbol, other);
}

void AppendChordSymbolInsert(TUndoGlobalObject &record, TTapeSong &song, const TStrCounter &symbol)
{
    AppendInsert(record, song, Chords(song), symbol);
}

void SongInsertLyric(TTapeSong &song, const TStrCounter &syllable)
{
    InsertTextCopy(Lyrics(song), syllable);
    song.Modified = true;
}

void SongDeleteLyric(TTapeSong &song, const TStrCounter &syllable)
{
    DeleteText(Lyrics(song), syllable);
    song.Modified = true;
}

bool SongChangeLyric(TTapeSong &song, const TStrCounter &syllable, TStrCounter &other)
{
    song.Modified = true;
    return ChangeText(Lyrics(song), syllable, other);
}

void AppendLyricInsert(TUndoGlobalObject &record, TTapeSong &song, const TStrCounter &syllable)
{
    AppendInsert(record, song, Lyrics(song), syllable);
}

// ---- meta texts

namespace {

bool SongTextActionsSameMeta(const TMetaStrCounter &a, const TMetaStrCounter &b)
{
    return a.Tick == b.Tick && a.MetaType == b.MetaType && a.SameData(b);
}

// A remembered index is used only where it keeps the list in tick order.
bool IndexKeepsOrder(const TMetaStrCounterColl &list, int32_t index, int32_t tick)
{
    if (index < 0 || index > list.Count())
        return false;
    // An equal tick on either side is accepted, and index == Count() means appending. With entries
    // at ticks 0, 480 and 960, a text for tick 500 may go to index 2 but not to 1, since 480 would
    // then follow it.
    return (index == 0 || list.Items(index - 1)->Tick <= tick) &&
           (index == list.Count() || list.Items(index)->Tick >= tick);
}

// The remembered index is tried first, so that among several equal meta texts the intended one is
// hit. If the list has shifted since, the search by content takes over; -1 means not found.
int FindMeta(const TMetaStrCounterColl &list, const TMetaStrCounter &meta, int32_t index)
{
    if (index >= 0 && index < list.Count() && SongTextActionsSameMeta(*list.Items(index), meta))
        return index;
    TMetaStrCounter *found = nullptr;
    int at = -1;
    return FindEqualMetaEvent(list, meta, &found, at) == 1 ? at : -1;
}

} // namespace

// index is read and written. A place that would break the tick order is replaced by -1 before the
// insert, leaving the choice to InsertSorted.
void SongInsertMetaText(TTapeSong &song, const TMetaStrCounter &meta, int32_t &index)
{
    TMetaStrCounterColl &list = *song.MetaEvents;
    int at = IndexKeepsOrder(list, index, meta.Tick) ? index : -1;
    list.InsertSorted(TMetaStrCounter::CreateCopy(meta), at);
    index = at;
    song.Modified = true;
}

// index comes back as the place of the deleted entry, or -1 when there was none; in that case the
// song is not marked as modified.
void SongDeleteMetaText(TTapeSong &song, const TMetaStrCounter &meta, int32_t &index)
{
    TMetaStrCounterColl &list = *song.MetaEvents;
    const int at = FindMeta(list, meta, index);
    index = at;
    if (at >= 0) {
        list.DeleteAndFree(at);
        song.Modified = true;
    }
}

void SongChangeMetaText(TTapeSong &song, const TMetaStrCounter &meta, const TMetaStrCounter &other, int32_t index)
{
    TMetaStrCounterColl &list = *song.MetaEvents;
    const int at = FindMeta(list, meta, index);
    if (at < 0)
        return;
    // The tick is left alone, so the entry can stay at its index without breaking the order of the
    // list.
    TMetaStrCounter &entry = *list.Items(at);
    entry.Data = other.Data;
    entry.MetaType = other.MetaType;
    song.Modified = true;
}

// ---- chord actions

std::unique_ptr<TUndoGlobalObject> DoChordSymbolInsert(TTapeSong &song, const TStrCounter &symbol)
{
    return RecordInsert(song, Chords(song), acChordInsert, gaChordsInserted, symbol);
}

void DoChordSymbolReplace(TTapeSong &song, TUndoBasisObject &step, const TStrCounter &oldSymbol,
                          const TStrCounter &newSymbol)
{
    // The new symbol may stand where the old one did: record the delete first.
    step.AddRecord(RecordDelete(song, Chords(song), acChordDelete, gaChordsDeleted, oldSymbol));
    // Runs even if the old symbol was not found; the delete record before it is then empty.
    step.AddRecord(DoChordSymbolInsert(song, newSymbol));
}

// kind is 1 insert, 2 delete, 3 change or 4 replace, and other matters for 3 and 4 only. An
// unknown kind yields a step without records, not null.
std::unique_ptr<TUndoBasisObject> DoChordSymbolEdit(TTapeSong &song, int kind, const TStrCounter &symbol,
                                                    const TStrCounter &other)
{
    auto step = TUndoBasisObject::CreateStep(acChordInsert);
    switch (kind) {
    case 1: step->AddRecord(DoChordSymbolInsert(song, symbol)); break;
    case 2: step->AddRecord(RecordDelete(song, Chords(song), acChordDelete, gaChordsDeleted, symbol)); break;
    case 3: step->AddRecord(RecordChange(song, Chords(song), acChordChange, gaChordChanged, symbol, other)); break;
    case 4: DoChordSymbolReplace(song, *step, symbol, other); break;
    default: break;
    }
    return step;
}

// ---- lyric actions

std::unique_ptr<TUndoGlobalObject> DoLyricInsert(TTapeSong &song, const TStrCounter &syllable)
{
    return RecordInsert(song, Lyrics(song), acLyricInsert, gaLyricsInserted, syllable);
}

void DoLyricReplace(TTapeSong &song, TUndoBasisObject &step, const TStrCounter &oldSyllable,
                    const TStrCounter &newSyllable)
{
    step.AddRecord(RecordDelete(song, Lyrics(song), acLyricDelete, gaLyricsDeleted, oldSyllable));
    step.AddRecord(DoLyricInsert(song, newSyllable));
}

// Unlike the chord edit, an unknown kind returns null. list counts for kind 1 only: when given,
// its syllables are inserted under a single record and syllable is ignored.
std::unique_ptr<TUndoBasisObject> DoLyricEdit(TTapeSong &song, int kind, const TStrCounter &syllable,
                                              std::unique_ptr<TStrCounterColl> list, const TStrCounter &other)
{
    std::unique_ptr<TUndoBasisObject> step;
    switch (kind) {
    case 1: {
        step = TUndoBasisObject::CreateStep(acLyricInsert);
        auto record = std::make_unique<TUndoGlobalObject>(acLyricInsert, gaLyricsInserted);
        if (list)
            for (const auto &each : *list)
                AppendInsert(*record, song, Lyrics(song), *each);
        else
            AppendInsert(*record, song, Lyrics(song), syllable);
        step->AddRecord(std::move(record));
        break;
    }
    case 2:
        step = TUndoBasisObject::CreateStep(acLyricDelete);
        step->AddRecord(RecordDelete(song, Lyrics(song), acLyricDelete, gaLyricsDeleted, syllable));
        break;
    case 3:
        step = TUndoBasisObject::CreateStep(acLyricChange);
        step->AddRecord(RecordChange(song, Lyrics(song), acLyricChange, gaLyricChanged, syllable, other));
        break;
    case 4:
        step = TUndoBasisObject::CreateStep(acLyricReplace);
        DoLyricReplace(song, *step, syllable, other);
        break;
    default: break;
    }
    return step;
}

// Both ends of the range are included. Returns null when no lyric lies inside, as the record is
// created at the first hit.
std::unique_ptr<TUndoGlobalObject> DoLyricsDeleteRange(TTapeSong &song, int32_t first, int32_t last)
{
    std::unique_ptr<TUndoGlobalObject> record;
    TStrCounterColl &list = Lyrics(song);
    // Runs backwards so that a delete does not shift the indexes still to be visited. It also
    // keeps the ranks true: of two syllables at one tick the second is saved with rank 1, then the
    // first with rank 0, as they stood before.
    for (int i = list.Count() - 1; i >= 0; --i) {
        const int32_t tick = list.Items(i)->Tick;
        if (tick < first || tick > last)
            continue;
        if (!record)
            record = std::make_unique<TUndoGlobalObject>(acLyricDelete, gaLyricsDeleted);
        SaveWithOrdinal(*record, list, i);
        list.DeleteAndFree(i);
        song.Modified = true;
    }
    return record;
}

// ---- meta text actions

void AddMetaTextEdit(TTapeSong &song, TUndoBasisObject &step, int kind, int32_t index, const TMetaStrCounter &other,
                     const TMetaStrCounter &meta)
{
    std::unique_ptr<TUndoGlobalObject> record;
    switch (kind) {
    case 1:
        record = std::make_unique<TUndoGlobalObject>(acMetaInsert, gaMetaInserted);
        record->AddMetaStrCounter(meta);
        record->Value = index;
        // Value is passed by reference, so the record ends up with the index the insert reports
        // instead of the one asked for.
        SongInsertMetaText(song, meta, record->Value);
        break;
    case 2:
        // Only what is found is recorded: an undo must not add a meta text
        // the action never removed.
        record = std::make_unique<TUndoGlobalObject>(acMetaDelete, gaMetaDeleted);
        record->Value = index;
        if (FindMeta(*song.MetaEvents, meta, index) >= 0) {
            record->AddMetaStrCounter(meta);
            // Repeats the lookup with the same index and leaves the place of the deleted entry in
            // Value.
            SongDeleteMetaText(song, meta, record->Value);
        } else {
            record->Value = -1;
        }
        break;
    case 3: {
        record = std::make_unique<TUndoGlobalObject>(acMetaChange, gaMetaChanged);
        record->AddMetaStrCounter(meta);
        // The second entry is the state after the change. It starts as a copy of meta because only
        // data and type are altered; the first entry keeps the state before.
        TMetaStrCounter *after = record->AddMetaStrCounter(meta);
        after->Data = other.Data;
        after->MetaType = other.MetaType;
        record->Value = index;
        SongChangeMetaText(song, meta, other, record->Value);
        break;
    }
    default: return;
    }
    step.AddRecord(std::move(record));
}

std::unique_ptr<TUndoBasisObject> DoMetaTextEdit(TTapeSong &song, int kind, const TMetaStrCounter &meta, int32_t index,
                                                 const TMetaStrCounter &other)
{
    static constexpr int32_t codes[] = {acMetaInsert, acMetaDelete, acMetaChange, acMetaReplace};
    // Also keeps the index into codes within its four elements.
    if (kind < 1 || kind > 4)
        return nullptr;
    auto step = TUndoBasisObject::CreateStep(codes[kind - 1]);
    if (kind < 4) {
        AddMetaTextEdit(song, *step, kind, index, other, meta);
        return step;
    }
    AddMetaTextEdit(song, *step, 2, index, other, meta);
    // The place where the old text stood, or -1 if it was not found. The cast holds because the
    // call above has just added this record as the first of a new step.
    const int32_t where = static_cast<TUndoGlobalObject *>(step->RecordAt(0))->Value;
    // The last two arguments are swapped on purpose: the insert takes its text from the final
    // parameter, so other is what gets inserted. It goes to the old place if its tick fits there.
    AddMetaTextEdit(song, *step, 1, where, meta, other);
    return step;
}

std::unique_ptr<TUndoBasisObject> DoLyricsChange(TTapeSong &song, const std::vector<TMarkedObjBase *> &marks, int flag)
{
    std::unique_ptr<TUndoBasisObject> step;
    for (TMarkedObjBase *mark : marks) {
        auto *text = dynamic_cast<TMarkedStringObj *>(mark);
        const TStrCounter *event = text && text->Kind == mkKaraoke ? text->Info.Obj.Text.Get() : nullptr;
        // Marks that are not karaoke texts, or have no text object, are skipped. The step is
        // created at the first lyric, so a selection without lyrics returns null.
        if (!event)
            continue;
        if (!step)
            step = TUndoBasisObject::CreateStep(acLyricChange);
        auto changed = TStrCounter::CreateCopy(*event);
        // Any flag other than 1 clears the byte.
        changed->PressChg = flag == 1 ? 1 : 0;
        auto record = RecordChange(song, Lyrics(song), acLyricChange, gaLyricChanged, *event, *changed);
        if (!record->Entries.empty())
            step->AddRecord(std::move(record));
    }
    return step;
}

void PasteClipKaraoke(TUndoBasisObject &step, TTapeSong &song, int32_t offset, const TStrCounterColl &clipLyrics)
{
    auto record = std::make_unique<TUndoGlobalObject>(acLyricInsert, gaLyricsInserted);
    for (int i = 0; i < clipLyrics.Count(); ++i) {
        // Works on a copy, so the clip keeps its own ticks and texts and can be pasted again
        // elsewhere. A syllable at clip tick 240 pasted with offset 1920 lands at 2160.
        auto copy = TStrCounter::CreateCopy(*clipLyrics.Items(i));
        TakeVerseSuffix(copy->Text, true);
        copy->Tick = CheckedAdd(copy->Tick, offset);
        AppendInsert(*record, song, Lyrics(song), *copy);
    }
    // An empty clip leaves the step without an additional record.
    if (!record->Entries.empty())
        step.AddRecord(std::move(record));
}
