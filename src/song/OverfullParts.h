#pragma once
// A song file counts the entries of each list of a part in 16 bits.  A
// part that holds more (an imported track of 70,000 notes, a part an edit
// filled) is kept as several parts of the same track, cut on bar lines,
// each within what the file holds.

#include <cstddef>
#include <string>

class TPart;
class TPartList;
class TTapeSong;

// The most items a list header of a song file counts (16 bits).
constexpr std::size_t MaxStoredListItems = 0xFFFF;

// The most entries any one list of the part holds.
int LargestPartListCount(const TPart &part);
bool HasOverfullPart(const TPartList &parts);

// Cuts the part at the list index into two at the bar line barTick, which
// lies inside it; the second piece, named name, follows it in the list.
TPart *SplitPartOfList(TTapeSong &song, TPartList &parts, int index, int32_t barTick, const std::string &name);

// Every part of the list whose lists hold more than a song file stores is
// cut into pieces that fit, where the music allows at a bar line where no
// note sounds across.  Returns the number of parts added.  A part whose
// first bar alone holds too much stays as it is.
int SplitOverfullParts(TTapeSong &song, TPartList &parts);
// The same for every track of the song.
int SplitOverfullParts(TTapeSong &song);
