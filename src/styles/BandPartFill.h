#pragma once
// Fills the parts the accompaniment generator laid out with notes from the
// band style's patterns: one pattern per bar for drums, one per chord
// segment for bass, single-note and chord instruments, whose notes follow
// the chord of their segment.

#include "styles/PatternChoice.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

class TPart;
class TPattern;
class TStyleObject;
class TTapeSong;

// The length of a style bar in sixteenths by the style's meter code.
int StyleBarSixteenths(uint8_t meterCode);

// Part variants: the arrangement role of a generated part.
enum TPartVariant : int {
    pvIntro = 0,
    pvFirst = 1,
    pvRepeat = 2,
    pvRepeatEnding = 3,
    pvEnding = 4,
};

// Voice leading of one tonal instrument over its parts in one run: the
// last note and voicing direction, saved per part kind (Intro, First,
// Repeat, Ending), and the instrument's key range.
struct TGenInfo {
    uint8_t Direction = 1;
    std::array<uint8_t, 4> SavedDirection{1, 1, 1, 1};
    int32_t LastNote = 0;
    std::array<int32_t, 4> SavedLastNote{};
    int32_t Low = 40;
    int32_t High = 60;
    int KindIndex = 0;
    uint8_t BassDirection = 1;

    // The range and start notes by the instrument's generator and
    // transposition.
    static TGenInfo For(uint8_t generatorType, int32_t transpose);
    void SwitchTo(int kindIndex);
    void Save(bool withDirection);
};

// One note of a pattern with its end, in pattern ticks.
struct TPatternNote {
    int32_t Tick = 0;
    int32_t End = 0;
    uint8_t Key = 0;
    uint8_t Velocity = 0;
    uint16_t Flags = 0;
};

// What one generation run shares between its fills: the song, the style,
// the random source and the notes of the patterns used so far.
class TBandFillRun {
public:
    TBandFillRun(TTapeSong &song, const TStyleObject &style, TBandRandom random);

    // Drum parts.
    void FillDrumPart(TPart &part, int variant, int instrument);
    // Bass, single-note and chord parts; drums are left alone.
    void FillInstrumentPart(TPart &part, int variant, int instrument, TGenInfo &info);

    // The notes of a pattern with their ends; notes without an end are left
    // out.
    const std::vector<TPatternNote> &NotesOf(const TPattern &pattern);

    TTapeSong &Song;
    const TStyleObject &Style;
    TBandRandom Random;
    // Song ticks per pattern tick (patterns are written at 96 a quarter).
    int32_t TickFactor = 1;

private:
    std::map<const TPattern *, std::vector<TPatternNote>> FNotes;
};
