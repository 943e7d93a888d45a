/*
 * Builds the notes and rests of one bar as a list ordered by tick and reads it back through an
 * iterator. SetContext has to bind a bar before notes come in. AddNote then quantises the start,
 * closes, trims or splits what still sounds there, inserts the note and fills the gap before it
 * with rests; CloseNotesAt and CloseAll give notes their ends, and FillRestsTo pads the tail. Much
 * of this reads the shared cursor (beat, group and unit length), which SetCursorInside moves, so
 * calls that move it cannot be reordered freely. An item's EndTick is its last sounding tick,
 * whereas BarEnd lies one past the bar.
 */
#include "scorelayout/TBarNoteObject.h"

#include "base/CheckedMath.h"
#include "scorelayout/NoteTables.h"
#include "scorelayout/TripletPlaces.h"
#include "song/TTickerResolution.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace {

// Every field of an item has its initial value in the class: no zeroing of
// the whole item first, as a value-initialising make_unique would do.
std::unique_ptr<TNoteItem> NewItem() { return std::unique_ptr<TNoteItem>(new TNoteItem); }

// The gridKind values SetContext knows. Any other number, 2 among them, gives a value grid of a
// sixteenth.
constexpr int ValueGridByMeter = 0;
constexpr int ValueGridEighth = 1;
constexpr int ValueGridThirtySecond = 3;

} // namespace

// Only the tick range and default grids are set up here; the bar info and bar structure come with
// SetContext.
TBarNoteObject::TBarNoteObject(void *kept, int32_t barNumber, int32_t endTick, int32_t keptInt, int32_t startTick)
    : BarNumber(barNumber), Kept(kept), KeptInt(keptInt), BarStart(startTick), BarEnd(endTick),
      FRes(&TickerResolution()), FDurations(&NoteDurations())
{
    const TTickerResolution &r = Res();
    // These grids hold until SetContext replaces them.
    StartGrid = EndGrid = ValueGrid = r.Sixteenth;
    TripletGrid = r.EighthTriplet;
    // A rest this short left over by a split note is not tied over.
    TieTolerance = r.ThirtySecond - 1;
    // An upbeat start equal to the bar start means that there is no upbeat; later code tests for
    // UpbeatStart > BarStart.
    UpbeatStart = BarStart;
    constexpr std::size_t TypicalItems = 16;
    Reserve(TypicalItems);
    ResetIterator();
}

// Binds the object to a bar and derives its grids. Both position caches are dropped here because
// they are recognised by the address of the bar info.
void TBarNoteObject::SetContext(uint8_t engineMode, bool nbInBeam, uint16_t meterWord, int gridKind, int32_t startGrid,
                                TBarInfoObject *barInfo, TBarStructObject *barStruct)
{
    const TTickerResolution &r = Res();
    BarInfo = barInfo;
    // A new bar may reuse the address of the last one's bar info.
    FPosInfo = nullptr;
    FRuns.Info = nullptr;
    BarStruct = barStruct;
    Mode1 = engineMode;
    Mode2 = nbInBeam;
    if (BarStruct)
        BarStruct->MeterWord = meterWord;
    // Ends share the start grid. Zero or a negative startGrid stands for a sixteenth.
    StartGrid = EndGrid = startGrid > 0 ? startGrid : r.Sixteenth;
    // By meter, 6/8 gives a value grid of an eighth, while 4/4 and 2/2 both give a quarter.
    switch (gridKind) {
    case ValueGridByMeter: ValueGrid = MeterDenominator(meterWord) == 8 ? r.Eighth : r.Quarter; break;
    case ValueGridEighth: ValueGrid = r.Eighth; break;
    case ValueGridThirtySecond: ValueGrid = r.ThirtySecond; break;
    default: ValueGrid = r.Sixteenth; break;
    }
    TripletGrid = r.EighthTriplet;
    TieTolerance = r.ThirtySecond - 1;
}

void TBarNoteObject::RaiseNoContext() { throw ERangeError("bar analysis without bar context"); }

// Finds the beat and group at an offset from the bar start and puts the answer into FPos[0]. The
// answer before it moves to FPos[1], so code that alternates between two offsets, such as a start
// and an end, costs a swap and no search.
void TBarNoteObject::LocatePosition(int32_t off)
{
    // This has to come before the cache test: SumRuns clears FPosInfo, and without that an entry
    // found in the old runs could still match.
    if (!RunsCurrent())
        SumRuns();
    if (FPosInfo == BarInfo && FPosSecond && FPos[1].Offset == off) {
        std::swap(FPos[0], FPos[1]);
        return;
    }
    // The sums are current here: no need to ask Runs() again.
    const TRunStarts &runs = FRuns;
    TPosition p;
    p.Offset = off;
    // Sums that overflowed cannot be searched. The bar info's own checked walk stops at the run
    // holding the offset, so an overflow in a later run does not disturb the beat and group
    // lookup.
    if (runs.Overflows) [[unlikely]] {
        p.Beat = BarInfo->BeatIndexAt(off);
        p.Group = BarInfo->GroupIndexAt(off);
        p.GroupOffset = BarInfo->GroupStartOffset(std::min(p.Group, MaxBeats));
    } else {
        p.Beat = RunAt(runs.Beats, runs.BeatRuns, runs.BeatsAscend, off);
        p.Group = RunAt(runs.Groups, runs.GroupRuns, runs.GroupsAscend, off);
        // An offset past the bar's runs has group MaxBeats. The starts have MaxBeats + 1 entries,
        // so this index is still valid and gives the end of the last run.
        p.GroupOffset = runs.Groups[std::size_t(std::min(p.Group, MaxBeats))];
    }
    // Has to be read before FPosInfo is set below: the entry moving to second place counts only if
    // it belonged to this same bar.
    FPosSecond = FPosInfo == BarInfo;
    FPos[1] = FPos[0];
    FPos[0] = p;
    FPosInfo = BarInfo;
}

namespace {

// The start of each run after the first from the run lengths; whether a
// start lies beyond 32 bits (the starts after it are of no use then), and
// whether no run is of negative length, so that the starts never go down.
struct TRunSums {
    bool Overflows = false;
    bool Ascending = true;
};

// Writes starts[1] onwards; starts[0] is not touched and has to be 0 already. Lengths 96, 96, 96
// followed by zeros give the starts 0, 96, 192, 288 and then 288 to the end.
TRunSums SumRunLengths(const std::array<int32_t, MaxBeats> &lengths, std::array<int32_t, MaxBeats + 1> &starts)
{
    TRunSums sums;
    int32_t sum = 0;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        // On overflow the builtin still stores the wrapped sum, so the loop goes on without
        // undefined behaviour and the flag tells that the starts cannot be used.
        sums.Overflows |= __builtin_add_overflow(sum, lengths[i], &sum);
        starts[i + 1] = sum;
        sums.Ascending &= lengths[i] >= 0;
    }
    return sums;
}

} // namespace

// Adds up the beat and group lengths of the current bar info once, so that later lookups need not
// walk them again. It is const since it only refreshes cached values.
void TBarNoteObject::SumRuns() const
{
    const TBarInfoObject &info = *BarInfo;
    FRuns.Info = BarInfo;
    FRuns.Length = info.Length;
    FRuns.LastBeat = info.LastBeat;
    FRuns.LastGroup = info.LastGroup;
    const TRunSums beats = SumRunLengths(info.Beats, FRuns.Beats);
    const TRunSums groups = SumRunLengths(info.Groups, FRuns.Groups);
    // One flag serves both lists because LocatePosition takes the same path for the beat and the
    // group.
    FRuns.Overflows = beats.Overflows || groups.Overflows;
    FRuns.BeatsAscend = beats.Ascending;
    FRuns.GroupsAscend = groups.Ascending;
    FRuns.BeatRuns = RunsInside(FRuns.Beats, FRuns.Length);
    FRuns.GroupRuns = RunsInside(FRuns.Groups, FRuns.Length);
    // The last position asked for may lie in the old runs.
    FPosInfo = nullptr;
}

// A first beat of length zero marks a meter without beats, and then LastBeat would point at
// nothing useful.
int32_t TBarNoteObject::LastBeatLength() const
{
    if (BarInfo->Beats[0] == 0)
        throw ERangeError("the bar's meter has no beats");
    return BarInfo->Beats[BarInfo->LastBeat];
}

// Tells which eighth of its beat an offset lies in: 0 or 1 in a quarter unit, otherwise 0 to 2.
// With an eighth of 48 and quarter units, offset 240 is eighth number 5, and 5 % 2 gives 1, the
// second eighth of the third beat. It reads UnitLength, so the cursor has to stand in the right
// beat first.
int TBarNoteObject::SixteenthTripletPosition(int32_t offset) const
{
    return (offset / Res().Eighth) % (UnitLength == Res().Quarter ? 2 : 3);
}

// Rounds to the nearest grid line counted from the bar start. With the bar at 1000 and a grid of
// 24, tick 1040 lies 40 in, which rounds to 2 steps and gives 1048.
int32_t TBarNoteObject::OntoGrid(int32_t tick, int32_t grid) const
{
    if (grid <= 0)
        throw ERangeError("bar grid of no length");
    // Taken in 64 bits because two 32-bit ticks can lie further apart than 32 bits hold; only the
    // final tick is checked for range.
    const int64_t d = int64_t(tick) - BarStart;
    return CheckedCast<int32_t>(BarStart + grid * RoundDivHalfEven(d, grid));
}

// Counts its lines from tick 0 and not from the bar start, which differs when the bar does not
// begin on a multiple of the grid. With the bar at 1000 and a grid of 24, tick 1010 goes to 1008
// here but to 1000 in OntoGrid.
int32_t TBarNoteObject::OntoAbsoluteGrid(int32_t tick, int32_t grid) const
{
    if (grid <= 0)
        throw ERangeError("bar grid of no length");
    return CheckedCast<int32_t>(grid * RoundDivHalfEven(tick, grid));
}

// ---- Quantising

int32_t TBarNoteObject::MovedOntoTripletPlace(int32_t tick) const
{
    return CheckedAdd(BarStart, OntoTripletPlace(Res(), tick - BarStart));
}

// Moves a note start onto the grid that its beat allows, trying the widest triplets first. The
// cursor is left at the tick as it was before the final rounding. The result may be BarEnd, and
// AddNote then drops the note.
int32_t TBarNoteObject::QuantizeStart(int32_t tick)
{
    const TTickerResolution &r = Res();
    tick = OnTripletPlace(tick);
    SetCursorInside(tick);
    const int32_t d = tick - BarStart;
    // Triplets spanning a half or the whole bar override what a single beat says, so these starts
    // go to the quarter-triplet grid without looking at the beat's flags.
    if (BarStruct->HalfTripletBar() || GroupInQuarterTriplets())
        return OntoGrid(tick, r.QuarterTriplet);
    // The start is kept only when it lies exactly on an eighth-triplet place; otherwise the tests
    // below decide.
    if (BeatHasEighthTriplets() && d % r.EighthTriplet == 0)
        return tick;
    // Straight sixteenths: both ways below lead to the start grid.
    if (!BeatHasSixteenthTriplets() && !BeatMarkedForEighths())
        return OntoGrid(tick, StartGrid);
    // A start off the sixteenth-triplet places is a straight one. The lower bound of 1 avoids a
    // division by zero should the resolution be too coarse for that value.
    if (d % std::max<int32_t>(1, r.SixteenthTriplet) != 0)
        return OntoGrid(tick, StartGrid);
    if (BeatHasSixteenthTriplets()) {
        if (BeatAllowsSixteenthTripletAt(SixteenthTripletPosition(d)))
            return tick;
        return OntoGrid(tick, StartGrid);
    }
    // Reached only from a sixteenth-triplet place in a beat without such triplets. At 96 ticks to
    // a quarter, offset 32 in a beat marked for eighths goes to 48, whereas offset 24 was already
    // kept as a straight sixteenth by the test above.
    return OntoGrid(tick, BeatMarkedForEighths() ? r.Eighth : StartGrid);
}

// Moves an end onto the grid of the beat it closes and returns a tick later than the start. The
// end is exclusive: callers store the tick before it as the item's last one.
int32_t TBarNoteObject::QuantizeEnd(int32_t start, int32_t end)
{
    const TTickerResolution &r = Res();
    end = OnTripletPlace(end);
    // An end exactly on a beat boundary belongs to the beat before it, so the cursor goes to the
    // last sounding tick.
    SetCursorInside(end - 1);
    int32_t result;
    int32_t step;
    if (BarStruct->HalfTripletBar()) {
        step = r.HalfTriplet;
        result = OntoGrid(end, step);
    } else if (GroupInQuarterTriplets()) {
        step = r.QuarterTriplet;
        result = OntoGrid(end, step);
    } else if (BeatHasEighthTriplets()) {
        step = r.EighthTriplet;
        result = OntoGrid(end, step);
        // When values are as long as the beat, an end rounded down is carried to the beat's end.
        // With a beat of 96 and an eighth triplet of 32, an end at 40 in the first beat rounds to
        // 32 and so becomes 96.
        if (result < end && UnitLength == ValueGrid)
            result = CheckedAdd(BarStart, CheckedMul(BeatIndex + 1, UnitLength));
    } else if (BeatHasSixteenthTriplets() && BeatAllowsSixteenthTripletAt(SixteenthTripletPosition(end - BarStart))) {
        step = r.SixteenthTriplet;
        result = OntoGrid(end, step);
    } else {
        return StraightEnd(start, end);
    }
    // Rounding can land on or before the start; one step of the grid used keeps the note from
    // having no length.
    if (result <= start)
        result = start + step;
    return result;
}

// Rounds an end outside of triplets. It relies on the cursor that QuantizeEnd set to the last
// sounding tick, since the unit and the beat flags are taken from there.
int32_t TBarNoteObject::StraightEnd(int32_t s, int32_t e)
{
    const TTickerResolution &r = Res();
    const int32_t u = CheckedAdd(BarStart, CheckedMul(BeatIndex, UnitLength));
    const int32_t unitEnd = u + UnitLength;
    const bool noJoin = CurrentBeatFlags() & brRestNoJoin;
    const bool eighths = CurrentBeatFlags() & brEighthsJoin;
    int32_t end;
    // With a start grid other than thirty-seconds, an end is normally rounded to the value grid. A
    // beat with brRestNoJoin instead lets notes from an earlier beat end on any sixteenth, and
    // those of its own beat on the value grid or at the end of the unit.
    if (StartGrid != r.ThirtySecond) {
        if (!noJoin)
            end = OntoGrid(e, eighths ? r.Eighth : ValueGrid);
        else if (s < u)
            end = OntoAbsoluteGrid(e, r.Sixteenth);
        else if (ValueGrid < UnitLength)
            end = OntoGrid(e, ValueGrid);
        else
            end = unitEnd;
        // With unit and value grid both 96 and the bar at 0, a note from 24 to 44 has its end
        // rounded to 0. It then takes the later of the unit's end, 96, and one value after the
        // start, 120, which is 120.
        if (end <= s)
            end = UnitLength == ValueGrid ? std::max(unitEnd, s + ValueGrid) : s + ValueGrid;
        return end;
    }
    if (!noJoin) {
        // A start off the sixteenths may end on the next sixteenth, which brings the following
        // note back onto the grid. Both the test and the rounding count from tick 0 and have to
        // agree in that.
        if (s % r.Sixteenth != 0)
            end = OntoAbsoluteGrid(e, r.Sixteenth);
        else
            end = OntoGrid(e, eighths ? r.Eighth : ValueGrid);
    } else if (ValueGrid <= r.ThirtySecond) {
        // On this fine grid an end is rounded up only, so a note is not cut short.
        end = OntoGrid(e, ValueGrid);
        if (end < e)
            end += ValueGrid;
    } else if (eighths && s < e - EndGrid) {
        // The eighth grid is used only for notes longer than EndGrid; a shorter one goes to the
        // value grid.
        end = OntoGrid(e, r.Eighth);
    } else {
        end = OntoGrid(e, ValueGrid);
    }
    // Unlike the branch above, this one takes the earlier limit: one value after the start, but
    // not past the unit's end, and at least one tick. With unit and value grid of 96, a start at
    // 12 ends at 96 and not at 108.
    if (end <= s)
        end = std::min(s + ValueGrid, std::max(unitEnd, s + 1));
    return end;
}

// ---- Items

TNoteItem *TBarNoteObject::InsertItem(std::unique_ptr<TNoteItem> item)
{
    // The new item goes before the first one that does not precede it by tick and key. FindRest,
    // ResetIterator and NextItemTick depend on this order, and AddNote looks for its place with
    // the same test.
    int i = 0;
    while (i < Count() && PrecedesInList(*At(i), item->Tick, item->Key))
        ++i;
    return Insert(i, std::move(item));
}

// Puts in one rest covering length ticks from start; the length has to be positive, as the last
// tick is start + length - 1.
TNoteItem *TBarNoteObject::AddRestItem(int32_t start, int32_t length, int valueIndex, uint16_t extraFlags)
{
    auto rest = NewItem();
    rest->Key = rest->Key2 = RestKey;
    rest->Tick = rest->RawTick = start;
    rest->EndTick = start + length - 1;
    rest->Flags = uint16_t(nfRest | extraFlags);
    rest->ValueIndex = uint8_t(valueIndex);
    // Leaves the cursor on the new rest's beat, which AddRests depends on when it reads beat flags
    // after adding a rest.
    SetCursorInside(start);
    return InsertItem(std::move(rest));
}

// An empty bar gives BarStart - 1, so that the tick after the result is the bar start.
int32_t TBarNoteObject::LastItemEnd() const
{
    int32_t end = BarStart - 1;
    for (const auto &it : *this)
        end = std::max(end, it->EndTick);
    return end;
}

// Most calls only look. The loop has to end once the rests are made again, because that changes
// the list it runs over.
void TBarNoteObject::ClearRestsUnder(int32_t from, int32_t to, const TPrintSectionData &ps)
{
    for (const auto &it : *this)
        if (it->IsRest() && it->Tick <= to && from <= it->EndTick) {
            RemakeRestsUnder(from, to, ps);
            return;
        }
}

// Takes out each rest that touches the range and lays new ones over the parts of its old span that
// no note covers. A rest over 0 to 95 with a note at 24 to 47 becomes rests over 0 to 23 and 48 to
// 95.
void TBarNoteObject::RemakeRestsUnder(int32_t from, int32_t to, const TPrintSectionData &ps)
{
    struct TSpan {
        int32_t Start, End; // inclusive
    };
    constexpr int MaxSpans = 64;
    std::array<TSpan, MaxSpans> spans;
    int count = 0;
    // Runs backwards so that deleting an item does not shift those still to be visited. Once the
    // array is full, further rests stay in the list, for a deleted rest without a stored span
    // would leave a hole.
    for (int i = Count() - 1; i >= 0; --i) {
        const TNoteItem &it = *At(i);
        if (it.IsRest() && it.Tick <= to && from <= it.EndTick && count < MaxSpans) {
            spans[std::size_t(count++)] = {it.Tick, it.EndTick};
            DeleteAndFree(i);
        }
    }
    for (int k = 0; k < count; ++k) {
        int32_t a = spans[std::size_t(k)].Start;
        const int32_t end = spans[std::size_t(k)].End;
        while (a <= end) {
            // Skip what a note covers, then rest up to the next note.
            int32_t covered = a - 1;
            int32_t nextStart = end + 1;
            for (const auto &it : *this) {
                if (it->IsRest())
                    continue;
                // A note still open has no end yet and is taken to sound to the end of the bar.
                const int32_t e = it->IsOpen() ? BarEnd - 1 : it->EndTick;
                if (it->Tick <= a && e >= a)
                    covered = std::max(covered, e);
                else if (it->Tick > a)
                    nextStart = std::min(nextStart, it->Tick);
            }
            // Each round moves a forward, either past the covering note or to the end of the new
            // rest, so the loop comes to an end.
            if (covered >= a) {
                a = covered + 1;
                continue;
            }
            const int32_t stop = std::min(end + 1, nextStart);
            // Key 1 keeps AddRests from writing a single whole-bar rest, which it does for key 0
            // only.
            AddRests(1, a, ps, false, false, stop - a, stop);
            a = stop;
        }
    }
}

bool TBarNoteObject::HasOpenItems() const
{
    for (const auto &it : *this)
        if (it->IsOpen())
            return true;
    return false;
}

// Counts Auftn units back from the bar's end. At 96 ticks to a quarter, one quarter in a bar
// ending at 384 starts the upbeat at 288. A count longer than the bar stops at the bar start.
void TBarNoteObject::ApplyUpbeat(const TPrintSectionData &ps)
{
    const TTickerResolution &r = Res();
    int32_t unit;
    switch (ps.Aufte) {
    case 0: unit = r.Sixteenth; break;
    case 1: unit = r.EighthTriplet; break;
    case 2: unit = r.Eighth; break;
    default: unit = r.Quarter; break;
    }
    UpbeatStart = std::clamp(CheckedSub(BarEnd, CheckedMul(unit, ps.Auftn)), BarStart, BarEnd);
}

// Gives the start of the beat holding the tick and returns whether the tick lies after it. The
// cursor is left at the tick, and AddNote goes on to use it there.
bool TBarNoteObject::BeatStartOf(int32_t tick, int32_t barStart, int32_t &start)
{
    SetCursorInside(tick);
    if (UnitLength == CurrentBeatLength()) {
        start = CheckedAdd(barStart, BeatStartAt(std::min(BeatIndex, int(BarInfo->LastBeat) + 1)));
    } else {
        // The unit is not the beat here, so the start is found by division: with a unit of 48 and
        // the bar at 0, tick 130 gives 96.
        const int32_t u = std::max<int32_t>(1, UnitLength);
        start = barStart + (tick - barStart) / u * u;
    }
    return tick != start;
}

void TBarNoteObject::ClearTieOut(int32_t tick, uint8_t key)
{
    for (const auto &it : *this)
        if (it->Tick == tick && it->Key == key)
            it->Flags &= uint16_t(~nfTiedOut);
}

// ---- Notes in

void TBarNoteObject::TrimBeforeTick(int32_t s, int32_t beatStart, const TPrintSectionData &ps)
{
    const TTickerResolution &r = Res();
    const int32_t beatEnd = BeatEnd();
    const TNoteItem *after = nullptr;
    for (int i = Count() - 1; i >= 0; --i) {
        TNoteItem &it = *At(i);
        if (it.Tick >= s || it.IsOpen())
            continue;
        // Going back, the walk stops at a note that ends sooner than the one after it, so only the
        // notes reaching as far as the latest ones are trimmed.
        if (after && it.EndTick < after->EndTick)
            break;
        if (it.EndTick < s - 1 || it.EndTick < beatStart)
            break;
        after = &it;
        // A note that sounds on past the beat is split and tied instead.
        if (!it.IsNote() || it.EndTick >= beatEnd)
            continue;
        const int32_t newLen = s - it.Tick;
        // DurationIndex takes the last tick minus the first, one less than the length. A note from
        // 48 cut at 72 is 24 ticks long and is looked up as 23.
        const int v = DurationIndex(newLen - 1);
        if (v == nvNoStandardValue)
            continue;
        if (IsDottedQuarterBeat() && ps.NoteBest != 0)
            continue;
        if (BeatHasSixteenthTriplets()) {
            const int div = UnitLength == r.Quarter ? 2 : 3;
            // Old and new end have to lie in the same eighth of the beat. With an eighth of 48, an
            // end at 95 lies in eighth 1 and a cut before tick 24 in eighth 0, so that note is not
            // trimmed.
            if (((it.EndTick - beatStart) / r.Eighth) % div != ((s - 1 - beatStart) / r.Eighth) % div)
                continue;
        }
        if (BeatHasEighthTriplets() && it.EndTick - (s - 1) == r.EighthTriplet && ps.NBInBeam && ps.NBInMid)
            continue;
        if (GroupInQuarterTriplets() && newLen == r.QuarterTriplet + 1)
            continue;
        it.EndTick = s - 1;
        it.ValueIndex = uint8_t(v);
        // What followed the trimmed end is gone: the note ends here.
        it.Flags &= uint16_t(~nfTiedOut);
    }
}

// Closes the notes begun before the tick that are still open and returns whether anything may
// sound on over it. After closing one the answer is simply true; SplitAtTick tests each note
// itself, so a needless true costs only time.
bool TBarNoteObject::CloseOpenBefore(int32_t tick, const TPrintSectionData &ps, bool single)
{
    bool sounding = false;
    // Closing a note may change the list, so the search begins again each time. The guard bounds
    // the number of rounds in case a note stays open.
    for (int guard = Count(); guard >= 0; --guard) {
        TNoteItem *open = nullptr;
        for (const auto &it : *this) {
            if (it->IsOpen() && it->Tick < tick) {
                open = it.get();
                break;
            }
            // Ticks first: most items end before the tick.
            sounding |= tick <= it->EndTick && it->Tick < tick && it->IsNote() && !it->IsOpen();
        }
        if (!open)
            return sounding;
        // The closed note's pieces may sound over the tick.
        sounding = true;
        CloseAndSplit(open->Key, tick, true, single || open->IsSingle(), ps, 0, uint16_t(open->Flags & nfTiedIn),
                      false);
    }
    return true;
}

bool TBarNoteObject::HoldsNoteAt(int32_t tick, uint8_t key, const TMidiMsg *event) const
{
    return std::any_of(begin(), end(), [&](const auto &it) { return IsSameNote(*it, tick, key, event); });
}

// Adds a note whose end is as yet unknown, unless its quantised start falls on the bar's end or
// later.
void TBarNoteObject::AddNote(uint8_t key, int32_t rawStart, bool single, const TPrintSectionData &ps,
                             int32_t layoutPart, uint8_t /*keptByte*/, uint8_t headKind, TMidiMsg *event)
{
    const int32_t s = QuantizeStart(rawStart);
    if (s >= BarEnd)
        return;
    if (ps.Auft && BarInfo->LinePos == 1)
        ApplyUpbeat(ps);
    // Open notes are closed first because trimming and splitting both pass over them.
    const bool overStart = CloseOpenBefore(s, ps, single);
    int32_t beatStart = s;
    if (BeatStartOf(s, BarStart, beatStart)) {
        if (!(Mode2 && ps.NBInMid))
            TrimBeforeTick(s, beatStart, ps);
        // Trimming only shortens notes; with none sounding over the start
        // there is nothing to split, and the cursor already stands there.
        if (overStart)
            SplitAtTick(s, ps, single);
    }
    // One pass: the same note already there, where the gap before the new
    // note starts (it is rest), the first note sounding on over it, where
    // the note goes in the list, and the earliest rest reaching the note.
    int32_t gapStart = BarStart;
    bool open = false;
    const TNoteItem *sounding = nullptr;
    const int count = Count();
    int insertAt = count;
    int32_t firstRestOver = std::numeric_limits<int32_t>::max();
    for (int i = 0; i < count; ++i) {
        const TNoteItem *it = At(i);
        // A repeated note adds nothing, though the closing, trimming and splitting done above
        // remain.
        if (IsSameNote(*it, s, key, event))
            return;
        if (insertAt == count && !PrecedesInList(*it, s, key))
            insertAt = i;
        if (it->EndTick >= s && it->IsRest())
            firstRestOver = std::min(firstRestOver, it->Tick);
        if (it->Tick >= s)
            continue;
        if (it->IsOpen())
            open = true;
        gapStart = std::max(gapStart, it->EndTick + 1);
        if (!sounding && it->EndTick >= s && it->IsNote())
            sounding = it;
    }
    auto item = NewItem();
    item->Key = item->Key2 = key;
    item->Tick = s;
    item->RawTick = rawStart;
    item->Flags = nfNote;
    item->HeadKind = headKind;
    item->SetEvent(event);
    item->CacheAttributes(layoutPart);
    // The pointer stays good while rests are inserted below, since the list holds each item by its
    // own allocation.
    TNoteItem *added = Insert(insertAt, std::move(item));
    // The time before an upbeat gets no rests. While another note is open there is no gap to fill
    // either.
    gapStart = std::max(gapStart, UpbeatStart);
    if (!open && s > gapStart)
        FillGapWithRests(gapStart, s, ps);
    // The rests just added leave the notes as they were.
    if (sounding) {
        // A note begun earlier that was not split at this start lends its end and value to the new
        // one, so that both finish together.
        added->EndTick = sounding->EndTick;
        added->ValueIndex = sounding->ValueIndex;
    }
    // The rests just added end before the note, so the pass above has seen
    // every rest that may lie under it.
    const int32_t to = std::max(s, added->EndTick);
    if (firstRestOver <= to)
        RemakeRestsUnder(s, to, ps);
}

// firstInBeam marks the rest that completes a begun beat, while beamRest marks the short rests
// laid from there on.
void TBarNoteObject::FillGapWithRests(int32_t from, int32_t to, const TPrintSectionData &ps)
{
    const bool beamRest = ps.NBInBeam && (ps.NBInMid || ps.NBInStart);
    const bool firstInBeam = ps.NBInBeam && !ps.NBInMid && ps.NBInStart;
    AddRests(0, from, ps, firstInBeam, beamRest, to - from, BarEnd);
}

// With noteOffMode one open note of the key is closed. Without it the whole bar is cut at the
// tick: later pieces are removed and those sounding over it are shortened.
void TBarNoteObject::CloseNotesAt(int32_t tick, bool quantise, bool single, const TPrintSectionData &ps,
                                  int32_t keptInt, uint8_t key, bool endQuantise, bool noteOffMode)
{
    if (noteOffMode) {
        TNoteItem *open = nullptr;
        for (const auto &it : *this)
            if (it->IsOpen() && it->Key == key) {
                open = it.get();
                break;
            }
        if (!open)
            return;
        int32_t t = tick;
        if (quantise)
            t = endQuantise ? QuantizeEnd(open->Tick, tick) : QuantizeStart(tick);
        // The note found is the earliest open one of the key.
        CloseAndSplitItem(*open, t, true, single || open->IsSingle(), ps, keptInt, uint16_t(open->Flags & nfTiedIn),
                          false);
        return;
    }
    // A cut through all notes has no single start, so the end is quantised as if from the bar
    // start.
    int32_t t = tick;
    if (quantise)
        t = endQuantise ? QuantizeEnd(BarStart, tick) : QuantizeStart(tick);
    if (Empty() && UpbeatStart > BarStart)
        UpbeatRests(ps, t, false);
    // The index moves on only where nothing was deleted, and the count is read anew each round
    // because closing can add pieces.
    for (int i = 0; i < Count();) {
        TNoteItem &it = *At(i);
        if (!it.IsNote()) {
            ++i;
            continue;
        }
        if (it.Tick >= t && !it.IsOpen()) {
            // The piece tied into the deleted one now ends the note.
            for (const auto &o : *this)
                if (o.get() != &it && o->Key == it.Key && o->IsNote() && o->EndTick + 1 == it.Tick)
                    o->Flags &= uint16_t(~nfTiedOut);
            DeleteAndFree(i);
            continue;
        }
        if (it.IsOpen() && it.Tick < t) {
            CloseAndSplit(it.Key, t, true, single || it.IsSingle(), ps, keptInt, uint16_t(it.Flags & nfTiedIn), false);
        } else if (!it.IsOpen() && it.Tick < t && it.EndTick >= t && !(it.Flags & nfContinued)) {
            // A finished note reaching the cut gives up its old end and is closed again like an
            // open one, which works out new values for the shorter length. Continued pieces keep
            // their end.
            it.EndTick = 0;
            CloseAndSplit(it.Key, t, true, single || it.IsSingle(), ps, keptInt, uint16_t(it.Flags & nfTiedIn), false);
        }
        ++i;
    }
}

void TBarNoteObject::CloseAll(int32_t keptInt, const TPrintSectionData &ps, bool single)
{
    // A bar with an upbeat and no items gets rests from the upbeat's start only, and has nothing
    // to close.
    if (Empty() && UpbeatStart > BarStart) {
        UpbeatRests(ps, BarEnd, true);
        return;
    }
    // Closing can split a note into several items, so the first open one is looked up afresh each
    // round, with a limit on the rounds.
    for (int guard = Count(); guard >= 0; --guard) {
        TNoteItem *open = nullptr;
        for (const auto &it : *this)
            if (it->IsOpen()) {
                open = it.get();
                break;
            }
        if (!open)
            return;
        // The first open item is the earliest open one of its key.
        CloseAndSplitItem(*open, BarEnd, false, single || open->IsSingle(), ps, keptInt,
                          uint16_t(open->Flags & nfTiedIn), false);
    }
}

// Fills from the last item's end to the tick, but not while a note is open, as its end is not
// known. Key 0 allows a single rest for an empty bar.
void TBarNoteObject::FillRestsTo(uint8_t key, int32_t tick, const TPrintSectionData &ps)
{
    if (Empty() && UpbeatStart > BarStart) {
        UpbeatRests(ps, tick, false);
        return;
    }
    if (HasOpenItems())
        return;
    const int32_t from = std::max(LastItemEnd() + 1, UpbeatStart);
    const int32_t to = std::min(tick, BarEnd);
    if (to > from)
        AddRests(key, from, ps, false, false, to - from, to);
}

void TBarNoteObject::UpbeatRests(const TPrintSectionData &ps, int32_t tick, bool wholeBar)
{
    const int32_t to = std::min(wholeBar ? BarEnd : tick, BarEnd);
    SetCursorInside(UpbeatStart);
    if (to > UpbeatStart)
        AddRests(1, UpbeatStart, ps, false, false, to - UpbeatStart, to);
}

// ---- Rests

int TBarNoteObject::NextRestValue(int32_t length) const
{
    // Picks the first value, going from nvThirtySecond down to nvDottedHalf, that is long enough,
    // so a length between two values is rounded up. A length beyond them all gives nvDottedHalf.
    const TTickerResolution &r = Res();
    if (length < StartGrid && length != r.SixteenthTriplet)
        length = StartGrid;
    const TNoteDurationTable &d = *FDurations;
    for (int i = nvThirtySecond; i >= nvDottedHalf; --i)
        if (d[std::size_t(i)] >= length)
            return i;
    return nvDottedHalf;
}

// Chooses the next rest for a gap from a up to but not including e. AddRests calls it repeatedly,
// so it may cover only the first part of the gap and returns that part in length.
int TBarNoteObject::ChooseRestValue(int32_t a, int32_t e, uint8_t key, const TPrintSectionData &ps, int32_t &length)
{
    const TTickerResolution &r = Res();
    SetCursorInside(a);
    int32_t end = e;
    const int ga = GroupAt(a - BarStart);
    const int ge = GroupAt(e - 1 - BarStart);
    const bool wholeBar = e - a == BarInfo->Length;
    // A rest stops at the next group boundary. With groups starting at 0 and 192, a gap from 96 to
    // 384 first gets a rest to 192, and the next call takes the other half. A whole-bar gap is
    // exempt when the key is not 0.
    if (ga != ge && ga < MaxBeats && !(wholeBar && key != 0)) {
        const int next = e - a == r.Whole && ge < MaxBeats ? ge : ga + 1;
        const int32_t g = CheckedAdd(BarStart, GroupStartAt(std::min(next, MaxBeats)));
        if (g > a && g < e)
            end = g;
    }
    const uint8_t num = MeterNumerator(BarStruct->MeterWord);
    const int32_t beatStart = CheckedAdd(BarStart, BeatStartAt(std::min(BeatIndex, MaxBeats)));
    // In 3/2 and 4/2 a gap of a half, dotted half or whole that starts on a beat stays one rest
    // even across groups.
    if (MeterDenominator(BarStruct->MeterWord) == 2 && (num == 3 || num == 4) && a == beatStart &&
        (e - a == r.Whole || e - a == r.HalfDotted || e - a == r.Half))
        end = e;
    int32_t l = end - a;
    if (l < StartGrid && l != r.SixteenthTriplet)
        l = StartGrid;
    int v = DurationIndex(l - 1);
    // A length without a value of its own takes a simple one first and leaves the remainder to the
    // next call: at 96 ticks to a quarter, 120 gives a quarter rest and then a sixteenth.
    if (v == nvNoStandardValue) {
        if (l == r.Quarter + r.Sixteenth || l == r.Quarter + r.EighthDotted)
            v = nvQuarter;
        else if (StartGrid == r.ThirtySecond && l < r.Quarter)
            v = nvEighth;
        else
            v = nvQuarter;
        if (IsDottedQuarterBeat() && Duration(v) > r.QuarterDotted)
            v = nvDottedQuarter;
    } else {
        // Some triplet and dotted values are replaced by simpler ones, depending on the beat and
        // options. The new value may be longer or shorter than the gap, and the lines below settle
        // both cases.
        if (v == nvHalfTriplet) {
            if (UnitLength == r.Half && ps.NSplit3)
                v = nvQuarterTriplet;
            else if (UnitLength != r.Whole && UnitLength != r.Half)
                v = nvQuarter;
        } else if (v == nvQuarterTriplet && ps.NSplit3 && !ps.SwingOn && UnitLength == r.Quarter &&
                   !GroupInQuarterTriplets()) {
            v = nvEighthTriplet;
        }
        if (IsDottedQuarterBeat()) {
            if (Duration(v) > r.QuarterDotted)
                v = nvDottedQuarter;
        } else if ((v == nvDottedQuarter || v == nvDoubleDottedQuarter) && a == BarStart) {
            v = nvQuarter;
        } else if (v == nvDoubleDottedQuarter && !ps.NDouble) {
            v = nvQuarter;
        }
    }
    // A rest never runs past the gap it fills.
    length = std::min(Duration(v), e - a);
    // When the value is too long, the gap's own standard value is taken, or else the next longer
    // one. The length stays that of the gap, so the ticks still add up.
    if (Duration(v) > e - a) {
        const int fit = DurationIndex(e - a - 1);
        v = fit == nvNoStandardValue ? NextRestValue(e - a) : fit;
    }
    return v;
}

// Lays rests over b ticks from a, but not past barEnd. First it completes a beat already begun,
// then ChooseRestValue divides what is left.
void TBarNoteObject::AddRests(uint8_t key, int32_t a, const TPrintSectionData &ps, bool firstInBeam, bool beamRest,
                              int32_t b, int32_t barEnd)
{
    const TTickerResolution &r = Res();
    if (b <= 0)
        return;
    SetCursorInside(a);
    const int32_t stop = std::min(CheckedAdd(a, b), barEnd);
    // An entirely empty bar is given one nvWhole rest whatever its length, so 3/4 gets it too.
    // Only key 0 asks for this.
    if (a == BarStart && a + b == barEnd && key == 0 && barEnd == BarEnd) {
        AddRestItem(a, b, nvWhole, 0);
        return;
    }
    if (UnitLength > 0 && (a - BarStart) % UnitLength != 0) {
        // c is the boundary that the first rest may not cross: half-triplet bars and
        // quarter-triplet groups have their own, other bars use the next beat.
        int32_t c;
        if (BarStruct->HalfTripletBar())
            c = a + r.HalfTriplet;
        else if (GroupInQuarterTriplets())
            c = BarStart + TruncToInt((GroupIndex + 1) * double(r.Half));
        else
            c = CheckedAdd(BarStart, BeatStartAt(BeatIndex + 1));
        // Quarter-triplet groups count in halves; where the bar's own groups
        // do not, the beat end bounds the first rest.
        if (c <= a)
            c = CheckedAdd(BarStart, BeatStartAt(BeatIndex + 1));
        // With no boundary ahead, the first rest simply runs to the end of the gap.
        if (c <= a)
            c = stop;
        int32_t rest = std::min(c - a, stop - a);
        const int32_t beatStart = CheckedAdd(BarStart, BeatStartAt(std::min(BeatIndex, MaxBeats)));
        // Adds one piece and moves a past it. Only the last piece gets groupRules, since it alone
        // decides on beaming and on the beat's flag.
        auto add = [&](int32_t len, bool groupRules) {
            const int v = NextRestValue(len);
            uint16_t flags = 0;
            if (groupRules) {
                // Notes ending in this beat later on are affected: StraightEnd tests brRestNoJoin
                // and then uses its other rounding rules.
                if (v > nvEighth && !(v == nvEighthTriplet && BeatHasEighthTriplets()))
                    BarStruct->Beat(BeatIndex) |= brRestNoJoin;
                const TNoteItem *prev = nullptr;
                for (const auto &it : *this)
                    if (it->Tick < a)
                        prev = it.get();
                // Inside a dotted-quarter beat, a short rest that touches neither the beat's start
                // nor the boundary may stand under the beam, unless the item before it is a single
                // one.
                const bool dottedMid = IsDottedQuarterBeat() && (v == nvEighth || v == nvSixteenth) && a != beatStart &&
                                       a + len != c && !(prev && prev->IsSingle());
                const bool tripletMember =
                    v == nvEighthTriplet && (BeatHasEighthTriplets() || BeatAllowsSixteenthTripletAt(0));
                if (dottedMid || tripletMember || firstInBeam)
                    flags |= nfBeamRest;
            }
            AddRestItem(a, len, v, flags);
            a += len;
        };
        // Keeps the last quarter of a dotted-quarter beat as its own rest. With a quarter of 96
        // and a start 24 ticks into the beat, the 120 ticks left become 24 and 96.
        if (IsDottedQuarterBeat() && rest > r.Quarter) {
            add(rest - r.Quarter, false);
            rest = r.Quarter;
        }
        // Sixteenth triplets fill half a quarter beat, so a rest begun in the first eighth breaks
        // there. With an eighth of 48 and a start at 32, the 64 ticks left become 16 and 48.
        if (BeatHasSixteenthTriplets() && a < beatStart + r.Eighth) {
            const int32_t toEighth = std::min(beatStart + r.Eighth - a, rest);
            if (toEighth < rest) {
                add(toEighth, false);
                rest -= toEighth;
            }
        }
        add(rest, true);
        a = std::max(a, std::min(c, stop));
    }
    while (a < stop) {
        int32_t len = 0;
        const int v = ChooseRestValue(a, stop, key, ps, len);
        // A length of zero would keep a in place and the loop would not end.
        if (len <= 0)
            break;
        const uint16_t flags = beamRest && v > nvDottedEighth ? nfBeamRest : 0;
        AddRestItem(a, len, v, flags);
        a += len;
    }
}

// ---- Splitting at a tick

bool TBarNoteObject::SplitAllowed(const TNoteItem &item, const TPrintSectionData &ps, bool single) const
{
    // The NEasy options each keep certain values whole. SplitAtTick sets the cursor before this is
    // asked, as the triplet test looks at the current beat.
    if (ps.NEasy) {
        if (ps.NEasy_P4B && item.ValueIndex == nvDottedQuarter)
            return false;
        if (ps.NEasy_P4O && item.ValueIndex == nvDottedQuarter)
            return false;
        if (ps.NEasy_4M && item.ValueIndex == nvQuarter)
            return false;
        if (single && !BeatHasEighthTriplets())
            return false;
    }
    // With NDouble just the double-dotted values stay whole. Without it a single note is split
    // only in a beat with eighth triplets, and other notes are split freely.
    if (ps.NDouble)
        return item.ValueIndex != nvDoubleDottedHalf && item.ValueIndex != nvDoubleDottedQuarter;
    return !item.IsSingle() || BeatHasEighthTriplets();
}

// Cuts each finished note sounding over t into a piece ending at t - 1 and a continuation from t
// to the old end. A note from 0 to 95 cut at 48 gives 0 to 47, tied out, and 48 to 95.
void TBarNoteObject::SplitAtTick(int32_t t, const TPrintSectionData &ps, bool single)
{
    if (BarStruct->HalfTripletBar())
        return;
    SetCursorInside(t);
    // The count is taken before cutting. New pieces start at t and so come after the items still
    // to be cut, which all start earlier.
    int n = Count();
    for (int i = 0; i < n; ++i) {
        TNoteItem &it = *At(i);
        if (it.IsRest() || !it.IsNote() || it.IsOpen() || !(it.Tick < t && t <= it.EndTick))
            continue;
        if (!SplitAllowed(it, ps, single))
            continue;
        const int32_t oldEnd = it.EndTick;
        it.EndTick = t - 1;
        it.Flags |= nfTiedOut;
        it.ValueIndex = uint8_t(DurationIndex(t - 1 - it.Tick));
        AddContinuation(it.Key, it.HeadKind, it.Event(), t, oldEnd, uint16_t(nfNote | nfContinued));
        // A continuation of a single tick is lengthened by EndGrid in AddContinuation, so the
        // rests it now covers have to make room.
        if (oldEnd == t) {
            ClearRestsUnder(t, std::min(BarEnd - 1, t + EndGrid), ps);
            // Rests made again may be fewer than those taken out.
            n = std::min(n, Count());
        }
    }
}

void TBarNoteObject::AddContinuation(uint8_t key, uint8_t headKind, TMidiMsg *event, int32_t a, int32_t d,
                                     uint16_t flags)
{
    // Here d is the last tick, so d equal to a would be a piece of one tick; it is given about one
    // EndGrid instead.
    if (d == a)
        d = a + EndGrid;
    // A piece wholly outside the bar is dropped. One that overlaps is cut to the bar, whose last
    // tick is BarEnd - 1.
    if (!(d > BarStart && a < BarEnd))
        return;
    if (a < BarStart) {
        flags = BarStart - a > EndGrid ? uint16_t(nfNote) : uint16_t(flags | nfTiedIn);
        a = BarStart;
    }
    auto item = NewItem();
    item->Key = item->Key2 = key;
    item->Tick = item->RawTick = a;
    item->EndTick = std::min(d, BarEnd - 1);
    item->Flags = flags;
    item->HeadKind = headKind;
    item->SetEvent(event);
    item->ValueIndex = uint8_t(DurationIndex(item->EndTick - a));
    InsertItem(std::move(item));
}

// ---- Bar fill

void TBarNoteObject::AddBarFill(char symbol, uint16_t meterWord)
{
    // Fills the bar with markers in place of notes; an unknown symbol adds none. The value index
    // of a marker does not give its length: those for 's' are an eighth long yet carry
    // nvDottedQuarter.
    const TTickerResolution &r = Res();
    const int num = MeterNumerator(meterWord);
    const bool eighthMeter = MeterDenominator(meterWord) == 8;
    auto marker = [&](int32_t start, int32_t len, uint8_t v) {
        auto item = NewItem();
        item->Tick = item->RawTick = start;
        item->EndTick = start + len - 1;
        item->Flags = nfBarFill;
        item->ValueIndex = v;
        Add(std::move(item));
    };
    const int32_t length = BarEnd - BarStart;
    switch (symbol) {
    case 'n':
    case 'o': marker(BarStart, length, nvMultiRest); break;
    case 'q':
    case 'r': marker(BarStart, length, nvHalf); break;
    case 'p': {
        // One marker for each counted beat, so 3/4 gets three quarters and 6/8 six eighths.
        const int32_t step = eighthMeter ? r.Eighth : r.Quarter;
        for (int i = 0; i < num; ++i)
            marker(BarStart + i * step, step, nvQuarter);
        break;
    }
    case 's': {
        // Always steps in eighths, so both 3/4 and 6/8 get six markers.
        const int count = eighthMeter ? num : 2 * num;
        for (int i = 0; i < count; ++i)
            marker(BarStart + i * r.Eighth, r.Eighth, nvDottedQuarter);
        break;
    }
    default: break;
    }
}

// ---- Iterator and queries

void TBarNoteObject::ResetIterator()
{
    // Goes to the first item at or after the bar start. Without one, Current is null and the index
    // -1, and the queries below then return their fallback values.
    Current = nullptr;
    CurrentIndex = -1;
    for (int i = 0; i < Count(); ++i)
        if (At(i)->Tick >= BarStart) {
            Current = At(i);
            CurrentIndex = i;
            return;
        }
}

// After the last item the position reads as BarEnd, later than any start AddNote lets in.
int32_t TBarNoteObject::CurrentTick() const { return Current ? Current->Tick : BarEnd; }

// Once past the end the index is -1, and adding 1 would start again at the first item; Count()
// keeps the iterator at its end.
void TBarNoteObject::NextItem() { SeekItem(CurrentIndex < 0 ? Count() : CurrentIndex + 1); }

// On the first item, or with no current one, the iterator stays where it is and BarEnd is
// returned.
int32_t TBarNoteObject::PreviousTick()
{
    if (CurrentIndex <= 0) {
        return BarEnd;
    }
    SeekItem(CurrentIndex - 1);
    return CurrentTick();
}

// Sets item and index together, since the other iterator methods expect null and -1 to go hand in
// hand.
void TBarNoteObject::SeekItem(int n)
{
    if (n >= 0 && n < Count()) {
        Current = Items(n);
        CurrentIndex = n;
    } else {
        Current = nullptr;
        CurrentIndex = -1;
    }
}

int TBarNoteObject::CurrentItemKind() const { return Current ? int(Current->ValueIndex) : int(nvQuarter); }

// The last tick minus the first, so one less than the ticks covered: an item over 0 to 95 gives
// 95. CurrentLength gives the same but falls back to 0.
int32_t TBarNoteObject::CurrentDuration() const { return Current ? Current->EndTick - Current->Tick : Res().Quarter; }

int32_t TBarNoteObject::CurrentEndTick() const { return Current ? Current->EndTick : -1; }

int TBarNoteObject::CurrentTieInCode() const { return Current && (Current->Flags & nfTiedIn) ? 3 : 0; }

bool TBarNoteObject::CurrentHasTieOut() const { return Current && (Current->Flags & nfTiedOut); }

// Passes over items starting together with the current one, so a chord counts as one step. Returns
// -1 when nothing starts later.
int32_t TBarNoteObject::NextItemTick() const
{
    if (!Current)
        return -1;
    for (int i = CurrentIndex + 1; i < Count(); ++i)
        if (At(i)->Tick > Current->Tick)
            return At(i)->Tick;
    return -1;
}

// Looks at notes starting within length ticks of the tick, but at most a dotted quarter ahead. No
// note gives 0 here and 127 in LowestKey.
int TBarNoteObject::HighestKey(int32_t tick, int32_t length) const
{
    int best = 0;
    for (const auto &it : *this)
        if (it->IsNote() && it->Tick >= tick && it->Tick < tick + length && it->Tick < tick + Res().QuarterDotted)
            best = std::max<int>(best, it->Key);
    return best;
}

int TBarNoteObject::LowestKey(int32_t tick, int32_t length) const
{
    int best = 127;
    for (const auto &it : *this)
        if (it->IsNote() && it->Tick >= tick && it->Tick < tick + length && it->Tick < tick + Res().QuarterDotted)
            best = std::min<int>(best, it->Key);
    return best;
}

TNoteItem *TBarNoteObject::FindRest(int32_t tick, int valueIndex) const
{
    for (const auto &it : *this) {
        // Items are in tick order, so nothing after this one can match.
        if (it->Tick > tick)
            break;
        if (it->IsRest() && it->Tick == tick && it->ValueIndex == valueIndex)
            return it.get();
    }
    return nullptr;
}

// Triplets over a longer span are tested first and win over what the single beat says. The cursor
// is moved to the tick.
int TBarNoteObject::TripletKind(int32_t tick)
{
    SetCursorInside(tick);
    if (BarStruct->HalfTripletBar())
        return gkHalfTriplet;
    if (GroupInQuarterTriplets())
        return gkQuarterTriplet;
    if (CurrentBeatFlags() & brSplitMark)
        return gkSplitMark;
    if (BeatHasEighthTriplets())
        return gkEighthTriplet;
    return gkStraight;
}

int TBarNoteObject::ValueAfter(int32_t tick, int32_t end) const
{
    if (!Current)
        return nvQuarter;
    // Takes the first item that starts after the current one, at or after the tick, and whose last
    // tick is no later than end. A longer item is passed over and does not stop the search.
    for (int i = CurrentIndex + 1; i < Count(); ++i) {
        const TNoteItem &it = *At(i);
        if (it.Tick >= tick && it.EndTick <= end && it.Tick > Current->Tick)
            return it.ValueIndex;
    }
    return nvNoStandardValue;
}

int32_t TBarNoteObject::CurrentLength() const { return Current ? Current->EndTick - Current->Tick : 0; }

bool TBarNoteObject::FindOpenBefore(int32_t tick, uint8_t key, bool byEvent, TNoteItem *&found) const
{
    for (const auto &it : *this) {
        if (!it->IsOpen() || it->Tick >= tick)
            continue;
        // By event, the key is compared with the event's Data1 and not with the item's Key; an
        // item without an event is still matched by Key.
        const bool match = byEvent && it->Event() ? it->Event()->Data1 == key : it->Key == key;
        if (match) {
            found = it.get();
            return true;
        }
    }
    found = nullptr;
    return false;
}
