#pragma once
// Range copies into the clipboards: a bar range of the whole song, of one
// track with its score data, or of a score layout's print tracks.  Which
// kinds of events go in is chosen by the copy options of the program
// settings (defaults when none are open); the score-range copy (kind 18)
// has a set of its own.  Every tick in a clipboard counts from the range
// start, and a clipboard that took nothing has length 0.

#include <cstdint>

class TPartClip;
class TPrintTrackObject;
class TScoreData;
class TTapeClip;
class TTapeSong;

// The kind of the dialog whose copy options apply.
constexpr int ScoreRangeCopyKind = 18;

// The parts of one track in [start, end) into the part clip; with
// useOptions the events, lyrics and verse options of the kind apply,
// otherwise events are always copied.
void CopyTrackPartsRangeToClip(const TTapeSong &song, int trackNr, int32_t start, int kind, bool useOptions,
                               TPartClip &clip, int32_t end);
// A print track's symbols and texts (verse 0) in [start, end), appended as
// a print-track clip.
void CopyPrintTrackRangeToClip(int32_t start, int32_t end, int kind, const TPrintTrackObject &printTrack,
                               TTapeClip &clip);
// One track with its print track and, with a layout, the song's lyrics and
// chords and the layout's symbols of the range.
void CopyTrackRangeToClip(const TTapeSong &song, const TScoreData *layout, int trackNr, int kind,
                          const TPrintTrackObject *printTrack, TTapeClip &clip, int32_t end, int32_t start);
// Every print track of the layout and its global symbols.
void CopyLayoutRangeToClip(const TTapeSong &song, int32_t firstBar, int32_t barCount, int kind,
                           const TScoreData &layout, TTapeClip &clip);
// The whole song: meters, tempo, keys, meta, sysex, lyrics, chords and,
// with the parts option, every used track (flag set: without the copy
// options of the kind).
void CopyRangeToClip(const TTapeSong &song, int32_t firstBar, int32_t barCount, int kind, bool flag, TTapeClip &clip);
