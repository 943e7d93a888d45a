#pragma once
// The accompaniment generator: lays the song's sections out from the marks
// of its chord sheet (Intro, sections A to I, repeats with first endings, al
// Coda, Coda, Fine), makes one part per section on the track of every
// active instrument of the band style, records which sheet bar sounds at
// which tick, writes the sheet's chords into the song's chord list, and has
// every part filled from the style's patterns.

#include "styles/PatternChoice.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TPart;
class TStyleObject;
class TTapeSong;

enum TBandArrangementForm : int {
    bfA = 0,
    bfB = 1,
    bfAB = 2,
    bfABA = 3,
};

// The role a generated part plays, kept for the run (parts do not store
// it).
enum TBandKind : uint8_t {
    bkNone = 0,
    bkIntro = 1,
    bkFirst = 6,
    bkRepeat = 8,
    bkEnding = 23,
    bkRepeatEnding = 24,
    bkKeep = 18, // passed to close a part without changing its kind
};

// The message of a failed run: caption 12150, text 12430 + code, and on
// its second line the bar where the form breaks.
constexpr int32_t BandErrorCaptionText = 12150;
constexpr int32_t BandErrorTextBase = 12430;
constexpr int32_t BandErrorBarText = 16200;
// The message text of a code and its bar (1-based; 0 names no bar).
std::string BandErrorMessage(int code, int bar);

// Shows a generator error; the band window sets it.  Without one errors
// are only returned.
using TBandErrorReport = std::function<void(int code, int bar)>;
TBandErrorReport &BandGenerateErrorReport();

struct TBandPartKind {
    int TrackNr = 0;
    const TPart *Part = nullptr;
    uint8_t Kind = bkNone;
};

struct TBandGenerateResult {
    int Error = 0;    // 0 or a code 1..18
    int ErrorBar = 0; // the sheet bar (1-based) where the form breaks
    std::vector<TBandPartKind> Parts;
};

// One run for a form; the style tracks' parts are replaced and the song
// takes the style's tempo.  The random source chooses among patterns that
// fit equally.
TBandGenerateResult BandGenerateArrangement(TTapeSong &song, const TStyleObject &style, int form,
                                            const TBandRandom &random);
// The same with a source seeded from the clock.
TBandGenerateResult BandGenerateArrangement(TTapeSong &song, const TStyleObject &style, int form);

// The tempo at the song's start (the tempo event there, else the song's
// master tempo), also where the song's tempo editing is off: a generation
// gives the song its style's tempo, and its undo takes it back.
void SetSongStartTempo(TTapeSong &song, int32_t tempo);

// The ticks of n style bars at the program's resolution.
int32_t StyleBarTicks(const TStyleObject &style, int32_t bars);
