#pragma once
// Chord-sheet files (".bsn"): a file header of kind 1 and one chord sheet.
// The program writes format version 2 and reads versions 1 to 4.

#include "base/FileIO.h"

#include <cstdint>
#include <memory>
#include <string>

class TBandSong;
class TTapeSong;

constexpr uint8_t ChordSheetFileKind = 1;
constexpr int16_t ChordSheetWriteVersion = 2;

// Outcome of LoadChordSheetFile, for the caller's message.
enum TChordSheetLoadStatus : int {
    clsLoaded = 0,
    clsMeterDoesNotFit = 1,
    clsUnknownVersion = 2,
    clsNotChordSheetName = 3,
};

// The whole file as bytes, and back.  Reading returns nullptr for a format
// version the program does not know; a damaged file raises EReadError.
TBytes WriteChordSheetFileBytes(TBandSong &sheet);
std::unique_ptr<TBandSong> ReadChordSheetFileBytes(const TBytes &data);

// Writes the song's chord sheet (temporary file and rename) and clears its
// changed flag.  False when the song has no sheet; EFileError, with the
// song unchanged and the old file kept, when the file cannot be written.
bool SaveChordSheetFile(const std::string &path, TTapeSong &song);

// Reads a chord sheet into the song, or into a new song named by the path
// when song is empty (a 3/4 sheet gives that song the meter 3/4).  A sheet
// whose meter differs from the song's first bar is dropped.  A file that
// cannot be read or is damaged raises the base errors (EFileError,
// EReadError) with the song unchanged.
bool LoadChordSheetFile(const std::string &path, std::unique_ptr<TTapeSong> &song,
                        TChordSheetLoadStatus &status);
// The same into a song that exists (held elsewhere).
bool LoadChordSheetFileInto(const std::string &path, TTapeSong &song, TChordSheetLoadStatus &status);

// The version text the open dialog shows: empty unless the name holds
// ".bsn" and the file starts with a readable header.
std::string ChordSheetFileVersionOfPath(const std::string &path);
