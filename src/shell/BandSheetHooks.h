#pragma once
// The chord-sheet operations the song window takes from the styles
// library, installed at program start; unset, the song window leaves the
// sheet alone.

#include <functional>
#include <memory>

class TTapeSong;
class TUndoBasisObject;

// Every chord of the song's sheet moved by the semitones, as one undo step.
extern std::function<std::unique_ptr<TUndoBasisObject>(TTapeSong&, int semitones)> TransposeBandChordSheet;
