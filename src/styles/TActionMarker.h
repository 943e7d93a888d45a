#pragma once
// The preview's time marker: a position record every 100 ms of preview
// time, which the window turns into its bar and time display.

#include "styles/TActionObject.h"

constexpr double PreviewPositionEveryMs = 100.0;

class TActionMarker : public TActionObject {
public:
    explicit TActionMarker(const TPreviewWriter &clock) : FClock(clock) {}
    bool Start(int32_t tick) override;
    bool Advance(int32_t tick) override;
    bool WriteRecords(TPreviewWriter &writer) override;
    TActionRank Rank() const override { return arTime; }

private:
    const TPreviewWriter &FClock;
};
