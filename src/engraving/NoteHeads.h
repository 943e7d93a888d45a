#pragma once
// One note of a chord on its staff: the head of its value and head type,
// the accordion row heads and row marks, note-map colour and label, the
// accidental (plain or bracketed), parentheses, ornament and dots.

#include "drawing/QorCanvas.h"
#include "engraving/GlyphContext.h"

#include <cstdint>

class TNoteItem;

class TMapValue;
class TNotenMap;

// Item flags the head routines test.
enum : uint16_t {
    hfTieContinues = 1u << 2, // a further piece of a tied note: no accidental
    hfTiedPiece = 1u << 3,    // the continued piece of a tied note
};

// What the head routines read of a note item of the bar analysis.
struct TNoteHeadItem {
    int Step = 0; // staff step (C4 = 28) before the renderer's step base
    uint16_t Flags = 0;
    uint8_t Accidental = 0; // 0 none, 1-9 = column x 3 + sign (sharp, flat, natural)
    uint8_t ShiftCode = 0;  // 2: the head moves one head width right
    int32_t Shift = 0;      // sideways shift in staff units
    bool Selected = false;
    uint8_t HeadType = 0; // the item's head value, the attribute's override applied
    uint8_t ShowSign = 0; // 1: the accidental in parentheses
    bool InClamp = false; // parentheses around the head
    uint8_t Ornament = 0; // 1-23
    // A sign of the chord stands in parentheses: the columns of its signs
    // leave room for them.
    bool WideColumns = false;
};

// The head values of a laid-out note, its chord's columns left narrow.
TNoteHeadItem HeadItemOf(const TNoteItem& item);

void DrawNoteHead(TQOR_Canvas& canvas, const TGlyphContext& context, int x, int staffY, int layoutOption, int stepBase,
                  bool small, int chordShift, double zoom, bool rowMarkMode, bool showTiedAccidental,
                  const TMapValue* mapValue, const TNotenMap* noteMap, TColor colour, int stemCode, int keyType,
                  int elementKind, const TNoteHeadItem& item);

// The signs at their baseline point, in the font the caller has set.
void DrawSharpGlyph(TQOR_Canvas& canvas, int x, int y, double zoom, bool bracketed, bool showTiedAccidental,
                    uint16_t itemFlags);
void DrawFlatGlyph(TQOR_Canvas& canvas, int x, int y, bool bracketed, bool showTiedAccidental, uint16_t itemFlags);
void DrawNaturalGlyph(TQOR_Canvas& canvas, int x, int y, bool bracketed, bool showTiedAccidental, uint16_t itemFlags);

// A note name of one or two letters with an optional octave mark (" ' :),
// centred at cx on the baseline y, in the label font the caller has set.
void DrawKuveloLabel(TQOR_Canvas& canvas, const TGlyphContext& context, const QString& label, int cx, int y,
                     double zoom, double headScale, TColor colour);

// What a note takes sideways, in staff units at zoom 1, for the spacing:
// how far its accidental reaches left of the head's x (0 without one that
// is drawn), and how far its head and dots reach right of it.
int AccidentalReach(const TNoteHeadItem& item, bool lineFirstBar);
// Whether a note's sign is drawn in parentheses: asked for, or the reminder
// of a tied note at a line's start.
bool SignInParentheses(const TNoteHeadItem& item, bool lineFirstBar);
// The same for a laid-out note; a note without a sign is not looked at
// further.
bool SignInParentheses(const TNoteItem& item, bool lineFirstBar);
int HeadAndDotsReach(bool wholeHead, int dots, int dotDistance);

// Head class and dots of an element kind.
enum THeadClass : int { hcWhole = 0, hcHalf = 1, hcBlack = 2 };
THeadClass HeadClassOf(int elementKind);
int DotCountOf(int elementKind);
// The glyph of the note font ornament n (1-23) is drawn with; 0 for none.
int OrnamentGlyph(int ornament);
// Whether the ornament stands after its note, and whether another ornament
// draws the same sign on the note's other side.
bool OrnamentAfterNote(int ornament);
bool OrnamentHasTwin(int ornament);

// The head type a note is drawn with (0: the head of its value): with a
// note map, the map's head for its key unless the note's own overrides it.
int DrawnHeadType(const TNoteHeadItem& item, const TMapValue* mapValue);

// The glyph of a head type (0: the value glyph); head type 11 keeps the
// value glyph when keepValueForNoHead is set (a head shifted right).
int HeadTypeGlyph(int headType, THeadClass headClass, bool keepValueForNoHead);
