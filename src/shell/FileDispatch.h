#pragma once
// What opening a file does by its kind, and what saving a song does by
// where it came from: plain decisions, so that every entry point and the
// tests share them.

#include <cstdint>
#include <string>

// Kept apart from the song model: the file-kind names clash with the
// instrument library's, which the song brings in.

enum class TOpenAction {
    Nothing,    // unknown kinds, "tsnv", templates, style songs (ust), a style file without MIDI
    BandSong,   // "bsn": a chord sheet, into the current song or a new one
    SongFile,   // "tsn"
    MidiImport, // "mid", "kar", a style file holding a Standard MIDI File
    Library,    // "lbr": the library switch
};

// By the name's kind; a style file is probed for its MIDI header.  The
// file's existence is the caller's test.
TOpenAction OpenActionOfFile(const std::string& path);

enum class TSaveAction {
    Nothing,     // a style file that holds no MIDI file
    OwnName,     // a current-format song file: written under its name
    DialogSong,  // the save dialog with "MV-Song Version 6" chosen
    DialogStyle, // the save dialog with "Yamaha-Style" chosen
};

// Save kinds of the save dialog's filters (setting 1111); the chord sheet
// has a dialog of its own.
enum : int { skSong = 1, skMidi = 2, skStyle = 4, skBandSong = 7 };

// Save (button or menu) of a song by its file name, its untitled flag and
// the format it was read in: untitled and older songs go through the
// dialog, and so does a MIDI-loaded song, with the song type offered: a
// MIDI file holds less than the song, so it is written only when the user
// picks its type (or exports).
TSaveAction SaveActionOfSong(const std::string& songName, bool untitled, int32_t sourceFormat);

// The name with the extension of a save kind: kept when it has one of the
// kind's extensions in any case ("Song.TSN", "x.midi", "x.kar"), else the
// file kind's extension in place of one of its length or appended.
std::string WithSaveKindExt(const std::string& name, int saveKind);
// The kind a name typed in the save dialog asks for by its last extension
// (".tsn" a song, ".mid", ".midi", ".kar" a MIDI file, ".sty" a style, in
// any case); the kind chosen in the dialog for a name without one of them.
int SaveKindOfTypedName(const std::string& name, int chosenKind);
// The extension a file of the save kind gets: "tsn", "mid", "sty", "bsn".
std::string SaveKindExtension(int saveKind);
// The typed name as it is written for the kind: as typed when it has one
// of the kind's extensions, else with the kind's extension appended (so
// "Lied" becomes "Lied.tsn" and "Take.v2" becomes "Take.v2.tsn").
std::string TypedSaveName(const std::string& name, int saveKind);
// A song read from a MIDI or karaoke file.
bool IsMidiFileName(const std::string& name);
// A chord-sheet file (".bsn").
bool IsBandSongFileName(const std::string& name);
// A style file (".sty"), whatever it holds.
bool IsStyleFileName(const std::string& name);
// The file name part without a 3- or 4-letter extension, for the save dialog.
std::string SaveDialogName(const std::string& path);
