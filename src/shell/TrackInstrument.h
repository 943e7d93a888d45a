#pragma once
// What a newly chosen instrument does to a track's settings: the names,
// drum or instrument staff, colour and a channel its device allows.

class TInstrLib;
class TTrackHeader;
struct ResolvedInstrument;

// A drum set makes a drum track (clef kind drums, drum flag 1) with no
// member name; an instrument takes its family's colour and leaves the
// drum settings.  The channel is fitted to the device's channel mask when
// a library is given.
void ApplyInstrumentToTrack(TTrackHeader& track, const ResolvedInstrument& instrument, const TInstrLib* library);
