#pragma once
// Chord-row texts beyond the chord grammar (defined with ChordNames): the no-chord marks a lead sheet
// writes, and B natural named as the chord naming chooses.

#include <string>

// Whether a text marks a stretch without a chord: "x", and the "N.C." of
// lead sheets (also "NC", "N. C.", any case), which a player reads as "x";
// ChordNameRefusal refuses none of them.
bool IsNoChordMark(const std::string &text);

// A chord text with its B natural, root or slash bass, named as the naming
// chooses: "H" with German names, else "B" ("B7/H" -> "H7/H" or "B7/B");
// the rest of the text, and a text that is no chord, as they stand.
std::string NameBNatural(const std::string &text, bool german);
