#pragma once
// Guitar chord grids on the song's chord symbols: each chord text that
// parses gets the fingering the guitar chord library holds for it, as a
// chord code after "@".

#include <string>

class TTapeSong;

// The library file a song's chord grids come from: the one the setting
// names when it exists, else the shipped one; empty when neither exists.
std::string ExistingGuitarChordLibrary(const std::string &settingPath);

// Every chord text of the song's chord list that parses (the part before
// "@", without blanks and dots) becomes the cleaned name + "@" + the chord
// code of its fingering.  The chord code's bytes are kept as Windows-1252
// characters.  Texts that do not parse stay as they are.  Returns false,
// changing nothing, when no library file exists; a damaged library raises
// EReadError before any text changes.
bool AttachGuitarChordShapes(TTapeSong &song, bool german, const std::string &settingPath);

// The bytes of a chord code held in a chord text (Windows-1252 characters
// in UTF-8) and the text form of a chord code's bytes.
std::string ChordCodeBytes(const std::string &codeText);
std::string ChordCodeText(const std::string &codeBytes);
