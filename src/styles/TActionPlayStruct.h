#pragma once
// The preview's marker walker: counts the loop, sends the walk back to the
// loop's start and writes the end.

#include "styles/TActionObject.h"
#include "styles/TPlayStruct.h"

class TActionPlayStruct : public TActionObject {
public:
    explicit TActionPlayStruct(TPlayStruct &markers) : FMarkers(markers) {}
    // The walk goes on from that marker.
    void SetMarker(int index);
    int MarkerIndex() const { return FIndex; }
    bool Start(int32_t tick) override;
    bool Advance(int32_t tick) override;
    bool WriteRecords(TPreviewWriter &writer) override;
    void Reset() override;
    TActionRank Rank() const override { return arWalker; }

private:
    TPlayStruct &FMarkers;
    int FIndex = 0;
};
