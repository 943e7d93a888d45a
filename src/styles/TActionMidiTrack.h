#pragma once
// One song track in the style preview: its notes and controllers, part by
// part, with the notes of chord-following instruments moved to the chord.

#include "styles/TActionObject.h"

#include <array>

class TTapeSong;
class TTrackHeader;
class TMidiCounterColl;

class TActionMidiTrack : public TActionObject {
public:
    // kind: the generator kind of the track's style instrument, 0 for none.
    void Bind(const TTapeSong *song, int trackNr, int kind);
    int TrackNr() const { return FTrackNr; }
    int Kind() const { return FKind; }
    bool Start(int32_t tick) override;
    bool Advance(int32_t tick) override;
    bool WriteRecords(TPreviewWriter &writer) override;
    void Reset() override;
    TActionRank Rank() const override { return arTrack; }

private:
    bool Seek(int32_t from);
    bool Sounds(const TTrackHeader &track) const;
    void WriteNotes(TPreviewWriter &writer, const TMidiCounterColl &notes, uint8_t channel);
    void WriteNote(TPreviewWriter &writer, uint8_t status, uint8_t key, uint8_t velocity, uint16_t flags);
    bool Harmonised(const TPreviewWriter &writer) const;

    const TTapeSong *FSong = nullptr;
    int FTrackNr = 0;
    int FKind = 0;
    int FPartIndex = 0;
    int FNoteIndex = -1;
    int FCtrlIndex = -1;
    // The keys each pattern key's note-on went out as, so that its note-off
    // ends those same keys whatever the chords do meanwhile.
    std::array<std::array<uint8_t, 5>, 128> FSounding{};
};
