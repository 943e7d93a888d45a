/*
 * Turns a pattern key into the key to sound over a chord. PreviewMapNote picks the current or the
 * next chord by flag, maps the key to a chord tone, adds the chord's root class, and for a chord
 * instrument's voicing note calls VoicingOf, which counts its intervals from that finished key.
 */
#include "styles/PreviewMapNote.h"

#include "scorelayout/ChordNames.h"
#include "styles/ChordNoteMapping.h"

namespace {

bool Bit(uint16_t flags, int bit) { return (flags >> bit) & 1; }

int ThirdAbove(int key, const ChordRecord &chord) { return key + ChordThird(chord); }

int FifthAbove(int key, const ChordRecord &chord) { return key + 7 + chord.Fifth; }

int NinthAbove(int key, const ChordRecord &chord) { return key + 14 + chord.NinthAlt; }

// The last that applies of ninth, sixth, seventh and major seventh.
int SeventhTypeAbove(int key, const ChordRecord &chord)
{
    // 0 stays when none of the four flags is set, and Added reads 0 as no key.
    int tone = 0;
    if (chord.Ninth)
        tone = NinthAbove(key, chord);
    if (chord.Sixth)
        tone = key + 9;
    if (chord.Seventh)
        tone = key + 10;
    if (chord.Maj7)
        tone = key + 11;
    return tone;
}

std::array<int, 4> VoicingOf(int key, const ChordRecord &chord)
{
    std::array<int, 4> added{};
    added[0] = ThirdAbove(key, chord);
    const int tensions = chord.ExtensionCount;
    // With at least one extension, an eleventh or thirteenth drops the fifth; its place in the
    // array stays 0.
    if (tensions == 0 || !(chord.Eleventh || chord.Thirteenth))
        added[1] = FifthAbove(key, chord);
    if (tensions >= 1)
        added[2] = SeventhTypeAbove(key, chord);
    if (tensions >= 2)
        added[3] = NinthAbove(key, chord);
    return added;
}

} // namespace

TMappedNote PreviewMapNote(int key, int kind, const ChordRecord &current, const ChordRecord &next, uint16_t flags)
{
    const ChordRecord &chord = Bit(flags, NoteFlagNextChord) ? next : current;
    TMappedNote out;
    // An unmapped note for the next chord is an approach: it stays a step
    // from that chord's root whatever the chord.
    const int pinned = Bit(flags, NoteFlagNextChord) ? key : MapPinnedNote(key, chord);
    // The root class is added last, on both paths: a pinned key 35 over a next chord of root class
    // 5 gives 40.
    out.Key = (Bit(flags, NoteFlagFixedKey) ? pinned : MapChordNote(key, chord)) + ChordRootClass(chord);
    if (kind == GenKindChord && Bit(flags, NoteFlagVoicing))
        out.Added = VoicingOf(out.Key, chord);
    return out;
}
