/*
 * Walks one song track event by event and writes its messages at their preview ticks. Start and
 * Advance both go through Seek, which leaves the part, the note and controller indexes and
 * NextTick for WriteRecords to use. WriteRecords sends the notes before the controllers of the
 * same tick. WriteNote maps a note-on to the chord and remembers the resulting keys in FSounding,
 * from which the matching note-off is later written.
 */
#include "styles/TActionMidiTrack.h"

#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTrackHeader.h"
#include "styles/PreviewMapNote.h"

#include <algorithm>

namespace {

constexpr uint8_t NoteOffStatus = 0x80;
constexpr uint8_t NoteOnStatus = 0x90;
constexpr uint8_t StatusKindMask = 0xF0;

int32_t EntryTick(const TMidiCounterColl *list, int index)
{
    return list && index >= 0 && index < list->Count() ? list->Items(index)->Tick : NoTick;
}

uint8_t ClampKey(int key) { return uint8_t(std::clamp(key, 0, 127)); }

} // namespace

void TActionMidiTrack::Bind(const TTapeSong *song, int trackNr, int kind)
{
    FSong = song;
    FTrackNr = trackNr;
    FKind = kind;
    Reset();
}

// FSounding is left alone, so a note-off that comes after a reset still finds the keys its note-on
// used.
void TActionMidiTrack::Reset()
{
    TActionObject::Reset();
    FPartIndex = 0;
    FNoteIndex = -1;
    FCtrlIndex = -1;
}

bool TActionMidiTrack::Start(int32_t tick) { return Seek(tick); }

// One tick further, or Seek would find the current event again.
bool TActionMidiTrack::Advance(int32_t tick) { return Seek(tick + 1); }

bool TActionMidiTrack::Seek(int32_t from)
{
    const TTrackHeader *track = FSong ? FSong->Track(FTrackNr) : nullptr;
    const TPartList *parts = track ? track->PartList.get() : nullptr;
    for (int i = 0; parts && i < parts->Count(); ++i) {
        const TPart &part = *parts->Items(i);
        // Part lists count ticks from the part's start. A part that begins after the wanted tick
        // is searched from its own tick 0.
        const int32_t rel = std::max(0, from - part.PartStart);
        const int note = part.Notes ? part.Notes->FirstAtOrAfter(rel) : -1;
        const int ctrl = part.Ctrls ? part.Ctrls->FirstAtOrAfter(rel) : -1;
        // The earlier of the two lists sets the tick. With a part start of 960 and from 1000, rel
        // is 40; a note entry at 48 and a controller entry at 96 give NextTick 1008.
        const int32_t first = std::min(EntryTick(part.Notes.get(), note), EntryTick(part.Ctrls.get(), ctrl));
        if (first == NoTick)
            continue;
        FPartIndex = i;
        FNoteIndex = note;
        FCtrlIndex = ctrl;
        NextTick = part.PartStart + first;
        return true;
    }
    FNoteIndex = FCtrlIndex = -1;
    NextTick = NoTick;
    return false;
}

bool TActionMidiTrack::Sounds(const TTrackHeader &track) const
{
    return track.Condition == 0 || track.Condition == NTC_BoostTrack;
}

bool TActionMidiTrack::Harmonised(const TPreviewWriter &writer) const
{
    return writer.ChordMode && writer.Harmonise && FKind >= GenKindBass && FKind <= GenKindChord;
}

bool TActionMidiTrack::WriteRecords(TPreviewWriter &writer)
{
    const TTrackHeader *track = FSong ? FSong->Track(FTrackNr) : nullptr;
    // A track that does not sound still returns true, because false would end the whole preview.
    if (!track || !Sounds(*track) || !track->PartList || FPartIndex >= track->PartList->Count())
        return true;
    const TPart &part = *track->PartList->Items(FPartIndex);
    const int32_t rel = NextTick - part.PartStart;
    // Seek stores the next index of both lists, but one may lie later than NextTick; comparing
    // ticks keeps that one for a later call.
    if (EntryTick(part.Notes.get(), FNoteIndex) == rel)
        WriteNotes(writer, *part.Notes, track->MidiChannel);
    if (EntryTick(part.Ctrls.get(), FCtrlIndex) == rel) {
        writer.AdvanceTo(NextTick);
        for (const TMidiMsg &m : part.Ctrls->Items(FCtrlIndex)->Messages)
            writer.Write(NextTick, prShortMessage, uint8_t((m.Status & StatusKindMask) | track->MidiChannel), m.Data1,
                         m.Data2, uint8_t(FTrackNr));
    }
    return true;
}

void TActionMidiTrack::WriteNotes(TPreviewWriter &writer, const TMidiCounterColl &notes, uint8_t channel)
{
    writer.AdvanceTo(NextTick);
    for (const TMidiMsg &m : notes.Items(FNoteIndex)->Messages) {
        const uint8_t kind = m.Status & StatusKindMask;
        if (kind != NoteOnStatus && kind != NoteOffStatus)
            continue;
        WriteNote(writer, uint8_t(kind | channel), m.Data1, m.Data2, m.GetFlags());
    }
}

void TActionMidiTrack::WriteNote(TPreviewWriter &writer, uint8_t status, uint8_t key, uint8_t velocity,
                                 uint16_t flags)
{
    // A note-on with velocity 0 counts as a note-off, as MIDI defines it, though its status byte
    // is sent unchanged.
    const bool on = (status & StatusKindMask) == NoteOnStatus && velocity > 0;
    std::array<uint8_t, 5> &keys = FSounding[key & 0x7F];
    if (on) {
        keys = {};
        keys[0] = key;
        if (Harmonised(writer)) {
            const TMappedNote mapped = PreviewMapNote(key, FKind, writer.Current, writer.Next, flags);
            keys[0] = ClampKey(mapped.Key);
            // 0 marks an unused place, so it is passed on as 0 and skipped when the keys are
            // written.
            for (std::size_t i = 0; i < mapped.Added.size(); ++i)
                keys[i + 1] = mapped.Added[i] ? ClampKey(mapped.Added[i]) : 0;
        }
    } else if (keys[0] == 0 && key != 0) {
        // A note-off whose note-on this preview never sent ends its own key.
        keys = {};
        keys[0] = key;
    }
    writer.Write(NextTick, prShortMessage, status, keys[0], velocity, uint8_t(FTrackNr));
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (keys[i] != 0)
            writer.Write(NextTick, prShortMessage, status, keys[i], velocity, uint8_t(FTrackNr));
    // Forgets the keys once ended, so a second note-off for this pattern key falls back to its own
    // key.
    if (!on)
        keys = {};
}
