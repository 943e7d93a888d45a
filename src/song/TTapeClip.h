#pragma once
// The clipboards of the song in memory: TInPartClip holds one whole part
// copied in the arrangement with the settings of its track; TTapeClip holds
// a bar range of the whole song, the global lists in it and one part clip
// per track.  Each is stamped with the ticks per quarter it was taken at,
// and a paste into a song of another resolution is refused.

#include "base/TQorList.h"
#include "song/TGlobalCtrlColl.h"
#include "song/TOwnedObject.h"
#include "song/TPart.h"
#include "song/TTaktArtListe.h"
#include "song/TTonartListe.h"
#include "song/TTrackHeader.h"

#include <memory>
#include <string>
#include <vector>

class TInPartClip {
public:
    TInPartClip(const TTrackHeader &track, const TPart &part);
    static std::unique_ptr<TInPartClip> Create(const TTrackHeader &track, const TPart &part)
    {
        return std::make_unique<TInPartClip>(track, part);
    }
    // A paste into a song of another resolution is refused.
    bool FitsResolution(int32_t songTicksPerQuarter) const { return Resolution == songTicksPerQuarter; }

    std::string TrackName;
    uint8_t TrackType = 0;
    uint8_t KeyTyp = 0;
    uint8_t Condition = 0;
    std::unique_ptr<TInstrDef> Instrument;
    uint8_t HdrVolume = 0;
    uint8_t MidiChannel = 0;
    std::unique_ptr<TPart> Part;
    int32_t Resolution = 96;
};

class TTapeClip {
public:
    explicit TTapeClip(int32_t trackCount);
    ~TTapeClip();
    TTapeClip(const TTapeClip &) = delete;
    TTapeClip &operator=(const TTapeClip &) = delete;

    void Clear();
    bool HasContent() const;
    int CountFilledTracks() const;
    TPartClip *NextMarkedTrackClip(int &index) const;
    int MaxLyricVerses() const;
    bool FitsResolution(int32_t songTicksPerQuarter) const { return Resolution == songTicksPerQuarter; }

    int32_t Length = 0;
    int32_t TrackCount = 0;
    std::unique_ptr<TTaktArtListe> Meters;
    TQorList<TPartClip> TrackClips;
    // The score layout's clipboards of its print tracks' symbols and texts
    // in the range (TPrintTrackClip); owned and cleared here.
    std::vector<TOwnedObject> ScoreTrackClips;
    std::unique_ptr<TGlobalCtrlColl> Tempo;
    std::unique_ptr<TGraficCollection> Grafics;
    std::unique_ptr<TStrCounterColl> Lyrics;
    std::unique_ptr<TStrCounterColl> Chords;
    std::unique_ptr<TMetaStrCounterColl> Meta;
    std::unique_ptr<TTonartListe> Keys;
    std::unique_ptr<TSysexCounterColl> Sysex;
    int32_t Resolution = 96;

private:
    void MakeTrackClips();
};

bool ClipHoldsSomething(const TPartClip &clip);
