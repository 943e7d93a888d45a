/*
 * Tells whether either of two target tracks holds something in a range of bars: channels are
 * resolved to tracks, bars to ticks, and the parts are asked about that span.
 */
#include "actions/HarmonicaToolWarning.h"

#include "scorelayout/TScoreData.h"
#include "song/TTapeSong.h"

namespace {

const TTrackHeader *FirstTrackOnChannel(const TTapeSong &song, int from, int channel)
{
    for (int nr = std::max(from, 1); nr <= TrackSlotCount; ++nr)
        if (const TTrackHeader *t = song.Track(nr); t && t->MidiChannel == channel)
            return t;
    return nullptr;
}

// A null track counts as empty, so a channel without a track cannot raise the warning.
bool HoldsEvents(const TTrackHeader *track, int32_t from, int32_t to)
{
    if (!track)
        return false;
    for (const auto &part : *track->PartList)
        if (!part->IsRangeEmpty(from, to, true))
            return true;
    return false;
}

} // namespace

THarmonicaWarning HarmonicaToolWarning(const TTapeSong &song, const TScoreData &layout,
                                       const THarmonicaToolRange &range)
{
    if (range.SearchTrack < 0)
        return THarmonicaWarning::NotApplicable;
    const TTrackHeader *treble = FirstTrackOnChannel(song, range.SearchTrack, range.TrebleChannel);
    const TTrackHeader *bass = FirstTrackOnChannel(song, range.SearchTrack, range.BassChannel);
    int32_t first = range.FirstBar, last = range.LastBar;
    if (range.WholeTrack) {
        first = layout.FieldList->FirstSongBar();
        last = layout.FieldList->SongBarEnd();
    }
    // The range counts bars from 0 and BarToTick from 1: FirstBar 0 and LastBar 3 give the starts
    // of bars 1 and 5, the second being the end of the range.
    const int32_t from = song.TaktArtList->BarToTick(first + 1);
    const int32_t to = song.TaktArtList->BarToTick(last + 2);
    return HoldsEvents(treble, from, to) || HoldsEvents(bass, from, to) ? THarmonicaWarning::EventsPresent
                                                                        : THarmonicaWarning::RangeEmpty;
}
