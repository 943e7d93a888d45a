/*
 * Relates the slots of a sheet's bars to the beats of the song's meters. A meter gives the step
 * between chord beats, the step and the bar's length give the number of beats, and ChordSlotBeats
 * spreads the filled slots over that many. The lookup by beat and the count of chords left without
 * one both build on that placement. The sheet is only read here, so the placement is worked out
 * anew on each call.
 */
#include "styles/ChordSheetMeter.h"

#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "styles/ChordSheetScore.h"
#include "styles/TBandSong.h"

#include <algorithm>
#include <vector>

namespace {

struct TSheetKindMeter {
    uint8_t Kind;
    uint16_t Meter;
};
// Kinds 0 and 1 take every meter of four and of three beats; the others
// are the remaining meters of band styles.
constexpr TSheetKindMeter SheetKindMeters[] = {
    {SheetKind44, MakeMeter(4, 4)}, {SheetKind34, MakeMeter(3, 4)}, {2, MakeMeter(2, 4)}, {3, MakeMeter(5, 4)},
    {4, MakeMeter(6, 8)},           {6, MakeMeter(5, 8)},           {7, MakeMeter(7, 8)}, {8, MakeMeter(9, 8)},
};

constexpr int EighthDenominator = 8;

} // namespace

uint8_t SheetKindOfMeter(uint16_t meter)
{
    // The numerator decides before the table is searched, so the denominator is lost for these
    // two: 3/8 gives SheetKind34, which reads back as 3/4.
    if (MeterNumerator(meter) == 4)
        return SheetKind44;
    if (MeterNumerator(meter) == 3)
        return SheetKind34;
    for (const TSheetKindMeter &k : SheetKindMeters)
        if (k.Meter == meter)
            return k.Kind;
    return SheetKind44;
}

uint16_t MeterOfSheetKind(uint8_t kind)
{
    for (const TSheetKindMeter &k : SheetKindMeters)
        if (k.Kind == kind)
            return k.Meter;
    return MakeMeter(4, 4);
}

int32_t ChordSlotStep(uint16_t meter, int32_t quarter)
{
    // With a quarter of 96 ticks, 6/8 steps by 144, while 7/8 keeps 96 because 7 is not divisible
    // by 3.
    const bool compound = MeterDenominator(meter) == EighthDenominator && MeterNumerator(meter) % 3 == 0;
    return compound ? quarter * 3 / 2 : quarter;
}

int32_t ChordSlotStepAt(const TTaktArtListe &meters, int32_t tick, int32_t quarter)
{
    const TTaktArtFeld *region = LastItemAtOrBeforeTick(meters, tick);
    return ChordSlotStep(region ? region->Meter() : DefaultMeter, quarter);
}

int ChordSlotsInBar(int32_t barTicks, int32_t step)
{
    if (step <= 0 || barTicks <= 0)
        return 0;
    // Rounds up, so a last beat cut short still counts. With a step of 96, a 5/8 bar of 240 ticks
    // holds (240 + 95) / 96 = 3 slots; a 5/4 bar would hold 5 and is cut to four.
    return int(std::min<int32_t>(ChordSlotsPerBar, (barTicks + step - 1) / step));
}

TSlotBeats ChordSlotBeats(const TBandBar &bar, int beats)
{
    TSlotBeats placed;
    placed.fill(-1);
    beats = std::clamp(beats, 0, ChordSlotsPerBar);
    std::vector<int> filled;
    for (int s = 0; s < ChordSlotsPerBar; ++s)
        if (!bar.Slots[std::size_t(s)].ChordName.empty())
            filled.push_back(s);
    const int heard = std::min(int(filled.size()), beats);
    // Each chord on its own beat, or as late as the chords after it leave
    // room for, and after the chord before it.
    int previous = -1;
    for (int j = 0; j < heard; ++j) {
        const int s = filled[std::size_t(j)];
        // beats - heard + j is the latest beat that leaves one for each chord still to come. Slots
        // 0, 2 and 3 in three beats land on 0, 1 and 2: slot 2 gives way so that slot 3 finds
        // room. Slots 0 and 3 alone land on 0 and 2.
        previous = std::max(previous + 1, std::min(s, beats - heard + j));
        placed[std::size_t(s)] = previous;
    }
    return placed;
}

int ChordSlotOfBeat(const TBandBar &bar, int beats, int beat)
{
    const TSlotBeats placed = ChordSlotBeats(bar, beats);
    for (int s = 0; s < ChordSlotsPerBar; ++s)
        if (placed[std::size_t(s)] == beat)
            return s;
    // No chord stands on this beat. The result is used as a slot index, so a beat outside 0 to 3
    // falls back to slot 0.
    return beat >= 0 && beat < ChordSlotsPerBar ? beat : 0;
}

int ChordBeatsOfBar(const TTaktArtListe &meters, int32_t bar, int32_t quarter)
{
    const int32_t step = ChordSlotStepAt(meters, meters.BarToTick(bar), quarter);
    return ChordSlotsInBar(meters.GetBarLengthTicks(bar), step);
}

int ChordsWithoutBeat(TTapeSong &song)
{
    const TBandSong *sheet = ChordSheetOf(song);
    if (!sheet)
        return 0;
    int count = 0;
    const int32_t quarter = TickerResolution().Quarter;
    for (int i = 0; i < sheet->Bars.Count(); ++i) {
        const TBandBar &bar = *sheet->Bars[i];
        // Bars are indexed from 0 in the sheet and from 1 in the song, hence i + 1.
        const TSlotBeats placed = ChordSlotBeats(bar, ChordBeatsOfBar(*song.TaktArtList, i + 1, quarter));
        // An empty slot also has -1, so the name is tested too. Four chords in a 2/4 bar add two
        // to the count.
        for (int s = 0; s < ChordSlotsPerBar; ++s)
            count += !bar.Slots[std::size_t(s)].ChordName.empty() && placed[std::size_t(s)] < 0;
    }
    return count;
}
