#pragma once
// The chord-sheet operations the song window takes from the styles
// library, installed at program start; unset, the song window leaves the
// sheet alone.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TTapeSong;
class TUndoBasisObject;

// Every chord of the song's sheet moved by the semitones, as one undo step.
extern std::function<std::unique_ptr<TUndoBasisObject>(TTapeSong&, int semitones)> TransposeBandChordSheet;

// What reading a band-song file came to; the failures pick the message.
enum TBandSongLoadStatus : int { bslLoaded = 0, bslMeterDoesNotFit = 1, bslUnknownVersion = 2, bslNotBandSong = 3 };

// Reads a band-song file into the song given, or into a new song made for
// it when into is null.  A damaged or unreadable file raises the base
// errors with every song unchanged.
extern std::function<TBandSongLoadStatus(const std::string& path, TTapeSong* into, std::unique_ptr<TTapeSong>& made)>
    LoadBandSongFile;
// Writes the song's chord sheet to the path; false when the song has no
// sheet, EFileError when the file could not be written.
extern std::function<bool(const std::string& path, TTapeSong& song)> SaveBandSongFile;
// The song's chord sheet as a band-song file holds it; empty without a
// sheet.  The flags of the song stay as they are.
extern std::function<std::vector<uint8_t>(TTapeSong&)> BandSheetFileBytes;
// Whether the program's chord-sheet bar clipboard holds bars to paste.
extern std::function<bool()> BandClipboardHoldsBars;
