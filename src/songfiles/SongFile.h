#pragma once
// The song file ".tsn": the program's main document.  A file header of
// kind 4 followed by the song body; the writer always writes header format
// 4 with song body version 9, the readers take every older layout.  The
// same loader also takes the tagged text form of songs (TextSong.h).
//
// The writer never leaves its private entries (the registers older program
// versions expect, the layout and resolution texts) in the song: it writes
// a merged view, so an error half-way leaves the song as it was.

#include "base/FileIO.h"
#include "base/QorStream.h"
#include "base/TFileHeader.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TTapeSong;

constexpr uint16_t SongBodyTag = 253;
constexpr int16_t SongFileFormatVersion = 4;
constexpr uint8_t SongBodyVersion = 9;
constexpr int32_t SongFileTrackCount = 64;
constexpr int SongNameFieldSize = 31;
// Files shorter than this hold no song (header and body start).
constexpr std::size_t MinSongFileSize = 101;

// ---- writing
// The song body.  Builds the default score layout when the song has none
// and copies the sequencer layout's staff settings back into the tracks
// (both are kept); on success SourceFormat is 4 and Modified is false.
// The chord sheet is not in the body: ChordSheetModified stays.
void WriteToStream(TTapeSong &song, TWriter &writer);
// Header and body as the file holds them.
TBytes SongFileBytes(TTapeSong &song);
// Writes a temporary file beside the path and renames it over the old one.
// EFileError when that fails: the old file, Modified, AutoSaved and
// AutoSaveEnabled then stay as they were.
void SaveSongFile(const std::string &path, TTapeSong &song);

// ---- reading
std::unique_ptr<TTapeSong> CreateFromReaderV1(TReader &reader);
std::unique_ptr<TTapeSong> CreateFromReaderV3(TReader &reader);
std::unique_ptr<TTapeSong> CreateFromReaderV4(TReader &reader);

// Reads the song a file's bytes hold.  Not a song (no ".tsn" in the name,
// an unknown header version, a text without "<QOR Song>"): false, with an
// empty song named "NoName" or "Noname".  A damaged file raises the read
// error; the song passed in then stays.  On success the song is named by
// the path (or the name stored in the file with keepStoredName), its folder
// is the path's, and track 1 is the record track again.
bool LoadSongBytes(TBytes data, const std::string &path, std::unique_ptr<TTapeSong> &song,
                   bool keepStoredName);
// LoadSongBytes over the file's content; EFileError when it cannot be read.
bool LoadSongFile(const std::string &path, std::unique_ptr<TTapeSong> &song, bool keepStoredName);

// ---- fix-ups after reading
// Old score symbol codes of files whose part blocks predate version 5
// become texts of the layouts' staves; other symbols move into the staves.
void FixOldScoreSymbols(TTapeSong &song);
// Grand staves of such files get their voices moved past the first three.
void FixOldScoreLayouts(TTapeSong &song);
// Links every slur start to its end note, in every part of every track.
void ResolveAllSlurs(TTapeSong &song);

// ---- versions for the open dialog and the recovery
std::string SongFileVersionText(const TFileHeader &header);
std::string SongFileVersionOfPath(const std::string &path);
// The song name a song file stores (the path it was last saved under, or
// the name of a song never saved); empty when the file is shorter than a
// song file or no readable song file.
std::string SongFileStoredName(const std::string &path);
// "date time%stored name" for each path whose stored song file exists;
// none when no entry was made.
std::optional<std::vector<std::string>> ListSongNamesWithDates(const std::vector<std::string> &paths);

// ---- track files
constexpr int16_t TrackFileFormatVersion = 5;
void SaveTrackFile(const std::string &path, const TTapeSong &song, int trackNr);
// False for another file kind or a track number outside 1..64; a damaged
// file raises the read error and leaves the song as it was.
bool LoadTrackFile(const std::string &path, TTapeSong &song, int trackNr);
