#pragma once
// Songs for the sequencer tests.  The shared song builder makes its song
// before it switches the program-wide resolution, so the meter list is laid
// out for the resolution before; the sequencer tests lay it out again.

#include "SongBuilder.h"

#include "song/TTaktArtListe.h"

inline void MatchResolution(TSongBuilder &b, uint16_t ppq)
{
    b.Song().TaktArtList->RecalcForResolution(ppq);
    b.Song().ppQTickerRes = ppq;
}
