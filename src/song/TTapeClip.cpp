/*
 * Fills, empties and queries the song's clipboards. A part clip is a copy of its own, freed from
 * its place in the song. A range clip keeps one clip per track beside the global lists, and Clear
 * empties it for reuse without changing the track count.
 */
#include "song/TTapeClip.h"

#include "song/TTickerResolution.h"

#include <algorithm>

TInPartClip::TInPartClip(const TTrackHeader &track, const TPart &part)
    : TrackName(track.TrackName)
    , TrackType(track.TrackType)
    , KeyTyp(track.KeyTyp)
    , Condition(track.Condition)
    , Instrument(track.Instrument->CreateCopy())
    , HdrVolume(track.HdrVolume)
    , MidiChannel(track.MidiChannel)
    , Part(TPart::CreateCopy(part))
    , Resolution(TickerResolution().Quarter)
{
    // Position-free: the part starts at tick 0 of bar 0.
    Part->PartEnd = CheckedSub(part.PartEnd, part.PartStart);
    // Reset after the length was taken from it: a part from 768 to 1536 becomes 0 to 768.
    Part->PartStart = 0;
    Part->StartTaktNr = 0;
    Part->Selected = 0;
}

TTapeClip::TTapeClip(int32_t trackCount)
    : TrackCount(std::max(trackCount, 0))
    , Meters(std::make_unique<TTaktArtListe>(uint16_t(0x0404)))
    , Tempo(std::make_unique<TGlobalCtrlColl>())
    , Grafics(std::make_unique<TGraficCollection>())
    , Lyrics(std::make_unique<TStrCounterColl>())
    , Chords(std::make_unique<TStrCounterColl>())
    , Meta(std::make_unique<TMetaStrCounterColl>())
    , Keys(std::make_unique<TTonartListe>())
    , Sysex(std::make_unique<TSysexCounterColl>())
    , Resolution(TickerResolution().Quarter)
{
    MakeTrackClips();
}

TTapeClip::~TTapeClip() = default;

void TTapeClip::MakeTrackClips()
{
    // Old clips go first, so the list again holds TrackCount clips.
    TrackClips.FreeItems();
    for (int i = 0; i < TrackCount; ++i)
        TrackClips.AddNew<TPartClip>();
}

void TTapeClip::Clear()
{
    MakeTrackClips();
    ScoreTrackClips.clear();
    // Leaves no region at all, while the constructor's map holds one, so HasContent is true for a
    // new clip until Clear.
    Meters->FreeItems();
    Tempo->FreeItems();
    Grafics->FreeItems();
    Lyrics->FreeItems();
    Chords->FreeItems();
    Meta->FreeItems();
    Sysex->FreeItems();
    Keys->FreeItems();
}

bool ClipHoldsSomething(const TPartClip &clip)
{
    // A marked track counts even without events.
    return clip.CountEvents() > 0 || clip.Marked;
}

bool TTapeClip::HasContent() const
{
    for (const auto &c : TrackClips)
        if (ClipHoldsSomething(*c))
            return true;
    return !Meters->Empty() || !Tempo->Empty() || !Grafics->Empty() || !Lyrics->Empty() || !Chords->Empty() ||
           !Meta->Empty() || !Sysex->Empty() || !Keys->Empty();
}

int TTapeClip::CountFilledTracks() const
{
    return int(std::count_if(TrackClips.begin(), TrackClips.end(),
                             [](const auto &c) { return ClipHoldsSomething(*c); }));
}

TPartClip *TTapeClip::NextMarkedTrackClip(int &index) const
{
    // Start with index 0 and call until null; index then stays unchanged.
    for (int i = std::max(index, 0); i < TrackClips.Count(); ++i)
        if (TrackClips.Items(i)->Marked) {
            index = i + 1;
            return TrackClips.Items(i);
        }
    return nullptr;
}

int TTapeClip::MaxLyricVerses() const
{
    int verses = 0;
    for (const auto &c : TrackClips)
        verses = std::max(verses, CountLyricVerses(*c->Lyrics));
    // The global lyrics count as one more verse.
    return verses + (Lyrics->Empty() ? 0 : 1);
}
