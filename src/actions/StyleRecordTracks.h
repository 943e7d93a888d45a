#pragma once
// What the style player recorded, taken into the song: the logged lines
// ("tick-status-data1-data2") become notes of sixteen tracks "Instr 1" to
// "Instr 16" (tracks 18 to 33, MIDI channels 1 to 16), each with a part
// "new" of 64 bars that starts 4 bars after the bar of the song's end.

#include <memory>
#include <string>
#include <vector>

class TTapeSong;
class TUndoBasisObject;

constexpr int StyleRecordFirstTrack = 18;
constexpr int StyleRecordGapBars = 4;
constexpr int StyleRecordBars = 64;

// One undo step; none when no line holds a note.  Lines that are not four
// numbers, or whose status is 256 or more or below 128 or whose data bytes
// are 128 or more, are passed over.
std::unique_ptr<TUndoBasisObject> DoStyleRecordTracks(TTapeSong &song, const std::vector<std::string> &lines);
