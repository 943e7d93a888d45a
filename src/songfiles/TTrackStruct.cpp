/*
 * Maps the target track numbers 2 to 46 to the array indexes 0 to 44, bounds checked.
 */
#include "songfiles/TTrackStruct.h"

#include "base/CheckedMath.h"

TTrackStructEntry &TTrackStruct::Entry(int trackNr)
{
    return Entries[CheckedIndex(trackNr - SMFFirstTargetTrack, Entries.size())];
}

const TTrackStructEntry &TTrackStruct::Entry(int trackNr) const
{
    return Entries[CheckedIndex(trackNr - SMFFirstTargetTrack, Entries.size())];
}
