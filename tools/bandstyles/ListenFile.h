#pragma once
// A shipped style played over the demo sheet, written as a Standard MIDI
// File, so a style's patterns can be judged by ear before it ships.

#include <memory>
#include <string>

class TInstrLib;
class TStyleObject;
class TTapeSong;

// A device library holding the built-in General MIDI device as the current
// output device.  With it as the program's device library the generated
// tracks find their sounds, and the listen files carry each instrument's
// bank and program.
std::unique_ptr<TInstrLib> GeneralMidiLibrary();

// The style generated in form A-B-A over the demo sheet at its own meter
// and tempo; std::runtime_error with the generator's code when the style
// does not generate.
std::unique_ptr<TTapeSong> GenerateStyleListenSong(const TStyleObject &style);
// That song written to path, with the programs of the program's device
// library; the file errors of the MIDI writer pass through.
void WriteStyleListenFile(const TStyleObject &style, const std::string &path);
