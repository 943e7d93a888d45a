#pragma once
// How a pattern written on C follows a chord: each pattern key stands for a
// chord tone (root, ninth, third, eleventh, fifth, thirteenth, seventh) by
// its pitch class and becomes that tone of the chord, still on C; the
// generators add the chord's root.

#include <cstdint>
#include <vector>

struct ChordRecord;

// The tension a chord without that tone takes, by its harmonic function f:
// tone 7, 9, 11 or 13 gives the semitones above the root.
int DefaultTension(int tone, int function);
// The chord tone a pattern key stands for, on C.
int MapChordNote(int key, const ChordRecord &chord);
// The chord's seventh (or sixth) above its root, one for every instrument:
// the one it names, the minor seventh under a ninth, eleventh or thirteenth
// (C9, C13), else the default one of its function.
int ChordSeventh(const ChordRecord &chord);
// The same for bass patterns: the root becomes the slash bass when the
// chord has one (the nearest one below the fifth above the root), and so
// does the fifth when that bass lies outside the triad (F/G).
int MapBassNote(int key, const ChordRecord &chord);
// A key written unmapped against the chord it sounds over (a style that
// means the minor seventh over a plain triad writes it so): it stays as
// written, save that a seventh yields to the seventh or sixth the chord
// names itself (Cmaj7, C6) or stands over (C9, C13).
int MapPinnedNote(int key, const ChordRecord &chord);
// The pitch class 0..11 of a chord's root and of its slash bass.
int ChordRootClass(const ChordRecord &chord);
int ChordBassClass(const ChordRecord &chord);
// The semitones from the root down or up to the bass the chord stands on:
// its slash bass the nearest way below the fifth above the root (C/E 4,
// C/G -5), 0 without one.
int ChordBassInterval(const ChordRecord &chord);
// The semitones of the chord's third above its root: minor 3, sus4 5,
// otherwise 4.
int ChordThird(const ChordRecord &chord);
// Adds the named ninth, eleventh and thirteenth (with their alterations) as
// semitones above the root, in that order.
void AppendChordTensions(const ChordRecord &chord, std::vector<int> &tones);
// Whether a key is a tone of the chord as named: root, third, fifth, the
// sixth or seventh, the named tensions and the slash bass.
bool IsChordTone(const ChordRecord &chord, int key);

