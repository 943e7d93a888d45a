#pragma once
// A generation as one undo step: everything a run replaces (the style
// tracks with their parts, the chord list, the band structure, the beat
// style, the loop range, the start tempo and the chord sheet's marks and
// sections) is kept, and applying the step puts it back while keeping the
// generated state in its place for redo.

#include "actions/UndoCycle.h"
#include "song/TBandStructCollection.h"
#include "styles/BandGenerator.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TStrCounterColl;
class TTrackHeader;

// The band item of a generation.
constexpr uint8_t biGeneration = 10;
// Undo text of a generation.
constexpr int32_t BandGenerateText = 14800;

class TBandGenerationState {
public:
    TBandGenerationState(TTapeSong &song, int instruments);
    ~TBandGenerationState();
    // Puts the kept state into the song and keeps the song's instead.
    void Exchange(TTapeSong &song);

private:
    int FFirstTrack = 2;
    std::vector<std::unique_ptr<TTrackHeader>> FTracks;
    std::unique_ptr<TStrCounterColl> FChords;
    std::unique_ptr<TBandStructCollection> FStruct;
    uint8_t FBeatStyle = 0;
    int32_t FLoopStart = 0;
    int32_t FLoopEnd = 0;
    int32_t FLoopMode = 0;
    int32_t FStartTempo = 0;
    std::vector<std::pair<uint8_t, uint8_t>> FSheetMarks; // start marks, section
    std::string FStyleFile;
};

// Runs the generator and returns the step that takes it back (with the
// run's result in result).
std::unique_ptr<TUndoBasisObject> DoBandGenerateArrangement(TTapeSong &song, const TStyleObject &style, int form,
                                                            const TBandRandom &random, TBandGenerateResult &result);
