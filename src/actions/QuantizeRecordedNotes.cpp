#include "actions/QuantizeRecordedNotes.h"

#include "base/CheckedMath.h"
#include "song/TTickerResolution.h"

#include <algorithm>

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

class TQuantizer {
public:
    TQuantizer(TTapeSong &song, const TPart &part, TNoteCounterColl &target, const TQuantizeOptions &options)
        : FSong(song), FPart(part), FTarget(target), FOptions(options), FRes(TickerResolution())
    {}

    void Run(const std::vector<TNoteOn> &notes)
    {
        for (int i = int(notes.size()) - 1; i >= 0; --i)
            Place(notes, i);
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

    bool NextNoteOn(int32_t after, int32_t &tick, uint8_t &key)
    {
        TMidiMsg *m = nullptr;
        if (after == INT32_MAX || FTarget.FindMsgFrom(0x90, -1, after + 1, tick, &m) != 1)
            return false;
        key = m->Data1;
        return true;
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
        if (!NextNoteOn(start, next, nextKey))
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

    bool KeyStartsWithin(uint8_t key, int32_t from, int32_t to)
    {
        int32_t tick = 0;
        TMidiMsg *m = nullptr;
        return FTarget.FindMsgFromUpTo(0x90, key, from, to, tick, &m) == 1;
    }

    void Place(const std::vector<TNoteOn> &notes, int index)
    {
        const TNoteOn &n = notes[std::size_t(index)];
        const int32_t start = StartOf(notes, index);
        int32_t end = CheckedAdd(start, n.Length);
        if (FOptions.QuantizeLengths)
            end = QuantizedEnd(start, end);
        end = EndBeforeNext(start, end, n.Key);
        if (end <= start || KeyStartsWithin(n.Key, start, end))
            return;
        TMidiMsg *on = nullptr;
        FTarget.InsertNoteResolvingOverlap(start, end, nullptr, nullptr, false, 0, 0, n.OffVelocity, n.Velocity, n.Key,
                                           0x90, &on, nullptr);
        const bool wasShort = n.Length <= FRes.EighthTriplet;
        if (on && FOptions.QuantizeLengths && FOptions.Staccato && wasShort && end - start > FRes.EighthDotted)
            on->SetArticulation(0, StaccatoArticulation);
    }

    TTapeSong &FSong;
    const TPart &FPart;
    TNoteCounterColl &FTarget;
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
    TQuantizer(song, part, notes, options).Run(CollectNotes(recorded));
}
