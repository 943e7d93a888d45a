#include "song/TSongSchedule.h"

#include <algorithm>
#include <atomic>
#include <queue>
#include <utility>

namespace {

constexpr int MaxSplicedTracks = 8;
// The playing schedule and the one before it: enough for a build to find
// storage the engine no longer reads.
constexpr std::size_t MaxRetiredSchedules = 2;

bool IsNoteOff(const TMidiMsg &m)
{
    const uint8_t kind = m.Status & 0xF0;
    return kind == 0x80 || (kind == 0x90 && m.Data2 == 0);
}

bool IsChannelStatus(uint8_t status) { return status >= 0x80 && status < 0xF0; }

// F0 ... F7: an F0 is put in front when missing, the bytes end at the
// first F7, and an F7 is added when there is none.  Empty for no data.
std::vector<uint8_t> FramedSysex(const std::vector<uint8_t> &bytes)
{
    std::vector<uint8_t> out;
    if (bytes.empty())
        return out;
    out.reserve(bytes.size() + 2);
    if (bytes.front() != 0xF0)
        out.push_back(0xF0);
    for (uint8_t b : bytes) {
        if (!out.empty() && b == 0xF0 && out.size() > 1)
            break; // a second message start: the first one ends here
        out.push_back(b);
        if (b == 0xF7)
            return out;
    }
    out.push_back(0xF7);
    return out;
}

TScheduleEvent ShortEvent(int32_t tick, uint16_t track, uint8_t port, uint8_t status, uint8_t d1, uint8_t d2)
{
    TScheduleEvent e;
    e.Tick = tick;
    e.Track = track;
    e.Port = port;
    e.Size = uint8_t(ShortMsgLength(status));
    e.Data = {status, uint8_t(d1 & 0x7F), uint8_t(d2 & 0x7F)};
    return e;
}

// Room for the events of a build in storage taken over from an earlier
// schedule: an edit adds a few events, so a little more than asked keeps the
// next builds in the same storage instead of moving to fresh pages.
void ReserveEvents(std::vector<TScheduleEvent> &events, std::size_t count)
{
    if (events.capacity() < count)
        events.reserve(count + count / 16);
}

// A start that does not take the song's tempo: the held tempo plays from
// the start on, up to the song's next tempo change.  A change at the start
// itself is met at the start and holds.
void HoldTempoAtStart(const TPlayRecord &r, std::vector<TTempoPoint> &tempos)
{
    if (r.TrackCount == 0 || r.HeldTempo <= 0 || r.PlayStart <= 0)
        return;
    const auto at = std::lower_bound(tempos.begin(), tempos.end(), r.PlayStart,
                                     [](const TTempoPoint &p, int32_t tick) { return p.Tick < tick; });
    if (at != tempos.end() && at->Tick == r.PlayStart)
        return;
    tempos.insert(at, TTempoPoint{r.PlayStart, r.HeldTempo});
}

bool Before(const TScheduleEvent &a, const TScheduleEvent &b)
{
    return a.Tick != b.Tick ? a.Tick < b.Tick : a.Track < b.Track;
}

} // namespace

uint8_t TSongScheduleBuilder::TrackPort(const TTrackHeader &track, const TInstrLib *library)
{
    if (!library)
        return 0;
    const TOutDevice *device = track.Instrument ? library->FindOutDevice(track.Instrument->DeviceName) : nullptr;
    if (!device)
        device = library->GetDefaultOutDevice();
    if (!device || device->DevPort < 0 || device->DevPort > 255)
        return 0;
    return uint8_t(device->DevPort);
}

TTrackVolumeChanges TSongScheduleBuilder::TrackVolumeChanges(const TTapeSong &song, const TInstrLib *library)
{
    constexpr uint8_t DefaultVolumeController = 7;
    TTrackVolumeChanges changes{};
    for (int n = 1; n <= TrackSlotCount; ++n) {
        const TTrackHeader &t = *song.Track(n);
        TTrackVolumeChange &c = changes[size_t(n)];
        c.Controller = library ? t.ControllerNumberByName(*library, "Volume", DefaultVolumeController)
                               : DefaultVolumeController;
        // Far beyond any change that keeps a volume inside the range.
        constexpr int64_t Limit = 1000000;
        c.Percent = int32_t(std::clamp<int64_t>(int64_t(t.MasterVolumeChange) + t.TrackVolumeChange, -Limit, Limit));
    }
    return changes;
}

void TSongScheduleBuilder::ReadTrack(const TTrackHeader &track, int trackNr, const TInstrLib *library,
                                     TTrackEvents &out) const
{
    out.Events.clear();
    out.Sysex.clear();
    out.Valid = true;
    if ((track.Condition & NTC_None) || !track.PartList)
        return;
    const uint16_t nr = uint16_t(trackNr);
    const uint8_t port = TrackPort(track, library);
    const uint8_t channel = track.MidiChannel & 0x0F;
    const int32_t transpose = track.Transpose;
    size_t expected = 0;
    for (const auto &p : *track.PartList)
        expected += size_t(p->Notes->Count()) + size_t(p->Ctrls->Count()) + size_t(p->Sysex->Count());
    out.Events.reserve(expected + expected / 8);

    for (const auto &partPtr : *track.PartList) {
        const TPart &part = *partPtr;
        if (part.Condition == pcHidePart)
            continue;
        const int64_t base = part.PartStart;
        const int64_t end = part.PartEnd;
        std::array<int, 128> sounding{};
        const TSysexCounterColl &sysex = *part.Sysex;
        const TCtrlCounterColl &ctrls = *part.Ctrls;
        const TNoteCounterColl &notes = *part.Notes;
        // The entries are walked in list order, not looked up by index:
        // an index is found by halving over the list's blocks.
        int is = 0;
        auto ic = ctrls.begin(), in = notes.begin();
        const auto ctrlsEnd = ctrls.end(), notesEnd = notes.end();
        while (is < sysex.Count() || ic != ctrlsEnd || in != notesEnd) {
            if (is < sysex.Count() && !sysex.Items(is)) {
                ++is;
                continue;
            }
            const int64_t ts = is < sysex.Count() ? sysex.Items(is)->Tick : INT64_MAX;
            const int64_t tc = ic != ctrlsEnd ? ic->Tick : INT64_MAX;
            const int64_t tn = in != notesEnd ? in->Tick : INT64_MAX;
            if (ts <= tc && ts <= tn) {
                const int64_t at = base + ts;
                ++is;
                if (ts < 0 || at > end)
                    continue;
                std::vector<uint8_t> bytes = FramedSysex(sysex.Items(is - 1)->Msg.Bytes);
                if (bytes.size() < 2)
                    continue;
                TScheduleEvent e;
                e.Tick = int32_t(at);
                e.Track = nr;
                e.Port = port;
                e.Sysex = uint32_t(out.Sysex.size());
                out.Sysex.push_back(std::move(bytes));
                out.Events.push_back(e);
            } else if (tc <= tn) {
                const TMidiCounter &c = *ic++;
                const int64_t at = base + c.Tick;
                if (c.Tick < 0 || at > end)
                    continue;
                for (const TMidiMsg &m : c.Messages)
                    if (IsChannelStatus(m.Status))
                        out.Events.push_back(
                            ShortEvent(int32_t(at), nr, port, uint8_t((m.Status & 0xF0) | channel), m.Data1, m.Data2));
            } else {
                const TMidiCounter &c = *in++;
                if (c.Tick < 0)
                    continue;
                const int64_t at = base + c.Tick;
                // Note-offs first, so that a note repeated at this tick is
                // not cut by the end of the one before.
                for (int pass = 0; pass < 2; ++pass)
                    for (const TMidiMsg &m : c.Messages) {
                        if (!IsChannelStatus(m.Status) || IsNoteOff(m) != (pass == 0))
                            continue;
                        const uint8_t kind = m.Status & 0xF0;
                        int key = m.Data1 & 0x7F;
                        if (kind == 0x80 || kind == 0x90 || kind == 0xA0)
                            key += transpose;
                        if (key < 0 || key > 127)
                            continue;
                        int64_t when = at;
                        if (pass == 0) {
                            if (at > end) {
                                // Only a note sounding from inside the part ends after it.
                                if (sounding[size_t(key)] == 0)
                                    continue;
                                when = end + 1;
                            }
                            if (sounding[size_t(key)] > 0)
                                --sounding[size_t(key)];
                        } else {
                            if (at > end)
                                continue;
                            if (kind == 0x90)
                                ++sounding[size_t(key)];
                        }
                        if (when > INT32_MAX)
                            continue;
                        out.Events.push_back(
                            ShortEvent(int32_t(when), nr, port, uint8_t(kind | channel), uint8_t(key), m.Data2));
                    }
            }
        }
    }
    // Parts follow each other in time; overlapping parts of an imported
    // song need the sort.
    if (!std::is_sorted(out.Events.begin(), out.Events.end(),
                        [](const TScheduleEvent &a, const TScheduleEvent &b) { return a.Tick < b.Tick; }))
        std::stable_sort(out.Events.begin(), out.Events.end(),
                         [](const TScheduleEvent &a, const TScheduleEvent &b) { return a.Tick < b.Tick; });
}

void TSongScheduleBuilder::FillSongValues(const TTapeSong &song, const TInstrLib *library,
                                          const TMetronomeSetup &metronome, TPlaySchedule &s) const
{
    s.TicksPerQuarter = song.ppQTickerRes;

    s.Tempos.clear();
    const TGlobalCtrlColl &tempos = *song.GlobalCtrlColl;
    if (tempos.Count() == 0 || tempos.Items(0)->Tick > 0)
        s.Tempos.push_back({0, double(song.MasterTempo > 0 ? song.MasterTempo : 120)});
    for (const TMidiCounter &c : tempos)
        for (const TMidiMsg &m : c.Messages)
            if (m.Status == TGlobalCtrlColl::TempoStatus && m.Flags > 0)
                s.Tempos.push_back({c.Tick, double(m.Flags)});

    HoldTempoAtStart(song.ViewBlock, s.Tempos);

    s.Meters.clear();
    for (const auto &f : *song.TaktArtList)
        s.Meters.push_back({f->beginC, f->Numerator, f->Denominator});

    const TPlayRecord &r = song.ViewBlock;
    if (r.TrackCount == 0) {
        s.PlayStart = 0;
        s.PlayEnd = song.GetSongEnd();
        s.LoopStart = s.LoopEnd = s.LoopMode = 0;
        s.RecordStart = NoTick;
        s.RecordEnd = EngineOpenRecordEnd;
    } else {
        s.PlayStart = r.PlayStart;
        s.PlayEnd = r.PlayEnd;
        s.LoopStart = r.LoopStart;
        s.LoopEnd = r.LoopEnd;
        s.LoopMode = r.LoopMode;
        s.RecordStart = r.RecordStart;
        s.RecordEnd = r.RecordEnd;
    }
    s.TrackCondition.fill(0);
    for (int n = 1; n <= TrackSlotCount; ++n)
        s.TrackCondition[size_t(n)] = song.Track(n)->Condition;
    s.VolumeChanges = TrackVolumeChanges(song, library);
    s.Activity = song.Activities.get();
    s.Metronome = metronome;
}

void TSongScheduleBuilder::CollectSysex(TPlaySchedule &s, std::array<uint32_t, 65> &offsets) const
{
    s.SysexBlocks.clear();
    offsets.fill(0);
    for (int n = 1; n <= TrackSlotCount; ++n) {
        offsets[size_t(n)] = uint32_t(s.SysexBlocks.size());
        for (const auto &b : FTracks[size_t(n)].Sysex)
            s.SysexBlocks.push_back(b);
    }
}

namespace {

// Orders the events by tick, keeping the order of equal ticks: a least
// significant digit radix sort over the tick's distance from the earliest,
// 16 bits a pass.  A song's ticks span one pass, rarely two; a comparison
// merge of 64 tracks cost six unpredictable branches an event.  The buffer
// and the bucket counts are the caller's, kept from sort to sort: each
// element of them is written before it is read.
void StableSortByTick(std::vector<TScheduleEvent> &events, std::vector<TScheduleEvent> &buffer,
                      std::vector<uint32_t> &starts)
{
    if (events.size() < 2)
        return;
    int32_t low = events.front().Tick, high = low;
    for (const TScheduleEvent &e : events) {
        low = std::min(low, e.Tick);
        high = std::max(high, e.Tick);
    }
    const uint32_t span = uint32_t(int64_t(high) - low);
    constexpr int DigitBits = 16;
    constexpr size_t Buckets = size_t(1) << DigitBits;
    buffer.resize(events.size());
    starts.resize(Buckets);
    for (int shift = 0; shift < 32 && (shift == 0 || (span >> shift) != 0); shift += DigitBits) {
        auto digit = [&](const TScheduleEvent &e) {
            return size_t((uint32_t(int64_t(e.Tick) - low) >> shift) & (Buckets - 1));
        };
        std::fill(starts.begin(), starts.end(), 0u);
        for (const TScheduleEvent &e : events)
            ++starts[digit(e)];
        uint32_t sum = 0;
        for (uint32_t &c : starts)
            sum += std::exchange(c, sum);
        for (const TScheduleEvent &e : events)
            buffer[starts[digit(e)]++] = e;
        events.swap(buffer);
    }
}

} // namespace

// Tracks go in by number, then one stable sort by tick orders the whole by
// tick, then track.
void TSongScheduleBuilder::MergeAll(TPlaySchedule &s)
{
    size_t total = 0;
    for (int n = 1; n <= TrackSlotCount; ++n)
        total += FTracks[size_t(n)].Events.size();
    s.Events.clear();
    ReserveEvents(s.Events, total);
    uint32_t sysexOffset = 0;
    for (int n = 1; n <= TrackSlotCount; ++n) {
        const TTrackEvents &track = FTracks[size_t(n)];
        for (TScheduleEvent e : track.Events) {
            if (e.Sysex != NoSysexBlock)
                e.Sysex += sysexOffset;
            s.Events.push_back(e);
        }
        sysexOffset += uint32_t(track.Sysex.size());
    }
    StableSortByTick(s.Events, FSortBuffer, FSortBuckets);
}

void TSongScheduleBuilder::Splice(const TPlaySchedule &previous, const std::vector<int> &changed,
                                  TPlaySchedule &s) const
{
    std::array<bool, 65> isChanged{};
    size_t total = previous.Events.size();
    for (int n : changed) {
        isChanged[size_t(n)] = true;
        total += FTracks[size_t(n)].Events.size();
    }
    s.Events.clear();
    ReserveEvents(s.Events, total);
    std::array<uint32_t, 65> offsets{};
    uint32_t next = 0;
    for (int n = 1; n <= TrackSlotCount; ++n) {
        offsets[size_t(n)] = next;
        next += uint32_t(FTracks[size_t(n)].Sysex.size());
    }
    // The changed tracks' events, merged by (tick, track), go in between
    // the kept events of the previous schedule.
    std::vector<size_t> pos(changed.size(), 0);
    auto nextChanged = [&]() -> const TScheduleEvent * {
        const TScheduleEvent *best = nullptr;
        for (size_t k = 0; k < changed.size(); ++k) {
            const auto &ev = FTracks[size_t(changed[k])].Events;
            if (pos[k] < ev.size() && (!best || Before(ev[pos[k]], *best)))
                best = &ev[pos[k]];
        }
        return best;
    };
    auto emit = [&](const TScheduleEvent &ev) {
        TScheduleEvent e = ev;
        if (e.Sysex != NoSysexBlock)
            e.Sysex += offsets[e.Track];
        s.Events.push_back(e);
        for (size_t k = 0; k < changed.size(); ++k)
            if (changed[k] == ev.Track) {
                ++pos[k];
                break;
            }
    };
    const TScheduleEvent *pending = nextChanged();
    for (const TScheduleEvent &old : previous.Events) {
        if (isChanged[old.Track])
            continue;
        while (pending && Before(*pending, old)) {
            emit(*pending);
            pending = nextChanged();
        }
        TScheduleEvent e = old;
        if (e.Sysex != NoSysexBlock)
            e.Sysex = e.Sysex - FSysexOffsets[e.Track] + offsets[e.Track];
        s.Events.push_back(e);
    }
    while (pending) {
        emit(*pending);
        pending = nextChanged();
    }
}

std::shared_ptr<TPlaySchedule> TSongScheduleBuilder::Build(const TTapeSong &song, const TInstrLib *library,
                                                           const TMetronomeSetup &metronome)
{
    AllTracksChanged();
    return Rebuild(song, library, metronome);
}

void TSongScheduleBuilder::TrackChanged(int trackNr)
{
    if (TTapeSong::ValidTrack(trackNr))
        FTracks[size_t(trackNr)].Valid = false;
}

void TSongScheduleBuilder::AllTracksChanged()
{
    for (auto &t : FTracks)
        t.Valid = false;
    Retire(std::move(FPrevious));
}

std::shared_ptr<TPlaySchedule> TSongScheduleBuilder::NewSchedule()
{
    for (auto it = FRetired.begin(); it != FRetired.end(); ++it) {
        if (it->use_count() != 1)
            continue;
        // The engine's thread dropped its last reference: what it read
        // before that must be done before the storage is written again.
        std::atomic_thread_fence(std::memory_order_acquire);
        std::shared_ptr<TPlaySchedule> s = std::move(*it);
        FRetired.erase(it);
        std::vector<TScheduleEvent> events = std::move(s->Events);
        events.clear();
        *s = TPlaySchedule{};
        s->Events = std::move(events);
        return s;
    }
    return std::make_shared<TPlaySchedule>();
}

void TSongScheduleBuilder::Retire(std::shared_ptr<TPlaySchedule> schedule)
{
    if (!schedule)
        return;
    FRetired.push_back(std::move(schedule));
    if (FRetired.size() > MaxRetiredSchedules)
        FRetired.erase(FRetired.begin());
}

std::shared_ptr<TPlaySchedule> TSongScheduleBuilder::Rebuild(const TTapeSong &song, const TInstrLib *library,
                                                             const TMetronomeSetup &metronome)
{
    std::vector<int> changed;
    for (int n = 1; n <= TrackSlotCount; ++n)
        if (!FTracks[size_t(n)].Valid) {
            ReadTrack(*song.Track(n), n, library, FTracks[size_t(n)]);
            changed.push_back(n);
        }
    std::shared_ptr<TPlaySchedule> s = NewSchedule();
    FillSongValues(song, library, metronome, *s);
    std::array<uint32_t, 65> offsets{};
    CollectSysex(*s, offsets);
    if (!FPrevious || int(changed.size()) > MaxSplicedTracks)
        MergeAll(*s);
    else
        Splice(*FPrevious, changed, *s);
    FSysexOffsets = offsets;
    Retire(std::exchange(FPrevious, s));
    return s;
}
