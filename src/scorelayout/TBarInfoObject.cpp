/*
 * Measures one bar of a score line and converts between its ticks and x positions. InitBar sets
 * the tick length, offsets and beat grouping; the Add and Reserve methods then collect points and
 * text items by tick. ComputePointWidths turns the points into widths, FitTextItems widens them
 * where texts would collide, and LayoutPoints sums them into XPos, NotesWidth and TotalWidth.
 * Stretch and Shrink later justify the finished bar by sharing width over the points by duration.
 * Points must stay in tick order, and the conversions by points rely on XPos being current,
 * counted from NotesOrigin.
 */
#include "scorelayout/TBarInfoObject.h"

#include "base/CheckedMath.h"
#include "scorelayout/NoteTables.h"
#include "scorelayout/TableIndex.h"
#include "song/TGraficCharCounter.h"
#include "song/TTickerResolution.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>

namespace {

constexpr int32_t MinNotesWidth = 50;
constexpr int32_t WidenLeftAmount = 33;
constexpr int32_t WidenRightSmallAmount = 10;
constexpr int32_t WidenRightLargeAmount = 20;
constexpr int32_t PostSpaceAmount = 13;
constexpr uint8_t AccordionKeyType = 12;
// Tested against the raw Data word in ApplyBarOptions, counting from the lowest bit as 0.
constexpr int BarOptionOpenLineEndBit = 7;
// AddPreSpaceAtTick gives these two codes two classes of room each time they occur, while other
// codes only ensure class 1.
constexpr uint8_t CodeClefChangeA = 157;
constexpr uint8_t CodeClefChangeB = 158;

// A row's runs in the meter's note: at most four, kept in place since every
// bar's InitBar looks its row up.
class TRunUnits {
public:
    TRunUnits() = default;
    TRunUnits(std::initializer_list<int> units)
    {
        for (int u : units)
            FUnits[FCount++] = u;
    }
    std::size_t size() const { return FCount; }
    const int *begin() const { return FUnits.data(); }
    const int *end() const { return FUnits.data() + FCount; }

private:
    std::array<int, 4> FUnits{}; // filled up to FCount only
    std::size_t FCount = 0;
};

// Recorded, not the number of runs, decides LastGroup, which is Recorded - 1. A row without runs
// in a /4 meter still records 1, because 0 would wrap to 255 in the unsigned byte.
struct TGroupingRow {
    TRunUnits Beats;  // in the denominator's note, empty: as given
    TRunUnits Groups; // empty: as beats
    int Recorded;
};

void Fill(std::array<int32_t, MaxBeats> &dest, const TRunUnits &units, int32_t unit)
{
    // Entries after the last run keep what dest held. With units {3, 2} and an eighth of 240 ticks
    // the first two entries become 720 and 480.
    std::size_t i = 0;
    for (int u : units)
        dest[i++] = u * unit;
}

// The groups of a /4 meter, in quarters, and the recorded count.
TGroupingRow QuarterGroups(int num, int variant)
{
    switch (num) {
    case 1: return {{}, {4}, 1};
    case 2: return {{}, {2}, 1};
    case 3: return {{}, {3}, 1};
    case 4: return {{}, {2, 2}, 2};
    case 5: return variant == 1 ? TGroupingRow{{}, {2, 3}, 2} : TGroupingRow{{}, {3, 2}, 2};
    case 6: return variant == 1 ? TGroupingRow{{}, {2, 2, 2}, 3} : TGroupingRow{{}, {3, 3}, 2};
    case 7:
        switch (variant) {
        case 1: return {{}, {3, 1, 3}, 3};
        case 2: return {{}, {1, 3, 3}, 3};
        case 3: return {{}, {2, 2, 2, 1}, 4};
        case 4: return {{}, {2, 2, 3}, 3};
        case 5: return {{}, {3, 2, 2}, 3};
        default: return {{}, {3, 3, 1}, 3};
        }
    case 8: return {{}, {2, 2, 2, 2}, 4};
    case 9:
        switch (variant) {
        case 1: return {{}, {4, 4, 1}, 3};
        case 2: return {{}, {4, 3, 2}, 3};
        default: return {{}, {3, 3, 3}, 3};
        }
    case 10: return variant == 1 ? TGroupingRow{{}, {3, 3, 3, 1}, 4} : TGroupingRow{{}, {4, 4, 2}, 3};
    case 11: return variant == 1 ? TGroupingRow{{}, {4, 4, 3}, 3} : TGroupingRow{{}, {3, 3, 3, 2}, 4};
    default: return {{}, {}, 1};
    }
}

// Beats and groups of a /8 meter, in eighths; a row without groups groups
// as its beats.
TGroupingRow EighthGrouping(int num, int variant)
{
    switch (num) {
    case 2: return {{2}, {}, 1};
    case 3: return {{3}, {}, 1};
    case 4: return {{2, 2}, {}, 2};
    case 5: return variant == 1 ? TGroupingRow{{2, 3}, {}, 2} : TGroupingRow{{3, 2}, {}, 2};
    case 6: return variant == 0 ? TGroupingRow{{3, 3}, {}, 2} : TGroupingRow{{2, 2, 2}, {}, 3};
    case 7:
        switch (variant) {
        case 1: return {{3, 1, 3}, {}, 3};
        case 2: return {{1, 3, 3}, {}, 3};
        case 3: return {{2, 2, 2, 1}, {}, 4};
        case 4: return {{2, 2, 3}, {}, 3};
        case 5: return {{3, 2, 2}, {}, 3};
        default: return {{3, 3, 1}, {}, 3};
        }
    case 8: return {{2, 2, 2, 2}, {4, 4}, 2};
    case 9:
        switch (variant) {
        case 1: return {{4, 4, 1}, {}, 3};
        case 2: return {{4, 3, 2}, {}, 3};
        default: return {{3, 3, 3}, {}, 3};
        }
    case 10: return variant == 0 ? TGroupingRow{{4, 4, 2}, {}, 3} : TGroupingRow{{3, 3, 3, 1}, {}, 4};
    case 11: return variant == 0 ? TGroupingRow{{3, 3, 3, 2}, {}, 4} : TGroupingRow{{4, 4, 3}, {}, 3};
    case 12: return {{3, 3, 3, 3}, {6, 6}, 2};
    // An empty Beats run tells ComputeBeatGrouping to leave the grouping as constructed, so the
    // recorded 0 is not used there.
    default: return {{}, {}, 0};
    }
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Share keeps to the same rule, so
// the two can be mixed without a pixel of difference.
int32_t Round(double v) { return RoundHalfEven(v); }

// Share beyond 32 bits or for a sum not above 0: kept apart, so the usual
// share stays small enough to go inline into the loops over the points.
[[gnu::noinline]] int32_t ShareWide(int32_t part, int32_t whole, int32_t sum)
{
    const int64_t n = int64_t(part) * whole;
    constexpr int64_t ExactBelow = int64_t(1) << 52;
    if (sum == 0 || n >= ExactBelow || n <= -ExactBelow)
        return Round(double(part) * whole / sum);
    // The whole-number division is given a positive divisor, so for a negative sum both signs are
    // turned. The sum is widened before it is negated, because the lowest 32-bit value has no
    // positive counterpart in 32 bits.
    return CheckedCast<int32_t>(sum > 0 ? RoundDivHalfEven(n, sum) : RoundDivHalfEven(-n, -int64_t(sum)));
}

// Round(part * whole / sum) in whole numbers, the same as the reckoning in
// doubles: below 2^52 the product is exact in a double and its quotient
// cannot round onto or off a half; beyond, the doubles reckon as before.
// Shares of a bar's width mostly fit 32 bits, whose division is the fast one.
inline int32_t Share(int32_t part, int32_t whole, int32_t sum)
{
    const int64_t n = int64_t(part) * whole;
    if (sum > 0 && std::in_range<int32_t>(n)) [[likely]] {
        // Without branches on the numbers: durations and widths vary from
        // point to point, and which way a share rounds is no better guessed.
        const int32_t a = int32_t(n);
        // Division truncates toward zero, so a negative remainder means the quotient lies one
        // above the floor. For -7 / 2 the quotient -3 becomes -4 and the remainder -1 becomes 1.
        const int32_t below = a % sum < 0 ? 1 : 0;
        const int32_t q = a / sum - below;
        // Doubling the remainder compares it with half the divisor without fractions, in 64 bits
        // because the double can exceed 32. On an exact half only an odd q moves up: 7 / 2 has q 3
        // and gives 4, while -7 / 2 has q -4 and stays.
        const int64_t twice = 2 * (int64_t(a % sum) + (below ? sum : 0));
        const int32_t up = (twice > sum) | ((twice == sum) & (q & 1));
        return q + up;
    }
    return ShareWide(part, whole, sum);
}

} // namespace

TBeatGrouping ComputeBeatGrouping(uint16_t meterWord, int variant)
{
    // Beats are written in ticks and LastBeat and LastGroup are indices, not counts. A /2 meter is
    // counted in quarters, a /4 meter likewise, and a /8 meter takes its beats from the table.
    // Other denominators return the grouping as constructed.
    const int num = MeterNumerator(meterWord);
    const int den = MeterDenominator(meterWord);
    const TTickerResolution &r = TickerResolution();
    TBeatGrouping g;
    auto setBeats = [&g](int count, int32_t unit) {
        for (int i = 0; i < count; ++i)
            g.Beats[std::size_t(i)] = unit;
        // A count of 0 has to stay 0 here, since subtracting 1 would wrap to 255 in the unsigned
        // byte.
        g.LastBeat = uint8_t(count > 0 ? count - 1 : 0);
    };
    if (den == 2) {
        // Refused before setBeats writes, because each half counts as two quarter beats: 6/2
        // already fills 12 entries.
        if (num > 6)
            throw ERangeError("meter " + std::to_string(num) + "/2 has more than 12 beats");
        setBeats(2 * num, r.Quarter);
        if (num >= 2 && num <= 4) {
            for (int i = 0; i < num; ++i)
                g.Groups[std::size_t(i)] = r.Half;
            g.LastGroup = uint8_t(num == 4 ? 1 : 0);
        }
    } else if (den == 4) {
        if (num > MaxBeats)
            throw ERangeError("meter " + std::to_string(num) + "/4 has more than 12 beats");
        setBeats(num, r.Quarter);
        const TGroupingRow row = QuarterGroups(num, variant);
        Fill(g.Groups, row.Groups, r.Quarter);
        g.LastGroup = uint8_t(row.Recorded - 1);
    } else if (den == 8) {
        const TGroupingRow row = EighthGrouping(num, variant);
        if (row.Beats.size() > 0) {
            Fill(g.Beats, row.Beats, r.Eighth);
            g.LastBeat = uint8_t(row.Beats.size() - 1);
            // A row lists groups only where they differ from its beats: 8/8 has four beats of two
            // eighths but two groups of four, while 5/8 uses 3 + 2 for both.
            Fill(g.Groups, row.Groups.size() > 0 ? row.Groups : row.Beats, r.Eighth);
            g.LastGroup = uint8_t(row.Recorded - 1);
        }
    }
    return g;
}

// A line's bars come from the allocator one by one; past about a kilobyte
// they would leave its quick path.
static_assert(sizeof(TBarInfoObject) <= 1024);

namespace {

// Every bar set up asks for its meter's grouping, and the bars of a score
// mostly share a few meters: the groupings asked for last stay at hand, one
// per slot that the meter picks, for each thread that measures.
const TBeatGrouping &BeatGroupingOf(uint16_t meterWord, int variant)
{
    struct TEntry {
        bool Filled = false;
        uint16_t MeterWord = 0;
        int Variant = 0;
        uint16_t Half = 0, Quarter = 0, Eighth = 0; // what the grouping reads of the resolution
        TBeatGrouping Grouping;
    };
    constexpr unsigned Slots = 4;
    thread_local std::array<TEntry, Slots> cache;
    const TTickerResolution &r = TickerResolution();
    // The sum is unsigned, so even a negative variant gives a valid slot. Neighbouring variants of
    // one meter fall into different slots and do not push each other out.
    TEntry &e = cache[(meterWord + unsigned(variant)) % Slots];
    if (!e.Filled || e.MeterWord != meterWord || e.Variant != variant || e.Half != r.Half || e.Quarter != r.Quarter ||
        e.Eighth != r.Eighth) {
        e.Filled = false; // stays so when the meter is refused
        e.Grouping = ComputeBeatGrouping(meterWord, variant);
        e.MeterWord = meterWord;
        e.Variant = variant;
        e.Half = r.Half;
        e.Quarter = r.Quarter;
        e.Eighth = r.Eighth;
        e.Filled = true;
    }
    // The reference points into this thread's cache and its contents last only until another meter
    // takes the slot, so a caller has to copy what it keeps, as InitBar does.
    return e.Grouping;
}

} // namespace

TBarInfoObject::TBarInfoObject(int32_t linePos, int32_t barNumber) : LinePos(linePos), BarNumber(barNumber) {}

void TBarInfoObject::InitBar(int32_t leftOffset, int32_t rightOffset, int32_t endSignWidth, int variant,
                             bool givenOffsets, bool proportional, int32_t kept1, int32_t kept2, uint16_t meterWord,
                             int32_t startTick, bool showMeter, bool hasEndSign, bool showKey, bool showClef)
{
    HasEndSign = hasEndSign;
    HadEndSign = hasEndSign;
    EndSignWidth = endSignWidth;
    Kept1 = kept1;
    Kept2 = kept2;
    const int32_t whole = TickerResolution().Whole;
    // The whole note is divided before it is multiplied, so the length is exact only if the
    // denominator divides the whole. With a whole of 1920 ticks, 6/8 gives 6 * 240 = 1440.
    const int32_t length =
        CheckedMul<int32_t>(MeterNumerator(meterWord), CheckedDiv<int32_t>(whole, MeterDenominator(meterWord)));
    // A proportional bar gets its notes width from its length alone and shows no clef whatever
    // showClef says. Otherwise the notes width starts at 0 and is found from the points by
    // LayoutPoints.
    if (proportional) {
        PreWidth = 0;
        ShowClef = false;
        ShowKey = showKey;
        ShowMeter = showMeter;
        NotesWidth = Round(length / NotesTickScale());
        if (givenOffsets) {
            LeftOffset = leftOffset;
            RightOffset = rightOffset;
        } else {
            // The bar scale gives the width of the whole bar and the notes scale that of its inner
            // part; the difference is split over both sides. A bar of 200 with notes of 180 gets
            // 10 on each side. An odd difference rounds both halves alike, so 15 gives 8 + 8 and
            // the total is one larger.
            LeftOffset = Round((Round(length / BarTickScale()) - NotesWidth) / 2.0);
            RightOffset = LeftOffset;
        }
    } else {
        LeftOffset = leftOffset;
        RightOffset = rightOffset;
        PreWidth = 0;
        NotesWidth = 0;
        ShowClef = showClef;
        ShowKey = showKey;
        ShowMeter = showMeter;
    }
    // Saved before widening, text fitting or justification can change the offsets. Stretch and
    // Shrink return to the saved right offset when the bar has an end sign, which drops whatever
    // was added to it since.
    SavedLeftOffset = LeftOffset;
    SavedRightOffset = RightOffset;
    TotalWidth = CheckedAdd(CheckedAdd(LeftOffset, PreWidth), CheckedAdd(RightOffset, NotesWidth));
    XStart = 0;
    StartTick = startTick;
    Length = length;
    // The arrays are copied, so the bar no longer depends on the cache slot.
    const TBeatGrouping &g = BeatGroupingOf(meterWord, variant);
    Beats = g.Beats;
    Groups = g.Groups;
    LastBeat = g.LastBeat;
    LastGroup = g.LastGroup;
}

void TBarInfoObject::ApplyBarOptions(const TGraficCharCounter &options, bool a, bool b)
{
    ShowClef = options.ShowClefOr(a || b);
    ShowMeter = options.ShowMeterOr(a);
    ShowKey = options.ShowKeyOr(a || b);
    ShowBarNumber = options.GetShowBarNumber();
    RestartNumbering = options.GetRestartBarNumber();
    HasSpaceAfter = options.GetSpaceAfterBar();
    BarSpace = options.GetBarSpace();
    OpenLineEnd = (options.Data >> BarOptionOpenLineEndBit) & 1;
    // Without the option SpaceAfter keeps its former value. The half is rounded to even, so a
    // BarSpace of 5 gives 2, and it enters TotalWidth only at the next RecomputeTotalWidth.
    if (HasSpaceAfter)
        SpaceAfter = Round(BarSpace / 2.0);
}

void TBarInfoObject::CopyCarryWidth(const TGraficCharCounter &symbol) { CarryWidth = symbol.GetXDelta(); }

void TBarInfoObject::AddSpacePoint(int32_t tick, int valueIndex, bool markKind, int32_t extraMark, int32_t offset,
                                   int32_t graceValue, uint8_t shiftedHeads, int32_t durationMinusOne, int32_t headRoom)
{
    // Merges one note into the bar's points. A point stands for all notes at its tick, so a second
    // call for the same tick raises the existing point's demands instead of adding another. Notes
    // without a standard value are measured as quarters.
    int v = valueIndex == nvNoStandardValue ? int(nvQuarter) : valueIndex;
    if (v < 0 || v > nvHeadShift)
        throw ERangeError("note value index " + std::to_string(valueIndex) + " outside the width table");
    int32_t graceClass = 0;
    int32_t low = 0;
    // Sorts the grace value into one of two demands: graceClass asks for room before the point,
    // while low counts reasons to give the point itself a minimum width. Marks below add to low,
    // which can thus reach 3.
    switch (graceValue) {
    case 0: break;
    case 3:
    case 4:
    case 7:
    case 8:
    case 19:
    case 20: ++low; break;
    case 22: graceClass = 3; break;
    case 23: graceClass = 4; break;
    default: graceClass = 2; break;
    }
    if (markKind)
        ++low;
    if (extraMark == 2)
        ++low;
    const int32_t baseWidth = NoteWidths().Widths[std::size_t(v)];
    const int i = Points.IndexAtOrAfter(tick);
    if (i < Points.Count() && Points[i].Tick == tick) {
        TSpaceObject &p = Points[i];
        // The higher table index wins and brings its base width along; an equal or lower one
        // changes neither.
        if (p.ValueIndex < v) {
            p.ValueIndex = uint8_t(v);
            p.XPos = baseWidth;
        }
        // The caller passes the duration less one tick. The shortest note at the tick sets the
        // point's duration, and a stored 0 counts as not yet set: 479 after 960 leaves 480.
        const int32_t d = CheckedAdd(durationMinusOne, 1);
        if (p.Duration == 0 || d < p.Duration)
            p.Duration = d;
        p.GraceClass = std::max(p.GraceClass, graceClass);
        p.GraceCount = std::max(p.GraceCount, low);
        p.ShiftedHeads = std::max(p.ShiftedHeads, shiftedHeads);
        // The notes of every voice at the tick share the point: it keeps
        // the room of the widest.
        if (offset < 0)
            p.PreSpace = std::min(p.PreSpace, offset);
        else if (offset > 0)
            p.PostSpace = offset;
        // HeadRoom is stored in 16 bits, so the larger room is clamped to 0 up to INT16_MAX before
        // it is narrowed.
        p.HeadRoom = int16_t(std::clamp<int32_t>(std::max<int32_t>(p.HeadRoom, headRoom), 0, INT16_MAX));
        return;
    }
    TSpaceObject point(tick, offset, low, graceClass, shiftedHeads, 0, uint8_t(v), durationMinusOne, baseWidth);
    point.HeadRoom = int16_t(std::clamp<int32_t>(headRoom, 0, INT16_MAX));
    // A point put between others cuts its left neighbour's duration to end at the new tick: a
    // neighbour at 0 gets 240 when one is inserted at 240. Inserting here also keeps the tick
    // order that the index searches need. A point added at the end leaves its neighbour's duration
    // alone.
    if (i < Points.Count()) {
        if (i > 0)
            Points[i - 1].Duration = CheckedSub(tick, Points[i - 1].Tick);
        Points.Insert(i, point);
    } else {
        Points.Add(point);
    }
}

void TBarInfoObject::ReserveSpaceAtTick(int32_t tick, int32_t width, uint8_t kind)
{
    // Texts of the same kind at one tick share an item that keeps the widest width. Only the first
    // item found at the tick is compared; if its kind differs, a new item is appended.
    // FitTextItems compares neighbours in list order, so ticks should be reserved from left to
    // right.
    for (TSpaceObject &item : TextItems)
        if (item.Tick == tick) {
            if (item.ValueIndex == kind) {
                if (width > item.Width) {
                    item.Width = width;
                    item.XPos = width;
                }
                return;
            }
            break;
        }
    TSpaceObject &item = TextItems.Add({});
    item.Tick = tick;
    item.Width = width;
    item.XPos = width;
    item.ValueIndex = kind;
}

void TBarInfoObject::AddPreSpaceAtTick(int32_t tick, uint8_t symbolCode)
{
    // Only an existing point can take the space, so the notes must be added first; a tick without
    // a point is ignored.
    TSpaceObject *p = Points.FindAtOrAfter(tick);
    if (!p || p->Tick != tick)
        return;
    // Clef changes add up, so two at one tick raise the class from 0 to 4. Other symbols share the
    // room of one.
    if (symbolCode == CodeClefChangeA || symbolCode == CodeClefChangeB)
        p->GraceClass = CheckedAdd(p->GraceClass, 2);
    else
        p->GraceClass = std::max(p->GraceClass, 1);
}

void TBarInfoObject::AddPostSpaceAtTick(int32_t tick)
{
    TSpaceObject *p = Points.FindAtOrAfter(tick);
    // Space already set by a note's positive offset is kept, and repeated calls do not add up.
    if (p && p->Tick == tick && p->PostSpace == 0)
        p->PostSpace = PostSpaceAmount;
}

// The three widening methods change only an offset; TotalWidth is out of date until
// RecomputeTotalWidth runs, normally through LayoutPoints.
void TBarInfoObject::WidenLeft() { LeftOffset = CheckedAdd(LeftOffset, WidenLeftAmount); }
void TBarInfoObject::WidenRightSmall() { RightOffset = CheckedAdd(RightOffset, WidenRightSmallAmount); }
void TBarInfoObject::WidenRightLarge() { RightOffset = CheckedAdd(RightOffset, WidenRightLargeAmount); }

void TBarInfoObject::ComputePointWidths(uint8_t keyType)
{
    // Walks neighbouring points, p before q. What q needs on its left is added to p's width, or to
    // PreWidth when q is the first point. Point widths start afresh from the table, but PreWidth
    // builds on its present value, so a second run without InitBar in between can widen it again.
    if (IsHidden())
        return;
    // Both tables once per bar; only a point's value is checked per point.
    const TNoteWidthTable &widths = NoteWidths();
    const TNoteDurationTable &durations = NoteDurations();
    auto noteWidth = [&widths](int v) -> int32_t { return widths.Widths[TableIndex(v, widths.Widths.size())]; };
    auto noteDuration = [&durations](int v) { return durations[TableIndex(v, durations.size())]; };
    const int32_t headShift = noteWidth(nvHeadShift);
    const int32_t mps1 = noteWidth(nvMinPreSign1);
    const int32_t mps2 = noteWidth(nvMinPreSign2);
    const int32_t mps3 = noteWidth(nvMinPreSign3);
    const bool accordion = keyType == AccordionKeyType;
    const int32_t accordionExtra = accordion ? Round(headShift * 0.75) : 0;
    int32_t extra = 0;
    TSpaceObject *p = nullptr;
    for (TSpaceObject &q : Points) {
        // The first point has no neighbour to widen, so its needs go into PreWidth. Shifted heads
        // replace the starting value instead of adding to it, and the maximum keeps any larger
        // PreWidth. Higher grace classes add up: class 4 gets the additions of classes 1 and 3 as
        // well.
        if (!p) {
            extra = PreWidth;
            if (q.ShiftedHeads)
                extra = q.ShiftedHeads * headShift;
            if (q.GraceClass > 0) {
                extra += mps2 / 3;
                if (q.ShiftedHeads)
                    extra += mps3 / 2;
                if (q.GraceClass > 2)
                    extra += mps3 / 2;
                if (q.GraceClass > 3)
                    extra += mps3;
            }
            PreWidth = std::max(PreWidth, extra);
            q.Width = noteWidth(q.ValueIndex);
        } else {
            const int32_t pDur = noteDuration(p->ValueIndex);
            const int32_t gap = CheckedSub(q.Tick, p->Tick);
            // When q comes before p's written value has run out, p gets only a fraction of its
            // table width. A value of 480 ticks with a gap of 240 has ratio 2, so a width of 40
            // becomes 20. The ratio is at least 1, and shifted heads at q can keep the result
            // wider.
            if (q.Tick < CheckedAdd(p->Tick, pDur) && gap > 0) {
                const int32_t ratio = std::max(1, Share(pDur, 1, gap));
                extra = std::max(Share(noteWidth(p->ValueIndex), 1, ratio), q.ShiftedHeads * headShift);
                p->Width = extra;
            } else {
                p->Width = CheckedAdd(p->Width, q.ShiftedHeads * mps3);
            }
            q.Width = noteWidth(q.ValueIndex);
            // Grace classes set a minimum for p rather than adding to it, so a p that is already
            // wide enough stays as it is. Each higher class asks for more, and shifted heads at q
            // add another mps3.
            if (q.GraceClass == 1) {
                p->Width = std::max(p->Width, q.ShiftedHeads ? mps1 + mps3 : mps1);
            } else if (q.GraceClass >= 2) {
                int32_t m = mps1 + mps3;
                if (q.GraceClass > 2)
                    m += mps3 / 2;
                if (q.GraceClass > 3)
                    m += mps3;
                p->Width = std::max(p->Width, q.ShiftedHeads ? m + mps3 : m);
            }
        }
        if (q.GraceCount > 0)
            q.Width = std::max(q.Width, mps1);
        // extra is the room that an accidental at q will add to p below. It may still hold the
        // value of an earlier point, since the branch for unsqueezed points leaves it alone; the
        // maximum keeps it at one head shift or more.
        if (accordion)
            extra = accordionExtra;
        else
            extra = std::max(extra, headShift);
        // PreSpace is negative, so subtracting it adds room. With a HeadRoom of 12 and a PreSpace
        // of -9, p becomes at least 21 wide; for the first point the 9 goes into PreWidth instead.
        if (q.PreSpace != 0) {
            if (p) {
                p->Width = CheckedAdd(p->Width, extra);
                // However short p is, q's accidentals stay clear of p's
                // heads and dots.
                p->Width = std::max(p->Width, CheckedSub(int32_t(p->HeadRoom), q.PreSpace));
            } else {
                PreWidth = CheckedSub(PreWidth, q.PreSpace);
            }
        }
        if (q.PostSpace != 0)
            q.Width = CheckedAdd(q.Width, q.PostSpace);
        p = &q;
    }
}

void TBarInfoObject::RecomputeTotalWidth()
{
    TotalWidth =
        CheckedAdd(CheckedAdd(CheckedAdd(LeftOffset, PreWidth), CheckedAdd(NotesWidth, RightOffset)), SpaceAfter);
}

void TBarInfoObject::RecomputeXPos()
{
    int32_t x = 0;
    for (TSpaceObject &p : Points) {
        p.XPos = x;
        x = CheckedAdd(x, p.Width);
    }
}

int32_t TBarInfoObject::LayoutPoints(int32_t startX, bool keepPoints)
{
    // A hidden bar takes no room, so the next one starts at the same x. The zeroed widths also
    // stop the line from counting an earlier layout of this bar.
    if (IsHidden()) {
        NotesWidth = TotalWidth = LeftOffset = PreWidth = RightOffset = 0;
        XStart = startX;
        return startX;
    }
    // The bar starts one unit right of startX and the return value is its right end. From startX
    // 100 with offsets 10 and 8, PreWidth 5, notes of 30 raised to 50 and no SpaceAfter, XStart is
    // 101, TotalWidth 73 and the result 174.
    XStart = CheckedAdd(startX, 1);
    // With keepPoints the positions and NotesWidth stay as they are, as a proportional bar's width
    // from InitBar requires.
    if (!keepPoints) {
        int32_t sum = 0;
        for (TSpaceObject &p : Points) {
            p.XPos = sum;
            sum = CheckedAdd(sum, p.Width);
        }
        NotesWidth = sum;
    }
    NotesWidth = std::max(NotesWidth, MinNotesWidth);
    RecomputeTotalWidth();
    return CheckedAdd(XStart, TotalWidth);
}

int32_t TBarInfoObject::SumOfDurations() const
{
    int32_t s = 0;
    for (const TSpaceObject &p : Points)
        s = CheckedAdd(s, p.Duration);
    return s;
}

int32_t TBarInfoObject::DistributeWidth(int32_t extra)
{
    if (IsHidden())
        return XStart;
    return DistributeWidth(extra, SumOfDurations());
}

int32_t TBarInfoObject::DistributeWidth(int32_t extra, int32_t sum)
{
    if (IsHidden())
        return XStart;
    // RightOffset takes the rounding difference, so the bar grows by exactly extra. Three equal
    // durations sharing 10 get 3 each and leave 1 for the right; sharing 11 they get 4 each and
    // the right loses 1. Without points or durations everything goes into NotesWidth.
    if (!Points.Empty() && sum != 0) {
        const int32_t given = WidenPoints(extra, sum);
        NotesWidth = CheckedAdd(NotesWidth, given);
        RightOffset = CheckedAdd(RightOffset, CheckedSub(extra, given));
    } else {
        NotesWidth = CheckedAdd(NotesWidth, extra);
    }
    RecomputeTotalWidth();
    return CheckedAdd(XStart, TotalWidth);
}

void TBarInfoObject::SpreadOverPoints(int32_t amount, int32_t sum)
{
    // A single point keeps its width and only the space behind it grows. Unlike DistributeWidth,
    // this does not place the rounding difference; FitToTarget evens it out when a target is
    // given.
    if (Points.Count() < 2 || sum == 0) {
        NotesWidth = CheckedAdd(NotesWidth, amount);
        return;
    }
    NotesWidth = CheckedAdd(NotesWidth, WidenPoints(amount, sum));
}

int32_t TBarInfoObject::WidenPoints(int32_t amount, int32_t sum)
{
    // The x positions follow in the same pass.
    int32_t given = 0;
    int32_t x = 0;
    for (TSpaceObject &p : Points) {
        // Rounding each share by itself means the sum can miss amount by a few units. The sum
        // really given is returned, and the caller has to add it to NotesWidth.
        const int32_t inc = Share(p.Duration, amount, sum);
        p.Width = CheckedAdd(p.Width, inc);
        given = CheckedAdd(given, inc);
        p.XPos = x;
        x = CheckedAdd(x, p.Width);
    }
    return given;
}

int32_t TBarInfoObject::FitToTarget(int32_t target, int32_t sum)
{
    // A target of 0 or less leaves the bar at the width it has. TotalWidth must be current, since
    // the missing width is measured from it; that is why Stretch and Shrink recompute it first.
    if (target > 0)
        return DistributeWidth(CheckedSub(target, TotalWidth), sum);
    return CheckedAdd(XStart, TotalWidth);
}

int32_t TBarInfoObject::Stretch(int32_t startX, int32_t target, double widthPerTick)
{
    // Widens the bar in proportion to its ticks, then corrects it to the target. Here startX is
    // taken as XStart itself, without the one unit that LayoutPoints adds.
    XStart = startX;
    if (HasEndSign)
        RightOffset = SavedRightOffset;
    const int32_t sum = IsHidden() || Points.Empty() ? 0 : SumOfDurations();
    if (!IsHidden()) {
        if (!Points.Empty()) {
            // One seventeenth goes in front of the notes and the rest to the points. At 0.5 per
            // tick and 480 ticks, a is 240: LeftOffset gets 14 and the points share 226.
            const int32_t a = TruncToInt(widthPerTick * sum);
            LeftOffset = CheckedAdd(LeftOffset, a / 17);
            SpreadOverPoints(a - a / 17, sum);
        } else {
            // Without points the width goes to both sides equally, reckoned from the bar's length
            // because there are no durations to sum.
            const int32_t half = TruncToInt(widthPerTick * Length / 2);
            LeftOffset = CheckedAdd(LeftOffset, half);
            RightOffset = CheckedAdd(RightOffset, half);
        }
    }
    RecomputeTotalWidth();
    return FitToTarget(target, sum);
}

int32_t TBarInfoObject::Shrink(int32_t startX, int32_t target, double widthPerTick)
{
    XStart = startX;
    if (HasEndSign)
        RightOffset = SavedRightOffset;
    const int32_t sum = IsHidden() || Points.Empty() ? 0 : SumOfDurations();
    if (!IsHidden()) {
        if (!Points.Empty()) {
            const int32_t a = TruncToInt(widthPerTick * sum);
            int32_t taken = 0;
            // A lone point gives up what it can but keeps a width of at least 1: from 10, taking 8
            // leaves 2 and taking 9 or more leaves 1.
            if (Points.Count() == 1) {
                TSpaceObject &p = Points[0];
                const int32_t before = p.Width;
                p.Width = p.Width - a < 2 ? 1 : p.Width - a;
                taken = before - p.Width;
            } else if (sum != 0) {
                for (TSpaceObject &p : Points) {
                    const int32_t dec = Share(p.Duration, a, sum);
                    // A point that would shrink to 1 or less gives nothing at all, so taken can
                    // stay below a. NotesWidth is lowered by taken, not by a, to match the points.
                    if (p.Width - dec > 1) {
                        p.Width -= dec;
                        taken += dec;
                    }
                }
            }
            RecomputeXPos();
            NotesWidth = CheckedSub(NotesWidth, taken);
        } else {
            const int32_t half = TruncToInt(widthPerTick * Length / 2);
            LeftOffset = CheckedAdd(LeftOffset, half);
            RightOffset = CheckedAdd(RightOffset, half);
        }
    }
    RecomputeTotalWidth();
    return FitToTarget(target, sum);
}

void TBarInfoObject::RaiseRunIndex(int n)
{
    throw ERangeError("beat or group index " + std::to_string(n) + " outside the bar");
}

// ---- Text items

int32_t TBarInfoObject::TextTickX(int32_t tick) const
{
    // Gives the x of a tick from the bar's left edge, without PreWidth. Widths are summed afresh
    // because FitTextItems changes them while XPos is still old. A tick before the first point
    // gets the first point's x.
    const int32_t thirtySecond = TickerResolution().ThirtySecond;
    auto perTick = [thirtySecond](int32_t width, int32_t duration) {
        return double(width) / (duration < 2 ? thirtySecond : duration);
    };
    int32_t x = LeftOffset;
    const TSpaceObject *prev = nullptr;
    int32_t prevX = x;
    for (const TSpaceObject &p : Points) {
        if (p.Tick == tick)
            return x;
        if (p.Tick > tick) {
            if (!prev)
                return x;
            // Between points x runs evenly over the earlier point's duration: 120 ticks into a
            // point 480 long and 40 wide is 10 further on. A duration below 2 counts as a
            // thirty-second, which avoids dividing by 0.
            return prevX + Round((tick - prev->Tick) * perTick(prev->Width, prev->Duration));
        }
        prev = &p;
        prevX = x;
        x = CheckedAdd(x, p.Width);
    }
    if (!prev)
        return x;
    // Behind the last point the way to the bar's end serves as its duration, whatever duration the
    // point holds.
    const int32_t rest = CheckedSub(CheckedAdd(StartTick, Length), prev->Tick);
    return prevX + Round((tick - prev->Tick) * perTick(prev->Width, rest));
}

int32_t TBarInfoObject::PointRunningX(int index) const
{
    int32_t x = LeftOffset;
    for (int i = 0; i < index; ++i)
        x = CheckedAdd(x, Points[i].Width);
    return x;
}

int TBarInfoObject::SplitPointAt(int32_t tick, int32_t itemX, const TSpaceObject &item)
{
    // Ensures a point at the tick, so that the space before it can be widened by itself. Returns
    // that point's index, or -1 when no point lies at or before the tick. An insertion moves all
    // later indices, which the caller has to correct.
    const int oi = Points.IndexAtOrBefore(tick);
    if (oi < 0 || Points[oi].Tick == tick)
        return oi;
    const int32_t ox = PointRunningX(oi);
    TSpaceObject &o = Points[oi];
    TSpaceObject n;
    n.Tick = tick;
    // The old point is divided at tick and itemX. One of 480 ticks and width 40 at x 10, split at
    // 120 ticks and x 20, becomes 120 ticks with width 10 and 360 ticks with width 30, so the
    // points behind it do not move.
    n.Duration = std::max(0, o.Duration - (tick - o.Tick));
    n.Width = std::max(0, ox + o.Width - itemX);
    n.ValueIndex = TextKindCentred;
    n.GraceClass = item.GraceClass;
    n.GraceCount = item.GraceCount;
    o.Duration = tick - o.Tick;
    o.Width = std::max(0, itemX - ox);
    Points.Insert(oi + 1, n);
    return oi + 1;
}

void TBarInfoObject::FitTextItems()
{
    // Runs between ComputePointWidths, which would overwrite the widths made here, and
    // LayoutPoints, which carries them into XPos and NotesWidth.
    if (IsHidden() || TextItems.Empty())
        return;
    const int32_t smallest = NoteWidth(nvSmallestPoint);
    const int32_t headShift = NoteWidth(nvHeadShift);
    const uint8_t kind = TextItems[0].ValueIndex;
    for (TSpaceObject &item : TextItems) {
        const int32_t w = item.Width;
        // In text items GraceClass holds the reach to the left of the tick and GraceCount the
        // reach to the right. The first item's kind decides for all: a width of 31 reaches 15 both
        // ways when centred, and 0 and 31 when it runs from the tick.
        item.GraceClass = kind == TextKindCentred ? w / 2 : 0;
        item.GraceCount = kind == TextKindCentred ? w / 2 : kind == TextKindFromTick ? w : w / 2;
    }
    TSpaceObject &first = TextItems[0];
    if (first.Tick < StartTick) {
        const int32_t grid = std::max<int32_t>(1, TickerResolution().SixtyFourth);
        first.Tick = Round(double(first.Tick) / grid) * grid;
    }
    first.XPos = TextTickX(first.Tick);
    // A first text that would stick out on the left pushes the notes right. At x 10 with a reach
    // of 25 and a smallest gap of 4, LeftOffset grows by 19. The later calls of TextTickX already
    // start from the new offset.
    if (first.XPos < first.GraceClass) {
        LeftOffset = CheckedAdd(LeftOffset, first.GraceClass - first.XPos + smallest);
        first.XPos = first.GraceClass;
    }
    for (int i = 1; i < TextItems.Count(); ++i) {
        TSpaceObject &p = TextItems[i - 1];
        TSpaceObject &q = TextItems[i];
        q.XPos = TextTickX(q.Tick);
        // The free space between the right end of p and the left end of q; it is negative when the
        // texts overlap.
        const int32_t gap = (q.XPos - q.GraceClass) - (p.XPos + p.GraceCount);
        if (gap >= smallest)
            continue;
        // Indices, not references: splitting puts points in.
        int s = Points.IndexAtOrBefore(p.Tick);
        int r = Points.IndexAtOrBefore(q.Tick);
        if (r == s)
            r = -1;
        const bool pBeforeR = r >= 0 && p.Tick < Points[r].Tick;
        if (s >= 0 && Points[s].Tick != p.Tick)
            s = SplitPointAt(p.Tick, p.XPos, p);
        // Splitting for q can put a point at or before s, and s then has to move along to keep
        // naming the same point.
        if (const int o = Points.IndexAtOrBefore(q.Tick); o >= 0 && Points[o].Tick != q.Tick) {
            const int made = SplitPointAt(q.Tick, q.XPos, q);
            if (s >= made)
                ++s;
        }
        int target = s;
        // The point just before q's tick is widened where possible, so that q moves right while p
        // stays in place. If the gap is 0 and 4 is needed, that point and q's x both grow by 4.
        if (pBeforeR || r < 0) {
            for (int k = Points.Count() - 1; k >= 0; --k)
                if (Points[k].Tick < q.Tick) {
                    target = k;
                    break;
                }
        }
        if (target >= 0)
            Points[target].Width = CheckedAdd(Points[target].Width, smallest - gap);
        q.XPos = CheckedAdd(q.XPos, smallest - gap);
    }
    // The last text must end a head shift before the bar does. The widths are summed here because
    // NotesWidth does not yet include the changes above, and PreWidth stays out on both sides, as
    // it does in TextTickX.
    int32_t sum = 0;
    for (const TSpaceObject &p : Points)
        sum = CheckedAdd(sum, p.Width);
    const TSpaceObject &last = TextItems.Last();
    const int32_t need = last.XPos + last.GraceCount + headShift;
    const int32_t have = LeftOffset + sum + RightOffset;
    if (have < need)
        RightOffset = CheckedAdd(RightOffset, need - have);
}

// ---- Tick and x

int32_t TBarInfoObject::NotesOrigin() const { return CheckedAdd(CheckedAdd(XStart, LeftOffset), PreWidth); }

namespace {

// o + Round((f - o) / ((e - ot) / (t - ot))), a zero tick difference
// counting as 1.
int32_t Interpolate(int32_t ox, int32_t ot, int32_t f, int32_t e, int32_t t)
{
    // With o at x 10 and tick 0 and the end at x 50 and tick 480, tick 120 gives span / part = 4
    // and so 10 + 40 / 4 = 20.
    int32_t span = e - ot;
    int32_t part = t - ot;
    if (span == 0)
        span = 1;
    if (part == 0)
        part = 1;
    return ox + Round((f - ox) / (double(span) / part));
}

} // namespace

int32_t TBarInfoObject::TickToX(int32_t tick, bool proportional)
{
    const int32_t origin = NotesOrigin();
    // Proportional bars place a tick by the scale alone and ignore the points. Otherwise a point
    // at the tick gives its own x, and ticks between points are interpolated.
    if (proportional)
        return origin + Round((tick - StartTick) / NotesTickScale());
    const int i = Points.IndexAtOrAfter(tick);
    if (i < Points.Count()) {
        const TSpaceObject &p = Points[i];
        if (p.Tick == tick)
            return origin + p.XPos;
        // Before the first point the reckoning starts at the bar's first tick with x 0. As the
        // first point also has XPos 0 after layout, the end is moved 5 on so that the two do not
        // coincide.
        const int32_t ot = i > 0 ? Points[i - 1].Tick : StartTick;
        const int32_t ox = i > 0 ? Points[i - 1].XPos : 0;
        const int32_t e = p.Tick == ot ? p.Tick + 5 : p.Tick;
        const int32_t f = p.XPos == ox ? p.XPos + 5 : p.XPos;
        return origin + Interpolate(ox, ot, f, e, tick);
    }
    if (Points.Empty()) {
        // An empty bar of no length is given a quarter for good, not just for this call, which is
        // one reason this method is not const.
        if (Length == 0)
            Length = TickerResolution().Quarter;
        const int32_t e = StartTick + Length;
        const int32_t f = NotesWidth == 0 ? 5 : NotesWidth;
        return origin + Interpolate(0, StartTick, f, e == StartTick ? e + 5 : e, tick);
    }
    const TSpaceObject &last = Points.Last();
    // The bar's length is raised for good when the last point lasts longer. Ticks behind that
    // point are then spread over the space up to NotesWidth.
    Length = std::max(Length, last.Duration);
    int32_t e = StartTick + Length;
    if (e == last.Tick)
        e += 5;
    int32_t f = NotesWidth;
    if (f == last.XPos)
        f += 5;
    return origin + Interpolate(last.XPos, last.Tick, f, e, tick);
}

int32_t TBarInfoObject::XToTick(int32_t x, int32_t grid) const
{
    constexpr int32_t NearestPointGrid = 999;
    const TTickerResolution &res = TickerResolution();
    // An x outside the notes counts as their nearer edge, so clicks on the header or the bar line
    // still give a tick.
    const int32_t xr = std::clamp(x - NotesOrigin(), 0, std::max(0, NotesWidth));
    const int32_t end = StartTick + Length;
    if (grid == NearestPointGrid) {
        int qi = -1;
        for (int i = 0; i < Points.Count(); ++i)
            if (Points[i].XPos < xr)
                qi = i;
        if (qi < 0)
            return Points.Empty() || Points[0].XPos != xr ? StartTick : Points[0].Tick;
        const TSpaceObject &q = Points[qi];
        if (qi + 1 < Points.Count()) {
            const TSpaceObject &n = Points[qi + 1];
            // Halfway between two points the earlier one wins: at x 20 between points at 10 and 30
            // the tick of the one at 10 is returned.
            return (n.XPos - xr) >= (xr - q.XPos) ? q.Tick : n.Tick;
        }
        const int32_t span = NotesWidth - q.XPos;
        const int32_t t = span == 0 ? q.Tick : q.Tick + Round(double(xr - q.XPos) * (end - q.Tick) / span);
        // Behind the last point the tick goes to the nearest quarter counted from the bar's start,
        // but not back before that point.
        const int32_t snapped = StartTick + Round(double(t - StartTick) / res.Quarter) * res.Quarter;
        return snapped < q.Tick ? q.Tick : snapped;
    }
    // An exact hit returns the point's own tick, even when it does not lie on the grid; triplets
    // and the like keep their place.
    for (const TSpaceObject &p : Points)
        if (p.XPos == xr)
            return p.Tick;
    int bi = -1;
    for (int i = 0; i < Points.Count(); ++i)
        if (Points[i].XPos < xr)
            bi = i;
    int32_t t;
    if (bi < 0) {
        // Left of the first of several points is the bar's start. With one point or none, the tick
        // is taken from the share of the whole notes width instead.
        if (Points.Count() >= 2)
            return StartTick;
        t = NotesWidth == 0 ? StartTick : StartTick + Round(double(xr) * Length / NotesWidth);
    } else {
        const TSpaceObject &b = Points[bi];
        const int32_t nt = bi + 1 < Points.Count() ? Points[bi + 1].Tick : end;
        const int32_t nx = bi + 1 < Points.Count() ? Points[bi + 1].XPos : NotesWidth;
        // From tick 240 at x 20 to tick 480 at x 60, x 30 gives 240 + 10 * 240 / 40 = 300. Points
        // at the same x would divide by 0, so there the earlier tick is taken.
        t = nx == b.XPos ? b.Tick : b.Tick + Round(double(xr - b.XPos) * (nt - b.Tick) / (nx - b.XPos));
    }
    const int32_t g = grid <= 0 ? 1 : grid;
    // The grid counts from the bar's start, not from tick 0. With a start of 0 and a grid of 120,
    // tick 300 is 2.5 steps and goes to the even 2, giving 240. The result can equal the bar's
    // end.
    const int32_t r = StartTick + Round(double(Round(double(t - StartTick) / g)) * g);
    return std::max(r, StartTick);
}

int32_t TBarInfoObject::SnapX(int32_t x, int32_t &tick)
{
    const TTickerResolution &res = TickerResolution();
    const int32_t origin = NotesOrigin();
    // Moves x to the nearest point, or to a quarter tick when that point is more than a quarter
    // away. The chosen tick goes out through the parameter and its x is returned; an empty bar
    // gives its start for both.
    if (Points.Empty()) {
        tick = StartTick;
        return origin;
    }
    const int32_t quarter = res.Quarter;
    const int32_t t0 = XToTick(x, res.ThirtySecond);
    const int32_t xr = x - origin;
    auto quarterGrid = [&](int32_t t) { return StartTick + Round(double(t - StartTick) / quarter) * quarter; };
    const TSpaceObject *taken = nullptr;
    int32_t computed = 0;
    bool haveComputed = false;
    for (int i = 0; i < Points.Count() && !taken && !haveComputed; ++i) {
        const TSpaceObject &s = Points[i];
        // Stops at the first point not left of the mouse, which makes the one before it the left
        // neighbour. This needs XPos to rise along the list.
        if (s.XPos < xr)
            continue;
        if (s.XPos == xr || i == 0) {
            taken = &s;
            break;
        }
        const TSpaceObject &p = Points[i - 1];
        // Halfway between the points the later one is preferred, unlike in XToTick. When the
        // earlier one is nearer but over a quarter back, the quarter grid decides, held to the
        // bar's last tick.
        if (xr - p.XPos < s.XPos - xr) {
            if (t0 > p.Tick + quarter) {
                computed = std::min(quarterGrid(t0), StartTick + Length - 1);
                haveComputed = true;
            } else {
                taken = &p;
            }
        } else if (t0 < s.Tick - quarter) {
            // Nearer the later of two far-apart points: the quarter-grid
            // tick nearest the mouse, kept inside the bar.
            computed = std::clamp(quarterGrid(t0), StartTick, StartTick + Length - 1);
            haveComputed = true;
        } else {
            taken = &s;
        }
    }
    if (!taken && !haveComputed) {
        const TSpaceObject &last = Points.Last();
        // Far behind the last point the grid tick is lowered by one, so that one falling on the
        // bar's end still belongs to this bar: 1920 becomes 1919 in a bar of 1920 ticks starting
        // at 0.
        if (t0 > last.Tick + quarter) {
            computed = quarterGrid(t0) - 1;
            haveComputed = true;
        } else {
            taken = &last;
        }
    }
    if (taken) {
        tick = taken->Tick;
        return origin + taken->XPos;
    }
    tick = computed;
    // The x is reckoned back from the snapped tick, so that the returned x and tick belong
    // together.
    return TickToX(computed, false);
}
