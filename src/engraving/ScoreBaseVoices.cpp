// Filling one voice of one bar from the staff's notes.  The bar-note model
// quantises, splits, fills rests and beams; this routine hands it the notes
// of the voice that start in the bar, each with its end.

#include "engraving/TScoreBase.h"

#include "base/CheckedMath.h"
#include "scorelayout/NoteTables.h"
#include "scorelayout/TScoreData.h"
#include "song/TMidiCounterColl.h"
#include "song/TNoteCounterColl.h"
#include "song/TPart.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "song/TTrackHeader.h"

#include <algorithm>

namespace {

constexpr uint8_t StatusMask = 0xF0;
constexpr uint8_t NoteOnStatus = 0x90;
constexpr uint8_t NoteOffStatus = 0x80;
constexpr int HighestKey = 127;
constexpr uint8_t NoMapLine = 254;
constexpr int GridKindSixteenths = 2;

bool IsNoteOn(const TMidiMsg &m) { return (m.Status & StatusMask) == NoteOnStatus && m.Data2 > 0; }
bool IsNoteOff(const TMidiMsg &m)
{
    return (m.Status & StatusMask) == NoteOffStatus || ((m.Status & StatusMask) == NoteOnStatus && m.Data2 == 0);
}

// The tick of the note-off that ends a note-on of the key at list index
// from; no note-off: the open end given.
int32_t NoteOffTick(const TMidiCounterColl &notes, int from, const TMidiMsg &on, int32_t openEnd)
{
    const int32_t onTick = notes.Items(from)->Tick;
    for (int j = from; j < notes.Count(); ++j) {
        const TMidiCounter *c = notes.Items(j);
        for (const TMidiMsg &m : c->Messages)
            if (&m != &on && m.Data1 == on.Data1 && (m.Status & 0x0F) == (on.Status & 0x0F) &&
                (IsNoteOff(m) || (IsNoteOn(m) && c->Tick > onTick)))
                return c->Tick;
    }
    return openEnd;
}

// A start offset on the 16th-triplet grid stays; any other goes to the
// nearest 16th.
int32_t QuantiseOffset(int32_t offset, const TTickerResolution &r)
{
    const int32_t triplet = r.SixteenthTriplet;
    if (triplet > 0 && offset % triplet == 0)
        return offset;
    const int32_t sixteenth = std::max<int32_t>(1, r.Sixteenth);
    return int32_t(RoundDivHalfEven(offset, sixteenth) * sixteenth);
}

// Index of the first entry at or after the tick.
int FirstIndexFrom(TMidiCounterColl &notes, int32_t tick)
{
    TMidiCounter *entry = nullptr;
    int index = 0;
    if (notes.FindTick(tick, &entry, index) < 0)
        return notes.Count();
    return std::clamp(index, 0, notes.Count());
}

} // namespace

TPart *TScoreBase::PartOfBar(const TPrintTrackObject &track, int32_t tick) const
{
    if (!FSong || FViewMode == vkBandSheet || FViewMode == vkFixedStrip)
        return nullptr;
    TTrackHeader *header = FSong->Track(track.TrackNr);
    TPart *part = nullptr;
    int index = -1;
    if (!header || !header->PartAtTick(tick, &part, index))
        return nullptr;
    return part;
}

void TScoreBase::AnalyseVoice(TLineStaff &staff, TBarNoteObject &voice, TBarStructObject &flags,
                              TBarNoteObject *previous, int32_t layoutBar, const TLineBarFacts &facts,
                              int voiceClass, bool voiceFilter, bool lowerStaff)
{
    (void)previous;
    (void)layoutBar;
    const TPrintSectionData &ps = *MainSection();
    const TPrintTrackObject &pt = *staff.PrintTrack;
    const TTickerResolution &r = TickerResolution();
    TBarInfoObject &bar = *FBarInfo;
    flags.BeatRecords.fill(0);
    flags.GroupRecords.fill(0);
    flags.BarRecord = 0;
    flags.MeterWord = facts.MeterWord;
    voice.SetContext(0, ps.NBInBeam, facts.MeterWord, GridKindSixteenths, r.Sixteenth, &bar, &flags);
    voice.SetPositionTick(bar.StartTick);
    const bool single = pt.SingleNote;
    const int32_t start = bar.StartTick;
    const int32_t end = CheckedAdd(start, bar.Length);
    if (auto *notes = static_cast<TMidiCounterColl *>(voice.Kept)) {
        const int32_t partStart = voice.KeptInt;
        for (int i = FirstIndexFrom(*notes, start - partStart); i < notes->Count(); ++i) {
            const TMidiCounter *c = notes->Items(i);
            const int64_t songTick = int64_t(c->Tick) + partStart;
            if (songTick >= end)
                break;
            if (songTick < start)
                continue;
            const int32_t at = start + QuantiseOffset(int32_t(songTick - start), r);
            if (at >= end)
                continue;
            for (const TMidiMsg &m : c->Messages) {
                if (!IsNoteOn(m) || !VoiceMatchesFilter(m.GetVoice(FLayoutIndex), voiceClass, voiceFilter))
                    continue;
                int key = m.Data1;
                if (pt.KeyType == KeyTypeNoteMap) {
                    const uint8_t line = pt.NoteMapLine(key);
                    if (line == NoMapLine)
                        continue;
                    key = line;
                } else {
                    key += pt.AbsTrans;
                }
                if (key < 0 || key > HighestKey)
                    continue;
                const int64_t off = int64_t(NoteOffTick(*notes, i, m, c->Tick + 1)) + partStart;
                const int32_t close = int32_t(std::clamp<int64_t>(off, at + 1, end));
                voice.SetPositionTick(at);
                voice.AddNote(uint8_t(key), at, single, ps, FLayoutIndex, 0, 0, const_cast<TMidiMsg *>(&m));
                voice.CloseNotesAt(close, false, single, ps, 0, uint8_t(key), false, true);
            }
        }
    }
    voice.CloseAll(0, ps, single);
    voice.FillRestsTo(0, voice.BarEnd, ps);
    voice.BuildBeams(lowerStaff ? VoiceSlots / 2 : 0, voiceClass, ps, pt.KeyType, single, FLayoutIndex);
}
