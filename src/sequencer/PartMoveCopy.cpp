/*
 * Edits the selected parts by a track offset and a bar offset, and leaves the result as one undo
 * step. The check only reads the song and names the question to ask; the two edits change it. Both
 * edits first copy the selection into a plain list, then go through it part by part, so each part
 * is tested against the song as the earlier ones left it. Records are filled along the way and
 * handed to the step, and an edit that recorded no part gives nullptr.
 */
#include "sequencer/PartMoveCopy.h"

#include "actions/ActionCodes.h"
#include "actions/PartRangeActions.h"
#include "actions/TrackActions.h"
#include "song/TPart.h"
#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "song/TUndoContainer.h"

namespace {

struct TSelectedPart {
    int TrackNr;
    TPart* Part;
};

// GetSelectedPart counts from 1 and also delivers the track number; an entry without a part is
// left out.
std::vector<TSelectedPart> SelectedParts(TTapeSong& song)
{
    TPart* current = nullptr;
    int currentTrack = -1;
    const int count = song.CollectSelectedParts(current, currentTrack);
    std::vector<TSelectedPart> parts;
    for (int n = 1; n <= count; ++n) {
        int nr = 0;
        if (TPart* p = song.GetSelectedPart(n, nr))
            parts.push_back({nr, p});
    }
    return parts;
}

// An unused target slot takes the settings of the track the part comes from.
void SetUpTarget(TUndoBasisObject& step, TTapeSong& song, int trackNr, int sourceNr)
{
    TTrackHeader* target = song.Track(trackNr);
    const TTrackHeader* source = song.Track(sourceNr);
    if (!target || !source || !target->IsUnusedSlot())
        return;
    // The snapshot has to come before AssignSettings, or undo would hold the new settings instead
    // of the slot's old ones.
    AddFullTrackHeaderUndo(step, acTrackSnapshot, song, trackNr);
    target->AssignSettings(*source);
    target->Selected = false;
    song.Modified = true;
}

} // namespace

// The tests run from mildest to most specific: no part blocked gives Free, then full coverage wins
// over the copy flag, and only then do copy and the count decide. With three parts of which one is
// blocked, a copy gives CopyBlocked and a move SomeBlocked. The count is set on every path.
TMoveCopyCheck CheckSelectedPartsMoveCopy(const TTapeSong& song, int trackOffset, int32_t barOffset, bool copy,
                                          int& count)
{
    count = song.CountSelectedParts();
    if (count == 0)
        return TMoveCopyCheck::NoSelection;
    int blocked = 0;
    if (!song.SelectedPartsBlockedAtOffset(trackOffset, barOffset, copy, blocked))
        return TMoveCopyCheck::Free;
    int covered = 0;
    if (song.SelectedPartsCoveredAtOffset(trackOffset, barOffset, covered))
        return TMoveCopyCheck::AllCovered;
    if (copy)
        return TMoveCopyCheck::CopyBlocked;
    return count == 1 ? TMoveCopyCheck::OneBlocked : TMoveCopyCheck::SomeBlocked;
}

std::unique_ptr<TUndoBasisObject> DoSelectedPartsMoveCopy(TTapeSong& song, int trackOffset, int32_t barOffset,
                                                          bool copy, std::vector<std::pair<int, TPart*>>* changed)
{
    const std::vector<TSelectedPart> parts = SelectedParts(song);
    if (parts.empty())
        return nullptr;
    auto step = TUndoBasisObject::CreateStep(copy ? acPartsCopyMove : acPartsShift);
    auto record = std::make_unique<TUndoPartObject>(copy ? acPartsCopyMove : acPartsShift, copy ? prCreated : prMoved);
    for (const TSelectedPart& s : parts) {
        const int target = s.TrackNr + trackOffset;
        // Room is tested again for each part, because a part moved earlier in this loop may have
        // freed or taken the bars. A part without room is passed over and the others go on.
        if (!song.CanShiftPartByBars(*s.Part, target, copy, barOffset))
            continue;
        // Only after the room test, so a blocked part leaves its target slot as it was.
        SetUpTarget(*step, song, target, s.TrackNr);
        if (copy) {
            TPart* made = SongCopyPartToTrack(song, s.TrackNr, trackOffset, *s.Part, barOffset);
            // Only a copy that really stands on the target track is recorded and reported.
            if (!made || !song.TrackHasPart(target, made))
                continue;
            // The selection stays with the originals.
            made->Selected = 0;
            record->AddPartInfo(target, trackOffset, made->PartName, nullptr, made->PartStart, -1, barOffset);
            if (changed)
                changed->emplace_back(target, made);
        } else {
            // The length is measured before the move; the start in the record is read after it.
            const int32_t length = s.Part->PartEnd - s.Part->PartStart;
            SongMovePart(song, s.TrackNr, trackOffset, *s.Part, barOffset);
            record->AddPartInfo(target, trackOffset, s.Part->PartName, nullptr, s.Part->PartStart, length, barOffset);
            if (changed)
                changed->emplace_back(target, s.Part);
        }
    }
    if (record->PartInfos.Count() == 0)
        return nullptr;
    step->AddRecord(std::move(record));
    return step;
}

std::unique_ptr<TUndoBasisObject> DoSelectedPartsReplace(TTapeSong& song, int trackOffset, int32_t barOffset,
                                                         std::vector<std::pair<int, TPart*>>* changed)
{
    const std::vector<TSelectedPart> parts = SelectedParts(song);
    auto step = TUndoBasisObject::CreateStep(acPartsReplace);
    for (const TSelectedPart& s : parts) {
        const int target = s.TrackNr + trackOffset;
        TPart* covered = song.PartSpanningShiftedRange(*s.Part, target, barOffset);
        // A part whose shifted bars still land on itself has nothing to replace.
        if (!covered || covered == s.Part)
            continue;
        auto removed = std::make_unique<TUndoPartObject>(acPartsDelete, prRemoved);
        auto made = std::make_unique<TUndoPartObject>(acPartCreate, prCreated);
        auto replacement = TPart::CreateCopy(*covered);
        // BarToTick gives a song tick, and subtracting the replacement's start makes it relative
        // to that part. With StartTaktNr 4 and an offset of 2 the tick of bar 7 is asked for.
        const int32_t at = song.TaktArtList->BarToTick(s.Part->StartTaktNr + barOffset + 1) - replacement->PartStart;
        replacement->CopyRangeFromPart(at, s.Part->PartEnd - s.Part->PartStart + 1, *s.Part);
        replacement->Selected = 0;
        // Both starts are read while the parts are still on their tracks.
        const int32_t coveredStart = covered->PartStart;
        const int32_t ownStart = s.Part->PartStart;
        removed->AddPartInfoOwned(s.TrackNr, 0, s.Part->PartName, SongRemovePartFromTrack(song, s.TrackNr, s.Part),
                                  ownStart, -1, 0);
        removed->AddPartInfoOwned(target, 0, covered->PartName, SongRemovePartFromTrack(song, target, covered),
                                  coveredStart, -1, 0);
        // The replacement is a copy of the covered part, so it goes in only once that part has
        // left the track.
        TPart* placed = SongInsertPart(song, target, std::move(replacement));
        made->AddPartInfo(target, 0, placed->PartName, nullptr, placed->PartStart, -1, 0);
        // The removals come before the creation in the step, in the order the edits were made.
        step->AddRecord(std::move(removed));
        step->AddRecord(std::move(made));
        if (changed)
            changed->emplace_back(target, placed);
    }
    if (step->Count() == 0)
        return nullptr;
    return step;
}
