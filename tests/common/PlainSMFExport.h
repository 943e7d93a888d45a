#pragma once
// A song exported without the options that add events (track names,
// resets, start programs and volumes, lyric line breaks), which would grow
// the file on every round of an import-export round trip.

#include "song/TTapeSong.h"
#include "songfiles/TSaveSMFObject.h"

inline TBytes ExportPlainSMF(TTapeSong &song, int format)
{
    for (int n = 1; n <= TrackSlotCount; ++n) {
        song.Track(n)->ExportProgramChanges = false;
        song.Track(n)->ExportVelocities = false;
    }
    TSaveSMFObject writer;
    writer.SetSong(&song);
    writer.SetLibrary(nullptr);
    writer.SaveTrackNames = false;
    writer.InsertReset = false;
    writer.LyricLineBreaks = false;
    writer.ChordEventKind = 1;
    return writer.BuildFile(format, false);
}
