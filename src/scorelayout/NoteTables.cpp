/*
 * Keeps the note widths and note durations that measuring code reads, along with two tick scales.
 * Widths are computed from a few base values per spacing mode, optionally overlaid with stored
 * settings, and then installed over the shared table. Durations are derived from the ticker
 * resolution, together with a reverse lookup from length to value index that the inline
 * StandardValueOf reads directly. Both are plain shared storage without a lock, so installing
 * widths or rebuilding durations must not overlap with readers on other threads.
 */
#include "scorelayout/NoteTables.h"

#include "base/CheckedMath.h"
#include "base/SettingIds.h"
#include "base/TConfigFile.h"
#include "scorelayout/TableIndex.h"
#include "song/TTickerResolution.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

struct TBaseWidths {
    int32_t a, b, c, e8, e16, e32, g;
};

// Whole, half, quarter, eighth, sixteenth, thirty-second and dot per mode.
constexpr TBaseWidths NarrowWidths{117, 86, 52, 48, 40, 36, 17};
constexpr TBaseWidths StandardWidths{144, 106, 64, 51, 43, 38, 19};
constexpr TBaseWidths WideWidths{198, 145, 88, 70, 59, 53, 26};

// Builds the entries in TNoteValueIndex order, so a new index needs its place here too. With the
// standard widths a dotted half is 19 + 106 = 125 and a double-dotted half 2 * 19 + 106 = 144.
// Tuplets borrow the width of a neighbouring value: a half triplet is as wide as a dotted quarter.
constexpr TNoteWidthTable MakeWidthTable(const TBaseWidths &w)
{
    const int32_t v[NoteWidthCount] = {w.g + w.a,   w.a,         2 * w.g + w.b,
                                       w.g + w.b,   w.b,         2 * w.g + w.c,
                                       w.g + w.c,   w.g + w.c,   w.c,
                                       w.c,         w.g + w.e8,  w.g + w.e8,
                                       w.g + w.e8,  w.e8,        w.e8,
                                       w.e8,        w.g + w.e16, w.g + w.e16,
                                       w.g + w.e16, w.e16,       w.g + w.e32,
                                       w.e16 - 1,   w.e32,       w.e32,
                                       w.e32,       160,         70,
                                       114,         24,          2,
                                       w.g};
    TNoteWidthTable t;
    for (int i = 0; i < NoteWidthCount; ++i) {
        // The largest entry of the wide mode is the dotted whole, 26 + 198 = 224, so larger base
        // widths soon reach the limit of 255. In a table made while compiling, a value beyond it
        // stops the build instead of throwing.
        if (!std::in_range<uint8_t>(v[i]))
            throw ERangeError("note width " + std::to_string(v[i]) + " does not fit a byte");
        t.Widths[std::size_t(i)] = uint8_t(v[i]);
    }
    // Integer division truncates: the standard dot width 19 gives -9 for the short footer and 2
    // for the last two lengths.
    t.Lengths = {w.e32, 80, 50, -(w.g / 2), w.g / 8, w.g / 8};
    return t;
}

TNoteWidthTable &WidthTable() { return NoteTablesDetail::Widths; }

// Durations in ticks, in index order, each rounded down. At 96 ticks per quarter a dotted quarter
// is 144, a quarter triplet 64 and a septuplet 384 / 7 = 54, so seven septuplets make 378 ticks
// and not 384. The four entries after the multi-rest are no note lengths and simply hold a
// quarter.
TNoteDurationTable MakeDurationTable(int32_t ppq)
{
    auto d = [](int32_t x) { return x + x / 2; };
    auto t = [](int32_t x) { return x * 2 / 3; };
    return {6 * ppq,      4 * ppq,    3 * ppq + ppq / 2,
            3 * ppq,      2 * ppq,    d(ppq) + ppq / 4,
            d(ppq),       t(2 * ppq), ppq,
            4 * ppq / 5,  d(ppq / 2), t(ppq),
            4 * ppq / 7,  ppq / 2,    4 * ppq / 9,
            4 * ppq / 10, d(ppq / 4), 4 * ppq / 11,
            t(ppq / 2),   ppq / 4,    d(ppq / 8),
            t(ppq / 4),   ppq / 8,    ppq / 16,
            ppq / 32,     4 * ppq,    ppq,
            ppq,          ppq,        ppq};
}

// The durations and, for the analysis that asks for the value of a length on
// every note, the value of each length from 0 up to the longest standard
// value, built with the table.
// Lengths longer than this (resolutions far beyond any file's) are looked up
// along the table instead.
constexpr int32_t MaxLookupLength = 1 << 16;

struct TDurations {
    bool Built = false;
    TNoteDurationTable Table{};
    // Lengths 0 .. LookupSize - 1; none when a duration lies outside.
    int32_t LookupSize = 0;
    std::array<uint8_t, MaxLookupLength + 1> ValueOfLength{};
};

// Plain static storage: read on every note, so no guard of a function's
// static in the way, and nothing to destroy at exit.
TDurations TheDurations;

void BuildDurations(TDurations &d, int32_t ppq)
{
    // Set before the early return below, so that a resolution too large to list still counts as
    // built and Durations() does not build again on each call.
    d.Built = true;
    d.Table = MakeDurationTable(ppq);
    d.LookupSize = 0;
    // With size 0 the inline StandardValueOf turns to StandardValueOfUnlisted, which is what must
    // happen if the loop below gives up.
    NoteTablesDetail::ValueLookup.Size = 0;
    int32_t longest = 0;
    for (int i = nvWhole; i <= nvThirtySecond; ++i) {
        const int32_t len = d.Table[std::size_t(i)];
        // The whole note is the longest value in the loop, so resolutions up to 16384 ticks per
        // quarter are listed: 4 * 16384 is exactly MaxLookupLength, and the array has one element
        // more for it.
        if (len < 0 || len > MaxLookupLength)
            return;
        longest = std::max(longest, len);
    }
    d.LookupSize = longest + 1;
    // Only the part in use is cleared; entries left from a longer table lie beyond LookupSize and
    // are not read.
    std::fill_n(d.ValueOfLength.begin(), d.LookupSize, uint8_t(nvNoStandardValue));
    // Of equal durations the shortest value's index counts.
    for (int i = nvWhole; i <= nvThirtySecond; ++i)
        d.ValueOfLength[std::size_t(d.Table[std::size_t(i)])] = uint8_t(i);
    // Published last, once the listed values are complete.
    NoteTablesDetail::ValueLookup = {d.ValueOfLength.data(), d.LookupSize};
}

// Built while the program starts, before any thread may read it; a unit
// initialised earlier that asks first builds it then.
TDurations &Durations()
{
    if (!TheDurations.Built) [[unlikely]]
        BuildDurations(TheDurations, TickerResolution().Resolution);
    return TheDurations;
}
const bool DurationsBuilt = (Durations(), true);

TNoteDurationTable &DurationTable() { return Durations().Table; }

double NotesScale = 1.0;
double BarScale = 1.0;

// The durations follow the song's resolution from the moment this unit is
// part of the program.
const bool HookInstalled = (SetResolutionChangedHook([](const TTickerResolution &r) { UpdateDurationTable(r); }), true);

} // namespace

const TNoteDurationTable &NoteDurations() { return DurationTable(); }

int32_t NoteWidth(int index) { return WidthTable().Widths[TableIndex(index, std::size_t(NoteWidthCount))]; }

int32_t NoteDuration(int index) { return DurationTable()[TableIndex(index, std::size_t(NoteDurationCount))]; }

// Constant-initialised, so it is in place before DurationsBuilt runs above, and its start values
// cannot overwrite what that build stored.
NoteTablesDetail::TValueLookup NoteTablesDetail::ValueLookup;

// Made while compiling: ready before any unit's start-up code may ask.
constinit TNoteWidthTable NoteTablesDetail::Widths = MakeWidthTable(StandardWidths);

// Reached for lengths outside the inline lookup: negative ones, those beyond the longest value, or
// any length while nothing is listed.
int NoteTablesDetail::StandardValueOfUnlisted(int64_t length)
{
    // May build the table on a first call, after which the list can answer even though the inline
    // lookup was still empty.
    const TDurations &d = Durations();
    if (d.LookupSize > 0)
        return length >= 0 && length < d.LookupSize ? d.ValueOfLength[std::size_t(length)] : int(nvNoStandardValue);
    // Runs from the shortest value up, so equal durations give the same index as the list: at 24
    // ticks per quarter a decuplet and a dotted sixteenth both last 9 ticks, and the dotted
    // sixteenth is found.
    for (int i = nvThirtySecond; i >= nvWhole; --i)
        if (d.Table[std::size_t(i)] == length)
            return i;
    return nvNoStandardValue;
}

int32_t LineLength(int index) { return WidthTable().Lengths[TableIndex(index, std::size_t(NoteLengthCount))]; }

TNoteWidthTable NoteWidthTableFor(int32_t mode, TConfigFile *store)
{
    TNoteWidthTable t;
    switch (mode) {
    case smStandard:
    case smUser: t = MakeWidthTable(StandardWidths); break;
    case smWide: t = MakeWidthTable(WideWidths); break;
    default: t = MakeWidthTable(NarrowWidths); break;
    }
    // The user mode starts from the standard widths, so settings that are absent, or a null store,
    // leave standard values.
    if (mode == smUser && store)
        ReadSpacingTable(*store, t);
    return t;
}

void UpdateNoteWidthTable(int32_t mode, TConfigFile *store) { WidthTable() = NoteWidthTableFor(mode, store); }

bool ApplyNoteWidthTable(int32_t mode, TConfigFile *store)
{
    const TNoteWidthTable wanted = NoteWidthTableFor(mode, store);
    TNoteWidthTable &current = WidthTable();
    // Without a difference nothing is written, which is what lets other threads go on reading the
    // table.
    if (wanted.Widths == current.Widths && wanted.Lengths == current.Lengths)
        return false;
    current = wanted;
    return true;
}

// The two double-dotted values and the head shift have ids of their own, and the other indices
// close up over the gaps: 1 maps to SpacingWidthFirst + 1, 3 to + 2, 6 to + 4 and 29 to + 27.
// Changing the mapping would make stored settings load into other widths.
int32_t SpacingWidthSettingId(int index)
{
    CheckedIndex(index, std::size_t(NoteWidthCount));
    switch (index) {
    case nvDottedWhole:
    case nvWhole: return Setting::SpacingWidthFirst + index;
    case nvDoubleDottedHalf: return 2531;
    case nvDottedHalf:
    case nvHalf: return Setting::SpacingWidthFirst - 1 + index;
    case nvDoubleDottedQuarter: return 2532;
    case nvHeadShift: return 2530;
    default: return Setting::SpacingWidthFirst - 2 + index;
    }
}

int32_t SpacingLengthSettingId(int index)
{
    return Setting::SpacingLengthFirst + int32_t(CheckedIndex(index, std::size_t(NoteLengthCount)));
}

void LoadSpacingTable(TConfigFile &store) { ReadSpacingTable(store, WidthTable()); }

void ReadSpacingTable(TConfigFile &store, TNoteWidthTable &t)
{
    for (int i = 0; i < NoteWidthCount; ++i) {
        uint8_t &w = t.Widths[std::size_t(i)];
        const int32_t v = store.GetInteger(SpacingWidthSettingId(i), w);
        // A stored 300 or -1 is skipped and the width already in the table stays. The lengths
        // below are taken without such a check, since they are full integers and may be negative.
        if (std::in_range<uint8_t>(v))
            w = uint8_t(v);
    }
    for (int i = 0; i < NoteLengthCount; ++i)
        t.Lengths[std::size_t(i)] = store.GetInteger(SpacingLengthSettingId(i), t.Lengths[std::size_t(i)]);
}

void SaveSpacingTable(TConfigFile &store)
{
    const TNoteWidthTable &t = WidthTable();
    for (int i = 0; i < NoteWidthCount; ++i)
        store.SetInteger(SpacingWidthSettingId(i), t.Widths[std::size_t(i)]);
    for (int i = 0; i < NoteLengthCount; ++i)
        store.SetInteger(SpacingLengthSettingId(i), t.Lengths[std::size_t(i)]);
}

void UpdateDurationTable(const TTickerResolution &resolution) { BuildDurations(TheDurations, resolution.Resolution); }

void UpdateDurationTable() { UpdateDurationTable(TickerResolution()); }

void InstallDurationTableHook()
{
    (void)HookInstalled;
    (void)DurationsBuilt;
    SetResolutionChangedHook([](const TTickerResolution &r) { UpdateDurationTable(r); });
    // The hook reports later changes only, so the resolution in force now is taken over here.
    UpdateDurationTable();
}

void SetTickScales(double notesFactor, double barFactor)
{
    NotesScale = notesFactor;
    BarScale = barFactor;
}

double NotesTickScale() { return NotesScale; }

double BarTickScale() { return BarScale; }

void SetStripTickScales(double ticksPerPixel)
{
    // Held as a double so that the divisions below keep their fractions: an eighth of 48 ticks
    // over 32 is 1.5.
    const double eighth = TickerResolution().Eighth;
    const double d = 48.0 / eighth;
    // (notes factor, bar factor): the notes area is narrower than the bar.
    std::pair<double, double> f{0.93, 0.8};
    if (ticksPerPixel == eighth / 8)
        f = {1.4, 1.2};
    else if (ticksPerPixel == eighth / 16)
        f = {0.7, 0.6};
    else if (ticksPerPixel == eighth / 24)
        f = {0.5, 0.4};
    else if (ticksPerPixel == eighth / 32)
        f = {0.35, 0.3};
    else if (ticksPerPixel == eighth / 48)
        f = {0.25, 0.2};
    // Dividing by d fits the factors to the resolution. With an eighth of 48 ticks d is 1 and 6
    // ticks per pixel store 1.4 and 1.2; with an eighth of 96 d is 0.5 and 12 ticks per pixel
    // store 2.8 and 2.4.
    SetTickScales(f.first / d, f.second / d);
}
