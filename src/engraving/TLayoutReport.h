#pragma once
// What the painter drew of each staff and bar, as one text line each: the
// key and clef in force, the time signature, the bar's length, per drawn
// voice the sum of the note and rest values it drew, on a drum staff the
// ties drawn, every note head drawn with its written name and the tuplet
// groups drawn with a bracket or number.  A bar that does not add up to
// its meter, a key that went missing, a tie on a drum staff, a note spelled
// two ways or a tuplet drawn without its number can then be found on any
// file without reading the page.
//
// Staves count from 0 in the layout's order; a grand staff counts as two
// (upper, lower), so a staff keeps its number on every system.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct TLayoutReportBar {
    int Staff = 0;
    int32_t Bar = 0; // layout bar number
    int Fifths = 0;  // -7..7
    std::string Clef;
    int Numerator = 4, Denominator = 4;
    int32_t Length = 0; // ticks
    bool Drum = false;
    std::vector<int64_t> Voices; // drawn ticks per voice, in the order drawn
    int DrumTies = 0;
    // Every note head drawn, in the order drawn, as <tick in the bar>:<name>;
    // a drum head as <tick>:<place>[@<column>]/<head>.
    std::vector<std::string> Notes;
    int Tuplets = 0; // groups drawn with a bracket or number
};

class TLayoutReport {
public:
    // A staff's bar starts being drawn: a record of the same staff and bar
    // drawn before (the page drawn again) is replaced.
    void BeginStaffBar(const TLayoutReportBar &facts);
    // Voices and ties drawn from now on belong to that staff's bar (begun
    // before); a staff and bar never begun takes nothing.
    void EnterStaffBar(int staff, int32_t bar);
    // The values drawn from now on make a voice of their own; a voice that
    // draws nothing (rests not drawn) is not counted.
    void BeginVoice(bool counted = true);
    void AddValue(int64_t ticks);
    void AddTie();
    // A note head drawn at the tick (from the bar's start), named by its
    // staff step (C4 = 28, octave 0 from step 0) and its alteration
    // against the step's natural (-2..2).
    void AddNote(int32_t tickInBar, int step, int alteration);
    // A drum head drawn at the tick: its place (the staff step, named as a
    // note), its column beside the stem (0 on it, negative to the left) and
    // its head type, so that heads drawn on one another can be counted.
    void AddDrumHead(int32_t tickInBar, int step, int column, int headType);
    void AddTuplet();
    // "C#4", "Bbb3", "Fx5": the letter, the alteration as written and the
    // octave in scientific pitch.
    static std::string PitchName(int step, int alteration);

    // By bar, then staff.
    std::vector<TLayoutReportBar> Bars() const;
    std::vector<std::string> Lines() const;
    static std::string FormatLine(const TLayoutReportBar &bar);

private:
    // Keyed by bar first, so the lines come out bar by bar.
    std::map<std::pair<int32_t, int>, TLayoutReportBar> FBars;
    TLayoutReportBar *FCurrent = nullptr;
    bool FVoiceOpen = false;
};
