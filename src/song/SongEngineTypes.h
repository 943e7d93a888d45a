#pragma once
// The engine's schedule and the activity ring, for the song units that also
// see the track-condition set of the part model.  Both name the condition
// bits NTC_*; the engine's copies are renamed here so the two declarations
// do not collide.  Include this instead of engine/TPlaySchedule.h or
// song/TActivityList.h next to song/TPart.h.

#define NTC_None EngineNTC_None
#define NTC_Hide EngineNTC_Hide
#define NTC_SoloHide EngineNTC_SoloHide
#define NTC_BandHide EngineNTC_BandHide
#include "engine/TPlaySchedule.h"
#include "song/TActivityList.h"
#undef NTC_None
#undef NTC_Hide
#undef NTC_SoloHide
#undef NTC_BandHide
