#pragma once
// The plain-text form of a song's words for the karaoke text window: the
// song's name, an empty line, then the lyric lines, broken at line-break
// events and past 79 characters.  With chords each lyric line gets a line
// of chord names above it, each chord placed by interpolating between the
// columns and ticks of the last syllable and the last chord.

#include <QStringList>

#include <string>

class TStrCounterColl;

QStringList BuildKaraokeText(const std::string& songName, const TStrCounterColl& lyrics, const TStrCounterColl& chords,
                             bool withChords);
