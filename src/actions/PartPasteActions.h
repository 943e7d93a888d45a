#pragma once
// Parts filled from outside the track: a new part from a part template, a
// recording taken into a part, and the part clipboard pasted into a track
// one or more times (into a part, at a bar, or into a new part "Clip").
// Every action adds its records to the step it is given.

#include "song/TTapeSong.h"

#include <cstdint>
#include <string>

class TInstrDef;

// The track settings and the part a new part is made from.
struct TPartTemplate {
    std::string TrackName;
    uint8_t TrackType = 2;
    uint8_t Condition = 0;
    uint8_t HdrVolume = 100;
    uint8_t MidiChannel = 0;
    const TInstrDef *Instrument = nullptr; // none: the default instrument
    const TPart *Part = nullptr;
};

// A copy of the template's part placed at the bar (counted from 1); a free
// or empty track is set up from the template first (its header saved).
// nullptr, with nothing changed, when the track or the part is missing or
// the bars are taken by another part.
TPart *DoNewPartFromTemplate(TUndoBasisObject &step, TTapeSong &song, int trackNr, const TPartTemplate &partTemplate,
                             int32_t bar);

// The recorded events (part ticks; any list may be none) join the part,
// whose former content the step keeps; then no note runs past the part's
// length minus a 128th note.  The note and controller entries move into the
// part, so those lists are left empty.  Nothing (and the lists as they
// were) for a part that is not in the track.
void DoReplacePartContent(TUndoBasisObject &step, TTapeSong &song, int trackNr, const TSysexCounterColl *sysex,
                          TCtrlCounterColl *ctrls, TNoteCounterColl *notes, TPart &part);

// What MergeCopiesFrom leaves, with the entries of from themselves moving
// into the list: from is left empty.
void MergeEntriesFrom(TMidiCounterColl &into, TMidiCounterColl &from);

// Note-offs later than the limit move to it; notes starting at or after it
// go.  A note-on pairs with the next note-off of its key.
void EndNotesBy(TNoteCounterColl &notes, int32_t limit);

// Lyrics of a clip are pasted as verse 1 with this flag.
constexpr int PasteClipLyricsFlag = -1;

// The clip repeats times into the part from the absolute tick on, each copy
// length ticks after the one before: notes, controllers, score symbols,
// sysex events, and with lyricsFlag -1 the lyrics.
void PasteClipRepeats(TUndoBasisObject &step, TTapeSong &song, int trackNr, TPartClip &clip, int32_t start,
                      int32_t repeats, int32_t length, int lyricsFlag, TPart &part);

// Whether repeats copies of length ticks from the tick stay before the end
// of the song.
bool ClipRepeatsFit(int32_t start, int32_t repeats, int32_t length);

// The clip repeats times at the bar (counted from 1) of the part: mode 0
// with insert opens room first (nothing is pasted when the track has none),
// mode 2 clears the sounding content of the range, mode 1 lays the clip
// over it.  A part too short for the paste grows when the bars after it are
// free.  False when nothing was pasted, also when the bar does not start
// inside the part.
bool DoPasteBarsIntoTrack(TUndoBasisObject &step, TTapeSong &song, int trackNr, int mode, bool insert, TPartClip &clip,
                          int32_t repeats, int32_t bar, TPart &part);

// The clip repeats times from the start tick of the bar; without a part
// there a part "Clip" is made over barCount bars, as far as the next part
// of the track lets it.  The part pasted into; nullptr when none.
TPart *DoPasteBarsAtBar(TUndoBasisObject &step, TTapeSong &song, int trackNr, TPartClip &clip, int32_t repeats,
                        int32_t length, int32_t startTick, int32_t barCount, int32_t bar);

// The same at the bar for a track that may be a free slot or empty: it is
// set up from the clip's track settings first (its header saved).
TPart *DoClipPartFromCopy(TUndoBasisObject &step, TTapeSong &song, int trackNr, int lyricsFlag, TPartClip &clip,
                          int32_t repeats, int32_t length, int32_t bar);
