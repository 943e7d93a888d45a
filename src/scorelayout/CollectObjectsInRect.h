#pragma once
// The rubber-band search of a score view: every note, symbol and text of a
// page line whose drawn box overlaps the band, as the hit records the
// selection marks them from.  The found objects get their marked flag; the
// view marks them through the selection.  Free page objects are the page's
// own (TFreeDrawList::FindInRect).

#include "scorelayout/LineObjectBoxes.h"
#include "scorelayout/TMarkedList.h"
#include "scorelayout/TPageLineTrackObject.h"

#include <functional>
#include <vector>

class TGraficCollection;
class TPageLineObject;
class TPrintSectionData;
class TTapeSong;

struct TBandSearchScope {
    TTapeSong *Song = nullptr;           // parts, chords and karaoke texts
    TGraficCollection *Globals = nullptr; // the layout's global symbols
    TLineTextFonts Fonts;                // without metrics no text is found
    double Zoom = 1.0;                   // the layout's note size
    bool WantPageLine = false;           // note records carry the line's index
    // The notes drawn in a voice (1-8) of a staff, bar by bar; without it
    // the staff's own voices.
    std::function<const TQorList<TBarNoteObject> *(const TPageLineObject &, const TPageLineTrackObject &, int)>
        DrawnVoice;
};

// The fonts the texts of a layout are drawn in; chords in the program's
// chord font when chordFont is set, else in the layout's text font.
TLineTextFonts LineTextFontsOf(const TPrintSectionData &section, const TTextMetrics *metrics, bool chordFont);

// Appends the objects of the line inside the band (canvas units, edges
// that only touch do not count).  A line lying within Rnd(200 / zoom)
// above or below the band is still searched.  A note's tied pieces on the
// line go into its record's TiedNotes.
void CollectObjectsInRect(const TBandSearchScope &scope, const TLineBox &band, TPageLineObject &line, int lineIndex,
                          std::vector<TSymbolObject> &out);
