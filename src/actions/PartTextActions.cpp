/*
 * Edits the lyrics, strings, meta events and symbols of parts, and the symbols and line texts of
 * score layouts, keeping what was taken out or put in as undo records. The Song functions change
 * one list directly and set song.Modified; the Do functions call them, or sweep a range with
 * MoveIntoRecord, and hand the records back or add them to the caller's step. An event is found by
 * its values, and its rank among the events of its tick tells equal ones apart. Part lists hold
 * ticks counted from PartStart, while print-track and global lists are compared with song ticks
 * directly.
 */
#include "actions/PartTextActions.h"

#include "actions/ActionCodes.h"
#include "actions/EventPlaces.h"
#include "actions/NoteActions.h"
#include "actions/ScoreLists.h"
#include "base/CheckedMath.h"
#include "scorelayout/TMarkedObjBase.h"
#include "scorelayout/TScoreData.h"

#include <cmath>

namespace {

// Score record fields of a symbol or line-text record (kinds 8 and 11,
// action 4): the sub-action in Value, the layout's register index in
// Value3, the print track (or -1 for the layout's global symbols) in
// TrackNr.
std::unique_ptr<TUndoNotenObject> MakeRecord(int32_t code, uint8_t action, uint8_t kind, int trackNr, int partIndex)
{
    auto record = std::make_unique<TUndoNotenObject>(code, action, kind);
    record->TrackNr = trackNr;
    record->PartIndex = partIndex;
    return record;
}

// With a place (rank among the events of the tick), an equal event standing
// there is the one removed.
template <class L, class T, class Same>
int32_t DeleteMatching(L &list, const T &event, Same same, int32_t place = -1)
{
    int i = FindEventIndex(list, [&](const T &e) { return same(e, event); });
    if (i < 0)
        return -1;
    // Subtracting the rank of i gives the index where its tick's run begins, and place steps into
    // that run. With i = 5 at rank 2 the run begins at 3, so place 3 tries index 6. When that
    // index is past the list or holds a different event, i stays as found. The comparisons passed
    // in include the tick, so an entry of the next tick never matches.
    if (place >= 0) {
        const int ranked = i - RankAtTick(list, i) + place;
        if (ranked < list.Count() && same(*list.Items(ranked), event))
            i = ranked;
    }
    // The rank has to be read while the event is still in the list. It replaces the requested
    // place as the result, so the caller learns where the event really stood.
    place = RankAtTick(list, i);
    list.Extract(i);
    return place;
}

// The print track keeps ownership of the list. Null means there is no such print track, and
// callers have to test for it.
TStrCounterColl *LineTextsOf(const TTapeSong &song, int32_t registerIndex, int32_t printTrack)
{
    TPrintTrackObject *track = PrintTrackAt(LayoutOfRegister(song, registerIndex), printTrack);
    return track ? track->FreeTrackTextList.get() : nullptr;
}

// The bounds are 64 bits wide so that a start plus a length cannot overflow: 2,000,000,000 +
// 500,000,000 does not fit an int32_t. A length of 0 makes both bounds equal and accepts nothing.
bool InHalfOpen(int32_t tick, int64_t from, int64_t to) { return tick >= from && tick < to; }

// Moves the entries the filter accepts out of the list into the record, each
// with its rank at its tick, so that undo puts it back where it stood.
template <class L, class Accept, class Save>
void MoveIntoRecord(TTapeSong &song, L &list, TUndoNotenObject &record, Accept accept, Save save)
{
    // The index advances only past entries that stay. After an extraction the next entry has slid
    // into position i, so stepping on would skip it.
    for (int i = 0; i < list.Count();) {
        if (!accept(*list.Items(i))) {
            ++i;
            continue;
        }
        // Count() before the save is the slot the entry is about to get, so SetPlace has to come
        // first. Each rank counts only what is still in the list: three neighbours of one tick,
        // all taken, are each saved with rank 0. The ranks therefore fit only when the entries go
        // back in reverse order, last one first.
        record.SetPlace(record.Count(), RankAtTick(list, i));
        save(record, *list.Items(i));
        list.Extract(i);
        song.Modified = true;
    }
}

// Every print track of the track in every layout loses its symbols (or
// line texts) in [start, start + length), one record per print track, all
// in one record.
template <class GetList, class Save>
void ClearPrintTracksInRange(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t length, int32_t start,
                             int32_t code, uint8_t subAction, GetList getList, Save save)
{
    // The holder names no track or part (-1, -1); its child records say which layout and print
    // track they belong to. It reaches the step only if at least one child was filled.
    auto holder = MakeRecord(acScoreSymbolChange, erMoved, ukScore, -1, -1);
    const int64_t end = int64_t(start) + length;
    for (int32_t r = 0; r < RegisterCountOf(song); ++r) {
        TPrintTrackList *tracks = PrintTracksOf(LayoutOfRegister(song, r));
        for (int p = 0; tracks && p < tracks->Count(); ++p) {
            TPrintTrackObject &pt = *tracks->Items(p);
            // Several print tracks may show the same song track, so the search goes on after a
            // match.
            if (pt.TrackNr != trackNr)
                continue;
            auto &list = getList(pt);
            // The record's TrackNr is p, the index of the print track within its layout, not the
            // song track number used for the filter above. Together with the layout index in
            // Value3 it identifies the list.
            auto record = MakeRecord(code, erMoved, ukScore, p, -1);
            record->Value = subAction;
            record->Value3 = r;
            MoveIntoRecord(
                song, list, *record, [&](const auto &e) { return InHalfOpen(e.Tick, start, end); }, save);
            if (record->Count() > 0)
                holder->AddRecord(std::move(record));
        }
    }
    if (holder->Count() > 0)
        step.AddRecord(std::move(holder));
}

} // namespace

// The verse is part of the identity, so the same syllable at the same tick in verses 1 and 2
// counts as two lyrics.
bool SameLyric(const TStrCounter &a, const TStrCounter &b)
{
    return a.Tick == b.Tick && a.Text == b.Text && a.Verse == b.Verse && a.xDelta == b.xDelta && a.Pos == b.Pos;
}

// Used for part strings and line texts alike; unlike SameLyric it ignores the verse.
bool SameString(const TStrCounter &a, const TStrCounter &b)
{
    return a.Tick == b.Tick && a.Text == b.Text && a.xDelta == b.xDelta && a.Pos == b.Pos;
}

bool SameMeta(const TMetaStrCounter &a, const TMetaStrCounter &b)
{
    return a.Tick == b.Tick && a.MetaType == b.MetaType && a.SameData(b);
}

// Leaves out xDelta, Data, LengthT and Val2. SongUpdateScoreSymbol depends on that: it finds a
// symbol whose LengthT and Val2 still differ from those it is about to write.
bool SameSymbol(const TGraficCharCounter &a, const TGraficCharCounter &b)
{
    return a.Tick == b.Tick && a.Char == b.Char && a.yPos == b.yPos;
}

// ---------------------------------------------------------------- primitives

int32_t SongDeletePartLyric(TTapeSong &song, TPart &part, const TStrCounter &event, int32_t place)
{
    place = DeleteMatching(*part.Lyrics, event, SameLyric, place);
    if (place >= 0)
        song.Modified = true;
    return place;
}

// Returns the rank the copy really got, which DoPartTextEdit stores in its record. The copy is
// looked up by its pointer, since a search by value could hit an equal lyric of the same tick.
int32_t SongInsertPartLyric(TTapeSong &song, TPart &part, const TStrCounter &event, int32_t place)
{
    const TStrCounter *inserted = InsertAtRank(*part.Lyrics, TStrCounter::CreateCopy(event), place);
    song.Modified = true;
    return RankAtTick(*part.Lyrics, part.Lyrics->IndexOf(inserted));
}

// Where place is given it works both ways: a value of 0 or more picks among equal lyrics, and on
// success it receives the rank of the one changed. Passing -1 uses it for output only. Text and
// Pos change in place and the tick stays, so the order of the list is not disturbed.
bool SongChangePartLyric(TTapeSong &song, TPart &part, const TStrCounter &event, const std::string &text, int32_t pos,
                         int32_t *place)
{
    TStrCounterColl &list = *part.Lyrics;
    int i = FindEventIndex(list, [&](const TStrCounter &e) { return SameLyric(e, event); });
    if (i < 0)
        return false;
    // Equal lyrics of one tick are told apart by their place among the
    // events of the tick.
    if (place && *place >= 0) {
        const int ranked = i - RankAtTick(list, i) + *place;
        if (ranked < list.Count() && SameLyric(*list.Items(ranked), event))
            i = ranked;
    }
    if (place)
        *place = RankAtTick(list, i);
    part.Lyrics->Items(i)->Text = text;
    part.Lyrics->Items(i)->Pos = pos;
    song.Modified = true;
    return true;
}

int32_t SongDeletePartString(TTapeSong &song, TPart &part, const TStrCounter &event)
{
    const int32_t place = DeleteMatching(*part.Strings, event, SameString);
    if (place >= 0)
        song.Modified = true;
    return place;
}

void SongInsertPartString(TTapeSong &song, TPart &part, const TStrCounter &event, int32_t place)
{
    InsertAtRank(*part.Strings, TStrCounter::CreateCopy(event), place);
    song.Modified = true;
}

// The string is chosen by its tick alone. The texts are swapped, so afterwards the caller's text
// holds the old one, and a second call with the same variable restores it.
bool SongSetPartStringText(TTapeSong &song, TPart &part, int32_t tick, std::string &text)
{
    const int i = FindEventIndex(*part.Strings, [&](const TStrCounter &e) { return e.Tick == tick; });
    if (i < 0)
        return false;
    std::swap(part.Strings->Items(i)->Text, text);
    song.Modified = true;
    return true;
}

int32_t SongDeletePartMeta(TTapeSong &song, TPart &part, const TMetaStrCounter &event)
{
    const int32_t place = DeleteMatching(*part.Meta, event, SameMeta);
    if (place >= 0)
        song.Modified = true;
    return place;
}

void SongInsertPartMeta(TTapeSong &song, TPart &part, const TMetaStrCounter &event, int32_t place)
{
    InsertAtRank(*part.Meta, TMetaStrCounter::CreateCopy(event), place);
    song.Modified = true;
}

// Only Data and MetaType are taken from other; its tick is ignored, so the event keeps its
// position. To reverse the change, match has to describe the event as it is now, with the new
// data.
bool SongChangePartMeta(TTapeSong &song, TPart &part, const TMetaStrCounter &match, const TMetaStrCounter &other)
{
    const int i = FindEventIndex(*part.Meta, [&](const TMetaStrCounter &e) { return SameMeta(e, match); });
    if (i < 0)
        return false;
    part.Meta->Items(i)->Data = other.Data;
    part.Meta->Items(i)->MetaType = other.MetaType;
    song.Modified = true;
    return true;
}

int32_t SongDeleteScoreSymbol(TTapeSong &song, TGraficCollection &list, const TGraficCharCounter &symbol)
{
    // A copy may share tick, code and yPos with its source (a copy moved by
    // its offset only); the one equal in its values too is the one meant.
    auto equal = [&](const TGraficCharCounter &e) {
        return SameSymbol(e, symbol) && e.xDelta == symbol.xDelta && e.Data == symbol.Data &&
               e.LengthT == symbol.LengthT && e.Val2 == symbol.Val2;
    };
    // The strict comparison goes first. The looser one is the fallback for a symbol whose offset,
    // data or lengths differ from the description given, for instance after SongUpdateScoreSymbol
    // changed LengthT.
    int i = FindEventIndex(list, equal);
    if (i < 0)
        i = FindEventIndex(list, [&](const TGraficCharCounter &e) { return SameSymbol(e, symbol); });
    if (i < 0)
        return -1;
    const int32_t place = RankAtTick(list, i);
    list.Extract(i);
    song.Modified = true;
    return place;
}

void SongInsertScoreSymbol(TTapeSong &song, TGraficCollection &list, const TGraficCharCounter &symbol, int32_t place)
{
    InsertAtRank(list, TGraficCharCounter::CreateCopy(symbol), place);
    song.Modified = true;
}

bool SongUpdateScoreSymbol(TTapeSong &song, TGraficCollection &list, const TGraficCharCounter &symbol)
{
    const int i = FindEventIndex(list, [&](const TGraficCharCounter &e) { return SameSymbol(e, symbol); });
    if (i < 0)
        return false;
    list.Items(i)->LengthT = symbol.LengthT;
    list.Items(i)->Val2 = symbol.Val2;
    song.Modified = true;
    return true;
}

// A missing print track and a missing text both give -1 and leave Modified as it was.
int32_t SongDeleteLineText(TTapeSong &song, int32_t registerIndex, int32_t printTrack, const TStrCounter &text)
{
    TStrCounterColl *list = LineTextsOf(song, registerIndex, printTrack);
    const int32_t place = list ? DeleteMatching(*list, text, SameString) : -1;
    if (place >= 0)
        song.Modified = true;
    return place;
}

// Without the print track nothing is inserted and Modified stays untouched; the caller is not
// told.
void SongInsertLineText(TTapeSong &song, int32_t registerIndex, int32_t printTrack, const TStrCounter &text,
                        int32_t place)
{
    if (TStrCounterColl *list = LineTextsOf(song, registerIndex, printTrack)) {
        InsertAtRank(*list, TStrCounter::CreateCopy(text), place);
        song.Modified = true;
    }
}

// The text itself is no search key, because after a swap the list holds the other text. Tick, Pos
// and xDelta stay the same, so calling again with the same object swaps the old text back.
bool SongSwapLineText(TTapeSong &song, int32_t registerIndex, int32_t printTrack, TStrCounter &text)
{
    TStrCounterColl *list = LineTextsOf(song, registerIndex, printTrack);
    // Texts sharing a tick stand apart by their place: only the text changed.
    const int i = list ? FindEventIndex(*list,
                                        [&](const TStrCounter &e) {
                                            return e.Tick == text.Tick && e.Pos == text.Pos && e.xDelta == text.xDelta;
                                        })
                       : -1;
    if (i < 0)
        return false;
    std::swap(list->Items(i)->Text, text.Text);
    song.Modified = true;
    return true;
}

// ---------------------------------------------------------------- actions

std::unique_ptr<TUndoNotenObject> DoPartTextEdit(TTapeSong &song, int operation, int trackNr, const TStrCounter *change,
                                                 const TStrCounter &event, int partIndex)
{
    // Null is returned whenever the song was left unchanged: no such part, a lyric that is not
    // found, a change without its new values, or an unknown operation. A non-null record thus
    // stands for an edit that was carried out.
    TPart *part = song.GetPart(trackNr, partIndex);
    if (!part)
        return nullptr;
    switch (operation) {
    case erInserted: {
        auto record = MakeRecord(acLyricInsert, erInserted, ukPartLyrics, trackNr, partIndex);
        record->AddStrCounter(event);
        record->SetPlace(0, SongInsertPartLyric(song, *part, event));
        return record;
    }
    case erDeleted: {
        auto record = MakeRecord(acLyricDelete, erDeleted, ukPartLyrics, trackNr, partIndex);
        record->AddStrCounter(event);
        const int32_t place = SongDeletePartLyric(song, *part, event);
        // A lyric that is not there leaves nothing to put back.
        if (place < 0)
            return nullptr;
        record->SetPlace(0, place);
        return record;
    }
    case erChanged: {
        if (!change)
            return nullptr;
        // The saved lyric holds the text it had; OldText and OldValue hold
        // what it was given, by which the applier finds it again.
        auto record = MakeRecord(acLyricChange, erChanged, ukPartLyrics, trackNr, partIndex);
        record->AddChangedStrCounter(event, *change);
        // Starting at -1 makes no choice among equal lyrics; the call fills in the rank of the one
        // it changed, which the record needs to find it again.
        int32_t place = -1;
        if (!SongChangePartLyric(song, *part, event, change->Text, change->Pos, &place))
            return nullptr;
        record->SetPlace(0, place);
        return record;
    }
    default: return nullptr;
    }
}

// The new lyric goes in even when the old one is not found; the step then holds the insertion
// alone. Checking the part first guarantees that the insertion returns a record, so no null is
// added. Deleting comes first so that a new lyric equal to the old one cannot be the one removed.
std::unique_ptr<TUndoBasisObject> DoPartTextReplace(TTapeSong &song, int trackNr, int partIndex,
                                                    const TStrCounter &newEvent, const TStrCounter &oldEvent)
{
    if (!song.GetPart(trackNr, partIndex))
        return nullptr;
    auto step = TUndoBasisObject::CreateStep(acLyricReplace);
    if (auto deleted = DoPartTextEdit(song, erDeleted, trackNr, nullptr, oldEvent, partIndex))
        step->AddRecord(std::move(deleted));
    step->AddRecord(DoPartTextEdit(song, erInserted, trackNr, nullptr, newEvent, partIndex));
    return step;
}

// Operations 1 to 4 are insert, delete, change and replace, and pick the caption at index
// operation - 1; the range check keeps that index within 0 to 3. newEvent may be null only for a
// delete.
std::unique_ptr<TUndoBasisObject> DoPartMetaTextEdit(TTapeSong &song, int operation, int trackNr,
                                                     const TMetaStrCounter *newEvent, const TMetaStrCounter &event,
                                                     TPart *part)
{
    const int partIndex = PartIndexInTrack(song, trackNr, part);
    if (partIndex < 0 || operation < 1 || operation > 4 || (operation != 2 && !newEvent))
        return nullptr;
    static constexpr int32_t captions[] = {acMetaInsert, acMetaDelete, acMetaChange, acMetaReplace};
    auto step = TUndoBasisObject::CreateStep(captions[operation - 1]);
    auto makeRecord = [&](int32_t code, uint8_t action) {
        return MakeRecord(code, action, ukPartMeta, trackNr, partIndex);
    };
    // Replace (4) runs through this block and the next, leaving a delete record followed by an
    // insert record in one step.
    if (operation == 2 || operation == 4) {
        auto record = makeRecord(acMetaDelete, erDeleted);
        record->AddSaved(TMetaStrCounter::CreateCopy(event));
        record->SetPlace(0, SongDeletePartMeta(song, *part, event));
        step->AddRecord(std::move(record));
    }
    if (operation == 1 || operation == 4) {
        // A plain insert takes its data from event; in a replace, event is the one removed and
        // newEvent takes its place.
        const TMetaStrCounter &inserted = operation == 1 ? event : *newEvent;
        auto record = makeRecord(acMetaInsert, erInserted);
        record->AddSaved(TMetaStrCounter::CreateCopy(inserted));
        SongInsertPartMeta(song, *part, inserted);
        step->AddRecord(std::move(record));
    }
    if (operation == 3) {
        // The order of the two saved events carries meaning: the old state first, the new one
        // second.
        auto record = makeRecord(acMetaChange, erChanged);
        record->AddSaved(TMetaStrCounter::CreateCopy(event));
        record->AddSaved(TMetaStrCounter::CreateCopy(*newEvent));
        SongChangePartMeta(song, *part, event, *newEvent);
        step->AddRecord(std::move(record));
    }
    return step;
}

// Takes start as a song tick; verse 0 stands for all verses. Null when the part is not in the
// track or nothing lay in the range.
std::unique_ptr<TUndoNotenObject> DoPartLyricsDeleteRange(TTapeSong &song, int trackNr, TPart *part, int32_t verse,
                                                          int32_t length, int32_t start)
{
    const int partIndex = PartIndexInTrack(song, trackNr, part);
    if (partIndex < 0)
        return nullptr;
    // Lyric ticks count from the start of the part. With PartStart 1920, start 2400 and length
    // 480, the entries at 480 up to 959 are removed.
    const int64_t from = int64_t(start) - part->PartStart;
    auto record = MakeRecord(acLyricDelete, erDeleted, ukPartLyrics, trackNr, partIndex);
    TStrCounterColl &list = *part->Lyrics;
    MoveIntoRecord(
        song, list, *record,
        [&](const TStrCounter &e) {
            return InHalfOpen(e.Tick, from, from + length) && (verse == 0 || e.Verse == verse);
        },
        [](TUndoNotenObject &r, const TStrCounter &e) { r.AddStrCounter(e); });
    return record->Count() > 0 ? std::move(record) : nullptr;
}

// Differs from DoPartLyricsDeleteRange only in the verse test: lowestVerse 2 removes verses 2, 3
// and up and keeps verse 1.
std::unique_ptr<TUndoNotenObject> DoPartVersesDeleteRange(TTapeSong &song, int trackNr, TPart *part,
                                                          int32_t lowestVerse, int32_t length, int32_t start)
{
    const int partIndex = PartIndexInTrack(song, trackNr, part);
    if (partIndex < 0)
        return nullptr;
    const int64_t from = int64_t(start) - part->PartStart;
    auto record = MakeRecord(acLyricDelete, erDeleted, ukPartLyrics, trackNr, partIndex);
    MoveIntoRecord(
        song, *part->Lyrics, *record,
        [&](const TStrCounter &e) { return InHalfOpen(e.Tick, from, from + length) && e.Verse >= lowestVerse; },
        [](TUndoNotenObject &r, const TStrCounter &e) { r.AddStrCounter(e); });
    return record->Count() > 0 ? std::move(record) : nullptr;
}

// The part's own symbols take precedence. Only when none of them lies in the range are the symbols
// of the print tracks showing this track removed, in every layout, so one call never clears both
// kinds.
void DoPartSymbolsDeleteRange(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t length, int32_t start,
                              TPart *part)
{
    const int partIndex = PartIndexInTrack(song, trackNr, part);
    if (partIndex < 0)
        return;
    const int64_t from = int64_t(start) - part->PartStart;
    auto record = MakeRecord(acPartSymbolsDrag, erDeleted, ukPartSymbols, trackNr, partIndex);
    TGraficCollection &list = *part->Grafics;
    MoveIntoRecord(
        song, list, *record, [&](const TGraficCharCounter &g) { return InHalfOpen(g.Tick, from, from + length); },
        [](TUndoNotenObject &r, const TGraficCharCounter &g) { r.AddGraficCounter(g); });
    if (record->Count() > 0) {
        step.AddRecord(std::move(record));
        return;
    }
    // The print-track lists are compared with the song tick start, not with the part-relative from
    // used above.
    ClearPrintTracksInRange(
        step, song, trackNr, length, start, acScoreSymbolChange, erSymbolDeleted,
        [](TPrintTrackObject &pt) -> TGraficCollection & { return *pt.TrackGraficList; },
        [](TUndoNotenObject &r, const TGraficCharCounter &g) { r.AddGraficCounter(g); });
}

// Works like DoPartSymbolsDeleteRange for texts: the part's strings first, and the line texts of
// the track's print tracks only if no string was in the range.
void DoPartStringsDeleteRange(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t length, int32_t start,
                              TPart *part)
{
    const int partIndex = PartIndexInTrack(song, trackNr, part);
    if (partIndex < 0)
        return;
    const int64_t from = int64_t(start) - part->PartStart;
    auto record = MakeRecord(acPartSymbolTextsDelete, erDeleted, ukPartStrings, trackNr, partIndex);
    TStrCounterColl &list = *part->Strings;
    MoveIntoRecord(
        song, list, *record, [&](const TStrCounter &t) { return InHalfOpen(t.Tick, from, from + length); },
        [](TUndoNotenObject &r, const TStrCounter &t) { r.AddStrCounter(t); });
    if (record->Count() > 0) {
        step.AddRecord(std::move(record));
        return;
    }
    ClearPrintTracksInRange(
        step, song, trackNr, length, start, acLineTextInsert, erLineTextDeleted,
        [](TPrintTrackObject &pt) -> TStrCounterColl & { return *pt.FreeTrackTextList; },
        [](TUndoNotenObject &r, const TStrCounter &t) { r.AddStrCounter(t); });
}

// Unlike ClearPrintTracksInRange this does not filter by song track: every print track of every
// layout loses both its symbols and its line texts in the range. Each non-empty list gets its own
// child record, and Value tells symbols from texts. All of them share one holder, which is added
// only when it has children.
void DoRangeScoreTrackItemsDelete(TUndoBasisObject &step, TTapeSong &song, int32_t start, int32_t length)
{
    auto holder = MakeRecord(acScoreSymbolChange, erMoved, ukScore, -1, -1);
    const int64_t end = int64_t(start) + length;
    auto inRange = [&](const auto &e) { return InHalfOpen(e.Tick, start, end); };
    for (int32_t r = 0; r < RegisterCountOf(song); ++r) {
        TPrintTrackList *tracks = PrintTracksOf(LayoutOfRegister(song, r));
        for (int p = 0; tracks && p < tracks->Count(); ++p) {
            TPrintTrackObject &pt = *tracks->Items(p);
            auto symbols = MakeRecord(acLineTextDelete, erMoved, ukScore, p, -1);
            symbols->Value = erSymbolDeleted;
            symbols->Value3 = r;
            MoveIntoRecord(song, *pt.TrackGraficList, *symbols, inRange,
                           [](TUndoNotenObject &rec, const TGraficCharCounter &g) { rec.AddGraficCounter(g); });
            if (symbols->Count() > 0)
                holder->AddRecord(std::move(symbols));
            auto texts = MakeRecord(acLineTextDelete, erMoved, ukScore, p, -1);
            texts->Value = erLineTextDeleted;
            texts->Value3 = r;
            MoveIntoRecord(song, *pt.FreeTrackTextList, *texts, inRange,
                           [](TUndoNotenObject &rec, const TStrCounter &t) { rec.AddStrCounter(t); });
            if (texts->Count() > 0)
                holder->AddRecord(std::move(texts));
        }
    }
    if (holder->Count() > 0)
        step.AddRecord(std::move(holder));
}

// Handles the layout-wide symbols, which belong to no print track, hence the -1 in the records.
// The range is given by its exclusive end, not by a length as in the functions above. Each layout
// that lost symbols adds a holder of its own to the step; layouts without a global list or without
// symbols in the range add nothing.
void DoRangeScoreSymbolsDelete(TUndoBasisObject &step, TTapeSong &song, int32_t first, int32_t end)
{
    for (int32_t r = 0; r < RegisterCountOf(song); ++r) {
        TScoreData *layout = LayoutOfRegister(song, r);
        if (!layout || !layout->GlobalGraficList)
            continue;
        auto holder = MakeRecord(acRangeGlobalsDelete, erMoved, ukScore, -1, -1);
        holder->Value3 = r;
        auto symbols = MakeRecord(acScoreSymbolsRangeDelete, erMoved, ukScore, -1, -1);
        symbols->Value = erSymbolDeleted;
        symbols->Value3 = r;
        MoveIntoRecord(
            song, *layout->GlobalGraficList, *symbols, [&](const auto &e) { return InHalfOpen(e.Tick, first, end); },
            [](TUndoNotenObject &rec, const TGraficCharCounter &g) { rec.AddGraficCounter(g); });
        if (symbols->Count() == 0)
            continue;
        holder->AddRecord(std::move(symbols));
        step.AddRecord(std::move(holder));
    }
}
