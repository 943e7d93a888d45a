#pragma once
// The bracket and number over or under a tuplet group: along the stems and
// heads on note staves, at a fixed height on the rhythm line of tablature
// staves.  The number is the tuplet's own (3, 5, 7, 9, 10 or 11), taken from
// the record's tuplet kind.

#include "drawing/QorCanvas.h"
#include "engraving/GlyphContext.h"
#include "engraving/NoteGroupRecord.h"

// Whether it drew: a group with no note or rest in the beam between
// first and last has nothing to place the bracket by.
bool DrawTripletBracket(TQOR_Canvas& canvas, const TGlyphContext& context, int staffTopY, int staffBottomY,
                        TColor colour, double zoom, int keyType, bool flip, int last, int first,
                        const NoteGroupRecord& record);

void DrawRhythmTripletBracket(TQOR_Canvas& canvas, const TGlyphContext& context, int staffY,
                              const NoteGroupRecord& record, TColor colour, bool bracket, double zoom,
                              int stringCount, int stemCode, int last, int first);

int MinOf3(int a, int b, int c);
int MaxOf3(int a, int b, int c);
