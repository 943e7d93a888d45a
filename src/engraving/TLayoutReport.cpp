/*
 * Collects what is drawn of each staff and bar in one record per pair, and turns the records into
 * text lines. BeginStaffBar or EnterStaffBar picks the current record, and the Add calls write
 * into it or do nothing while there is none. Drawn values also need a voice opened by BeginVoice
 * after that choice, because choosing a record closes the voice. Bars and Lines read the records
 * in map order, whatever the order of drawing.
 */
#include "engraving/TLayoutReport.h"

#include <iterator>

void TLayoutReport::BeginStaffBar(const TLayoutReportBar &facts)
{
    // Creates the record or finds the old one. A std::map does not move its elements when others
    // are inserted, so FCurrent stays valid while further bars are added.
    TLayoutReportBar &bar = FBars[{facts.Bar, facts.Staff}];
    bar = facts;
    // The whole of facts was copied in, so anything its lists and counters held is dropped and
    // counting starts from nothing.
    bar.Voices.clear();
    bar.DrumTies = 0;
    bar.Notes.clear();
    bar.Tuplets = 0;
    FCurrent = &bar;
    FVoiceOpen = false;
}

void TLayoutReport::EnterStaffBar(int staff, int32_t bar)
{
    const auto found = FBars.find({bar, staff});
    // An unknown pair sets null, so later calls are dropped instead of being added to the bar that
    // was current before.
    FCurrent = found == FBars.end() ? nullptr : &found->second;
    FVoiceOpen = false;
}

void TLayoutReport::BeginVoice(bool counted)
{
    // An uncounted voice also closes the one before it; otherwise its values would be added to the
    // previous voice's sum.
    FVoiceOpen = FCurrent && counted;
    if (FVoiceOpen)
        FCurrent->Voices.push_back(0);
}

void TLayoutReport::AddValue(int64_t ticks)
{
    if (FVoiceOpen)
        FCurrent->Voices.back() += ticks;
}

void TLayoutReport::AddTie()
{
    if (FCurrent && FCurrent->Drum)
        ++FCurrent->DrumTies;
}

void TLayoutReport::AddNote(int32_t tickInBar, int step, int alteration)
{
    if (FCurrent)
        FCurrent->Notes.push_back(std::to_string(tickInBar) + ":" + PitchName(step, alteration));
}

void TLayoutReport::AddDrumHead(int32_t tickInBar, int step, int column, int headType)
{
    if (!FCurrent)
        return;
    // By the head types' numbers (0 the head of the note's value).
    constexpr const char *HeadNames[] = {"normal",      "cross",    "diamond",      "triangle",  "struck",
                                         "circledcross", "opendiamond", "harmonic", "square",    "opentriangle",
                                         "openslash",   "none",     "round",        "opencross", "largecross"};
    // A number outside the table is still reported, as "head" and the number: 15 gives "head15".
    const bool named = headType >= 0 && headType < int(std::size(HeadNames));
    std::string entry = std::to_string(tickInBar) + ":" + PitchName(step, 0);
    // Column 0 is left out. Tick 480, step 28, column -1 and head type 1 give "480:C4@-1/cross".
    if (column != 0)
        entry += "@" + std::to_string(column);
    entry += "/" + (named ? std::string(HeadNames[headType]) : "head" + std::to_string(headType));
    FCurrent->Notes.push_back(std::move(entry));
}

void TLayoutReport::AddTuplet()
{
    if (FCurrent)
        ++FCurrent->Tuplets;
}

std::string TLayoutReport::PitchName(int step, int alteration)
{
    constexpr int StepsPerOctave = 7;
    constexpr char Letters[] = "CDEFGAB";
    // The remainder of a negative step is negative in C++, so 7 is added and the remainder taken
    // again. Step -1 gives degree 6 and octave (-1 - 6) / 7 = -1, thus "B-1"; step 28 gives degree
    // 0 and octave 4.
    const int degree = ((step % StepsPerOctave) + StepsPerOctave) % StepsPerOctave;
    const int octave = (step - degree) / StepsPerOctave;
    std::string name(1, Letters[degree]);
    switch (alteration) {
    case -2: name += "bb"; break;
    case -1: name += "b"; break;
    case 1: name += "#"; break;
    case 2: name += "x"; break;
    // An alteration outside -2..2 is written without a sign, just like a natural.
    default: break;
    }
    return name + std::to_string(octave);
}

std::vector<TLayoutReportBar> TLayoutReport::Bars() const
{
    std::vector<TLayoutReportBar> bars;
    bars.reserve(FBars.size());
    for (const auto &[key, bar] : FBars)
        bars.push_back(bar);
    return bars;
}

std::vector<std::string> TLayoutReport::Lines() const
{
    std::vector<std::string> lines;
    lines.reserve(FBars.size());
    for (const auto &[key, bar] : FBars)
        lines.push_back(FormatLine(bar));
    return lines;
}

std::string TLayoutReport::FormatLine(const TLayoutReportBar &bar)
{
    // A bar without voices or notes keeps the field's name with nothing after it, so each line has
    // the same fields in the same order.
    std::string voices, notes;
    for (const int64_t v : bar.Voices)
        voices += (voices.empty() ? "" : ",") + std::to_string(v);
    for (const std::string &n : bar.Notes)
        notes += (notes.empty() ? "" : ",") + n;
    return "bar staff=" + std::to_string(bar.Staff) + " bar=" + std::to_string(bar.Bar) +
           " key=" + std::to_string(bar.Fifths) + " clef=" + bar.Clef + " time=" + std::to_string(bar.Numerator) +
           "/" + std::to_string(bar.Denominator) + " length=" + std::to_string(bar.Length) + " voices=" + voices +
           " drum_ties=" + std::to_string(bar.DrumTies) + " notes=" + notes + " tuplets=" + std::to_string(bar.Tuplets);
}
