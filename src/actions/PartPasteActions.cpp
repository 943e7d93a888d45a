#include "actions/PartPasteActions.h"

#include "actions/ActionCodes.h"
#include "actions/ControllerActions.h"
#include "actions/NoteActions.h"
#include "actions/PartActions.h"
#include "actions/PartRangeActions.h"
#include "actions/PartTextActions.h"
#include "actions/SysexActions.h"
#include "actions/TrackActions.h"
#include "base/CheckedMath.h"
#include "base/Ticks.h"
#include "song/TTickerResolution.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr uint8_t PartPasteActionsNoteOnKind = 0x90;
constexpr uint8_t PartPasteActionsNoteOffKind = 0x80;

// Whether a part of the track other than the given one covers a tick of
// [start, end].
bool BarsTaken(const TTrackHeader &track, int32_t start, int32_t end, const TPart *except = nullptr)
{
    for (const auto &p : *track.PartList)
        if (p.get() != except && p->PartStart <= end && p->PartEnd >= start)
            return true;
    return false;
}

void SetUpTrack(TUndoBasisObject &step, TTapeSong &song, int trackNr, const std::string &name, uint8_t trackType,
                uint8_t channel, uint8_t condition, uint8_t volume, const TInstrDef *instrument)
{
    TTrackHeader &track = *song.Track(trackNr);
    AddFullTrackHeaderUndo(step, acTrackSnapshot, song, trackNr);
    track.Setup(name + std::to_string(trackNr), trackType, channel, condition, volume, track.ProgramByte, instrument,
                true);
    song.Modified = true;
}

// The bars from the bar (counted from 1) that count ticks from its start
// cover, the last one counted in full.
int32_t BarsCovering(const TTapeSong &song, int32_t bar, int32_t start, int32_t ticks)
{
    const int32_t lastBar = song.TaktArtList->TickToBar(CheckedSub(CheckedAdd(start, ticks), int32_t(1)));
    return std::max(lastBar - bar + 1, int32_t(1));
}

// The part pasted into, made over the bars when the start lies in none.
TPart *PartForPaste(TUndoBasisObject &step, TTapeSong &song, int trackNr, int32_t startTick, int32_t barCount,
                    int32_t bar)
{
    TTrackHeader *track = song.Track(trackNr);
    if (!track || bar < 1 || barCount < 1)
        return nullptr;
    TPart *part = nullptr;
    int index = -1;
    if (track->PartAtTick(startTick, &part, index) && part)
        return part;
    // A new part ends before the next part of the track, so no two parts
    // share a bar.
    if (track->FirstPartStartingAfter(startTick, &part, index) && part)
        barCount = std::min(barCount, part->StartTaktNr - (bar - 1));
    if (barCount < 1)
        return nullptr;
    return DoNewPartInTrack(step, song, song.TaktArtList->BarToTick(bar), "Clip", barCount, bar - 1, trackNr,
                            PartEndForBars(song, bar - 1, barCount));
}

// A part ending before the paste does grows by the bars missing, when they
// are free.
void GrowForPaste(TUndoBasisObject &step, TTapeSong &song, int trackNr, TPart &part, int32_t end)
{
    if (part.PartEnd >= end - 1)
        return;
    const int32_t lastBar = song.TaktArtList->TickToBar(end - 1);
    const int32_t more = lastBar - (part.StartTaktNr + part.TaktNum);
    if (more > 0 && song.FreeBarsAfterPart(trackNr, part, more) >= more)
        DoPartResize(step, song, trackNr, more, part);
}

} // namespace

void MergeEntriesFrom(TMidiCounterColl &into, TMidiCounterColl &from)
{
    if (from.Empty() || &from == &into)
        return;
    // Both lists are taken apart from their ends and put together again in
    // one walk over both, each entry of a tick already there merged into
    // the first entry of that tick as MergeCounter merges.
    auto takeApart = [](TMidiCounterColl &list) {
        std::vector<TMidiCounterNode> nodes(std::size_t(list.Count()));
        for (int i = list.Count(); i-- > 0;)
            nodes[std::size_t(i)] = list.ExtractNode(i);
        return nodes;
    };
    std::vector<TMidiCounterNode> own = takeApart(into);
    std::vector<TMidiCounterNode> incoming = takeApart(from);
    into.Reserve(own.size() + incoming.size());
    auto next = incoming.begin();
    const auto end = incoming.end();
    auto lastTick = [&] { return into.Items(into.Count() - 1)->Tick; };
    auto put = [&](TMidiCounterNode &node) {
        if (!into.Empty() && lastTick() == node->Tick)
            into.MergeCounter(std::move(*node));
        else
            into.Add(std::move(node));
    };
    for (TMidiCounterNode &node : own) {
        while (next != end && (*next)->Tick < node->Tick)
            put(*next++);
        into.Add(std::move(node));
        while (next != end && (*next)->Tick == lastTick())
            into.MergeCounter(std::move(**next++));
    }
    while (next != end)
        put(*next++);
}

void EndNotesBy(TNoteCounterColl &notes, int32_t limit)
{
    struct TNote {
        int32_t On;
        int32_t Off;
        uint8_t Key;
        uint8_t OnStatus;
        uint8_t OnVelocity;
        uint8_t OffStatus;
        uint8_t OffVelocity;
    };
    // The pairs as NoteOffsOfNoteOns makes them, walked from the end: next
    // holds per key the first note-off after the ticks walked so far, and a
    // tick's note-ons are answered before its own note-offs count.  Once
    // the walk is at the limit and no key's next note-off lies beyond it,
    // no earlier note can end late: the walk stops there, so a part is not
    // read whole for the few notes at its end.
    std::array<TMidiCounterColl::TNoteOffLink, 256> next{};
    int lateKeys = 0; // keys whose next note-off lies beyond the limit
    std::vector<TNote> late;
    for (int i = notes.Count(); i > 0;) {
        const int32_t t = notes.Items(i - 1)->Tick;
        if (t <= limit && lateKeys == 0)
            break;
        int first = i - 1;
        while (first > 0 && notes.Items(first - 1)->Tick == t)
            --first;
        for (int k = i; k-- > first;) {
            TMidiList &messages = notes.Items(k)->Messages;
            for (int j = messages.Count(); j-- > 0;) {
                const TMidiMsg &m = *messages.Items(j);
                if (m.EventKind() != PartPasteActionsNoteOnKind || t == INT32_MAX)
                    continue;
                const TMidiCounterColl::TNoteOffLink &off = next[m.Data1];
                if (off.Msg && off.Tick > limit)
                    late.push_back({t, off.Tick, m.Data1, m.Status, m.Data2, off.Msg->Status, off.Msg->Data2});
            }
        }
        for (int k = i; k-- > first;) {
            TMidiList &messages = notes.Items(k)->Messages;
            for (int j = messages.Count(); j-- > 0;)
                if (TMidiMsg *m = messages.Items(j); m->EventKind() == PartPasteActionsNoteOffKind) {
                    TMidiCounterColl::TNoteOffLink &link = next[m->Data1];
                    lateKeys += int(t > limit) - int(link.Msg && link.Tick > limit);
                    link = {t, m};
                }
        }
        i = first;
    }
    // In list order, as the edits below expect.
    std::reverse(late.begin(), late.end());
    for (const TNote &n : late) {
        notes.DeleteMsgsAtTick(n.Off, n.OffStatus, n.Key, n.OffVelocity);
        if (n.On >= limit)
            notes.DeleteMsgsAtTick(n.On, n.OnStatus, n.Key, n.OnVelocity);
        else
            notes.InsertEvent(limit, n.OffStatus, n.Key, n.OffVelocity);
    }
}

TPart *DoNewPartFromTemplate(TUndoBasisObject &step, TTapeSong &song, int trackNr, const TPartTemplate &partTemplate,
                             int32_t bar)
{
    TTrackHeader *track = song.Track(trackNr);
    const TPart *model = partTemplate.Part;
    if (!track || !model || bar < 1 || model->TaktNum < 1)
        return nullptr;
    const int32_t start = song.TaktArtList->BarToTick(bar);
    const int32_t end = CheckedSub(song.TaktArtList->BarToTick(CheckedAdd(bar, model->TaktNum)), int32_t(1));
    if (BarsTaken(*track, start, end))
        return nullptr;
    if (track->IsUnusedSlot() || track->PartList->Empty())
        SetUpTrack(step, song, trackNr, partTemplate.TrackName, partTemplate.TrackType, partTemplate.MidiChannel,
                   partTemplate.Condition, partTemplate.HdrVolume, partTemplate.Instrument);
    auto copy = TPart::CreateCopy(*model);
    copy->PartStart = start;
    copy->PartEnd = end;
    copy->StartTaktNr = bar - 1;
    copy->SetLoopEndBar(bar);
    TPart *part = SongInsertPart(song, trackNr, std::move(copy));
    auto record = std::make_unique<TUndoPartObject>(acPartCreate, prCreated);
    record->AddPartInfo(trackNr, -1, part->PartName, nullptr, start, -1, -1);
    step.AddRecord(std::move(record));
    return part;
}

void DoReplacePartContent(TUndoBasisObject &step, TTapeSong &song, int trackNr, const TSysexCounterColl *sysex,
                          TCtrlCounterColl *ctrls, TNoteCounterColl *notes, TPart &part)
{
    // A part that left its track keeps the recording out: a saved copy of
    // it would come back into the track on undo as a part it never had.
    if (!song.TrackHasPart(trackNr, &part))
        return;
    auto removed = std::make_unique<TUndoPartObject>(acPartsDelete, prRemoved);
    removed->AddPartInfo(trackNr, -1, part.PartName, &part, part.PartStart, -1, -1);
    step.AddRecord(std::move(removed));
    auto created = std::make_unique<TUndoPartObject>(acPartCreate, prCreated);
    created->AddPartInfo(trackNr, -1, part.PartName, nullptr, part.PartStart, -1, -1);
    step.AddRecord(std::move(created));
    if (ctrls)
        MergeEntriesFrom(*part.Ctrls, *ctrls);
    if (notes)
        MergeEntriesFrom(*part.Notes, *notes);
    if (sysex)
        for (const auto &event : *sysex)
            part.Sysex->InsertAt(event->Tick, TSysexMsg::CreateCopy(event->Msg), false);
    // A recorded note may lie over one of the part's own notes of its key;
    // the note edits pair each note-on with the next note-off of its key, so
    // the merged list is paired again before anything else reads it.
    PairPartNotes(part);
    const int32_t length = CheckedAdd(CheckedSub(part.PartEnd, part.PartStart), int32_t(1));
    EndNotesBy(*part.Notes, CheckedSub(length, int32_t(TickerResolution().HundredTwentyEighth)));
    song.Modified = true;
}

bool ClipRepeatsFit(int32_t start, int32_t repeats, int32_t length)
{
    return start >= 0 && repeats >= 1 && length >= 1 && int64_t(start) + int64_t(repeats) * length <= NoTick;
}

void PasteClipRepeats(TUndoBasisObject &step, TTapeSong &song, int trackNr, TPartClip &clip, int32_t start,
                      int32_t repeats, int32_t length, int lyricsFlag, TPart &part)
{
    if (!ClipRepeatsFit(start, repeats, length))
        return;
    // The repeats may touch each other; the notes the part held stay whole.
    TClipNotesPaste notes(part, clip, start, repeats, length);
    for (int32_t d = 0; d < repeats; ++d) {
        const int32_t target = start + d * length;
        PasteClipNotes(step, song, trackNr, d, part, notes);
        PasteClipControllers(step, song, trackNr, target, clip, part);
        if (clip.Grafics)
            PasteClipSymbols(step, song, trackNr, target, *clip.Grafics, part);
        PasteClipSysex(step, song, trackNr, target, clip, part);
        if (lyricsFlag == PasteClipLyricsFlag && clip.Lyrics)
            PasteClipLyrics(step, song, trackNr, -1, target, *clip.Lyrics, part);
    }
    // Nothing above reads the part's notes: batched notes may go in last.
    notes.Finish(song, part);
}

bool DoPasteBarsIntoTrack(TUndoBasisObject &step, TTapeSong &song, int trackNr, int mode, bool insert, TPartClip &clip,
                          int32_t repeats, int32_t bar, TPart &part)
{
    if (!song.TrackHasPart(trackNr, &part) || bar < 1)
        return false;
    const int32_t start = song.TaktArtList->BarToTick(bar);
    if (!ClipRepeatsFit(start, repeats, clip.Length) || start < part.PartStart || start > part.PartEnd)
        return false;
    const int32_t total = repeats * clip.Length;
    if (mode == 0 && insert) {
        const int32_t bars = BarsCovering(song, bar, start, total);
        if (!DoPartInsertSpace(step, song, trackNr, total, start, bars, bar, part))
            return false;
    } else if (mode == 2) {
        DoPartRangeClear(step, song, trackNr, false, true, total, start, part);
    }
    GrowForPaste(step, song, trackNr, part, start + total);
    PasteClipRepeats(step, song, trackNr, clip, start, repeats, clip.Length, PasteClipLyricsFlag, part);
    return true;
}

TPart *DoPasteBarsAtBar(TUndoBasisObject &step, TTapeSong &song, int trackNr, TPartClip &clip, int32_t repeats,
                        int32_t length, int32_t startTick, int32_t barCount, int32_t bar)
{
    if (!ClipRepeatsFit(startTick, repeats, length))
        return nullptr;
    TPart *part = PartForPaste(step, song, trackNr, startTick, barCount, bar);
    if (!part)
        return nullptr;
    GrowForPaste(step, song, trackNr, *part, startTick + repeats * length);
    PasteClipRepeats(step, song, trackNr, clip, startTick, repeats, length, PasteClipLyricsFlag, *part);
    return part;
}

TPart *DoClipPartFromCopy(TUndoBasisObject &step, TTapeSong &song, int trackNr, int lyricsFlag, TPartClip &clip,
                          int32_t repeats, int32_t length, int32_t bar)
{
    TTrackHeader *track = song.Track(trackNr);
    if (!track || bar < 1)
        return nullptr;
    const int32_t start = song.TaktArtList->BarToTick(bar);
    if (!ClipRepeatsFit(start, repeats, length))
        return nullptr;
    if (track->IsUnusedSlot() || track->PartList->Empty())
        SetUpTrack(step, song, trackNr, clip.TrackName, clip.TrackType, clip.MidiChannel, clip.Condition,
                   clip.HdrVolume, clip.Instrument.get());
    TPart *part = PartForPaste(step, song, trackNr, start, BarsCovering(song, bar, start, repeats * length), bar);
    if (!part)
        return nullptr;
    GrowForPaste(step, song, trackNr, *part, start + repeats * length);
    PasteClipRepeats(step, song, trackNr, clip, start, repeats, length, lyricsFlag, *part);
    return part;
}
