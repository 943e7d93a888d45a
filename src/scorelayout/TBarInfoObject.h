#pragma once
// One bar of a score line as the spacing sees it: where it lies in time, its
// beats and beam groups, how wide it is and how that width is made up, and
// one spacing point per tick at which something starts.

#include "base/CheckedMath.h"
#include "scorelayout/TSpaceObject.h"
#include "song/TTaktArtListe.h"

#include <array>
#include <cstdint>

class TGraficCharCounter;

struct TBarRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Numerator in the low byte, denominator in the high byte.
constexpr uint16_t MeterWord(uint8_t numerator, uint8_t denominator)
{
    return uint16_t(numerator | (denominator << 8));
}

constexpr int MaxBeats = 12;

struct TBeatGrouping {
    std::array<int32_t, MaxBeats> Beats{};
    std::array<int32_t, MaxBeats> Groups{};
    uint8_t LastBeat = 0;
    uint8_t LastGroup = 0;
};

// Beats and beam groups of a meter and grouping variant at the program-wide
// resolution; ERangeError for a meter with more than 12 beats.
TBeatGrouping ComputeBeatGrouping(uint16_t meterWord, int variant);

class TBarInfoObject {
public:
    TBarInfoObject(int32_t linePos, int32_t barNumber);

    void InitBar(int32_t leftOffset, int32_t rightOffset, int32_t endSignWidth, int variant, bool givenOffsets,
                 bool proportional, int32_t kept1, int32_t kept2, uint16_t meterWord, int32_t startTick, bool showMeter,
                 bool hasEndSign, bool showKey, bool showClef);
    void ApplyBarOptions(const TGraficCharCounter &options, bool a, bool b);

    // A negative offset is the room the point's accidentals take before
    // it; headRoom how far its heads and dots reach after it.
    void AddSpacePoint(int32_t tick, int valueIndex, bool markKind, int32_t extraMark, int32_t offset,
                       int32_t graceValue, uint8_t shiftedHeads, int32_t durationMinusOne, int32_t headRoom = 0);
    void ReserveSpaceAtTick(int32_t tick, int32_t width, uint8_t kind);
    void AddPreSpaceAtTick(int32_t tick, uint8_t symbolCode);
    void AddPostSpaceAtTick(int32_t tick);
    void WidenLeft();
    void WidenRightSmall();
    void WidenRightLarge();
    void CopyCarryWidth(const TGraficCharCounter &symbol);

    void ComputePointWidths(uint8_t keyType);
    void FitTextItems();
    int32_t LayoutPoints(int32_t startX, bool keepPoints);

    int32_t DistributeWidth(int32_t extra);
    int32_t Stretch(int32_t startX, int32_t target, double widthPerTick);
    int32_t Shrink(int32_t startX, int32_t target, double widthPerTick);

    // The bar analysis asks these for every note and piece, so they stay
    // inline.
    int BeatIndexAt(int32_t offset) const { return IndexInRuns(Beats, offset); }
    int GroupIndexAt(int32_t offset) const { return IndexInRuns(Groups, offset); }
    int32_t BeatStartOffset(int n) const { return n > LastBeat ? Length : SumOfFirst(Beats, n); }
    int32_t GroupStartOffset(int n) const { return SumOfFirst(Groups, n); }

    // Tick and x inside the bar.
    int32_t NotesOrigin() const;
    int32_t TickToX(int32_t tick, bool proportional);
    int32_t XToTick(int32_t x, int32_t grid) const;
    int32_t SnapX(int32_t x, int32_t &tick);

    bool IsHidden() const { return HideState >= 2; }
    void RecomputeTotalWidth();
    // The x of a tick inside the notes area, counted from the bar's left
    // edge (the text items' measure).
    int32_t TextTickX(int32_t tick) const;
    int32_t SumOfDurations() const;

    TBarRect BarRect;
    int32_t CarryWidth = 0;
    int32_t SpaceAfter = 0;
    int32_t LinePos = 0;
    int32_t BarNumber = 0;
    int32_t EngineValue = 0;
    int32_t Kept1 = -1;
    int32_t Kept2 = -1;
    int32_t XStart = 0;
    int32_t NotesWidth = 0;
    int32_t LeftOffset = 0;
    int32_t SavedLeftOffset = 0;
    int32_t PreWidth = 0;
    int32_t RightOffset = 0;
    int32_t SavedRightOffset = 0;
    int32_t TotalWidth = 0;
    bool ShowClef = false;
    bool ShowMeter = false;
    bool ShowKey = false;
    bool HasEndSign = false;
    int32_t EndSignWidth = 0;
    bool HadEndSign = false;
    int32_t EndClefOrKey = 0;
    TSpaceList Points;
    TTextItems TextItems;
    std::array<int32_t, MaxBeats> Beats{};
    std::array<int32_t, MaxBeats> Groups{};
    int32_t StartTick = 0;
    int32_t Length = 0;
    uint8_t LastBeat = 0;
    uint8_t LastGroup = 0;
    uint8_t HideState = 0;
    bool ShowBarNumber = false;
    bool RestartNumbering = false;
    int32_t BarSpace = -1;
    bool HasSpaceAfter = false;
    bool OpenLineEnd = false;

private:
    // The run (beat or group) holding the offset, MaxBeats past the bar's
    // runs; the sum of the first n runs.
    int IndexInRuns(const std::array<int32_t, MaxBeats> &runs, int32_t offset) const
    {
        int32_t start = 0;
        for (int i = 0; i < MaxBeats; ++i) {
            if (start >= Length)
                return MaxBeats;
            const int32_t end = CheckedAdd(start, runs[std::size_t(i)]);
            if (end > offset)
                return i;
            start = end;
        }
        return MaxBeats;
    }
    static int32_t SumOfFirst(const std::array<int32_t, MaxBeats> &runs, int n)
    {
        if (n < 0 || n > MaxBeats) [[unlikely]]
            RaiseRunIndex(n);
        int32_t sum = 0;
        for (int i = 0; i < n; ++i)
            sum = CheckedAdd(sum, runs[std::size_t(i)]);
        return sum;
    }
    [[noreturn]] static void RaiseRunIndex(int n);
    void RecomputeXPos();
    // The width changes of a bar given its sum of durations, which widths
    // leave as it is.
    int32_t DistributeWidth(int32_t extra, int32_t sum);
    void SpreadOverPoints(int32_t amount, int32_t sum);
    // Each point widened by its share of the amount, by duration, and laid
    // out again; returns what the shares add up to.
    int32_t WidenPoints(int32_t amount, int32_t sum);
    int32_t FitToTarget(int32_t target, int32_t sum);
    // The index of the point at the tick, split off the point before it when
    // none starts there; -1 when no point lies at or before the tick.
    int SplitPointAt(int32_t tick, int32_t itemX, const TSpaceObject &item);
    // The x of a point's left edge counted as the text items count it.
    int32_t PointRunningX(int index) const;
};
