// A property fuzz of the bar analysis: a meter of the model with a grouping
// variant, beat flags, grids and note-layout rules, and random notes in four
// voices at 96 or 480 ticks per quarter.  Whatever the notes, the items stand
// in tick order inside the bar, no rest lies over another item, a piece tied
// out is followed by a piece of its key or ends at the bar end, and nothing
// but the range error is thrown.
#include "scorelayout/NoteTables.h"
#include "scorelayout/TBarNoteObject.h"

#include "base/QorErrors.h"
#include "song/TTickerResolution.h"

#include <cstdlib>
#include <memory>

namespace {

// Drives the bar analysis with a configuration and notes decoded from the input bytes, then aborts
// if the finished bar breaks a layout rule. The leading bytes choose resolution, meter, layout
// rules, grids and beat flags; the rest is consumed by four voices in turn, each with a bar object
// of its own. A voice adds and closes its notes, closes what is still open, fills rests and builds
// beams before Check looks at the result.
constexpr uint16_t Meters[] = {
    MeterWord(2, 2), MeterWord(3, 2), MeterWord(4, 2), MeterWord(1, 4), MeterWord(2, 4), MeterWord(3, 4),
    MeterWord(4, 4), MeterWord(5, 4), MeterWord(6, 4), MeterWord(7, 4), MeterWord(9, 4), MeterWord(11, 4),
    MeterWord(12, 4), MeterWord(3, 8), MeterWord(5, 8), MeterWord(6, 8), MeterWord(7, 8), MeterWord(9, 8),
    MeterWord(10, 8), MeterWord(12, 8),
};

class TBytesIn {
public:
    TBytesIn(const uint8_t *d, size_t n) : FData(d), FSize(n) {}
    // Past the end this yields 0, so a short input still gives a complete setup and a half-read
    // note; the note loop asks More to know when to stop.
    uint8_t Next() { return FPos < FSize ? FData[FPos++] : 0; }
    bool More() const { return FPos < FSize; }

private:
    const uint8_t *FData;
    size_t FSize;
    size_t FPos = 0;
};

void Check(const TBarNoteObject &bar)
{
    int32_t last = bar.BarStart;
    for (const auto &it : bar) {
        // EndTick is inclusive and BarEnd exclusive, so the last allowed EndTick is BarEnd - 1.
        // Equal start ticks are accepted, as in a chord.
        if (it->Tick < last || it->Tick < bar.BarStart || it->EndTick >= bar.BarEnd || it->EndTick < it->Tick)
            std::abort();
        last = it->Tick;
        if (it->IsRest())
            for (const auto &o : bar)
                if (o.get() != it.get() && o->Tick <= it->EndTick && it->Tick <= o->EndTick)
                    std::abort();
        // A tie that reaches the bar end continues in the next bar, so no partner is required
        // here. Otherwise any later note of the same key will do; it need not be adjacent.
        if (it->IsNote() && (it->Flags & nfTiedOut) && it->EndTick != bar.BarEnd - 1) {
            bool followed = false;
            for (const auto &o : bar)
                if (o->Key == it->Key && o->Tick > it->Tick && o->IsNote())
                    followed = true;
            if (!followed)
                std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TBytesIn in(data, size);
    const uint8_t setup = in.Next();
    // The resolution is shared state that outlives a call, so it is set for each input before
    // anything derives ticks from it.
    TickerResolution().SetResolution(setup & 1 ? 480 : 96);
    const TTickerResolution &r = TickerResolution();
    const uint16_t meter = Meters[(setup >> 1) % std::size(Meters)];
    const int variant = in.Next() % 7;
    const uint8_t rules = in.Next();
    const uint8_t rules2 = in.Next();
    TPrintSectionData ps;
    ps.SetDefaults();
    ps.NEasy = rules & 1;
    ps.NEasy_4M = rules & 2;
    ps.NEasy_P4O = rules & 4;
    ps.NEasy_Half = rules & 8;
    ps.NBInBeam = rules & 16;
    ps.NBInMid = rules & 32;
    ps.NBInStart = rules & 64;
    ps.NDouble = rules & 128;
    ps.NGroup = rules2 & 1;
    ps.NGroup_2B = rules2 & 2;
    ps.NSplit3 = rules2 & 4;
    ps.Auft = rules2 & 8;
    ps.Aufte = (rules2 >> 4) & 3;
    ps.Auftn = (rules2 >> 6) & 3;
    const int32_t startGrid = in.Next() & 1 ? r.ThirtySecond : r.Sixteenth;
    const int gridKind = in.Next() % 4;
    TBarInfoObject info(1 + (rules2 & 16 ? 0 : 1), 1);
    const int32_t barStart = 4 * r.Whole;
    try {
        info.InitBar(20, -9, 0, variant, false, false, -1, -1, meter, barStart, true, false, true, true);
    } catch (const ERangeError &) {
        return 0;
    }
    TBarStructObject flags;
    for (uint32_t &b : flags.BeatRecords)
        b = in.Next() | (uint32_t(in.Next()) << 8);
    flags.GroupRecords[0] = uint32_t(in.Next() & 0x20) << 8;
    flags.BarRecord = uint32_t(in.Next() & 0x40) << 8;
    const int32_t length = info.Length;
    for (int voice = 0; voice < 4; ++voice) {
        // Each voice works on a fresh copy, since the bar gets a non-const pointer and changes
        // made for one voice must not reach the next.
        TBarStructObject bs = flags;
        TBarNoteObject bar(nullptr, 1, barStart + length, 0, barStart);
        try {
            bar.SetContext(0, ps.NBInBeam, meter, gridKind, startGrid, &info, &bs);
            bar.SetPositionTick(barStart);
            for (int n = 0; n < 12 && in.More(); ++n) {
                const uint8_t key = uint8_t(10 + in.Next() % 50);
                // For a 384-tick bar at 96 ticks per quarter the start runs from 48 ticks before
                // the bar (byte 0) to 430 ticks after its start (byte 255), so notes beyond both
                // bar lines occur. AddNote gets the start clamped to the bar, but the closing tick
                // counts from the unclamped one and may lie before the bar.
                const int32_t start = barStart - r.Eighth + int32_t(in.Next()) * (length + r.Quarter) / 256;
                const int32_t len = 1 + int32_t(in.Next()) * length / 128;
                const uint8_t how = in.Next();
                bar.AddNote(key, std::max(start, barStart), how & 1, ps, 0, 0, 0, nullptr);
                bar.CloseNotesAt(start + len, how & 2, how & 1, ps, 0, key, how & 4, !(how & 8));
            }
            bar.CloseAll(0, ps, false);
            bar.FillRestsTo(0, bar.BarEnd, ps);
            bar.BuildBeams(0, 9 + voice, ps, 0, false, 0);
        } catch (const ERangeError &) {
            // A range error drops this voice without a check; any other exception leaves the
            // function and counts as a finding.
            continue;
        }
        Check(bar);
    }
    return 0;
}
