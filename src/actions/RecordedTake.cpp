#include "actions/RecordedTake.h"

#include "actions/PartActions.h"
#include "actions/PartPasteActions.h"
#include "actions/PartRangeActions.h"
#include "actions/TrackActions.h"
#include "base/CheckedMath.h"
#include "devices/TInstrLib.h"
#include "song/TTickerResolution.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t PackedRecordSize = 8;
constexpr uint8_t NoteOff = 0x80;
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
bool IsControllerStatus(uint8_t status) { return status >= 0xA0 && status < FirstSystemStatus; }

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
    for (const auto &event : list)
        event->Tick = int32_t(std::clamp<int64_t>(int64_t(event->Tick) + delta, 0, NoTick));
}

} // namespace

void TRecordedTake::AddPacked(TMidiCounterColl &list, const std::vector<uint8_t> &packed, const TStatusSet *filter,
                              bool notes)
{
    const std::size_t count = packed.size() / PackedRecordSize;
    list.Reserve(list.Capacity() + count);
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t *r = packed.data() + i * PackedRecordSize;
        int32_t tick = 0;
        std::memcpy(&tick, r + 4, sizeof tick);
        const uint8_t status = r[0];
        const bool kindOk = notes ? IsNoteStatus(status) : IsControllerStatus(status);
        if (!kindOk || r[1] >= DataLimit || r[2] >= DataLimit || tick < 0 || (filter && !filter->Has(status))) {
            ++FDropped;
            continue;
        }
        list.InsertEvent(tick, status, r[1], r[2]);
    }
}

void TRecordedTake::AddNotes(const std::vector<uint8_t> &packed, const TStatusSet *filter)
{
    AddPacked(*FNotes, packed, filter, true);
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
    int channels = FNotes->CountNoteChannels();
    if (channels == 0)
        channels = FCtrls->CountChannels();
    FMultiChannel = channels >= 2 || FNotes->HasVelocitySignature();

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
    if (first == NoTick)
        first = 0;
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
    FChannel = lowest < 16 ? lowest : 0;
    auto taken = std::make_unique<TCtrlCounterColl>();
    for (const TMidiCounter &entry : *FCtrls)
        for (const TMidiMsg &m : entry.Messages)
            if ((m.Status & 0x0F) == FChannel)
                taken->InsertEvent(entry.Tick, uint8_t(m.Status & 0xF0), m.Data1, m.Data2);
    FCtrls = std::move(taken);
    FNotes->RepairNotePairs(0, CheckedSub(FStartTick, origin), NoTick);
}

bool TRecordedTake::OverlapsContent(const TPart &part) const
{
    const int32_t from = std::max(FFirst, part.PartStart) - part.PartStart;
    const int32_t to = std::min(FLast, part.PartEnd) - part.PartStart;
    if (to < from)
        return false;
    auto holds = [&](const TMidiCounterColl &list) {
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
    if (program && library)
        if (const TOutDevice *device = track->GetOutDevice(*library))
            track->InstrumentFromBankSelect(program->Data1, *device, *library);
}

void TRecordedTake::MergeInto(TUndoBasisObject &step, TTapeSong &song, int trackNr, TPart &part, bool clear,
                              const TTakeOptions &options, const TInstrLib *library)
{
    const int32_t origin = CheckedSub(FPunchIn, int32_t(1));
    if (clear) {
        const int32_t start = std::max(FFirst, part.PartStart);
        const int32_t end = std::min(FLast, part.PartEnd);
        if (end >= start)
            DoPartRangeClear(step, song, trackNr, false, true, end - start + 1, start, part);
    }
    if (options.RemoveShortNotes)
        FNotes->RemoveShortNotes(options.Short64ths);
    FNotes->RepairNotePairs(0, CheckedSub(FStartTick, origin), CheckedSub(FEndTick, origin));
    // Recorded tick t is part tick t - D with D = part start - P + 1.
    ShiftToPart(CheckedSub(origin, part.PartStart));
    if (options.Quantize)
        QuantizeRecordedNotes(song, part, *FNotes, options.QuantizeOptions);
    GrowPartToLastEvent(step, song, trackNr, part);
    TTrackHeader *track = song.Track(trackNr);
    if (track && track->TrackType == SplitStaffKind)
        FNotes->AssignVoicesBySplit(LowerVoiceLayoutPart, track->SplitKey);
    if (FMultiChannel)
        SetUpTrack(step, song, trackNr, library);
    DoReplacePartContent(step, song, trackNr, FOther.get(), FCtrls.get(), FNotes.get(), part);
    FNotes = std::make_unique<TNoteCounterColl>();
    FCtrls = std::make_unique<TCtrlCounterColl>();
    FOther = std::make_unique<TSysexCounterColl>();
}
