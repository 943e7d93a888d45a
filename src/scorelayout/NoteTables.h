#pragma once
// The two program-wide tables every measuring pass of a score line reads:
// the note widths of the spacing mode and the note durations of the
// program-wide resolution, and the two tick scales of proportional bars.

#include <array>
#include <cstdint>

class TConfigFile;
class TTickerResolution;

// Indices of both tables (a spacing point's ValueIndex).
enum TNoteValueIndex : uint8_t {
    nvDottedWhole = 0,
    nvWhole = 1,
    nvDoubleDottedHalf = 2,
    nvDottedHalf = 3,
    nvHalf = 4,
    nvDoubleDottedQuarter = 5,
    nvDottedQuarter = 6,
    nvHalfTriplet = 7,
    nvQuarter = 8,
    nvQuintuplet = 9,
    nvDottedEighth = 10,
    nvQuarterTriplet = 11,
    nvSeptuplet = 12,
    nvEighth = 13,
    nvNonuplet = 14,
    nvDecuplet = 15,
    nvDottedSixteenth = 16,
    nvUndecuplet = 17,
    nvEighthTriplet = 18,
    nvSixteenth = 19,
    nvDottedThirtySecond = 20,
    nvSixteenthTriplet = 21,
    nvThirtySecond = 22,
    nvSixtyFourth = 23,
    nvHundredTwentyEighth = 24,
    nvMultiRest = 25,
    nvMinPreSign1 = 26,
    nvMinPreSign2 = 27,
    nvMinPreSign3 = 28,
    nvSmallestPoint = 29,
    nvHeadShift = 30,
    nvNoStandardValue = 99,
};

constexpr int NoteWidthCount = 31;
constexpr int NoteLengthCount = 6;
constexpr int NoteDurationCount = 30;

// Indices of the six line lengths after the widths.
enum TLineLengthIndex : uint8_t {
    llShortHeader = 0,
    llKeyChange = 1,
    llBarChange = 2,
    llShortFooter = 3,
    llLongFooter = 4,
    llTuneChange = 5,
};

// Spacing modes of a print section's NotSpace.
enum TSpacingMode : int32_t { smNarrow = 0, smStandard = 1, smWide = 2, smUser = 3 };

struct TNoteWidthTable {
    std::array<uint8_t, NoteWidthCount> Widths{};
    std::array<int32_t, NoteLengthCount> Lengths{};
};

using TNoteDurationTable = std::array<int32_t, NoteDurationCount>;

namespace NoteTablesDetail {
extern TNoteWidthTable Widths;
}

// The tables as they stand (read-only); filled for mode 1 and 96 ticks per
// quarter before first use.  Every spacing point reads the widths, so they
// stay inline.
inline const TNoteWidthTable &NoteWidths() { return NoteTablesDetail::Widths; }
const TNoteDurationTable &NoteDurations();

// a / b rounded to the nearest integer, halves to the even one (b > 0).
constexpr int64_t RoundDivHalfEven(int64_t a, int64_t b)
{
    int64_t q = a / b;
    int64_t r = a % b;
    if (r < 0) {
        r += b;
        --q;
    }
    if (2 * r > b || (2 * r == b && (q & 1)))
        ++q;
    return q;
}

// Checked lookups: ERangeError for an index outside the table.
int32_t NoteWidth(int index);
int32_t NoteDuration(int index);
int32_t LineLength(int index);
namespace NoteTablesDetail {
// The standard value of each length below Size, made with the durations:
// Size is 0 until then, and while durations lie too far out to list.
struct TValueLookup {
    const uint8_t *Values = nullptr;
    int32_t Size = 0;
};
extern TValueLookup ValueLookup;
int StandardValueOfUnlisted(int64_t length);
} // namespace NoteTablesDetail

// The standard value (nvWhole to nvThirtySecond, the shortest of equal
// durations) whose duration is the length; nvNoStandardValue when none is.
// Asked for on every note of the analysis, so the listed lengths stay
// inline.
inline int StandardValueOf(int64_t length)
{
    const NoteTablesDetail::TValueLookup &lookup = NoteTablesDetail::ValueLookup;
    if (length >= 0 && length < lookup.Size)
        return lookup.Values[length];
    return NoteTablesDetail::StandardValueOfUnlisted(length);
}

// Fills the widths for a spacing mode (any value but 1, 2, 3 is narrow); in
// mode 3 the user widths are then loaded from the store when one is given.
void UpdateNoteWidthTable(int32_t mode, TConfigFile *store);
// The same table without installing it.
TNoteWidthTable NoteWidthTableFor(int32_t mode, TConfigFile *store);
// Installs the table only when it differs from the one in force, so pages of
// layouts that share a spacing mode may be laid out on several threads once
// one of them installed it.  Answers whether it changed.
bool ApplyNoteWidthTable(int32_t mode, TConfigFile *store);
// Each width and length from its setting, the current value as default; a
// stored width that does not fit a byte keeps the current width.
void LoadSpacingTable(TConfigFile &store);
void ReadSpacingTable(TConfigFile &store, TNoteWidthTable &table);
void SaveSpacingTable(TConfigFile &store);
// The settings id of a width (0..30) and of a line length (0..5).
int32_t SpacingWidthSettingId(int index);
int32_t SpacingLengthSettingId(int index);

// Rebuilds the durations from a resolution (the program-wide one when none
// is given).  Called through the resolution hook whenever the song changes
// the program-wide resolution.
void UpdateDurationTable();
void UpdateDurationTable(const TTickerResolution &resolution);
// Makes the duration table follow the program-wide resolution from now on.
void InstallDurationTableHook();

// Ticks per width unit of proportional bars.
void SetTickScales(double notesFactor, double barFactor);
double NotesTickScale();
double BarTickScale();
// The fixed-scale strip's scales for its zoom (ticks per pixel): the five
// zooms that divide the eighth note evenly have their own factors, chosen
// by exact equality; any other zoom takes the default pair.
void SetStripTickScales(double ticksPerPixel);
