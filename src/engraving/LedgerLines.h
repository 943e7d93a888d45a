#pragma once
// Ledger lines above and below a staff, the stem and flag of an unbeamed
// chord, and the collection of a chord's ledger-line extents.

#include "drawing/QorCanvas.h"
#include "engraving/GlyphContext.h"
#include "engraving/NoteGroupRecord.h"

// Lines of one side of a chord from its record (kind 1, 2 or 3; an empty
// record draws nothing).
void DrawLedgerLines(TQOR_Canvas& canvas, const TGlyphContext& context, int x, int staffY, TColor colour, double zoom,
                     int keyType, bool above, const LedgerLineRecord& record);

// Stem and flag of note index 1..16 of the record; any other index draws
// nothing.
void DrawSingleStem(TQOR_Canvas& canvas, const TGlyphContext& context, const NoteGroupRecord& record, int noteIndex,
                    double headScale, double zoom, TColor colour, bool small);

// A note of a chord as the ledger-line collection sees it.
struct TLedgerNote {
    int Step = 0;       // staff step
    int HeadOffset = 0; // < 0 head moved left of the column, > 0 right
};

// Feeds one note (walked from the top of the chord down) into the records
// of the lines above and below.
void CollectLedgerSteps(LedgerLineRecord& above, LedgerLineRecord& below, const TLedgerNote& note,
                        const TLedgerNote* previous, int keyType, int stepOffset);
