#pragma once
// A chord sheet that walks every path the generator takes: Intro, sections
// A and B, a repeat with a first ending, an al Coda jump, the Coda and Fine,
// a chord a bar with a second one at the middle of even bars (where the
// song's meter has it), slash chords among them.
// The shipped styles are checked on it and written over it to listen to.

class TTapeSong;

constexpr int DemoSheetBars = 32;

// Gives the song the sheet, laid out in the song's meter.
void FillDemoChordSheet(TTapeSong &song);
