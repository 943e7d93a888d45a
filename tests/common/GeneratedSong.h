#pragma once
// The generated song of the layout and PDF benchmarks: 96 ticks per quarter,
// 4/4, 1024 bars, C with changes to G, F and C at bars 257, 513 and 769, and
// four tracks: a treble melody in eighths with lyrics, ties, dynamics and
// wedges; three-note treble chords in eighths with one chord symbol a bar;
// bass eighths; treble eighths with rests and a beat of triplets every four
// bars.  The same seed gives the same song.

#include "SongBuilder.h"

constexpr int32_t GeneratedSongBars = 1024;

// Fills the builder (made with 96 ticks per quarter and the bar count).
// The key changes stay where they are; a shorter song has fewer of them.
void BuildGeneratedSong(TSongBuilder &build, uint32_t seed = 1, int32_t bars = GeneratedSongBars);

// The same tracks with the same music in every bar (every eighth bar ties
// over, every fourth has its triplets, as above) and a key change every
// 256 bars through G, F and C: a song twice as long is the same song twice,
// for measuring how the layout grows with the song.
void BuildSelfSimilarSong(TSongBuilder &build, int32_t bars);
