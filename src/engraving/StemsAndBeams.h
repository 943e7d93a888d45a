#pragma once
// Stems and beams of a beam group on note and drum staves, and the flat
// rhythm beams of the line tablature.  A sloped beam rises or falls by one
// beam thickness (or half of one) over the whole group, never by the
// interval; its height is anchored on the group's extreme note.

#include "drawing/QorCanvas.h"
#include "engraving/GlyphContext.h"
#include "engraving/NoteGroupRecord.h"

#include <vector>

// Writes into the record: x of the items moves right by round(0.7 x zs),
// head-end and stem-tip y of every item, falling and rising may be cleared.
void DrawStemsAndBeams(TQOR_Canvas& canvas, const TGlyphContext& context, int y0, NoteGroupRecord& group,
                       int keyType, double zoom, TColor colour, bool shortStems, bool small, int staffLineCount);

void DrawTabBeams(TQOR_Canvas& canvas, const TGlyphContext& context, int y0, const NoteGroupRecord& group,
                  int lineIndex, int placement, double zoom, TColor colour);

// Stems down: min(step, M + below); else max(step, M - above); a result
// outside 0..255 keeps the step.
int ClampBeamStep(int step, int direction, int keyType, int below, int above);
// Smallest difference of neighbouring steps from first to count (0 counts
// as 1, at most 255).
double MinNeighbourStep(int first, int count, const TGroupEntries<int32_t>& steps);

// One beam segment of a walk over the beam codes: from the stem of item
// Start (one hook length further left when StartHook) to the stem of item
// End (one hook length further right when EndHook).
struct TBeamSegment {
    int Start;
    bool StartHook;
    int End;
    bool EndHook;
    friend bool operator==(const TBeamSegment&, const TBeamSegment&) = default;
};

// The second beams (level 2) or third beams (level 3) of items from..to.
// overhang: codes 11 and 12 start one hook length left of their stem;
// code20Hook: a third beam starting at code 20 before a shorter neighbour
// becomes a left hook.
std::vector<TBeamSegment> WalkBeamCodes(const NoteGroupRecord& group, int from, int to, int level, bool overhang,
                                        bool code20Hook);
