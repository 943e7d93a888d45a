#pragma once
// The tracks of the benches' big songs: one part per track, a sixteenth
// note on every step over four octaves, volume controllers and lyrics
// spread over it, so that a song of many tracks reaches a million events
// the same way in every bench that needs one.

#include <cstdint>

class TTapeSong;

struct TBenchTrackFill {
    int Notes = 0;
    int Ctrls = 0;
    int Lyrics = 0;
};

// Sets up track nr as a played track and fills its one part.
void FillBenchTrack(TTapeSong &song, int nr, const TBenchTrackFill &fill);
