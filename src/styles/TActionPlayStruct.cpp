/*
 * Steps through the play markers by index and ignores the ticks given to Start and Advance. A loop
 * jump is not carried out here: WriteRecords leaves the request in the writer's relocate fields.
 */
#include "styles/TActionPlayStruct.h"

void TActionPlayStruct::SetMarker(int index)
{
    FIndex = index;
    // An index outside the list gives NoTick, which makes Start and Advance report no further
    // event.
    NextTick = index >= 0 && index < FMarkers.Count() ? FMarkers.Items(index)->Tick : NoTick;
}

bool TActionPlayStruct::Start(int32_t)
{
    SetMarker(FIndex);
    return NextTick != NoTick;
}

bool TActionPlayStruct::Advance(int32_t)
{
    SetMarker(FIndex + 1);
    return NextTick != NoTick;
}

void TActionPlayStruct::Reset()
{
    TActionObject::Reset();
    FIndex = 0;
}

bool TActionPlayStruct::WriteRecords(TPreviewWriter &writer)
{
    TPlayMarker &m = *FMarkers.Items(FIndex);
    writer.AdvanceTo(m.Tick);
    switch (m.Kind) {
    case pmEnd:
        writer.Write(m.Tick, prEnd);
        writer.EndWritten = true;
        return false;
    case pmLoopJump:
        // A counter of 2 drops to 1 and asks for the jump; on the next visit it drops to 0 and the
        // walk goes on.
        if (--m.Counter > 0) {
            writer.RelocateWanted = true;
            writer.RelocateTick = FMarkers.Items(m.Target)->Tick;
            writer.RelocateMarker = 0;
        }
        return true;
    default:
        ++m.Counter;
        return true;
    }
}
