/*
 * Moves, copies, splits, joins, fits and removes the parts of a track, and opens or closes room
 * inside them. The functions starting with Song change the song directly, while those starting
 * with Do wrap such changes in undo records for a step. A step is undone from its last record to
 * its first, so the order of records matters as much as the order of the changes. Event ticks
 * count from PartStart, so functions given an absolute tick subtract PartStart first. StartTaktNr
 * counts bars from 0 but the meter list counts them from 1, and PartEnd is the part's last tick,
 * not the one after it.
 */
#include "actions/PartRangeActions.h"

#include "actions/ActionCodes.h"
#include "actions/ControllerActions.h"
#include "actions/NoteActions.h"
#include "actions/PartTextActions.h"
#include "actions/SysexActions.h"
#include "actions/TrackActions.h"
#include "base/CheckedMath.h"
#include "base/Ticks.h"
#include "song/TCounter.h"
#include "song/TGraficCollection.h"
#include "song/TPulledTicks.h"

#include <algorithm>

namespace {

// Also false when the track itself is missing, so one test covers both cases. The functions that
// call it leave the song untouched for a part that is not in the given track.
bool InTrack(const TTapeSong &song, int trackNr, const TPart &part)
{
    const TTrackHeader *track = song.Track(trackNr);
    return track && track->PartList->IndexOf(&part) >= 0;
}

// The first bar start at or after the tick.
int32_t BarStartAtOrAfter(const TTaktArtListe &meters, int32_t tick)
{
    // A tick already on a bar line is its own answer; any other tick lies inside a bar, and the
    // start of the following bar is taken.
    int32_t bar = 0, start = 0;
    meters.TickToBarStart(tick, bar, start);
    return start == tick ? tick : meters.BarToTick(CheckedAdd(bar, int32_t(1)));
}

// The lists moved through the free ShiftCounterTicksFrom and PullCounterTicksAfter. Notes and
// Ctrls are left out because they have shift and pull methods of their own.
template <class F>
void ForEachPartList(TPart &part, F &&apply)
{
    apply(*part.Grafics);
    apply(*part.Sysex);
    apply(*part.Strings);
    apply(*part.Meta);
    apply(*part.Lyrics);
}

// Every list a pull of the part's content walks.
template <class F>
void ForEachContentList(TPart &part, F &&apply)
{
    // The order of the lists is part of the contract: RestorePulledPartContent finds the saved
    // ticks of a list by its position in this walk, so saving and restoring must both go through
    // here.
    apply(*part.Notes);
    apply(*part.Ctrls);
    ForEachPartList(part, apply);
}

// Drops a record without part infos, so an action that touched no part leaves no empty record in
// the step. It looks at PartInfos only; a record that holds nested records instead would be
// dropped too.
void AddPartsTo(TUndoBasisObject &step, std::unique_ptr<TUndoPartObject> record)
{
    if (record->PartInfos.Count() > 0)
        step.AddRecord(std::move(record));
}

} // namespace

// Bars and ticks are both taken from the caller and not checked against the meters, so they must
// describe the same distance. Negative values move the part earlier. The tick length stays the
// same because start and end move alike.
void SongShiftPart(TTapeSong &song, int trackNr, int32_t bars, TPart &part, int32_t ticks)
{
    if (!InTrack(song, trackNr, part))
        return;
    part.StartTaktNr = CheckedAdd(part.StartTaktNr, bars);
    part.SetLoopEndBar(part.StartTaktNr + 1);
    part.PartStart = CheckedAdd(part.PartStart, ticks);
    part.PartEnd = CheckedAdd(part.PartEnd, ticks);
    song.Modified = true;
}

// Keeps the part's length in ticks and works out its bar count anew, since the bars at the target
// may have another meter. Everything is computed before the part leaves its track, and a missing
// target track changes nothing.
void SongMovePart(TTapeSong &song, int trackNr, int trackDelta, TPart &part, int32_t bars)
{
    const int target = trackNr + trackDelta;
    if (!InTrack(song, trackNr, part) || !song.Track(target))
        return;
    const TTaktArtListe &meters = *song.TaktArtList;
    const int32_t length = CheckedAdd(CheckedSub(part.PartEnd, part.PartStart), int32_t(1));
    const int32_t firstBar = CheckedAdd(part.StartTaktNr, bars);
    // The sum firstBar + 1 turns the bar counted from 0 into the meter list's count from 1.
    const int32_t start = meters.BarToTick(CheckedAdd(firstBar, int32_t(1)));
    // The end is rounded up to the last tick of a bar. With bars of 1920 ticks, a part of 3000
    // ticks placed at 1920 would stop before 4920; the next bar line is 5760, so the end is 5759
    // and the part covers 2 bars.
    const int32_t end = CheckedSub(BarStartAtOrAfter(meters, CheckedAdd(start, length)), int32_t(1));
    // The part object lives on in this local owner between the two tracks, so the same object, not
    // a copy, ends up in the target.
    auto owned = SongRemovePartFromTrack(song, trackNr, &part);
    owned->StartTaktNr = firstBar;
    owned->SetLoopEndBar(firstBar + 1);
    owned->PartStart = start;
    owned->PartEnd = end;
    owned->TaktNum = std::max(int32_t(1), meters.TickToBar(end) - meters.TickToBar(start) + 1);
    SongInsertPart(song, target, std::move(owned));
}

// Unlike a move, the copy keeps its bar count and takes its end from the meters at the new place,
// so its length in ticks can differ from the source's. Returns nullptr when the source part or the
// target track is missing.
TPart *SongCopyPartToTrack(TTapeSong &song, int trackNr, int trackDelta, const TPart &part, int32_t bars)
{
    const int target = trackNr + trackDelta;
    if (!InTrack(song, trackNr, part) || !song.Track(target))
        return nullptr;
    auto copy = TPart::CreateCopy(part);
    copy->StartTaktNr = CheckedAdd(part.StartTaktNr, bars);
    copy->SetLoopEndBar(copy->StartTaktNr + 1);
    copy->PartStart = song.TaktArtList->BarToTick(copy->StartTaktNr + 1);
    copy->PartEnd = PartEndForBars(song, copy->StartTaktNr, copy->TaktNum);
    return SongInsertPart(song, target, std::move(copy));
}

// The first bar counts from 0. Only the range changes: the events keep their ticks relative to the
// start, so they sound earlier or later along with PartStart.
void SongSetPartBarRange(TTapeSong &song, int trackNr, TPart &part, int32_t barCount, int32_t firstBar)
{
    if (!InTrack(song, trackNr, part))
        return;
    part.StartTaktNr = firstBar;
    part.TaktNum = barCount;
    part.SetLoopEndBar(firstBar + 1);
    part.PartStart = song.TaktArtList->BarToTick(CheckedAdd(firstBar, int32_t(1)));
    part.PartEnd = PartEndForBars(song, firstBar, barCount);
    song.Modified = true;
}

void SongShiftPartContent(TTapeSong &song, int trackNr, TPart &part, int32_t delta, int32_t absoluteTick)
{
    if (!InTrack(song, trackNr, part))
        return;
    // The lists hold ticks relative to the part. For a part at 1920, the absolute tick 2400
    // becomes 480, and the shift starts from there.
    const int32_t from = CheckedSub(absoluteTick, part.PartStart);
    part.Notes->ShiftTicksFrom(from, delta);
    part.Ctrls->ShiftTicksFrom(from, delta);
    ForEachPartList(part, [&](auto &list) { ShiftCounterTicksFrom(list, from, delta); });
    song.Modified = true;
}

// Counterpart of SongShiftPartContent that brings later content forward by delta. Callers that
// need to undo it save the ticks with SavePulledPartContent beforehand.
void SongPullPartContent(TTapeSong &song, int trackNr, TPart &part, int32_t delta, int32_t absoluteTick)
{
    if (!InTrack(song, trackNr, part))
        return;
    const int32_t after = CheckedSub(absoluteTick, part.PartStart);
    part.Notes->PullTicksAfter(after, delta);
    part.Ctrls->PullTicksAfter(after, delta);
    ForEachPartList(part, [&](auto &list) { PullCounterTicksAfter(list, after, delta); });
    song.Modified = true;
}

// Must run before the pull and with the same delta and tick, while the lists still hold their old
// values. It only reads the part.
void SavePulledPartContent(TPart &part, int32_t delta, int32_t absoluteTick, TPulledTicks &pulled)
{
    const int32_t from = CheckedSub(absoluteTick, part.PartStart);
    ForEachContentList(part, [&](const auto &list) { pulled.Save(list, from, delta); });
}

void RestorePulledPartContent(TTapeSong &song, int trackNr, TPart &part, const TPulledTicks &pulled)
{
    if (!InTrack(song, trackNr, part))
        return;
    // Counts the lists in the order they were saved; the saved ticks carry no other link to their
    // list here.
    std::size_t n = 0;
    ForEachContentList(part, [&](auto &list) { pulled.Restore(n++, list); });
    song.Modified = true;
}

void SongRenamePart(TTapeSong &song, TPart &part, const std::string &name)
{
    part.PartName = name;
    song.Modified = true;
}

// Sets the header up as an unnamed free slot and clears its selection. The current ProgramByte is
// handed back to Setup instead of a default.
void SongResetTrack(TTapeSong &song, int trackNr)
{
    TTrackHeader *track = song.Track(trackNr);
    if (!track)
        return;
    constexpr uint8_t FreeSlotType = 2;
    track->Setup("", FreeSlotType, 0, NTC_None, 0, track->ProgramByte, nullptr, false);
    track->Selected = false;
    song.Modified = true;
}

// ---- splits

namespace {

// Both ends are excluded. For a part from 0 to 3839 the tick 0 would leave an empty first piece,
// and 3839 is the last tick itself, so neither splits it; 1920 does.
bool SplitsPart(const TPart &part, int32_t tick) { return part.PartStart < tick && tick < part.PartEnd; }

// The record's name (set by the info) is the name of the second piece.
void AddSplitInfo(TUndoPartObject &record, int trackNr, const TPart &part, int32_t tick)
{
    record.AddPartInfo(trackNr, -1, "New", nullptr, part.PartStart, -1, tick);
}

} // namespace

void DoTrackPartsSplitAt(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t tick)
{
    TTrackHeader *track = song.Track(trackNr);
    if (!track)
        return;
    // A tick inside a bar splits at the bar line nearest it, notes included.
    const int32_t at = PartSplitTick(song, tick);
    // The count is taken before the loop because each split adds a part to the list; the second
    // check guards against the list getting shorter meanwhile.
    const int count = track->PartList->Count();
    for (int i = 0; i < count && i < track->PartList->Count(); ++i) {
        TPart &part = *track->PartList->Items(i);
        if (!SplitsPart(part, at))
            continue;
        // Notes are cut while the part is still whole, and their record goes in before the
        // split's. Undo therefore joins the two pieces first and then mends the notes in the
        // joined part.
        DoNotesSplitAt(step, song, trackNr, at - part.PartStart, part);
        auto record = std::make_unique<TUndoPartObject>(acPartsSplit, prSplit);
        AddSplitInfo(*record, trackNr, part, at);
        step.AddRecord(std::move(record));
        SongSplitPart(song, trackNr, part, "New", at);
    }
}

void DoAllTracksPartsSplitAt(TUndoBasisObject &step, TTapeSong &song, int32_t tick)
{
    for (int nr = 1; nr <= TrackSlotCount; ++nr)
        DoTrackPartsSplitAt(step, song, nr, tick);
}

// Splits the selected parts on all tracks as one step. The step is returned even when nothing is
// selected or no part contains the tick; it then holds no records.
std::unique_ptr<TUndoBasisObject> DoSelectedPartsSplit(TTapeSong &song, int32_t tick)
{
    auto step = TUndoBasisObject::CreateStep(acPartsSplit);
    TPart *current = nullptr;
    int currentTrack = -1;
    song.CollectSelectedParts(current, currentTrack);
    if (song.SelectedParts->Empty())
        return step;
    struct TSelected {
        int TrackNr;
        TPart *Part;
    };
    // A plain copy of the selection, so that the loops below do not depend on the song's own list
    // while parts are being split.
    std::vector<TSelected> selected;
    for (const auto &s : *song.SelectedParts)
        selected.push_back({s->TrackNr, s->Part});
    const int32_t at = PartSplitTick(song, tick);
    // All notes are cut before any part is split, as the splits share one record that follows the
    // note records. On undo every part is joined again before the first note is restored.
    for (const TSelected &s : selected)
        if (SplitsPart(*s.Part, at))
            DoNotesSplitAt(*step, song, s.TrackNr, at - s.Part->PartStart, *s.Part);
    auto record = std::make_unique<TUndoPartObject>(acPartsSplit, prSplit);
    for (const TSelected &s : selected)
        if (SplitsPart(*s.Part, at)) {
            AddSplitInfo(*record, s.TrackNr, *s.Part, at);
            SongSplitPart(song, s.TrackNr, *s.Part, "New", at);
        }
    AddPartsTo(*step, std::move(record));
    return step;
}

// ---- removal and shifts

void DoTrackPartsDeleteRange(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t endTick, int32_t startTick)
{
    // Removes only parts lying wholly inside the range, whose end is exclusive: with a range from
    // 0 to 3840 a part from 0 to 3839 goes, but one reaching 3840 stays. Note that endTick comes
    // before startTick here, the reverse of DoAllTracksPartsDeleteRange.
    TTrackHeader *track = song.Track(trackNr);
    if (!track)
        return;
    auto record = std::make_unique<TUndoPartObject>(acPartsDelete, prRemoved);
    // Walking backwards keeps the indices of the parts still to be visited valid after a removal,
    // and each stored index is the part's place among those before it.
    for (int i = track->PartList->Count() - 1; i >= 0; --i) {
        TPart *part = track->PartList->Items(i);
        if (part->PartStart < startTick || part->PartEnd >= endTick)
            continue;
        // Start and name are read first because the removal is an argument of the same call as
        // they are, and arguments are evaluated in no fixed order. The record then owns the
        // removed part.
        const int32_t start = part->PartStart;
        const std::string name = part->PartName;
        record->AddPartInfoOwned(trackNr, -1, name, SongRemovePartFromTrack(song, trackNr, part), start, i, -1);
    }
    AddPartsTo(step, std::move(record));
}

void DoAllTracksPartsDeleteRange(TUndoBasisObject &step, TTapeSong &song, int32_t startTick, int32_t endTick)
{
    for (int nr = 1; nr <= TrackSlotCount; ++nr)
        DoTrackPartsDeleteRange(step, song, nr, endTick, startTick);
}

namespace {

// Moves each part starting after fromTick and notes it in the shared record. A part starting
// exactly at fromTick stays; DoTrackBarsInsert relies on this, as it lengthens such a part instead
// of moving it.
void ShiftTrackParts(TUndoPartObject &record, TTapeSong &song, int trackNr, int32_t ticks, int32_t bars,
                     int32_t fromTick)
{
    TTrackHeader *track = song.Track(trackNr);
    if (!track)
        return;
    // From the last part, so that a part moving later never meets one
    // that has not moved yet.
    const bool later = ticks > 0;
    const int n = track->PartList->Count();
    for (int k = 0; k < n; ++k) {
        TPart &part = *track->PartList->Items(later ? n - 1 - k : k);
        if (part.PartStart <= fromTick)
            continue;
        const int32_t length = CheckedSub(part.PartEnd, part.PartStart);
        SongShiftPart(song, trackNr, bars, part, ticks);
        // Written after the shift, so the info carries the new start, with the old one kept in
        // StartOffset. The length here is end minus start, one less than the number of ticks
        // covered.
        TPartInfos *info = record.AddPartInfo(trackNr, ticks, part.PartName, nullptr, part.PartStart, length, bars);
        info->StartOffset = CheckedSub(part.PartStart, ticks);
    }
}

} // namespace

void DoTrackPartsShift(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t ticks, int32_t bars,
                       int32_t fromTick)
{
    auto record = std::make_unique<TUndoPartObject>(acPartsShift, prShifted);
    ShiftTrackParts(*record, song, trackNr, ticks, bars, fromTick);
    AddPartsTo(step, std::move(record));
}

void DoAllTracksPartsShift(TUndoBasisObject &step, TTapeSong &song, int32_t fromTick, int32_t ticks, int32_t bars)
{
    // One record gathers the parts of all tracks, so the whole shift is undone together.
    auto record = std::make_unique<TUndoPartObject>(acPartsShift, prShifted);
    for (int nr = 1; nr <= TrackSlotCount; ++nr)
        ShiftTrackParts(*record, song, nr, ticks, bars, fromTick);
    AddPartsTo(step, std::move(record));
}

// Returns 1 when the parts were joined and 0 when either index has no part or both name the same
// one. In the second case nothing is changed or recorded.
int DoPartJoinNext(TUndoBasisObject &step, TTapeSong &song, int trackNr, int followingIndex, int index)
{
    TPart *part = song.GetPart(trackNr, index);
    TPart *following = song.GetPart(trackNr, followingIndex);
    if (!part || !following || part == following)
        return 0;
    // A gap between the two is closed first by lengthening the first part, with a record of its
    // own before the join's, so undo splits the parts and then shortens the first one again.
    const int32_t free = song.FreeBarsAfterPart(trackNr, *part, following->StartTaktNr);
    if (free > 0)
        DoPartResize(step, song, trackNr, free, *part);
    auto record = std::make_unique<TUndoPartObject>(acPartJoin, prJoined);
    // The record's name is the joined part's: a split on undo gives it back.
    record->AddPartInfo(trackNr, -1, following->PartName, nullptr, part->PartStart, -1, following->PartStart);
    step.AddRecord(std::move(record));
    SongJoinParts(song, trackNr, *part, *following);
    return 1;
}

// ---- time insertion

std::unique_ptr<TUndoPartObject> DoSongPartsTimeShift(TTapeSong &song, int32_t tick, int32_t count, int32_t bars)
{
    // Collects one nested record for each change. A part starting after the tick moves, a part
    // containing the tick or starting on it grows, and a part ending at or before it is left
    // alone.
    auto container = std::make_unique<TUndoPartObject>(acGlobalTimeInsert, prMoved);
    for (int nr = 1; nr <= TrackSlotCount; ++nr) {
        TTrackHeader &track = *song.Track(nr);
        // From the last part to the first, so a part moving later does not meet one that has yet
        // to move.
        for (int i = track.PartList->Count() - 1; i >= 0; --i) {
            TPart &part = *track.PartList->Items(i);
            // Parts move by the inserted ticks, as every other list of the
            // song does: a part off the bar grid (a meter change keeps
            // parts where they are) placed by its bar number could land
            // on the next part or start where it starts.
            if (part.PartStart > tick) {
                const int32_t oldStart = part.PartStart;
                const int32_t length = CheckedSub(part.PartEnd, part.PartStart);
                part.StartTaktNr = CheckedAdd(part.StartTaktNr, bars);
                part.SetLoopEndBar(part.StartTaktNr + 1);
                part.PartStart = CheckedAdd(part.PartStart, count);
                part.PartEnd = CheckedAdd(part.PartStart, length);
                song.Modified = true;
                auto record = std::make_unique<TUndoPartObject>(acGlobalTimeInsert, prMoved);
                TPartInfos *info = record->AddPartInfo(nr, 0, part.PartName, nullptr, part.PartStart, length, bars);
                // The old start is stored as a tick because the part moved by count and not to a
                // bar line; its bar number alone could not give the place back.
                info->StartOffset = oldStart;
                info->Spare = PartInfoExplicitTicks;
                container->AddRecord(std::move(record));
            } else if (part.PartEnd > tick) {
                // With 1920 ticks inserted at 1920, a part from 0 to 3839 now ends at 5759, its
                // bar count goes from 2 to 3 if one bar is inserted, and its events from 1920 on
                // move to 3840 and later.
                const int32_t oldEnd = part.PartEnd;
                part.TaktNum = CheckedAdd(part.TaktNum, bars);
                part.PartEnd = CheckedAdd(part.PartEnd, count);
                song.Modified = true;
                auto grow = std::make_unique<TUndoPartObject>(acGlobalTimeInsert, prLengthened);
                TPartInfos *info = grow->AddPartInfo(nr, bars, part.PartName, nullptr, part.PartStart, i, oldEnd);
                info->Spare = PartInfoExplicitTicks;
                container->AddRecord(std::move(grow));
                // Recorded after the growth, so undo moves the content back while the part is
                // still long, then shortens it.
                auto content = std::make_unique<TUndoPartObject>(acGlobalTimeInsert, prContentLater);
                TPartInfos *marker = content->AddPartMarker(nr, part.PartStart, count, tick);
                marker->TickA = tick;
                container->AddRecord(std::move(content));
                SongShiftPartContent(song, nr, part, count, tick);
            }
        }
    }
    // No part was affected; the caller gets nullptr instead of an empty container.
    if (container->Count() == 0)
        return nullptr;
    return container;
}

// ---- fitting single parts to the bars

namespace {

// A record that gives the part back its bar range and ticks; it stands at the
// front of a meter step, so it is undone after the meters.
TUndoItem BarRangeResetRecord(int nr, int32_t markerTick, const TPart &part)
{
    // Call it before the part changes, as it copies the range the part has now. The info fields
    // are reused: TickA holds the start bar, ValueB the bar count, PartIndex the start tick and
    // StartOffset the end tick. The marker tick is the start the part will have after the change.
    auto reset = std::make_unique<TUndoPartObject>(acPartContentMove, prBarRangeReset);
    TPartInfos *info = reset->AddPartMarker(nr, markerTick, part.TaktNum, part.StartTaktNr);
    info->TickA = part.StartTaktNr;
    info->ValueB = part.TaktNum;
    info->PartIndex = part.PartStart;
    info->StartOffset = part.PartEnd;
    return TUndoItem(std::move(reset));
}

} // namespace

// Widens the only part of a track to whole bars without moving its sound; tracks with no part or
// several are skipped. With bars of 1920 ticks, a part from 2400 to 5000 starts in bar 2 and ends
// in bar 3, so StartTaktNr becomes 1, TaktNum 2 and PartStart 1920.
void DoFitSinglePartsToBars(TUndoBasisObject &step, TTapeSong &song)
{
    std::vector<TUndoItem> front;
    const TTaktArtListe &meters = *song.TaktArtList;
    for (int nr = 1; nr <= TrackSlotCount; ++nr) {
        TTrackHeader &track = *song.Track(nr);
        if (track.PartList->Count() != 1)
            continue;
        TPart &part = *track.PartList->Items(0);
        int32_t startBar = 0, barStart = 0;
        meters.TickToBarStart(part.PartStart, startBar, barStart);
        if (part.PartStart != 0 && part.PartStart > barStart) {
            // Moving the start back would make the content sound earlier, so the content moves
            // later by the same amount. With a start of 2400 and a bar line at 1920, delta is 480:
            // an event at part tick 0 goes to 480 and still sounds at 2400.
            const int32_t delta = part.PartStart - barStart;
            auto content = std::make_unique<TUndoPartObject>(acPartContentMove, prContentLater);
            TPartInfos *marker = content->AddPartMarker(nr, part.PartStart, delta, part.PartStart);
            marker->TickA = part.PartStart;
            front.emplace_back(std::unique_ptr<TUndoBasisObject>(std::move(content)));
            SongShiftPartContent(song, nr, part, delta, part.PartStart);
        }
        const int32_t endBar = meters.TickToBar(part.PartEnd);
        const int32_t firstBar = startBar - 1;
        const int32_t barCount = std::max(int32_t(1), endBar - startBar + 1);
        const int32_t end = PartEndForBars(song, firstBar, barCount);
        if (part.StartTaktNr == firstBar && part.TaktNum == barCount && part.PartStart == barStart &&
            part.PartEnd == end)
            continue;
        // Follows the content record, so undo first gives the part its old start and then moves
        // the content back from there.
        front.push_back(BarRangeResetRecord(nr, barStart, part));
        part.StartTaktNr = firstBar;
        part.TaktNum = barCount;
        part.SetLoopEndBar(firstBar + 1);
        part.PartStart = barStart;
        part.PartEnd = end;
        song.Modified = true;
    }
    step.Items.insert(step.Items.begin(), std::make_move_iterator(front.begin()), std::make_move_iterator(front.end()));
}

// Corrects only the bar numbers and leaves start, end and events on their ticks. As firstBar
// counts from 0 and TickToBar from 1, the difference is already the count: a part from bar 2 to
// bar 3 gives 3 - 1 = 2.
void DoRenumberPartBars(TUndoBasisObject &step, TTapeSong &song)
{
    std::vector<TUndoItem> front;
    const TTaktArtListe &meters = *song.TaktArtList;
    for (int nr = 1; nr <= TrackSlotCount; ++nr)
        for (const auto &p : *song.Track(nr)->PartList) {
            TPart &part = *p;
            const int32_t firstBar = meters.TickToBar(part.PartStart) - 1;
            const int32_t barCount = std::max(int32_t(1), meters.TickToBar(part.PartEnd) - firstBar);
            if (part.StartTaktNr == firstBar && part.TaktNum == barCount)
                continue;
            front.push_back(BarRangeResetRecord(nr, part.PartStart, part));
            part.StartTaktNr = firstBar;
            part.TaktNum = barCount;
            part.SetLoopEndBar(firstBar + 1);
            song.Modified = true;
        }
    // In front of what the step already holds, in the order collected, so these are undone last,
    // when the old meters are back.
    step.Items.insert(step.Items.begin(), std::make_move_iterator(front.begin()), std::make_move_iterator(front.end()));
}

std::unique_ptr<TUndoBasisObject> DoPartsRename(TTapeSong &song, const std::vector<TPart *> &parts,
                                                const std::string &name)
{
    auto step = TUndoBasisObject::CreateStep(acPartNames);
    auto container = std::make_unique<TUndoPartObject>(acPartNames, prContainer);
    for (TPart *part : parts) {
        if (!part)
            continue;
        auto record = std::make_unique<TUndoPartObject>(acPartNames, prRenamed);
        // The record refers to the part object itself, not to a track and position, and takes the
        // old name before the rename below overwrites it. Null entries in the list are skipped.
        record->Value1 = part;
        record->PartName = part->PartName;
        container->AddRecord(std::move(record));
        SongRenamePart(song, *part, name);
    }
    step->AddRecord(std::move(container));
    return step;
}

// ---- space and ranges inside parts

namespace {

// Describes a content move by the part's current start, the amount and the absolute tick. The
// returned record belongs to the step; callers use the pointer to attach saved ticks.
TUndoPartObject *AddContentRecord(TUndoBasisObject &step, uint8_t action, int trackNr, const TPart &part, int32_t tick,
                                  int32_t amount)
{
    auto record = std::make_unique<TUndoPartObject>(acPartContentMove, action);
    TPartInfos *marker = record->AddPartMarker(trackNr, part.PartStart, amount, tick);
    marker->TickA = tick;
    return step.AddRecord(std::move(record));
}

template <class R>
void AddIf(TUndoBasisObject &step, std::unique_ptr<R> record)
{
    if (record)
        step.AddRecord(std::move(record));
}

} // namespace

bool DoPartInsertSpace(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t length, int32_t tick, int32_t bars,
                       int32_t bar, TPart &part)
{
    // Records gather here and reach the step only at the end, so a failed attempt leaves both step
    // and song as they were.
    auto container = std::make_unique<TUndoPartObject>(acPartContentMove, prContentLater);
    const int32_t partLength = CheckedAdd(CheckedSub(part.PartEnd, part.PartStart), int32_t(1));
    const int32_t lastEvent = CheckedAdd(part.PartStart, part.LastEventTick());
    // Growth is considered only if the last event, moved by length, would reach or pass the part's
    // tick length.
    if (CheckedAdd(part.LastEventTick(), length) >= partLength) {
        const int32_t partBarEnd = part.StartTaktNr + 1 + part.TaktNum;
        // The bars already free at the end are subtracted. For a part over bars 1 to 4, partBarEnd
        // is 5. Inserting 2 bars with the last event in bar 3, at or after the tick, leaves bar 4
        // free: 2 - (5 - 3 - 1) = 1 more bar. If the last event lies before the tick, the bars
        // from the insertion bar on count as free instead.
        const int32_t needed = lastEvent < tick ? bars - (partBarEnd - bar)
                                                : bars - (partBarEnd - song.TaktArtList->TickToBar(lastEvent) - 1);
        if (needed > 0) {
            // Only what this action would add is given up: records a caller
            // made before stay in the step.
            if (song.FreeBarsAfterPart(trackNr, part, needed) < needed)
                return false;
            DoPartResize(*container, song, trackNr, needed, part);
        }
    }
    AddContentRecord(*container, prContentLater, trackNr, part, tick, length);
    SongShiftPartContent(song, trackNr, part, length, tick);
    step.AddRecord(std::move(container));
    return true;
}

void DoTrackBarsInsert(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t length, int32_t tick, int32_t bars)
{
    TTrackHeader *track = song.Track(trackNr);
    if (!track)
        return;
    // The later parts go first, which makes room for the part at or before the tick to grow.
    DoTrackPartsShift(step, song, trackNr, length, bars, tick);
    TPart *part = nullptr;
    int index = -1;
    if (track->PartAtTick(tick, &part, index) && part) {
        // Notes sounding across the tick are cut there, so that their first piece stays and the
        // rest moves on with the content.
        DoNotesSplitAt(step, song, trackNr, tick - part->PartStart, *part);
        // The end moves on by the inserted ticks, as the parts after it
        // did: the end of its bars may lie past the next part when the
        // part is off the bar grid.  The record keeps the end it had.
        const int32_t end = CheckedAdd(part->PartEnd, length);
        DoPartResize(step, song, trackNr, bars, *part);
        // Replaces the end DoPartResize has just set, so it must come after that call.
        part->PartEnd = end;
        AddContentRecord(step, prContentLater, trackNr, *part, tick, length);
        SongShiftPartContent(song, trackNr, *part, length, tick);
    } else if (track->LastPartEndingBefore(tick, &part, index) && part) {
        // The tick lies in no part: the part ending before it takes up the inserted bars, and no
        // content has to move.
        DoPartResize(step, song, trackNr, bars, *part);
    }
}

// Deletes first and pulls afterwards; the other way round, later events would slide into the range
// and be deleted too. With soundingOnly, symbols, strings and lyrics are not deleted, though
// closeGap still pulls them.
void DoPartRangeContentDelete(TUndoBasisObject &step, TTapeSong &song, int trackNr, bool closeGap, bool soundingOnly,
                              int32_t length, int32_t start, TPart &part)
{
    AddIf(step, DoNotesDeleteRange(song, trackNr, &part, length, start));
    AddIf(step, DoPartControllersDeleteRange(song, trackNr, &part, length, start));
    AddIf(step, DoPartSysexDeleteRange(song, trackNr, &part, length, start));
    if (!soundingOnly) {
        DoPartSymbolsDeleteRange(step, song, trackNr, length, start, &part);
        DoPartStringsDeleteRange(step, song, trackNr, length, start, &part);
        AddIf(step, DoPartLyricsDeleteRange(song, trackNr, &part, 0, length, start));
    }
    if (closeGap) {
        TUndoPartObject *record = AddContentRecord(step, prRangeRemoved, trackNr, part, start, length);
        // Saved before the pull, and the record owns the saved ticks, so undo can set them back
        // instead of working them out from the new positions.
        SavePulledPartContent(part, length, start, *record->AddSaved(std::make_unique<TPulledTicks>()));
        SongPullPartContent(song, trackNr, part, length, start);
    }
}

void DoPartRangeClear(TUndoBasisObject &step, TTapeSong &song, int trackNr, bool closeGap, bool soundingOnly,
                      int32_t length, int32_t start, TPart &part)
{
    // Cutting notes at both ends confines the deletion to the range: a note from 1800 to 2000
    // keeps its piece before a range starting at 1920. No cut is needed when the range starts at
    // or before the part, as nothing lies ahead of it.
    if (start > part.PartStart)
        DoNotesSplitAt(step, song, trackNr, start - part.PartStart, part);
    DoNotesSplitAt(step, song, trackNr, CheckedAdd(start, length) - part.PartStart, part);
    DoPartRangeContentDelete(step, song, trackNr, closeGap, soundingOnly, length, start, part);
}

void DoTrackRangeDelete(TUndoBasisObject &step, TTapeSong &song, int trackNr, bool closeGap, bool cut, int32_t length,
                        int32_t start, int32_t bars)
{
    TTrackHeader *track = song.Track(trackNr);
    if (!track)
        return;
    const int32_t end = CheckedAdd(start, length);
    TPart *first = nullptr, *last = nullptr;
    int index = -1;
    track->PartAtTick(start, &first, index);
    // The end is exclusive, so the last tick of the range is end - 1; asking at end would find the
    // part after the range.
    track->PartAtTick(end - 1, &last, index);
    // A range over the whole part removes the part below rather than
    // leaving it without bars.
    if (first && first == last && (start > first->PartStart || end <= first->PartEnd)) {
        DoPartRangeClear(step, song, trackNr, closeGap, !cut, length, start, *first);
        // The record takes the old end before the part shrinks. Only this part gets shorter; the
        // parts after it are not moved in this branch.
        if (cut && closeGap && bars > 0) {
            auto record = std::make_unique<TUndoPartObject>(acPartShorten, prShortened);
            TPartInfos *info =
                record->AddPartInfo(trackNr, bars, first->PartName, nullptr, first->PartStart, -1, first->PartEnd);
            info->Spare = PartInfoExplicitTicks;
            step.AddRecord(std::move(record));
            SongShrinkPart(song, *first, bars);
        }
        return;
    }
    // Splitting at both ends leaves each part either inside the range or outside it, so the
    // deletion below can take whole parts. Here cut alone decides whether later parts move up;
    // closeGap is not consulted.
    DoTrackPartsSplitAt(step, song, trackNr, start);
    DoTrackPartsSplitAt(step, song, trackNr, end);
    DoTrackPartsDeleteRange(step, song, trackNr, end, start);
    // The parts of the range are gone by now, so those starting after start are the later ones:
    // after cutting 1920 to 3840, a part at 3840 lands on 1920.
    if (cut)
        DoTrackPartsShift(step, song, trackNr, -length, -bars, start);
}
