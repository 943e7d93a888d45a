/*
 * Defines three layout steps whose bodies leave the song unchanged.
 */
#include "songfiles/SongFileLayoutSteps.h"

#include "song/TTapeSong.h"

void BuildMissingDefaultLayout(TTapeSong &)
{
}

void BuildSequencerLayout(TTapeSong &)
{
}

void CopySequencerSettingsToTracks(TTapeSong &)
{
}
