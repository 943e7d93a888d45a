#include "styles/TActionMarker.h"

#include <algorithm>
#include <cmath>

bool TActionMarker::Start(int32_t tick)
{
    NextTick = tick;
    return true;
}

bool TActionMarker::Advance(int32_t tick)
{
    // At least a tick, or a very slow tempo would report one tick forever.
    const auto step = int32_t(std::lround(PreviewPositionEveryMs / FClock.MsPerTick));
    NextTick = tick + std::max<int32_t>(1, step);
    return true;
}

bool TActionMarker::WriteRecords(TPreviewWriter &writer)
{
    writer.Write(NextTick, prPosition);
    return true;
}
