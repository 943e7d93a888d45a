/*
 * Keeps the preview's markers in tick order and builds the standard set for looping a bar.
 * SetupPlayStruct replaces the whole list through InsertPlayMarker, whose rule for equal ticks
 * puts the loop jump before the end. The jump holds its target as a list index, so a later
 * insertion at or before the loop start makes that index stale.
 */
#include "styles/TPlayStruct.h"

#include <memory>

TPlayStruct::TPlayStruct() { InsertPlayMarker({0, pmStart, 1.0, 0, 0}); }

int TPlayStruct::InsertPlayMarker(const TPlayMarker &marker)
{
    int at = 0;
    while (at < Count()) {
        const TPlayMarker &m = *Items(at);
        // Only a start marker is passed at an equal tick, so that a walk beginning there still
        // meets the new marker.
        const bool afterStart = m.Kind == pmStart && m.Tick == marker.Tick;
        if (m.Tick >= marker.Tick && !afterStart)
            break;
        ++at;
    }
    Insert(at, std::make_unique<TPlayMarker>(marker));
    return at;
}

void TPlayStruct::SetupPlayStruct(int32_t startTick, int32_t endTick, double msPerTick)
{
    FreeItems();
    // The insertion order matters. For ticks 0 to 384 it gives start, loop start, loop jump, end;
    // had the end been inserted after the jump, it would stand before it and be met first.
    InsertPlayMarker({startTick, pmStart, msPerTick, 0, 0});
    InsertPlayMarker({endTick, pmEnd, msPerTick, 0, 0});
    InsertPlayMarker({0, pmLoopStart, msPerTick, 0, 0});
    InsertPlayMarker({endTick, pmLoopJump, msPerTick, PreviewLoopPasses, 0});
    int loopStart = 0;
    // The loop start is looked up after the last insertion, since insertions shift indexes. With a
    // start tick of 96 it stands at index 0, with a start tick of 0 at index 1.
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Kind == pmLoopStart)
            loopStart = i;
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Kind == pmLoopJump)
            Items(i)->Target = loopStart;
}
