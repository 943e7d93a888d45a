#pragma once
// After an edit or an undo the events behind a score view's marks may have
// been replaced by equal copies (an undo puts back copies, never the freed
// events).  Relinking finds each marked object again in the song and in the
// layout, so that the marks follow what the user sees; marks whose object is
// gone are dropped.

#include "scorelayout/TMarkedObjBase.h"

#include <functional>

class TGraficCharCounter;
class TMarkedList;
class TNoteItem;
class TScoreData;
class TTapeSong;

// What only the notation engine knows: which drawn note shows a note, and
// where a part's score symbol stands on the screen.  Either may be left
// empty (no view): the marks then keep their drawn note and place.
struct TRelinkViewHooks {
    // The drawn item of the marked note in the view's line, or anywhere in
    // the layout when the view has no line; nullptr when it is not drawn.
    std::function<TNoteItem *(const TMarkedNotenObj &mark)> FindDrawnNote;
    // The screen box of a part's symbol at the zoom, from its bar's x and
    // the symbol's offsets; false leaves the box as it was.
    std::function<bool(const TMarkedSymbolObj &mark, const TGraficCharCounter &symbol, double zoom, TMarkArea &box)>
        PlaceSymbol;
};

void RelinkMarkedObjects(const TTapeSong &song, const TScoreData *score, TMarkedList &marked, double zoom,
                         const TRelinkViewHooks &hooks = {});
