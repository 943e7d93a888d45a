/*
 * Collects a recording in three lists (notes, controllers, system exclusive), works out which
 * stretch of the song it covers and merges it into a part. The Add methods check the raw events
 * and count those they drop. Prepare then applies the latency, computes the song range and reduces
 * a multi-channel take to one channel. It must run before OverlapsContent and MergeInto, which
 * read the range it stores. Event ticks count from the recording's own start until MergeInto
 * shifts them to the part, while FFirst, FLast, FStartTick and FEndTick are song ticks.
 */
#include "actions/RecordedTake.h"

#include "actions/PartActions.h"
#include "actions/PartPasteActions.h"
#include "actions/PartRangeActions.h"
#include "actions/TrackActions.h"
#include "base/CheckedMath.h"
#include "devices/TInstrLib.h"
#include "song/TTickerResolution.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Bytes 0 to 2 hold status and two data bytes, byte 3 is not read, and bytes 4 to 7 hold the tick
// in the machine's byte order.
constexpr std::size_t PackedRecordSize = 8;
constexpr uint8_t NoteOff = 0x80;
constexpr uint8_t NoteOn = 0x90;
constexpr uint8_t ControlChange = 0xB0;
constexpr uint8_t ProgramChange = 0xC0;
constexpr uint8_t FirstSystemStatus = 0xF0;
constexpr uint8_t SysexStart = 0xF0;
constexpr uint8_t SysexEnd = 0xF7;
constexpr uint8_t DataLimit = 0x80;
constexpr uint8_t DefaultVolumeController = 7;
constexpr int SplitStaffKind = 1;
constexpr int32_t LowerVoiceLayoutPart = 0;
constexpr int32_t TrackSettingsText = 13271;

bool IsNoteStatus(uint8_t status) { return status >= NoteOff && status < 0xA0; }
// 0xA0 to 0xEF, so aftertouch, program changes and pitch bend count as controllers too.
bool IsControllerStatus(uint8_t status) { return status >= 0xA0 && status < FirstSystemStatus; }

// The size test comes first because front() and back() need a byte to read. F0 F7 with nothing
// between passes.
bool IsCompleteSysex(const std::vector<uint8_t> &bytes)
{
    if (bytes.size() < 2 || bytes.front() != SysexStart || bytes.back() != SysexEnd)
        return false;
    return std::all_of(bytes.begin() + 1, bytes.end() - 1, [](uint8_t b) { return b < DataLimit; });
}

// Every tick moves by delta; what would land below 0 lands on 0.  Entries
// are kept one per tick.
void ShiftClamped(TMidiCounterColl &list, int32_t delta)
{
    if (list.Empty() || delta == 0)
        return;
    std::vector<TMidiCounter> below;
    // Several entries may land on 0, so they are taken out first and merged there one by one. With
    // delta -10, ticks 3, 10 and 25 become 0, 0 and 15, the first two sharing one entry. The
    // 64-bit sum cannot overflow.
    while (!list.Empty() && int64_t(list.Items(0)->Tick) + delta <= 0)
        below.push_back(list.Extract(0));
    for (TMidiCounter &entry : list)
        entry.Tick = CheckedAdd(entry.Tick, delta);
    for (TMidiCounter &entry : below) {
        entry.Tick = 0;
        list.MergeCounter(std::move(entry));
    }
}

void ShiftClamped(TSysexCounterColl &list, int32_t delta)
{
    // Nothing is merged here: events that land on the same tick stay separate, and clamping keeps
    // their order.
    for (const auto &event : list)
        event->Tick = int32_t(std::clamp<int64_t>(int64_t(event->Tick) + delta, 0, NoTick));
}

// A record the checks passed.
struct TRecord {
    int32_t Tick;
    uint8_t Status, Data1, Data2;
};

// The packed engine records: those of a wrong status, a data byte of 128 or
// more, a tick below 0 or a status the filter (when given) leaves out are
// dropped and counted.
std::vector<TRecord> CheckedRecords(const std::vector<uint8_t> &packed, const TStatusSet *filter, bool notes,
                                    int &dropped)
{
    // A trailing piece shorter than a record is ignored and not counted as dropped: 20 bytes give
    // two records.
    const std::size_t count = packed.size() / PackedRecordSize;
    std::vector<TRecord> records;
    records.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t *r = packed.data() + i * PackedRecordSize;
        int32_t tick = 0;
        std::memcpy(&tick, r + 4, sizeof tick);
        const uint8_t status = r[0];
        const bool kindOk = notes ? IsNoteStatus(status) : IsControllerStatus(status);
        if (!kindOk || r[1] >= DataLimit || r[2] >= DataLimit || tick < 0 || (filter && !filter->Has(status))) {
            ++dropped;
            continue;
        }
        records.push_back({tick, status, r[1], r[2]});
    }
    return records;
}

// The note-ons PairNoteOffs makes when a note-off has no earlier note-on.
constexpr uint8_t UnpairedVelocity = 80;

// The events of a list that the inserts of the records in tick order would
// leave: per tick (an entry, a run of the list) a message equal to one held
// is dropped, the others go before the older ones of their key, after those
// of higher keys.  entryStarts gets the start of every run and the end.
std::vector<TRecord> EntriesOfRecords(const std::vector<TRecord> &records, std::vector<std::size_t> &entryStarts)
{
    std::vector<TRecord> held;
    held.reserve(records.size());
    entryStarts.clear();
    for (const TRecord &r : records) {
        if (held.empty() || held.back().Tick != r.Tick)
            entryStarts.push_back(held.size());
        // Only the run of the current tick is searched. This relies on the records being in tick
        // order, which AddNotes checks before calling.
        const auto first = held.begin() + std::ptrdiff_t(entryStarts.back());
        bool present = false;
        std::ptrdiff_t greater = 0;
        for (auto m = first; m != held.end(); ++m) {
            present = present || (m->Status == r.Status && m->Data1 == r.Data1 && m->Data2 == r.Data2);
            greater += m->Data1 > r.Data1;
        }
        // The run stays in descending key order, so the number of greater keys is the insert
        // position: key 62 into 64, 60 has one greater and goes between them.
        if (!present)
            held.insert(first + greater, r);
    }
    // The closing end lets run e be read as starts e to e + 1. Without records it is the sole
    // element, and PairEntries then makes no pass.
    entryStarts.push_back(held.size());
    return held;
}

// What PairNoteOffs makes of a list of those entries, put into the empty
// list: each note-off gets the last earlier note-on of its channel and key
// (the first of its entry), the pairs in tick order.
void PairEntries(const std::vector<TRecord> &held, const std::vector<std::size_t> &entryStarts, TNoteCounterColl &notes)
{
    struct TLastOn {
        int32_t Tick = 0;
        uint8_t Velocity = 0;
        bool Seen = false;
    };
    std::vector<std::array<TLastOn, 256>> lastOn(16);
    std::vector<TRecord> made;
    made.reserve(held.size());
    for (std::size_t e = 0; e + 1 < entryStarts.size(); ++e) {
        const std::size_t first = entryStarts[e], end = entryStarts[e + 1];
        const int32_t tick = held[first].Tick;
        // A note-off on tick 0 makes no pair, as no note can have started before it.
        if (tick > 0)
            for (std::size_t k = first; k < end; ++k) {
                const TRecord &off = held[k];
                if (TMidiMsg(off.Status, off.Data1, off.Data2).EventKind() != NoteOff)
                    continue;
                const uint8_t c = off.Status & 0x0F;
                const TLastOn &on = lastOn[c][off.Data1];
                // The note-on stays remembered after pairing, so a second note-off of the key
                // pairs with it again. A note-on without a later note-off never gets into the
                // result.
                made.push_back({on.Seen ? std::max(on.Tick, 0) : 0, uint8_t(NoteOn + c), off.Data1,
                                on.Seen ? on.Velocity : UnpairedVelocity});
                made.push_back({tick, uint8_t(NoteOff + c), off.Data1, off.Data2});
            }
        // Note-ons are remembered only after the tick's note-offs were paired, so a repeated key
        // closes its earlier note: note-ons at 0 and 96 with a note-off at 96 give the pair 0 to
        // 96. Going backwards leaves the first note-on of the entry as the one kept.
        for (std::size_t k = end; k-- > first;)
            if ((held[k].Status & 0xF0) == NoteOn)
                lastOn[held[k].Status & 0x0F][held[k].Data1] = {tick, held[k].Data2, true};
    }
    // Each pair was added at its note-off, so note-ons stand too late in the list. The sort must
    // be stable because the inserts depend on the order within a tick.
    std::stable_sort(made.begin(), made.end(), [](const TRecord &a, const TRecord &b) { return a.Tick < b.Tick; });
    notes.Reserve(made.size());
    for (const TRecord &m : made)
        notes.InsertEvent(m.Tick, m.Status, m.Data1, m.Data2);
}

} // namespace

void TRecordedTake::AddPacked(TMidiCounterColl &list, const std::vector<uint8_t> &packed, const TStatusSet *filter,
                              bool notes)
{
    const std::vector<TRecord> records = CheckedRecords(packed, filter, notes, FDropped);
    list.Reserve(list.Capacity() + records.size());
    for (const TRecord &r : records)
        list.InsertEvent(r.Tick, r.Status, r.Data1, r.Data2);
}

void TRecordedTake::AddNotes(const std::vector<uint8_t> &packed, const TStatusSet *filter)
{
    const std::vector<TRecord> records = CheckedRecords(packed, filter, true, FDropped);
    // The engine records in tick order: the pairs are then made straight
    // from the records, without a list that holds them unpaired first.
    const bool inOrder = std::is_sorted(records.begin(), records.end(),
                                        [](const TRecord &a, const TRecord &b) { return a.Tick < b.Tick; });
    // The direct way sees only the new records, so it is taken only while no notes are held.
    // Otherwise everything is inserted and paired as one list.
    if (FNotes->Empty() && inOrder) {
        std::vector<std::size_t> entryStarts;
        const std::vector<TRecord> held = EntriesOfRecords(records, entryStarts);
        PairEntries(held, entryStarts, *FNotes);
        return;
    }
    FNotes->Reserve(FNotes->Capacity() + records.size());
    for (const TRecord &r : records)
        FNotes->InsertEvent(r.Tick, r.Status, r.Data1, r.Data2);
    FNotes->PairNoteOffs();
}

void TRecordedTake::AddControllers(const std::vector<uint8_t> &packed, const TStatusSet *filter)
{
    AddPacked(*FCtrls, packed, filter, false);
}

void TRecordedTake::AddOther(const std::vector<TRecordedBytes> &events)
{
    for (const TRecordedBytes &event : events) {
        if (event.Tick < 0 || !IsCompleteSysex(event.Bytes)) {
            ++FDropped;
            continue;
        }
        FOther->InsertAt(event.Tick, TSysexMsg(event.Bytes.data(), event.Bytes.size()), false);
    }
}

bool TRecordedTake::Empty() const { return FNotes->Empty() && FCtrls->Empty() && FOther->Empty(); }

void TRecordedTake::Prepare(const TTapeSong &song, int32_t punchIn, const TTakeOptions &options)
{
    FPunchIn = punchIn;
    // Counted before NormalizeNoteStatus below, which takes the channels out of the notes.
    // Controllers decide only when there are no notes.
    int channels = FNotes->CountNoteChannels();
    if (channels == 0)
        channels = FCtrls->CountChannels();
    FMultiChannel = channels >= 2 || FNotes->HasVelocitySignature();

    // Shifting precedes the range computation, so the range describes the corrected ticks. At
    // 0.192 ticks per ms, 50 ms give 9.6, rounded to 10 ticks earlier. Only the tempo at the
    // song's start counts.
    if (options.Latency && options.LatencyMs > 0) {
        const double ticksPerMs = TickerResolution().TicksPerMs(song.TempoAtTick(0));
        const int32_t ticks = int32_t(RoundHalfEven(ticksPerMs * options.LatencyMs));
        ShiftClamped(*FNotes, -ticks);
        ShiftClamped(*FCtrls, -ticks);
        ShiftClamped(*FOther, -ticks);
    }

    int32_t first = NoTick, last = 0;
    if (!FNotes->Empty()) {
        first = std::min(first, FNotes->FirstTick());
        last = std::max(last, FNotes->LastTick());
    }
    if (!FCtrls->Empty()) {
        first = std::min(first, FCtrls->FirstTick());
        last = std::max(last, FCtrls->LastTick());
    }
    if (!FOther->Empty()) {
        first = std::min(first, FOther->FirstTick());
        last = std::max(last, FOther->LastTick());
    }
    // A take without events gets the range of a single tick, the origin.
    if (first == NoTick)
        first = 0;
    // Recorded tick t is song tick origin + t: with punch-in 385, tick 10 is song tick 394.
    const int32_t origin = CheckedSub(punchIn, int32_t(1));
    FFirst = CheckedAdd(origin, first);
    FLast = CheckedAdd(origin, last);
    const TTaktArtListe &meters = *song.TaktArtList;
    int32_t lastBar = 1, lastBarStart = 0;
    meters.TickToBarStart(FLast, lastBar, lastBarStart);
    // The meters count bars from 1.
    FEndTick = meters.BarToTick(lastBar + 1);
    FEndBar = lastBar;
    int32_t startBar = 1;
    FStartTick = meters.RoundTickToGrid(FFirst, false, startBar);
    // The start bar counts from 0 while FEndBar keeps the count from 1, so their difference is the
    // number of bars: bars 3 to 4 give 2 and 4.
    FStartBar = startBar - 1;

    FNotes->NormalizeNoteStatus();
    if (!FMultiChannel)
        return;
    // One channel is taken: the notes (all on channel 1 by now) and the
    // controllers of that channel, their status without the channel.
    int lowest = 16;
    for (const TMidiCounter &entry :
         FNotes->Empty() ? static_cast<TMidiCounterColl &>(*FCtrls) : static_cast<TMidiCounterColl &>(*FNotes))
        for (const TMidiMsg &m : entry.Messages)
            lowest = std::min(lowest, int(m.Status & 0x0F));
    // A take whose lists hold no messages falls back to channel 0.
    FChannel = lowest < 16 ? lowest : 0;
    // SetUpTrack compares whole status bytes with 0xB0 and 0xC0, so it depends on the channel
    // being removed here.
    auto taken = std::make_unique<TCtrlCounterColl>();
    for (const TMidiCounter &entry : *FCtrls)
        for (const TMidiMsg &m : entry.Messages)
            if ((m.Status & 0x0F) == FChannel)
                taken->InsertEvent(entry.Tick, uint8_t(m.Status & 0xF0), m.Data1, m.Data2);
    FCtrls = std::move(taken);
    // The notes still carry recorded ticks, so the origin is taken off the song tick.
    FNotes->RepairNotePairs(0, CheckedSub(FStartTick, origin), NoTick);
}

bool TRecordedTake::OverlapsContent(const TPart &part) const
{
    // The common range in part ticks, both ends included: a take of 500 to 900 over a part of 384
    // to 768 gives 116 to 384.
    const int32_t from = std::max(FFirst, part.PartStart) - part.PartStart;
    const int32_t to = std::min(FLast, part.PartEnd) - part.PartStart;
    if (to < from)
        return false;
    auto holds = [&](const TMidiCounterColl &list) {
        // Entries are in tick order, so if the first one from the start of the range lies past its
        // end, none lies inside.
        const int index = list.FirstAtOrAfter(from);
        return index < list.Count() && list.Items(index)->Tick <= to && !list.Items(index)->Messages.Empty();
    };
    return holds(*part.Notes) || holds(*part.Ctrls);
}

void TRecordedTake::ShiftToPart(int32_t delta)
{
    ShiftClamped(*FNotes, delta);
    ShiftClamped(*FCtrls, delta);
    ShiftClamped(*FOther, delta);
}

void TRecordedTake::GrowPartToLastEvent(TUndoBasisObject &step, TTapeSong &song, int trackNr, TPart &part)
{
    if (part.PartEnd >= FLast)
        return;
    const TTaktArtListe &meters = *song.TaktArtList;
    // Growth is in whole bars: a last event in bar 6 and a part end in bar 4 give 2.
    const int32_t bars = meters.TickToBar(FLast) - meters.TickToBar(part.PartEnd);
    if (bars > 0)
        DoPartResize(step, song, trackNr, bars, part);
}

void TRecordedTake::SetUpTrack(TUndoBasisObject &step, TTapeSong &song, int trackNr, const TInstrLib *library)
{
    TTrackHeader *track = song.Track(trackNr);
    if (!track)
        return;
    // The whole header: the volumes and the instrument change too.
    AddFullTrackHeaderUndo(step, TrackSettingsText, song, trackNr);
    const uint8_t volume =
        library ? track->ControllerNumberByName(*library, "Volume", DefaultVolumeController) : DefaultVolumeController;
    const TMidiMsg *volumeEvent = nullptr;
    const TMidiMsg *program = nullptr;
    // The first volume event and the first program change win; later ones do not affect the track
    // header.
    for (const TMidiCounter &entry : *FCtrls)
        for (const TMidiMsg &m : entry.Messages) {
            if (!volumeEvent && m.Status == ControlChange && m.Data1 == volume)
                volumeEvent = &m;
            if (!program && m.Status == ProgramChange)
                program = &m;
        }
    if (volumeEvent)
        track->HdrVolume = track->CurrentVolume = volumeEvent->Data2;
    track->MidiChannel = uint8_t(FChannel);
    // Without a library or an output device the instrument stays as it was, though the channel is
    // already set.
    if (program && library)
        if (const TOutDevice *device = track->GetOutDevice(*library))
            track->InstrumentFromBankSelect(program->Data1, *device, *library);
}

void TRecordedTake::MergeInto(TUndoBasisObject &step, TTapeSong &song, int trackNr, TPart &part, bool clear,
                              const TTakeOptions &options, const TInstrLib *library)
{
    const int32_t origin = CheckedSub(FPunchIn, int32_t(1));
    if (clear) {
        // Cleared before the part grows, so only the overlap with its old extent is touched. Both
        // ends count: 400 to 768 is 369 ticks.
        const int32_t start = std::max(FFirst, part.PartStart);
        const int32_t end = std::min(FLast, part.PartEnd);
        if (end >= start)
            DoPartRangeClear(step, song, trackNr, false, true, end - start + 1, start, part);
    }
    // Short notes go first, judged by their played lengths, since quantising may change those.
    if (options.RemoveShortNotes)
        FNotes->RemoveShortNotes(options.Short64ths);
    FNotes->RepairNotePairs(0, CheckedSub(FStartTick, origin), CheckedSub(FEndTick, origin));
    // Recorded tick t is part tick t - D with D = part start - P + 1.
    ShiftToPart(CheckedSub(origin, part.PartStart));
    // Quantising needs part ticks, since it adds the part start to find the meter, so it follows
    // the shift.
    if (options.Quantize)
        QuantizeRecordedNotes(song, part, *FNotes, options.QuantizeOptions);
    GrowPartToLastEvent(step, song, trackNr, part);
    TTrackHeader *track = song.Track(trackNr);
    // Voices are assigned after quantising, which rebuilds the notes from tick, key, velocities
    // and length and would lose them.
    if (track && track->TrackType == SplitStaffKind)
        FNotes->AssignVoicesBySplit(LowerVoiceLayoutPart, track->SplitKey);
    if (FMultiChannel)
        SetUpTrack(step, song, trackNr, library);
    DoReplacePartContent(step, song, trackNr, FOther.get(), FCtrls.get(), FNotes.get(), part);
    // Fresh lists leave the take empty, so Empty() holds, and keep the pointers valid for the
    // other methods, which use them unchecked.
    FNotes = std::make_unique<TNoteCounterColl>();
    FCtrls = std::make_unique<TCtrlCounterColl>();
    FOther = std::make_unique<TSysexCounterColl>();
}
