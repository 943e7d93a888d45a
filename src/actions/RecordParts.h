#pragma once
// Which index a part has in its track, checked, so that an action given a
// part that is not (or no longer) in the track records nothing.

class TTapeSong;
class TPart;

// -1 when the track does not exist or does not hold the part.
int PartIndexInTrack(const TTapeSong &song, int trackNr, const TPart *part);
