#pragma once
// The text the shipped band styles are written in.  A genre file holds the
// patterns of one kind of music as grids, one line per key:
//
//   meter 4              the style's meter code
//   beat 2               its beat style
//   drums main           a pattern: instrument and role
//   36 x.......x.......  key and grid: x hit, X accent, g ghost, - held,
//   42 x.x.x.x.x.x.x.x.  . rest; the characters share the bar evenly
//
// Keys of tonal instruments are written on C and may carry flags: v the
// note stands for a chord voicing, n it follows the next chord, u it is
// not mapped to the chord.  Roles: main (every bar), intro, repeat (the
// repeat variation), fill (the bar before the next part), ending (the last
// bar).  The style list names each style with its genre, tempo and sounds:
//
//   Styles/Pack1/Polka.sty | Polka | polka | 120 | Bass/Tuba | Organ/Accordion | -

#include <memory>
#include <string>
#include <vector>

class TStyleObject;

struct TStyleListEntry {
    std::string RelativePath;
    std::string Name;
    std::string Genre;
    int Tempo = 120;
    std::string BassSound; // "family/instrument"
    std::string ChordSound;
    std::string LeadSound; // "-": the lead instrument is off
};

// Lines with their numbers, for messages.
struct TTextLine {
    int Number = 0;
    std::string Text;
};

// std::runtime_error with the file and line for anything it cannot read.
std::vector<TStyleListEntry> ReadStyleList(const std::string &path);
// A style of the genre file's patterns with the entry's name, tempo and
// sounds.
std::unique_ptr<TStyleObject> BuildBandStyle(const TStyleListEntry &entry, const std::string &genreFile);
