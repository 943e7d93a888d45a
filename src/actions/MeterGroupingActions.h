#pragma once
// The beat grouping of a meter field (how the beams of a bar group its
// beats), set from the bar options as part of their undo step: the record
// keeps the grouping it replaced, and applying it exchanges that with the
// field's, so Undo and Redo alternate the two.

#include "song/TUndoContainer.h"

#include <cstdint>
#include <memory>

class TTapeSong;

constexpr uint8_t gaMeterGrouping = 34; // entries: the field's start tick and the grouping before

// The record of the field holding the tick taking the grouping; nullptr,
// and nothing changed, without such a field or when it has that grouping.
std::unique_ptr<TUndoGlobalObject> DoMeterGroupingSet(TTapeSong &song, int32_t descriptionId, int32_t tick,
                                                      int32_t grouping);
void SongExchangeMeterGrouping(TTapeSong &song, TUndoGlobalObject &record);
