#pragma once
// A shipped style played over the demo sheet, written as a Standard MIDI
// File, so a style's patterns can be judged by ear before it ships.

#include <string>

class TStyleObject;

// Generates the style in form A-B-A at its own meter and tempo and writes
// the song to path.  std::runtime_error with the generator's code when the
// style does not generate; the file errors of the MIDI writer pass through.
void WriteStyleListenFile(const TStyleObject &style, const std::string &path);
