#pragma once
// What the style section editor shows of a table: the columns of its list
// row, the note texts of the limits and the choice lists of each kind.

#include "song/CasmData.h"

#include <string>
#include <vector>

// One column of the list: its heading, the x offset of its text and
// whether the text ends at that offset (numbers) rather than starting there.
struct TCtabColumn {
    const char *Heading;
    int X;
    bool RightAligned;
};
constexpr int CtabColumnCount = 20;
extern const TCtabColumn CtabColumns[CtabColumnCount];

// Note name and octave (middle C, 60, is "C3=60"); the two lowest octaves
// are written with a leading "-": 12 is "-C1=12", 0 is "-C2=0".
std::string CtabNoteText(int note);

// The texts of the entry's row, one per column.
std::vector<std::string> CtabRowTexts(const TCtab_Data &entry);

// "Total " + count + " Ctabs".
std::string CtabTotalText(int count);
extern const char *const CtabKindErrorText;

// The choice lists of the editor for a kind.
std::vector<std::string> NtrChoices(bool ctb2);
// On a Ctb2 guitar range (NTR 2) the guitar choices.
std::vector<std::string> NttChoices(bool ctb2, bool guitar);
std::vector<std::string> RtrChoices();
std::vector<std::string> RootChoices();
std::vector<std::string> ChordTypeChoices();
std::vector<std::string> ChannelChoices();
