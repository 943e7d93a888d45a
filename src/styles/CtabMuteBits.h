#pragma once
// The mute bits of a style section table.  Note mutes: byte 12 bits 0..7
// are C..G, byte 11 bits 0..3 are G#..B (a set bit plays the note).  Chord
// mutes: chord type t sits in byte 17 - t / 8 at bit t % 8, so types 32 and
// 33 share byte 13 with the autostart bit (bit 2).

#include "song/CasmData.h"

#include <array>

constexpr int CtabNoteCount = 12;
constexpr int CtabChordTypeCount = 34;

using TCtabNoteBits = std::array<bool, CtabNoteCount>;
using TCtabChordBits = std::array<bool, CtabChordTypeCount>;

TCtabNoteBits NoteMuteBits(const TCtab_Data &entry);
// Writes the twelve note bits; the upper bits of byte 11 keep their values.
void SetNoteMuteBits(TCtab_Data &entry, const TCtabNoteBits &bits);

TCtabChordBits ChordMuteBits(const TCtab_Data &entry);
// Writes the 34 chord bits; the other bits of byte 13 (autostart among
// them) keep their values.
void SetChordMuteBits(TCtab_Data &entry, const TCtabChordBits &bits);

bool CtabAutostart(const TCtab_Data &entry);
void SetCtabAutostart(TCtab_Data &entry, bool on);

// Every note plays (bytes 11 and 12 are 15 and 255).
bool AllNotesPlay(const TCtab_Data &entry);
// Every chord type plays (byte 13 is 3 or 7 and bytes 14..17 are 255).
bool AllChordsPlay(const TCtab_Data &entry);

// The chord families: major ticks the major and dominant types (0..7 and
// 19..33) and clears the minor and diminished ones (8..18); minor the
// reverse.
TCtabChordBits ChordFamilyBits(bool major);
