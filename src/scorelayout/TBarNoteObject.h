#pragma once
// The notated items of one bar, staff and voice: notes quantised onto the
// grid the bar's rhythm allows, gaps filled with rests along beats and beam
// groups, notes split into tied standard values, and the beaming pass.

#include "base/TQorList.h"
#include "scorelayout/NoteTables.h"
#include "scorelayout/TBarInfoObject.h"
#include "scorelayout/TBarStructObject.h"
#include "scorelayout/TNoteItem.h"
#include "scorelayout/TPrintSectionData.h"
#include "scorelayout/TableIndex.h"
#include "song/TTickerResolution.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

// Results of GroupingMethod.
enum : int { gmRest = 1, gmSingle = 2, gmBeamStart = 3, gmTuplet = 4, gmBarFill = 5 };
// Grouping kinds (out value of GroupingMethod, also TripletKind).
enum : int {
    gkSixteenthTriplet = 2,
    gkStraight = 9,
    gkEighthTriplet = 10,
    gkQuarterTriplet = 13,
    gkHalfTriplet = 14,
    gkSplitMark = 15,
};

class TBarNoteObject : public TQorList<TNoteItem> {
public:
    TBarNoteObject(void *kept, int32_t barNumber, int32_t endTick, int32_t keptInt, int32_t startTick);

    void SetContext(uint8_t engineMode, bool nbInBeam, uint16_t meterWord, int gridKind, int32_t startGrid,
                    TBarInfoObject *barInfo, TBarStructObject *barStruct);
    // The analysed bar taken over by another bar record of the same beat
    // grid (the same bar measured again on the next line).
    void MoveToBarInfo(TBarInfoObject *barInfo)
    {
        BarInfo = barInfo;
        FPosInfo = nullptr;
        FRuns.Info = nullptr;
    }
    // Made for the same bar of the same note list as the other.
    bool SameBarAs(const TBarNoteObject &other) const
    {
        return Kept == other.Kept && KeptInt == other.KeptInt && BarNumber == other.BarNumber &&
               BarStart == other.BarStart && BarEnd == other.BarEnd;
    }
    // Moves the cursor (beat, group, unit) to the tick; asked for several
    // times per note, mostly at the tick asked for last.
    void SetPositionTick(int32_t tick)
    {
        if (!BarInfo || !BarStruct) [[unlikely]]
            RaiseNoContext();
        const int32_t off = CheckedSub(tick, BarStart);
        if (BarInfo != FPosInfo || off != FPos[0].Offset) [[unlikely]]
            LocatePosition(off);
        BeatIndex = FPos[0].Beat;
        GroupIndex = FPos[0].Group;
        GroupStart = CheckedAdd(BarStart, FPos[0].GroupOffset);
        if (BarStruct->HalfTripletBar() || GroupInQuarterTriplets()) [[unlikely]]
            UnitLength = TripletUnitLength();
        else
            UnitLength = CurrentBeatLength();
    }
    int32_t QuantizeStart(int32_t tick);
    int32_t QuantizeEnd(int32_t start, int32_t end);
    // The tick moved onto a triplet's place a tick or two beside it, as the
    // rhythm flags read it (OntoTripletPlace); read on every note, so the
    // common case of a tick on the grid stays inline.
    int32_t OnTripletPlace(int32_t tick) const
    {
        const int32_t s3 = Res().SixteenthTriplet, d = tick - BarStart;
        return d < 0 || s3 <= 0 || d % s3 == 0 ? tick : MovedOntoTripletPlace(tick);
    }
    int32_t MovedOntoTripletPlace(int32_t tick) const;

    void AddNote(uint8_t key, int32_t rawStart, bool single, const TPrintSectionData &ps, int32_t layoutPart,
                 uint8_t keptByte, uint8_t headKind, TMidiMsg *event);
    // Whether the bar already holds the note AddNote would add at that
    // (quantised) tick, so that adding it again changes nothing.
    bool HoldsNoteAt(int32_t tick, uint8_t key, const TMidiMsg *event) const;
    void CloseNotesAt(int32_t tick, bool quantise, bool single, const TPrintSectionData &ps, int32_t keptInt,
                      uint8_t key, bool endQuantise, bool noteOffMode);
    void CloseAll(int32_t keptInt, const TPrintSectionData &ps, bool single);
    void AddRests(uint8_t key, int32_t start, const TPrintSectionData &ps, bool firstInBeam, bool beamRest,
                  int32_t length, int32_t barEnd);
    void FillRestsTo(uint8_t key, int32_t tick, const TPrintSectionData &ps);
    void UpbeatRests(const TPrintSectionData &ps, int32_t tick, bool wholeBar);
    void SplitAtTick(int32_t tick, const TPrintSectionData &ps, bool single);
    void AddContinuation(uint8_t key, uint8_t headKind, TMidiMsg *event, int32_t start, int32_t end, uint16_t flags);
    void ClearTieOut(int32_t tick, uint8_t key);
    void AddBarFill(char symbol, uint16_t meterWord);
    // Once the notes are closed: notes of the voice that sound together
    // become chords of one value (a chord is drawn at one value), a note
    // that sounds on where another one starts or ends cut there and tied
    // on, so the voice adds up to the bar.
    void AlignChords(const TPrintSectionData &ps, bool single);
    // Once the notes are closed, on a drum staff: a drum note is a stroke,
    // drawn at its own value up to the next note of the voice and never
    // tied, within the bar or over its end; rests fill between strokes.
    void MakeStrokes(const TPrintSectionData &ps);
    void ApplyUpbeat(const TPrintSectionData &ps);
    bool BeatStartOf(int32_t tick, int32_t barStart, int32_t &start);
    static int DurationIndex(int32_t lengthMinusOne) { return StandardValueOf(int64_t(lengthMinusOne) + 1); }

    // Splitting at beats, beams and stems.
    void CloseAndSplit(uint8_t key, int32_t end, bool mayContinue, bool single, const TPrintSectionData &ps,
                       int32_t keptInt, uint16_t tieFlags, bool quantise);
    void NextNotePiece(int32_t start, int32_t end, const TPrintSectionData &ps, int &valueIndex, int32_t &pieceLength,
                       int32_t &remaining);
    bool CrossesGroupBoundary(int32_t tick, int32_t length) const;
    int GroupingMethod(int &kind, const TPrintSectionData &ps, bool single);
    void BuildBeams(int voiceBase, int voiceCode, const TPrintSectionData &ps, uint8_t keyType, bool single,
                    int32_t layoutPart);
    int32_t BeamGroupLength(int beat, int32_t unit, bool restInBeam, int32_t tick);
    bool CanJoinBeat(int beat, int mode, bool check);
    bool BreaksBeamBefore(int index) const;
    int CountSingleFlaggedInRange(int32_t from, int32_t to, int valueLimit, bool singleStop, bool restMode) const;
    int CountChordMates(int32_t &stemValue, uint8_t keyType) const;
    bool CurrentChordFlags(uint8_t &articulation) const;
    // From the current item up to the end tick; returns the index past the
    // items taken in.
    int ChordExtent(int32_t layoutPart, uint8_t keyType, int32_t end, bool &dirChange, int32_t &xShift,
                    int32_t &stemValue, int &lowest, int &highest);

    // Iterator and queries.
    void ResetIterator();
    int32_t CurrentTick() const;
    void NextItem();
    int32_t PreviousTick();
    void SeekItem(int n);
    TNoteItem *CurrentItem() const { return Current; }
    int CurrentItemKind() const;
    int32_t CurrentDuration() const;
    int32_t CurrentEndTick() const;
    int CurrentTieInCode() const;
    bool CurrentHasTieOut() const;
    int32_t NextItemTick() const;
    int HighestKey(int32_t tick, int32_t length) const;
    int LowestKey(int32_t tick, int32_t length) const;
    TNoteItem *FindRest(int32_t tick, int valueIndex) const;
    int TripletKind(int32_t tick);
    int ValueAfter(int32_t tick, int32_t end) const;
    int32_t CurrentLength() const;
    bool FindOpenBefore(int32_t tick, uint8_t key, bool byEvent, TNoteItem *&found) const;

    TBarInfoObject *BarInfo = nullptr;
    TBarStructObject *BarStruct = nullptr;
    int32_t BarNumber = 0;
    void *Kept = nullptr;
    int32_t KeptInt = 0;
    int32_t BarStart = 0;
    int32_t BarEnd = 0;
    TNoteItem *Current = nullptr;
    int CurrentIndex = -1;
    int32_t UpbeatStart = 0;
    int32_t GroupStart = 0;
    uint8_t Mode1 = 0;
    bool Mode2 = false;
    int BeatIndex = 0;
    int GroupIndex = 0;
    int32_t UnitLength = 0;
    int32_t StartGrid = 0;
    int32_t EndGrid = 0;
    int32_t ValueGrid = 0;
    int32_t TripletGrid = 0;
    int32_t TieTolerance = 0;

private:
    // The program-wide resolution is one object whose values change in
    // place, so its address is taken once per bar.
    const TTickerResolution *FRes;
    const TTickerResolution &Res() const { return *FRes; }
    // So is the table of durations that follows it.
    const TNoteDurationTable *FDurations;
    int32_t Duration(int valueIndex) const { return (*FDurations)[TableIndex(valueIndex, FDurations->size())]; }

    // Where the bar's beats and beam groups start, summed once per bar: the
    // analysis asks for them on every note and piece.  A bar's beats and
    // groups only change when its InitBar runs, before any note comes in;
    // the sums are made again for a new context, another bar info, or a
    // bar whose length or counts of beats and groups changed.
    struct TRunStarts {
        const TBarInfoObject *Info = nullptr;
        int32_t Length = 0;
        uint8_t LastBeat = 0;
        uint8_t LastGroup = 0;
        // A sum beyond 32 bits: the bar info answers itself (and raises).
        bool Overflows = false;
        // The runs that start inside the bar: a position at or past their
        // end lies past the bar's runs.
        uint8_t BeatRuns = 0;
        uint8_t GroupRuns = 0;
        // Whether the starts after the first never go down.
        bool BeatsAscend = true;
        bool GroupsAscend = true;
        std::array<int32_t, MaxBeats + 1> Beats{};
        std::array<int32_t, MaxBeats + 1> Groups{};
    };
    mutable TRunStarts FRuns;
    bool RunsCurrent() const
    {
        return FRuns.Info == BarInfo && FRuns.Length == BarInfo->Length && FRuns.LastBeat == BarInfo->LastBeat &&
               FRuns.LastGroup == BarInfo->LastGroup;
    }
    // Every operation moves the cursor first, which checks the sums
    // against the bar info; between two moves only the bar info counts.
    const TRunStarts &Runs() const
    {
        if (FRuns.Info != BarInfo) [[unlikely]]
            SumRuns();
        return FRuns;
    }
    void SumRuns() const;
    // As the bar info's BeatIndexAt, GroupIndexAt, BeatStartOffset and
    // GroupStartOffset.
    int BeatAt(int32_t offset) const
    {
        const TRunStarts &runs = Runs();
        return runs.Overflows ? BarInfo->BeatIndexAt(offset)
                              : RunAt(runs.Beats, runs.BeatRuns, runs.BeatsAscend, offset);
    }
    int GroupAt(int32_t offset) const
    {
        const TRunStarts &runs = Runs();
        return runs.Overflows ? BarInfo->GroupIndexAt(offset)
                              : RunAt(runs.Groups, runs.GroupRuns, runs.GroupsAscend, offset);
    }
    int32_t BeatStartAt(int n) const
    {
        const TRunStarts &runs = Runs();
        if (n > runs.LastBeat)
            return runs.Length;
        if (runs.Overflows || n < 0 || n > MaxBeats) [[unlikely]]
            return BarInfo->BeatStartOffset(n);
        return runs.Beats[std::size_t(n)];
    }
    int32_t GroupStartAt(int n) const
    {
        const TRunStarts &runs = Runs();
        if (runs.Overflows || n < 0 || n > MaxBeats) [[unlikely]]
            return BarInfo->GroupStartOffset(n);
        return runs.Groups[std::size_t(n)];
    }
    // The run holding the offset, MaxBeats past the bar's runs.  Where the
    // starts ascend, the runs ending at or before the offset are counted:
    // the loop then ends where the bar's runs end, not at the offset's
    // place, which the processor would mispredict.
    static int RunAt(const std::array<int32_t, MaxBeats + 1> &starts, int runs, bool ascending, int32_t offset)
    {
        if (ascending) {
            int passed = 0;
            for (int i = 0; i < runs; ++i)
                passed += int(starts[std::size_t(i) + 1] <= offset);
            return passed < runs ? passed : MaxBeats;
        }
        for (int i = 0; i < runs; ++i)
            if (starts[std::size_t(i) + 1] > offset)
                return i;
        return MaxBeats;
    }
    // The first run starting at or past the bar's length (MaxBeats for none).
    static uint8_t RunsInside(const std::array<int32_t, MaxBeats + 1> &starts, int32_t length)
    {
        int i = 0;
        while (i < MaxBeats && starts[std::size_t(i)] < length)
            ++i;
        return uint8_t(i);
    }

    // The beat and group of the last two positions asked for, the last
    // first (the second only when FPosSecond): the analysis asks for the
    // same ticks many times over, a note's start and end taking turns.
    mutable const TBarInfoObject *FPosInfo = nullptr;
    struct TPosition {
        int32_t Offset = 0;
        int Beat = 0;
        int Group = 0;
        int32_t GroupOffset = 0;
    };
    std::array<TPosition, 2> FPos{};
    bool FPosSecond = false;

    // The item at an index the caller has taken from the list's own bounds;
    // the analysis walks its items often enough that the checked access
    // shows.
    TNoteItem *At(int i) const { return FItems[std::size_t(i)].get(); }
    int32_t OntoGrid(int32_t tick, int32_t grid) const;
    int32_t OntoAbsoluteGrid(int32_t tick, int32_t grid) const;
    int32_t StraightEnd(int32_t start, int32_t end);
    uint32_t CurrentBeatFlags() const { return BarStruct->BeatFlags(BeatIndex); }
    bool BeatHasEighthTriplets() const { return CurrentBeatFlags() & brEighthTriplets; }
    bool BeatHasSixteenthTriplets() const { return CurrentBeatFlags() & brSixteenthTriplets; }
    bool BeatMarkedForEighths() const { return CurrentBeatFlags() & (brEighths | brEighthsJoin); }
    bool GroupInQuarterTriplets() const { return BarStruct->GroupFlags(GroupIndex) & grQuarterTriplets; }
    bool BeatAllowsSixteenthTripletAt(int p) const
    {
        return p >= 0 && p <= 2 && (CurrentBeatFlags() & (brSixteenthTripletAt0 << p));
    }
    int SixteenthTripletPosition(int32_t offset) const;
    int32_t BeatEnd() const { return CheckedAdd(BarStart, BeatStartAt(BeatIndex + 1)); }
    int32_t GroupEnd() const { return CheckedAdd(BarStart, GroupStartAt(std::min(GroupIndex + 1, MaxBeats))); }
    bool IsDottedQuarterBeat() const { return UnitLength == Res().QuarterDotted; }
    int32_t CurrentBeatLength() const
    {
        return BeatIndex < MaxBeats ? BarInfo->Beats[std::size_t(BeatIndex)] : LastBeatLength();
    }
    int32_t LastBeatLength() const;
    int32_t TripletUnitLength() const { return BarStruct->HalfTripletBar() ? Res().Whole : Res().Half; }
    [[noreturn]] static void RaiseNoContext();
    void LocatePosition(int32_t offset);
    bool InsideBar(int32_t tick) const { return tick >= BarStart && tick < BarEnd; }
    void SetCursorInside(int32_t tick) { SetPositionTick(std::clamp(tick, BarStart, std::max(BarStart, BarEnd - 1))); }
    // Items stand in ascending ticks, a chord in descending staff
    // positions: whether the item stands before a new one of the tick and
    // key.
    static bool PrecedesInList(const TNoteItem &item, int32_t tick, uint8_t key)
    {
        return item.Tick < tick || (item.Tick == tick && item.Key >= key);
    }
    static bool IsSameNote(const TNoteItem &item, int32_t tick, uint8_t key, const TMidiMsg *event)
    {
        return item.Tick == tick && item.Key == key && item.IsNote() &&
               (!item.Event() || !event || item.Event()->Data1 == event->Data1);
    }
    TNoteItem *InsertItem(std::unique_ptr<TNoteItem> item);
    TNoteItem *AddRestItem(int32_t start, int32_t length, int valueIndex, uint16_t extraFlags);
    int32_t LastItemEnd() const;
    // Takes out the rests lying over [from, to] and fills what the notes
    // leave of their span with rests again.
    void ClearRestsUnder(int32_t from, int32_t to, const TPrintSectionData &ps);
    // ClearRestsUnder once a rest over [from, to] is known to be there.
    void RemakeRestsUnder(int32_t from, int32_t to, const TPrintSectionData &ps);
    bool HasOpenItems() const;
    // Closes the notes still open before the tick; whether a closed note
    // may sound over the tick after that.
    bool CloseOpenBefore(int32_t tick, const TPrintSectionData &ps, bool single);
    // The cursor stands at the tick (the caller's BeatStartOf).
    void TrimBeforeTick(int32_t tick, int32_t beatStart, const TPrintSectionData &ps);
    int NextRestValue(int32_t length) const;
    int ChooseRestValue(int32_t from, int32_t to, uint8_t key, const TPrintSectionData &ps, int32_t &length);
    bool SplitAllowed(const TNoteItem &item, const TPrintSectionData &ps, bool single) const;
    int32_t OffGridBoundary(int32_t start);
    bool KeepsOwnValueOffGrid(const TNoteItem &item, int32_t length, const TPrintSectionData &ps, bool single);
    void MarkBeatAfterFirstPiece(int valueIndex);
    int StemDirection(int lowest, int highest, bool dirChange, uint8_t keyType, int stemMode) const;
    class TPieces;
    // The standard values a note from start to end is written in, each tied
    // to the next, added to pieces; the cursor stands at start afterwards.
    // continues: the note runs on past end (nothing of it is left over).
    // Inline where the pieces are used (every closed note passes here, and
    // the call with its many arguments cost more than the pieces).
    [[gnu::always_inline]] inline void NotePieces(TPieces &pieces, const TNoteItem &item, int32_t start, int32_t end,
                                                  bool continues, const TPrintSectionData &ps, bool single);
    // A note sounds on over another note's start, or the notes of a chord
    // end apart.
    bool HasUnalignedNotes() const;
    // The closed note cut at every tick of cuts (ascending) that lies
    // inside it, each part written in standard values tied to the next.
    void CutNoteAt(TNoteItem &item, std::span<const int32_t> cuts, const TPrintSectionData &ps, bool single);
    // The value of a stroke that may last up to length ticks.
    int StrokeValue(int32_t length) const;
    // Rests from one tick up to another, as a gap before a note gets them.
    void FillGapWithRests(int32_t from, int32_t to, const TPrintSectionData &ps);
    // CloseAndSplit of an open note the caller has found.
    void CloseAndSplitItem(TNoteItem &open, int32_t end, bool mayContinue, bool single, const TPrintSectionData &ps,
                           int32_t keptInt, uint16_t tieFlags, bool quantise);
    void ApplyHeadShifts(int first, int last, bool stemsUp, uint8_t keyType)
    {
        // Most items stand alone at their tick: a lone note keeps its head
        // where it is, a lone rest has none.
        if (first == last) {
            if (At(first)->IsNote())
                At(first)->HeadShift = 0;
            return;
        }
        ShiftChordHeads(first, last, stemsUp, keyType);
    }
    // ApplyHeadShifts of more than one item.
    void ShiftChordHeads(int first, int last, bool stemsUp, uint8_t keyType);
};
