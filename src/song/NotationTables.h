#pragma once
// The notation vocabulary that lives outside the score (the metre list and
// key names are the base library's): the beat groupings of the odd metres,
// key-signature widths, the transposing instruments and a step offset
// of the score drawing.  TBarHeader is the model of the small staff beginning
// that dialogs show; the engraving layer paints it.

#include "base/MusicTables.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

constexpr int TransposeInstrumentCount = 49;

// The grouping of that index within the numerator's groups; empty when the
// numerator has none or the index lies beyond them.
std::string GetMeterGroupingText(int numerator, int groupingIndex);
// The groupings a metre index offers, in order; false (and an empty list)
// for metres without groupings.
bool FillMeterGroupingList(std::vector<std::string> &list, int meterIndex);

// Width of a key signature in score drawing units.
int KeySignatureWidth(uint8_t key);
// The key index of a file in the older key numbering.
uint8_t ConvertOldKeyIndex(uint8_t oldKey);
// Vertical offset for a signed step count of the score drawing.
int OffsetForStepCount(int steps);

// Looks up a language text by number with its default text.
using TTextLookup = std::function<std::string(int number, const std::string &defaultText)>;
// The 49 transposition entries: entry i stands for 24 - i semitones.  Without
// a lookup the language texts come from the program's language store.
void FillTransposeInstrumentList(std::vector<std::string> &list, const TTextLookup &lookup = {});

class TQOR_Canvas; // the drawing surface of the engraving layer

// The beginning of a staff drawn into a dialog row: staff lines, bar line,
// bracket, clef, key signature and metre.  One object serves one painting:
// create, SetGeometry, SetFlags, SetContent (which paints).
class TBarHeader {
public:
    // Set by the engraving layer at start; the model itself draws nothing.
    using TPainter = void (*)(TBarHeader &header);
    static TPainter Painter;

    uint8_t FKey = 0;
    int32_t FClefKind = 0;
    int32_t FMetreIndex = 0;
    int32_t FTaktartHi = 0;
    int32_t FTaktartLo = 0;
    bool FShowMetre = false;
    bool FShowKeyName = true;
    int32_t FStaffLines = 5;
    int32_t FLeft = 0;
    int32_t FTop = 0;
    int32_t FBottom = 0;
    TQOR_Canvas *FCanvas = nullptr; // not owned
    double FScale = 2.0;
    double FXScale = 2.0;
    bool FShowBarLine = false;
    bool FFlushLeft = false;
    bool FBarLineToTop = false;
    bool FBarLineToBottom = false;
    bool FBracketToTop = false;
    bool FBracketToBottom = false;
    int32_t FAllaBreve = 0;

    void SetGeometry(TQOR_Canvas *canvas, int left, int top, int bottom, int xScaleKind, int scaleKind);
    void SetFlags(bool showBarLine, bool flushLeft, bool barLineToTop, bool barLineToBottom,
                  bool bracketToTop, bool bracketToBottom);
    // Stores the content and paints at once, so it is called last.  A metre
    // index outside 0..24 raises ERangeError.
    void SetContent(uint8_t key, int clefKind, int staffLines, int metreIndex, bool showKeyName,
                    bool showMetre, int allaBreve);
    // Nothing is drawn without a canvas or a painter.
    void Paint();

    // Vertical and horizontal distances reduced by the two scales, rounded
    // half to even.
    int V(double n) const;
    int H(double n) const;
};
