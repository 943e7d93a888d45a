#include "actions/QuantizeRecordedNotes.h"

#include "base/CheckedMath.h"
#include "song/TTickerResolution.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

namespace {

constexpr uint8_t StaccatoArticulation = 3;

int32_t Snap(int32_t tick, int32_t value)
{
    return value <= 0 ? tick : CheckedMul(RoundHalfEven(double(tick) / value), value);
}

struct TNoteOn {
    int32_t Tick;
    uint8_t Key;
    uint8_t Velocity;
    uint8_t OffVelocity;
    int32_t Length;
};

// The note-ons of the copy with a note-off, in list order.
std::vector<TNoteOn> CollectNotes(TNoteCounterColl &copy)
{
    std::vector<TNoteOn> notes;
    const std::vector<TMidiCounterColl::TNoteOffLink> offs = copy.NoteOffsOfNoteOns();
    std::size_t n = 0;
    for (const TMidiCounter &entry : copy)
        for (const TMidiMsg &m : entry.Messages) {
            if (m.EventKind() != 0x90)
                continue;
            const TMidiCounterColl::TNoteOffLink &off = offs[n++];
            if (off.Msg)
                notes.push_back({entry.Tick, m.Data1, m.Data2, off.Msg->Data2, off.Tick - entry.Tick});
        }
    return notes;
}

// The list being built, one insert per placed note: the overlap rules of
// the note list settle every case.
class TListTarget {
public:
    explicit TListTarget(TNoteCounterColl &list) : FList(list) {}

    bool NextNoteOn(int32_t after, int32_t &tick, uint8_t &key)
    {
        TMidiMsg *m = nullptr;
        if (after == INT32_MAX || FList.FindMsgFrom(0x90, -1, after + 1, tick, &m) != 1)
            return false;
        key = m->Data1;
        return true;
    }

    bool KeyStartsWithin(uint8_t key, int32_t from, int32_t to)
    {
        int32_t tick = 0;
        TMidiMsg *m = nullptr;
        return FList.FindMsgFromUpTo(0x90, key, from, to, tick, &m) == 1;
    }

    bool Place(int32_t start, int32_t end, const TNoteOn &n, bool staccato)
    {
        TMidiMsg *on = nullptr;
        FList.InsertNoteResolvingOverlap(start, end, nullptr, nullptr, false, 0, 0, n.OffVelocity, n.Velocity, n.Key,
                                         0x90, &on, nullptr);
        if (on && staccato)
            on->SetArticulation(0, StaccatoArticulation);
        return true;
    }

private:
    TNoteCounterColl &FList;
};

// The placed notes kept aside and the list built once at the end.  The walk
// runs backwards in time, so with the inserts every note would go in near
// the front of the list, each after a search.  That holds while no placed
// note meets an earlier placed note of its key: then each insert only adds
// the note-on and the note-off, and the list is the placed notes' events in
// the order of the inserts.  A note that would meet one gives up (Place
// returns false), and the caller places the notes into the list instead.
class TPlacedNotes {
public:
    bool NextNoteOn(int32_t after, int32_t &tick, uint8_t &key) const
    {
        if (after == INT32_MAX)
            return false;
        // The latest of the later starts is the first one after the tick.
        const auto later =
            std::partition_point(FStarts.begin(), FStarts.end(), [&](const TStart &s) { return s.Tick > after; });
        if (later == FStarts.begin())
            return false;
        tick = std::prev(later)->Tick;
        key = std::prev(later)->TopKey;
        return true;
    }

    bool KeyStartsWithin(uint8_t key, int32_t from, int32_t to) const
    {
        const std::vector<int32_t> &starts = FKeyStarts[key];
        const auto first = std::partition_point(starts.begin(), starts.end(), [&](int32_t s) { return s > to; });
        return first != starts.end() && *first >= from;
    }

    bool Place(int32_t start, int32_t end, const TNoteOn &n, bool staccato)
    {
        // Every placed note of the key starts later than this one ends (the
        // quantiser has checked its range): nothing of the key lies before.
        std::vector<int32_t> &starts = FKeyStarts[n.Key];
        if (!starts.empty() && starts.back() < start)
            return false;
        starts.push_back(start);
        AddStart(start, n.Key);
        FNotes.push_back({start, end, n.Key, n.Velocity, n.OffVelocity, staccato});
        return true;
    }

    void BuildInto(TNoteCounterColl &list) const;

private:
    struct TPlaced {
        int32_t Start, End;
        uint8_t Key, Velocity, OffVelocity;
        bool Staccato;
    };
    // A tick holding note-ons, and the highest key among them: a tick's
    // messages stand in descending key order, so a search for the next
    // note-on finds that one.
    struct TStart {
        int32_t Tick;
        uint8_t TopKey;
    };

    void AddStart(int32_t tick, uint8_t key)
    {
        // Descending ticks; the walk mostly appends.
        const auto at =
            std::partition_point(FStarts.begin(), FStarts.end(), [&](const TStart &s) { return s.Tick > tick; });
        if (at != FStarts.end() && at->Tick == tick)
            at->TopKey = std::max(at->TopKey, key);
        else
            FStarts.insert(at, {tick, key});
    }

    std::vector<TPlaced> FNotes;
    std::vector<TStart> FStarts;
    // Per key its placed starts, descending.
    std::array<std::vector<int32_t>, 256> FKeyStarts;
};

void TPlacedNotes::BuildInto(TNoteCounterColl &list) const
{
    // The inserts put each note's note-on and then its note-off; their
    // events in tick order, the inserts' order kept within a tick, go to
    // the end of the list as the inserts would have put them.  An event is
    // sorted by its tick (made unsigned in order) and then by its number:
    // twice the note's, plus one for its note-off.
    auto key = [](int32_t tick, std::size_t made) {
        return uint64_t(uint32_t(tick) ^ 0x80000000u) << 32 | uint64_t(made);
    };
    std::vector<uint64_t> events;
    events.reserve(2 * FNotes.size());
    // The walk placed the notes mostly backwards in time.
    for (std::size_t i = FNotes.size(); i-- > 0;) {
        events.push_back(key(FNotes[i].End, 2 * i + 1));
        events.push_back(key(FNotes[i].Start, 2 * i));
    }
    std::sort(events.begin(), events.end());
    list.Reserve(events.size());
    for (const uint64_t event : events) {
        const std::size_t made = std::size_t(event & 0xFFFFFFFFu);
        const TPlaced &p = FNotes[made / 2];
        if (made % 2 == 1) {
            list.InsertEvent(p.End, 0x80, p.Key, p.OffVelocity);
            continue;
        }
        TMidiCounter *entry = list.InsertEvent(p.Start, 0x90, p.Key, p.Velocity);
        int index = 0;
        TMidiMsg *on = nullptr;
        if (p.Staccato && entry->Messages.FindMsg(0x90, p.Key, p.Velocity, index, &on) == 1)
            on->SetArticulation(0, StaccatoArticulation);
    }
}

template <class TTarget>
class TQuantizer {
public:
    TQuantizer(TTapeSong &song, const TPart &part, TTarget &target, const TQuantizeOptions &options)
        : FSong(song), FPart(part), FTarget(target), FOptions(options), FRes(TickerResolution())
    {}

    // False when the target gave up on a note.
    bool Run(const std::vector<TNoteOn> &notes)
    {
        for (int i = int(notes.size()) - 1; i >= 0; --i)
            if (!Place(notes, i))
                return false;
        return true;
    }

private:
    int32_t StartOf(const std::vector<TNoteOn> &notes, int index)
    {
        const int32_t tick = notes[std::size_t(index)].Tick;
        if (FOptions.Grid == 1)
            return Snap(tick, FRes.Sixteenth);
        if (FOptions.Grid == 2)
            return Snap(tick, FRes.EighthTriplet);
        if (FOptions.Grid != 0)
            return Snap(tick, FRes.Quarter);
        if (!FOptions.AutoTriplets)
            return Snap(tick, FRes.Eighth);
        return TripletStart(notes, index);
    }

    // A quarter whose notes snap to its first, second and third eighth
    // triplet is played in triplets; the walk runs backwards in time, so the
    // quarter is recognised at its last note.
    int32_t TripletStart(const std::vector<TNoteOn> &notes, int index)
    {
        const int32_t tick = notes[std::size_t(index)].Tick;
        const int32_t et = FRes.EighthTriplet;
        const int32_t q = tick / FRes.Quarter * FRes.Quarter;
        const int32_t r = Snap(tick, et);
        if (q < FTripletQuarter && r != FTripletQuarter) {
            FRecognised = false;
            if (r == q + 2 * et) {
                FTripletQuarter = q;
                bool first = false, second = false;
                for (int j = index - 1; j >= 0; --j) {
                    if (notes[std::size_t(j)].Tick > tick - 1)
                        continue;
                    const int32_t s = Snap(notes[std::size_t(j)].Tick, et);
                    if (s < q)
                        break;
                    first = first || s == q;
                    second = second || s == q + et;
                }
                FRecognised = first && second;
            }
        }
        return FRecognised && r >= q ? r : Snap(tick, FRes.Eighth);
    }

    int32_t BeatAt(int32_t start) const
    {
        const int32_t bar = FSong.TaktArtList->TickToBar(CheckedAdd(FPart.PartStart, start));
        uint16_t meter = 0;
        int32_t barTick = 0;
        FSong.TaktArtList->GetBarMeterAndTick(bar, meter, barTick);
        const int32_t denominator = std::max<int32_t>(MeterDenominator(meter), 1);
        return FRes.Whole / denominator;
    }

    int32_t QuantizedEnd(int32_t start, int32_t end) const
    {
        const int32_t value = FOptions.FineLengthGrid != 0 ? FRes.Eighth : FRes.Quarter;
        int32_t snapped = Snap(end, value);
        if (snapped <= start)
            snapped = CheckedAdd(snapped, value);
        return snapped - QuantizeGap;
    }

    int32_t EndBeforeNext(int32_t start, int32_t end, uint8_t key)
    {
        int32_t next = 0;
        uint8_t nextKey = 0;
        if (!FTarget.NextNoteOn(start, next, nextKey))
            return end;
        const int32_t closed = start + std::max(3, next - start - QuantizeGap);
        if (!FOptions.QuantizeLengths)
            return nextKey == key && next < end ? next - QuantizeGap : end;
        if ((next < end && nextKey == key) || FOptions.CloseGaps)
            return closed;
        if (FOptions.FineLengthGrid != 0)
            return next < start + BeatAt(start) ? closed : end;
        const int32_t beat = BeatAt(start);
        if (start % beat == 0 && next % beat != 0 && next == end + FRes.Eighth + QuantizeGap)
            return end + FRes.Eighth;
        return end;
    }

    bool Place(const std::vector<TNoteOn> &notes, int index)
    {
        const TNoteOn &n = notes[std::size_t(index)];
        const int32_t start = StartOf(notes, index);
        int32_t end = CheckedAdd(start, n.Length);
        if (FOptions.QuantizeLengths)
            end = QuantizedEnd(start, end);
        end = EndBeforeNext(start, end, n.Key);
        if (end <= start || FTarget.KeyStartsWithin(n.Key, start, end))
            return true;
        const bool wasShort = n.Length <= FRes.EighthTriplet;
        const bool staccato =
            FOptions.QuantizeLengths && FOptions.Staccato && wasShort && end - start > FRes.EighthDotted;
        return FTarget.Place(start, end, n, staccato);
    }

    TTapeSong &FSong;
    const TPart &FPart;
    TTarget &FTarget;
    const TQuantizeOptions &FOptions;
    const TTickerResolution &FRes;
    int32_t FTripletQuarter = 1658880000;
    bool FRecognised = false;
};

} // namespace

void QuantizeRecordedNotes(TTapeSong &song, const TPart &part, TNoteCounterColl &notes, const TQuantizeOptions &options)
{
    // The notes are read once into values; the list is rebuilt from them.
    TNoteCounterColl recorded(std::move(notes));
    notes = TNoteCounterColl();
    const std::vector<TNoteOn> collected = CollectNotes(recorded);
    TPlacedNotes placed;
    bool built = false;
    try {
        built = TQuantizer(song, part, placed, options).Run(collected);
    } catch (...) {
        // What the inserts would have left.
        placed.BuildInto(notes);
        throw;
    }
    if (built) {
        placed.BuildInto(notes);
        return;
    }
    TListTarget list(notes);
    TQuantizer(song, part, list, options).Run(collected);
}

void QuantizeRecordedNotesByInserts(TTapeSong &song, const TPart &part, TNoteCounterColl &notes,
                                    const TQuantizeOptions &options)
{
    TNoteCounterColl recorded(std::move(notes));
    notes = TNoteCounterColl();
    TListTarget list(notes);
    TQuantizer(song, part, list, options).Run(CollectNotes(recorded));
}
