#pragma once
// The song analyser: guesses the key of a song and writes a chord symbol
// for every bar or half bar into the song's chord list, from the notes of
// its tracks.  Everything works on pitch-class histograms: the weights of
// the twelve pitch classes over a tick window, whose strongest classes form
// a 12-bit mask that is looked up among scale masks (the key) or chord
// masks (the chords).

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TTapeSong;

using TPitchHistogram = std::array<int32_t, 12>;

constexpr int PitchClassCount = 12;
constexpr int NoChordRoot = 12; // also "no bass"
constexpr int NoChordType = 29;
constexpr int NoLowestKey = 127;
// Keys below this one count as bass notes.
constexpr int BassKeyLimit = 55;

// The lowest note of a window: its track, key and tick.  After the bass
// detection Key holds the bass pitch class, or NoLowestKey.
struct TLowestNote {
    int Track = 0;
    int Key = NoLowestKey;
    int32_t Tick = 0;
};

// ---- the tables
constexpr int ScaleMaskCount = 30; // entries 24-29 are empty
constexpr int ChordTypeCount = 29;
constexpr int ChordMatchTypes = 26; // chord masks 0..25 take part in the search
constexpr int AnalyserLevelCount = 3;
// Pitch-class masks of the scales and the key codes they set.
extern const std::array<uint16_t, ScaleMaskCount> ScaleMasks;
extern const std::array<uint8_t, ScaleMaskCount> ScaleKeyCodes;
// Pitch classes of the chord types relative to their root.
extern const std::array<uint16_t, ChordTypeCount> ChordMasks;
// Suffix of a chord type by detail level (0 triads, 1 four-note, 2 full).
extern const std::array<std::array<const char *, AnalyserLevelCount>, ChordTypeCount> ChordSuffixes;
// Root names 0..12 (12 is a blank), with sharps and with flats.
extern const std::array<const char *, 13> AnalyserRootNamesSharp;
extern const std::array<const char *, 13> AnalyserRootNamesFlat;
// Whether a scale index asks for flat root names.
bool ScaleUsesFlats(int scaleIndex);

// ---- the steps
// A note of a part's list with its partner, in absolute ticks.
struct TAnalyserNote {
    int32_t On = 0;
    int32_t Off = 0;
    uint8_t Key = 0;
};
// The paired notes of a list in the list's order (by note-on tick, then
// the order of the messages at a tick), moved by offset.  A note-on
// without its note-off, or a note-off without its note-on, is left out.
class TNoteCounterColl;
std::vector<TAnalyserNote> PairedNotes(const TNoteCounterColl &notes, int32_t offset);

// Adds the weights of the notes in the window [start, end) to histogram
// and lowers the lowest-note record.  notes in list order; the record takes
// trackNr.  The notes sounding at the window start are given by their
// indexes (on < start < off), or found here when sounding is nullptr.
void WindowHistogram(const std::vector<TAnalyserNote> &notes, int32_t start, int32_t end, int trackNr,
                     TPitchHistogram &histogram, TLowestNote &lowest, const std::vector<int> *sounding = nullptr);

// The mask of the n + 1 strongest classes with a weight above 0; a tie
// goes to the lower class.
uint16_t StrongestClassesMask(TPitchHistogram histogram, int n);
// The first scale entry equal to the mask, -1 when none (an empty mask
// matches none).
int FindScaleIndex(uint16_t mask);

struct TChordMatch {
    int Rotations = 12; // 12: not found
    int Type = NoChordType;
    int Root = NoChordRoot;
};
// The n + 1 strongest classes compared with chord masks 0..25, rotated by
// one class at a time up to 12 times.
TChordMatch FindChordMask(const TPitchHistogram &histogram, int n);

struct TChordChoice {
    int Root = NoChordRoot;
    int Type = NoChordType;
};
// The chord of a window from its histogram and bass pitch class (12 or
// more: none).
TChordChoice ChooseChord(const TPitchHistogram &histogram, int bass);
// The candidates found for n = 4, 3, 2 decide the chord.
struct TChordCandidates {
    TChordChoice L5, L4, L3;
};
TChordChoice ChooseChordFromCandidates(TChordCandidates c, int bass);

// The bass key of a window from the notes of one part: the held bass or
// the lowest key of the bass line walked from the window start; 127 none.
// Lengths in ticks of the song resolution.
int FindBassLine(const std::vector<TAnalyserNote> &notes, int32_t start, int32_t end, int32_t quarter);

// The text written for a chord: root name, suffix by level, "/" and the
// bass name when the bass differs (not at level 0), and a closing blank.
std::string AnalyserChordText(int root, int level, bool flat, int bass, int type);

// The split of a bar into its two halves, in ticks from the bar start.
int32_t AnalyserSplitTicks(uint8_t numerator, uint8_t denominator, int32_t barTicks, int32_t quarter);

struct TAnalyseResult {
    int ScaleIndex = -1; // the matched scale, -1 when none
    bool KeyChanged = false;
    uint8_t FormerKey = 0;
    int ChordCount = 0;
};

// Empties the chord list, optionally sets the song key, writes the chord
// texts and reports the progress 0..100.  level: 0 triads, 1 four-note
// chords, any other value full.
using TAnalyseProgress = std::function<void(int percent)>;
TAnalyseResult AnalyseSong(TTapeSong &song, int level, bool setKey, const TAnalyseProgress &progress = {});
