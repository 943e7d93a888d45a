/*
 * Changes the parts of a track in two layers: Song functions edit the part list directly, and Do
 * functions add undo records to a step around those edits. Records name a part by its track and
 * start tick. Bar numbers come in two counts: a part's StartTaktNr starts at 0, while BarToTick
 * counts from 1, so conversions between them add or subtract one. Where an edit destroys what undo
 * needs, the record is made first.
 */
#include "actions/PartActions.h"

#include "actions/ActionCodes.h"
#include "actions/TrackActions.h"
#include "base/CheckedMath.h"
#include "engine/TrackConditions.h"
#include "song/OverfullParts.h"

TPart *PartStartingAt(const TTapeSong &song, int trackNr, int32_t tick, int *index)
{
    const TTrackHeader *track = song.Track(trackNr);
    if (!track)
        return nullptr;
    // A missing part gives -1 in index, but without a track index is left untouched.
    const int i = track->PartList->IndexOfPartStart(tick);
    if (index)
        *index = i;
    return i < 0 ? nullptr : track->PartList->Items(i);
}

int32_t PartSplitTick(const TTapeSong &song, int32_t tick)
{
    int32_t bar = 0;
    return song.TaktArtList->RoundTickToGrid(tick, false, bar);
}

int32_t PartEndForBars(const TTapeSong &song, int32_t firstBar, int32_t barCount)
{
    // With firstBar 4 and barCount 2 the part fills bars 5 and 6 counted from 1, so its end is one
    // tick before bar 7.
    return CheckedSub(song.TaktArtList->BarToTick(CheckedAdd(CheckedAdd(firstBar, barCount), int32_t(1))), int32_t(1));
}

TPart *SongInsertPart(TTapeSong &song, int trackNr, std::unique_ptr<TPart> part)
{
    // The part is owned here, so it is freed when there is no such track.
    TTrackHeader *track = song.Track(trackNr);
    if (!track || !part)
        return nullptr;
    song.Modified = true;
    return track->InsertPartSorted(std::move(part));
}

std::unique_ptr<TPart> SongRemovePartFromTrack(TTapeSong &song, int trackNr, TPart *part)
{
    TTrackHeader *track = song.Track(trackNr);
    if (!track || !part)
        return nullptr;
    auto removed = track->PartList->Remove(part);
    if (removed)
        song.Modified = true;
    return removed;
}

TPart *SongSplitPart(TTapeSong &song, int trackNr, TPart &part, const std::string &name, int32_t tick)
{
    TTrackHeader *track = song.Track(trackNr);
    const int index = track ? track->PartList->IndexOf(&part) : -1;
    if (index < 0)
        return nullptr;
    // The first piece ends before the bar line nearest the tick and the
    // second starts on it, so that a join gives the part back.
    const int32_t at = PartSplitTick(song, tick);
    // Rounding can move the tick onto the part's start or past its end, where one piece would be
    // empty, so the rounded tick is tested and not the one passed in.
    if (at <= part.PartStart || at > part.PartEnd)
        return nullptr;
    song.Modified = true;
    return SplitPartOfList(song, *track->PartList, index, at, name);
}

void SongJoinParts(TTapeSong &song, int trackNr, TPart &part, TPart &following, TTapeSong::TJoinNotes notes)
{
    TTrackHeader *track = song.Track(trackNr);
    if (!track || track->PartList->IndexOf(&part) < 0 || track->PartList->IndexOf(&following) < 0)
        return;
    song.MergePartInto(part, following, notes);
    // The returned owner is dropped, which frees the following part; its events must be merged
    // before this, and the caller's reference is dead afterwards.
    track->PartList->Remove(&following);
    song.Modified = true;
}

void DoPartsJoinRecorded(TUndoBasisObject &step, TTapeSong &song, int trackNr, TPart &part, TPart &following)
{
    // Both parts are recorded before SongJoinParts, which changes the first and frees the second.
    auto removed = std::make_unique<TUndoPartObject>(acPartJoin, prRemoved);
    removed->AddPartInfo(trackNr, -1, part.PartName, &part, part.PartStart, -1, -1);
    removed->AddPartInfo(trackNr, -1, following.PartName, &following, following.PartStart, -1, -1);
    step.AddRecord(std::move(removed));
    auto created = std::make_unique<TUndoPartObject>(acPartJoin, prCreated);
    created->AddPartInfo(trackNr, -1, part.PartName, nullptr, part.PartStart, -1, -1);
    step.AddRecord(std::move(created));
    SongJoinParts(song, trackNr, part, following);
}

void SongResizePart(TTapeSong &song, TPart &part, int32_t bars)
{
    // A negative count shortens the part. The end is recomputed from the bars under the current
    // meter list, so an end that lay off the bar grid moves onto it; events are not touched here.
    part.TaktNum = CheckedAdd(part.TaktNum, bars);
    part.PartEnd = PartEndForBars(song, part.StartTaktNr, part.TaktNum);
    song.Modified = true;
}

void SongShrinkPart(TTapeSong &song, TPart &part, int32_t bars)
{
    // Subtracting from zero with a check covers INT32_MIN, whose negation does not fit in int32_t.
    SongResizePart(song, part, CheckedSub(int32_t(0), bars));
}

// Here firstBar counts from 0, and the ticks are taken as given, so the caller must keep them in
// agreement with the bars.
TPart *DoNewPartInTrack(TUndoBasisObject &step, TTapeSong &song, int32_t startTick, const std::string &name,
                        int32_t barCount, int32_t firstBar, int trackNr, int32_t endTick)
{
    TTrackHeader *track = song.Track(trackNr);
    if (!track)
        return nullptr;
    if (track->IsUnusedSlot()) {
        // Setting up changes more of the header than its info names (the
        // volume in force, the colour, the mixer): undo takes it back whole.
        AddFullTrackHeaderUndo(step, acTrackSnapshot, song, trackNr);
        SongSetupTrack(song, trackNr, "Track " + std::to_string(trackNr), true, nullptr,
                       uint8_t(song.FirstFreeChannel()), 100, 0, 2);
    }
    TPart *part =
        SongInsertPart(song, trackNr, TPart::Create(name, startTick, endTick, 0, song.BeatStyle, barCount, firstBar));
    auto record = std::make_unique<TUndoPartObject>(acPartCreate, prCreated);
    // No part is handed over for copying; the start tick identifies the new one.
    record->AddPartInfo(trackNr, -1, name, nullptr, startTick, -1, -1);
    step.AddRecord(std::move(record));
    return part;
}

void DoPartResize(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t bars, TPart &part)
{
    auto record = std::make_unique<TUndoPartObject>(acPartLengthBars, prLengthened);
    // The end goes in the record: after a meter change a part's end need
    // not be where its bar count says, and undo gives back the end it had.
    TPartInfos *info = record->AddPartInfo(trackNr, bars, part.PartName, nullptr, part.PartStart, -1, part.PartEnd);
    info->Spare = PartInfoExplicitTicks;
    step.AddRecord(std::move(record));
    // Comes after the record, which needs the end the part has before the resize.
    SongResizePart(song, part, bars);
}

// Bars count from 1 here and upperBar is exclusive. The step is set only when something is
// changed: a part already covering the bar is returned without one.
TPart *DoEnsurePartAtBar(std::unique_ptr<TUndoBasisObject> &step, TTapeSong &song, int trackNr, int32_t upperBar,
                         int32_t lowerBar, int32_t bar)
{
    const TTrackHeader *track = song.Track(trackNr);
    if (!track)
        return nullptr;
    const int32_t t = song.TaktArtList->BarToTick(bar);
    TPart *part = nullptr;
    int index = -1;
    if (track->PartAtTick(t, &part, index) && part)
        return part;
    // The next part's first bar, counted from 1, replaces the caller's upper limit, so the result
    // reaches up to that part without overlapping it.
    if (track->FirstPartStartingAfter(t, &part, index) && part)
        upperBar = part->StartTaktNr + 1;
    if (track->LastPartEndingBefore(t, &part, index) && part) {
        // A part with StartTaktNr 0 and TaktNum 4 fills bars 1 to 4; with upperBar 9 it grows by 9
        // - 4 - 1 = 4 bars and ends before bar 9.
        const int32_t bars = upperBar - (part->StartTaktNr + part->TaktNum) - 1;
        if (bars <= 0)
            return nullptr;
        step = TUndoBasisObject::CreateStep(acPartLengthBars);
        DoPartResize(*step, song, trackNr, bars, *part);
        return part;
    }
    step = TUndoBasisObject::CreateStep(acPartCreate);
    const int32_t start = song.TaktArtList->BarToTick(lowerBar);
    const int32_t end = CheckedSub(song.TaktArtList->BarToTick(upperBar), int32_t(1));
    // Reached only when no part lies before the bar. With lowerBar 5 and upperBar 9 the new part
    // has 4 bars, StartTaktNr 4, and ends one tick before bar 9.
    return DoNewPartInTrack(*step, song, start, NewPartName, upperBar - lowerBar, lowerBar - 1, trackNr, end);
}
