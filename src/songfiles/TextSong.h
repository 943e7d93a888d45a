#pragma once
// The read-only text form of songs: a line file whose first ten bytes hold
// "<QOR Song>", a "<Data>" block of song values and tagged sections that
// the readers of the song's lists fill.  The song loader hands such files
// here (SongFile.h); the program never writes this form.

#include "song/TextForm.h"

#include <cstdint>
#include <string_view>

class TTapeSong;
struct TLayoutDefaults;

constexpr std::string_view TextSongMark = "<QOR Song>";

// Fills a new song from the file its SongName names; nothing happens when
// that file does not exist.  EReadError for values that cannot stand (a
// resolution other than the eight, a master tempo below 1).
// The "<ScoreData>" registers start from the defaults given (the program's
// when none are).
void ReadTextSong(TTapeSong &song);
void ReadTextSong(TTapeSong &song, const TLayoutDefaults &defaults);
// The same from lines already read.
void ReadTextSongLines(TTapeSong &song, const TTextLines &lines, const TLayoutDefaults &defaults);
// Applies one line of the "<Data>" block.
void ParseDataLine(TTapeSong &song, std::string_view line);
// "st_8tel" 0, "st_16tel" 1, "st_none" 2 in the text after the key; 0 when
// none is found or the key is missing.
uint8_t ParseSwingTypeText(std::string_view line, std::string_view key);
