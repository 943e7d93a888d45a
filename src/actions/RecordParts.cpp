/*
 * Turns a part pointer into its index, null pointers giving -1 unsearched.
 */
#include "actions/RecordParts.h"

#include "song/TTapeSong.h"

int PartIndexInTrack(const TTapeSong &song, int trackNr, const TPart *part)
{
    const TTrackHeader *track = song.Track(trackNr);
    return track && part ? track->PartList->IndexOf(part) : -1;
}
