#pragma once
// Transposing the song's chord texts.  The transposer is not given
// semitones but the row of the key-spelling table to spell the new roots
// in: the interval brought into 0..11, with the rows from 7 (the tritone
// above) on counted one further, because the table holds both F# and Gb.

#include <cstdint>

class TTapeSong;

// The key-row code of an interval in semitones (at least -24): (s + 24)
// mod 12, plus 1 above 6.  Its inverse interval is 24 - s.
int ChordKeyRowCode(int semitones);

// Every chord text of ChordList with start <= tick < end (chordList set),
// or every text of ExtraTexts (chordList clear), is parsed without the
// part after "@" and, when it is a chord, written back transposed into the
// key row `code` (0..12), spelled with sharps or flats as the key at the
// text's bar asks.  Texts that are no chord stay as they are.
void TransposeChordTexts(TTapeSong &song, int code, int32_t start, bool chordList, bool german, int32_t end);
