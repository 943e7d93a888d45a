#pragma once
// Where the objects drawn on a score line lie on the canvas: note heads,
// symbols, texts and global symbols.  The hit tests ask whether a point
// lies in one of these boxes and the rubber-band search whether a band
// overlaps one, so both find exactly what is drawn at the same place.

#include "base/FontSettings.h"

#include <cstdint>
#include <string>
#include <string_view>

class TBarInfoObject;
class TGraficCharCounter;
class TNoteItem;
class TPageLineObject;
class TPageLineTrackObject;
class TPrintTrackObject;
class TTextMetrics;
struct TLineTextFonts;
struct TSymbolMsgInfos;

struct TLineBox {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    // Edges included: a click on the edge still hits.
    bool Holds(int32_t x, int32_t y) const { return Left <= x && x <= Right && Top <= y && y <= Bottom; }
    // Strict: boxes that only touch do not overlap.
    bool Overlaps(const TLineBox &o) const
    {
        return Left < o.Right && Right > o.Left && Top < o.Bottom && Bottom > o.Top;
    }
};

int32_t LineZoomTimes(double zoom, int64_t v);
TLineBox SymbolBox(const TGraficCharCounter &symbol, double zoom, int32_t x, int32_t y);
// A symbol stretched over ticks is drawn from its tick to its end on the
// line: true when that span reaches into the bar.  MeasureStretchedSymbol
// stores its drawn width (unzoomed, from its drawn start) in the symbol, as
// the painter does, so that its box, mark frame and handles cover the
// drawing even before the next paint.
bool StretchedSymbolInBar(const TPageLineObject &line, const TBarInfoObject &bar, const TGraficCharCounter &symbol,
                          int64_t tick);
void MeasureStretchedSymbol(const TPageLineObject &line, TGraficCharCounter &symbol, int64_t tick);
// The x of a symbol's tick on the line, unzoomed: from the bar when it
// starts there, else (a stretched symbol met in a later bar of its span)
// from the bar that holds it.
int32_t SymbolTickX(const TPageLineObject &line, TBarInfoObject &bar, int64_t tick);
// The x of a tick on the line, unzoomed, from the line's left edge.
int32_t LineTickX(const TPageLineObject &line, int64_t tick);
// A text centred on its anchor x and standing on its anchor y.
TLineBox CentredTextBox(const TTextMetrics &metrics, const TFontSetting &font, int32_t pixelSize,
                        std::string_view text, int32_t x, int32_t y);
// A free text starting at its anchor.
TLineBox TextBoxFrom(const TTextMetrics &metrics, const TFontSetting &font, int32_t pixelSize, std::string_view text,
                     int32_t x, int32_t y);
// A small staff is drawn at this share of a staff's size: its note heads and
// steps, and its free texts (the part's or the staff's own) with their offsets.
constexpr double SmallStaffTextScale = 0.7;
double StaffTextScale(const TPageLineTrackObject &staff);
double StaffTextScale(const TPrintTrackObject *track);
// The stored offset (or change of offset) of a free text that is drawn
// this far from the staff (or moved this far as drawn): pointer distances
// become offsets at the inverse of the drawing's scale.
int32_t StaffTextPosOf(const TPrintTrackObject *track, int32_t drawn);
// How far below the staff's first line a free text of the offset is drawn,
// unzoomed.
int32_t StaffTextDrawnOffset(const TPrintTrackObject *track, int32_t pos);
// The offset at which the text is drawn exactly that far below the first
// line: a moved text goes the drawn distance it was moved by, whatever
// the size of the staff it leaves or lands on.
int32_t StaffTextPosDrawnAt(const TPrintTrackObject *track, int32_t drawn);
// The free text's anchor below the staff top, unzoomed, from its offset.
int32_t StaffTextYOffset(const TPageLineTrackObject &staff, int32_t pos);
// The free text at its anchor, in the layout's free-text font at the
// staff's size.
TLineBox StaffTextBox(const TLineTextFonts &fonts, const TPageLineTrackObject &staff, std::string_view text,
                      double zoom, int32_t x, int32_t y);
// The pixel size of a text height in layout units at the zoom.
int32_t TextPixelSize(const TTextMetrics &metrics, double zoom, int32_t height);
bool TickInBar(const TBarInfoObject &bar, int64_t tick);
// The text a chord shows: what stands before its guitar code.
std::string_view ChordShown(const std::string &text);
// Chords stand on the sixteenth grid nearest their tick.
int32_t ChordDrawnTick(int32_t tick);
// A chord symbol or karaoke syllable of the song's text row as the row
// draws it from its anchor: a syllable centred and hanging below its line,
// a chord a little left of its beat and half its font height higher.
TLineBox TextRowBox(const TTextMetrics &metrics, const TFontSetting &font, int32_t pixelSize, int32_t fontHeight,
                    double zoom, bool chord, std::string_view text, int32_t x, int32_t y);

// The scale a staff's heads and steps are drawn at: the zoom, shrunk on a
// staff printed small.
double StaffStepScale(const TPrintTrackObject *track, double zoom);

// A note head of a staff's voice in a bar: the box around the drawn head
// and the y of its middle.
struct TNoteHeadPlace {
    TLineBox Box;
    int32_t HeadY = 0;
    int32_t TickX = 0;
};
TNoteHeadPlace NoteHeadPlace(const TPageLineTrackObject &staff, const TPageLineObject &line, TBarInfoObject &bar,
                             const TNoteItem &item, int voice, double zoom);

// Where a drawing lies around its anchor, unzoomed; empty when the symbol's
// own box serves.
struct TDrawnExtent {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Empty() const { return Right <= Left || Bottom <= Top; }
};
// The drawing's box on the canvas at the zoom, from the anchor's pixel.
TLineBox ExtentBox(const TDrawnExtent &extent, double zoom, int32_t x, int32_t y);
// A hit record keeps the extent for its mark's frame.
void SetDrawnExtent(TSymbolMsgInfos &info, const TDrawnExtent &extent);

// A global symbol shown at a staff of a line.
struct TGlobalSymbolPlace {
    TLineBox Box;
    int32_t TickX = 0;
    int32_t X = 0;           // where it is drawn, from the line's left edge, unzoomed
    int32_t YOffset = 0;     // above the staff top, unzoomed
    int32_t ExtraHeight = 0; // of a symbol spanning the staves, unzoomed
    TDrawnExtent Drawn;      // of bar lines, repeat signs and endings, around (X, YOffset)
};
TGlobalSymbolPlace GlobalSymbolPlace(const TPageLineObject &line, TBarInfoObject &bar, int staffIndex,
                                     const TGraficCharCounter &symbol, double zoom);
// Repeat signs, bar-line symbols and jumps reach over every staff.
bool GlobalSymbolSpansStaves(uint8_t code);
// What the painter draws of a bar-line symbol, repeat sign or ending at a
// staff, around its place: the strokes a few units before the bar's end,
// the thick line and dots, the bracket across the bar with its hook and
// number; empty for the other global symbols.
TDrawnExtent GlobalSymbolExtent(const TPageLineObject &line, const TBarInfoObject &bar, int staffIndex,
                                const TGraficCharCounter &symbol, int32_t yOffset);
