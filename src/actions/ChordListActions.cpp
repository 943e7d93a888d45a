/*
 * Both tools save the chord list in an undo record before they touch it, then let the analyser or
 * the guitar shape library rewrite the song. The record owns copies, not the song's own symbols,
 * so it outlives what the tools do to the list. Exchanging list and record leaves the replaced
 * list in the record, ready for the opposite direction.
 */
#include "actions/ChordListActions.h"

#include "actions/ActionCodes.h"
#include "song/TTapeSong.h"
#include "songfiles/GuitarChordShapes.h"

#include <utility>

std::unique_ptr<TUndoGlobalObject> MakeChordListRecord(const TTapeSong &song, int32_t descriptionId)
{
    auto record = std::make_unique<TUndoGlobalObject>(descriptionId, gaChordListReplaced);
    for (const auto &chord : *song.ChordList)
        record->AddStrCounter(*chord);
    return record;
}

void SongExchangeChordList(TTapeSong &song, TUndoGlobalObject &record)
{
    std::vector<TOwnedObject> current;
    // The present list is copied before FreeItems empties it; these copies become the record's
    // entries once the saved ones are back in the song.
    current.reserve(std::size_t(song.ChordList->Count()));
    for (const auto &chord : *song.ChordList)
        current.push_back(TOwnedObject::Own(TStrCounter::CreateCopy(*chord)));
    song.ChordList->FreeItems();
    for (auto &entry : record.Entries)
        if (const TStrCounter *saved = entry.Get<TStrCounter>())
            song.ChordList->InsertSorted(TStrCounter::CreateCopy(*saved));
    record.Entries = std::move(current);
    song.Modified = true;
}

TAnalyseStep DoAnalyseSong(TTapeSong &song, int level, bool setKey, const TAnalyseProgress &progress)
{
    TAnalyseStep r;
    // Named for what it does: the records are those of a chord list
    // replaced as a whole.
    r.Step = TUndoBasisObject::CreateStep(acSongAnalysis);
    // Recorded before AnalyseSong runs; afterwards the former symbols could no longer be copied.
    r.Step->AddRecord(MakeChordListRecord(song, acChordDelete));
    r.Result = AnalyseSong(song, level, setKey, progress);
    if (r.Result.KeyChanged) {
        auto key = std::make_unique<TUndoGlobalObject>(acChordDelete, gaKeyChanged);
        key->AddKeyEntry(1, SongKeyTick, r.Result.FormerKey);
        r.Step->AddRecord(std::move(key));
    }
    return r;
}

std::unique_ptr<TUndoBasisObject> DoAttachGuitarChordShapes(TTapeSong &song, bool german,
                                                            const std::string &librarySetting)
{
    if (song.ChordList->Empty() || ExistingGuitarChordLibrary(librarySetting).empty())
        return nullptr;
    auto step = TUndoBasisObject::CreateStep(acChordDelete);
    // Saved ahead of the attempt; if nothing gets attached, the step is simply dropped with its
    // copies.
    step->AddRecord(MakeChordListRecord(song, acChordDelete));
    if (!AttachGuitarChordShapes(song, german, librarySetting))
        return nullptr;
    return step;
}
