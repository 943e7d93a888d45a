#pragma once
// The band window's rules apart from its widgets: the transposition index
// and its label, list indices kept in range, the palette's buttons for a
// bar, and whether a style's meter fits the song.

#include <array>
#include <cstdint>
#include <string>

class TBandSong;
class TStyleObject;
class TTapeSong;

// Index 0..12: 0..6 semitones, 7 is 6 again ("6+"), 8..12 are 7..11.
constexpr int TransposeIndexCount = 13;
int TransposeIndexSemitones(int index);
std::string TransposeIndexLabel(int index);
// One step down or up, wrapping at both ends.
int StepTransposeIndex(int index, bool up);

// A stored list index that no longer fits the list selects the first row.
int ClampListIndex(int index, int count);

// The palette's eight buttons in their order: Intro, part start, repeat
// begin, repeat end, first ending, al Coda, Coda, Fine.
constexpr int BandToolButtons = 8;
struct TBandToolButtonState {
    bool Enabled = false;
    bool Down = false;
};
using TBandToolState = std::array<TBandToolButtonState, BandToolButtons>;
// With no bar (-1 or past the sheet) every button is up and disabled; Intro
// only on the first bar.
TBandToolState BandToolStateForBar(const TBandSong *sheet, int32_t barIndex);
// The mark a button sets: a start mark (true) or an end mark, and its index.
struct TBandToolMark {
    bool Start = true;
    int Index = 0;
};
TBandToolMark BandToolButtonMark(int button); // 1..8

enum class TStyleMeterFit {
    Fits,       // the song has the style's meter throughout
    MixedMeter, // bar 1 agrees, later meters differ: refused
    Differs,    // the user is asked
};
TStyleMeterFit CheckStyleMeter(const TTapeSong &song, const TStyleObject &style);
