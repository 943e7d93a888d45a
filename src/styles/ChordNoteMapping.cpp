/*
 * Moves pattern keys, written as if the chord stood on C, onto the tones of a given chord. The
 * key's pitch class selects a chord tone, the chord's own fields or else a default for its
 * ScaleKind give the semitones, and the key's octave is kept as the base. The bass and pinned
 * variants decide which keys are special and hand the others to the general mapping or leave them
 * alone. IsChordTone works the other way round: it takes a sounding key and subtracts the root
 * itself.
 */
#include "styles/ChordNoteMapping.h"

#include "scorelayout/ChordNames.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace {

constexpr int Octave = 12;
constexpr int Fifth = 7;

bool OneOf(int f, std::initializer_list<int> values)
{
    return std::find(values.begin(), values.end(), f) != values.end();
}

// The remainder of a negative number is negative in C++, so an octave is added before the second
// remainder: -1 gives 11, not -1. Differences of two pitch classes rely on this.
int PitchClass(int key) { return ((key % Octave) + Octave) % Octave; }

} // namespace

int DefaultTension(int tone, int function)
{
    // Function 1 gives 11, 2, 5 and 9 for the tones 7, 9, 11 and 13, while function 5 raises the
    // eleventh to 6. A tone outside these four gives 0, the root.
    switch (tone) {
    case 7: return OneOf(function, {1, 5}) ? 11 : 10;
    case 9: return OneOf(function, {1, 3, 5, 6, 7, 11, 15}) ? 2 : 1;
    case 11: return OneOf(function, {5, 11, 13, 14}) ? 6 : 5;
    case 13: return OneOf(function, {1, 3, 5, 6}) ? 9 : 8;
    default: return 0;
    }
}

int MapChordNote(int key, const ChordRecord &chord)
{
    // The C at or below the key. Key 64 over a minor chord has base 60 and becomes 63; key 63 over
    // a major one becomes 64, since both thirds stand for the same tone.
    const int base = key - PitchClass(key);
    const int f = chord.ScaleKind;
    switch (PitchClass(key)) {
    case 0: return key;
    case 1:
    case 2: return base + (chord.Ninth ? 2 + chord.NinthAlt : DefaultTension(9, f));
    case 3:
    case 4: return base + ChordThird(chord);
    case 5:
    case 6: return base + (chord.Eleventh ? 5 + chord.EleventhAlt : DefaultTension(11, f));
    case 7: return base + Fifth + chord.Fifth;
    case 8:
    case 9: return base + (chord.Thirteenth ? 9 + chord.ThirteenthAlt : DefaultTension(13, f));
    default: return base + ChordSeventh(chord);
    }
}

int ChordSeventh(const ChordRecord &chord)
{
    constexpr int MinorSeventh = 10, MajorSeventh = 11, Sixth = 9;
    // The order decides for chords with several fields set: one with both Sixth and Ninth gives 9,
    // because the sixth is tested before the ninth can bring in the minor seventh.
    if (chord.Maj7)
        return MajorSeventh;
    if (chord.Seventh)
        return MinorSeventh;
    if (chord.Sixth)
        return Sixth;
    // A ninth, eleventh or thirteenth stands over the minor seventh, as the
    // chord instruments voice it: the bass walks the same one.
    if (chord.Ninth || chord.Eleventh || chord.Thirteenth)
        return MinorSeventh;
    return DefaultTension(7, chord.ScaleKind);
}

int MapPinnedNote(int key, const ChordRecord &chord)
{
    constexpr int MinorSeventh = 10;
    constexpr int MajorSeventh = 11;
    const int pc = PitchClass(key);
    const bool namesItsSeventh = chord.Maj7 || chord.Seventh || chord.Sixth || chord.Ninth || chord.Eleventh ||
                                 chord.Thirteenth;
    // Key 70 becomes 71 over a chord with Maj7 and 69 over one with only Sixth, but stays 70 over
    // a plain triad, where MapChordNote could replace it by a default.
    return (pc == MinorSeventh || pc == MajorSeventh) && namesItsSeventh ? MapChordNote(key, chord) : key;
}

int MapBassNote(int key, const ChordRecord &chord)
{
    if (chord.BassName.empty())
        return MapChordNote(key, chord);
    const int interval = PitchClass(ChordBassClass(chord) - ChordRootClass(chord));
    // A bass outside the triad (F/G) is a pedal: the fifth of a root-fifth
    // line stays on it too, where the triad's fifth would clash with it.
    const bool pedal = interval != ChordThird(chord) && interval != Fifth + chord.Fifth;
    const int pc = PitchClass(key);
    // For F/G the interval is 2, outside the triad, so the fifth 43 becomes 43 - 7 + 2 = 38. For
    // C/E it is 4, the third, so only the root moves and the fifth is mapped as usual.
    if (pc != 0 && !(pc == Fifth && pedal))
        return MapChordNote(key, chord);
    return key - pc + ChordBassInterval(chord);
}

int ChordBassInterval(const ChordRecord &chord)
{
    if (chord.BassName.empty())
        return 0;
    const int interval = PitchClass(ChordBassClass(chord) - ChordRootClass(chord));
    return interval > Fifth ? interval - Octave : interval;
}

int ChordThird(const ChordRecord &chord) { return chord.Minor ? 3 : chord.Sus4 ? 5 : 4; }

void AppendChordTensions(const ChordRecord &chord, std::vector<int> &tones)
{
    if (chord.Ninth)
        tones.push_back(2 + chord.NinthAlt);
    if (chord.Eleventh)
        tones.push_back(5 + chord.EleventhAlt);
    if (chord.Thirteenth)
        tones.push_back(9 + chord.ThirteenthAlt);
}

bool IsChordTone(const ChordRecord &chord, int key)
{
    const int pc = PitchClass(key - ChordRootClass(chord));
    std::vector<int> tones{0, ChordThird(chord), Fifth + chord.Fifth};
    if (chord.Dim)
        tones.insert(tones.end(), {3, 6, 9});
    // Without this condition a plain triad would accept the default seventh of its function, which
    // ChordSeventh returns when the chord names none.
    if (chord.Sixth || chord.Seventh || chord.Maj7 || chord.Ninth || chord.Eleventh || chord.Thirteenth)
        tones.push_back(ChordSeventh(chord));
    AppendChordTensions(chord, tones);
    if (!chord.BassName.empty())
        tones.push_back(PitchClass(ChordBassClass(chord) - ChordRootClass(chord)));
    return std::any_of(tones.begin(), tones.end(), [pc](int t) { return PitchClass(t) == pc; });
}

int ChordRootClass(const ChordRecord &chord) { return PitchClass(chord.Root); }

int ChordBassClass(const ChordRecord &chord) { return PitchClass(chord.Bass); }
