#include "styles/ChordSheetMeter.h"

#include "song/TTaktArtListe.h"
#include "song/TTapeSong.h"
#include "song/TTickerResolution.h"
#include "styles/BandBarActions.h"
#include "styles/ChordSheetScore.h"
#include "styles/TBandClip.h"
#include "styles/TBandSong.h"

#include <algorithm>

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

// A chord of the sheet at its time.
struct TTimedChord {
    int32_t Tick;
    const TChordData *Chord;
};

int32_t BarStart(const TTaktArtListe &meters, int32_t bar) { return meters.BarToTick(bar); }

int32_t BarLength(const TTaktArtListe &meters, int32_t bar) { return meters.GetBarLengthTicks(bar); }

// The 1-based bar of the meters that holds the tick.
int32_t BarAt(const TTaktArtListe &meters, int32_t tick)
{
    int32_t bar = 1, start = 0;
    meters.TickToBarStart(tick, bar, start);
    return std::max(1, bar);
}

class TRebar {
public:
    TRebar(const TBandSong &sheet, const TTaktArtListe &oldMeters, const TTaktArtListe &newMeters, int32_t quarter)
        : FSheet(sheet), FOld(oldMeters), FNew(newMeters), FQuarter(quarter)
    {}

    TRebarredSheet Run()
    {
        const int32_t end = BarStart(FOld, FSheet.Bars.Count() + 1);
        const int32_t count = std::max(1, BarAt(FNew, end - 1));
        for (int32_t n = 1; n <= count; ++n)
            FResult.Bars.push_back(std::make_unique<TBandBar>(uint16_t(n), FSheet.SheetKind));
        // A new sheet marks its first bar; the marks come from the old one.
        FResult.Bars.front()->StartMarks = 0;
        for (int i = 0; i < FSheet.Bars.Count(); ++i)
            MoveMarks(*FSheet.Bars[i], i + 1);
        std::vector<TTimedChord> chords = TimedChords();
        for (std::size_t i = 0; i < chords.size(); ++i)
            Place(chords, i);
        return std::move(FResult);
    }

private:
    TBandBar &NewBar(int32_t tick)
    {
        const int32_t bar = std::min<int32_t>(BarAt(FNew, tick), int32_t(FResult.Bars.size()));
        return *FResult.Bars[std::size_t(bar - 1)];
    }

    void MoveMarks(const TBandBar &bar, int32_t number)
    {
        const int32_t start = BarStart(FOld, number);
        TBandBar &first = NewBar(start);
        first.StartMarks |= bar.StartMarks;
        if (bar.StartMarks)
            first.SectionNumber = bar.SectionNumber;
        NewBar(start + BarLength(FOld, number) - 1).EndMarks |= bar.EndMarks;
    }

    std::vector<TTimedChord> TimedChords() const
    {
        std::vector<TTimedChord> out;
        for (int i = 0; i < FSheet.Bars.Count(); ++i) {
            const int32_t start = BarStart(FOld, i + 1);
            const int32_t step = ChordSlotStepAt(FOld, start, FQuarter);
            const int slots = ChordSlotsInBar(BarLength(FOld, i + 1), step);
            for (int s = 0; s < slots; ++s)
                if (!FSheet.Bars[i]->Slots[std::size_t(s)].ChordName.empty())
                    out.push_back({start + s * step, &FSheet.Bars[i]->Slots[std::size_t(s)]});
        }
        return out;
    }

    // The slot that holds a tick exactly, or none.
    TChordData *SlotAt(int32_t tick)
    {
        const int32_t bar = BarAt(FNew, tick);
        if (bar > int32_t(FResult.Bars.size()))
            return nullptr;
        const int32_t offset = tick - BarStart(FNew, bar);
        const int32_t step = ChordSlotStepAt(FNew, tick, FQuarter);
        if (offset % step != 0 || offset / step >= ChordSlotsInBar(BarLength(FNew, bar), step))
            return nullptr;
        return &FResult.Bars[std::size_t(bar - 1)]->Slots[std::size_t(offset / step)];
    }

    static void Put(TChordData &slot, const TChordData &chord)
    {
        const uint8_t kind = slot.SlotKind;
        slot = chord;
        slot.SlotKind = kind;
    }

    void Place(const std::vector<TTimedChord> &chords, std::size_t i)
    {
        const TTimedChord &c = chords[i];
        if (TChordData *slot = SlotAt(c.Tick)) {
            Put(*slot, *c.Chord);
            return;
        }
        // No slot at its time: the last slot of its bar, where it still
        // sounds on its own beat, else the next bar's first, unless a chord
        // of its own stands there.
        const int32_t bar = BarAt(FNew, c.Tick);
        const int32_t step = ChordSlotStepAt(FNew, c.Tick, FQuarter);
        const int last = ChordSlotsInBar(BarLength(FNew, bar), step) - 1;
        const int32_t nextTick = BarStart(FNew, bar + 1);
        TChordData *target = last >= 0 ? SlotAt(BarStart(FNew, bar) + last * step) : nullptr;
        if (!target || !target->ChordName.empty()) {
            const auto later = std::find_if(chords.begin() + std::ptrdiff_t(i) + 1, chords.end(),
                                            [nextTick](const TTimedChord &o) { return o.Tick >= nextTick; });
            const bool ownChordThere = later != chords.end() && later->Tick == nextTick;
            target = ownChordThere ? nullptr : SlotAt(nextTick);
        }
        if (!target || !target->ChordName.empty()) {
            ++FResult.Dropped;
            return;
        }
        Put(*target, *c.Chord);
        ++FResult.Moved;
    }

    const TBandSong &FSheet;
    const TTaktArtListe &FOld;
    const TTaktArtListe &FNew;
    const int32_t FQuarter;
    TRebarredSheet FResult;
};

// The items of one step go on after those of another: one undo step.
void AppendSteps(TUndoBasisObject &first, std::unique_ptr<TUndoBasisObject> then)
{
    for (TUndoItem &item : then->Items)
        first.Items.push_back(std::move(item));
}

} // namespace

uint8_t SheetKindOfMeter(uint16_t meter)
{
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

std::unique_ptr<TTaktArtListe> CopyOfMeters(const TTaktArtListe &meters)
{
    auto copy = std::make_unique<TTaktArtListe>(TTaktArtListe::TEmpty{});
    for (const auto &field : meters)
        copy->Add(std::make_unique<TTaktArtFeld>(*field));
    return copy;
}

int32_t ChordSlotStep(uint16_t meter, int32_t quarter)
{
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
    return int(std::min<int32_t>(ChordSlotsPerBar, (barTicks + step - 1) / step));
}

TRebarredSheet RebarChordSheet(const TBandSong &sheet, const TTaktArtListe &oldMeters, const TTaktArtListe &newMeters,
                               int32_t quarter)
{
    if (sheet.Bars.Empty() || quarter <= 0)
        return {};
    return TRebar(sheet, oldMeters, newMeters, quarter).Run();
}

std::unique_ptr<TUndoBasisObject> DoRebarChordSheet(TTapeSong &song, const TTaktArtListe &oldMeters, int &moved,
                                                    int &dropped)
{
    moved = dropped = 0;
    TBandSong *sheet = ChordSheetOf(song);
    if (!sheet || sheet->Bars.Empty())
        return nullptr;
    TRebarredSheet rebarred = RebarChordSheet(*sheet, oldMeters, *song.TaktArtList, TickerResolution().Quarter);
    moved = rebarred.Moved;
    dropped = rebarred.Dropped;
    TBandClip bars;
    for (const auto &bar : rebarred.Bars)
        bars.AddBarCopy(*bar);
    auto step = DoInsertDeleteBandBars(song, BandBarsDelete, 1, sheet->Bars.Count());
    AppendSteps(*step, DoPasteBandBars(song, 1, 1, bars));
    // CreateCopy leaves the sections behind; the generator sets them again.
    return step;
}
